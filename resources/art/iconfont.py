#!/usr/bin/python3
"""Builds resources/Picture/iconFont.ttf, the symbol font of the buttons.

Glyphs are made of polygons on a 1024-unit em (filled clockwise, holes
counter-clockwise), so the outlines stay exact at small pixel sizes.
Generation-time tool: apt-get install python3-fonttools.
"""
import math
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

EM = 1024
ASC = 896
DESC = -128
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "Picture", "iconFont.ttf")
FAMILY = "QuelmoIcons"


def area(pts):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1])) / 2


def oriented(pts, clockwise=True):
    """Clockwise (negative signed area in y-up space) for fills."""
    cw = area(pts) < 0
    return pts if cw == clockwise else list(reversed(pts))


def circle(cx, cy, r, n=64):
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def arc_band(cx, cy, r_out, r_in, a0, a1, n=48):
    """Band between two radii from angle a0 to a1 (degrees, counter-clockwise)."""
    outer = [(cx + r_out * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
              cy + r_out * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
    inner = [(cx + r_in * math.cos(math.radians(a1 - (a1 - a0) * i / n)),
              cy + r_in * math.sin(math.radians(a1 - (a1 - a0) * i / n))) for i in range(n + 1)]
    return outer + inner


def bar(x0, y0, x1, y1, width):
    """A straight stroke of the given width from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    return [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]


def rounded_rect(cx, cy, w, h, r, angle=0.0, n=10):
    pts = []
    corners = [(w / 2 - r, h / 2 - r, 0), (-w / 2 + r, h / 2 - r, 90),
               (-w / 2 + r, -h / 2 + r, 180), (w / 2 - r, -h / 2 + r, 270)]
    for ox, oy, a in corners:
        for i in range(n + 1):
            t = math.radians(a + 90 * i / n)
            pts.append((ox + r * math.cos(t), oy + r * math.sin(t)))
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    return [(cx + x * ca - y * sa, cy + x * sa + y * ca) for x, y in pts]


def speaker_body():
    # magnet block and cone, facing right
    return [[(110, 300), (290, 300), (530, 110), (530, 754), (290, 564), (110, 564)]]


def glyph_sound_on():
    shapes = [oriented(p) for p in speaker_body()]
    shapes.append(oriented(arc_band(520, 432, 250, 180, -45, 45)))
    shapes.append(oriented(arc_band(520, 432, 400, 330, -50, 50)))
    return shapes


def glyph_muted():
    shapes = [oriented(p) for p in speaker_body()]
    shapes.append(oriented(bar(640, 272, 900, 592, 84)))
    shapes.append(oriented(bar(640, 592, 900, 272, 84)))
    return shapes


def glyph_refresh():
    cx, cy = 512, 432
    shapes = [oriented(arc_band(cx, cy, 340, 250, 40, 330))]
    # arrow head at the arc's start (40 degrees), pointing along the turn
    a = math.radians(40)
    mid = 295
    px, py = cx + mid * math.cos(a), cy + mid * math.sin(a)
    tx, ty = -math.sin(a), math.cos(a)  # direction of increasing angle
    nx, ny = math.cos(a), math.sin(a)
    tip = (px - tx * 150, py - ty * 150)
    b1 = (px + nx * 150 + tx * 40, py + ny * 150 + ty * 40)
    b2 = (px - nx * 150 + tx * 40, py - ny * 150 + ty * 40)
    shapes.append(oriented([tip, b1, b2]))
    return shapes


def glyph_back():
    # a left arrow with a shaft
    return [oriented([(140, 432), (470, 762), (470, 562), (880, 562), (880, 302), (470, 302), (470, 102)])]


def glyph_link():
    shapes = []
    for cx, cy in ((380, 560), (644, 304)):
        shapes.append(oriented(rounded_rect(cx, cy, 480, 250, 125, 45)))
        shapes.append(oriented(rounded_rect(cx, cy, 340, 110, 55, 45), clockwise=False))
    return shapes


GLYPHS = {
    0xE600: ("soundOn", glyph_sound_on),
    0xE747: ("muted", glyph_muted),
    0xE7CB: ("refresh", glyph_refresh),
    0xE61A: ("back", glyph_back),
    0xE6BC: ("link", glyph_link),
}


def draw(contours):
    pen = TTGlyphPen(None)
    for pts in contours:
        pen.moveTo(tuple(round(v) for v in pts[0]))
        for p in pts[1:]:
            pen.lineTo(tuple(round(v) for v in p))
        pen.closePath()
    return pen.glyph()


def main():
    order = [".notdef", "space"] + [name for name, _ in GLYPHS.values()]
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(order)
    cmap = {0x20: "space"}
    glyphs = {".notdef": draw([oriented([(100, 0), (100, 800), (700, 800), (700, 0)]),
                               oriented([(180, 80), (180, 720), (620, 720), (620, 80)], False)]),
              "space": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (800, 100), "space": (512, 0)}
    for code, (name, fn) in GLYPHS.items():
        cmap[code] = name
        glyphs[name] = draw(fn())
        metrics[name] = (EM, 0)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    for name in order:
        g = glyphs[name]
        g.recalcBounds(fb.font["glyf"])
        metrics[name] = (metrics[name][0], getattr(g, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASC, descent=DESC)
    fb.setupNameTable({"familyName": FAMILY, "styleName": "Regular",
                       "uniqueFontIdentifier": f"{FAMILY}-Regular",
                       "fullName": f"{FAMILY} Regular", "psName": f"{FAMILY}-Regular",
                       "version": "Version 1.0"})
    fb.setupOS2(sTypoAscender=ASC, sTypoDescender=DESC, sTypoLineGap=0,
                usWinAscent=ASC, usWinDescent=-DESC)
    fb.setupPost()
    fb.save(OUT)


if __name__ == "__main__":
    main()
