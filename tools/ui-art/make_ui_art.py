#!/usr/bin/env python3
"""Draws the UI skin: the window frame, the button and check-box state images, the close button, and the
mahjong HUD: the round pause, shuffle and darken buttons, the shuffle charge, the steps medals, the gold
counter, the tutorial panel and pointer, and the result stars; the pack and level choosers' cards, tiles,
small stars, page arrows and page markers; the players list's name plate and name field.

Shapes are signed distance fields, so every edge is anti-aliased by its distance to the outline.
Standard library only; the same script always writes the same bytes.
Usage: make_ui_art.py <output folder, normally Resources/images/ui>
"""

import math
import os
import struct
import sys
import zlib

# The calm palette: warm paper panels, sage and sea-green accents, muted clay for "no".
PANEL = (247, 242, 232)
PANEL_EDGE = (142, 166, 152)
PANEL_INNER = (255, 253, 247)
SHADOW = (32, 40, 36)
TEAL = (62, 132, 140)
GREEN = (84, 148, 96)
CLAY = (184, 96, 84)
SLATE = (88, 112, 150)
GREY = (158, 162, 160)
WHITE = (255, 255, 255)
DUSK = (104, 96, 140)
GOLD = (222, 174, 58)
SILVER = (178, 186, 196)
BRONZE = (190, 120, 74)
POINTER = (236, 140, 56)


def clamp01(x):
    return 0.0 if x < 0.0 else 1.0 if x > 1.0 else x


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def lighten(c, t):
    return mix(c, WHITE, t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


def desaturate(c, t):
    grey = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]
    return mix(c, (grey, grey, grey), t)


class Canvas:
    """Premultiplied RGBA floats in 0..1, composited with "over"."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, coverage, colour, alpha=1.0):
        """coverage(x, y) -> 0..1 at the pixel centre; colour is (r, g, b) 0..255 or a function of (x, y)."""
        for y in range(self.height):
            for x in range(self.width):
                a = coverage(x + 0.5, y + 0.5) * alpha
                if a <= 0.0:
                    continue
                c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                p = self.pixels[y * self.width + x]
                k = 1.0 - a
                p[0] = c[0] / 255.0 * a + p[0] * k
                p[1] = c[1] / 255.0 * a + p[1] * k
                p[2] = c[2] / 255.0 * a + p[2] * k
                p[3] = a + p[3] * k

    def to_rgba_bytes(self):
        rows = []
        for y in range(self.height):
            row = bytearray()
            for x in range(self.width):
                r, g, b, a = self.pixels[y * self.width + x]
                if a <= 0.0:
                    row += b"\0\0\0\0"
                    continue
                row += bytes(
                    (
                        round(clamp01(r / a) * 255),
                        round(clamp01(g / a) * 255),
                        round(clamp01(b / a) * 255),
                        round(clamp01(a) * 255),
                    )
                )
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
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


def save(canvas, root, relative):
    write_png(os.path.join(root, relative), canvas.width, canvas.height, canvas.to_rgba_bytes())


# ---- distance fields (negative inside) ----


def rounded_rect(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - radius, (y1 - y0) / 2.0 - radius

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return sdf


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def polyline(points, half_width):
    segments = list(zip(points, points[1:]))

    def sdf(x, y):
        best = 1e9
        for (ax, ay), (bx, by) in segments:
            dx, dy = bx - ax, by - ay
            t = clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy))
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
        return best - half_width

    return sdf


def polygon(points):
    """Any simple polygon, by its distance to the nearest edge and the even-odd rule for the inside."""
    edges = list(zip(points, points[1:] + points[:1]))

    def sdf(x, y):
        best = 1e9
        inside = False
        for (ax, ay), (bx, by) in edges:
            dx, dy = bx - ax, by - ay
            t = clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy))
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / (by - ay):
                inside = not inside
        return -best if inside else best

    return sdf


def union(*sdfs):
    return lambda x, y: min(f(x, y) for f in sdfs)


def solid(sdf):
    # One pixel of ramp across the outline.
    return lambda x, y: clamp01(0.5 - sdf(x, y))


def ring(sdf, width):
    return lambda x, y: clamp01(0.5 - sdf(x, y)) * clamp01(0.5 + sdf(x, y) + width)


def blur(sdf, spread):
    # A soft falloff outside the shape, for shadows and glows.
    def coverage(x, y):
        t = clamp01((sdf(x, y) + spread * 0.5) / spread)
        return (1.0 - t) * (1.0 - t)

    return coverage


def vertical_gradient(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, clamp01((y - y0) / (y1 - y0)))


# ---- the window frame ----


def window_frame():
    # Nine-slice: the engine stretches the texel just left of (and above) the middle, so the corners and the
    # shadow stay within 28 px of each edge and the middle rows and columns hold the plain panel.
    size = 64
    c = Canvas(size, size)
    body = rounded_rect(4, 3, size - 4, size - 6, 12)
    shadow = rounded_rect(4, 5, size - 4, size - 3, 12)
    c.fill(blur(shadow, 6.0), SHADOW, 0.35)
    c.fill(solid(body), PANEL_EDGE)
    inner = rounded_rect(6, 5, size - 6, size - 8, 10)
    c.fill(solid(inner), PANEL)
    # A faint light line inside the rim, like the edge of a sheet of paper.
    c.fill(ring(rounded_rect(7, 6, size - 7, size - 9, 9), 1.0), PANEL_INNER, 0.9)
    return c


# ---- buttons ----


def button(width, height, base, state):
    """A pill with a drop shadow; white labels sit on the mid-dark face."""
    c = Canvas(width, height)
    radius = min(12.0, (height - 6) / 2.0)
    press = 2 if state == "clicked" else 0
    face = base
    if state == "over":
        face = lighten(base, 0.16)
    elif state == "clicked":
        face = darken(base, 0.14)
    elif state == "disabled":
        face = lighten(desaturate(base, 0.85), 0.25)
    top, bottom = 2 + press, height - 4 + press
    if state != "clicked":
        c.fill(blur(rounded_rect(2, top + 2, width - 2, bottom + 2, radius), 4.0), SHADOW, 0.30)
    else:
        c.fill(blur(rounded_rect(2, top, width - 2, bottom, radius), 2.0), SHADOW, 0.20)
    rim = darken(face, 0.22)
    c.fill(solid(rounded_rect(2, top, width - 2, bottom, radius)), rim)
    inner = rounded_rect(3.5, top + 1.5, width - 3.5, bottom - 1.5, radius - 1.5)
    c.fill(solid(inner), vertical_gradient(lighten(face, 0.12), darken(face, 0.06), top, bottom))
    # Gloss on the upper half, weaker when pressed.
    gloss = rounded_rect(5, top + 3, width - 5, (top + bottom) / 2.0, radius - 3)
    c.fill(solid(gloss), WHITE, 0.06 if state == "clicked" else 0.13)
    return c


BUTTONS = {
    # name: (width, height, face colour)
    "generic": (200, 56, TEAL),
    "ok": (160, 52, SLATE),
    "yes": (160, 52, GREEN),
    "no": (160, 52, CLAY),
}

BUTTON_STATES = ("normal", "over", "clicked", "disabled")


def tab(state):
    """A tab of a paged list: the code disables the selected tab, so the disabled look is the lit one, ringed
    in gold, and the others rest in grey until the pointer lights them."""
    width, height, face = BUTTONS["generic"]
    if state == "normal":
        return button(width, height, face, "disabled")
    if state != "disabled":
        return button(width, height, face, state)
    c = button(width, height, face, "normal")
    radius = min(12.0, (height - 6) / 2.0)
    c.fill(ring(rounded_rect(3.5, 3.5, width - 3.5, height - 5.5, radius - 1.5), 2.5), GOLD, 0.95)
    return c


def close_button(state):
    size = 40
    c = Canvas(size, size)
    press = 1 if state == "clicked" else 0
    face = CLAY
    if state == "over":
        face = lighten(CLAY, 0.16)
    elif state == "clicked":
        face = darken(CLAY, 0.14)
    elif state == "disabled":
        face = lighten(desaturate(CLAY, 0.85), 0.25)
    cx, cy = size / 2.0, size / 2.0 - 1 + press
    if state != "clicked":
        c.fill(blur(circle(cx, cy + 2, 16), 4.0), SHADOW, 0.30)
    c.fill(solid(circle(cx, cy, 16)), darken(face, 0.22))
    c.fill(solid(circle(cx, cy, 14.5)), vertical_gradient(lighten(face, 0.12), darken(face, 0.06), cy - 15, cy + 15))
    arm = 6.0
    cross_a = polyline([(cx - arm, cy - arm), (cx + arm, cy + arm)], 1.9)
    cross_b = polyline([(cx - arm, cy + arm), (cx + arm, cy - arm)], 1.9)
    c.fill(lambda x, y: solid(lambda u, v: min(cross_a(u, v), cross_b(u, v)))(x, y), WHITE, 0.95)
    return c


# ---- check boxes ----

CHECKBOX_STATES = ("normal", "over", "clicked", "clicked_over", "disabled")


def checkbox(state):
    size = 40
    c = Canvas(size, size)
    box = rounded_rect(4, 3, size - 4, size - 5, 7)
    edge = PANEL_EDGE
    fill = PANEL_INNER
    if state in ("over", "clicked_over"):
        edge = TEAL
        fill = lighten(TEAL, 0.88)
    elif state == "disabled":
        edge = GREY
        fill = lighten(GREY, 0.7)
    c.fill(blur(rounded_rect(4, 5, size - 4, size - 3, 7), 4.0), SHADOW, 0.22)
    c.fill(solid(box), edge)
    c.fill(solid(rounded_rect(6, 5, size - 6, size - 7, 5)), fill)
    if state in ("clicked", "clicked_over"):
        tick = polyline([(11.5, 19.5), (17.5, 25.5), (29.0, 11.5)], 2.6)
        c.fill(solid(tick), darken(TEAL, 0.1) if state == "clicked" else TEAL)
    return c


# ---- the mahjong HUD ----

HUD_SIZE = 64
HUD_RADIUS = 27.0


def state_face(base, state):
    if state == "over":
        return lighten(base, 0.16)
    if state == "clicked":
        return darken(base, 0.14)
    if state == "disabled":
        return lighten(desaturate(base, 0.85), 0.25)
    return base


def pause_icon(cx, cy):
    return union(rounded_rect(cx - 9, cy - 11, cx - 3, cy + 11, 2), rounded_rect(cx + 3, cy - 11, cx + 9, cy + 11, 2))


def shuffle_icon(cx, cy):
    # Two crossing arrows pointing right.
    upper = polyline([(cx - 14, cy - 7), (cx - 7, cy - 7), (cx + 4, cy + 7), (cx + 8, cy + 7)], 2.0)
    lower = polyline([(cx - 14, cy + 7), (cx - 7, cy + 7), (cx + 4, cy - 7), (cx + 8, cy - 7)], 2.0)
    head_up = polygon([(cx + 7, cy - 13), (cx + 15, cy - 7), (cx + 7, cy - 1)])
    head_down = polygon([(cx + 7, cy + 1), (cx + 15, cy + 7), (cx + 7, cy + 13)])
    return union(upper, lower, head_up, head_down)


def darken_icon(cx, cy):
    # A disc, dark on one half: the free tiles stay light, the blocked ones go dark.
    return circle(cx, cy, 12)


def round_button(base, icon, state, with_shadow=True, icon_alpha=0.95):
    c = Canvas(HUD_SIZE, HUD_SIZE)
    face = state_face(base, state)
    press = 1 if state == "clicked" else 0
    cx, cy = HUD_SIZE / 2.0, HUD_SIZE / 2.0 - 1 + press
    if with_shadow and state != "clicked":
        c.fill(blur(circle(cx, cy + 2, HUD_RADIUS), 4.0), SHADOW, 0.30)
    c.fill(solid(circle(cx, cy, HUD_RADIUS)), darken(face, 0.22))
    c.fill(
        solid(circle(cx, cy, HUD_RADIUS - 1.5)),
        vertical_gradient(lighten(face, 0.14), darken(face, 0.08), cy - HUD_RADIUS, cy + HUD_RADIUS),
    )
    c.fill(solid(rounded_rect(cx - 17, cy - 23, cx + 17, cy - 4, 9)), WHITE, 0.06 if state == "clicked" else 0.12)
    if icon is darken_icon:
        c.fill(ring(circle(cx, cy, 12), 2.2), WHITE, icon_alpha)
        c.fill(lambda x, y: solid(circle(cx, cy, 11))(x, y) * clamp01(cx - x + 0.5), WHITE, icon_alpha)
    else:
        c.fill(solid(icon(cx, cy)), WHITE, icon_alpha)
    return c


HUD_BUTTONS = {
    "pause": (SLATE, pause_icon),
    "shuffle": (TEAL, shuffle_icon),
    "darken": (DUSK, darken_icon),
}


def charge_frame():
    # What stands in for the shuffle button while it charges: its outline, greyed, with a faint icon.
    return round_button(GREY, shuffle_icon, "disabled", True, 0.45)


def charge_bar():
    # Drawn over the frame and revealed from the bottom as the charge grows; no shadow, so it lines up.
    return round_button(lighten(TEAL, 0.1), shuffle_icon, "normal", False, 0.75)


def medal(base):
    size = 96
    c = Canvas(size, size)
    cx, cy, r = size / 2.0, size / 2.0 - 2, 40.0
    c.fill(blur(circle(cx, cy + 3, r), 5.0), SHADOW, 0.30)
    c.fill(solid(circle(cx, cy, r)), darken(base, 0.30))
    c.fill(solid(circle(cx, cy, r - 2)), vertical_gradient(lighten(base, 0.35), darken(base, 0.10), cy - r, cy + r))
    c.fill(ring(circle(cx, cy, r - 7), 1.5), darken(base, 0.18), 0.8)
    # The inner disc stays light, so that the dark steps text reads on every metal.
    c.fill(solid(circle(cx, cy, r - 9)), lighten(base, 0.55))
    c.fill(solid(rounded_rect(cx - 22, cy - 29, cx + 22, cy - 12, 8)), WHITE, 0.25)
    return c


def gold_counter():
    width, height = 180, 52
    c = Canvas(width, height)
    c.fill(blur(rounded_rect(2, 4, width - 2, height - 2, 14), 4.0), SHADOW, 0.25)
    c.fill(solid(rounded_rect(2, 2, width - 2, height - 5, 14)), PANEL_EDGE)
    c.fill(solid(rounded_rect(4, 4, width - 4, height - 7, 12)), PANEL)
    # A small gold tile: bone with its thickness on the left and bottom, like the board's.
    c.fill(solid(rounded_rect(11, 10, 35, 42, 4)), darken(GOLD, 0.35))
    c.fill(solid(rounded_rect(14, 8, 38, 39, 4)), vertical_gradient(lighten(GOLD, 0.35), GOLD, 8, 39))
    c.fill(ring(rounded_rect(17, 11, 35, 36, 2.5), 1.2), darken(GOLD, 0.25), 0.8)
    return c


def tutorial_panel():
    # Nine-slice like the window frame, with a sea-green rim so that it reads as the guide, not a dialog.
    size = 64
    c = Canvas(size, size)
    c.fill(blur(rounded_rect(4, 5, size - 4, size - 3, 12), 6.0), SHADOW, 0.35)
    c.fill(solid(rounded_rect(4, 3, size - 4, size - 6, 12)), TEAL)
    c.fill(solid(rounded_rect(7, 6, size - 7, size - 9, 9)), PANEL_INNER)
    return c


def tutorial_pointer():
    # Points down, at the button below it.
    width, height = 44, 60
    c = Canvas(width, height)
    cx = width / 2.0
    arrow = union(rounded_rect(cx - 7, 3, cx + 7, 34, 4), polygon([(cx - 19, 30), (cx + 19, 30), (cx, 55)]))
    c.fill(blur(lambda x, y: arrow(x, y - 2), 4.0), SHADOW, 0.30)
    c.fill(solid(arrow), darken(POINTER, 0.25))
    inner = union(rounded_rect(cx - 5, 5, cx + 5, 34, 3), polygon([(cx - 14, 32), (cx + 14, 32), (cx, 51)]))
    c.fill(solid(inner), vertical_gradient(lighten(POINTER, 0.25), POINTER, 3, 55))
    return c


def star_shape(cx, cy, outer, inner):
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(points)


def star(lit):
    size = 72
    c = Canvas(size, size)
    cx, cy = size / 2.0, size / 2.0 + 1
    outline = star_shape(cx, cy, 32, 14)
    if lit:
        c.fill(blur(lambda x, y: outline(x, y - 2), 5.0), SHADOW, 0.30)
        c.fill(solid(outline), darken(GOLD, 0.30))
        c.fill(solid(star_shape(cx, cy, 28.5, 12)), vertical_gradient(lighten(GOLD, 0.45), GOLD, cy - 28, cy + 24))
        c.fill(solid(star_shape(cx, cy - 3, 14, 6)), WHITE, 0.25)
    else:
        c.fill(solid(outline), darken(GREY, 0.15), 0.75)
        c.fill(solid(star_shape(cx, cy, 28.5, 12)), lighten(GREY, 0.55), 0.85)
    return c


# ---- the pack and level choosers ----

SAND = (214, 168, 96)
SKY = (96, 156, 210)
LOCKED = (150, 154, 152)

CARD_W, CARD_H = 200, 260
WELL_TOP, WELL_BOTTOM = 12, 162
TILE_W, TILE_H = 110, 120


def petal_flower(cx, cy):
    petals = [circle(cx + 20 * math.cos(a), cy + 20 * math.sin(a), 14) for a in
              [-math.pi / 2 + i * 2 * math.pi / 5 for i in range(5)]]
    return union(*petals)


def anchor(cx, cy):
    shaft = rounded_rect(cx - 4, cy - 30, cx + 4, cy + 26, 2)
    bar = rounded_rect(cx - 20, cy - 18, cx + 20, cy - 11, 3)
    eye = lambda x, y: abs(circle(cx, cy - 36, 8)(x, y)) - 3.5
    arc_points = [(cx + 30 * math.cos(a), cy + 4 + 30 * math.sin(a)) for a in
                  [math.pi * (0.05 + 0.9 * i / 16) for i in range(17)]]
    arc = polyline(arc_points, 4.0)
    tips = union(polygon([(cx - 34, cy + 2), (cx - 22, cy + 4), (cx - 31, cy + 14)]),
                 polygon([(cx + 34, cy + 2), (cx + 22, cy + 4), (cx + 31, cy + 14)]))
    return union(shaft, bar, eye, arc, tips)


def temple(cx, cy):
    steps = union(rounded_rect(cx - 42, cy + 18, cx + 42, cy + 30, 1),
                  rounded_rect(cx - 32, cy + 6, cx + 32, cy + 19, 1),
                  rounded_rect(cx - 22, cy - 6, cx + 22, cy + 7, 1),
                  rounded_rect(cx - 12, cy - 18, cx + 12, cy - 5, 1))
    return steps


def pines(cx, cy):
    def pine(x, base, h):
        return union(polygon([(x - h * 0.32, base - h * 0.3), (x + h * 0.32, base - h * 0.3), (x, base - h)]),
                     polygon([(x - h * 0.4, base), (x + h * 0.4, base), (x, base - h * 0.62)]),
                     rounded_rect(x - 3, base - 2, x + 3, base + 8, 1))
    return union(pine(cx - 24, cy + 26, 50), pine(cx + 18, cy + 26, 62))


def crescent(cx, cy, r):
    outer = circle(cx, cy, r)
    inner = circle(cx + r * 0.45, cy - r * 0.2, r * 0.85)
    return lambda x, y: max(outer(x, y), -inner(x, y))


def cloud(cx, cy):
    return union(circle(cx - 22, cy + 6, 14), circle(cx, cy - 4, 20), circle(cx + 22, cy + 6, 14),
                 rounded_rect(cx - 36, cy + 4, cx + 36, cy + 20, 8))


def pagoda(cx, cy):
    def roof(y, half):
        return polygon([(cx - half - 8, y + 4), (cx - half, y - 2), (cx, y - 16), (cx + half, y - 2),
                        (cx + half + 8, y + 4)])
    pillars = union(rounded_rect(cx - 24, cy - 2, cx - 16, cy + 28, 1), rounded_rect(cx + 16, cy - 2, cx + 24, cy + 28, 1),
                    rounded_rect(cx - 6, cy + 8, cx + 6, cy + 28, 1))
    return union(roof(cy - 22, 22), roof(cy - 2, 34), pillars, rounded_rect(cx - 44, cy + 26, cx + 44, cy + 32, 1))


# Pack number: (well colour, emblem, emblem colour, optional extra (sdf, colour)).
PACKS = {
    1: (GREEN, petal_flower, (250, 236, 244), (lambda cx, cy: circle(cx, cy, 9), GOLD)),
    2: (SLATE, anchor, (236, 242, 250), None),
    3: (SAND, temple, (120, 84, 44), (lambda cx, cy: circle(cx + 44, cy - 40, 11), (255, 240, 200))),
    4: (DUSK, pines, (40, 70, 60), (lambda cx, cy: crescent(cx + 42, cy - 38, 12), (250, 240, 200))),
    5: (SKY, cloud, WHITE, (lambda cx, cy: circle(cx + 30, cy - 26, 14), (255, 226, 130))),
    6: (CLAY, pagoda, (70, 30, 26), (lambda cx, cy: circle(cx - 46, cy - 40, 9), GOLD)),
}


def card_base(c, well_top_colour, well_bottom_colour):
    c.fill(blur(rounded_rect(6, 8, CARD_W - 6, CARD_H - 2, 16), 6.0), SHADOW, 0.30)
    c.fill(solid(rounded_rect(6, 4, CARD_W - 6, CARD_H - 6, 16)), PANEL_EDGE)
    c.fill(solid(rounded_rect(8, 6, CARD_W - 8, CARD_H - 8, 14)), PANEL)
    well = rounded_rect(16, WELL_TOP, CARD_W - 16, WELL_BOTTOM, 10)
    c.fill(solid(well), vertical_gradient(well_top_colour, well_bottom_colour, WELL_TOP, WELL_BOTTOM))
    c.fill(ring(well, 1.5), WHITE, 0.5)


def pack_card(pack):
    colour, emblem, ink, extra = PACKS[pack]
    c = Canvas(CARD_W, CARD_H)
    card_base(c, lighten(colour, 0.45), colour)
    cx, cy = CARD_W / 2.0, (WELL_TOP + WELL_BOTTOM) / 2.0 + 4
    if extra is not None:
        c.fill(solid(extra[0](cx, cy)), extra[1])
    shape = emblem(cx, cy)
    c.fill(blur(lambda x, y: shape(x, y - 2), 4.0), SHADOW, 0.20)
    c.fill(solid(shape), ink)
    return c


def padlock(cx, cy, scale):
    body = rounded_rect(cx - 17 * scale, cy - 4 * scale, cx + 17 * scale, cy + 22 * scale, 4 * scale)
    shackle_points = [(cx + 11 * scale * math.cos(a), cy - 4 * scale + 14 * scale * math.sin(a)) for a in
                      [math.pi * (1.0 + i / 12) for i in range(13)]]
    shackle = polyline(shackle_points, 3.2 * scale)
    return body, shackle


def draw_padlock(c, cx, cy, scale):
    body, shackle = padlock(cx, cy, scale)
    c.fill(solid(shackle), darken(LOCKED, 0.45))
    c.fill(solid(body), darken(LOCKED, 0.40))
    c.fill(solid(circle(cx, cy + 7 * scale, 3.5 * scale)), lighten(LOCKED, 0.5))


def locked_card():
    c = Canvas(CARD_W, CARD_H)
    card_base(c, lighten(LOCKED, 0.35), LOCKED)
    draw_padlock(c, CARD_W / 2.0, (WELL_TOP + WELL_BOTTOM) / 2.0 - 2, 1.6)
    return c


def highlight(width, height, radius):
    # Drawn additively over an entry under the pointer.
    c = Canvas(width, height)
    c.fill(solid(rounded_rect(4, 2, width - 4, height - 4, radius)), WHITE)
    return c


def level_tile(opened):
    c = Canvas(TILE_W, TILE_H)
    face = TEAL if opened else LOCKED
    c.fill(blur(rounded_rect(5, 7, TILE_W - 5, TILE_H - 2, 14), 5.0), SHADOW, 0.30)
    c.fill(solid(rounded_rect(5, 3, TILE_W - 5, TILE_H - 5, 14)), darken(face, 0.25))
    c.fill(solid(rounded_rect(7, 5, TILE_W - 7, TILE_H - 7, 12)),
           vertical_gradient(lighten(face, 0.30), face, 5, TILE_H - 7))
    # The lower band holds the stars on a light strip.
    c.fill(solid(rounded_rect(12, TILE_H - 40, TILE_W - 12, TILE_H - 13, 8)), PANEL_INNER, 0.85 if opened else 0.4)
    c.fill(solid(rounded_rect(10, 8, TILE_W - 10, 40, 10)), WHITE, 0.12)
    if not opened:
        draw_padlock(c, TILE_W / 2.0, TILE_H - 32, 0.75)
    return c


def small_star(lit):
    size = 28
    c = Canvas(size, size)
    cx, cy = size / 2.0, size / 2.0 + 0.5
    if lit:
        c.fill(solid(star_shape(cx, cy, 13, 5.6)), darken(GOLD, 0.35))
        c.fill(solid(star_shape(cx, cy, 11, 4.8)), vertical_gradient(lighten(GOLD, 0.45), GOLD, cy - 11, cy + 9))
    else:
        c.fill(solid(star_shape(cx, cy, 13, 5.6)), darken(GREY, 0.2), 0.8)
        c.fill(solid(star_shape(cx, cy, 11, 4.8)), lighten(GREY, 0.6), 0.9)
    return c


def arrow_icon(cx, cy, direction):
    d = 1 if direction == "right" else -1
    return polyline([(cx - 5 * d, cy - 11), (cx + 6 * d, cy), (cx - 5 * d, cy + 11)], 3.4)


def page_marker(state):
    size = 28
    c = Canvas(size, size)
    cx, cy = size / 2.0, size / 2.0
    if state == "disabled":
        # The current page.
        c.fill(solid(circle(cx, cy, 9)), darken(TEAL, 0.2))
        c.fill(solid(circle(cx, cy, 7.5)), lighten(TEAL, 0.15))
        return c
    edge = TEAL if state != "normal" else PANEL_EDGE
    c.fill(solid(circle(cx, cy + (1 if state == "clicked" else 0), 8)), edge)
    c.fill(solid(circle(cx, cy + (1 if state == "clicked" else 0), 6)), lighten(edge, 0.7 if state == "normal" else 0.5))
    return c


# ---- the players windows ----


def player_entry():
    """A name plate of the players list; the name text sits right of the badge."""
    width, height = 400, 46
    c = Canvas(width, height)
    c.fill(blur(rounded_rect(2, 4, width - 2, height - 1, 12), 4.0), SHADOW, 0.22)
    c.fill(solid(rounded_rect(2, 2, width - 2, height - 4, 12)), PANEL_EDGE)
    c.fill(solid(rounded_rect(3.5, 3.5, width - 3.5, height - 5.5, 10.5)),
           vertical_gradient(PANEL_INNER, PANEL, 3, height - 5))
    # A round badge with a person: head and shoulders.
    cx, cy = 24.0, (height - 2) / 2.0
    c.fill(solid(circle(cx, cy, 15)), TEAL)
    c.fill(solid(circle(cx, cy - 4.5, 5.0)), PANEL_INNER)
    shoulders = rounded_rect(cx - 9, cy + 3, cx + 9, cy + 16, 7)
    c.fill(lambda x, y: solid(shoulders)(x, y) * solid(circle(cx, cy, 13.5))(x, y), PANEL_INNER)
    return c


def name_field():
    """The inset box the player types a name into."""
    width, height = 340, 48
    c = Canvas(width, height)
    c.fill(solid(rounded_rect(1, 1, width - 1, height - 1, 9)), PANEL_EDGE)
    c.fill(solid(rounded_rect(2.5, 2.5, width - 2.5, height - 2.5, 7.5)), WHITE)
    # An inner shadow along the top edge makes it read as sunk into the panel.
    c.fill(lambda x, y: solid(rounded_rect(2.5, 2.5, width - 2.5, height - 2.5, 7.5))(x, y)
           * clamp01(1.0 - (y - 2.5) / 6.0), SHADOW, 0.12)
    return c


# ---- the software cursor ----


def cursor():
    """The pointer the game draws in place of the system one: its tip is the image's upper-left corner."""
    width, height = 34, 44
    c = Canvas(width, height)
    outline = [(1.5, 1.5), (1.5, 33.0), (9.5, 25.5), (15.0, 38.5), (21.0, 36.0), (15.5, 23.5), (26.5, 23.5)]
    c.fill(blur(lambda x, y: polygon(outline)(x - 2.0, y - 2.5), 3.5), SHADOW, 0.35)
    c.fill(solid(polygon(outline)), darken(PANEL_EDGE, 0.55))
    inner = [(3.6, 6.5), (3.6, 28.2), (10.2, 22.0), (16.0, 35.6), (18.4, 34.6), (12.6, 21.4), (21.6, 21.4)]
    c.fill(solid(polygon(inner)), vertical_gradient(WHITE, lighten(PANEL, 0.2), 2, 36))
    return c


def main():
    if len(sys.argv) != 2:
        print("usage: make_ui_art.py <output folder>", file=sys.stderr)
        return 2
    root = sys.argv[1]
    save(window_frame(), root, "window/frame.png")
    for name, (width, height, face) in BUTTONS.items():
        for state in BUTTON_STATES:
            save(button(width, height, face, state), root, "buttons/%s/%s.png" % (name, state))
    for state in BUTTON_STATES:
        save(close_button(state), root, "buttons/close/%s.png" % state)
        save(tab(state), root, "buttons/tab/%s.png" % state)
    for state in CHECKBOX_STATES:
        save(checkbox(state), root, "checkboxes/generic/%s.png" % state)
    for name, (face, icon) in HUD_BUTTONS.items():
        for state in BUTTON_STATES:
            save(round_button(face, icon, state), root, "buttons/%s/%s.png" % (name, state))
    save(charge_frame(), root, "hud/charge_frame.png")
    save(charge_bar(), root, "hud/charge_bar.png")
    for name, metal in (("gold", GOLD), ("silver", SILVER), ("bronze", BRONZE)):
        save(medal(metal), root, "hud/medal_%s.png" % name)
    save(gold_counter(), root, "hud/gold_counter.png")
    save(tutorial_panel(), root, "hud/tutorial_panel.png")
    save(tutorial_pointer(), root, "hud/pointer.png")
    save(star(True), root, "stars/lit.png")
    save(star(False), root, "stars/unlit.png")
    for pack in PACKS:
        save(pack_card(pack), root, "choosers/pack_%d.png" % pack)
    save(locked_card(), root, "choosers/pack_locked.png")
    save(highlight(CARD_W, CARD_H, 16), root, "choosers/pack_highlight.png")
    save(level_tile(True), root, "choosers/level_open.png")
    save(level_tile(False), root, "choosers/level_locked.png")
    save(highlight(TILE_W, TILE_H, 14), root, "choosers/level_highlight.png")
    save(small_star(True), root, "choosers/star_lit.png")
    save(small_star(False), root, "choosers/star_empty.png")
    for direction in ("left", "right"):
        for state in BUTTON_STATES:
            save(round_button(TEAL, lambda cx, cy, d=direction: arrow_icon(cx, cy, d), state),
                 root, "buttons/arrow_%s/%s.png" % (direction, state))
    for state in BUTTON_STATES:
        save(page_marker(state), root, "buttons/page_marker/%s.png" % state)
    save(player_entry(), root, "players/entry.png")
    save(name_field(), root, "players/field.png")
    # A real file beside the atlas images: the cursor is looked up by its own path.
    save(cursor(), os.path.dirname(root.rstrip("/")), "cursor/cursor.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
