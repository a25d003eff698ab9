#!/usr/bin/env python3
"""Packs a folder of PNG images into atlas textures and writes their "ZELTexturePacker" description.

Usage: pack_atlas.py [--padding N] [--max-size N] [--trim] <folder> <id prefix> <out.xml>

Every PNG below <folder> becomes an image whose id is <id prefix> + "/" + its path inside the folder, the logical
path the game asks for. The textures are written beside <out.xml>: <name>.png, then <name>_1.png ... when the
images need more than one page. Each image is surrounded by N pixels (default 2) that repeat its own edge pixels:
the engine widens atlas UVs by half a texel, and filtering there must see the image's edge, not a neighbour.
With --trim, fully transparent rows and columns are cut off and recorded as ox/oy inside bwidth x bheight.
Standard library only; the output depends on nothing but the input files.
"""

import os
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PngError(Exception):
    pass


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(data, height, stride, bpp):
    rows = []
    previous = bytearray(stride)
    offset = 0
    for _ in range(height):
        if offset + 1 + stride > len(data):
            raise PngError("truncated image data")
        kind = data[offset]
        row = bytearray(data[offset + 1 : offset + 1 + stride])
        offset += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                upper_left = previous[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + paeth(left, previous[i], upper_left)) & 0xFF
        elif kind != 0:
            raise PngError("unknown filter %d" % kind)
        rows.append(row)
        previous = row
    return rows


def read_png(path):
    """Returns (width, height, pixels): pixels is a list of rows, each a list of (r, g, b, a) tuples."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(PNG_SIGNATURE):
        raise PngError("not a PNG")
    pos = len(PNG_SIGNATURE)
    header = None
    palette = []
    transparency = b""
    idat = bytearray()
    while pos + 8 <= len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind = data[pos + 4 : pos + 8]
        body = data[pos + 8 : pos + 8 + length]
        if len(body) != length:
            raise PngError("truncated chunk")
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i : i + 3]) for i in range(0, len(body) - 2, 3)]
        elif kind == b"tRNS":
            transparency = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise PngError("no header")
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if channels is None or interlace != 0 or depth not in (1, 2, 4, 8, 16) or width == 0 or height == 0:
        raise PngError("unsupported form (colour %d, depth %d, interlace %d)" % (colour, depth, interlace))
    if depth < 8 and colour not in (0, 3):
        raise PngError("unsupported depth")
    try:
        raw = zlib.decompress(bytes(idat))
    except zlib.error as error:
        raise PngError("broken image data: %s" % error)
    bits = channels * depth
    stride = (width * bits + 7) // 8
    rows = unfilter(raw, height, stride, max(1, bits // 8))

    def samples(row):
        if depth == 8:
            return list(row)
        if depth == 16:
            return [row[i] for i in range(0, len(row), 2)]
        out = []
        mask = (1 << depth) - 1
        for byte in row:
            for shift in range(8 - depth, -1, -depth):
                out.append((byte >> shift) & mask)
        return out

    grey_scale = 255 // ((1 << depth) - 1) if depth < 8 else 1
    key = None
    if colour in (0, 2) and transparency:
        values = struct.unpack(">%dH" % (len(transparency) // 2), transparency)
        key = tuple(v >> 8 if depth == 16 else v for v in values)
    pixels = []
    for row in rows:
        s = samples(row)
        out = []
        for x in range(width):
            if colour == 6:
                px = tuple(s[x * 4 : x * 4 + 4])
            elif colour == 2:
                rgb = tuple(s[x * 3 : x * 3 + 3])
                px = rgb + ((0 if key == rgb else 255),)
            elif colour == 4:
                g, a = s[x * 2], s[x * 2 + 1]
                px = (g, g, g, a)
            elif colour == 0:
                g = s[x]
                a = 0 if key is not None and key[0] == g else 255
                g *= grey_scale
                px = (g, g, g, a)
            else:
                index = s[x]
                if index >= len(palette):
                    raise PngError("palette index out of range")
                a = transparency[index] if index < len(transparency) else 255
                px = palette[index] + (a,)
            out.append(px)
        pixels.append(out)
    return width, height, pixels


def write_png(path, width, height, pixels):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for px in row:
            raw += bytes(px)
    png = PNG_SIGNATURE
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


class Image:
    def __init__(self, image_id, width, height, pixels, trim):
        self.id = image_id
        self.box_width = width
        self.box_height = height
        left, top, right, bottom = 0, 0, width, height
        if trim:
            opaque = [(x, y) for y in range(height) for x in range(width) if pixels[y][x][3] != 0]
            if opaque:
                left = min(x for x, _ in opaque)
                right = max(x for x, _ in opaque) + 1
                top = min(y for _, y in opaque)
                bottom = max(y for _, y in opaque) + 1
            else:
                # Nothing to show; keep one texel so the image still has a rectangle.
                right, bottom = 1, 1
        self.ox, self.oy = left, top
        self.width, self.height = right - left, bottom - top
        self.pixels = [row[left:right] for row in pixels[top:bottom]]
        self.page = 0
        self.x = 0
        self.y = 0


def shelf_pack(images, page_width, max_height, padding):
    """Places images (tallest first) on shelves; returns the used height, or None when one does not fit."""
    x, y, shelf = 0, 0, 0
    for image in images:
        w, h = image.width + 2 * padding, image.height + 2 * padding
        if w > page_width:
            return None
        if x + w > page_width:
            y += shelf
            x, shelf = 0, 0
        if y + h > max_height:
            return None
        image.x, image.y = x + padding, y + padding
        x += w
        shelf = max(shelf, h)
    return y + shelf


def layout_page(images, max_size, padding):
    """The smallest page that holds all the images, as (width, height), or None: a power-of-two width,
    and exactly the height the shelves use (the texture is held whole, and rows below them would be
    empty texels kept all run)."""
    best = None
    width = 16
    while width <= max_size:
        used = shelf_pack(images, width, max_size, padding)
        if used is not None:
            size = (width, used)
            if best is None or size[0] * size[1] < best[0] * best[1]:
                best = size
        width *= 2
    if best is not None:
        shelf_pack(images, best[0], max_size, padding)
    return best


def paginate(images, max_size, padding):
    """Splits the images into pages that each fit max_size, keeping the tallest-first order."""
    pages = []
    remaining = list(images)
    while remaining:
        count = len(remaining)
        while count > 0 and layout_page(remaining[:count], max_size, padding) is None:
            count -= 1
        if count == 0:
            image = remaining[0]
            raise PngError("%s (%dx%d) does not fit a %d page" % (image.id, image.width, image.height, max_size))
        page = remaining[:count]
        size = layout_page(page, max_size, padding)
        pages.append((size, page))
        remaining = remaining[count:]
    return pages


def render_page(width, height, images, padding):
    pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for image in images:
        for py in range(-padding, image.height + padding):
            source = image.pixels[min(max(py, 0), image.height - 1)]
            target = pixels[image.y + py]
            for px in range(-padding, image.width + padding):
                target[image.x + px] = source[min(max(px, 0), image.width - 1)]
    return pixels


def number(value):
    return "%.9g" % value


def main(arguments):
    padding, max_size, trim = 2, 2048, False
    positional = []
    i = 0
    while i < len(arguments):
        argument = arguments[i]
        if argument in ("--padding", "--max-size") and i + 1 < len(arguments):
            try:
                value = int(arguments[i + 1])
            except ValueError:
                value = -1
            if value < (1 if argument == "--padding" else 16):
                print("bad %s: %s" % (argument, arguments[i + 1]), file=sys.stderr)
                return 2
            if argument == "--padding":
                padding = value
            else:
                max_size = value
            i += 2
            continue
        if argument == "--trim":
            trim = True
        else:
            positional.append(argument)
        i += 1
    if len(positional) != 3 or not positional[2].endswith(".xml"):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    folder, prefix, out_xml = positional
    prefix = prefix.strip("/")

    paths = []
    for directory, subdirectories, files in os.walk(folder):
        subdirectories.sort()
        for name in files:
            # Exactly "png", as the resource manager registers it.
            if name.endswith(".png"):
                paths.append(os.path.join(directory, name))
    if not paths:
        print("no .png files in %s" % folder, file=sys.stderr)
        return 1
    images = []
    for path in sorted(paths):
        relative = os.path.relpath(path, folder).replace(os.sep, "/")
        image_id = prefix + "/" + relative if prefix else relative
        try:
            width, height, pixels = read_png(path)
        except Exception as error:  # any malformed file, whatever part of the reader it trips
            print("%s: %s" % (path, error), file=sys.stderr)
            return 1
        images.append(Image(image_id, width, height, pixels, trim))
    images.sort(key=lambda image: (-image.height, -image.width, image.id))

    try:
        pages = paginate(images, max_size, padding)
    except PngError as error:
        print(str(error), file=sys.stderr)
        return 1

    out_dir = os.path.dirname(out_xml) or "."
    name = os.path.basename(out_xml)[: -len(".xml")]
    os.makedirs(out_dir, exist_ok=True)
    lines = ["<ZELTexturePacker>"]
    for index, ((width, height), page) in enumerate(pages):
        texture = "%s.png" % name if index == 0 else "%s_%d.png" % (name, index)
        write_png(os.path.join(out_dir, texture), width, height, render_page(width, height, page, padding))
        lines.append('    <texture id="%s" width="%d" height="%d">' % (texture, width, height))
        lines.append("        <images>")
        for image in sorted(page, key=lambda image: image.id):
            lines.append(
                '            <image id="%s" x="%d" y="%d" width="%d" height="%d" u1="%s" u2="%s" v1="%s" v2="%s"'
                ' ox="%d" oy="%d" bwidth="%d" bheight="%d"/>'
                % (
                    image.id.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;"),
                    image.x,
                    image.y,
                    image.width,
                    image.height,
                    number(image.x / width),
                    number((image.x + image.width) / width),
                    number(image.y / height),
                    number((image.y + image.height) / height),
                    image.ox,
                    image.oy,
                    image.box_width,
                    image.box_height,
                )
            )
        lines.append("        </images>")
        lines.append("    </texture>")
    lines.append("</ZELTexturePacker>")
    with open(out_xml, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
