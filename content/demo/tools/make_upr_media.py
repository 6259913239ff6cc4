#!/usr/bin/python3
"""Regenerates the pictures and the sound of the demo exercises (content/demo/exercises.sql).

Writes content/demo/work/tv/upr_*.png and upr_*.wav and touches no other file there.

Needs Debian's python3-matplotlib (run with /usr/bin/python3, the system interpreter),
espeak-ng with its Russian voice and sox:

    apt-get install python3-matplotlib espeak-ng sox
    /usr/bin/python3 content/demo/tools/make_upr_media.py

Picture sizes follow the exercise window: a question picture shown beside the text gets about
300 x 300 pixels, a picture answer about 120 x 136 pixels (pictures are drawn at their own size,
larger ones are scaled down). All data are fixed, so every run gives the same drawings.
"""

import math
import os
import shutil
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.patches import Circle, Rectangle  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "work", "tv"))

DPI = 100
QUESTION_SIZE = (3.0, 2.9)  # inches at DPI: 300 x 290 pixels
ANSWER_SIZE = (1.2, 1.3)    # 120 x 130 pixels

plt.rcParams.update({
    "font.family": "DejaVu Sans",
    "font.size": 8,
    "axes.linewidth": 0.8,
    "lines.linewidth": 1.6,
})


def save(fig, name):
    path = os.path.join(OUT, name)
    fig.savefig(path, dpi=DPI, facecolor="white", metadata={"Software": None})
    plt.close(fig)
    print(f"{name}: {os.path.getsize(path)} байт")


def linspace(a, b, n=301):
    return [a + (b - a) * i / (n - 1) for i in range(n)]


def normal_pdf(x, a=0.0, s=1.0):
    return math.exp(-((x - a) ** 2) / (2 * s * s)) / (s * math.sqrt(2 * math.pi))


def answer_axes(xlim, ylim):
    """A small answer picture: plain axes with arrows, no frame."""
    fig = plt.figure(figsize=ANSWER_SIZE)
    ax = fig.add_axes([0.08, 0.08, 0.86, 0.86])
    ax.set_xlim(*xlim)
    ax.set_ylim(*ylim)
    for side in ("top", "right"):
        ax.spines[side].set_visible(False)
    # The vertical axis goes through x = 0 and the horizontal one through y = 0 (both lie in the view).
    ax.spines["left"].set_position(("data", 0))
    ax.spines["bottom"].set_position(("data", 0))
    ax.plot(1, 0, ">k", transform=ax.get_yaxis_transform(), clip_on=False, ms=3)
    ax.plot(0, 1, "^k", transform=ax.get_xaxis_transform(), clip_on=False, ms=3)
    ax.set_xticks([])
    ax.set_yticks([])
    return fig, ax


# ------------------------------------------------------------------ question pictures

def venn():
    """Section 1: the event A·B̄ shaded (A without B)."""
    fig = plt.figure(figsize=QUESTION_SIZE)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_xlim(0, 3.0)
    ax.set_ylim(0, 2.9)
    ax.set_aspect("equal")
    ax.axis("off")
    ax.add_patch(Rectangle((0.15, 0.35), 2.7, 2.3, fill=False, lw=1.2))
    ax.text(0.25, 2.42, "Ω", fontsize=14)
    a = Circle((1.15, 1.5), 0.72, facecolor="#f4a460", edgecolor="black", lw=1.2, hatch="///")
    ax.add_patch(a)
    # B drawn over A in white hides the common part, so only A without B stays shaded.
    ax.add_patch(Circle((1.85, 1.5), 0.72, facecolor="white", edgecolor="black", lw=1.2))
    ax.add_patch(Circle((1.15, 1.5), 0.72, fill=False, edgecolor="black", lw=1.2))
    ax.text(0.62, 2.2, "A", fontsize=14, fontweight="bold")
    ax.text(2.27, 2.2, "B", fontsize=14, fontweight="bold")
    ax.text(1.5, 0.1, "Заштрихованная область — ?", ha="center", fontsize=9)
    save(fig, "upr_venn.png")


def cdf_steps():
    """Section 2: F(x) = P(X < x) of a discrete variable with P(1) = 0.2, P(2) = 0.5, P(3) = 0.3."""
    fig = plt.figure(figsize=QUESTION_SIZE)
    ax = fig.add_axes([0.13, 0.12, 0.82, 0.8])
    xs = [-0.5, 1, 2, 3, 4.5]
    levels = [0, 0.2, 0.7, 1.0]
    for i, y in enumerate(levels):
        x0, x1 = xs[i], xs[i + 1]
        ax.plot([x0, x1], [y, y], color="navy")
        if i > 0:  # left end open: F jumps just after the value
            ax.plot(x0, y, "o", mfc="white", mec="navy", ms=5)
        if i < len(levels) - 1:  # right end belongs to the step: F(x) = P(X < x) is left-continuous
            ax.plot(x1, y, "o", color="navy", ms=5)
    for x, y0, y1 in ((1, 0, 0.2), (2, 0.2, 0.7), (3, 0.7, 1.0)):
        ax.plot([x, x], [y0, y1], ":", color="gray", lw=1)
    for y in levels[1:]:
        ax.plot([-0.5, 4.5], [y, y], color="gray", lw=0.4, ls="--", zorder=0)
    ax.set_xlim(-0.5, 4.5)
    ax.set_ylim(-0.05, 1.12)
    ax.set_xticks([0, 1, 2, 3, 4])
    ax.set_yticks([0, 0.2, 0.7, 1.0])
    ax.set_yticklabels(["0", "0,2", "0,7", "1"])
    ax.set_xlabel("x")
    ax.set_title("F(x)", fontsize=10)
    ax.grid(False)
    save(fig, "upr_cdf.png")


def normal_area():
    """Section 3: density of N(10; 2) with the area 8 < x < 13 shaded."""
    a, s = 10.0, 2.0
    fig = plt.figure(figsize=QUESTION_SIZE)
    ax = fig.add_axes([0.1, 0.12, 0.86, 0.8])
    xs = linspace(3, 17)
    ax.plot(xs, [normal_pdf(x, a, s) for x in xs], color="darkgreen")
    fill = linspace(8, 13, 101)
    ax.fill_between(fill, [normal_pdf(x, a, s) for x in fill], color="#9acd32", alpha=0.7)
    ax.axvline(a, color="gray", lw=0.6, ls="--")
    ax.set_xticks([4, 6, 8, 10, 12, 13, 14, 16])
    ax.set_xticklabels(["4", "6", "8", "10", "12", "", "14", "16"])
    ax.text(13, -0.012, "13", ha="center", va="top", fontsize=8, color="darkred")
    ax.set_yticks([0, 0.1, 0.2])
    ax.set_yticklabels(["0", "0,1", "0,2"])
    ax.set_ylim(0, 0.23)
    ax.set_xlim(3, 17)
    ax.set_title("f(x): a = 10, σ = 2", fontsize=9)
    ax.text(10.4, 0.07, "P = ?", fontsize=10)
    for side in ("top", "right"):
        ax.spines[side].set_visible(False)
    save(fig, "upr_norm.png")


# ------------------------------------------------------------------ picture answers

def cdf_candidates():
    """Section 2, single choice: only the first graph can be a distribution function."""
    xs = linspace(-3, 3)
    curves = {
        "upr_fr_1.png": [1 / (1 + math.exp(-2 * x)) for x in xs],            # 0 → 1, non-decreasing
        "upr_fr_2.png": [math.exp(-x * x) for x in xs],                      # rises and falls back
        "upr_fr_3.png": [1.35 / (1 + math.exp(-2 * x)) for x in xs],         # goes above 1
        "upr_fr_4.png": [1.3 / (1 + math.exp(-2 * x)) - 0.3 for x in xs],    # starts below 0
    }
    for name, ys in curves.items():
        fig, ax = answer_axes((-3, 3), (-0.45, 1.5))
        ax.axhline(1, color="gray", ls="--", lw=0.7)
        ax.text(-0.15, 1.03, "1", ha="right", va="bottom", fontsize=7)
        ax.plot(xs, ys, color="navy")
        save(fig, name)


def density_candidates():
    """Section 3, multiple choice: the first two are normal densities, the others are not."""
    xs = linspace(-3.5, 3.5)
    curves = {
        "upr_dn_1.png": [normal_pdf(x, 0, 1) for x in xs],
        "upr_dn_2.png": [normal_pdf(x, 1.2, 0.6) for x in xs],
        "upr_dn_3.png": [0.25 if -2 <= x <= 2 else 0 for x in xs],                  # uniform
        "upr_dn_4.png": [0.9 * math.exp(-0.9 * x) if x >= 0 else 0 for x in xs],    # exponential
        "upr_dn_5.png": [max(0.0, 0.5 - 0.25 * abs(x)) for x in xs],               # Simpson (triangle)
    }
    for name, ys in curves.items():
        fig, ax = answer_axes((-3.5, 3.5), (0, 0.95))
        ax.plot(xs, ys, color="darkred")
        save(fig, name)


def sigma_candidates():
    """Section 3, ordering: normal densities with a = 0 on the same axes, σ = 1, 2, 0.5, 1.5."""
    xs = linspace(-5, 5)
    for name, s in (("upr_ds_1.png", 1.0), ("upr_ds_2.png", 2.0), ("upr_ds_3.png", 0.5), ("upr_ds_4.png", 1.5)):
        fig, ax = answer_axes((-5, 5), (-0.1, 0.86))
        ax.plot(xs, [normal_pdf(x, 0, s) for x in xs], color="purple")
        for x in (-4, -2, 2, 4):
            ax.plot([x, x], [0, 0.025], color="black", lw=0.7)
            ax.text(x, -0.02, str(x).replace("-", "−"), ha="center", va="top", fontsize=6)
        save(fig, name)


def histogram_candidates():
    """Section 4, single choice: only the first histogram is bell-shaped and symmetric."""
    shapes = {
        "upr_hg_1.png": [1, 4, 10, 19, 25, 19, 10, 4, 1],    # normal-like
        "upr_hg_2.png": [28, 20, 14, 10, 7, 5, 3, 2, 1],     # exponential-like
        "upr_hg_3.png": [10, 11, 10, 9, 10, 11, 10, 9, 10],  # uniform-like
        "upr_hg_4.png": [4, 12, 20, 11, 5, 11, 20, 12, 4],   # two peaks
    }
    for name, heights in shapes.items():
        fig, ax = answer_axes((0, 9.4), (0, 31))
        ax.bar([i + 0.5 for i in range(9)], heights, width=1.0, color="#87ceeb", edgecolor="black", lw=0.6)
        save(fig, name)


# ------------------------------------------------------------------ sound

SPEECH = ("Относительная частота события при неограниченном увеличении числа независимых испытаний "
          "сходится по вероятности к его вероятности.")


def sound():
    """Section 4: the statement read aloud; 8 kHz, 8-bit mono PCM keeps it small."""
    name = "upr_teorema.wav"
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "speech.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-s", "150", "-w", raw, SPEECH], check=True)
        subprocess.run(["sox", "-R", "-D", raw, "-r", "8000", "-c", "1", "-b", "8", "-e", "unsigned-integer",
                        os.path.join(OUT, name), "norm", "-1"], check=True)
    print(f"{name}: {os.path.getsize(os.path.join(OUT, name))} байт")


def main():
    for tool in ("espeak-ng", "sox"):
        if shutil.which(tool) is None:
            sys.exit(f"Нужна программа {tool}: apt-get install espeak-ng sox")
    os.makedirs(OUT, exist_ok=True)
    venn()
    cdf_steps()
    normal_area()
    cdf_candidates()
    density_candidates()
    sigma_candidates()
    histogram_candidates()
    sound()


if __name__ == "__main__":
    main()
