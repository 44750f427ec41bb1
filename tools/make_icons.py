#!/usr/bin/env python3
"""Draws every interface picture under data/resources from vector sources.

Each picture is written as a small SVG in its own pixel grid (so 1-pixel
strokes can sit on half-pixel coordinates and stay sharp) and rasterised with
rsvg-convert (Debian package librsvg2-bin); ImageMagick's `convert` is the
fallback when rsvg-convert is missing.

    python3 tools/make_icons.py            # writes into data/resources
    python3 tools/make_icons.py --out DIR  # writes elsewhere (for a look first)
    python3 tools/make_icons.py --sheet F  # also writes a contact sheet F.png

Sizes: ribbon button images 32x32, ribbon tools, menu entries, page icons and
panel icons 16x16, frame tool bar 22x22, welcome banner 541x199.
"""

import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile

# ---- palette: one flat set shared by every picture -------------------------
INK = "#34495e"        # outlines and glyphs
INK_SOFT = "#5d6d7e"
PAPER = "#ffffff"
PAPER_SHADE = "#eef2f7"
BLUE = "#2f80ed"
BLUE_DARK = "#1f5fb8"
BLUE_LIGHT = "#d6e6fb"
RED = "#e0483e"
RED_DARK = "#b8332b"
GREEN = "#27ae60"
GREEN_DARK = "#1e8a4c"
AMBER = "#f5b82e"
AMBER_DARK = "#d8951a"
AMBER_LIGHT = "#fbd46d"
SHADOW = "#8996a6"
GREY_LINE = "#aab4c0"
PURPLE = "#8e5bd6"

SANS = "DejaVu Sans, Liberation Sans, sans-serif"
SERIF = "DejaVu Serif, Liberation Serif, serif"

PICTURES = []   # (relative path, width, height, svg body)


def picture(path, w, h=None):
    def register(fn):
        PICTURES.append((path, w, h or w, fn))
        return fn
    return register


# ---- drawing helpers -------------------------------------------------------

def rect(x, y, w, h, fill="none", stroke=None, sw=1, rx=0, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    r = f' rx="{rx}"' if rx else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}"{r} fill="{fill}"{s} {extra}/>'


def line(x1, y1, x2, y2, stroke=INK, sw=1, cap="butt", extra=""):
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{stroke}" '
            f'stroke-width="{sw}" stroke-linecap="{cap}" {extra}/>')


def path(d, fill="none", stroke=None, sw=1, join="round", cap="round", extra=""):
    s = (f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="{join}" '
         f'stroke-linecap="{cap}"') if stroke else ""
    return f'<path d="{d}" fill="{fill}"{s} {extra}/>'


def circle(cx, cy, r, fill="none", stroke=None, sw=1):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{s}/>'


def text(x, y, s, size, fill=INK, family=SANS, weight="bold", style="normal",
         anchor="middle", extra=""):
    return (f'<text x="{x}" y="{y}" font-family="{family}" font-size="{size}" '
            f'font-weight="{weight}" font-style="{style}" text-anchor="{anchor}" '
            f'fill="{fill}" {extra}>{s}</text>')


def arrow_head(x, y, angle, size, fill):
    """Filled triangle whose tip is at (x, y), pointing along angle (degrees)."""
    a = math.radians(angle)
    bx, by = x - size * math.cos(a), y - size * math.sin(a)
    px, py = -math.sin(a) * size * 0.8, math.cos(a) * size * 0.8
    return path(f"M{x:.2f},{y:.2f} L{bx + px:.2f},{by + py:.2f} "
                f"L{bx - px:.2f},{by - py:.2f} Z", fill=fill)


def double_arrow(x1, y1, x2, y2, color=BLUE, sw=2, head=5):
    ang = math.degrees(math.atan2(y2 - y1, x2 - x1))
    a = math.radians(ang)
    # the shaft stops inside the heads so its square ends never show
    sx1, sy1 = x1 + head * 0.8 * math.cos(a), y1 + head * 0.8 * math.sin(a)
    sx2, sy2 = x2 - head * 0.8 * math.cos(a), y2 - head * 0.8 * math.sin(a)
    return (line(sx1, sy1, sx2, sy2, color, sw) +
            arrow_head(x2, y2, ang, head, color) +
            arrow_head(x1, y1, ang + 180, head, color))


def align_lines(kind):
    """Four 2-px bars; the short ones show the alignment."""
    out = []
    for i, y in enumerate((2, 6, 10, 14)):
        full = i < 3 if kind == "justify" else i % 2 == 0
        w = 14 if full else 8
        x = {"left": 1, "justify": 1, "center": (16 - w) // 2, "right": 15 - w}[kind]
        out.append(rect(x, y, w, 2, fill=INK))
    return "".join(out)


def folder_open(scale):
    """Open amber folder in a 32 grid, scaled."""
    g = (path("M3,8 L3,26 L27,26 L27,11 L15,11 L12,8 Z", fill=AMBER_DARK,
              stroke=AMBER_DARK, sw=1.5) +
         rect(6, 12, 18, 10, fill=PAPER, stroke=GREY_LINE, sw=1) +
         path("M3,26 L7.5,15 L31,15 L27,26 Z", fill=AMBER, stroke=AMBER_DARK, sw=1.5))
    return f'<g transform="scale({scale})">{g}</g>'


def page_box(x, y, w, h, sw=1):
    return rect(x, y, w, h, fill=PAPER, stroke=INK, sw=sw)


# ---- frame tool bar, 22x22 --------------------------------------------------

@picture("toolbar/new_file.png", 22)
def new_file():
    return (path("M4.5,1.5 L13.5,1.5 L18.5,6.5 L18.5,20.5 L4.5,20.5 Z",
                 fill=PAPER, stroke=INK, sw=1, join="miter") +
            path("M13.5,1.5 L13.5,6.5 L18.5,6.5", fill=PAPER_SHADE, stroke=INK, sw=1,
                 join="miter") +
            line(7, 10.5, 14, 10.5, GREY_LINE) + line(7, 13.5, 12, 13.5, GREY_LINE) +
            circle(16, 16, 5.5, fill=GREEN) +
            rect(15, 12.5, 2, 7, fill=PAPER) + rect(12.5, 15, 7, 2, fill=PAPER))


@picture("toolbar/open_file.png", 22)
def open_file():
    return f'<g transform="translate(0,-1)">{folder_open(22 / 32)}</g>'


def floppy():
    return (path("M2.5,2.5 L16.5,2.5 L19.5,5.5 L19.5,19.5 L2.5,19.5 Z",
                 fill=BLUE, stroke=BLUE_DARK, sw=1, join="round") +
            rect(6, 3, 9, 6, fill=PAPER_SHADE) + rect(12, 4, 2, 4, fill=BLUE_DARK) +
            rect(5, 12, 12, 7, fill=PAPER) +
            line(7, 14.5, 15, 14.5, GREY_LINE) + line(7, 16.5, 13, 16.5, GREY_LINE))


@picture("toolbar/save.png", 22)
def save():
    return floppy()


@picture("toolbar/save_as.png", 22)
def save_as():
    pencil = ('<g transform="translate(13.5,14) rotate(45)">' +
              rect(-2.5, -9, 5, 11, fill=AMBER, stroke=AMBER_DARK, sw=1) +
              rect(-2.5, -10.5, 5, 2.5, fill=RED) +
              path("M-2.5,2 L0,6.5 L2.5,2 Z", fill="#f3d9b1", stroke=AMBER_DARK, sw=1) +
              path("M-0.9,5 L0,6.5 L0.9,5 Z", fill=INK) + '</g>')
    return f'<g transform="translate(-1,-1) scale(0.9)">{floppy()}</g>' + pencil


def curved_arrow(mirror):
    body = (path("M17,17 C18.5,10 14,6 9,6 L6,6", stroke=BLUE, sw=2.6, cap="round") +
            path("M1.5,6 L7.5,1 L7.5,11 Z", fill=BLUE, stroke=BLUE, sw=1, join="round"))
    if mirror:
        return f'<g transform="translate(22,0) scale(-1,1)">{body}</g>'
    return f'<g transform="translate(0,2)">{body}</g>'


@picture("toolbar/undo.png", 22)
def undo():
    return curved_arrow(False)


@picture("toolbar/redo.png", 22)
def redo():
    return f'<g transform="translate(0,2)">{curved_arrow(True)}</g>'


@picture("toolbar/export.png", 22)
def export():
    # a parcel with an arrow leaving it: the theme leaves as a package
    return (path("M2.5,9.5 L2.5,19.5 L15.5,19.5 L15.5,9.5", fill="#d9a066",
                 stroke="#a8702f", sw=1, join="miter") +
            rect(2.5, 7.5, 13, 3, fill="#e8b47a", stroke="#a8702f", sw=1) +
            rect(8, 11, 2, 8, fill="#a8702f") +
            path("M11,13 L18,6", stroke=GREEN, sw=2.6, cap="round") +
            path("M20.5,1.5 L20.5,9.5 L12.5,1.5 Z", fill=GREEN, stroke=GREEN, sw=1))


@picture("toolbar/help.png", 22)
def help_():
    return (circle(11, 11, 9.5, fill=BLUE, stroke=BLUE_DARK, sw=1) +
            text(11, 16.5, "?", 15, fill=PAPER))


# ---- ribbon tools and menu entries, 16x16 ----------------------------------

def letter_b():
    return text(8, 14, "B", 15)


def letter_i():
    return text(8.5, 14, "I", 15, family=SERIF, style="italic")


def letter_u():
    return text(8, 11.5, "U", 12.5) + rect(2, 13, 12, 2, fill=INK)


for _name, _fn in (("bold", letter_b), ("font_bold", letter_b),
                   ("italic", letter_i), ("font_italic", letter_i),
                   ("underline", letter_u), ("font_underline", letter_u)):
    picture(f"icons/{_name}.png", 16)(_fn)

for _kind in ("left", "center", "right", "justify"):
    picture(f"icons/align_{_kind}.png", 16)(lambda k=_kind: align_lines(k))


@picture("icons/font_color.png", 16)
def font_color():
    return text(8, 11, "A", 13) + rect(1, 12, 14, 4, fill=RED)


@picture("icons/headings.png", 16)
def headings():
    return text(6, 13, "H", 14) + text(13.5, 15, "1", 8, fill=BLUE)


@picture("icons/url.png", 16)
def url():
    link = rect(-5.5, -2.5, 8, 5, rx=2.5, stroke=BLUE, sw=1.8)
    link2 = rect(-2.5, -2.5, 8, 5, rx=2.5, stroke=BLUE_DARK, sw=1.8)
    return (f'<g transform="translate(8,8) rotate(-45)">'
            f'<g transform="translate(-1.5,0)">{link}</g>'
            f'<g transform="translate(1.5,0)">{link2}</g></g>')


@picture("icons/menu_font_size.png", 16)
def menu_font_size():
    return text(5.5, 14, "A", 13) + double_arrow(13, 1.5, 13, 14.5, BLUE, 1.5, 3.5)


@picture("icons/menu_font_family.png", 16)
def menu_font_family():
    return (text(5.5, 13, "A", 13, family=SERIF) +
            text(12.5, 13, "a", 10, family=SERIF, fill=BLUE))


def shadow_box(dx, dy, glow=False):
    if glow:
        return (rect(1.5, 1.5, 13, 13, fill=SHADOW, rx=3, extra='opacity="0.55"') +
                rect(2.5, 2.5, 11, 11, fill=SHADOW, rx=2) +
                rect(4.5, 4.5, 7, 7, fill=PAPER, stroke=INK))
    bx, by = (5.5 if dx < 0 else 1.5), (5.5 if dy < 0 else 1.5)
    out = ""
    if dx or dy:
        out += rect(bx - 0.5 + dx, by - 0.5 + dy, 10, 10, fill=SHADOW)
    return out + rect(bx, by, 9, 9, fill=PAPER, stroke=INK)


@picture("icons/shadow_no.png", 16)
def shadow_no():
    return rect(3.5, 3.5, 9, 9, fill=PAPER, stroke=INK)


@picture("icons/shadow_middle.png", 16)
def shadow_middle():
    return shadow_box(0, 0, glow=True)


for _name, _dx, _dy in (("top_left", -3, -3), ("top_right", 3, -3),
                        ("bottom_left", -3, 3), ("bottom_right", 3, 3)):
    picture(f"icons/shadow_{_name}.png", 16)(lambda dx=_dx, dy=_dy: shadow_box(dx, dy))


@picture("icons/shadow.png", 16)
def shadow():
    # a form button casting a shadow
    return (rect(3, 6, 13, 8, fill=SHADOW, rx=2) +
            rect(0.5, 3.5, 12, 8, fill=BLUE, stroke=BLUE_DARK, rx=2) +
            rect(3, 7, 7, 1.5, fill=PAPER))


@picture("icons/colours.png", 16)
def colours():
    return (rect(1, 1, 6, 6, fill=RED, rx=1) + rect(9, 1, 6, 6, fill=AMBER, rx=1) +
            rect(1, 9, 6, 6, fill=GREEN, rx=1) + rect(9, 9, 6, 6, fill=BLUE, rx=1))


@picture("icons/selection_panel.png", 16)
def selection_panel():
    return (rect(2.5, 2.5, 11, 11, fill=BLUE_LIGHT, stroke=INK, extra='stroke-dasharray="2,1"') +
            rect(1, 1, 3, 3, fill=BLUE) + rect(12, 1, 3, 3, fill=BLUE) +
            rect(1, 12, 3, 3, fill=BLUE) + rect(12, 12, 3, 3, fill=BLUE))


@picture("icons/circle_small.png", 16)
def circle_small():
    return circle(8, 8, 6, fill=BLUE, stroke=BLUE_DARK) + circle(6.5, 6.5, 2, fill="#7fb2f5")


@picture("icons/ribbon.png", 16)
def ribbon():
    return (rect(0.5, 1.5, 15, 13, fill=PAPER, stroke=INK) +
            rect(1, 2, 14, 4, fill=BLUE) + rect(2, 3, 3, 3, fill=PAPER) +
            rect(2, 8, 3, 3, fill=AMBER) + rect(6, 8, 3, 3, fill=GREEN) +
            rect(10, 8, 4, 1, fill=GREY_LINE) + rect(10, 10, 4, 1, fill=GREY_LINE))


@picture("icons/eye.png", 16)
def eye():
    return (path("M1,8 C4,3 12,3 15,8 C12,13 4,13 1,8 Z", fill=PAPER, stroke=INK, sw=1.2) +
            circle(8, 8, 3, fill=BLUE) + circle(8, 8, 1.3, fill=INK) +
            circle(7, 7, 0.7, fill=PAPER))


@picture("icons/empty.png", 16)
def empty():
    return ""   # a blank page icon: nothing to draw


@picture("icons/content_width.png", 16)
def content_width():
    return (rect(1, 2, 2, 12, fill=INK) + rect(13, 2, 2, 12, fill=INK) +
            double_arrow(3, 8, 13, 8, BLUE, 1.5, 3.5))


# ---- ribbon buttons, 32x32 -------------------------------------------------

@picture("icons/color.png", 32)
def color():
    # a paint bucket tipped to the right, pouring over a colour strip
    bucket = ('<g transform="translate(12.5,16.5) rotate(40) scale(0.92)">' +
              path("M-8,-7 C-8,-17 8,-17 8,-7", stroke=INK_SOFT, sw=1.5) +
              path("M-8,-7 L8,-7 L6,8 L-6,8 Z", fill=PAPER, stroke=INK, sw=1.6) +
              '<ellipse cx="0" cy="-7" rx="8" ry="2.6" fill="%s" stroke="%s" '
              'stroke-width="1.4"/>' % (RED, INK) + '</g>')
    pour = path("M22,16.2 C24.8,16.2 26,17 26,19 L26,19.5 C27.8,21 29,22.6 29,24 "
                "A3,3 0 0 1 23,24 C23,22.6 24.2,21 26,19.5 Z", fill=RED, stroke=RED_DARK,
                sw=0.8)
    strip = (rect(2, 28, 7, 3, fill=RED) + rect(9, 28, 7, 3, fill=AMBER) +
             rect(16, 28, 7, 3, fill=GREEN) + rect(23, 28, 7, 3, fill=BLUE))
    return bucket + pour + strip


@picture("icons/folder_open.png", 32)
def folder_open_32():
    return folder_open(1)


@picture("icons/align.png", 32)
def align():
    # where the image sits in its box: a 3x3 grid with one cell taken
    out = rect(2.5, 2.5, 27, 27, fill=PAPER, stroke=INK, sw=1.5, rx=1)
    for cy in (9, 16, 23):
        for cx in (9, 16, 23):
            if (cx, cy) != (9, 9):
                out += rect(cx - 1.5, cy - 1.5, 3, 3, fill=GREY_LINE)
    out += rect(4, 4, 10, 10, fill=BLUE, rx=1)
    out += path("M5.5,12.5 L8.5,8.5 L10.5,10.5 L11.5,9.5 L13,12.5 Z", fill=PAPER)
    return out


def tile(x, y):
    return (rect(x, y, 13, 13, fill=BLUE_LIGHT) +
            circle(x + 9.5, y + 3.5, 1.8, fill=AMBER) +
            path(f"M{x},{y + 13} L{x + 4.5},{y + 6} L{x + 8},{y + 10} L{x + 10},{y + 8} "
                 f"L{x + 13},{y + 13} Z", fill=GREEN))


@picture("icons/tiles.png", 32)
def tiles():
    return (tile(2, 2) + tile(17, 2) + tile(2, 17) + tile(17, 17) +
            rect(1.5, 1.5, 29, 29, stroke=INK, sw=1) +
            line(16, 1.5, 16, 30.5, PAPER, 2) + line(1.5, 16, 30.5, 16, PAPER, 2))


@picture("icons/height.png", 32)
def height():
    return (rect(4, 2, 24, 3, fill=INK) + rect(4, 27, 24, 3, fill=INK) +
            rect(9.5, 8.5, 13, 15, fill=BLUE_LIGHT, stroke=GREY_LINE) +
            double_arrow(16, 5.5, 16, 26.5, BLUE, 2.4, 6))


@picture("icons/width.png", 32)
def width():
    return (rect(2, 4, 3, 24, fill=INK) + rect(27, 4, 3, 24, fill=INK) +
            rect(8.5, 9.5, 15, 13, fill=BLUE_LIGHT, stroke=GREY_LINE) +
            double_arrow(5.5, 16, 26.5, 16, BLUE, 2.4, 6))


@picture("icons/top.png", 32)
def top():
    return (rect(2, 2, 28, 3, fill=INK) +
            page_box(6.75, 20.75, 18.5, 9.5, 1.5) + rect(7.5, 21.5, 17, 2.5, fill=BLUE_LIGHT) +
            double_arrow(16, 6, 16, 19, BLUE, 2.4, 4.5))


@picture("icons/left.png", 32)
def left():
    return (rect(2, 2, 3, 28, fill=INK) +
            page_box(20.75, 6.75, 9.5, 18.5, 1.5) + rect(21.5, 7.5, 8, 2.5, fill=BLUE_LIGHT) +
            double_arrow(6, 16, 19, 16, BLUE, 2.4, 4.5))


@picture("icons/border_width.png", 32)
def border_width():
    return (rect(3, 4, 26, 1, fill=INK) + rect(3, 8, 26, 2, fill=INK) +
            rect(3, 13, 26, 4, fill=INK) + rect(3, 21, 26, 7, fill=BLUE))


@picture("icons/box_radius.png", 32)
def box_radius():
    return (path("M4,29 L4,4 L15,4 A13,13 0 0 1 28,17 L28,29 Z", fill=PAPER_SHADE,
                 stroke=INK, sw=1.6, join="miter") +
            path("M15,4 A13,13 0 0 1 28,17", stroke=BLUE, sw=3, cap="butt") +
            line(15, 17, 24.2, 7.8, INK_SOFT, 1.2, extra='stroke-dasharray="2,1.5"') +
            circle(15, 17, 1.6, fill=INK))


@picture("icons/shadows.png", 32)
def shadows():
    return (rect(9, 9, 21, 21, fill=SHADOW, rx=2, extra='opacity="0.45"') +
            rect(8, 8, 20, 20, fill=SHADOW, rx=1) +
            rect(2.75, 2.75, 20.5, 20.5, fill=PAPER, stroke=INK, sw=1.5) +
            rect(3.5, 3.5, 19, 4.5, fill=BLUE_LIGHT))


@picture("icons/form_buttons.png", 32)
def form_buttons():
    pointer = path("M19,15 L19,29 L22.2,25.8 L24.6,31 L27,30 L24.6,24.8 L29,24.8 Z",
                   fill=PAPER, stroke=INK, sw=1.2, join="round")
    return (rect(2, 7, 28, 13, fill=SHADOW, rx=3, extra='transform="translate(1,1.5)"') +
            rect(1.75, 6.75, 27.5, 12.5, fill=BLUE, stroke=BLUE_DARK, sw=1.5, rx=3) +
            text(15.5, 16.5, "OK", 9, fill=PAPER) + pointer)


@picture("icons/form_fields.png", 32)
def form_fields():
    return (rect(2, 2, 12, 2, fill=INK_SOFT) +
            rect(2.75, 6.75, 26.5, 8.5, fill=PAPER, stroke=INK, sw=1.5, rx=1) +
            rect(6, 10, 10, 2, fill=GREY_LINE) + rect(17.5, 8.5, 1.5, 5, fill=BLUE) +
            rect(2, 18, 9, 2, fill=INK_SOFT) +
            rect(2.75, 22.75, 26.5, 8.5, fill=PAPER, stroke=INK, sw=1.5, rx=1) +
            rect(6, 26, 14, 2, fill=GREY_LINE))


@picture("icons/remove.png", 32)
def remove():
    # the background picture with a red cross over it
    return (rect(2.75, 4.75, 22.5, 18.5, fill=BLUE_LIGHT, stroke=INK, sw=1.5) +
            circle(18, 10.5, 2.5, fill=AMBER) +
            path("M3.5,22.5 L10,13 L15,18 L18,15.5 L24.5,22.5 Z", fill=GREEN) +
            circle(23, 23, 7.5, fill=RED, stroke=PAPER, sw=1.5) +
            line(19.5, 19.5, 26.5, 26.5, PAPER, 2.6, "round") +
            line(26.5, 19.5, 19.5, 26.5, PAPER, 2.6, "round"))


@picture("icons/header_background_color.png", 32)
def header_background_color():
    # a side box whose title bar takes the colour
    return (rect(2.75, 3.75, 26.5, 24.5, fill=PAPER, stroke=INK, sw=1.5, rx=1.5) +
            rect(3.5, 4.5, 25, 8, fill=AMBER) + line(3.5, 12.75, 28.5, 12.75, INK, 1.5) +
            rect(6, 7.5, 12, 2, fill=PAPER) +
            rect(6, 16, 18, 2, fill=GREY_LINE) + rect(6, 20, 14, 2, fill=GREY_LINE) +
            rect(6, 24, 16, 1.5, fill=GREY_LINE))


# ---- welcome dialog ---------------------------------------------------------

@picture("folder_open.png", 128, 96)
def welcome_open():
    # sits among the profile logos; a bare folder, so no text needs translating
    return f'<g transform="translate(22,6)">{folder_open(2.5)}</g>'


def storefront(x, y, s):
    """A small shop page mock-up: header, menu bar, side boxes and products."""
    g = (rect(0, 0, 220, 150, fill=PAPER, rx=6) +
         rect(0, 0, 220, 14, fill="#dfe6ef", rx=6) + rect(0, 8, 220, 6, fill="#dfe6ef") +
         circle(10, 7, 2.5, fill=RED) + circle(18, 7, 2.5, fill=AMBER) +
         circle(26, 7, 2.5, fill=GREEN) +
         rect(8, 20, 204, 22, fill=BLUE_LIGHT, rx=3) + rect(14, 26, 40, 10, fill=BLUE, rx=2) +
         rect(150, 27, 56, 8, fill=PAPER, rx=4) +
         rect(8, 46, 204, 8, fill=INK, rx=2) +
         rect(8, 58, 48, 84, fill=PAPER_SHADE, rx=3) + rect(8, 58, 48, 10, fill=AMBER, rx=3) +
         rect(8, 64, 48, 4, fill=AMBER) +
         rect(14, 74, 36, 3, fill=GREY_LINE) + rect(14, 81, 30, 3, fill=GREY_LINE) +
         rect(14, 88, 33, 3, fill=GREY_LINE))
    for i, c in enumerate((BLUE, GREEN, PURPLE)):
        px = 62 + i * 50
        g += (rect(px, 58, 44, 40, fill=c, rx=3, extra='opacity="0.85"') +
              rect(px, 102, 36, 3, fill=GREY_LINE) + rect(px, 109, 24, 3, fill=RED) +
              rect(px, 118, 30, 10, fill=BLUE_DARK, rx=2))
    return f'<g transform="translate({x},{y}) scale({s})">{g}</g>'


def brand_background(w, h, gid):
    return (f'<defs><linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#1f4e79"/><stop offset="1" stop-color="#3a7bbf"/>'
            f'</linearGradient></defs>' + rect(0, 0, w, h, fill=f"url(#{gid})"))


@picture("splashscreen_2.png", 541, 199)
def welcome_banner():
    return (brand_background(541, 199, "bg") +
            text(36, 96, "Corvale", 54, fill=PAPER, anchor="start") +
            text(38, 128, "storefront theme editor", 18, fill="#dbe8f6", weight="normal",
                 anchor="start") +
            rect(38, 144, 44, 4, fill=AMBER, rx=2) +
            rect(318, 34, 209, 143, fill="#0d2a47", rx=6, extra='opacity="0.35"') +
            storefront(312, 28, 0.95))


@picture("splashscreen.png", 480, 280)
def splash():
    return (brand_background(480, 280, "sp") +
            text(240, 186, "Corvale", 52, fill=PAPER) +
            text(240, 216, "storefront theme editor", 18, fill="#dbe8f6", weight="normal") +
            storefront(174, 34, 0.6) +
            rect(218, 232, 44, 4, fill=AMBER, rx=2))


# ---- rendering ---------------------------------------------------------------

def svg_document(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">{body}</svg>')


def render(svg, w, h, out):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg)
        src = f.name
    try:
        if shutil.which("rsvg-convert"):
            cmd = ["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png", "-o", out, src]
        else:
            cmd = ["convert", "-background", "none", src, f"PNG32:{out}"]
        subprocess.run(cmd, check=True)
    finally:
        os.unlink(src)


def contact_sheet(paths, out):
    """The small pictures enlarged 4x on the ribbon's colour, one row band per size."""
    groups = {}
    for p in paths:
        size = subprocess.run(["identify", "-format", "%w", p], capture_output=True,
                              text=True, check=True).stdout
        groups.setdefault(int(size), []).append(p)
    bands = []
    with tempfile.TemporaryDirectory() as tmp:
        for size, members in sorted(groups.items()):
            band = os.path.join(tmp, f"{size}.png")
            args = ["montage"]
            for p in members:
                args += ["-label", os.path.basename(p)[:-4], p]
            args += ["-filter", "point", "-resize", "400%", "-background", "#e4e7ed",
                     "-geometry", "+8+4", "-tile", "9x", "-pointsize", "11", band]
            subprocess.run(args, check=True)
            bands.append(band)
        subprocess.run(["convert", *bands, "-background", "#ffffff", "-append", out],
                       check=True)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(root, "data", "resources"))
    ap.add_argument("--sheet")
    ap.add_argument("--only", help="draw only pictures whose path contains this text")
    args = ap.parse_args()

    small = []
    for rel, w, h, fn in PICTURES:
        if args.only and args.only not in rel:
            continue
        out = os.path.join(args.out, rel)
        render(svg_document(w, h, fn()), w, h, out)
        print(f"{w:4}x{h:<4} {rel}")
        if w <= 32:
            small.append(out)
    if args.sheet:
        contact_sheet(small, args.sheet)
    return 0


if __name__ == "__main__":
    sys.exit(main())
