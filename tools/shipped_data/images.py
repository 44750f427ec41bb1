"""Pictures of the shipped data, drawn with ImageMagick: product pictures and
logos of the demo pages, the profiles' buttons, and the background images."""

import math
import os
import subprocess

FONT = "DejaVu-Sans"
FONT_BOLD = "DejaVu-Sans-Bold"
FONT_SERIF = "DejaVu-Serif-Bold"

# No time stamps or comments, so that running the script again gives the
# same bytes.
STABLE = ["-strip", "-define", "png:exclude-chunks=date,time"]


def run(args, out):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run(["convert"] + args + STABLE + [out], check=True)


def draw(size, background, commands, out, extra=()):
    args = ["-size", size, "xc:" + background]
    for fill, stroke, width, primitive in commands:
        args += ["-fill", fill, "-stroke", stroke, "-strokewidth", str(width), "-draw", primitive]
    run(args + list(extra), out)


# ---- Products (150 x 150 on a light card) ----

def product(kind, out, bg="#F3F5F7"):
    n = "none"
    shapes = {
        "mug": [
            ("#2C6496", n, 0, "roundrectangle 42,48 98,118 8,8"),
            (n, "#2C6496", 10, "arc 84,62 122,104 -90,90"),
            ("#FFFFFF", n, 0, "rectangle 42,60 98,64"),
            (n, "#B6C2CE", 3, "bezier 60,40 52,30 68,22 60,12"),
            (n, "#B6C2CE", 3, "bezier 78,40 70,30 86,22 78,12"),
        ],
        "teapot": [
            ("#3D4A57", n, 0, "ellipse 72,95 42,32 0,360"),
            ("#3D4A57", n, 0, "polygon 106,92 138,64 143,69 114,106"),
            ("#3D4A57", n, 0, "ellipse 72,62 20,8 0,360"),
            ("#E26A2C", n, 0, "circle 72,51 72,56"),
            (n, "#3D4A57", 7, "arc 14,70 46,114 90,270"),
        ],
        "board": [
            ("#B7834F", "#8E5F33", 2, "roundrectangle 24,40 118,124 12,12"),
            ("#B7834F", "#8E5F33", 2, "roundrectangle 112,68 140,96 8,8"),
            ("#F3F5F7", "#8E5F33", 2, "circle 128,82 128,87"),
            (n, "#9C6C3E", 2, "roundrectangle 34,50 108,114 8,8"),
        ],
        "knife": [
            ("#C9D2DA", "#8A97A3", 2, "polygon 16,92 104,66 112,70 112,92"),
            ("#5A3A22", n, 0, "roundrectangle 106,68 144,90 6,6"),
            ("#D9C7A3", n, 0, "circle 118,79 118,81"),
            ("#D9C7A3", n, 0, "circle 132,79 132,81"),
        ],
        "towel": [
            ("#F8F4EC", "#C9BFAE", 2, "rectangle 38,22 112,132"),
            ("#2C6496", n, 0, "rectangle 38,34 112,42"),
            ("#E26A2C", n, 0, "rectangle 38,48 112,52"),
            ("#2C6496", n, 0, "rectangle 38,112 112,120"),
            ("#E26A2C", n, 0, "rectangle 38,104 112,108"),
        ],
        "bowl": [
            ("#7FB7A4", n, 0, "ellipse 75,72 58,42 0,180"),
            ("#5C9886", n, 0, "ellipse 75,72 58,9 0,360"),
            ("#9FD0BE", n, 0, "ellipse 75,71 50,6 0,360"),
            ("#5C9886", n, 0, "rectangle 56,112 94,118"),
        ],
        "glass": [
            ("#DCEFE6", "#8FBFA9", 3, "polygon 30,44 66,44 62,118 34,118"),
            ("#DCEFE6", "#8FBFA9", 3, "polygon 84,44 120,44 116,118 88,118"),
            ("#BFE3D2", n, 0, "rectangle 36,86 60,114"),
            ("#BFE3D2", n, 0, "rectangle 90,86 114,114"),
        ],
        "pan": [
            ("#23272B", n, 0, "circle 62,82 62,124"),
            ("#3B4248", n, 0, "circle 62,82 62,114"),
            ("#23272B", n, 0, "roundrectangle 100,76 146,88 5,5"),
        ],
        "scarf": [
            ("#C05A6E", n, 0, "polygon 30,30 120,30 120,60 70,72 70,130 46,130 46,72 30,60"),
            ("#F2C4CE", n, 0, "circle 60,44 60,48"),
            ("#F2C4CE", n, 0, "circle 90,44 90,48"),
            ("#F2C4CE", n, 0, "circle 58,100 58,104"),
            (n, "#8E3A4D", 2, "line 46,130 46,138"), (n, "#8E3A4D", 2, "line 58,130 58,138"),
            (n, "#8E3A4D", 2, "line 70,130 70,138"),
        ],
        "dress": [
            ("#C8B28F", n, 0, "polygon 58,18 92,18 98,58 124,136 26,136 52,58"),
            ("#A88F69", n, 0, "rectangle 52,56 98,64"),
            ("#F3F5F7", n, 0, "polygon 64,18 86,18 75,34"),
        ],
        "bag": [
            (n, "#6B3F24", 7, "arc 46,26 104,90 180,360"),
            ("#8B5A36", n, 0, "roundrectangle 30,56 120,130 8,8"),
            ("#6B3F24", n, 0, "rectangle 30,68 120,72"),
            ("#D9B36C", n, 0, "rectangle 70,76 80,84"),
        ],
        "hat": [
            ("#E3C98F", "#B99C5E", 2, "ellipse 75,98 64,18 0,360"),
            ("#E3C98F", "#B99C5E", 2, "ellipse 75,86 36,30 180,360"),
            ("#3B2F2F", n, 0, "rectangle 39,80 111,88"),
        ],
        "glasses": [
            ("#5A3A22", n, 0, "roundrectangle 18,58 70,98 14,14"),
            ("#5A3A22", n, 0, "roundrectangle 80,58 132,98 14,14"),
            ("#2F3A44", n, 0, "roundrectangle 24,64 64,92 10,10"),
            ("#2F3A44", n, 0, "roundrectangle 86,64 126,92 10,10"),
            (n, "#5A3A22", 5, "arc 64,60 86,80 200,340"),
        ],
        "sweater": [
            ("#7A8C6E", n, 0, "polygon 50,24 100,24 134,48 122,70 106,60 106,132 44,132 44,60 28,70 16,48"),
            ("#F3F5F7", n, 0, "ellipse 75,24 16,8 0,180"),
            (n, "#627358", 2, "line 44,122 106,122"), (n, "#627358", 2, "line 44,126 106,126"),
        ],
    }
    draw("150x150", bg, shapes[kind], out)


def logo(title, sub, colour, out):
    """The shop's logo: a white badge, readable on any header colour."""
    args = ["-size", "200x56", "xc:none",
            "-fill", "#FFFFFF", "-stroke", colour, "-strokewidth", "2",
            "-draw", "roundrectangle 1,1 198,54 8,8",
            "-fill", colour, "-stroke", "none", "-draw", "circle 27,28 27,12",
            "-fill", "#FFFFFF", "-draw", "polygon 19,34 27,18 35,34",
            "-fill", colour, "-font", FONT_SERIF, "-pointsize", "19",
            "-annotate", "+52+27", title,
            "-font", FONT, "-pointsize", "9", "-annotate", "+53+43", sub]
    run(args, out)


def profile_button(title, subtitle, colour, out):
    """The picture of a profile's button on the welcome dialog."""
    args = ["-size", "128x96", "xc:#FFFFFF",
            "-fill", colour, "-draw", "rectangle 0,0 127,27",
            "-fill", "#D9DEE3", "-stroke", colour, "-strokewidth", "2",
            "-draw", "rectangle 10,35 50,71",
            "-stroke", "none", "-fill", colour, "-draw", "rectangle 60,36 118,42",
            "-fill", "#C9D2DA", "-draw", "rectangle 60,50 118,54",
            "-draw", "rectangle 60,58 108,62", "-draw", "rectangle 60,66 112,70",
            "-fill", "#FFFFFF", "-font", FONT_BOLD, "-pointsize", "13",
            "-gravity", "north", "-annotate", "+0+6", title,
            "-fill", "#6B7785", "-font", FONT, "-pointsize", "9",
            "-gravity", "south", "-annotate", "+0+7", subtitle,
            "-gravity", "northwest", "-fill", "none", "-stroke", "#C9D2DA", "-strokewidth", "1",
            "-draw", "rectangle 0,0 127,95"]
    run(args, out)


# ---- Background images ----

def wave_points(width, height, base, amp, period, phase=0.0):
    pts = ["0,%d" % height]
    for x in range(0, width + 1, 4):
        y = base + amp * math.sin(2 * math.pi * x / period + phase)
        pts.append("%d,%d" % (x, round(y)))
    pts.append("%d,%d" % (width, height))
    return "polygon " + " ".join(pts)


def backgrounds(root):
    pat = os.path.join(root, "patterns")
    hdr = os.path.join(root, "header")
    ftr = os.path.join(root, "footer")

    # Patterns: small seamless tiles for the page background.
    run(["-size", "64x64", "xc:#EFE8DC", "-seed", "7", "-attenuate", "0.25",
         "+noise", "Gaussian", "-blur", "0x0.6"], os.path.join(pat, "linen.png"))
    draw("32x32", "#F3F5F7", [
        ("#D6DEE6", "none", 0, "circle 8,8 8,11"),
        ("#D6DEE6", "none", 0, "circle 24,24 24,27"),
    ], os.path.join(pat, "dots.png"))
    w = 6
    draw("24x24", "#EEF1F4", [
        ("#E0E6EC", "none", 0, "polygon 0,0 %d,0 24,%d 24,24 %d,24 0,%d" % (w, 24 - w, 24 - w, w)),
        ("#E0E6EC", "none", 0, "polygon %d,0 24,0 24,%d" % (24 - w, w)),
        ("#E0E6EC", "none", 0, "polygon 0,%d 0,24 %d,24" % (24 - w, w)),
    ], os.path.join(pat, "stripes.png"))
    draw("40x40", "#FFFFFF", [
        ("#E9B9B2", "none", 0, "rectangle 0,0 19,39"),
        ("#E9B9B2", "none", 0, "rectangle 0,0 39,19"),
        ("#D48A80", "none", 0, "rectangle 0,0 19,19"),
    ], os.path.join(pat, "gingham.jpg"))

    # Header banners, seamless across the width (repeat-x).
    draw("400x120", "#1F4E79", [
        ("#27608F", "none", 0, wave_points(400, 120, 70, 10, 200)),
        ("#2F6E9F", "none", 0, wave_points(400, 120, 86, 8, 100, 1.0)),
        ("#3A7DAE", "none", 0, wave_points(400, 120, 102, 6, 200, 2.0)),
    ], os.path.join(hdr, "waves.jpg"))
    buildings = []
    x = 0
    heights = [40, 62, 48, 80, 56, 70, 44, 90, 52, 66, 38, 74]
    widths = [34, 28, 40, 30, 36, 26, 44, 32, 38, 30, 42, 40]
    for h, bw in zip(heights, widths):
        buildings.append(("#1B2A3A", "none", 0, "rectangle %d,%d %d,120" % (x, 120 - h, x + bw - 3)))
        for wy in range(120 - h + 8, 112, 12):
            for wx in range(x + 5, x + bw - 8, 9):
                if (wx * 7 + wy * 3) % 5 < 2:
                    buildings.append(("#F3C969", "none", 0, "rectangle %d,%d %d,%d" % (wx, wy, wx + 3, wy + 4)))
        x += bw
    run(["-size", "120x%d" % x, "gradient:#2E4A6B-#C77E5A", "-rotate", "-90"]
        + sum([["-fill", f, "-stroke", s, "-strokewidth", str(sw), "-draw", d]
               for f, s, sw, d in buildings], []),
        os.path.join(hdr, "skyline.png"))
    run(["-size", "120x360", "gradient:#F6D27A-#E0785A", "-rotate", "-90",
         "-fill", "#F9E3A8", "-draw", "circle 60,90 60,62",
         "-fill", "#D9654A", "-draw", wave_points(360, 120, 100, 5, 120)],
        os.path.join(hdr, "sunrise.jpg"))
    leaves = []
    for cx, cy, angle in ((20, 20, 30), (60, 50, -40), (100, 24, 60), (40, 92, -20), (96, 96, 45)):
        leaves.append(("#5E8C5A", "none", 0,
                       "translate %d,%d rotate %d ellipse 0,0 14,6 0,360" % (cx, cy, angle)))
        leaves.append(("none", "#3E6B3C", 1,
                       "translate %d,%d rotate %d line -12,0 12,0" % (cx, cy, angle)))
    draw("120x120", "#3F5F3E", leaves, os.path.join(hdr, "leaves.png"))

    # Footer backgrounds.
    run(["-size", "256x96", "xc:#8A6240", "-seed", "11", "-attenuate", "0.6",
         "+noise", "Gaussian", "-motion-blur", "0x18+0",
         "-fill", "#5E4128", "-draw", "rectangle 0,31 255,32",
         "-draw", "rectangle 0,63 255,64", "-draw", "rectangle 0,94 255,95",
         "-draw", "rectangle 90,0 91,31", "-draw", "rectangle 200,33 201,63",
         "-draw", "rectangle 40,65 41,94"], os.path.join(ftr, "wood.jpg"))
    run(["-size", "64x64", "xc:#4A5058", "-seed", "5", "-attenuate", "0.3",
         "+noise", "Gaussian", "-blur", "0x0.8"], os.path.join(ftr, "slate.png"))
    draw("32x32", "#DDE5EC", [
        ("none", "#C5D1DC", 1, "line 0,0 31,0"),
        ("none", "#C5D1DC", 1, "line 0,0 0,31"),
    ], os.path.join(ftr, "grid.png"))
    run(["-size", "128x128", "xc:#E6D5B8", "-seed", "3", "-attenuate", "0.35",
         "+noise", "Gaussian", "-blur", "0x0.5"], os.path.join(ftr, "sand.jpg"))


def no_image(out):
    """The gallery's first item, the picture that stands for "no image"."""
    draw("64x40", "#F1F3F5", [
        ("#FFFFFF", "#B6C2CE", 1, "rectangle 18,6 46,33"),
        ("#C9D2DA", "none", 0, "polygon 20,31 28,20 34,27 38,23 44,31"),
        ("#C9D2DA", "none", 0, "circle 38,13 38,16"),
        ("none", "#C0392B", 3, "line 14,36 50,3"),
    ], out)


def bullet(colour, out):
    draw("8x8", "none", [(colour, "none", 0, "polygon 2,1 7,4 2,7")], out)
