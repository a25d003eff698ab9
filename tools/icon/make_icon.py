#!/usr/bin/env python3
"""Draws the window's icons from the tile art: a pair of matching tiles (large, 32 x 32) and one tile (small,
16 x 16), both taken from tile set 1 as committed in Resources/atlases.

Usage: make_icon.py <Resources folder>
Writes <Resources>/images/icon/large.png and small.png. Standard library only (the PNG reader and writer of
tools/pack-atlas); the output depends on nothing but the committed atlas.
"""

import os
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pack-atlas"))
from pack_atlas import read_png, write_png  # noqa: E402

ATLAS = "atlases/tiles_1.xml"
# The one-circle tile: a single large red disc still reads as a tile face at 16 pixels.
FACE = "images/game/tiles/1/1.png"
BONE = "images/game/tiles/1/bone_normal.png"
# Where the game puts a face on its bone: both centred, the face moved by the configuration's
# "mahjong_suit_offset_x" and "_y" (3, -3.5), rounded to whole pixels.
FACE_OFFSET = (3, -4)


def crop_tile(resources, image_id):
    root = ElementTree.parse(os.path.join(resources, ATLAS)).getroot()
    for texture in root.iter("texture"):
        for image in texture.iter("image"):
            if image.get("id") == image_id:
                _, _, pixels = read_png(os.path.join(resources, "atlases", texture.get("id")))
                x, y = int(image.get("x")), int(image.get("y"))
                w, h = int(image.get("width")), int(image.get("height"))
                return w, h, [row[x:x + w] for row in pixels[y:y + h]]
    raise SystemExit("%s is not in %s" % (image_id, ATLAS))


def weights(source, target):
    """For each target cell, the (source index, share) pairs of the source cells it covers."""
    scale = source / target
    cells = []
    for t in range(target):
        start, end = t * scale, (t + 1) * scale
        parts = []
        s = int(start)
        while s < end and s < source:
            share = min(end, s + 1) - max(start, s)
            if share > 0:
                parts.append((s, share / scale))
            s += 1
        cells.append(parts)
    return cells


def resize(width, height, pixels, new_width, new_height):
    """Area average in premultiplied alpha, so that transparent edges do not darken the tile's rim."""
    columns = weights(width, new_width)
    rows = weights(height, new_height)
    out = []
    for row_parts in rows:
        line = []
        for column_parts in columns:
            r = g = b = a = 0.0
            for sy, wy in row_parts:
                source_row = pixels[sy]
                for sx, wx in column_parts:
                    pr, pg, pb, pa = source_row[sx]
                    w = wx * wy * pa / 255.0
                    r += pr * w
                    g += pg * w
                    b += pb * w
                    a += pa * wx * wy
            if a <= 0:
                line.append((0, 0, 0, 0))
            else:
                cover = a / 255.0
                line.append(tuple(min(255, int(round(c / cover))) for c in (r, g, b)) + (min(255, int(round(a))),))
        out.append(line)
    return out


def blank(width, height=None):
    return [[(0, 0, 0, 0) for _ in range(width)] for _ in range(height or width)]


def paste(canvas, pixels, left, top):
    """Source-over of pixels onto the canvas at (left, top)."""
    for y, row in enumerate(pixels):
        for x, (r, g, b, a) in enumerate(row):
            cy, cx = top + y, left + x
            if a == 0 or not (0 <= cy < len(canvas) and 0 <= cx < len(canvas[cy])):
                continue
            dr, dg, db, da = canvas[cy][cx]
            alpha = a / 255.0
            under = da / 255.0 * (1 - alpha)
            total = alpha + under
            canvas[cy][cx] = (
                int(round((r * alpha + dr * under) / total)),
                int(round((g * alpha + dg * under) / total)),
                int(round((b * alpha + db * under) / total)),
                int(round(total * 255)),
            )


def whole_tile(resources):
    bone_width, bone_height, bone = crop_tile(resources, BONE)
    face_width, face_height, face = crop_tile(resources, FACE)
    canvas = blank(bone_width, bone_height)
    paste(canvas, bone, 0, 0)
    paste(canvas, face, (bone_width - face_width) // 2 + FACE_OFFSET[0],
          (bone_height - face_height) // 2 + FACE_OFFSET[1])
    return bone_width, bone_height, canvas


def tile_of_height(tile, height):
    width, source_height, pixels = tile
    new_width = max(1, int(round(width * height / source_height)))
    return new_width, resize(width, source_height, pixels, new_width, height)


def large_icon(tile):
    # Two tiles of the same face, the one behind raised to the right: a pair about to be matched.
    canvas = blank(32)
    width, pixels = tile_of_height(tile, 26)
    paste(canvas, pixels, 32 - width - 1, 0)
    paste(canvas, pixels, 1, 32 - 26)
    return canvas


def small_icon(tile):
    canvas = blank(16)
    width, pixels = tile_of_height(tile, 16)
    paste(canvas, pixels, (16 - width) // 2, 0)
    return canvas


def main(arguments):
    if len(arguments) != 1:
        raise SystemExit(__doc__)
    resources = arguments[0]
    tile = whole_tile(resources)
    folder = os.path.join(resources, "images", "icon")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "large.png"), 32, 32, large_icon(tile))
    write_png(os.path.join(folder, "small.png"), 16, 16, small_icon(tile))


if __name__ == "__main__":
    main(sys.argv[1:])
