"""Buttons, icons, arrows, bins, cleaning tools, dirt and small loose things."""
import math
import random

import cairo

from paint import (OUTLINE, darker, drop_shadow, ellipse, fill_stroke, heart_path, hexc, hgrad, lighter,
                   mix, poly, rrect, setc, shape, shine, smooth, smudge, sparkle, star_path, text,
                   vgrad, blob_pts)

WHITE = (1, 1, 1, 1)


# ---------------------------------------------------------------- round buttons

def round_button(ctx, W, H, colour, ring=None, glow=False, grey=False):
    cx, cy = W / 2.0, H / 2.0
    r = min(W, H) / 2.0 - 4
    if glow:
        g = cairo.RadialGradient(cx, cy, r * 0.7, cx, cy, r + 4)
        g.add_color_stop_rgba(0, 1, 0.95, 0.5, 0.9)
        g.add_color_stop_rgba(1, 1, 0.9, 0.3, 0.0)
        ctx.set_source(g)
        ctx.arc(cx, cy, r + 4, 0, 2 * math.pi)
        ctx.fill()
        r -= 5
    if grey:
        colour = mix(colour, hexc("b8bcc6"), 0.75)
    ring = ring or darker(colour, 0.72)
    ctx.new_path()
    ctx.arc(cx, cy + 3, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.18)
    ctx.fill()
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    vgrad(ctx, cy - r, cy + r, lighter(colour, 0.35), darker(colour, 0.9))
    ctx.fill_preserve()
    setc(ctx, ring)
    ctx.set_line_width(max(3, r * 0.1))
    ctx.stroke()
    ctx.new_path()
    ctx.arc(cx, cy, r * 0.82, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.set_line_width(max(1.5, r * 0.04))
    ctx.stroke()
    shine(ctx, cx - r * 0.3, cy - r * 0.55, r * 0.35, r * 0.14, 0.45)
    return cx, cy, r


def icon_play(ctx, cx, cy, r, c=WHITE):
    ctx.new_path()
    poly(ctx, [(cx - r * 0.32, cy - r * 0.45), (cx + r * 0.5, cy), (cx - r * 0.32, cy + r * 0.45)])
    fill_stroke(ctx, c, darker(c, 0.8) if c != WHITE else (1, 1, 1, 1), lw=r * 0.12)


def icon_share(ctx, cx, cy, r):
    pts = [(cx + r * 0.35, cy - r * 0.38), (cx - r * 0.35, cy), (cx + r * 0.35, cy + r * 0.38)]
    ctx.set_line_width(r * 0.11)
    setc(ctx, WHITE)
    ctx.move_to(*pts[0])
    ctx.line_to(*pts[1])
    ctx.line_to(*pts[2])
    ctx.stroke()
    for p in pts:
        ctx.new_path()
        ctx.arc(p[0], p[1], r * 0.17, 0, 2 * math.pi)
        ctx.fill()


def icon_note(ctx, cx, cy, r):
    setc(ctx, WHITE)
    ctx.set_line_width(r * 0.1)
    ctx.move_to(cx - r * 0.2, cy + r * 0.32)
    ctx.line_to(cx - r * 0.2, cy - r * 0.42)
    ctx.line_to(cx + r * 0.38, cy - r * 0.55)
    ctx.line_to(cx + r * 0.38, cy + r * 0.2)
    ctx.stroke()
    ctx.new_path()
    ellipse(ctx, cx - r * 0.34, cy + r * 0.34, r * 0.18, r * 0.14)
    ellipse(ctx, cx + r * 0.24, cy + r * 0.22, r * 0.18, r * 0.14)
    ctx.fill()


def icon_voice(ctx, cx, cy, r):
    """A speaking mouth: a speech bubble with sound waves."""
    setc(ctx, WHITE)
    ctx.new_path()
    rrect(ctx, cx - r * 0.5, cy - r * 0.38, r * 0.62, r * 0.5, r * 0.16)
    ctx.fill()
    ctx.new_path()
    poly(ctx, [(cx - r * 0.36, cy + r * 0.08), (cx - r * 0.42, cy + r * 0.38), (cx - r * 0.12, cy + r * 0.1)])
    ctx.fill()
    ctx.set_line_width(r * 0.08)
    for i, k in enumerate((0.28, 0.46)):
        ctx.new_path()
        ctx.arc(cx + r * 0.12, cy - r * 0.13, r * k, -0.7, 0.7)
        ctx.stroke()


def icon_slash(ctx, cx, cy, r):
    ctx.set_line_width(r * 0.16)
    ctx.set_source_rgba(0.85, 0.1, 0.1, 1)
    ctx.move_to(cx - r * 0.55, cy - r * 0.55)
    ctx.line_to(cx + r * 0.55, cy + r * 0.55)
    ctx.stroke()


def icon_home(ctx, cx, cy, r):
    setc(ctx, WHITE)
    ctx.new_path()
    poly(ctx, [(cx, cy - r * 0.55), (cx + r * 0.55, cy - r * 0.05), (cx + r * 0.38, cy - r * 0.05),
               (cx + r * 0.38, cy + r * 0.45), (cx - r * 0.38, cy + r * 0.45), (cx - r * 0.38, cy - r * 0.05),
               (cx - r * 0.55, cy - r * 0.05)])
    ctx.fill()
    ctx.new_path()
    rrect(ctx, cx - r * 0.11, cy + r * 0.1, r * 0.22, r * 0.35, r * 0.05)
    ctx.set_source_rgba(0.9, 0.45, 0.2, 1)
    ctx.fill()


def icon_back(ctx, cx, cy, r):
    setc(ctx, WHITE)
    ctx.set_line_width(r * 0.16)
    ctx.new_path()
    ctx.arc(cx + r * 0.02, cy + r * 0.05, r * 0.34, -math.pi * 0.9, math.pi * 0.5)
    ctx.stroke()
    ctx.new_path()
    poly(ctx, [(cx - r * 0.55, cy - r * 0.1), (cx - r * 0.2, cy - r * 0.45), (cx - r * 0.15, cy + r * 0.05)])
    ctx.fill()


def button(ctx, W, H, colour="ff8a3d", icon="play", glow=False, off=False):
    cx, cy, r = round_button(ctx, W, H, hexc(colour), glow=glow, grey=False)
    {"play": icon_play, "share": icon_share, "note": icon_note, "voice": icon_voice,
     "home": icon_home, "back": icon_back}[icon](ctx, cx, cy, r)
    if off:
        icon_slash(ctx, cx, cy, r)


# ---------------------------------------------------------------- tools

def draw_broom(ctx, x, y, h, tilt=0.0, scale=1.0):
    """Broom with its bristle tip at (x, y); the handle goes up h."""
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(tilt)
    ctx.scale(scale, scale)
    # handle
    ctx.new_path()
    rrect(ctx, -8, -h, 16, h - 70, 8)
    fill_stroke(ctx, hexc("c9843f"), lw=2.5)
    ctx.new_path()
    ctx.arc(0, -h + 4, 9, 0, 2 * math.pi)
    fill_stroke(ctx, hexc("e84a5f"), lw=2.5)
    # binding
    ctx.new_path()
    rrect(ctx, -26, -96, 52, 26, 7)
    fill_stroke(ctx, hexc("e84a5f"), lw=2.5)
    # bristles
    ctx.new_path()
    poly(ctx, [(-24, -72), (24, -72), (52, -4), (-52, -4)])
    fill_stroke(ctx, hexc("f7cf4a"), lw=2.5)
    ctx.set_line_width(2)
    ctx.set_source_rgba(0.75, 0.55, 0.1, 0.9)
    for i in range(-4, 5):
        ctx.move_to(i * 5, -70)
        ctx.line_to(i * 11, -6)
        ctx.stroke()
    ctx.restore()


def draw_vacuum(ctx, x, y, h, phase=0):
    """Upright vacuum sweeper: the nozzle's contact point at (x, y), handle up h."""
    ctx.save()
    ctx.translate(x, y)
    # handle
    ctx.new_path()
    rrect(ctx, -5, -h, 10, h * 0.55, 5)
    fill_stroke(ctx, hexc("7a8494"), lw=2.5)
    ctx.new_path()
    rrect(ctx, -20, -h - 4, 40, 18, 9)
    fill_stroke(ctx, hexc("3c4a5c"), lw=2.5)
    # body
    ctx.new_path()
    rrect(ctx, -30, -h * 0.5, 60, h * 0.36, 22)
    fill_stroke(ctx, hexc("27b3a8"), lw=3)
    shine(ctx, -12, -h * 0.43, 8, 20, 0.4)
    ctx.new_path()
    ctx.arc(0, -h * 0.33, 11, 0, 2 * math.pi)
    fill_stroke(ctx, hexc("ffd84a"), lw=2)
    # neck and nozzle
    ctx.new_path()
    rrect(ctx, -8, -h * 0.16, 16, h * 0.12, 4)
    fill_stroke(ctx, hexc("7a8494"), lw=2.5)
    ctx.new_path()
    rrect(ctx, -50, -24, 100, 22, 10)
    fill_stroke(ctx, hexc("ff6f61"), lw=3)
    # suction swirl, shifts between frames so the sweep animates
    ctx.set_line_width(2.5)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    for i in range(3):
        ox = -30 + ((i * 22 + phase * 8) % 66)
        ctx.move_to(ox, -8)
        ctx.curve_to(ox + 5, -18, ox + 12, -2, ox + 16, -12)
        ctx.stroke()
    ctx.restore()


def draw_towel(ctx, cx, cy, w, h, colour="4fb3ff"):
    """A soft towel: wavy cloth edges, a corner folded over to show it is cloth, two woven stripes
    and a fringe along the bottom, terry loops all over."""
    c = hexc(colour)
    x0, x1, y0, y1 = cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2
    fx, fy = w * 0.36, h * 0.5  # how far the folded corner reaches in

    def outline():
        ctx.move_to(x0, y0 + h * 0.04)
        ctx.curve_to(cx - w * 0.2, y0 - h * 0.03, cx + w * 0.05, y0 + h * 0.05, x1 - fx, y0)
        ctx.line_to(x1, y0 + fy)
        ctx.curve_to(x1 + w * 0.03, cy + h * 0.2, x1 - w * 0.02, y1 - h * 0.2, x1, y1)
        ctx.curve_to(cx + w * 0.2, y1 + h * 0.04, cx - w * 0.2, y1 - h * 0.03, x0, y1)
        ctx.curve_to(x0 - w * 0.03, cy + h * 0.2, x0 + w * 0.03, cy - h * 0.2, x0, y0 + h * 0.04)
        ctx.close_path()

    ctx.new_path()
    outline()
    vgrad(ctx, y0, y1, lighter(c, 0.15), darker(c, 0.9))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.save()
    ctx.new_path()
    outline()
    ctx.clip()
    rng = random.Random(int(w * 7 + h))
    setc(ctx, darker(c, 0.78)[:3] + (0.55,))
    for i in range(int(w * h / 80)):
        ctx.new_path()
        ctx.arc(rng.uniform(x0, x1), rng.uniform(y0, y1), 1.3, 0, 2 * math.pi)
        ctx.fill()
    for k, sw in ((0.68, 0.08), (0.8, 0.04)):
        y = y0 + h * k
        ctx.new_path()
        ctx.move_to(x0 - 4, y)
        ctx.curve_to(cx - w * 0.2, y + h * 0.04, cx + w * 0.2, y - h * 0.02, x1 + 4, y + h * 0.02)
        ctx.set_line_width(h * sw)
        ctx.set_source_rgba(1, 1, 1, 0.92)
        ctx.stroke()
    ctx.restore()
    # the corner folded over: the towel's paler back side
    ctx.new_path()
    ctx.move_to(x1 - fx, y0)
    ctx.curve_to(x1 - fx * 0.7, y0 + fy * 0.45, x1 - fx * 0.5, y0 + fy * 0.75, x1 - fx * 0.35, y0 + fy * 0.95)
    ctx.curve_to(x1 - fx * 0.2, y0 + fy * 0.8, x1 - fx * 0.05, y0 + fy * 0.9, x1, y0 + fy)
    ctx.close_path()
    fill_stroke(ctx, lighter(c, 0.45), lw=2.5)
    # fringe
    ctx.set_line_width(2)
    setc(ctx, darker(c, 0.7))
    n = max(6, int(w / 8))
    for i in range(n):
        x = x0 + w * 0.05 + i * (w * 0.9) / (n - 1)
        yb = y1 + h * 0.02 * math.sin(i * 1.3)
        ctx.move_to(x, yb)
        ctx.line_to(x + 1, yb + h * 0.11)
        ctx.stroke()


def tool_button(ctx, W, H, tool="broom", on=False):
    base = hexc("ffd23f") if on else hexc("dfe9f5")
    ring = hexc("ff7b00") if on else hexc("6f8cb0")
    cx, cy, r = round_button(ctx, W, H, base, ring=ring, glow=on)
    ctx.save()
    if tool == "broom":
        ctx.translate(cx - r * 0.12, cy + r * 0.62)
        ctx.scale(r / 90.0, r / 90.0)
        draw_broom(ctx, 0, 0, 150, tilt=0.5)
    elif tool == "sweeper":
        ctx.translate(cx, cy + r * 0.62)
        ctx.scale(r / 62.0, r / 62.0)
        draw_vacuum(ctx, 0, 0, 92)
    else:
        ctx.translate(cx, cy)
        ctx.rotate(-0.25)
        draw_towel(ctx, 0, 0, r * 1.05, r * 0.8)
    ctx.restore()
    if on:
        sparkle(ctx, cx + r * 0.62, cy - r * 0.6, r * 0.2)
        sparkle(ctx, cx - r * 0.65, cy + r * 0.5, r * 0.14)


def broom_frame(ctx, W, H, frame=1, tipx=0, tipy=0):
    # tip (the centre of the bristles' lower edge) lies at (tipx, tipy) in display units
    tilt = {1: -0.12, 2: 0.0, 3: 0.12}[frame]
    draw_broom(ctx, tipx, tipy + 4, tipy - 8, tilt=tilt)
    ctx.set_source_rgba(0.6, 0.5, 0.4, 0.5)
    ctx.set_line_width(2.5)
    side = -1 if frame == 1 else (1 if frame == 3 else 0)
    for i in range(3):
        ox = tipx + side * (50 + i * 9)
        if side:
            ctx.move_to(ox, tipy - 2 - i * 7)
            ctx.line_to(ox + side * 10, tipy - 2 - i * 7)
            ctx.stroke()


def sweeper_frame(ctx, W, H, frame=1, tipx=0, tipy=0):
    draw_vacuum(ctx, tipx, tipy + 2, tipy - 8, phase=frame)
    if frame > 1:
        ctx.set_source_rgba(0.55, 0.45, 0.35, 0.55)
        for i in range(frame + 1):
            ctx.new_path()
            ctx.arc(tipx - 40 + i * 22, tipy - 30 - (i * 7 + frame * 9) % 20, 3, 0, 2 * math.pi)
            ctx.fill()


def towel_tool(ctx, W, H, colour="4fb3ff"):
    ctx.save()
    ctx.translate(W / 2, H / 2)
    ctx.rotate(-0.12)
    draw_towel(ctx, 0, 0, W * 0.82, H * 0.68, colour)
    ctx.restore()


def dust_pan(ctx, W, H):
    # scoop on the left, handle to the right; the opening faces left (the broom pushes from there)
    ctx.new_path()
    poly(ctx, [(6, H * 0.34), (W * 0.68, H * 0.22), (W * 0.72, H * 0.9), (6, H * 0.92)])
    fill_stroke(ctx, hexc("3fa9f5"), lw=3)
    ctx.new_path()
    poly(ctx, [(6, H * 0.34), (W * 0.68, H * 0.22), (W * 0.68, H * 0.36), (10, H * 0.46)])
    fill_stroke(ctx, darker(hexc("3fa9f5"), 0.75), lw=2.5)
    ctx.new_path()
    rrect(ctx, W * 0.68, H * 0.44, W * 0.3, H * 0.16, H * 0.08)
    fill_stroke(ctx, hexc("ffb020"), lw=3)
    shine(ctx, W * 0.3, H * 0.7, W * 0.15, H * 0.05, 0.35)


# ---------------------------------------------------------------- bins

BIN_COLOURS = {"red": "ef4444", "pink": "ff7ac3", "blue": "3b82f6"}


def bin_(ctx, W, H, colour="red", open_=False):
    c = hexc(BIN_COLOURS[colour])
    top = H * 0.3
    # body
    ctx.new_path()
    poly(ctx, [(W * 0.1, top), (W * 0.9, top), (W * 0.8, H - 4), (W * 0.2, H - 4)])
    vgrad(ctx, top, H, lighter(c, 0.2), darker(c, 0.85))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.set_line_width(3)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    for k in (0.22, 0.78):
        ctx.move_to(W * k, top + 12)
        ctx.line_to(W * (0.5 + (k - 0.5) * 0.8), H - 12)
        ctx.stroke()
    bin_badge(ctx, colour, W / 2, top + (H - top) * 0.47, W * 0.27)
    if open_:
        # the lid lifted and tilted back above a dark opening
        ctx.save()
        ctx.translate(W * 0.5, top - H * 0.17)
        ctx.rotate(-0.32)
        ctx.new_path()
        rrect(ctx, -W * 0.44, -H * 0.05, W * 0.88, H * 0.09, 7)
        fill_stroke(ctx, darker(c, 0.9), lw=3)
        ctx.new_path()
        rrect(ctx, -W * 0.12, -H * 0.1, W * 0.24, H * 0.06, 5)
        fill_stroke(ctx, darker(c, 0.75), lw=3)
        ctx.restore()
        ctx.new_path()
        ellipse(ctx, W / 2, top, W * 0.42, H * 0.055)
        fill_stroke(ctx, (0.15, 0.1, 0.12, 1), lw=3)
        for i in range(3):
            sparkle(ctx, W * (0.3 + i * 0.2), top - H * (0.08 + 0.04 * (i % 2)), 7, (1, 1, 0.7, 0.95))
    else:
        ctx.new_path()
        rrect(ctx, W * 0.04, top - H * 0.09, W * 0.92, H * 0.1, 7)
        fill_stroke(ctx, darker(c, 0.9), lw=3)
        ctx.new_path()
        rrect(ctx, W * 0.38, top - H * 0.15, W * 0.24, H * 0.07, 5)
        fill_stroke(ctx, darker(c, 0.75), lw=3)


def kitchen_bin(ctx, W, H, open_=True):
    c = hexc("3fbf6f")
    top = H * 0.32
    ctx.new_path()
    poly(ctx, [(W * 0.1, top), (W * 0.9, top), (W * 0.82, H - 4), (W * 0.18, H - 4)])
    vgrad(ctx, top, H, lighter(c, 0.2), darker(c, 0.85))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.set_line_width(4)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    for k in (0.3, 0.5, 0.7):
        ctx.move_to(W * k, top + 20)
        ctx.line_to(W * k, H - 20)
        ctx.stroke()
    ctx.new_path()
    rrect(ctx, W * 0.78, H * 0.85, W * 0.16, H * 0.08, 4)
    fill_stroke(ctx, hexc("2b2b2b"), lw=2)
    if open_:
        ctx.save()
        ctx.translate(W * 0.5, top - H * 0.16)
        ctx.rotate(-0.35)
        ctx.new_path()
        rrect(ctx, -W * 0.44, -H * 0.045, W * 0.88, H * 0.09, 8)
        fill_stroke(ctx, darker(c, 0.85), lw=3)
        ctx.restore()
        ctx.new_path()
        ellipse(ctx, W / 2, top, W * 0.42, H * 0.06)
        fill_stroke(ctx, (0.12, 0.1, 0.1, 1), lw=3)
    else:
        ctx.new_path()
        rrect(ctx, W * 0.05, top - H * 0.08, W * 0.9, H * 0.1, 8)
        fill_stroke(ctx, darker(c, 0.85), lw=3)
        ctx.new_path()
        rrect(ctx, W * 0.4, top - H * 0.13, W * 0.2, H * 0.06, 5)
        fill_stroke(ctx, darker(c, 0.7), lw=2.5)


# ---------------------------------------------------------------- hint sprites

def arrow(ctx, W, H):
    """Fat arrow pointing down (rotations in the scenes turn it)."""
    c = hexc("ff4d6d")
    pts = [(W * 0.3, 4), (W * 0.7, 4), (W * 0.7, H * 0.45), (W - 4, H * 0.45), (W / 2, H - 4),
           (4, H * 0.45), (W * 0.3, H * 0.45)]
    ctx.new_path()
    poly(ctx, pts)
    vgrad(ctx, 0, H, hexc("ffd23f"), c)
    ctx.fill_preserve()
    setc(ctx, WHITE)
    ctx.set_line_width(5)
    ctx.stroke_preserve()
    setc(ctx, darker(c, 0.7))
    ctx.set_line_width(2)
    ctx.stroke()


def broom_hint(ctx, W, H):
    """A pointing hand with a little broom: 'use the broom here'."""
    cx, cy = W / 2, H / 2
    ctx.new_path()
    ctx.arc(cx, cy, min(W, H) * 0.46, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.75)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 0.6, 0.1, 0.9)
    ctx.set_line_width(6)
    ctx.stroke()
    draw_broom(ctx, cx + 10, cy + H * 0.36, H * 0.7, tilt=0.5, scale=H / 300.0)
    ctx.set_source_rgba(0.6, 0.45, 0.3, 0.6)
    for i in range(4):
        ctx.new_path()
        ctx.arc(cx - W * 0.22 - i * 9, cy + H * 0.3 - (i % 2) * 8, 5, 0, 2 * math.pi)
        ctx.fill()


# ---------------------------------------------------------------- dirt

def dirt(ctx, W, H, seed=1, colour="7a5230", alpha=0.8):
    smudge(ctx, W / 2, H / 2, W * 0.36, H * 0.32, seed, hexc(colour)[:3], alpha)


def floor_dirt(ctx, W, H, seed=1):
    smudge(ctx, W / 2, H / 2, W * 0.4, H * 0.34, seed, hexc("6b4a2b")[:3], 0.85, blobs=9)
    rng = random.Random(seed * 7)
    for i in range(5):  # crumbs
        x, y = W * rng.uniform(0.2, 0.8), H * rng.uniform(0.3, 0.75)
        ctx.new_path()
        ellipse(ctx, x, y, rng.uniform(3, 6), rng.uniform(2, 4))
        ctx.set_source_rgba(0.4, 0.28, 0.15, 0.9)
        ctx.fill()


def wall_dirt(ctx, W, H, seed=1, colour="6b5a45"):
    smudge(ctx, W / 2, H / 2, W * 0.38, H * 0.34, seed, hexc(colour)[:3], 0.75)
    rng = random.Random(seed * 3)
    # a drip or two: wall grime
    for i in range(2):
        x = W * rng.uniform(0.3, 0.7)
        ctx.new_path()
        rrect(ctx, x, H * 0.5, 6, H * rng.uniform(0.15, 0.35), 3)
        ctx.set_source_rgba(*hexc(colour)[:3], 0.5)
        ctx.fill()


# ---------------------------------------------------------------- loose things

def paper(ctx, W, H, seed=0):
    # papers go in the pink bin: pale pink sheets with pink ruling
    rng = random.Random(seed + 40)
    paper_sheet(ctx, W / 2, H / 2, W * 0.8, H * 0.8, hexc(PAPER_PINKS[seed % 4]), hexc("f472b6", 0.8), rng)


def bottle(ctx, W, H, colour="38bdf8", seed=0):
    # bottles go in the blue bin: every bottle is a blue glass, with a dark blue or white cap
    # a small bottle in a frame as wide as a finger: it fits the dust pan that carries it
    bottle_shape(ctx, W / 2, 3, min(W - 8, (H - 6) * 0.55), H - 6, colour, cap=("1e3a8a", "ffffff")[seed % 2])


def makeup(ctx, W, H, kind=0):
    # makeup goes in the red bin: red cases
    cx, cy = W / 2, H / 2
    if kind == 0:
        lipstick(ctx, cx, cy - H * 0.05, H * 0.8)
    elif kind == 1:
        makeup_brush(ctx, cx, cy, W * 0.95)
    else:
        compact(ctx, cx, cy + H * 0.02, W * 0.4)


def red_item(ctx, W, H, kind=1):
    # the bathroom's red things are makeup too, so the red bin's lipstick badge fits them
    cx, cy = W / 2, H / 2
    if kind == 1:
        compact(ctx, cx, cy + H * 0.02, W * 0.4, colour="ef4444")
    elif kind == 2:
        lipstick(ctx, cx, cy - H * 0.05, H * 0.8, case="ef4444", stick="be123c")
    elif kind == 3:
        mascara(ctx, cx, cy, H * 0.85, colour="ef4444")
    else:
        makeup_brush(ctx, cx, cy, W * 0.95, colour="ef4444")


def coloured_item(ctx, W, H, colour="ff7ac3", kind=1):
    """Bathroom things sorted by colour into the pink and blue bins. The pink ones are paper
    (tissue, toilet roll, paper towel), the blue ones bottles (shampoo, shower gel, lotion), so the
    bins' paper and bottle badges fit them too."""
    c = hexc(colour)
    cx, cy = W / 2, H / 2
    pinkish = c[0] > c[2]
    rng = random.Random(kind * 11 + len(colour))
    if pinkish:
        if kind == 1:  # crumpled tissue
            paper_sheet(ctx, cx, cy, W * 0.78, H * 0.72, lighter(c, 0.45), darker(c, 0.85), rng, crumple=0.22)
        elif kind == 2:  # toilet roll, standing
            ctx.new_path()
            rrect(ctx, cx - W * 0.3, cy - H * 0.26, W * 0.6, H * 0.6, 6)
            hgrad(ctx, cx - W * 0.3, cx + W * 0.3, lighter(c, 0.55), lighter(c, 0.15))
            ctx.fill_preserve()
            setc(ctx, OUTLINE)
            ctx.set_line_width(2.4)
            ctx.stroke()
            ctx.new_path()
            ellipse(ctx, cx, cy - H * 0.26, W * 0.3, H * 0.1)
            fill_stroke(ctx, lighter(c, 0.6), lw=2.2)
            ctx.new_path()
            ellipse(ctx, cx, cy - H * 0.26, W * 0.1, H * 0.04)
            fill_stroke(ctx, hexc("a16207"), lw=1.6)
            # the loose sheet hanging down the front, perforated
            ctx.new_path()
            rrect(ctx, cx + W * 0.05, cy - H * 0.2, W * 0.25, H * 0.64, 2)
            fill_stroke(ctx, lighter(c, 0.7), lw=2)
            ctx.set_line_width(1.4)
            setc(ctx, darker(c, 0.8))
            ctx.set_dash([2.5, 2.5])
            for k in (0.1, 0.3):
                ctx.move_to(cx + W * 0.06, cy + H * k)
                ctx.line_to(cx + W * 0.29, cy + H * k)
                ctx.stroke()
            ctx.set_dash([])
        else:  # tissue box with a tissue popping out
            ctx.new_path()
            poly(ctx, [(cx - W * 0.4, cy - H * 0.02), (cx + W * 0.22, cy - H * 0.02), (cx + W * 0.22, cy + H * 0.36),
                       (cx - W * 0.4, cy + H * 0.36)])
            fill_stroke(ctx, c, lw=2.4)
            ctx.new_path()
            poly(ctx, [(cx + W * 0.22, cy - H * 0.02), (cx + W * 0.4, cy - H * 0.14), (cx + W * 0.4, cy + H * 0.24),
                       (cx + W * 0.22, cy + H * 0.36)])
            fill_stroke(ctx, darker(c, 0.8), lw=2.4)
            ctx.new_path()
            poly(ctx, [(cx - W * 0.4, cy - H * 0.02), (cx - W * 0.22, cy - H * 0.14), (cx + W * 0.4, cy - H * 0.14),
                       (cx + W * 0.22, cy - H * 0.02)])
            fill_stroke(ctx, lighter(c, 0.3), lw=2.4)
            for i in range(3):
                ctx.new_path()
                heart_path(ctx, cx - W * 0.26 + i * W * 0.2, cy + H * 0.17, W * 0.05)
                ctx.set_source_rgba(1, 1, 1, 0.8)
                ctx.fill()
            ctx.new_path()
            ctx.move_to(cx - W * 0.14, cy - H * 0.08)
            ctx.curve_to(cx - W * 0.2, cy - H * 0.3, cx - W * 0.06, cy - H * 0.42, cx + W * 0.02, cy - H * 0.46)
            ctx.curve_to(cx + W * 0.04, cy - H * 0.34, cx + W * 0.16, cy - H * 0.26, cx + W * 0.14, cy - H * 0.08)
            ctx.close_path()
            fill_stroke(ctx, lighter(c, 0.75), lw=2.2)
    else:
        if kind == 1:  # shampoo bottle with a flip cap
            ctx.new_path()
            rrect(ctx, cx - W * 0.24, cy - H * 0.18, W * 0.48, H * 0.6, 12)
            hgrad(ctx, cx - W * 0.24, cx + W * 0.24, lighter(c, 0.3), darker(c, 0.85))
            ctx.fill_preserve()
            setc(ctx, OUTLINE)
            ctx.set_line_width(2.4)
            ctx.stroke()
            ctx.new_path()
            rrect(ctx, cx - W * 0.16, cy - H * 0.34, W * 0.32, H * 0.17, 4)
            fill_stroke(ctx, hexc("1e3a8a"), lw=2.2)
            ctx.new_path()
            rrect(ctx, cx - W * 0.16, cy, W * 0.32, H * 0.2, 3)
            fill_stroke(ctx, (1, 1, 1, 0.95), lw=1.5)
            for i in range(3):
                ctx.new_path()
                ctx.arc(cx - W * 0.08 + i * W * 0.08, cy + H * 0.1, 2, 0, 2 * math.pi)
                setc(ctx, lighter(c, 0.2))
                ctx.fill()
        elif kind == 2:  # glass bottle
            bottle_shape(ctx, cx, 4, W * 0.46, H - 8, colour, cap="ffffff")
        else:  # lotion pump bottle
            ctx.new_path()
            rrect(ctx, cx - W * 0.22, cy - H * 0.08, W * 0.44, H * 0.5, 8)
            hgrad(ctx, cx - W * 0.22, cx + W * 0.22, lighter(c, 0.3), darker(c, 0.85))
            ctx.fill_preserve()
            setc(ctx, OUTLINE)
            ctx.set_line_width(2.4)
            ctx.stroke()
            ctx.new_path()
            rrect(ctx, cx - W * 0.06, cy - H * 0.28, W * 0.12, H * 0.2, 2)
            fill_stroke(ctx, (1, 1, 1, 1), lw=2)
            ctx.new_path()
            rrect(ctx, cx - W * 0.06, cy - H * 0.36, W * 0.3, H * 0.09, 3)
            fill_stroke(ctx, (1, 1, 1, 1), lw=2)
            ctx.new_path()
            rrect(ctx, cx - W * 0.14, cy + H * 0.06, W * 0.28, H * 0.18, 3)
            fill_stroke(ctx, (1, 1, 1, 0.95), lw=1.5)
            shine(ctx, cx - W * 0.13, cy + H * 0.3, W * 0.03, H * 0.08, 0.6)


def rubbish(ctx, W, H, kind=0, seed=0):
    """Kitchen rubbish: peel, core, can, crumpled paper, wrapper, bone, fish bone."""
    cx, cy = W / 2, H / 2
    kind %= 7
    rng = random.Random(seed)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(1.3, 1.3)
    ctx.translate(-cx, -cy)
    if kind == 0:  # banana peel: the stalk on top, three floppy strips falling out to the sides
        ctx.restore()
        ctx.save()
        ctx.new_path()
        ellipse(ctx, cx, H * 0.88, W * 0.4, H * 0.07)
        ctx.set_source_rgba(0, 0, 0, 0.12)
        ctx.fill()
        base = (cx, H * 0.42)

        def strip(tip, bend, width, fill):
            # a tapered lobe from the base to the tip, bulging to one side
            bx, by = base
            tx, ty = tip
            mx, my = (bx + tx) / 2 + bend[0], (by + ty) / 2 + bend[1]
            nx, ny = -(ty - by), (tx - bx)
            n = math.hypot(nx, ny) or 1
            nx, ny = nx / n * width, ny / n * width
            ctx.new_path()
            ctx.move_to(bx - nx * 0.8, by - ny * 0.8)
            ctx.curve_to(mx - nx, my - ny, tx - nx * 0.35, ty - ny * 0.35, tx, ty)
            ctx.curve_to(tx + nx * 0.35, ty + ny * 0.35, mx + nx, my + ny, bx + nx * 0.8, by + ny * 0.8)
            ctx.close_path()
            fill_stroke(ctx, fill, lw=2.4)
            ctx.new_path()
            ctx.arc(tx, ty, 2.6, 0, 2 * math.pi)
            setc(ctx, hexc("78350f"))
            ctx.fill()

        strip((W * 0.06, H * 0.84), (-W * 0.08, -H * 0.16), W * 0.13, hexc("facc15"))
        strip((W * 0.94, H * 0.8), (W * 0.08, -H * 0.16), W * 0.13, hexc("facc15"))
        strip((cx + W * 0.06, H * 0.95), (W * 0.07, 0), W * 0.12, hexc("fde68a"))
        # the peel's top around the stalk
        ctx.new_path()
        ctx.move_to(cx - W * 0.12, H * 0.46)
        ctx.curve_to(cx - W * 0.13, H * 0.26, cx - W * 0.02, H * 0.14, cx + W * 0.06, H * 0.1)
        ctx.line_to(cx + W * 0.12, H * 0.14)
        ctx.curve_to(cx + W * 0.08, H * 0.22, cx + W * 0.13, H * 0.32, cx + W * 0.12, H * 0.46)
        ctx.close_path()
        fill_stroke(ctx, hexc("eab308"), lw=2.4)
        ctx.new_path()
        rrect(ctx, cx + W * 0.05, H * 0.03, W * 0.09, H * 0.09, 2)
        fill_stroke(ctx, hexc("78350f"), lw=1.8)
    elif kind == 1:  # apple core
        ctx.new_path()
        ctx.move_to(cx - W * 0.22, cy - H * 0.3)
        ctx.curve_to(cx - W * 0.05, cy - H * 0.1, cx - W * 0.05, cy + H * 0.1, cx - W * 0.22, cy + H * 0.3)
        ctx.line_to(cx + W * 0.22, cy + H * 0.3)
        ctx.curve_to(cx + W * 0.05, cy + H * 0.1, cx + W * 0.05, cy - H * 0.1, cx + W * 0.22, cy - H * 0.3)
        ctx.close_path()
        fill_stroke(ctx, hexc("fff1c1"), lw=2.5)
        for s in (-1, 1):
            ctx.new_path()
            ellipse(ctx, cx, cy + s * H * 0.3, W * 0.24, H * 0.08)
            fill_stroke(ctx, hexc("ef4444"), lw=2.5)
        ctx.new_path()
        rrect(ctx, cx - 2, cy - H * 0.48, 4, H * 0.12, 2)
        fill_stroke(ctx, hexc("7c4a1e"), lw=1.5)
    elif kind == 2:  # squashed drink can: silver top with its ring pull, red body crushed in the middle
        ctx.restore()
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(-0.25)
        w, h = W * 0.5, H * 0.86
        red, silver = hexc("ef4444"), hexc("d1d5db")
        ctx.new_path()
        ctx.move_to(-w / 2, -h / 2 + 6)
        ctx.line_to(-w / 2 + 2, -h * 0.12)
        ctx.line_to(-w * 0.28, -h * 0.02)
        ctx.line_to(-w / 2 + 1, h * 0.1)
        ctx.line_to(-w / 2, h / 2 - 6)
        ctx.line_to(w / 2, h / 2 - 6)
        ctx.line_to(w / 2 - 1, h * 0.12)
        ctx.line_to(w * 0.3, 0)
        ctx.line_to(w / 2 - 2, -h * 0.1)
        ctx.line_to(w / 2, -h / 2 + 6)
        ctx.close_path()
        hgrad(ctx, -w / 2, w / 2, lighter(red, 0.25), darker(red, 0.8))
        ctx.fill_preserve()
        setc(ctx, OUTLINE)
        ctx.set_line_width(2.4)
        ctx.stroke()
        # crush creases and a white wave
        ctx.set_line_width(1.6)
        ctx.set_source_rgba(0.45, 0.05, 0.05, 0.8)
        for y0 in (-0.06, 0.06):
            ctx.move_to(-w * 0.3, h * y0)
            ctx.line_to(-w * 0.05, h * y0 * 0.3)
            ctx.line_to(w * 0.28, h * y0)
            ctx.stroke()
        ctx.set_line_width(3)
        ctx.set_source_rgba(1, 1, 1, 0.95)
        ctx.move_to(-w / 2 + 3, -h * 0.24)
        ctx.curve_to(-w * 0.1, -h * 0.34, w * 0.1, -h * 0.16, w / 2 - 3, -h * 0.26)
        ctx.stroke()
        for yy in (-h / 2 + 6, h / 2 - 6):
            ctx.new_path()
            ellipse(ctx, 0, yy, w / 2, h * 0.07)
            fill_stroke(ctx, silver, lw=2.2)
        ctx.new_path()
        ellipse(ctx, w * 0.08, -h / 2 + 6, w * 0.16, h * 0.035)
        fill_stroke(ctx, hexc("9ca3af"), lw=1.5)
        ctx.new_path()
        ellipse(ctx, -w * 0.15, -h / 2 + 6, w * 0.08, h * 0.03)
        setc(ctx, (0.2, 0.2, 0.24, 1))
        ctx.fill()
        ctx.restore()
        ctx.save()
    elif kind == 3:  # crumpled paper, drawn at its own size
        ctx.restore()
        paper(ctx, W, H, seed)
        return
    elif kind == 4:  # an empty sweet wrapper, torn open and flattened, its twists crumpled
        ctx.restore()
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(0.12)
        pink, inner = hexc("f9a8d4"), hexc("fdf2f8")
        # the opened wrapper: a flat, creased sheet with a jagged tear along its top
        top = [(-W * 0.2, -H * 0.1), (-W * 0.13, -H * 0.2), (-W * 0.08, -H * 0.09), (-W * 0.01, -H * 0.22),
               (W * 0.05, -H * 0.08), (W * 0.11, -H * 0.19), (W * 0.2, -H * 0.1)]
        ctx.new_path()
        poly(ctx, top + [(W * 0.22, H * 0.2), (W * 0.06, H * 0.26), (-W * 0.1, H * 0.19), (-W * 0.22, H * 0.24)])
        fill_stroke(ctx, pink, lw=2.4)
        # the white inside shows through the tear: nothing is left in it
        ctx.new_path()
        poly(ctx, top + [(W * 0.15, H * 0.02), (-W * 0.14, H * 0.03)])
        fill_stroke(ctx, inner, lw=1.8)
        ctx.set_line_width(1.5)
        ctx.set_source_rgba(0.6, 0.2, 0.4, 0.7)
        for x0, x1 in ((-0.12, -0.04), (0.04, 0.14)):
            ctx.move_to(W * x0, H * 0.08)
            ctx.line_to(W * (x0 + x1) / 2, H * 0.16)
            ctx.line_to(W * x1, H * 0.1)
            ctx.stroke()
        # the two twisted ends, squashed flat and crinkled
        for sgn in (-1, 1):
            ctx.new_path()
            poly(ctx, [(sgn * W * 0.21, -H * 0.04), (sgn * W * 0.33, -H * 0.2), (sgn * W * 0.37, -H * 0.08),
                       (sgn * W * 0.45, -H * 0.12), (sgn * W * 0.42, H * 0.04), (sgn * W * 0.46, H * 0.16),
                       (sgn * W * 0.34, H * 0.12), (sgn * W * 0.3, H * 0.26), (sgn * W * 0.22, H * 0.16)])
            fill_stroke(ctx, darker(pink, 0.92), lw=2.2)
            ctx.set_line_width(1.3)
            ctx.move_to(sgn * W * 0.25, H * 0.02)
            ctx.line_to(sgn * W * 0.4, -H * 0.02)
            ctx.move_to(sgn * W * 0.25, H * 0.1)
            ctx.line_to(sgn * W * 0.38, H * 0.12)
            ctx.stroke()
        ctx.restore()
        ctx.save()
    elif kind == 5:  # fish bone
        setc(ctx, OUTLINE)
        ctx.set_line_width(3)
        ctx.move_to(cx - W * 0.34, cy)
        ctx.line_to(cx + W * 0.22, cy)
        ctx.stroke()
        for i in range(4):
            x = cx - W * 0.2 + i * W * 0.1
            ctx.move_to(x, cy - H * 0.2)
            ctx.line_to(x, cy + H * 0.2)
            ctx.stroke()
        ctx.new_path()
        poly(ctx, [(cx + W * 0.2, cy), (cx + W * 0.42, cy - H * 0.2), (cx + W * 0.42, cy + H * 0.2)])
        fill_stroke(ctx, hexc("e5e7eb"), lw=2.5)
        ctx.new_path()
        ellipse(ctx, cx - W * 0.36, cy, W * 0.08, H * 0.14)
        fill_stroke(ctx, hexc("e5e7eb"), lw=2.5)
    else:  # an empty juice box, squashed flat and lying on its side, its straw bent and loose
        ctx.restore()
        ctx.save()
        ctx.translate(cx, cy + H * 0.08)
        ctx.rotate(-0.18)
        w, h = W * 0.74, H * 0.5
        orange, side = hexc("fdba74"), hexc("ea580c")
        # the squashed carton: the ends pinched, the long sides caved in
        body = [(-w / 2, -h * 0.32), (-w * 0.3, -h / 2), (-w * 0.05, -h * 0.22), (w * 0.12, -h / 2),
                (w / 2, -h * 0.36), (w * 0.42, h * 0.02), (w / 2, h * 0.4), (w * 0.16, h * 0.24),
                (-w * 0.1, h / 2), (-w * 0.44, h * 0.36), (-w * 0.38, h * 0.02)]
        ctx.new_path()
        poly(ctx, body)
        vgrad(ctx, -h / 2, h / 2, orange, darker(orange, 0.85))
        ctx.fill_preserve()
        setc(ctx, OUTLINE)
        ctx.set_line_width(2.4)
        ctx.stroke()
        # the folded-over end flap
        ctx.new_path()
        poly(ctx, [(w / 2, -h * 0.36), (w * 0.62, -h * 0.12), (w * 0.56, h * 0.22), (w / 2, h * 0.4),
                   (w * 0.42, h * 0.02)])
        fill_stroke(ctx, side, lw=2.2)
        # crush creases across it, and a faded label with a plain stripe (no fruit on it)
        ctx.set_line_width(1.6)
        ctx.set_source_rgba(0.55, 0.22, 0.05, 0.8)
        for pts in (((-w * 0.3, -h / 2 + 2), (-w * 0.18, h * 0.04), (-w * 0.28, h * 0.4)),
                    ((w * 0.12, -h / 2 + 2), (w * 0.02, -h * 0.02), (w * 0.16, h * 0.24)),
                    ((-w * 0.42, h * 0.0), (w * 0.0, h * 0.1), (w * 0.4, -h * 0.02))):
            ctx.move_to(*pts[0])
            for pt in pts[1:]:
                ctx.line_to(*pt)
            ctx.stroke()
        ctx.new_path()
        poly(ctx, [(-w * 0.3, -h * 0.16), (w * 0.1, -h * 0.2), (w * 0.12, -h * 0.06), (-w * 0.28, -h * 0.02)])
        ctx.set_source_rgba(1, 1, 1, 0.55)
        ctx.fill()
        # the straw, pulled out and bent, lying against the box
        for col, lwid in ((OUTLINE, 6.0), (hexc("ffffff"), 3.2)):
            setc(ctx, col)
            ctx.set_line_width(lwid)
            ctx.move_to(-w * 0.48, -h * 0.62)
            ctx.line_to(-w * 0.08, -h * 0.56)
            ctx.line_to(w * 0.06, -h * 0.8)
            ctx.stroke()
        ctx.restore()
        ctx.save()


def stain(ctx, W, H, seed=0):
    cols = ["8b5a2b", "b45309", "7c2d12", "6d4c41"]
    smudge(ctx, W / 2, H / 2, W * 0.4, H * 0.33, seed + 100, hexc(cols[seed % 4])[:3], 0.8, blobs=8)


# ---------------------------------------------------------------- particle textures

# White shapes the particle colours tint; a grey rim keeps each one readable on pale walls.
PARTICLE_RIM = (0.45, 0.45, 0.5, 1)


def particle_spark(ctx, W, H):
    cx, cy = W / 2, H / 2
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, W * 0.3)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.5)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.paint()
    ctx.new_path()
    star_path(ctx, cx, cy, W * 0.46, W * 0.2, n=5)
    fill_stroke(ctx, (1, 1, 1, 1), PARTICLE_RIM, lw=2)


def particle_confetti(ctx, W, H):
    ctx.new_path()
    rrect(ctx, W * 0.15, H * 0.3, W * 0.7, H * 0.4, 2)
    fill_stroke(ctx, (1, 1, 1, 1), PARTICLE_RIM, lw=1.5)


def particle_heart(ctx, W, H):
    ctx.new_path()
    heart_path(ctx, W / 2, H * 0.52, W * 0.38)
    fill_stroke(ctx, (1, 1, 1, 1), PARTICLE_RIM, lw=2)


def particle_smoke(ctx, W, H):
    cx, cy = W / 2, H / 2
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, W / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.9)
    g.add_color_stop_rgba(0.5, 1, 1, 1, 0.45)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.paint()


# ---------------------------------------------------------------- drawings shared by items and bin badges

def paper_sheet(ctx, cx, cy, w, h, colour, line_colour, rng, crumple=0.12):
    """A crumpled sheet of writing paper: a ragged outline, ruled lines and crease folds."""
    pts = []
    n = 12
    for i in range(n):
        a = 2 * math.pi * i / n + 0.3
        k = 1.0 + rng.uniform(-crumple, crumple)
        # a squarish outline: a sheet, not a ball
        sx = math.copysign(min(1.0, abs(math.cos(a)) * 1.45), math.cos(a))
        sy = math.copysign(min(1.0, abs(math.sin(a)) * 1.45), math.sin(a))
        pts.append((cx + sx * w / 2 * k, cy + sy * h / 2 * k))
    ctx.new_path()
    poly(ctx, pts)
    fill_stroke(ctx, colour, lw=2.2)
    ctx.save()
    ctx.new_path()
    poly(ctx, pts)
    ctx.clip()
    setc(ctx, line_colour)
    ctx.set_line_width(1.6)
    for i in range(1, 5):
        y = cy - h / 2 + i * h / 5
        ctx.move_to(cx - w / 2, y + rng.uniform(-1.5, 1.5))
        ctx.line_to(cx + w / 2, y + rng.uniform(-2.5, 2.5))
        ctx.stroke()
    ctx.set_source_rgba(0.55, 0.35, 0.45, 0.55)
    ctx.set_line_width(1.3)
    for i in range(3):
        ctx.move_to(cx + rng.uniform(-0.4, 0.4) * w, cy - h / 2)
        ctx.line_to(cx + rng.uniform(-0.2, 0.2) * w, cy + rng.uniform(-0.1, 0.1) * h)
        ctx.line_to(cx + rng.uniform(-0.4, 0.4) * w, cy + h / 2)
        ctx.stroke()
    ctx.restore()


PAPER_PINKS = ("fff1f7", "ffe1ef", "ffd0e6", "fbe7f3")


def bottle_shape(ctx, cx, top, w, h, colour, cap="1e3a8a", label=True):
    """A glass bottle standing on its base: cap, neck, shoulders, label."""
    c = hexc(colour)
    neck = w * 0.36
    x0, x1, bot = cx - w / 2, cx + w / 2, top + h
    ctx.new_path()
    ctx.move_to(cx - neck / 2, top + h * 0.08)
    ctx.line_to(cx + neck / 2, top + h * 0.08)
    ctx.line_to(cx + neck / 2, top + h * 0.27)
    ctx.curve_to(x1, top + h * 0.33, x1, top + h * 0.37, x1, top + h * 0.46)
    ctx.line_to(x1, bot - h * 0.06)
    ctx.curve_to(x1, bot, x0, bot, x0, bot - h * 0.06)
    ctx.line_to(x0, top + h * 0.46)
    ctx.curve_to(x0, top + h * 0.37, x0, top + h * 0.33, cx - neck / 2, top + h * 0.27)
    ctx.close_path()
    hgrad(ctx, x0, x1, lighter(c, 0.3)[:3] + (0.95,), darker(c, 0.85)[:3] + (0.95,))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(2.4)
    ctx.stroke()
    ctx.new_path()
    rrect(ctx, cx - neck / 2 - 2, top, neck + 4, h * 0.11, 3)
    fill_stroke(ctx, hexc(cap), lw=2)
    if label:
        ctx.new_path()
        rrect(ctx, x0 + w * 0.12, top + h * 0.56, w * 0.76, h * 0.2, 3)
        fill_stroke(ctx, (1, 1, 1, 0.95), lw=1.5)
        ctx.set_line_width(2)
        setc(ctx, darker(c, 0.8))
        ctx.move_to(x0 + w * 0.28, top + h * 0.66)
        ctx.line_to(x1 - w * 0.28, top + h * 0.66)
        ctx.stroke()
    shine(ctx, x0 + w * 0.25, top + h * 0.45, w * 0.06, h * 0.09, 0.7)


def lipstick(ctx, cx, cy, s, case="b91c1c", stick="e11d48"):
    """Lipstick standing up, s = its height."""
    w = s * 0.36
    ctx.new_path()
    rrect(ctx, cx - w / 2, cy, w, s * 0.5, 4)
    vgrad(ctx, cy, cy + s * 0.5, lighter(hexc(case), 0.2), darker(hexc(case), 0.85))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(2.4)
    ctx.stroke()
    ctx.new_path()
    rrect(ctx, cx - w * 0.4, cy - s * 0.16, w * 0.8, s * 0.18, 3)
    fill_stroke(ctx, hexc("fbbf24"), lw=2.2)
    ctx.new_path()
    poly(ctx, [(cx - w * 0.32, cy - s * 0.16), (cx + w * 0.32, cy - s * 0.16), (cx + w * 0.32, cy - s * 0.36),
               (cx - w * 0.32, cy - s * 0.5)])
    fill_stroke(ctx, hexc(stick), lw=2.2)
    shine(ctx, cx - w * 0.18, cy + s * 0.22, w * 0.07, s * 0.14, 0.5)


def compact(ctx, cx, cy, r, colour="dc2626"):
    """Open blush compact: a red case, the mirror in the lid and a round pink powder."""
    c = hexc(colour)
    ctx.new_path()
    ellipse(ctx, cx, cy - r * 0.55, r * 0.95, r * 0.62)
    fill_stroke(ctx, darker(c, 0.9), lw=2.4)
    ctx.new_path()
    ellipse(ctx, cx, cy - r * 0.55, r * 0.72, r * 0.45)
    vgrad(ctx, cy - r, cy - r * 0.1, hexc("e0f2fe"), hexc("93c5fd"))
    ctx.fill()
    sparkle(ctx, cx - r * 0.3, cy - r * 0.65, r * 0.22)
    ctx.new_path()
    ellipse(ctx, cx, cy + r * 0.35, r, r * 0.58)
    fill_stroke(ctx, c, lw=2.4)
    ctx.new_path()
    ellipse(ctx, cx, cy + r * 0.3, r * 0.66, r * 0.36)
    fill_stroke(ctx, hexc("fb7185"), lw=1.8)
    shine(ctx, cx - r * 0.25, cy + r * 0.22, r * 0.2, r * 0.08, 0.6)


def makeup_brush(ctx, cx, cy, s, colour="dc2626"):
    """A fluffy powder brush lying on a slant, s = its length."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-0.7)
    ctx.new_path()
    rrect(ctx, -s * 0.5, -s * 0.06, s * 0.56, s * 0.12, s * 0.06)
    fill_stroke(ctx, hexc(colour), lw=2.4)
    ctx.new_path()
    rrect(ctx, s * 0.04, -s * 0.08, s * 0.12, s * 0.16, 2)
    fill_stroke(ctx, hexc("fbbf24"), lw=2.2)
    ctx.new_path()
    ctx.move_to(s * 0.15, -s * 0.08)
    ctx.curve_to(s * 0.3, -s * 0.24, s * 0.52, -s * 0.16, s * 0.5, 0)
    ctx.curve_to(s * 0.52, s * 0.16, s * 0.3, s * 0.24, s * 0.15, s * 0.08)
    ctx.close_path()
    fill_stroke(ctx, hexc("fecdd3"), lw=2.2)
    ctx.restore()


def mascara(ctx, cx, cy, s, colour="dc2626"):
    """Mascara: a long slim tube with a gold band, and beside it the wand pulled out of it, a thin
    silver stick ending in a black bristly brush."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(0.5)
    c = hexc(colour)
    # the tube, long and slim like a pen, its cap end rounded
    ctx.new_path()
    rrect(ctx, -s * 0.3, -s * 0.46, s * 0.17, s * 0.9, s * 0.08)
    hgrad(ctx, -s * 0.3, -s * 0.13, lighter(c, 0.3), darker(c, 0.8))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(2.2)
    ctx.stroke()
    ctx.new_path()
    rrect(ctx, -s * 0.31, -s * 0.12, s * 0.19, s * 0.08, 1.5)
    fill_stroke(ctx, hexc("fbbf24"), lw=1.8)
    shine(ctx, -s * 0.25, s * 0.14, s * 0.02, s * 0.16, 0.55)
    # the wand: a gold cap-handle, a thin stick and the black brush
    ctx.new_path()
    rrect(ctx, s * 0.08, -s * 0.5, s * 0.15, s * 0.26, s * 0.05)
    fill_stroke(ctx, darker(c, 0.8), lw=2.2)
    for col, lw in ((OUTLINE, 4.2), (hexc("d1d5db"), 2.2)):
        setc(ctx, col)
        ctx.set_line_width(lw)
        ctx.move_to(s * 0.155, -s * 0.24)
        ctx.line_to(s * 0.155, s * 0.12)
        ctx.stroke()
    ctx.new_path()
    ellipse(ctx, s * 0.155, s * 0.28, s * 0.075, s * 0.19)
    setc(ctx, (0.1, 0.08, 0.1, 1))
    ctx.fill()
    ctx.set_line_width(1.6)
    for k in range(9):
        y = s * 0.12 + k * s * 0.04
        half = s * 0.11 * math.sin(math.pi * (k + 0.5) / 9)
        ctx.move_to(s * 0.155 - half, y)
        ctx.line_to(s * 0.155 + half, y + s * 0.015)
        ctx.stroke()
    ctx.restore()


def bin_badge(ctx, colour, cx, cy, r):
    """The picture of what a bin takes, on a white disc: blue a bottle, pink a paper, red makeup."""
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    fill_stroke(ctx, (1, 1, 1, 0.96), darker(hexc(BIN_COLOURS[colour]), 0.7), lw=2.5)
    if colour == "blue":
        bottle_shape(ctx, cx, cy - r * 0.78, r * 0.72, r * 1.56, "2563eb", cap="1e3a8a", label=True)
    elif colour == "pink":
        paper_sheet(ctx, cx, cy, r * 1.25, r * 1.3, hexc("ffe1ef"), hexc("ec4899"), random.Random(3), crumple=0.1)
    else:
        lipstick(ctx, cx, cy - r * 0.05, r * 1.5, case="dc2626", stick="be123c")
