"""Backgrounds, menu pictures, bedroom, bathroom and kitchen furniture."""
import math
import random

import cairo

from paint import (OUTLINE, darker, drop_shadow, ellipse, fill_stroke, hexc, lighter, mix, poly, rrect,
                   setc, shape, shine, smooth, smudge, sparkle, star_path, text, vgrad, hgrad, blob_pts,
                   heart_path)
import looks_ui as ui

W_ = (1, 1, 1, 1)


def _rect(ctx, x, y, w, h, fill, lw=3, r=0):
    ctx.new_path()
    if r:
        rrect(ctx, x, y, w, h, r)
    else:
        ctx.rectangle(x, y, w, h)
    fill_stroke(ctx, fill, lw=lw) if lw else (setc(ctx, fill), ctx.fill())


# ---------------------------------------------------------------- shared room backdrop

def room(ctx, W, H, wall="ffe4c4", wall2=None, floor="d9a066", floor_y=300, pattern="stripes",
         floor_kind="wood", window=None):
    """Wall above, floor below; floor_y is the floor line in scene units (y up from the bottom)."""
    fy = H - floor_y
    vgrad(ctx, 0, fy, lighter(hexc(wall), 0.15), hexc(wall))
    ctx.rectangle(0, 0, W, fy)
    ctx.fill()
    wc = hexc(wall2 or wall)
    if pattern == "stripes":
        setc(ctx, darker(wc, 0.94)[:3] + (0.5,))
        for x in range(0, int(W) + 60, 60):
            ctx.rectangle(x, 0, 26, fy)
            ctx.fill()
    elif pattern == "dots":
        setc(ctx, (1, 1, 1, 0.45))
        for j, y in enumerate(range(30, int(fy), 60)):
            for x in range(30 + (j % 2) * 30, int(W), 60):
                ctx.new_path()
                ctx.arc(x, y, 6, 0, 2 * math.pi)
                ctx.fill()
    elif pattern == "tiles":
        setc(ctx, darker(wc, 0.85)[:3] + (0.6,))
        ctx.set_line_width(2)
        for y in range(0, int(fy), 48):
            ctx.move_to(0, y)
            ctx.line_to(W, y)
        for x in range(0, int(W), 48):
            ctx.move_to(x, 0)
            ctx.line_to(x, fy)
        ctx.stroke()
    elif pattern == "hearts":
        for j, y in enumerate(range(40, int(fy), 80)):
            for x in range(40 + (j % 2) * 40, int(W), 80):
                ctx.new_path()
                heart_path(ctx, x, y, 9)
                setc(ctx, (1, 1, 1, 0.45))
                ctx.fill()
    # floor
    fc = hexc(floor)
    vgrad(ctx, fy, H, lighter(fc, 0.1), darker(fc, 0.9))
    ctx.rectangle(0, fy, W, H - fy)
    ctx.fill()
    if floor_kind == "wood":
        setc(ctx, darker(fc, 0.82))
        ctx.set_line_width(2)
        for i, y in enumerate(range(int(fy) + 36, int(H), 36)):
            ctx.move_to(0, y)
            ctx.line_to(W, y)
            ctx.stroke()
            for x in range((i % 2) * 90, int(W), 180):
                ctx.move_to(x, y - 36)
                ctx.line_to(x, y)
                ctx.stroke()
    elif floor_kind == "checker":
        s = 56
        for i, y in enumerate(range(int(fy), int(H), s)):
            for j, x in enumerate(range(0, int(W), s)):
                if (i + j) % 2:
                    ctx.rectangle(x, y, s, s)
        setc(ctx, darker(fc, 0.85))
        ctx.fill()
    elif floor_kind == "tiles":
        setc(ctx, darker(fc, 0.85))
        ctx.set_line_width(2)
        for y in range(int(fy), int(H), 50):
            ctx.move_to(0, y)
            ctx.line_to(W, y)
        for x in range(0, int(W), 70):
            ctx.move_to(x, fy)
            ctx.line_to(x, H)
        ctx.stroke()
    # skirting board
    ctx.rectangle(0, fy - 14, W, 16)
    setc(ctx, W_)
    ctx.fill_preserve()
    setc(ctx, darker(hexc(wall), 0.75))
    ctx.set_line_width(2)
    ctx.stroke()
    if window:
        wx, wy, ww, wh = window
        win(ctx, wx, wy, ww, wh)


def win(ctx, x, y, w, h, curtain="ff8fab"):
    ctx.new_path()
    rrect(ctx, x, y, w, h, 10)
    vgrad(ctx, y, y + h, hexc("8fd3ff"), hexc("d9f3ff"))
    ctx.fill_preserve()
    setc(ctx, W_)
    ctx.set_line_width(10)
    ctx.stroke_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.new_path()
    ctx.arc(x + w * 0.72, y + h * 0.28, min(w, h) * 0.12, 0, 2 * math.pi)
    setc(ctx, hexc("ffd84a"))
    ctx.fill()
    cloud(ctx, x + w * 0.32, y + h * 0.35, min(w, h) * 0.18)
    setc(ctx, W_)
    ctx.set_line_width(8)
    ctx.move_to(x + w / 2, y)
    ctx.line_to(x + w / 2, y + h)
    ctx.move_to(x, y + h / 2)
    ctx.line_to(x + w, y + h / 2)
    ctx.stroke()
    for side in (0, 1):
        cx = x - 14 if side == 0 else x + w + 14
        ctx.new_path()
        ctx.move_to(cx - 22, y - 16)
        ctx.line_to(cx + 22, y - 16)
        ctx.curve_to(cx + 10, y + h * 0.5, cx + 28, y + h * 0.8, cx + 20, y + h + 20)
        ctx.line_to(cx - 20, y + h + 20)
        ctx.curve_to(cx - 28, y + h * 0.8, cx - 10, y + h * 0.5, cx - 22, y - 16)
        fill_stroke(ctx, hexc(curtain), lw=2.5)
    ctx.new_path()
    rrect(ctx, x - 50, y - 24, w + 100, 12, 6)
    fill_stroke(ctx, hexc("c98a4b"), lw=2)


def cloud(ctx, cx, cy, r, a=1.0):
    ctx.new_path()
    for dx, dy, k in ((-1.0, 0.2, 0.7), (-0.3, -0.25, 1.0), (0.5, -0.05, 0.85), (1.1, 0.25, 0.6),
                      (0.0, 0.35, 0.8)):
        ctx.new_sub_path()
        ctx.arc(cx + dx * r, cy + dy * r, r * k, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, a)
    ctx.fill()


def rug(ctx, cx, cy, rx, ry, c1="ff9ecd", c2="ffd6e8"):
    ctx.new_path()
    ellipse(ctx, cx, cy, rx, ry)
    fill_stroke(ctx, hexc(c1), lw=2.5)
    ctx.new_path()
    ellipse(ctx, cx, cy, rx * 0.75, ry * 0.7)
    setc(ctx, hexc(c2))
    ctx.fill()


# ---------------------------------------------------------------- whole-screen pictures

def splash(ctx, W, H):
    g = cairo.RadialGradient(W / 2, H * 0.4, 50, W / 2, H * 0.4, W * 0.7)
    g.add_color_stop_rgb(0, 1.0, 0.93, 0.55)
    g.add_color_stop_rgb(1, 1.0, 0.56, 0.35)
    ctx.set_source(g)
    ctx.paint()
    ctx.save()
    ctx.translate(W / 2, H * 0.4)
    for i in range(16):
        ctx.rotate(2 * math.pi / 16)
        ctx.move_to(0, 0)
        ctx.line_to(-60, -900)
        ctx.line_to(60, -900)
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 0.12)
        ctx.fill()
    ctx.restore()
    ctx.new_path()
    rrect(ctx, W / 2 - 300, H * 0.2, 600, 200, 60)
    fill_stroke(ctx, hexc("7c3aed"), W_, lw=10)
    text(ctx, "Orvendi", W / 2, H * 0.2 + 90, 110, W_, hexc("4c1d95"), 8)
    text(ctx, "GAMES FOR LITTLE HANDS", W / 2, H * 0.2 + 165, 30, hexc("fde68a"))
    for i, (x, y) in enumerate(((180, 150), (850, 120), (120, 560), (900, 600), (700, 90))):
        ui_star(ctx, x, y, 30 + 8 * (i % 3), ["ffd23f", "ff7ac3", "4fb3ff", "6ee7b7", "fb923c"][i])


def ui_star(ctx, x, y, r, col):
    ctx.new_path()
    star_path(ctx, x, y, r, r * 0.45)
    fill_stroke(ctx, hexc(col), W_, lw=4)


def main_bg(ctx, W, H):
    # living room: the girl stands bottom left, the title fills the upper right
    room(ctx, W, H, wall="bfe8ff", floor="f5c27a", floor_y=240, pattern="dots", floor_kind="wood",
         window=(110, 90, 250, 210))
    rug(ctx, 330, H - 95, 260, 50)
    # a sofa and a lamp at the right, under the buttons
    ctx.new_path()
    rrect(ctx, 780, H - 330, 230, 120, 30)
    fill_stroke(ctx, hexc("ff7ac3"), lw=3)
    ctx.new_path()
    rrect(ctx, 760, H - 260, 270, 60, 25)
    fill_stroke(ctx, hexc("f472b6"), lw=3)
    ctx.new_path()
    rrect(ctx, 560, H - 380, 16, 160, 6)
    fill_stroke(ctx, hexc("9ca3af"), lw=2)
    ctx.new_path()
    poly(ctx, [(530, H - 380), (606, H - 380), (590, H - 440), (546, H - 440)])
    fill_stroke(ctx, hexc("ffd23f"), lw=3)
    for i, x in enumerate((420, 600, 880)):
        frame = (x, 60 + (i % 2) * 20, 70, 56)
        ctx.new_path()
        rrect(ctx, *frame, 6)
        fill_stroke(ctx, hexc(["ffd23f", "6ee7b7", "fda4af"][i]), lw=5)


def level_bg(ctx, W, H):
    vgrad(ctx, 0, H, hexc("7dd3fc"), hexc("e0f7ff"))
    ctx.paint()
    for x, y, r in ((160, 120, 40), (520, 80, 30), (880, 140, 45), (300, 300, 25), (760, 330, 28)):
        cloud(ctx, x, y, r, 0.9)
    # rolling hills and a little house in the middle
    ctx.new_path()
    ctx.move_to(0, H * 0.82)
    ctx.curve_to(W * 0.25, H * 0.7, W * 0.45, H * 0.78, W * 0.6, H * 0.74)
    ctx.curve_to(W * 0.78, H * 0.7, W * 0.9, H * 0.76, W, H * 0.72)
    ctx.line_to(W, H)
    ctx.line_to(0, H)
    ctx.close_path()
    setc(ctx, hexc("86efac"))
    ctx.fill()
    ctx.new_path()
    ctx.move_to(0, H * 0.9)
    ctx.curve_to(W * 0.3, H * 0.84, W * 0.6, H * 0.92, W, H * 0.86)
    ctx.line_to(W, H)
    ctx.line_to(0, H)
    ctx.close_path()
    setc(ctx, hexc("4ade80"))
    ctx.fill()
    rng = random.Random(3)
    for i in range(40):
        x, y = rng.uniform(0, W), rng.uniform(H * 0.86, H)
        ctx.new_path()
        ctx.arc(x, y, 5, 0, 2 * math.pi)
        setc(ctx, hexc(["ffffff", "fde047", "f9a8d4"][i % 3]))
        ctx.fill()
    for i in range(14):
        sparkle(ctx, rng.uniform(0, W), rng.uniform(0, H * 0.6), rng.uniform(6, 12), (1, 1, 1, 0.8))


def title(ctx, W, H):
    letters = "My Vellomar"
    cols = ["ff4d6d", "ff8a3d", "ffd23f", "4ade80", "22d3ee", "60a5fa", "a78bfa", "f472b6", "ff4d6d",
            "ff8a3d", "4ade80"]
    ctx.select_font_face("URW Gothic", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(100)
    size = min(H * 0.52, 100 * (W * 0.86) / ctx.text_extents(letters)[4])
    ctx.set_font_size(size)
    total = ctx.text_extents(letters)[4]
    x = W / 2 - total / 2
    ctx.new_path()
    rrect(ctx, 8, H * 0.12, W - 16, H * 0.76, H * 0.3)
    fill_stroke(ctx, (1, 1, 1, 0.85), hexc("ff8fab"), lw=6)
    for i, ch in enumerate(letters):
        adv = ctx.text_extents(ch)[4]
        if ch != " ":
            ctx.save()
            ctx.translate(x + adv / 2, H * 0.66)
            ctx.rotate((-1) ** i * 0.06)
            ctx.new_path()
            ctx.move_to(-adv / 2, 0)
            ctx.text_path(ch)
            setc(ctx, OUTLINE)
            ctx.set_line_width(9)
            ctx.stroke_preserve()
            setc(ctx, hexc(cols[i % len(cols)]))
            ctx.fill()
            ctx.restore()
        x += adv
    sparkle(ctx, W * 0.08, H * 0.18, 18, hexc("ffd23f"))
    sparkle(ctx, W * 0.93, H * 0.82, 14, hexc("ffd23f"))


def level_card(ctx, W, H, kind="bath", number=1):
    frame = {"bath": "38bdf8", "kitchen": "fb923c", "laundry": "a78bfa", "room": "f472b6"}[kind]
    ctx.new_path()
    rrect(ctx, 6, 10, W - 12, H - 16, 34)
    ctx.set_source_rgba(0, 0, 0, 0.2)
    ctx.fill()
    ctx.new_path()
    rrect(ctx, 4, 4, W - 12, H - 16, 34)
    setc(ctx, hexc(frame))
    ctx.fill_preserve()
    setc(ctx, W_)
    ctx.set_line_width(8)
    ctx.stroke()
    ctx.save()
    ctx.new_path()
    rrect(ctx, 22, 22, W - 48, H - 52, 22)
    ctx.clip()
    iw, ih = W - 48, H - 52
    ctx.translate(22, 22)
    if kind == "bath":
        vgrad(ctx, 0, ih, hexc("cff4ff"), hexc("9be3ff"))
        ctx.paint()
        setc(ctx, hexc("7dd3fc"))
        ctx.set_line_width(2)
        for y in range(0, int(ih), 30):
            ctx.move_to(0, y)
            ctx.line_to(iw, y)
        ctx.stroke()
        bathtub(ctx, iw * 0.05, ih * 0.3, iw * 0.9, ih * 0.66)
    elif kind == "kitchen":
        kitchen_card(ctx, iw, ih)
    elif kind == "laundry":
        from looks_laundry import machine_body
        vgrad(ctx, 0, ih, hexc("ede9fe"), hexc("c4b5fd"))
        ctx.paint()
        machine_body(ctx, iw * 0.28, ih * 0.06, iw * 0.44, ih * 0.9, door=True)
        for i, c in enumerate(("ef4444", "3b82f6", "facc15")):
            ctx.new_path()
            ellipse(ctx, iw * (0.12 + 0.78 * (i == 2)), ih * (0.75 + 0.07 * i), iw * 0.09, ih * 0.08)
            fill_stroke(ctx, hexc(c), lw=2)
    else:
        vgrad(ctx, 0, ih, hexc("ffe4f1"), hexc("ffc2df"))
        ctx.paint()
        _rect(ctx, 0, ih * 0.7, iw, ih * 0.3, hexc("d9a066"), lw=0)
        bed(ctx, iw * 0.1, ih * 0.28, iw * 0.8, ih * 0.6)
    ctx.restore()
    # level number badge
    ctx.new_path()
    star_path(ctx, W - 52, 48, 36, 17)
    fill_stroke(ctx, hexc("ffd23f"), W_, lw=4)
    text(ctx, str(number), W - 52, 50, 26, hexc("b45309"))


def kitchen_card(ctx, iw, ih):
    """A whole kitchen, so the card reads as one and not as an oven: the fridge, a worktop run with a
    hob carrying two pots over the stove's knobs and a sink with its tap, a wall cupboard. The top
    right corner stays free for the level star."""
    vgrad(ctx, 0, ih, hexc("fff3c4"), hexc("ffe08a"))
    ctx.paint()
    run0, run1 = iw * 0.31, iw + 4          # the worktop run, right of the fridge
    top, slab = ih * 0.52, ih * 0.06        # worktop height and thickness
    base = ih * 0.88                        # floor line
    hob0, hob1 = iw * 0.33, iw * 0.63       # the stove under the hob
    # floor, checkered like the kitchen's own
    _rect(ctx, 0, base, iw, ih - base, hexc("e9a15b"), lw=0)
    step = ih * 0.12
    for i in range(int(iw / step) + 1):
        _rect(ctx, i * step, base + (i % 2) * (ih - base) / 2, step / 2 + 0.5, (ih - base) / 2, hexc("d4894a"),
              lw=0)
    # tiled backsplash behind the worktop
    _rect(ctx, run0, ih * 0.34, run1 - run0, top - ih * 0.34, hexc("bde7ff"), lw=0)
    setc(ctx, hexc("8ccbea"))
    ctx.set_line_width(1.5)
    tile = ih * 0.09
    for k in range(1, int((run1 - run0) / tile) + 1):
        ctx.move_to(run0 + k * tile, ih * 0.34)
        ctx.line_to(run0 + k * tile, top)
    ctx.move_to(run0, (ih * 0.34 + top) / 2)
    ctx.line_to(run1, (ih * 0.34 + top) / 2)
    ctx.stroke()
    # wall cupboard with three doors
    cx0, cw, cy0, ch = iw * 0.34, iw * 0.42, ih * 0.03, ih * 0.2
    _rect(ctx, cx0, cy0, cw, ch, hexc("fb923c"), lw=3, r=6)
    dw = (cw - 10) / 3.0
    for i in range(3):
        dx = cx0 + 5 + i * dw
        _rect(ctx, dx + 3, cy0 + 6, dw - 6, ch - 12, lighter(hexc("fb923c"), 0.25), lw=2, r=4)
        kx = dx + dw - 10 if i != 1 else dx + 10
        ctx.new_path()
        ctx.arc(kx, cy0 + ch * 0.7, 3.5, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("ffd23f"), lw=1.5)
    # base cabinets: the stove's white front with its knobs, cupboard doors under the sink
    _rect(ctx, run0, top + slab, run1 - run0, base - top - slab, hexc("fb923c"), lw=3)
    _rect(ctx, hob0, top + slab, hob1 - hob0, base - top - slab, W_, lw=3)
    _rect(ctx, hob0 + 6, top + slab + 5, hob1 - hob0 - 12, ih * 0.08, hexc("cbd5e1"), lw=2, r=4)
    for k, c in enumerate(("ef4444", "3b82f6", "ef4444", "3b82f6")):
        ctx.new_path()
        ctx.arc(hob0 + (hob1 - hob0) * (0.2 + 0.2 * k), top + slab + 5 + ih * 0.04, ih * 0.028, 0, 2 * math.pi)
        fill_stroke(ctx, hexc(c), lw=1.8)
    _rect(ctx, hob0 + 10, top + slab + ih * 0.16, hob1 - hob0 - 20, ih * 0.025, hexc("9ca3af"), lw=1.5, r=2)
    dw = (iw - hob1 - 8) / 2.0
    for i in range(2):
        dx = hob1 + 4 + i * dw
        _rect(ctx, dx + 3, top + slab + 6, dw - 6, base - top - slab - 12, hexc("fdba74"), lw=2, r=4)
        ctx.new_path()
        ctx.arc(dx + (dw - 12 if i == 0 else 12), top + slab + (base - top - slab) * 0.35, 3.5, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("ffd23f"), lw=1.5)
    # worktop slab with the dark hob set into it
    _rect(ctx, run0 - 4, top, run1 - run0 + 8, slab, hexc("f1f5f9"), lw=3, r=3)
    _rect(ctx, hob0 + 4, top + 1.5, hob1 - hob0 - 8, slab * 0.45, hexc("1f2937"), lw=0, r=2)
    # two pots on the hob: a red one with its lid and steam, a blue pan with a long handle
    px, pw, ph = hob0 + iw * 0.03, iw * 0.13, ih * 0.15
    for hx in (px - 5, px + pw - 1):
        _rect(ctx, hx, top - ph * 0.7, 6, 5, hexc("b91c1c"), lw=1.5, r=2)
    ctx.new_path()
    rrect(ctx, px, top - ph, pw, ph, 5)
    vgrad(ctx, top - ph, top, lighter(hexc("ef4444"), 0.2), darker(hexc("ef4444"), 0.85))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.new_path()
    ellipse(ctx, px + pw / 2, top - ph, pw * 0.56, ih * 0.03)
    fill_stroke(ctx, hexc("f87171"), lw=2.2)
    ctx.new_path()
    ellipse(ctx, px + pw / 2, top - ph - ih * 0.035, pw * 0.12, ih * 0.018)
    fill_stroke(ctx, hexc("7f1d1d"), lw=1.6)
    ctx.set_line_width(3)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    for k in (-1, 1):
        sx0 = px + pw / 2 + k * pw * 0.22
        ctx.move_to(sx0, top - ph - ih * 0.05)
        ctx.curve_to(sx0 - 6, top - ph - ih * 0.08, sx0 + 6, top - ph - ih * 0.1, sx0, top - ph - ih * 0.13)
        ctx.stroke()
    bx, bw, bh = hob1 - iw * 0.13, iw * 0.1, ih * 0.09
    ctx.new_path()
    rrect(ctx, bx + bw - 2, top - bh * 0.75, iw * 0.08, 6, 3)
    fill_stroke(ctx, hexc("1e3a8a"), lw=2)
    ctx.new_path()
    rrect(ctx, bx, top - bh, bw, bh, 4)
    vgrad(ctx, top - bh, top, lighter(hexc("3b82f6"), 0.25), darker(hexc("3b82f6"), 0.85))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.new_path()
    ellipse(ctx, bx + bw / 2, top - bh, bw * 0.52, ih * 0.022)
    fill_stroke(ctx, hexc("fde68a"), lw=2)
    # the sink in the worktop and its tall tap, a drop falling
    sx0, sw = iw * 0.71, iw * 0.22
    ctx.new_path()
    rrect(ctx, sx0, top - 3, sw, slab * 0.7, 3)
    fill_stroke(ctx, hexc("94a3b8"), lw=2.2)
    tx, reach = sx0 + sw * 0.3, sw * 0.35
    for colour, lw in ((OUTLINE, 8), (hexc("e2e8f0"), 4.5)):
        setc(ctx, colour)
        ctx.set_line_width(lw)
        ctx.move_to(tx, top - 2)
        ctx.line_to(tx, top - ih * 0.1)
        ctx.curve_to(tx, top - ih * 0.18, tx + reach, top - ih * 0.18, tx + reach, top - ih * 0.09)
        ctx.stroke()
    dx, dy = tx + reach, top - ih * 0.06
    ctx.new_path()
    ctx.move_to(dx, dy)
    ctx.curve_to(dx + 3, dy + ih * 0.025, dx + 3, dy + ih * 0.04, dx, dy + ih * 0.04)
    ctx.curve_to(dx - 3, dy + ih * 0.04, dx - 3, dy + ih * 0.025, dx, dy)
    fill_stroke(ctx, hexc("7dd3fc"), lw=1.2)
    # the fridge, with a heart magnet
    fx, fw = iw * 0.03, iw * 0.25
    fridge_body(ctx, fx, ih * 0.06, fw, base - ih * 0.06 + 2, open_=False)
    ctx.new_path()
    heart_path(ctx, fx + fw * 0.6, ih * 0.2, fw * 0.09)
    fill_stroke(ctx, hexc("f472b6"), lw=1.5)


def bed(ctx, x, y, w, h):
    ctx.new_path()
    rrect(ctx, x, y, w * 0.14, h, 10)
    fill_stroke(ctx, hexc("c084fc"), lw=3)
    ctx.new_path()
    rrect(ctx, x + w * 0.06, y + h * 0.45, w * 0.9, h * 0.35, 12)
    fill_stroke(ctx, hexc("f9a8d4"), lw=3)
    ctx.new_path()
    rrect(ctx, x + w * 0.16, y + h * 0.32, w * 0.22, h * 0.18, 12)
    fill_stroke(ctx, W_, lw=3)
    ctx.new_path()
    rrect(ctx, x + w * 0.4, y + h * 0.38, w * 0.56, h * 0.3, 12)
    fill_stroke(ctx, hexc("a78bfa"), lw=3)
    for k in (0.1, 0.9):
        ctx.new_path()
        rrect(ctx, x + w * k, y + h * 0.8, w * 0.05, h * 0.2, 3)
        fill_stroke(ctx, hexc("7c3aed"), lw=2)


# ---------------------------------------------------------------- bedroom

def bedroom_bg(ctx, W, H):
    room(ctx, W, H, wall="e9d5ff", floor="d9a066", floor_y=310, pattern="hearts", floor_kind="wood",
         window=(560, 120, 170, 150))
    rug(ctx, 600, H - 130, 300, 60)


def tv(ctx, W, H):
    # low cabinet with the screen on top
    ctx.new_path()
    rrect(ctx, 8, H * 0.62, W - 16, H * 0.34, 10)
    fill_stroke(ctx, hexc("c98a4b"), lw=3)
    for i in range(2):
        ctx.new_path()
        rrect(ctx, 16 + i * (W - 32) / 2.0, H * 0.66, (W - 40) / 2.0, H * 0.26, 6)
        fill_stroke(ctx, hexc("e0a86a"), lw=2)
        ctx.new_path()
        ctx.arc(16 + i * (W - 32) / 2.0 + (W - 40) / 4.0, H * 0.79, 4, 0, 2 * math.pi)
        setc(ctx, OUTLINE)
        ctx.fill()
    ctx.new_path()
    rrect(ctx, W * 0.42, H * 0.52, W * 0.16, H * 0.12, 3)
    fill_stroke(ctx, hexc("4b5563"), lw=2.5)
    ctx.new_path()
    rrect(ctx, 10, H * 0.08, W - 20, H * 0.46, 14)
    fill_stroke(ctx, hexc("374151"), lw=3)
    ctx.new_path()
    rrect(ctx, 22, H * 0.12, W - 44, H * 0.38, 8)
    vgrad(ctx, H * 0.12, H * 0.5, hexc("60a5fa"), hexc("a7f3d0"))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    # a cartoon on the screen: sun and hill
    ctx.new_path()
    ctx.arc(W * 0.68, H * 0.22, H * 0.05, 0, 2 * math.pi)
    setc(ctx, hexc("fde047"))
    ctx.fill()
    ctx.new_path()
    ellipse(ctx, W * 0.4, H * 0.5, W * 0.35, H * 0.12)
    setc(ctx, hexc("22c55e"))
    ctx.fill()
    ctx.restore()
    shine(ctx, W * 0.28, H * 0.18, W * 0.12, H * 0.03, 0.4)


def fireplace(ctx, W, H):
    ctx.new_path()
    rrect(ctx, 4, H * 0.12, W - 8, H * 0.86, 8)
    fill_stroke(ctx, hexc("e07a5f"), lw=3)
    setc(ctx, darker(hexc("e07a5f"), 0.8))
    ctx.set_line_width(2)
    for j, y in enumerate(range(int(H * 0.12) + 22, int(H), 22)):
        ctx.move_to(6, y)
        ctx.line_to(W - 6, y)
        for x in range(int((j % 2) * 24) + 6, int(W), 48):
            ctx.move_to(x, y - 22)
            ctx.line_to(x, y)
    ctx.stroke()
    ctx.new_path()
    rrect(ctx, 0, H * 0.06, W, H * 0.1, 6)
    fill_stroke(ctx, hexc("f5f0e6"), lw=3)
    ctx.new_path()
    ctx.move_to(W * 0.22, H - 4)
    ctx.line_to(W * 0.22, H * 0.52)
    ctx.arc(W / 2, H * 0.52, W * 0.28, math.pi, 0)
    ctx.line_to(W * 0.78, H - 4)
    ctx.close_path()
    fill_stroke(ctx, hexc("2b1d1a"), lw=3)
    for k, c, s in ((0, "ff8a3d", 1.0), (1, "ffd23f", 0.6)):
        ctx.new_path()
        cx, by = W / 2, H - 22
        ctx.move_to(cx - W * 0.18 * s, by)
        ctx.curve_to(cx - W * 0.2 * s, by - H * 0.2 * s, cx - W * 0.02, by - H * 0.2 * s, cx, by - H * 0.34 * s)
        ctx.curve_to(cx + W * 0.04, by - H * 0.2 * s, cx + W * 0.22 * s, by - H * 0.18 * s, cx + W * 0.18 * s, by)
        ctx.close_path()
        setc(ctx, hexc(c))
        ctx.fill()
    for i in range(3):
        ctx.new_path()
        rrect(ctx, W * 0.3 + i * 16, H - 26, W * 0.2, 10, 5)
        fill_stroke(ctx, hexc("8b5a2b"), lw=2)


def wardrobe(ctx, W, H, colour="f4a261"):
    c = hexc(colour)
    ctx.new_path()
    rrect(ctx, 6, 12, W - 12, H - 30, 10)
    fill_stroke(ctx, c, lw=3)
    ctx.new_path()
    rrect(ctx, 0, 4, W, 18, 6)
    fill_stroke(ctx, darker(c, 0.85), lw=3)
    for i in range(2):
        x = 16 + i * (W - 32) / 2.0
        ctx.new_path()
        rrect(ctx, x, 30, (W - 40) / 2.0, H - 70, 8)
        fill_stroke(ctx, lighter(c, 0.2), lw=2.5)
        ctx.new_path()
        rrect(ctx, x + 10, 44, (W - 40) / 2.0 - 20, H * 0.35, 6)
        setc(ctx, lighter(c, 0.35))
        ctx.fill()
        ctx.new_path()
        ctx.arc(W / 2 + (-10 if i == 0 else 10), H * 0.5, 6, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("ffd23f"), lw=2)
    for k in (0.15, 0.85):
        ctx.new_path()
        rrect(ctx, W * k - 10, H - 22, 20, 18, 4)
        fill_stroke(ctx, darker(c, 0.7), lw=2)


def sofa(ctx, W, H, colour="60a5fa"):
    c = hexc(colour)
    ctx.new_path()
    rrect(ctx, W * 0.08, 8, W * 0.84, H * 0.5, 30)
    fill_stroke(ctx, c, lw=3)
    for i in range(3):
        ctx.new_path()
        rrect(ctx, W * 0.13 + i * W * 0.25, 22, W * 0.24, H * 0.36, 18)
        fill_stroke(ctx, lighter(c, 0.2), lw=2.5)
    ctx.new_path()
    rrect(ctx, W * 0.06, H * 0.42, W * 0.88, H * 0.3, 18)
    fill_stroke(ctx, lighter(c, 0.1), lw=3)
    for s in (0, 1):
        ctx.new_path()
        rrect(ctx, 4 + s * (W - 64), H * 0.3, 60, H * 0.5, 24)
        fill_stroke(ctx, darker(c, 0.88), lw=3)
    for k in (0.14, 0.86):
        ctx.new_path()
        rrect(ctx, W * k - 8, H * 0.8, 16, H * 0.17, 4)
        fill_stroke(ctx, hexc("8b5a2b"), lw=2)
    ctx.new_path()
    rrect(ctx, W * 0.2, H * 0.2, W * 0.14, H * 0.18, 10)
    fill_stroke(ctx, hexc("ffd23f"), lw=2.5)


def coffee_table(ctx, W, H):
    ctx.new_path()
    ellipse(ctx, W / 2, H * 0.28, W * 0.47, H * 0.2)
    fill_stroke(ctx, hexc("b7794a"), lw=3)
    ctx.new_path()
    ellipse(ctx, W / 2, H * 0.24, W * 0.44, H * 0.15)
    setc(ctx, hexc("d69a62"))
    ctx.fill()
    for x in (0.18, 0.42, 0.58, 0.82):
        ctx.new_path()
        rrect(ctx, W * x - 6, H * 0.36, 12, H * 0.6, 4)
        fill_stroke(ctx, hexc("9a6236"), lw=2)
    # a vase with a flower
    ctx.new_path()
    rrect(ctx, W * 0.62, H * 0.02, 16, 24, 6)
    fill_stroke(ctx, hexc("60a5fa"), lw=2)


def photo_frame(ctx, W, H, colour="ffd23f", scene="mountain"):
    ctx.new_path()
    rrect(ctx, 4, 4, W - 8, H - 8, 8)
    fill_stroke(ctx, hexc(colour), lw=3)
    ctx.new_path()
    rrect(ctx, 14, 14, W - 28, H - 28, 4)
    vgrad(ctx, 14, H - 14, hexc("93c5fd"), hexc("dbeafe"))
    ctx.fill()
    ctx.save()
    ctx.rectangle(14, 14, W - 28, H - 28)
    ctx.clip()
    if scene == "mountain":
        ctx.new_path()
        poly(ctx, [(10, H - 14), (W * 0.4, H * 0.35), (W * 0.65, H * 0.6), (W * 0.8, H * 0.45), (W, H - 14)])
        setc(ctx, hexc("22c55e"))
        ctx.fill()
        ctx.new_path()
        ctx.arc(W * 0.72, H * 0.28, 9, 0, 2 * math.pi)
        setc(ctx, hexc("fde047"))
        ctx.fill()
    else:  # a smiling face portrait
        ctx.new_path()
        ctx.arc(W / 2, H * 0.45, W * 0.22, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("ffd7b5"), lw=2)
        ctx.new_path()
        ctx.arc(W / 2, H * 0.48, W * 0.1, 0.2, math.pi - 0.2)
        setc(ctx, OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
        ctx.new_path()
        ellipse(ctx, W / 2, H * 0.95, W * 0.35, H * 0.25)
        setc(ctx, hexc("f472b6"))
        ctx.fill()
    ctx.restore()


# ---------------------------------------------------------------- bathroom

def bath_bg(ctx, W, H):
    room(ctx, W, H, wall="bde7ff", floor="cfe3f0", floor_y=170, pattern="tiles", floor_kind="tiles")


def bath_wall(ctx, W, H):
    # tiled wall standing on the floor line; a border of darker tiles and a small window
    vgrad(ctx, 0, H, hexc("e0f4ff"), hexc("b9e4fb"))
    ctx.rectangle(0, 0, W, H)
    ctx.fill()
    setc(ctx, hexc("8ccbea"))
    ctx.set_line_width(2)
    for y in range(0, int(H), 40):
        ctx.move_to(0, y)
        ctx.line_to(W, y)
    for x in range(0, int(W), 40):
        ctx.move_to(x, 0)
        ctx.line_to(x, H)
    ctx.stroke()
    ctx.rectangle(0, H * 0.62, W, 40)
    setc(ctx, hexc("38bdf8"))
    ctx.fill()
    ctx.rectangle(0, H - 14, W, 14)
    setc(ctx, W_)
    ctx.fill()
    win(ctx, W * 0.4, H * 0.1, 140, 110, curtain="7dd3fc")
    # a shelf with bottles
    ctx.new_path()
    rrect(ctx, W * 0.58, H * 0.3, 130, 12, 5)
    fill_stroke(ctx, W_, lw=2)
    for i, c in enumerate(("f472b6", "a78bfa", "4ade80")):
        ctx.new_path()
        rrect(ctx, W * 0.58 + 14 + i * 38, H * 0.3 - 40, 24, 40, 6)
        fill_stroke(ctx, hexc(c), lw=2)


def bathtub(ctx, x, y, w, h):
    ctx.new_path()
    ctx.move_to(x, y + h * 0.22)
    ctx.line_to(x + w, y + h * 0.22)
    ctx.curve_to(x + w, y + h * 0.8, x + w * 0.85, y + h * 0.86, x + w * 0.7, y + h * 0.86)
    ctx.line_to(x + w * 0.3, y + h * 0.86)
    ctx.curve_to(x + w * 0.15, y + h * 0.86, x, y + h * 0.8, x, y + h * 0.22)
    ctx.close_path()
    fill_stroke(ctx, W_, lw=3)
    ctx.new_path()
    rrect(ctx, x - 6, y + h * 0.14, w + 12, h * 0.12, h * 0.06)
    fill_stroke(ctx, hexc("f1f5f9"), lw=3)
    for k in (0.18, 0.82):
        ctx.new_path()
        ellipse(ctx, x + w * k, y + h * 0.92, w * 0.05, h * 0.07)
        fill_stroke(ctx, hexc("fbbf24"), lw=2.5)
    rng = random.Random(7)
    for i in range(12):
        bx = x + w * rng.uniform(0.1, 0.9)
        by = y + h * rng.uniform(0.0, 0.18)
        ctx.new_path()
        ctx.arc(bx, by, h * rng.uniform(0.05, 0.1), 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.fill_preserve()
        ctx.set_source_rgba(0.5, 0.75, 0.95, 0.9)
        ctx.set_line_width(1.5)
        ctx.stroke()
    # tap
    ctx.new_path()
    rrect(ctx, x + w * 0.86, y - h * 0.02, w * 0.04, h * 0.18, 3)
    fill_stroke(ctx, hexc("cbd5e1"), lw=2)
    ctx.new_path()
    rrect(ctx, x + w * 0.8, y - h * 0.04, w * 0.1, h * 0.05, 3)
    fill_stroke(ctx, hexc("cbd5e1"), lw=2)


def bath_tub(ctx, W, H):
    bathtub(ctx, 10, 14, W - 20, H - 16)


def bath_mat(ctx, W, H):
    ctx.new_path()
    rrect(ctx, 4, 8, W - 8, H - 16, H * 0.4)
    fill_stroke(ctx, hexc("a7f3d0"), lw=3)
    ctx.new_path()
    rrect(ctx, 16, 18, W - 32, H - 36, H * 0.3)
    setc(ctx, hexc("6ee7b7"))
    ctx.set_line_width(4)
    ctx.set_dash([8, 6])
    ctx.stroke()
    ctx.set_dash([])


def drawer(ctx, W, H):
    ctx.new_path()
    rrect(ctx, 6, 6, W - 12, H - 20, 10)
    fill_stroke(ctx, hexc("fde68a"), lw=3)
    for i in range(3):
        y = 16 + i * (H - 40) / 3.0
        ctx.new_path()
        rrect(ctx, 16, y, W - 32, (H - 52) / 3.0, 6)
        fill_stroke(ctx, hexc("fcd34d"), lw=2.5)
        ctx.new_path()
        rrect(ctx, W / 2 - 14, y + (H - 52) / 6.0 - 4, 28, 8, 4)
        fill_stroke(ctx, hexc("f97316"), lw=2)
    for k in (0.15, 0.85):
        ctx.new_path()
        rrect(ctx, W * k - 6, H - 16, 12, 14, 3)
        fill_stroke(ctx, hexc("b45309"), lw=2)


def towel_stand(ctx, W, H, colour="f472b6"):
    """A towel hanging over the rail of its stand: the front drops lower than the back, a woven
    stripe near the hem and a fringe, so it reads as a towel and not a board."""
    c = hexc(colour)
    ctx.new_path()
    rrect(ctx, W / 2 - 5, 20, 10, H - 34, 5)
    fill_stroke(ctx, hexc("cbd5e1"), lw=2.5)
    ctx.new_path()
    ellipse(ctx, W / 2, H - 10, W * 0.38, 8)
    fill_stroke(ctx, hexc("94a3b8"), lw=2.5)
    # the back half, a little shorter, shows at the right
    ctx.new_path()
    rrect(ctx, 16, 24, W - 24, H * 0.4, 8)
    fill_stroke(ctx, darker(c, 0.8), lw=2.5)
    # the front half with soft wavy sides
    x0, x1, y0, y1 = 10, W - 18, 22, 24 + H * 0.48
    ctx.new_path()
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y0)
    ctx.curve_to(x1 + 3, y0 + (y1 - y0) * 0.4, x1 - 3, y0 + (y1 - y0) * 0.7, x1, y1)
    ctx.curve_to((x0 + x1) / 2 + 8, y1 + 4, (x0 + x1) / 2 - 8, y1 - 3, x0, y1)
    ctx.curve_to(x0 - 3, y0 + (y1 - y0) * 0.7, x0 + 3, y0 + (y1 - y0) * 0.4, x0, y0)
    ctx.close_path()
    vgrad(ctx, y0, y1, lighter(c, 0.15), darker(c, 0.92))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    for k, lw in ((0.7, 7), (0.82, 3.5)):
        y = y0 + (y1 - y0) * k
        ctx.set_line_width(lw)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.move_to(x0 + 2, y)
        ctx.curve_to((x0 + x1) / 2 - 8, y + 3, (x0 + x1) / 2 + 8, y - 2, x1 - 2, y + 1)
        ctx.stroke()
    ctx.set_line_width(2)
    setc(ctx, darker(c, 0.7))
    for i in range(8):
        x = x0 + 4 + i * (x1 - x0 - 8) / 7.0
        ctx.move_to(x, y1 + 1)
        ctx.line_to(x, y1 + 9)
        ctx.stroke()
    # the rail over which it hangs
    ctx.new_path()
    rrect(ctx, 4, 16, W - 8, 10, 5)
    fill_stroke(ctx, hexc("cbd5e1"), lw=2.5)


def wash_basin(ctx, W, H):
    # mirror on top, basin on a pedestal below
    ctx.new_path()
    ellipse(ctx, W / 2, H * 0.2, W * 0.34, H * 0.18)
    fill_stroke(ctx, hexc("fbbf24"), lw=3)
    ctx.new_path()
    ellipse(ctx, W / 2, H * 0.2, W * 0.28, H * 0.145)
    vgrad(ctx, 0, H * 0.35, hexc("e0f2fe"), hexc("93c5fd"))
    ctx.fill()
    shine(ctx, W * 0.4, H * 0.15, W * 0.07, H * 0.03, 0.7)
    ctx.new_path()
    rrect(ctx, W * 0.42, H * 0.44, W * 0.16, H * 0.52, 8)
    fill_stroke(ctx, W_, lw=3)
    ctx.new_path()
    ctx.move_to(W * 0.06, H * 0.44)
    ctx.line_to(W * 0.94, H * 0.44)
    ctx.curve_to(W * 0.92, H * 0.6, W * 0.7, H * 0.64, W / 2, H * 0.64)
    ctx.curve_to(W * 0.3, H * 0.64, W * 0.08, H * 0.6, W * 0.06, H * 0.44)
    ctx.close_path()
    fill_stroke(ctx, W_, lw=3)
    ctx.new_path()
    rrect(ctx, W * 0.47, H * 0.36, W * 0.06, H * 0.09, 3)
    fill_stroke(ctx, hexc("cbd5e1"), lw=2)
    ctx.new_path()
    rrect(ctx, W * 0.4, H * 0.36, W * 0.16, H * 0.03, 2)
    fill_stroke(ctx, hexc("cbd5e1"), lw=2)


# ---------------------------------------------------------------- kitchen

def kitchen_bg(ctx, W, H):
    room(ctx, W, H, wall="fff3c4", wall2="ffe9a8", floor="e9a15b", floor_y=250, pattern="tiles",
         floor_kind="checker", window=(690, 110, 200, 150))
    # a little wall shelf at the top left, beside upper cupboard 2: the loose can up there rests on it
    # (its top is window y 691; the picture stands 1.04 wide on screen about x 512)
    top = 768 - 691
    for bx in (22, 82):
        ctx.new_path()
        poly(ctx, [(bx - 4, top + 10), (bx + 4, top + 10), (bx + 4, top + 34), (bx - 14, top + 10)])
        fill_stroke(ctx, hexc("a16207"), lw=2)
    ctx.new_path()
    rrect(ctx, -6, top, 112, 12, 3)
    fill_stroke(ctx, hexc("c98a4b"), lw=2.5)


def counter(ctx, W, H, niche_x=None, niche_y=None):
    # backsplash at the top, worktop slab, cabinet front below; a marked niche for the bread maker
    top = H * 0.34
    ctx.new_path()
    rrect(ctx, 0, 0, W, top, 6)
    setc(ctx, hexc("bde7ff"))
    ctx.fill()
    setc(ctx, hexc("8ccbea"))
    ctx.set_line_width(1.5)
    for x in range(0, int(W), 30):
        ctx.move_to(x, 0)
        ctx.line_to(x, top)
    ctx.move_to(0, top / 2)
    ctx.line_to(W, top / 2)
    ctx.stroke()
    ctx.new_path()
    rrect(ctx, 0, top, W, H * 0.1, 5)
    fill_stroke(ctx, hexc("f1f5f9"), lw=3)
    ctx.new_path()
    rrect(ctx, 4, top + H * 0.1, W - 8, H * 0.56 - 4, 6)
    fill_stroke(ctx, hexc("fb923c"), lw=3)
    for i in range(5):
        x = 10 + i * (W - 20) / 5.0
        ctx.new_path()
        rrect(ctx, x + 4, top + H * 0.14, (W - 20) / 5.0 - 8, H * 0.46, 6)
        fill_stroke(ctx, hexc("fdba74"), lw=2)
    if niche_x is not None:
        ctx.new_path()
        rrect(ctx, niche_x - 58, niche_y - 46, 116, 92, 10)
        fill_stroke(ctx, hexc("7c2d12", 0.55), lw=0)
        ctx.new_path()
        rrect(ctx, niche_x - 58, niche_y - 46, 116, 92, 10)
        ctx.set_line_width(4)
        ctx.set_dash([10, 6])
        setc(ctx, W_)
        ctx.stroke()
        ctx.set_dash([])


def cupboard_inner(ctx, W, H, shelves=2):
    ctx.new_path()
    rrect(ctx, 2, 2, W - 4, H - 4, 6)
    fill_stroke(ctx, hexc("a16207"), lw=3)
    ctx.new_path()
    rrect(ctx, 10, 10, W - 20, H - 20, 4)
    setc(ctx, hexc("7c4a1e"))
    ctx.fill()
    for i in range(1, shelves + 1):
        y = 10 + i * (H - 20) / (shelves + 1.0) + 18
        ctx.new_path()
        rrect(ctx, 8, y, W - 16, 8, 2)
        fill_stroke(ctx, hexc("d6a25b"), lw=2)


def cupboard_frame(ctx, W, H):
    ctx.new_path()
    rrect(ctx, 1, 1, W - 2, H - 2, 6)
    ctx.rectangle(W - 10, 10, -(W - 20), H - 20)  # opposite winding leaves the middle open
    setc(ctx, hexc("c2410c"))
    ctx.fill()
    ctx.new_path()
    rrect(ctx, 1, 1, W - 2, H - 2, 6)
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()


def door_closed(ctx, W, H, leaves=2, colour="fb923c"):
    c = hexc(colour)
    for i in range(leaves):
        x = 2 + i * (W - 4) / float(leaves)
        ww = (W - 4) / float(leaves)
        ctx.new_path()
        rrect(ctx, x, 2, ww, H - 4, 6)
        fill_stroke(ctx, c, lw=3)
        ctx.new_path()
        rrect(ctx, x + 10, 14, ww - 20, H - 28, 5)
        fill_stroke(ctx, lighter(c, 0.25), lw=2)
        kx = x + ww - 14 if (leaves == 1 or i == 0) else x + 14
        ctx.new_path()
        ctx.arc(kx, H / 2, 6, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("ffd23f"), lw=2)


def door_open(ctx, W, H, side="left", colour="fb923c"):
    """A door swung open, seen nearly edge-on against one side of the cupboard."""
    c = hexc(colour)
    d = W * 0.22
    if side == "left":
        pts = [(2, 2 - 6), (d, 10), (d, H - 10), (2, H + 4)]
    else:
        pts = [(W - 2, -4), (W - d, 10), (W - d, H - 10), (W - 2, H + 4)]
    ctx.new_path()
    poly(ctx, [(x, max(1, min(H - 1, y))) for x, y in pts])
    fill_stroke(ctx, darker(c, 0.9), lw=3)
    kx = d - 8 if side == "left" else W - d + 8
    ctx.new_path()
    ctx.arc(kx, H / 2, 5, 0, 2 * math.pi)
    fill_stroke(ctx, hexc("ffd23f"), lw=2)


def sink_inner(ctx, W, H):
    ctx.new_path()
    ellipse(ctx, W / 2, H / 2, W / 2 - 3, H / 2 - 3)
    fill_stroke(ctx, hexc("94a3b8"), lw=3)
    ctx.new_path()
    ellipse(ctx, W / 2, H / 2 + 4, W / 2 - 16, H / 2 - 14)
    vgrad(ctx, 0, H, hexc("64748b"), hexc("cbd5e1"))
    ctx.fill()
    ctx.new_path()
    ctx.arc(W / 2, H * 0.62, 5, 0, 2 * math.pi)
    setc(ctx, OUTLINE)
    ctx.fill()


def sink_front(ctx, W, H):
    """The steel sink seen from the front: the rim around the opening (the plate shows through its
    upper half) and the rounded bowl below the front lip, with the drain's chain and a few drops."""
    steel, steel_d = hexc("e2e8f0"), hexc("94a3b8")
    # back rim and the two side rims frame the opening
    ctx.new_path()
    rrect(ctx, 2, H * 0.04, W - 4, H * 0.1, H * 0.05)
    fill_stroke(ctx, steel, lw=2.5)
    for x in (2, W - 14):
        ctx.new_path()
        rrect(ctx, x, H * 0.06, 12, H * 0.46, 5)
        fill_stroke(ctx, steel, lw=2.5)
    # the bowl: a deep U under the front lip
    ctx.new_path()
    ctx.move_to(W * 0.05, H * 0.5)
    ctx.line_to(W * 0.95, H * 0.5)
    ctx.curve_to(W * 0.95, H * 0.86, W * 0.8, H - 3, W * 0.5, H - 3)
    ctx.curve_to(W * 0.2, H - 3, W * 0.05, H * 0.86, W * 0.05, H * 0.5)
    ctx.close_path()
    vgrad(ctx, H * 0.5, H, hexc("f1f5f9"), steel_d)
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    shine(ctx, W * 0.3, H * 0.72, W * 0.12, H * 0.05, 0.7)
    shine(ctx, W * 0.72, H * 0.8, W * 0.05, H * 0.03, 0.5)
    # front lip across the top of the bowl
    ctx.new_path()
    rrect(ctx, 0, H * 0.44, W, H * 0.12, H * 0.06)
    hgrad(ctx, 0, W, hexc("cbd5e1"), hexc("f8fafc"))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    # drops on the bowl
    for dx, dy in ((0.56, 0.68), (0.62, 0.76), (0.4, 0.84)):
        ctx.new_path()
        ctx.move_to(W * dx, H * dy - 5)
        ctx.curve_to(W * dx + 4, H * dy, W * dx + 3, H * dy + 4, W * dx, H * dy + 4)
        ctx.curve_to(W * dx - 3, H * dy + 4, W * dx - 4, H * dy, W * dx, H * dy - 5)
        fill_stroke(ctx, hexc("7dd3fc"), lw=1.2)


def tap(ctx, W, H, spout_x, spout_y):
    # base bottom-left, arching to the right; the spout's mouth is at (spout_x, spout_y)
    ctx.new_path()
    rrect(ctx, W * 0.12, H * 0.78, W * 0.36, H * 0.2, 4)
    fill_stroke(ctx, hexc("cbd5e1"), lw=2.5)
    setc(ctx, OUTLINE)
    ctx.set_line_width(14)
    ctx.move_to(W * 0.3, H * 0.8)
    ctx.line_to(W * 0.3, H * 0.3)
    ctx.curve_to(W * 0.3, H * 0.12, spout_x, H * 0.12, spout_x, spout_y - 6)
    ctx.stroke()
    setc(ctx, hexc("e2e8f0"))
    ctx.set_line_width(9)
    ctx.move_to(W * 0.3, H * 0.8)
    ctx.line_to(W * 0.3, H * 0.3)
    ctx.curve_to(W * 0.3, H * 0.12, spout_x, H * 0.12, spout_x, spout_y - 6)
    ctx.stroke()
    ctx.new_path()
    rrect(ctx, W * 0.05, H * 0.46, W * 0.26, H * 0.12, 4)
    fill_stroke(ctx, hexc("60a5fa"), lw=2.5)


def water_stream(ctx, W, H, frame=1):
    # a wobbling stream; phase moves down the frames so the pour flows
    ctx.new_path()
    ph = frame * 0.9
    left, right = [], []
    for i in range(11):
        y = H * i / 10.0
        wob = math.sin(ph + i * 0.9) * 2.5
        half = W * (0.2 + 0.1 * i / 10.0)
        left.append((W / 2 - half + wob, y))
        right.append((W / 2 + half + wob, y))
    poly(ctx, left + right[::-1])
    vgrad(ctx, 0, H, (0.55, 0.82, 1, 0.85), (0.35, 0.65, 1, 0.9))
    ctx.fill()
    for i in range(3):
        y = (frame * 7 + i * 17) % H
        shine(ctx, W / 2 - 2, y, 2, 5, 0.8)
    ctx.new_path()
    ellipse(ctx, W / 2, H - 4, W * 0.45, 4)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.fill()


def stove(ctx, W, H):
    """A cooker seen from the front: the dark hob on top (the burners and the flame stand on it, at
    (59, 22) and (128, 13) of this picture), pan supports around them, the control strip where the
    knob sprites sit ((92, 58) and (154, 48)) and a small oven window below."""
    sx = W / 200.0  # the layout points above are in the picture's own pixels
    top = H * 0.34
    # hob: a dark glass top seen a little from above
    ctx.new_path()
    poly(ctx, [(W * 0.05, H * 0.04), (W * 0.95, H * 0.04), (W, top), (0, top)])
    vgrad(ctx, 0, top, hexc("374151"), hexc("111827"))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    # pan supports: black bars in a cross around each burner
    ctx.set_line_width(3.5)
    ctx.set_source_rgba(0.05, 0.05, 0.07, 1)
    for bx, by in ((59, 22), (128, 13)):
        x, y = bx * sx, by
        ctx.new_path()
        ellipse(ctx, x, y, 36 * sx, 12)
        ctx.set_source_rgba(0.85, 0.3, 0.1, 0.35)
        ctx.stroke()
        ctx.set_source_rgba(0.05, 0.05, 0.07, 1)
        for a in (-1, 1):
            ctx.move_to(x + a * 44 * sx, y)
            ctx.line_to(x + a * 26 * sx, y)
            ctx.stroke()
    shine(ctx, W * 0.8, H * 0.25, W * 0.08, H * 0.02, 0.3)
    # body
    ctx.new_path()
    rrect(ctx, 2, top, W - 4, H - top - 2, 6)
    vgrad(ctx, top, H, hexc("ffffff"), hexc("e5e7eb"))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    # control strip with the two knob sockets and a red "hot" light between them
    ctx.new_path()
    rrect(ctx, 8, top + 4, W - 16, H * 0.3, 5)
    fill_stroke(ctx, hexc("cbd5e1"), lw=2)
    for kx, ky in ((92, 58), (154, 48)):
        ctx.new_path()
        ellipse(ctx, kx * sx, ky, 18, 23)
        ctx.set_source_rgba(0.58, 0.64, 0.72, 0.6)
        ctx.fill()
    ctx.new_path()
    ctx.arc(W * 0.17, top + 4 + H * 0.15, 5, 0, 2 * math.pi)
    fill_stroke(ctx, hexc("ef4444"), lw=1.8)
    # oven window and handle below
    ctx.new_path()
    rrect(ctx, W * 0.1, H * 0.71, W * 0.8, 5, 2.5)
    fill_stroke(ctx, hexc("9ca3af"), lw=1.8)
    ctx.new_path()
    rrect(ctx, W * 0.25, H * 0.78, W * 0.5, H * 0.16, 4)
    vgrad(ctx, H * 0.78, H * 0.94, hexc("f97316"), hexc("7c2d12"))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()


def knob(ctx, W, H, colour="ef4444"):
    ctx.new_path()
    ctx.arc(W / 2, H / 2, W / 2 - 3, 0, 2 * math.pi)
    fill_stroke(ctx, hexc("e5e7eb"), lw=2.5)
    ctx.new_path()
    ctx.arc(W / 2, H / 2, W / 2 - 9, 0, 2 * math.pi)
    fill_stroke(ctx, hexc(colour), lw=2)
    ctx.new_path()
    rrect(ctx, W / 2 - 3, 5, 6, H / 2 - 3, 3)
    setc(ctx, W_)
    ctx.fill()


def burner(ctx, W, H):
    ctx.new_path()
    ellipse(ctx, W / 2, H / 2, W / 2 - 2, H / 2 - 2)
    fill_stroke(ctx, hexc("374151"), lw=2.5)
    ctx.new_path()
    ellipse(ctx, W / 2, H / 2, W * 0.3, H * 0.25)
    fill_stroke(ctx, hexc("6b7280"), lw=2)


def flame(ctx, W, H, frame=1):
    # the flame stands on the picture's centre line (it shrinks to that line when the stove goes off)
    base = H / 2
    sway = -4 if frame == 1 else 4
    for c, s in (("f97316", 1.0), ("facc15", 0.72), ("fef9c3", 0.4)):
        for k in (-1, 0, 1):
            cx = W / 2 + k * W * 0.25
            hh = H * (0.5 if k == 0 else 0.36) * s
            ctx.new_path()
            ctx.move_to(cx - W * 0.12 * s, base)
            ctx.curve_to(cx - W * 0.14 * s, base - hh * 0.5, cx + sway * s, base - hh * 0.7, cx + sway * s * 1.5,
                         base - hh)
            ctx.curve_to(cx + W * 0.1 * s, base - hh * 0.6, cx + W * 0.14 * s, base - hh * 0.4, cx + W * 0.12 * s,
                         base)
            ctx.close_path()
            setc(ctx, hexc(c, 0.95))
            ctx.fill()
    ctx.new_path()
    ellipse(ctx, W / 2, base - 2, W * 0.42, 4)
    setc(ctx, hexc("3b82f6", 0.9))
    ctx.fill()


def dining_table(ctx, W, H):
    ctx.new_path()
    rrect(ctx, 6, H * 0.08, W - 12, H * 0.14, 8)
    fill_stroke(ctx, hexc("c98a4b"), lw=3)
    ctx.new_path()
    rrect(ctx, 14, H * 0.2, W - 28, H * 0.1, 4)
    fill_stroke(ctx, hexc("a16207"), lw=2.5)
    for k in (0.08, 0.92):
        ctx.new_path()
        rrect(ctx, W * k - 9, H * 0.28, 18, H * 0.7, 5)
        fill_stroke(ctx, hexc("a16207"), lw=2.5)
    # a checked cloth runner laid across the top, its end hanging over the front edge with a fringe
    x0, x1, y0, y1 = W * 0.34, W * 0.66, H * 0.08, H * 0.34
    ctx.save()
    ctx.new_path()
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    ctx.clip()
    setc(ctx, hexc("ffffff"))
    ctx.paint()
    n = 8
    cw, ch = (x1 - x0) / n, (y1 - y0) / 4
    for i in range(n):
        for j in range(4):
            a_ = ((i % 2) + (j % 2)) / 2.0
            if a_:
                ctx.rectangle(x0 + i * cw, y0 + j * ch, cw, ch)
                ctx.set_source_rgba(0.94, 0.27, 0.27, 0.45 + 0.45 * (a_ == 1))
                ctx.fill()
    ctx.restore()
    ctx.new_path()
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    setc(ctx, OUTLINE)
    ctx.set_line_width(2.2)
    ctx.stroke()
    ctx.set_line_width(1.6)
    k = 10
    for i in range(k + 1):
        x = x0 + (x1 - x0) * i / k
        ctx.move_to(x, y1)
        ctx.line_to(x, y1 + H * 0.05)
    ctx.stroke()


def side_cabinet(ctx, W, H):
    # tall cabinet at the right with a small round basin on top
    ctx.new_path()
    rrect(ctx, 8, H * 0.28, W - 16, H * 0.7, 8)
    fill_stroke(ctx, hexc("38bdf8"), lw=3)
    for i in range(2):
        ctx.new_path()
        rrect(ctx, 18, H * 0.34 + i * H * 0.32, W - 36, H * 0.28, 6)
        fill_stroke(ctx, hexc("7dd3fc"), lw=2)
        ctx.new_path()
        rrect(ctx, W / 2 - 14, H * 0.46 + i * H * 0.32, 28, 7, 3)
        fill_stroke(ctx, hexc("f1f5f9"), lw=2)
    ctx.new_path()
    rrect(ctx, 0, H * 0.22, W, H * 0.08, 5)
    fill_stroke(ctx, hexc("f1f5f9"), lw=3)
    ctx.new_path()
    ellipse(ctx, W / 2, H * 0.22, W * 0.3, H * 0.04)
    fill_stroke(ctx, hexc("94a3b8"), lw=2)
    setc(ctx, OUTLINE)
    ctx.set_line_width(8)
    ctx.move_to(W * 0.7, H * 0.22)
    ctx.line_to(W * 0.7, H * 0.06)
    ctx.line_to(W * 0.56, H * 0.06)
    ctx.stroke()
    setc(ctx, hexc("e2e8f0"))
    ctx.set_line_width(5)
    ctx.move_to(W * 0.7, H * 0.22)
    ctx.line_to(W * 0.7, H * 0.06)
    ctx.line_to(W * 0.56, H * 0.06)
    ctx.stroke()


def plate_art(ctx, cx, cy, r, colour="60a5fa"):
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    fill_stroke(ctx, W_, lw=3)
    ctx.new_path()
    ctx.arc(cx, cy, r * 0.68, 0, 2 * math.pi)
    setc(ctx, hexc(colour))
    ctx.set_line_width(max(2, r * 0.08))
    ctx.stroke()
    shine(ctx, cx - r * 0.35, cy - r * 0.4, r * 0.2, r * 0.07, 0.8)


def plate(ctx, W, H):
    plate_art(ctx, W / 2, H / 2, min(W, H) / 2 - 4)


def rack_plate(ctx, W, H, n=1):
    # plate n stands upright in slot n of the rack; all five pictures share one frame so they line up
    slot_w = (W - 16) / 5.0
    x = 8 + (n - 1) * slot_w + slot_w / 2
    ctx.save()
    ctx.translate(x, H * 0.46)
    ctx.rotate(0.25)
    ctx.new_path()
    ellipse(ctx, 0, 0, slot_w * 0.95, H * 0.4)
    fill_stroke(ctx, W_, lw=2.5)
    ctx.new_path()
    ellipse(ctx, 0, 0, slot_w * 0.6, H * 0.26)
    ctx.restore()
    setc(ctx, hexc(["60a5fa", "f472b6", "4ade80", "fbbf24", "a78bfa"][n - 1]))
    ctx.set_line_width(2.5)
    ctx.stroke()
    # rack rail: drawn by every picture, identical, so stacking them shows one rail
    ctx.new_path()
    rrect(ctx, 4, H * 0.82, W - 8, H * 0.12, 4)
    fill_stroke(ctx, hexc("cbd5e1"), lw=2)


def food(ctx, W, H, kind=1):
    cx, cy = W / 2, H / 2
    if kind == 1:  # red apple
        ctx.new_path()
        ctx.move_to(cx, cy - H * 0.22)
        ctx.curve_to(cx + W * 0.48, cy - H * 0.45, cx + W * 0.5, cy + H * 0.45, cx, cy + H * 0.4)
        ctx.curve_to(cx - W * 0.5, cy + H * 0.45, cx - W * 0.48, cy - H * 0.45, cx, cy - H * 0.22)
        fill_stroke(ctx, hexc("ef4444"), lw=3)
        shine(ctx, cx - W * 0.18, cy - H * 0.05, W * 0.06, H * 0.12, 0.5)
        ctx.new_path()
        rrect(ctx, cx - 3, cy - H * 0.44, 6, H * 0.22, 3)
        fill_stroke(ctx, hexc("7c4a1e"), lw=2)
        ctx.new_path()
        ellipse(ctx, cx + W * 0.12, cy - H * 0.36, W * 0.12, H * 0.06)
        fill_stroke(ctx, hexc("22c55e"), lw=2)
    elif kind == 2:  # grapes
        for i, (dx, dy) in enumerate(((-0.2, -0.2), (0, -0.22), (0.2, -0.2), (-0.1, 0), (0.1, 0), (0.3, 0.0),
                                      (-0.3, 0), (0, 0.2), (-0.18, 0.18), (0.18, 0.18), (0, 0.38))):
            ctx.new_path()
            ctx.arc(cx + dx * W, cy + dy * H + 4, W * 0.12, 0, 2 * math.pi)
            fill_stroke(ctx, hexc("a855f7"), lw=2)
        ctx.new_path()
        ellipse(ctx, cx + W * 0.1, cy - H * 0.42, W * 0.16, H * 0.07)
        fill_stroke(ctx, hexc("22c55e"), lw=2)
    else:  # orange
        ctx.new_path()
        ctx.arc(cx, cy + 3, min(W, H) * 0.4, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("fb923c"), lw=3)
        shine(ctx, cx - W * 0.14, cy - H * 0.1, W * 0.08, H * 0.06, 0.5)
        ctx.new_path()
        ellipse(ctx, cx + W * 0.08, cy - H * 0.38, W * 0.14, H * 0.06)
        fill_stroke(ctx, hexc("22c55e"), lw=2)


def mixer(ctx, W, H):
    ctx.new_path()
    poly(ctx, [(W * 0.2, H * 0.08), (W * 0.8, H * 0.08), (W * 0.72, H * 0.62), (W * 0.28, H * 0.62)])
    setc(ctx, (0.8, 0.92, 1, 0.85))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.new_path()
    poly(ctx, [(W * 0.25, H * 0.35), (W * 0.75, H * 0.35), (W * 0.72, H * 0.6), (W * 0.28, H * 0.6)])
    setc(ctx, hexc("f472b6", 0.85))
    ctx.fill()
    ctx.new_path()
    rrect(ctx, W * 0.16, H * 0.02, W * 0.68, H * 0.08, 4)
    fill_stroke(ctx, hexc("374151"), lw=2.5)
    ctx.new_path()
    rrect(ctx, W * 0.14, H * 0.62, W * 0.72, H * 0.34, 8)
    fill_stroke(ctx, hexc("ef4444"), lw=3)
    ctx.new_path()
    ctx.arc(W / 2, H * 0.79, W * 0.1, 0, 2 * math.pi)
    fill_stroke(ctx, W_, lw=2)


def glass(ctx, W, H, jar=False):
    if jar:  # the second glass: a tall, straight drinking glass of milk with a straw, open at the top
        x0, x1, y0, y1 = W * 0.2, W * 0.8, H * 0.12, H * 0.95
        ctx.new_path()
        rrect(ctx, x0, y0 + H * 0.35, x1 - x0, y1 - y0 - H * 0.35, 6)
        setc(ctx, hexc("ffffff", 0.95))  # the milk in its lower two thirds
        ctx.fill()
        for col, lw in ((OUTLINE, 5.0), (hexc("f472b6"), 2.8)):
            setc(ctx, col)
            ctx.set_line_width(lw)
            ctx.move_to(W * 0.56, H * 0.9)
            ctx.line_to(W * 0.6, H * 0.12)
            ctx.line_to(W * 0.74, H * 0.02)
            ctx.stroke()
        ctx.new_path()
        ctx.move_to(x0, y0)
        ctx.line_to(x0, y1 - 6)
        ctx.curve_to(x0, y1, x1, y1, x1, y1 - 6)
        ctx.line_to(x1, y0)
        setc(ctx, (0.85, 0.95, 1, 0.45))
        ctx.fill_preserve()
        setc(ctx, OUTLINE)
        ctx.set_line_width(2.5)
        ctx.stroke()
        ctx.new_path()
        ellipse(ctx, W / 2, y0, (x1 - x0) / 2, H * 0.035)  # the open rim
        setc(ctx, (0.9, 0.97, 1, 0.9))
        ctx.fill_preserve()
        setc(ctx, OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
        ctx.new_path()
        ellipse(ctx, W / 2, y0 + H * 0.35, (x1 - x0) / 2 - 1.5, H * 0.03)  # the milk's top
        setc(ctx, hexc("f1f5f9"))
        ctx.fill()
        shine(ctx, W * 0.33, H * 0.4, W * 0.04, H * 0.2, 0.8)
        return
    else:
        ctx.new_path()
        poly(ctx, [(W * 0.08, H * 0.06), (W * 0.92, H * 0.06), (W * 0.8, H * 0.95), (W * 0.2, H * 0.95)])
        setc(ctx, (0.85, 0.95, 1, 0.7))
        ctx.fill_preserve()
        setc(ctx, OUTLINE)
        ctx.set_line_width(2.5)
        ctx.stroke()
        ctx.new_path()
        poly(ctx, [(W * 0.14, H * 0.4), (W * 0.86, H * 0.4), (W * 0.8, H * 0.93), (W * 0.2, H * 0.93)])
        setc(ctx, hexc("fb923c", 0.75))
        ctx.fill()
    shine(ctx, W * 0.32, H * 0.35, W * 0.06, H * 0.16, 0.75)


def fridge_body(ctx, x, y, w, h, open_=False):
    if not open_:
        ctx.new_path()
        rrect(ctx, x, y, w, h, 14)
        vgrad(ctx, y, y + h, hexc("e0f2fe"), hexc("bae6fd"))
        ctx.fill_preserve()
        setc(ctx, OUTLINE)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.move_to(x, y + h * 0.34)
        ctx.line_to(x + w, y + h * 0.34)
        ctx.stroke()
        for yy in (y + h * 0.12, y + h * 0.44):
            ctx.new_path()
            rrect(ctx, x + w * 0.08, yy, 10, h * 0.16, 5)
            fill_stroke(ctx, hexc("94a3b8"), lw=2)
        shine(ctx, x + w * 0.7, y + h * 0.6, w * 0.06, h * 0.18, 0.5)
        return
    door = w * 0.2
    ctx.new_path()
    rrect(ctx, x + door, y, w - door, h, 14)
    fill_stroke(ctx, hexc("bae6fd"), lw=3)
    ctx.new_path()
    rrect(ctx, x + door + 12, y + 12, w - door - 24, h - 24, 8)
    vgrad(ctx, y, y + h, hexc("f8fafc"), hexc("dbeafe"))
    ctx.fill()
    return door


def fridge(ctx, W, H, open_=False, shelf_ys=()):
    if not open_:
        fridge_body(ctx, 4, 4, W - 8, H - 8)
        return
    door = fridge_body(ctx, 4, 4, W - 8, H - 8, open_=True)
    for sy in shelf_ys:
        ctx.new_path()
        rrect(ctx, door + 14, sy, W - door - 30, 7, 3)
        fill_stroke(ctx, (0.75, 0.88, 1, 0.9), lw=1.5)
    # the open door, in perspective at the left edge, with bottles on it
    ctx.new_path()
    poly(ctx, [(2, 30), (door + 6, 6), (door + 6, H - 6), (2, H - 30)])
    fill_stroke(ctx, hexc("e0f2fe"), lw=3)
    for i, c in enumerate(("fde047", "f472b6")):
        ctx.new_path()
        rrect(ctx, 10, H * (0.3 + i * 0.3), door - 14, 40, 4)
        fill_stroke(ctx, hexc(c), lw=2)
    # the freezer light
    ctx.new_path()
    ctx.arc(W * 0.6, 26, 6, 0, 2 * math.pi)
    setc(ctx, hexc("fde68a"))
    ctx.fill()


def bread_maker(ctx, W, H):
    """A bread maker with its lid open and a golden loaf risen out of the pan: the loaf on top and
    the little panel on the front make it a bread machine, not a microwave with a window."""
    # lid, tilted back behind the opening
    ctx.new_path()
    poly(ctx, [(W * 0.16, H * 0.4), (W * 0.84, H * 0.4), (W * 0.9, H * 0.3), (W * 0.1, H * 0.3)])
    fill_stroke(ctx, hexc("fdba74"), lw=2.5)
    # the loaf, domed and scored
    lx, lw_ = W * 0.5, W * 0.56
    top = H * 0.06
    ctx.new_path()
    ctx.move_to(lx - lw_ / 2, H * 0.48)
    ctx.curve_to(lx - lw_ / 2 - 6, -H * 0.05, lx + lw_ / 2 + 6, -H * 0.05, lx + lw_ / 2, H * 0.48)
    ctx.close_path()
    vgrad(ctx, top, H * 0.48, hexc("d97706"), hexc("f59e0b"))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(2.6)
    ctx.stroke()
    ctx.set_line_width(2.4)
    ctx.set_source_rgba(1, 0.93, 0.75, 0.95)
    for k in (-0.24, 0.0, 0.24):
        ctx.move_to(lx + lw_ * k - 5, H * 0.14)
        ctx.line_to(lx + lw_ * k + 5, H * 0.28)
        ctx.stroke()
    shine(ctx, lx - lw_ * 0.24, H * 0.14, W * 0.05, H * 0.025, 0.6)
    # body
    ctx.new_path()
    rrect(ctx, W * 0.08, H * 0.4, W * 0.84, H * 0.56, 12)
    vgrad(ctx, H * 0.4, H, hexc("fff7ed"), hexc("fed7aa"))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    # rim of the opening the loaf stands in
    ctx.new_path()
    rrect(ctx, W * 0.12, H * 0.4, W * 0.76, H * 0.08, 4)
    fill_stroke(ctx, hexc("9ca3af"), lw=2.2)
    # front panel: a little screen with a bread sign and two round buttons
    ctx.new_path()
    rrect(ctx, W * 0.24, H * 0.56, W * 0.52, H * 0.3, 8)
    fill_stroke(ctx, hexc("fde68a"), lw=2.2)
    ctx.new_path()
    rrect(ctx, W * 0.3, H * 0.6, W * 0.22, H * 0.16, 3)
    fill_stroke(ctx, hexc("1f2937"), lw=1.8)
    bx, by = W * 0.41, H * 0.685
    ctx.new_path()
    ctx.move_to(bx - W * 0.06, by + H * 0.05)
    ctx.line_to(bx - W * 0.06, by - H * 0.01)
    ctx.curve_to(bx - W * 0.09, by - H * 0.07, bx + W * 0.09, by - H * 0.07, bx + W * 0.06, by - H * 0.01)
    ctx.line_to(bx + W * 0.06, by + H * 0.05)
    ctx.close_path()
    setc(ctx, hexc("fbbf24"))
    ctx.fill()
    for i, col in enumerate(("22c55e", "ef4444")):
        ctx.new_path()
        ctx.arc(W * (0.6 + i * 0.1), H * 0.71, 5, 0, 2 * math.pi)
        fill_stroke(ctx, hexc(col), lw=1.8)
    # steam from the warm loaf
    for col, lwid in ((OUTLINE, 4.0), ((1, 1, 1, 1), 2.2)):
        setc(ctx, col)
        ctx.set_line_width(lwid)
        for k in (0.12, 0.88):
            ctx.move_to(W * k, H * 0.26)
            ctx.curve_to(W * k - 6, H * 0.18, W * k + 6, H * 0.1, W * k, H * 0.03)
        ctx.stroke()
    # feet
    for x in (0.18, 0.74):
        ctx.new_path()
        rrect(ctx, W * x, H * 0.94, W * 0.08, H * 0.05, 2)
        fill_stroke(ctx, hexc("9ca3af"), lw=1.5)
