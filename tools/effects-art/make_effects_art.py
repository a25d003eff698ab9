#!/usr/bin/env python3
"""Draws the particle textures: a soft round spark and a four-pointed star glint.

Both are white with the shape in the alpha channel, so an effect file tints them through its colours.
Standard library only; the same script always writes the same bytes.
Usage: make_effects_art.py <output folder, normally Resources/images/effects>
"""

import math
import os
import struct
import sys
import zlib

SIZE = 32


def clamp01(x):
    return 0.0 if x < 0.0 else 1.0 if x > 1.0 else x


def smoothstep(edge0, edge1, x):
    t = clamp01((x - edge0) / (edge1 - edge0))
    return t * t * (3.0 - 2.0 * t)


def spark_alpha(x, y):
    """A bright core with a glow that fades to nothing before the edge of the square."""
    c = SIZE / 2.0
    r = math.hypot(x - c, y - c) / c
    core = 1.0 - smoothstep(0.0, 0.35, r)
    glow = math.exp(-r * r * 5.0) * (1.0 - smoothstep(0.75, 1.0, r))
    return clamp01(core * 0.6 + glow)


def star_alpha(x, y):
    """Two thin crossed rays over a small round glow."""
    c = SIZE / 2.0
    dx = (x - c) / c
    dy = (y - c) / c
    r = math.hypot(dx, dy)
    fade = 1.0 - smoothstep(0.7, 1.0, r)
    ray_h = math.exp(-(dy * dy) * 400.0) * (1.0 - abs(dx)) ** 1.5
    ray_v = math.exp(-(dx * dx) * 400.0) * (1.0 - abs(dy)) ** 1.5
    glow = math.exp(-r * r * 14.0)
    return clamp01((max(ray_h, ray_v) + glow) * fade)


def render(alpha, supersample=4):
    """Rows of RGBA bytes; each pixel averages supersample x supersample points for smooth edges."""
    rows = []
    step = 1.0 / supersample
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            total = 0.0
            for sy in range(supersample):
                for sx in range(supersample):
                    total += alpha(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
            a = round(clamp01(total / (supersample * supersample)) * 255)
            row += bytes((255, 255, 255, a)) if a > 0 else b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    root = sys.argv[1]
    write_png(os.path.join(root, "spark.png"), SIZE, SIZE, render(spark_alpha))
    write_png(os.path.join(root, "star.png"), SIZE, SIZE, render(star_alpha))
    return 0


if __name__ == "__main__":
    sys.exit(main())
