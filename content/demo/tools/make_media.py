#!/usr/bin/python3
"""Regenerates the pictures and sounds of the demo discipline «Теория вероятностей».

Writes into content/demo/work/tv/ (next to this script: ../work/tv/):
  * question pictures q*.png, answer pictures (Venn diagrams, densities, distribution
    functions) and the results background Cat.jpg;
  * two sounds: snd_mc.wav (a spoken Russian prompt, espeak-ng + sox) and tone.wav (sox).

Needs Debian's python3-matplotlib and python3-pil (run it with /usr/bin/python3);
espeak-ng and sox for the sounds (skipped with a notice when missing).

Sizes follow the testing window at 96 dpi: the question area is about 703 x 301 px
(a picture beside the text about 307 x 301, a picture above one line of text about
703 x 260), an answer picture about 120 x 136 px. Pictures are drawn at their own size
from the top left and only scaled down, so they are made at these sizes.
"""

import io
import math
import os
import shutil
import subprocess
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.patches import Circle, Rectangle  # noqa: E402
from PIL import Image, ImageDraw, ImageFont  # noqa: E402

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "work", "tv"))

DPI = 100
ANSWER = (120, 136)      # answer picture imgE
LEFT = (300, 300)        # picture left of the text (types 1..9)
ABOVE = (700, 258)       # picture above one line of text (types 11..19)
FULL = (700, 300)        # picture alone in the question area

BLUE = "#1f4e9a"
SHADE = "#8fb3e8"
RED = "#c0392b"
GREEN = "#2e7d32"
GREY = "#555555"

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"

plt.rcParams.update({
    "font.family": "DejaVu Sans",
    "font.size": 10,
    "axes.linewidth": 0.8,
    "axes.edgecolor": "#333333",
    "savefig.facecolor": "white",
    "figure.facecolor": "white",
    "mathtext.fontset": "dejavusans",
})

written = []


# ------------------------------------------------------------------ saving

def save_png(img, name, colors=48):
    """Quantizes to a small palette (plots use few colours) and writes an optimized PNG."""
    img = img.convert("RGB").quantize(colors=colors, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    path = os.path.join(OUT, name)
    img.save(path, optimize=True)
    written.append(name)


def fig_for(size):
    w, h = size
    return plt.figure(figsize=(w / DPI, h / DPI), dpi=DPI)


def save_fig(fig, name, size, colors=48):
    buf = io.BytesIO()
    fig.savefig(buf, format="png", dpi=DPI)
    plt.close(fig)
    buf.seek(0)
    img = Image.open(buf)
    if img.size != size:
        img = img.resize(size, Image.LANCZOS)
    save_png(img, name, colors)


def font(size, bold=False, serif=False, italic=False):
    family = "DejaVuSerif" if serif else "DejaVuSans"
    style = ""
    if bold and italic:
        style = "-BoldOblique" if not serif else "-BoldItalic"
    elif bold:
        style = "-Bold"
    elif italic:
        style = "-Oblique" if not serif else "-Italic"
    return ImageFont.truetype(FONT_DIR + family + style + ".ttf", size)


# ------------------------------------------------------------------ small plots

def small_axes(fig, xlim, ylim, xticks, yticks):
    ax = fig.add_axes([0.24, 0.17, 0.72, 0.78])
    ax.set_xlim(*xlim)
    ax.set_ylim(*ylim)
    ax.set_xticks(xticks)
    ax.set_yticks(yticks)
    ax.tick_params(labelsize=6.5, length=2, pad=1.5)
    ax.grid(True, color="#dddddd", linewidth=0.5)
    ax.axhline(0, color="#333333", linewidth=0.6)
    for s in ("top", "right"):
        ax.spines[s].set_visible(False)
    return ax


def fmt_ticks(ax):
    ax.set_yticklabels([("%g" % t).replace(".", ",") for t in ax.get_yticks()])
    ax.set_xticklabels([("%g" % t).replace(".", ",") for t in ax.get_xticks()])


def density_pic(name, xs, ys, ylim=(0, 1.1), yticks=(0, 0.5, 1), xlim=(-0.5, 5.5), xticks=range(0, 6),
                fill=True, color=BLUE):
    fig = fig_for(ANSWER)
    ax = small_axes(fig, xlim, ylim, list(xticks), list(yticks))
    for x, y in zip(xs, ys):
        ax.plot(x, y, color=color, linewidth=1.6)
        if fill:
            ax.fill_between(x, 0, y, color=SHADE, alpha=0.45, linewidth=0)
    fmt_ticks(ax)
    save_fig(fig, name, ANSWER)


def seg(a, b, f, n=200):
    x = np.linspace(a, b, n)
    return x, f(x)


def cdf_pic(name, pieces, ylim=(-0.1, 1.35), yticks=(0, 0.5, 1), xlim=(-0.5, 3.5), xticks=range(0, 4), dots=()):
    fig = fig_for(ANSWER)
    ax = small_axes(fig, xlim, ylim, list(xticks), list(yticks))
    ax.axhline(1, color="#999999", linewidth=0.6, linestyle="--")
    for x, y in pieces:
        ax.plot(x, y, color=RED, linewidth=1.6)
    for (x, y, filled) in dots:
        ax.plot([x], [y], "o", markersize=2.8, color=RED, markerfacecolor=RED if filled else "white",
                markeredgewidth=0.9)
    fmt_ticks(ax)
    save_fig(fig, name, ANSWER)


def normal_pdf(x, a=0.0, s=1.0):
    return np.exp(-((x - a) ** 2) / (2 * s * s)) / (s * math.sqrt(2 * math.pi))


# ------------------------------------------------------------------ Venn diagrams (PIL)

def venn(name, region, size, labels=True, scale=4):
    """region: 'and', 'or', 'adiff', 'bdiff', 'sym', 'a', 'all', 'none'."""
    w, h = size[0] * scale, size[1] * scale
    img = Image.new("RGB", (w, h), "white")
    m = 6 * scale
    box = (m, m, w - m, h - m)
    bw, bh = box[2] - box[0], box[3] - box[1]
    r = int(min(bw * 0.27, bh * 0.36))
    cy = (box[1] + box[3]) // 2
    cxa = (box[0] + box[2]) // 2 - int(r * 0.55)
    cxb = (box[0] + box[2]) // 2 + int(r * 0.55)

    def disc(cx):
        mk = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mk).ellipse((cx - r, cy - r, cx + r, cy + r), fill=255)
        return np.array(mk) > 0

    A, B = disc(cxa), disc(cxb)
    inside = np.zeros((h, w), bool)
    inside[box[1]:box[3], box[0]:box[2]] = True
    sel = {
        "and": A & B, "or": A | B, "adiff": A & ~B, "bdiff": B & ~A, "sym": A ^ B,
        "a": A, "all": inside, "none": np.zeros_like(A),
    }[region]
    arr = np.array(img)
    arr[sel] = (143, 179, 232)
    img = Image.fromarray(arr)
    d = ImageDraw.Draw(img)
    lw = max(2, scale * 1)
    d.rectangle(box, outline=(40, 40, 40), width=lw)
    for cx in (cxa, cxb):
        d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=(31, 78, 154), width=lw + scale // 2)
    if labels:
        f = font(int(r * 0.42), bold=True, serif=True, italic=True)
        d.text((cxa - r * 0.55, cy), "A", font=f, fill=(20, 20, 20), anchor="mm")
        d.text((cxb + r * 0.55, cy), "B", font=f, fill=(20, 20, 20), anchor="mm")
        fo = font(int(r * 0.34), serif=True, italic=True)
        d.text((box[0] + 3 * scale, box[1] + 2 * scale), "Ω", font=fo, fill=(20, 20, 20), anchor="lt")
    img = img.resize(size, Image.LANCZOS)
    save_png(img, name, 32)


# ------------------------------------------------------------------ question pictures

def q0_area():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0.08, 0.14, 0.88, 0.8])
    x = np.linspace(-0.2, 2.5, 300)
    ax.plot(x, np.exp(-x), color=BLUE, linewidth=2)
    xs = np.linspace(0, 1, 100)
    ax.fill_between(xs, 0, np.exp(-xs), color=SHADE, alpha=0.7)
    ax.axhline(0, color="black", linewidth=0.8)
    ax.axvline(0, color="black", linewidth=0.8)
    ax.set_xlim(-0.2, 2.5)
    ax.set_ylim(-0.05, 1.25)
    ax.text(1.3, 0.45, r"$y = e^{-x}$", fontsize=14, color=BLUE)
    ax.set_xticks([0, 0.5, 1, 1.5, 2])
    ax.set_xticklabels(["0", "0,5", "1", "1,5", "2"])
    ax.set_yticks([0, 0.5, 1])
    ax.set_yticklabels(["0", "0,5", "1"])
    ax.grid(True, color="#e3e3e3")
    save_fig(fig, "q0_area.png", ABOVE)


def q0_dice():
    s = 3
    w, h = ABOVE[0] * s, ABOVE[1] * s
    img = Image.new("RGB", (w, h), "white")
    d = ImageDraw.Draw(img)
    side = int(h * 0.62)

    def die(x0, y0, n, color):
        d.rounded_rectangle((x0, y0, x0 + side, y0 + side), radius=side // 7, fill=(252, 252, 248),
                            outline=(40, 40, 40), width=3 * s)
        pos = {
            1: [(0.5, 0.5)], 2: [(0.27, 0.27), (0.73, 0.73)], 3: [(0.27, 0.27), (0.5, 0.5), (0.73, 0.73)],
            4: [(0.27, 0.27), (0.73, 0.27), (0.27, 0.73), (0.73, 0.73)],
            5: [(0.27, 0.27), (0.73, 0.27), (0.5, 0.5), (0.27, 0.73), (0.73, 0.73)],
            6: [(0.27, 0.25), (0.73, 0.25), (0.27, 0.5), (0.73, 0.5), (0.27, 0.75), (0.73, 0.75)],
        }[n]
        rr = side * 0.08
        for px, py in pos:
            cx, cy = x0 + px * side, y0 + py * side
            d.ellipse((cx - rr, cy - rr, cx + rr, cy + rr), fill=color)

    y0 = (h - side) // 2
    die(w // 2 - side - 30 * s, y0, 3, (180, 30, 30))
    die(w // 2 + 30 * s, y0, 5, (30, 30, 30))
    img = img.resize(ABOVE, Image.LANCZOS)
    save_png(img, "q0_dice.png", 32)


def q0_pascal():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_xlim(-6.5, 6.5)
    ax.set_ylim(-6.4, 0.6)
    ax.set_aspect("equal", adjustable="datalim")
    ax.axis("off")
    for n in range(6):
        for k in range(n + 1):
            x = -n + 2 * k
            y = -n * 1.18
            text = str(math.comb(n, k))
            color = "black"
            if n == 5 and k == 2:
                text, color = "?", RED
            ax.add_patch(Circle((x * 0.55, y), 0.5, facecolor="#eef3fb" if color == "black" else "#fde8e6",
                                edgecolor="#7a95c4", linewidth=1))
            ax.text(x * 0.55, y, text, ha="center", va="center", fontsize=13, color=color,
                    fontweight="bold" if color != "black" else "normal")
    save_fig(fig, "q0_pascal.png", ABOVE)


def q0_bars():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0.08, 0.14, 0.88, 0.8])
    cats = ["A", "B", "C", "D"]
    vals = [12, 30, 7, 21]
    ax.bar(cats, vals, color=[SHADE] * 4, edgecolor=BLUE, width=0.55)
    ax.set_ylabel("Частота")
    ax.set_ylim(0, 35)
    ax.set_yticks(range(0, 36, 5))
    ax.grid(True, axis="y", color="#e3e3e3")
    ax.set_axisbelow(True)
    save_fig(fig, "q0_bars.png", ABOVE)


def q0_sigmoid():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0.08, 0.14, 0.88, 0.8])
    x = np.linspace(-7, 7, 400)
    ax.plot(x, 1 / (1 + np.exp(-x)), color=BLUE, linewidth=2)
    ax.axhline(1, color=GREY, linestyle="--", linewidth=1)
    ax.axhline(0, color="black", linewidth=0.8)
    ax.axvline(0, color="black", linewidth=0.8)
    ax.set_xlim(-7, 7)
    ax.set_ylim(-0.15, 1.2)
    ax.set_yticks([0, 0.5, 1])
    ax.set_yticklabels(["0", "0,5", "1"])
    ax.grid(True, color="#e3e3e3")
    ax.text(2.2, 0.55, r"$y = \dfrac{1}{1 + e^{-x}}$", fontsize=14, color=BLUE)
    save_fig(fig, "q0_sigmoid.png", ABOVE)


def q1_urn():
    s = 3
    w, h = LEFT[0] * s, LEFT[1] * s
    img = Image.new("RGB", (w, h), "white")
    d = ImageDraw.Draw(img)
    # urn body
    d.rounded_rectangle((60 * s, 70 * s, 240 * s, 270 * s), radius=50 * s, fill=(236, 242, 250),
                        outline=(31, 78, 154), width=4 * s)
    d.rectangle((95 * s, 50 * s, 205 * s, 76 * s), fill=(236, 242, 250), outline=(31, 78, 154), width=4 * s)
    r = 20 * s
    balls = [(105, 130, 1), (150, 125, 0), (195, 130, 1), (95, 180, 1), (140, 175, 0), (185, 178, 1),
             (120, 225, 0), (170, 228, 1)]
    for x, y, white in balls:
        x, y = x * s, y * s
        d.ellipse((x - r, y - r, x + r, y + r), fill=(255, 255, 255) if white else (35, 35, 35),
                  outline=(30, 30, 30), width=2 * s)
    f = font(18 * s)
    d.text((w // 2, 290 * s), "5 белых, 3 чёрных", font=f, fill=(20, 20, 20), anchor="ms")
    img = img.resize(LEFT, Image.LANCZOS)
    save_png(img, "q1_urn.png", 32)


def q1_tree():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_xlim(0, 10)
    ax.set_ylim(0, 3.7)
    ax.axis("off")
    root = (0.8, 1.85)
    h1, h2 = (4.2, 2.85), (4.2, 0.85)
    leaves = {(8.2, 3.35): ("A", "0,3", h1), (8.2, 2.35): (r"$\bar{A}$", "0,7", h1),
              (8.2, 1.35): ("A", "0,5", h2), (8.2, 0.35): (r"$\bar{A}$", "0,5", h2)}

    def node(p, text):
        ax.add_patch(Circle(p, 0.28, facecolor="#eef3fb", edgecolor=BLUE, linewidth=1.2))
        ax.text(p[0], p[1], text, ha="center", va="center", fontsize=12)

    for p, prob in ((h1, "0,6"), (h2, "0,4")):
        ax.plot([root[0], p[0]], [root[1], p[1]], color=GREY, linewidth=1.2)
        ax.text((root[0] + p[0]) / 2, (root[1] + p[1]) / 2 + (0.22 if p[1] > root[1] else -0.28), prob,
                ha="center", va="center", fontsize=12, color=RED)
    for p, (lab, prob, parent) in leaves.items():
        ax.plot([parent[0], p[0]], [parent[1], p[1]], color=GREY, linewidth=1.2)
        ax.text((parent[0] + p[0]) / 2, (parent[1] + p[1]) / 2 + (0.2 if p[1] > parent[1] else -0.24), prob,
                ha="center", va="center", fontsize=12, color=RED)
        node(p, lab)
    node(root, "")
    node(h1, r"$H_1$")
    node(h2, r"$H_2$")
    save_fig(fig, "q1_tree.png", ABOVE)


def q1_square():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_xlim(-3.39, 3.39)   # the same scale on both axes for a 700 x 258 picture
    ax.set_ylim(-1.25, 1.25)
    ax.axis("off")
    ax.add_patch(Rectangle((-1, -1), 2, 2, facecolor="#fbfbf4", edgecolor="black", linewidth=1.5))
    ax.add_patch(Circle((0, 0), 1, facecolor=SHADE, edgecolor=BLUE, linewidth=1.5, alpha=0.8))
    rng = np.random.default_rng(7)
    pts = rng.uniform(-1, 1, size=(60, 2))
    inside = (pts ** 2).sum(axis=1) <= 1
    ax.plot(pts[inside, 0], pts[inside, 1], ".", color=BLUE, markersize=3)
    ax.plot(pts[~inside, 0], pts[~inside, 1], ".", color=RED, markersize=3)
    ax.annotate("", xy=(1.0, -1.0), xytext=(1.0, 1.0), arrowprops=dict(arrowstyle="<->", color=GREY))
    ax.text(1.12, 0, "a", fontsize=13, style="italic", va="center")
    save_fig(fig, "q1_square.png", ABOVE)


def q2_table():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_xlim(0, 10)
    ax.set_ylim(0, 3.7)
    ax.axis("off")
    rows = [[r"$x_i$", "−1", "0", "2", "5"], [r"$p_i$", "0,1", "0,3", "?", "0,2"]]
    x0, cw, y0, rh = 1.2, 1.5, 2.55, 1.0
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            x, y = x0 + c * cw, y0 - r * rh
            ax.add_patch(Rectangle((x, y - rh / 2), cw, rh, facecolor="#eef3fb" if c == 0 else "white",
                                   edgecolor=BLUE, linewidth=1.2))
            ax.text(x + cw / 2, y, text, ha="center", va="center", fontsize=16,
                    color=RED if text == "?" else "black", fontweight="bold" if text == "?" else "normal")
    save_fig(fig, "q2_table.png", ABOVE)


def q2_cx():
    fig = fig_for(LEFT)
    ax = fig.add_axes([0.14, 0.11, 0.82, 0.84])
    x = np.linspace(0, 2, 100)
    ax.plot(x, 0.5 * x, color=BLUE, linewidth=2)
    ax.fill_between(x, 0, 0.5 * x, color=SHADE, alpha=0.5)
    ax.plot([-0.5, 0], [0, 0], color=BLUE, linewidth=2)
    ax.plot([2, 2.6], [0, 0], color=BLUE, linewidth=2)
    ax.plot([2, 2], [0, 1], color=BLUE, linestyle=":", linewidth=1)
    ax.set_xlim(-0.5, 2.6)
    ax.set_ylim(-0.05, 1.3)
    ax.set_xticks([0, 1, 2])
    ax.set_yticks([])
    ax.axvline(0, color="black", linewidth=0.8)
    ax.text(0.25, 1.1, r"$f(x) = c\,x,\ 0 \leq x \leq 2$", fontsize=12, color=BLUE)
    ax.text(1.0, 0.15, "S = 1", fontsize=12, color=GREY, ha="center")
    ax.text(-0.42, 1.2, "f(x)", fontsize=10)
    save_fig(fig, "q2_cx.png", LEFT)


def q2_tri():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0.08, 0.14, 0.88, 0.8])
    ax.plot([-0.8, 0, 1, 2, 2.8], [0, 0, 1, 0, 0], color=BLUE, linewidth=2)
    ax.fill_between([0, 1, 2], 0, [0, 1, 0], color=SHADE, alpha=0.5)
    ax.set_xlim(-0.8, 2.8)
    ax.set_ylim(-0.05, 1.2)
    ax.set_xticks([0, 0.5, 1, 1.5, 2])
    ax.set_xticklabels(["0", "0,5", "1", "1,5", "2"])
    ax.set_yticks([0, 0.5, 1])
    ax.set_yticklabels(["0", "0,5", "1"])
    ax.grid(True, color="#e3e3e3")
    ax.text(1.6, 0.8, "f(x)", fontsize=14, color=BLUE)
    save_fig(fig, "q2_tri.png", ABOVE)


def q2_pmf():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0.11, 0.16, 0.86, 0.79])
    xs, ps = [1, 2, 3], [0.25, 0.5, 0.25]
    ax.vlines(xs, 0, ps, color=BLUE, linewidth=3)
    ax.plot(xs, ps, "o", color=BLUE, markersize=7)
    ax.plot(xs, ps, "--", color=GREY, linewidth=1)
    for x, p in zip(xs, ps):
        ax.text(x + 0.06, p + 0.02, ("%g" % p).replace(".", ","), fontsize=12)
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 0.62)
    ax.set_xticks([0, 1, 2, 3, 4])
    ax.set_yticks([0, 0.25, 0.5])
    ax.set_yticklabels(["0", "0,25", "0,5"])
    ax.set_xlabel("x", fontsize=11, labelpad=1)
    ax.set_ylabel("P(X = x)")
    ax.grid(True, color="#e3e3e3")
    save_fig(fig, "q2_pmf.png", ABOVE)


def q3_normal():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0.06, 0.14, 0.9, 0.8])
    x = np.linspace(15, 85, 400)
    ax.plot(x, normal_pdf(x, 50, 10), color=BLUE, linewidth=2)
    xs = np.linspace(40, 65, 200)
    ax.fill_between(xs, 0, normal_pdf(xs, 50, 10), color=SHADE, alpha=0.7)
    ax.axvline(50, color=GREY, linestyle=":", linewidth=1)
    ax.set_xlim(15, 85)
    ax.set_ylim(0, 0.046)
    ax.set_xticks([20, 30, 40, 50, 60, 65, 70, 80])
    ax.set_yticks([])
    ax.text(67, 0.03, "a = 50,  σ = 10", fontsize=12, color=BLUE)
    save_fig(fig, "q3_normal.png", ABOVE)


def q3_formula():
    s = 2
    w, h = FULL[0] * s, FULL[1] * s
    img = Image.new("RGB", (w, h), (253, 253, 250))
    d = ImageDraw.Draw(img)
    d.rectangle((4 * s, 4 * s, w - 4 * s, h - 4 * s), outline=(31, 78, 154), width=2 * s)
    f = font(20 * s)
    fi = font(24 * s, serif=True, italic=True)
    fr = font(24 * s, serif=True)
    d.text((30 * s, 28 * s), "Плотность распределения случайной величины X:", font=f, fill=(20, 20, 20))
    d.text((70 * s, 125 * s), "f(x) =", font=fi, fill=(20, 20, 20), anchor="lm")
    # brace
    d.text((160 * s, 125 * s), "{", font=font(80 * s, serif=True), fill=(20, 20, 20), anchor="lm")
    d.text((205 * s, 98 * s), "c·x²,", font=fi, fill=(31, 78, 154), anchor="lm")
    d.text((340 * s, 98 * s), "если 0 ≤ x ≤ 3,", font=fr, fill=(20, 20, 20), anchor="lm")
    d.text((205 * s, 152 * s), "0,", font=fi, fill=(31, 78, 154), anchor="lm")
    d.text((340 * s, 152 * s), "если x < 0 или x > 3.", font=fr, fill=(20, 20, 20), anchor="lm")
    d.text((30 * s, 215 * s), "Найдите постоянную c.", font=f, fill=(20, 20, 20))
    d.text((30 * s, 250 * s), "Ответ дайте с точностью до 0,001.", font=font(17 * s), fill=(90, 90, 90))
    img = img.resize(FULL, Image.LANCZOS)
    save_png(img, "q3_formula.png", 32)


def q3_means():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0.04, 0.14, 0.93, 0.8])
    x = np.linspace(-4, 8, 500)
    curves = [("A", 3, 1.0), ("B", -1, 0.8), ("C", 1, 1.3), ("D", 5, 0.9)]
    for lab, a, s in curves:
        y = normal_pdf(x, a, s)
        ax.plot(x, y, color=BLUE, linewidth=1.8)
        ax.text(a, normal_pdf(a, a, s) + 0.02, lab, ha="center", fontsize=14, color=RED, fontweight="bold")
    ax.set_xlim(-4, 8)
    ax.set_ylim(0, 0.62)
    ax.set_xticks(range(-4, 9))
    ax.set_yticks([])
    ax.grid(True, axis="x", color="#e8e8e8")
    save_fig(fig, "q3_means.png", ABOVE)


def q4_clt():
    fig = fig_for(ABOVE)
    rng = np.random.default_rng(2024)
    ns = [1, 2, 5, 30]
    for i, n in enumerate(ns):
        ax = fig.add_axes([0.03 + i * 0.245, 0.2, 0.21, 0.62])
        m = rng.uniform(0, 1, size=(4000, n)).mean(axis=1)
        ax.hist(m, bins=20, range=(0, 1), density=True, color=SHADE, edgecolor=BLUE, linewidth=0.5)
        if n == 30:
            x = np.linspace(0, 1, 200)
            ax.plot(x, normal_pdf(x, 0.5, math.sqrt(1 / 12 / n)), color=RED, linewidth=1.3)
        ax.set_title("n = %d" % n, fontsize=11)
        ax.set_xticks([0, 0.5, 1])
        ax.set_xticklabels(["0", "0,5", "1"], fontsize=8)
        ax.set_yticks([])
        ax.set_xlim(0, 1)
    fig.text(0.5, 0.03, "Гистограммы среднего арифметического n равномерных на [0; 1] величин", ha="center",
             fontsize=10, color=GREY)
    save_fig(fig, "q4_clt.png", ABOVE)


def q4_binom():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0.06, 0.14, 0.91, 0.8])
    n, p = 100, 0.5
    ks = np.arange(33, 68)
    pk = np.array([math.comb(n, int(k)) * p ** k * (1 - p) ** (n - k) for k in ks])
    ax.bar(ks, pk, width=0.85, color=[SHADE if k <= 55 else "#e6e6e6" for k in ks], edgecolor=BLUE,
           linewidth=0.4)
    x = np.linspace(33, 67, 300)
    ax.plot(x, normal_pdf(x, 50, 5), color=RED, linewidth=1.6)
    ax.axvline(55.0, color=GREY, linestyle="--", linewidth=1)
    ax.set_xlim(32.5, 67.5)
    ax.set_xticks(range(35, 70, 5))
    ax.set_yticks([])
    ax.text(57, 0.07, "m ≤ 55", fontsize=12, color=GREY)
    save_fig(fig, "q4_binom.png", ABOVE)


def q4_galton():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_xlim(-8.5, 8.5)
    ax.set_ylim(-5.5, 3.5)
    ax.axis("off")
    rows = 7
    for r in range(rows):
        for k in range(r + 1):
            x = (k - r / 2) * 1.0
            y = 3 - r * 0.42
            ax.add_patch(Circle((x, y), 0.09, color="#333333"))
    ax.plot([-0.4, -0.4, -3.9], [3.3, 3.1, -0.1], color=GREY, linewidth=1)
    ax.plot([0.4, 0.4, 3.9], [3.3, 3.1, -0.1], color=GREY, linewidth=1)
    counts = [math.comb(rows, k) for k in range(rows + 1)]
    top = max(counts)
    for k, c in enumerate(counts):
        x = (k - rows / 2) * 1.0
        hgt = 4.5 * c / top
        ax.add_patch(Rectangle((x - 0.42, -5.2), 0.84, hgt, facecolor=SHADE, edgecolor=BLUE, linewidth=0.8))
        ax.plot([x + 0.5, x + 0.5], [-5.2, -0.4], color="#bbbbbb", linewidth=0.6)
    ax.plot([-4.5, 4.5], [-5.2, -5.2], color="black", linewidth=1)
    ax.add_patch(Circle((0, 3.2), 0.13, color=RED))
    save_fig(fig, "q4_galton.png", ABOVE)


def q4_freq():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0.11, 0.17, 0.86, 0.78])
    rng = np.random.default_rng(11)
    n = np.arange(1, 2001)
    heads = rng.integers(0, 2, size=n.size).cumsum()
    ax.plot(n, heads / n, color=BLUE, linewidth=1.2)
    ax.axhline(0.5, color=RED, linestyle="--", linewidth=1.2)
    ax.set_xscale("log")
    ax.set_xlim(1, 2000)
    ax.set_ylim(0, 1)
    ax.set_yticks([0, 0.25, 0.5, 0.75, 1])
    ax.set_yticklabels(["0", "0,25", "0,5", "0,75", "1"])
    ax.set_xticks([1, 10, 100, 1000])
    ax.set_xticklabels(["1", "10", "100", "1000"])
    ax.set_xlabel("число бросаний монеты n", fontsize=10, labelpad=1)
    ax.set_ylabel("m / n")
    ax.grid(True, color="#e3e3e3")
    save_fig(fig, "q4_freq.png", ABOVE)


def student_pdf(x, k):
    c = math.gamma((k + 1) / 2) / (math.sqrt(k * math.pi) * math.gamma(k / 2))
    return c * (1 + x * x / k) ** (-(k + 1) / 2)


def q5_student():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0.05, 0.14, 0.92, 0.8])
    x = np.linspace(-4, 4, 400)
    y = student_pdf(x, 25)
    ax.plot(x, y, color=BLUE, linewidth=2)
    t = 2.06
    for a, b in ((-4, -t), (t, 4)):
        xs = np.linspace(a, b, 100)
        ax.fill_between(xs, 0, student_pdf(xs, 25), color=RED, alpha=0.5)
    ax.set_xlim(-4, 4)
    ax.set_ylim(0, 0.45)
    ax.set_xticks([-t, 0, t])
    ax.set_xticklabels(["−t", "0", "t"], fontsize=13)
    ax.set_yticks([])
    ax.annotate("0,025", xy=(-2.5, 0.012), xytext=(-3.6, 0.12), fontsize=12, color=RED,
                arrowprops=dict(arrowstyle="->", color=RED))
    ax.annotate("0,025", xy=(2.5, 0.012), xytext=(2.9, 0.12), fontsize=12, color=RED,
                arrowprops=dict(arrowstyle="->", color=RED))
    ax.text(0.9, 0.34, "k = 25", fontsize=12, color=BLUE)
    save_fig(fig, "q5_student.png", ABOVE)


def q5_cdf13():
    fig = fig_for(LEFT)
    ax = fig.add_axes([0.13, 0.1, 0.83, 0.84])
    ax.plot([-0.5, 1], [0, 0], color=RED, linewidth=2)
    ax.plot([1, 3], [0, 1], color=RED, linewidth=2)
    ax.plot([3, 4.5], [1, 1], color=RED, linewidth=2)
    ax.axhline(1, color="#999999", linestyle="--", linewidth=0.8)
    ax.axvline(0, color="black", linewidth=0.8)
    ax.set_xlim(-0.5, 4.5)
    ax.set_ylim(-0.08, 1.25)
    ax.set_xticks(range(0, 5))
    ax.set_yticks([0, 0.5, 1])
    ax.set_yticklabels(["0", "0,5", "1"])
    ax.grid(True, color="#e6e6e6")
    ax.text(0.1, 1.1, "F(x)", fontsize=13, color=RED)
    save_fig(fig, "q5_cdf13.png", LEFT)


def q5_pdfcard():
    s = 2
    w, h = FULL[0] * s, FULL[1] * s
    img = Image.new("RGB", (w, h), (253, 253, 250))
    d = ImageDraw.Draw(img)
    d.rectangle((4 * s, 4 * s, w - 4 * s, h - 4 * s), outline=(31, 78, 154), width=2 * s)
    f = font(20 * s)
    fi = font(24 * s, serif=True, italic=True)
    fr = font(24 * s, serif=True)
    d.text((30 * s, 28 * s), "Непрерывная случайная величина X имеет плотность", font=f, fill=(20, 20, 20))
    d.text((70 * s, 125 * s), "f(x) =", font=fi, fill=(20, 20, 20), anchor="lm")
    d.text((160 * s, 125 * s), "{", font=font(80 * s, serif=True), fill=(20, 20, 20), anchor="lm")
    d.text((205 * s, 98 * s), "2x,", font=fi, fill=(31, 78, 154), anchor="lm")
    d.text((320 * s, 98 * s), "если 0 ≤ x ≤ 1,", font=fr, fill=(20, 20, 20), anchor="lm")
    d.text((205 * s, 152 * s), "0,", font=fi, fill=(31, 78, 154), anchor="lm")
    d.text((320 * s, 152 * s), "если x < 0 или x > 1.", font=fr, fill=(20, 20, 20), anchor="lm")
    d.text((30 * s, 215 * s), "Укажите график её функции распределения F(x).", font=f, fill=(20, 20, 20))
    img = img.resize(FULL, Image.LANCZOS)
    save_png(img, "q5_pdfcard.png", 32)


def q5_hist():
    fig = fig_for(ABOVE)
    ax = fig.add_axes([0.08, 0.14, 0.89, 0.8])
    edges = [0, 2, 4, 6, 8, 10, 12, 14]
    heights = [0.06, 0.13, 0.11, 0.07, 0.05, 0.03, 0.01]
    ax.bar(edges[:-1], heights, width=2, align="edge", color=SHADE, edgecolor=BLUE, linewidth=1.2)
    ax.set_xlim(-0.5, 14.5)
    ax.set_ylim(0, 0.15)
    ax.set_xticks(edges)
    ax.set_yticks([0, 0.05, 0.1])
    ax.set_yticklabels(["0", "0,05", "0,1"])
    ax.set_xlabel("x", fontsize=11, labelpad=1)
    ax.grid(True, axis="y", color="#e3e3e3")
    ax.set_axisbelow(True)
    save_fig(fig, "q5_hist.png", ABOVE)


# ------------------------------------------------------------------ answer pictures

def answer_pictures():
    # Venn diagrams of two events.
    for region in ("and", "or", "adiff", "bdiff", "sym", "a", "all"):
        venn("venn_%s.png" % region, region, ANSWER)

    # Graphs that may or may not be distribution functions.
    x = np.linspace(-0.5, 3.5, 300)
    cdf_pic("cdf_ok.png", [(x, 1 / (1 + np.exp(-3 * (x - 1.5))))])
    cdf_pic("cdf_dec.png", [(x, 1 - 1 / (1 + np.exp(-3 * (x - 1.5))))])
    over = np.clip(1.3 * (x - 0.3) / 1.2, 0, 1.3)
    over = np.where(x > 1.5, 1.3 - 0.3 * np.clip((x - 1.5) / 1.0, 0, 1), over)
    cdf_pic("cdf_over.png", [(x, over)])
    wave = np.clip(x / 2.5, 0, 1) * 0.8 + 0.2 * np.sin(2.2 * x) ** 2 * (x > 0) * (x < 3)
    wave = np.where(x >= 3, 1.0, np.where(x <= 0, 0.0, wave))
    cdf_pic("cdf_wave.png", [(x, wave)])

    # Distribution functions for the triangular density on [0; 2].
    def f_tri(t):
        return np.where(t < 0, 0, np.where(t < 1, t * t / 2, np.where(t < 2, 1 - (2 - t) ** 2 / 2, 1)))
    cdf_pic("cdf_tri.png", [(x, f_tri(x))])
    cdf_pic("cdf_lin.png", [(x, np.clip(x / 2, 0, 1))])
    steps = [(-0.5, 0.5, 0), (0.5, 1.5, 0.3), (1.5, 2.5, 0.7), (2.5, 3.5, 1)]
    cdf_pic("cdf_step.png", [(np.array([a, b]), np.array([v, v])) for a, b, v in steps],
            dots=[(0.5, 0.0, True), (1.5, 0.3, True), (2.5, 0.7, True),
                  (0.5, 0.3, False), (1.5, 0.7, False), (2.5, 1.0, False)])

    # Distribution functions on [0; 1] for the density 2x.
    x1 = np.linspace(-0.3, 1.5, 300)
    kw = dict(xlim=(-0.3, 1.5), xticks=(0, 0.5, 1))
    cdf_pic("cdf_x2.png", [(x1, np.clip(x1, 0, 1) ** 2)], **kw)
    cdf_pic("cdf_lin01.png", [(x1, np.clip(x1, 0, 1))], **kw)
    cdf_pic("cdf_sqrt.png", [(x1, np.sqrt(np.clip(x1, 0, 1)))], **kw)
    cdf_pic("cdf_2x.png", [(x1, np.clip(2 * x1, 0, 1))], **kw)

    # Densities (and a few graphs that are not densities) on a common axis 0..5.
    def piece(a, b, f):
        return seg(a, b, f)
    zero_l = (np.array([-0.5, 0.0]), np.array([0.0, 0.0]))
    density_pic("pdf_tri02.png", *zip(zero_l, piece(0, 1, lambda t: t), piece(1, 2, lambda t: 2 - t),
                                      (np.array([2, 5.5]), np.array([0, 0]))))
    density_pic("pdf_uni02.png", *zip(zero_l, (np.array([0, 0, 2, 2]), np.array([0, 0.5, 0.5, 0])),
                                      (np.array([2, 5.5]), np.array([0, 0]))))
    density_pic("pdf_big.png", *zip(zero_l, (np.array([0, 0, 2, 2]), np.array([0, 1, 1, 0])),
                                    (np.array([2, 5.5]), np.array([0, 0]))))
    density_pic("pdf_neg.png", *zip(zero_l, (np.array([0, 0, 2, 2]), np.array([0, -0.25, 1.25, 0])),
                                    (np.array([2, 5.5]), np.array([0, 0]))),
                ylim=(-0.4, 1.4), yticks=(0, 0.5, 1), fill=False)
    density_pic("pdf_exp.png", *zip(zero_l, (np.array([0, 0]), np.array([0, 1])),
                                    piece(0, 5.5, lambda t: np.exp(-t))))
    density_pic("pdf_exp2.png", *zip(zero_l, (np.array([0, 0]), np.array([0, 2])),
                                     piece(0, 5.5, lambda t: 2 * np.exp(-2 * t))),
                ylim=(0, 2.2), yticks=(0, 1, 2))
    density_pic("uni13.png", *zip((np.array([-0.5, 1]), np.array([0, 0])),
                                  (np.array([1, 1, 3, 3]), np.array([0, 0.5, 0.5, 0])),
                                  (np.array([3, 5.5]), np.array([0, 0]))))
    density_pic("uni03.png", *zip(zero_l, (np.array([0, 0, 3, 3]), np.array([0, 1 / 3, 1 / 3, 0])),
                                  (np.array([3, 5.5]), np.array([0, 0]))))
    density_pic("tri13.png", *zip((np.array([-0.5, 1]), np.array([0, 0])),
                                  (np.array([1, 2, 3]), np.array([0, 1, 0])),
                                  (np.array([3, 5.5]), np.array([0, 0]))))
    density_pic("uni35.png", *zip((np.array([-0.5, 3]), np.array([0, 0])),
                                  (np.array([3, 3, 5, 5]), np.array([0, 0.5, 0.5, 0])),
                                  (np.array([5, 5.5]), np.array([0, 0]))))

    # Normal densities on a common axis.
    xn = np.linspace(-5, 5, 300)
    nkw = dict(xlim=(-5, 5), xticks=(-4, -2, 0, 2, 4), ylim=(0, 0.85), yticks=(0, 0.4, 0.8))
    for name, a, s in (("n_s05.png", 0, 0.5), ("n_s1.png", 0, 1), ("n_s15.png", 0, 1.5), ("n_s2.png", 0, 2),
                       ("n_m2.png", 2, 1)):
        density_pic(name, [xn], [normal_pdf(xn, a, s)], **nkw)


# ------------------------------------------------------------------ results background

def cat_jpg():
    w, h = 704, 302
    y, x = np.mgrid[0:h, 0:w]
    t = x / (w - 1)
    top = np.array([247, 250, 255], float)
    bottom = np.array([238, 244, 252], float)
    right = np.array([252, 250, 242], float)
    v = y[..., None] / (h - 1)
    img = (top * (1 - v) + bottom * v) * (1 - 0.35 * t[..., None]) + right * 0.35 * t[..., None]
    grid = ((x % 32) == 0) | ((y % 32) == 0)
    img[grid] -= 7
    # a faint normal curve along the bottom right
    xs = np.arange(w)
    curve = h - 18 - 190 * np.exp(-((xs - 520) / 70.0) ** 2 / 2)
    for cx, cy in zip(xs, curve):
        for dy in (-1, 0, 1):
            yy = int(round(cy)) + dy
            if 0 <= yy < h:
                img[yy, cx] -= (10, 8, 2)
    under = (y > curve[None, :]) & (y < h - 18)
    img[under] -= (4, 3, 0)
    img = np.clip(img, 0, 255).astype(np.uint8)
    Image.fromarray(img).save(os.path.join(OUT, "Cat.jpg"), quality=80, optimize=True, progressive=False)
    written.append("Cat.jpg")


# ------------------------------------------------------------------ sounds

def sounds():
    espeak, sox = shutil.which("espeak-ng"), shutil.which("sox")
    if not sox:
        print("sox not found: sounds skipped", file=sys.stderr)
        return
    tone = os.path.join(OUT, "tone.wav")
    # A short two-note chime: 660 Hz then 880 Hz.
    parts = []
    for i, (freq, dur) in enumerate((("660", "0.18"), ("880", "0.32"))):
        part = os.path.join(OUT, "tone.part%d.wav" % i)
        subprocess.run([sox, "-R", "-n", "-r", "11025", "-b", "16", "-c", "1", part, "synth", dur, "sine", freq,
                        "fade", "q", "0.01", dur, "0.08", "vol", "0.5"], check=True)
        parts.append(part)
    subprocess.run([sox, "-R"] + parts + [tone], check=True)
    for part in parts:
        os.remove(part)
    written.append("tone.wav")
    if not espeak:
        print("espeak-ng not found: spoken prompt skipped", file=sys.stderr)
        return
    raw = os.path.join(OUT, "snd_mc.tmp.wav")
    subprocess.run([espeak, "-v", "ru", "-s", "150", "-w", raw,
                    "Чему равно математическое ожидание постоянной величины?"], check=True)
    subprocess.run([sox, "-R", raw, "-r", "11025", "-b", "16", "-c", "1", os.path.join(OUT, "snd_mc.wav"),
                    "silence", "1", "0.05", "0.5%", "reverse", "silence", "1", "0.05", "0.5%", "reverse",
                    "norm", "-3"], check=True)
    os.remove(raw)
    written.append("snd_mc.wav")


def main():
    os.makedirs(OUT, exist_ok=True)
    venn("q0_venn.png", "none", ABOVE)
    venn("q1_union.png", "or", ABOVE)
    for make in (q0_area, q0_dice, q0_pascal, q0_bars, q0_sigmoid, q1_urn, q1_tree, q1_square, q2_table, q2_cx,
                 q2_tri, q2_pmf, q3_normal, q3_formula, q3_means, q4_clt, q4_binom, q4_galton, q4_freq,
                 q5_student, q5_cdf13, q5_pdfcard, q5_hist):
        make()
    answer_pictures()
    cat_jpg()
    sounds()
    total = 0
    for name in written:
        total += os.path.getsize(os.path.join(OUT, name))
    print("%d files, %d bytes in %s" % (len(written), total, OUT))


if __name__ == "__main__":
    main()
