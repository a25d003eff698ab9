#!/usr/bin/env python3
"""Draws the nonograms game's pictures: the cell overlays, the board holder and the clue strips, the HUD (life
icons, hint button and meter, colour buttons), the tutorial arrow, the result stars and the decorations that
frame a finished picture.

The geometry follows the nonograms configuration: cells of 40 x 40 units, blocks of 5 x 5 cells with a gap of
3 units after each block, so one block is 203 x 203. The holder and the two strips are drawn tiled over the
whole board, so they are one block long and continue seamlessly across their seams.

Shapes reuse the UI skin's signed distance fields (tools/ui-art). Standard library only; the same script
always writes the same bytes.
Usage: make_nonograms_art.py <atlas folder, ids below "images/"> <folder of real files, below "images/">
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui-art"))

import make_ui_art as ui  # noqa: E402
from make_ui_art import (  # noqa: E402
    Canvas,
    blur,
    circle,
    clamp01,
    darken,
    lighten,
    mix,
    polygon,
    polyline,
    ring,
    rounded_rect,
    save,
    solid,
    union,
    vertical_gradient,
)

CELL = 40
BLOCK_CELLS = 5
GAP = 3
BLOCK = BLOCK_CELLS * CELL + GAP
# The fill picture, cursor and overlays are drawn at scale 1.05 from the cell's upper-left corner: 38 x 1.05
# covers the cell.
TILE = 38
# The clue strips, across their length: room for eight row clues of one digit (each takes 30 units after the
# first 15) and eight column clues (33 units apart, from 20 units off the board), short of the fading outer
# edge. With these depths every board up to 20 x 15 keeps the scale 0.75.
SIDE_DEPTH = 270
TOP_DEPTH = 300
STRIP_FADE = 14
# The strips start half a cell (and a little) along their length from the board's corner, so that the clues
# centre on their lines; a cap fills that start and as much again before the board's edge, so the strips
# reach past both ends of the board alike.
SIDE_START = 22
TOP_START = 24

# The board: unknown cells a cool light grey, so that the additive row highlight still lifts them.
CELL_FACE = (218, 225, 222)
CELL_LINE = (150, 164, 159)
SECTION_LINE = (104, 120, 114)
PAPER = (250, 247, 239)
INK = (60, 48, 40)
RED = (206, 58, 46)
GLOW = (255, 214, 120)


# ---- the cell overlays ----


def fill_tile():
    """White, so the tint is the cell's colour; a faint rim keeps the cells of a finished picture apart."""
    c = Canvas(TILE, TILE)
    c.fill(solid(rounded_rect(0, 0, TILE, TILE, 2.0)), (236, 236, 236))
    c.fill(solid(rounded_rect(0.8, 0.8, TILE - 0.8, TILE - 0.8, 1.6)),
           vertical_gradient((255, 255, 255), (246, 246, 246), 0, TILE))
    return c


def line_marker():
    """Added to what lies below: lifts the hovered row and column a little."""
    c = Canvas(TILE, TILE)
    c.fill(solid(rounded_rect(0, 0, TILE, TILE, 2.0)), (255, 255, 255), 0.26)
    return c


def cursor_frame():
    """White so it takes the current colour; a dark rim on both sides keeps a white or yellow frame visible."""
    c = Canvas(TILE, TILE)
    outer = rounded_rect(0, 0, TILE, TILE, 4.0)
    c.fill(ring(outer, 5.0), darken(INK, 0.2), 0.85)
    c.fill(ring(rounded_rect(1, 1, TILE - 1, TILE - 1, 3.5), 3.2), (255, 255, 255))
    return c


def cross(arm_inset, half_width):
    centre = TILE / 2.0
    arm = centre - arm_inset
    return union(polyline([(centre - arm, centre - arm), (centre + arm, centre + arm)], half_width),
                 polyline([(centre - arm, centre + arm), (centre + arm, centre - arm)], half_width))


def empty_cross():
    """The cross of a cell decided empty: quiet grey, so that the picture's cells stand out."""
    c = Canvas(TILE, TILE)
    c.fill(solid(cross(11.0, 1.6)), (112, 124, 120), 0.9)
    return c


def wrong_mark():
    """An empty cell that was filled: a red cross on a pale rose square, impossible to miss."""
    c = Canvas(TILE, TILE)
    c.fill(solid(rounded_rect(0, 0, TILE, TILE, 2.0)), (248, 222, 218))
    c.fill(ring(rounded_rect(0.5, 0.5, TILE - 0.5, TILE - 0.5, 2.0), 1.5), lighten(RED, 0.35))
    c.fill(solid(cross(9.0, 2.6)), RED)
    return c


def tutorial_cell():
    """A warm glowing frame round a cell the tutorial asks for; the glow lies inside, the image starts at the
    cell's corner."""
    c = Canvas(TILE, TILE)
    edge = rounded_rect(0, 0, TILE, TILE, 4.0)
    c.fill(lambda x, y: clamp01(1.0 + edge(x, y) / 9.0) ** 2, GLOW, 0.55)
    c.fill(ring(edge, 3.4), ui.POINTER)
    c.fill(ring(rounded_rect(1.2, 1.2, TILE - 1.2, TILE - 1.2, 3.0), 1.2), lighten(GLOW, 0.5), 0.9)
    return c


# ---- the board holder and the clue strips (real files, tiled with wrap) ----


def holder():
    """One block: five by five unknown cells with thin lines between them, then the 3-unit section gap, drawn
    dark. The gap closes the right and bottom edges of every block, so the board's far edges get a rim like
    the shadow of the window frames, and blocks read apart for counting."""
    c = Canvas(BLOCK, BLOCK)
    c.fill(lambda x, y: 1.0, SECTION_LINE)
    c.fill(solid(rounded_rect(0, 0, BLOCK_CELLS * CELL, BLOCK_CELLS * CELL, 0.0)), CELL_LINE)
    for row in range(BLOCK_CELLS):
        for column in range(BLOCK_CELLS):
            x0, y0 = column * CELL, row * CELL
            face = rounded_rect(x0 + 1, y0 + 1, x0 + CELL - 1, y0 + CELL - 1, 1.5)
            c.fill(solid(face), vertical_gradient(lighten(CELL_FACE, 0.18), CELL_FACE, y0, y0 + CELL))
    return c


def strip(vertical, length=BLOCK, lined=True):
    """Light paper behind the clues, so that a dark clue reads as well as a light one (the clue font rings
    every number in dark ink). Along the strip, faint lines continue the board's lines between rows (or
    columns) and a stronger one its section gap: the strip is set half a cell along its length, so that its
    clues hang on the middle of their line, and the lines fall on the cell edges there."""
    depth = SIDE_DEPTH if vertical else TOP_DEPTH
    start = SIDE_START if vertical else TOP_START
    width, height = (depth, length) if vertical else (length, depth)
    c = Canvas(width, height)

    def across(x, y):
        # Distance from the board's side of the strip, and position along it from the strip's start.
        return (width - x, y) if vertical else (height - y, x)

    def plate(x, y):
        d, _ = across(x, y)
        # Fades out at the side away from the board, so the strip has no hard outer edge. The texel row on the
        # board's side stays clear as well: wrap addressing filters the two outer rows into each other.
        return clamp01((depth - d) / STRIP_FADE) if d > 1.0 else 0.0

    c.fill(plate, PAPER, 0.9)
    if not lined:
        return c

    def line_cover(x, y, at, half):
        _, t = across(x, y)
        return clamp01(half + 0.5 - abs(t - at)) * plate(x, y)

    for k in range(1, BLOCK_CELLS):
        c.fill(lambda x, y, at=CELL * k - start: line_cover(x, y, at, 0.5), CELL_LINE, 0.45)
    section = BLOCK_CELLS * CELL - start + GAP / 2.0
    c.fill(lambda x, y: line_cover(x, y, section, GAP / 2.0), SECTION_LINE, 0.5)
    return c


def strip_cap(vertical):
    """The piece before a strip's start: back to the board's edge and as far again as the strip reaches past
    the board's far edge (its start plus the 3-unit gap that ends the board). Beside the board's corner the
    side strip's cap leaves out the square that the top strip's cap covers, so no paper lies there twice."""
    start = SIDE_START if vertical else TOP_START
    length = 2 * start + GAP
    c = strip(vertical, length, False)
    if vertical:
        notch_width, notch_height = TOP_START + GAP, length - start
        for y in range(notch_height):
            for x in range(c.width - notch_width, c.width):
                c.pixels[y * c.width + x] = [0.0, 0.0, 0.0, 0.0]
    return c


# ---- the HUD ----

HUD = ui.HUD_SIZE


def bulb_icon(cx, cy):
    glass = circle(cx, cy - 4, 10.5)
    neck = rounded_rect(cx - 5.5, cy + 3, cx + 5.5, cy + 11, 1.5)
    base = rounded_rect(cx - 4.5, cy + 12, cx + 4.5, cy + 15, 1.5)
    return union(glass, neck, base)


HINT_FACE = (214, 150, 44)


def hint_button(state):
    return ui.round_button(HINT_FACE, bulb_icon, state)


def hint_meter_back():
    # What stands where the hint button was while the meter charges: its outline, greyed, with a faint bulb.
    return ui.round_button(ui.GREY, bulb_icon, "disabled", True, 0.45)


def hint_meter_fill():
    # Drawn over the back and revealed from the left as correct cells charge it; no shadow, so it lines up.
    return ui.round_button(lighten(HINT_FACE, 0.1), bulb_icon, "normal", False, 0.7)


def colour_button(state):
    """A round paint swatch, white so it shows the colour it is tinted with; its dark rim stays dark under any
    tint, so white and yellow swatches keep an edge."""
    size = 64
    c = Canvas(size, size)
    press = 1 if state == "clicked" else 0
    cx, cy = size / 2.0, size / 2.0 - 1 + press
    face = {"normal": (238, 238, 238), "over": (255, 255, 255), "clicked": (214, 214, 214),
            "disabled": (190, 190, 190)}[state]
    if state != "clicked":
        c.fill(blur(circle(cx, cy + 2, 27), 4.0), ui.SHADOW, 0.35)
    c.fill(solid(circle(cx, cy, 27)), darken(INK, 0.1))
    c.fill(solid(circle(cx, cy, 24.5)), vertical_gradient(face, darken(face, 0.12), cy - 25, cy + 25))
    c.fill(solid(rounded_rect(cx - 14, cy - 21, cx + 14, cy - 7, 7)), (255, 255, 255), 0.35)
    if state == "over":
        c.fill(ring(circle(cx, cy, 24.5), 2.0), (255, 255, 255), 0.9)
    return c


def colour_well():
    """The place of the current colour: a gold ring the chosen swatch sits in."""
    size = 76
    c = Canvas(size, size)
    cx, cy = size / 2.0, size / 2.0
    c.fill(blur(circle(cx, cy + 2, 35), 5.0), ui.SHADOW, 0.35)
    c.fill(solid(circle(cx, cy, 35)), darken(ui.GOLD, 0.3))
    c.fill(solid(circle(cx, cy, 33.5)), vertical_gradient(lighten(ui.GOLD, 0.4), ui.GOLD, cy - 33, cy + 33))
    c.fill(solid(circle(cx, cy, 29.5)), darken(ui.GOLD, 0.45))
    c.fill(solid(circle(cx, cy, 28)), (34, 52, 46), 0.85)
    return c


def heart_shape(cx, cy, r):
    left = circle(cx - r * 0.5, cy - r * 0.2, r * 0.55)
    right = circle(cx + r * 0.5, cy - r * 0.2, r * 0.55)
    point = polygon([(cx - r * 1.03, cy - r * 0.02), (cx + r * 1.03, cy - r * 0.02), (cx, cy + r * 1.05)])
    return union(left, right, point)


# A life's fill: green, with hardly any red in it. A mistake tints the icon red, a multiply that keeps only
# the red channel, so the fill goes dark then while the white rim turns red: a heart emptied, not a red one,
# which would read as full.
LIFE = (26, 186, 96)


def life_icon():
    """A green heart in a white rim, ringed in dark ink; tinted red it becomes a dark heart in a red rim."""
    size = 44
    c = Canvas(size, size)
    cx, cy = size / 2.0, size / 2.0 - 1
    heart = heart_shape(cx, cy, 16.0)
    c.fill(blur(lambda x, y: heart(x, y - 2), 4.0), ui.SHADOW, 0.35)
    c.fill(solid(heart), darken(INK, 0.1))
    c.fill(solid(heart_shape(cx, cy, 14.0)), (255, 255, 255))
    inner = heart_shape(cx, cy, 10.5)
    c.fill(solid(inner), vertical_gradient(lighten(LIFE, 0.2), darken(LIFE, 0.12), cy - 11, cy + 11))
    # The shine keeps the fill's low red, so a lost life shows no bright spot.
    c.fill(solid(circle(cx - 5.0, cy - 4.5, 2.6)), (40, 255, 170), 0.75)
    return c


# ---- the tutorial ----


def tutorial_arrow():
    """Points down at angle 0, so that its bob, along its own length, pokes at what it shows."""
    width, height = 48, 64
    c = Canvas(width, height)
    cx = width / 2.0
    arrow = union(rounded_rect(cx - 8, 3, cx + 8, 36, 4), polygon([(cx - 21, 32), (cx + 21, 32), (cx, 59)]))
    c.fill(blur(lambda x, y: arrow(x, y - 2), 4.0), ui.SHADOW, 0.35)
    c.fill(solid(arrow), (255, 255, 255))
    inner = union(rounded_rect(cx - 5.5, 5.5, cx + 5.5, 36, 3), polygon([(cx - 15.5, 34.5), (cx + 15.5, 34.5),
                                                                        (cx, 54.5)]))
    c.fill(solid(inner), vertical_gradient(lighten(ui.POINTER, 0.25), ui.POINTER, 3, 56))
    return c


# ---- the result and the finished picture ----


def win_stars(lit):
    """Three stars in an arc; the first ones lit."""
    width, height = 264, 96
    c = Canvas(width, height)
    places = [(48, 54), (132, 44), (216, 54)]
    for index, (sx, sy) in enumerate(places):
        star = ui.star(index < lit)
        offset_x, offset_y = sx - star.width // 2, sy - star.height // 2
        for y in range(star.height):
            for x in range(star.width):
                r, g, b, a = star.pixels[y * star.width + x]
                if a <= 0.0:
                    continue
                p = c.pixels[(y + offset_y) * width + (x + offset_x)]
                k = 1.0 - a
                p[0], p[1], p[2], p[3] = r + p[0] * k, g + p[1] * k, b + p[2] * k, a + p[3] * k
    return c


def win_glow():
    """A warm light behind the finished picture; small, since the screen draws it enlarged."""
    size = 128
    c = Canvas(size, size)
    centre = size / 2.0

    def light(x, y):
        r = math.hypot(x - centre, y - centre) / centre
        return clamp01(1.0 - r) ** 1.6

    c.fill(light, (255, 236, 170), 0.85)
    return c


def win_rays():
    """Soft rays round the light, slowly thinning out towards the edge."""
    size = 256
    c = Canvas(size, size)
    centre = size / 2.0
    count = 16

    def rays(x, y):
        dx, dy = x - centre, y - centre
        r = math.hypot(dx, dy) / centre
        if r >= 1.0 or r < 0.05:
            return 0.0
        angle = math.atan2(dy, dx) * count / (2.0 * math.pi)
        wave = 0.5 + 0.5 * math.cos(angle * 2.0 * math.pi)
        return wave ** 3 * (1.0 - r) ** 1.2 * clamp01(r * 4.0)

    c.fill(rays, (255, 244, 206), 0.5)
    return c


def plaque():
    """Nine-slice: the name plate under the finished picture, paper ringed in gold."""
    size = 64
    c = Canvas(size, size)
    c.fill(blur(rounded_rect(4, 6, size - 4, size - 3, 14), 6.0), ui.SHADOW, 0.4)
    c.fill(solid(rounded_rect(4, 3, size - 4, size - 6, 14)), darken(ui.GOLD, 0.3))
    c.fill(solid(rounded_rect(5.5, 4.5, size - 5.5, size - 7.5, 12.5)),
           vertical_gradient(lighten(ui.GOLD, 0.45), ui.GOLD, 4, size - 7))
    c.fill(solid(rounded_rect(9, 8, size - 9, size - 11, 9)), vertical_gradient(ui.PANEL_INNER, ui.PANEL, 8, size - 11))
    return c


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    atlas, files = sys.argv[1], sys.argv[2]
    tiles = "nonograms/game/tiles/"
    save(fill_tile(), atlas, tiles + "right.png")
    save(line_marker(), atlas, tiles + "line_marker.png")
    save(cursor_frame(), atlas, tiles + "cursor.png")
    save(wrong_mark(), atlas, tiles + "wrong.png")
    save(empty_cross(), atlas, tiles + "empty.png")
    save(tutorial_cell(), atlas, tiles + "tutorial_cell.png")
    save(tutorial_arrow(), atlas, "nonograms/tutorial_arrow.png")
    save(win_stars(3), atlas, "hud/stars_win_relaxed.png")
    save(win_stars(2), atlas, "hud/stars_win_relaxed_2.png")
    save(win_stars(1), atlas, "hud/stars_win_relaxed_1.png")
    for state in ui.BUTTON_STATES:
        save(hint_button(state), atlas, "nonograms/buttons/hint/%s.png" % state)
        save(colour_button(state), atlas, "nonograms/buttons/colour/%s.png" % state)
    save(hint_meter_back(), atlas, "nonograms/hud/hint_meter_back.png")
    save(hint_meter_fill(), atlas, "nonograms/hud/hint_meter_fill.png")
    save(colour_well(), atlas, "nonograms/hud/colour_well.png")
    save(life_icon(), atlas, "nonograms/hud/life.png")
    save(win_glow(), atlas, "nonograms/win/glow.png")
    save(win_rays(), atlas, "nonograms/win/rays.png")
    save(plaque(), atlas, "nonograms/win/plaque.png")
    # Tiled with wrap addressing over the whole board, which an atlas image cannot be.
    save(holder(), files, "nonograms/game/holder.png")
    save(strip(True), files, "nonograms/game/strip_side.png")
    save(strip(False), files, "nonograms/game/strip_top.png")
    save(strip_cap(True), atlas, "nonograms/game/strip_side_cap.png")
    save(strip_cap(False), atlas, "nonograms/game/strip_top_cap.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
