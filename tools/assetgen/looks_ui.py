"""Buttons, icons, arrows, bins, cleaning tools, dirt and small loose things."""
import math
import random

import cairo

from paint import (OUTLINE, darker, drop_shadow, ellipse, fill_stroke, heart_path, hexc, lighter,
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
    c = hexc(colour)
    ctx.new_path()
    rrect(ctx, cx - w / 2, cy - h / 2, w, h, 10)
    fill_stroke(ctx, c, lw=3)
    ctx.set_line_width(4)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    for k in (0.22, 0.78):
        ctx.move_to(cx - w / 2 + 5, cy - h / 2 + h * k)
        ctx.line_to(cx + w / 2 - 5, cy - h / 2 + h * k)
        ctx.stroke()
    ctx.set_line_width(2)
    ctx.set_source_rgba(*darker(c, 0.8))
    for i in range(7):
        x = cx - w / 2 + 8 + i * (w - 16) / 6.0
        ctx.move_to(x, cy + h / 2)
        ctx.line_to(x, cy + h / 2 + 6)
        ctx.stroke()
    shine(ctx, cx - w * 0.2, cy - h * 0.05, w * 0.18, h * 0.08, 0.35)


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
    ctx.set_source_rgba(1, 1, 1, 0.45)
    for k in (0.35, 0.5, 0.65):
        ctx.move_to(W * k, top + 18)
        ctx.line_to(W * (0.5 + (k - 0.5) * 0.8), H - 18)
        ctx.stroke()
    # recycling-ish badge: a white circle with a star, same on every bin, colour tells them apart
    ctx.new_path()
    ctx.arc(W / 2, top + (H - top) * 0.45, W * 0.16, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill()
    ctx.new_path()
    star_path(ctx, W / 2, top + (H - top) * 0.45, W * 0.11, W * 0.05)
    setc(ctx, c)
    ctx.fill()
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
    rng = random.Random(seed + 40)
    cols = ["ffffff", "fff3b0", "d6f0ff", "ffe0ef"]
    c = hexc(cols[seed % 4])
    pts = blob_pts(W / 2, H / 2, W * 0.44, H * 0.42, rng, n=10, wob=0.25)
    ctx.new_path()
    poly(ctx, pts)
    fill_stroke(ctx, c, lw=2.5)
    ctx.set_line_width(1.8)
    ctx.set_source_rgba(0.5, 0.5, 0.6, 0.7)
    for i in range(4):
        a = rng.uniform(0, math.pi)
        ctx.move_to(W / 2 + math.cos(a) * 4, H / 2 + math.sin(a) * 4)
        ctx.line_to(W / 2 + math.cos(a) * W * 0.3, H / 2 + math.sin(a) * H * 0.28)
        ctx.stroke()


def bottle(ctx, W, H, colour="38bdf8", seed=0):
    c = hexc(colour)
    neck = W * 0.34
    ctx.new_path()
    ctx.move_to(W / 2 - neck / 2, 10)
    ctx.line_to(W / 2 + neck / 2, 10)
    ctx.line_to(W / 2 + neck / 2, H * 0.3)
    ctx.curve_to(W - 3, H * 0.36, W - 3, H * 0.4, W - 4, H * 0.48)
    ctx.line_to(W - 4, H - 8)
    ctx.curve_to(W - 4, H - 2, 4, H - 2, 4, H - 8)
    ctx.line_to(4, H * 0.48)
    ctx.curve_to(3, H * 0.4, 3, H * 0.36, W / 2 - neck / 2, H * 0.3)
    ctx.close_path()
    setc(ctx, mix(c, (1, 1, 1, 1), 0.1)[:3] + (0.92,))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.new_path()
    rrect(ctx, W / 2 - neck / 2 - 2, 3, neck + 4, 12, 3)
    fill_stroke(ctx, hexc("ef4444"), lw=2)
    ctx.new_path()
    rrect(ctx, 7, H * 0.55, W - 14, H * 0.22, 3)
    fill_stroke(ctx, (1, 1, 1, 0.95), lw=1.5)
    shine(ctx, W * 0.3, H * 0.45, 3, H * 0.1, 0.6)


def makeup(ctx, W, H, kind=0):
    cx, cy = W / 2, H / 2
    if kind == 0:  # lipstick
        ctx.new_path()
        rrect(ctx, cx - 12, cy - 2, 24, H * 0.42, 4)
        fill_stroke(ctx, hexc("f6c344"), lw=2.5)
        ctx.new_path()
        rrect(ctx, cx - 9, cy - H * 0.18, 18, H * 0.18, 3)
        fill_stroke(ctx, hexc("d1d5db"), lw=2.5)
        ctx.new_path()
        poly(ctx, [(cx - 8, cy - H * 0.18), (cx + 8, cy - H * 0.18), (cx + 8, cy - H * 0.34),
                   (cx - 8, cy - H * 0.42)])
        fill_stroke(ctx, hexc("e11d48"), lw=2.5)
    elif kind == 1:  # perfume
        ctx.new_path()
        rrect(ctx, cx - W * 0.3, cy - H * 0.1, W * 0.6, H * 0.48, 12)
        fill_stroke(ctx, hexc("c084fc", 0.9), lw=2.5)
        shine(ctx, cx - W * 0.12, cy + H * 0.05, 5, 12, 0.6)
        ctx.new_path()
        rrect(ctx, cx - 7, cy - H * 0.24, 14, H * 0.15, 3)
        fill_stroke(ctx, hexc("f6c344"), lw=2.5)
        ctx.new_path()
        ctx.arc(cx, cy - H * 0.3, 9, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("f472b6"), lw=2.5)
    else:  # compact with mirror
        ctx.new_path()
        ellipse(ctx, cx, cy + H * 0.12, W * 0.38, H * 0.22)
        fill_stroke(ctx, hexc("f472b6"), lw=2.5)
        ctx.new_path()
        ellipse(ctx, cx, cy - H * 0.1, W * 0.36, H * 0.24)
        fill_stroke(ctx, hexc("e5e7eb"), lw=2.5)
        ctx.new_path()
        ellipse(ctx, cx, cy - H * 0.1, W * 0.27, H * 0.17)
        vgrad(ctx, cy - H * 0.3, cy, hexc("bfe9ff"), hexc("7dd3fc"))
        ctx.fill()
        sparkle(ctx, cx - 6, cy - H * 0.16, 7)


def red_item(ctx, W, H, kind=1):
    cx, cy = W / 2, H / 2
    red = hexc("ef4444")
    if kind == 1:  # rubber duck, red
        ctx.new_path()
        ellipse(ctx, cx, cy + H * 0.12, W * 0.38, H * 0.26)
        fill_stroke(ctx, red, lw=2.5)
        ctx.new_path()
        ctx.arc(cx + W * 0.12, cy - H * 0.16, W * 0.2, 0, 2 * math.pi)
        fill_stroke(ctx, red, lw=2.5)
        ctx.new_path()
        poly(ctx, [(cx + W * 0.3, cy - H * 0.2), (cx + W * 0.46, cy - H * 0.12), (cx + W * 0.3, cy - H * 0.08)])
        fill_stroke(ctx, hexc("ffb020"), lw=2)
        ctx.new_path()
        ctx.arc(cx + W * 0.16, cy - H * 0.2, 3, 0, 2 * math.pi)
        setc(ctx, OUTLINE)
        ctx.fill()
    elif kind == 2:  # toothbrush
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(-0.6)
        ctx.new_path()
        rrect(ctx, -W * 0.42, -5, W * 0.7, 10, 5)
        fill_stroke(ctx, red, lw=2.5)
        ctx.new_path()
        rrect(ctx, W * 0.2, -14, W * 0.22, 12, 3)
        fill_stroke(ctx, (1, 1, 1, 1), lw=2)
        ctx.restore()
    elif kind == 3:  # soap bar
        ctx.new_path()
        rrect(ctx, cx - W * 0.36, cy - H * 0.2, W * 0.72, H * 0.42, 14)
        fill_stroke(ctx, red, lw=2.5)
        shine(ctx, cx - W * 0.1, cy - H * 0.08, W * 0.16, H * 0.06, 0.5)
        for i in range(3):
            ctx.new_path()
            ctx.arc(cx - 14 + i * 14, cy - H * 0.3 - (i % 2) * 6, 5 + i, 0, 2 * math.pi)
            ctx.set_source_rgba(0.8, 0.92, 1, 0.8)
            ctx.fill()
    else:  # comb
        ctx.new_path()
        rrect(ctx, cx - W * 0.4, cy - H * 0.18, W * 0.8, H * 0.16, 5)
        fill_stroke(ctx, red, lw=2.5)
        setc(ctx, red)
        ctx.set_line_width(4)
        for i in range(9):
            x = cx - W * 0.34 + i * W * 0.085
            ctx.move_to(x, cy - H * 0.02)
            ctx.line_to(x, cy + H * 0.2)
            ctx.stroke()


def coloured_item(ctx, W, H, colour="ff7ac3", kind=1):
    c = hexc(colour)
    cx, cy = W / 2, H / 2
    if kind == 1:  # tissue ball
        rng = random.Random(kind * 11 + len(colour))
        ctx.new_path()
        poly(ctx, blob_pts(cx, cy, W * 0.36, H * 0.34, rng, n=11, wob=0.25))
        fill_stroke(ctx, lighter(c, 0.3), lw=2.5)
        ctx.set_line_width(1.6)
        setc(ctx, darker(c, 0.75))
        for i in range(4):
            a = i * 1.4
            ctx.move_to(cx, cy)
            ctx.line_to(cx + math.cos(a) * W * 0.25, cy + math.sin(a) * H * 0.24)
            ctx.stroke()
    elif kind == 2:  # shampoo bottle
        ctx.new_path()
        rrect(ctx, cx - W * 0.26, cy - H * 0.22, W * 0.52, H * 0.62, 10)
        fill_stroke(ctx, c, lw=2.5)
        ctx.new_path()
        rrect(ctx, cx - W * 0.1, cy - H * 0.4, W * 0.2, H * 0.2, 3)
        fill_stroke(ctx, darker(c, 0.8), lw=2.5)
        ctx.new_path()
        rrect(ctx, cx - W * 0.18, cy - H * 0.02, W * 0.36, H * 0.2, 3)
        fill_stroke(ctx, (1, 1, 1, 0.95), lw=1.5)
    else:  # sponge
        ctx.new_path()
        rrect(ctx, cx - W * 0.38, cy - H * 0.24, W * 0.76, H * 0.48, 10)
        fill_stroke(ctx, c, lw=2.5)
        rng = random.Random(5)
        for i in range(8):
            ctx.new_path()
            ctx.arc(cx + rng.uniform(-0.3, 0.3) * W, cy + rng.uniform(-0.18, 0.18) * H, rng.uniform(2, 4), 0,
                    2 * math.pi)
            setc(ctx, darker(c, 0.75))
            ctx.fill()


def rubbish(ctx, W, H, kind=0, seed=0):
    """Kitchen rubbish: peel, core, can, crumpled paper, wrapper, bone, fish bone."""
    cx, cy = W / 2, H / 2
    kind %= 7
    rng = random.Random(seed)
    ctx.translate(cx, cy)
    ctx.scale(1.3, 1.3)
    ctx.translate(-cx, -cy)
    if kind == 0:  # banana peel
        setc(ctx, hexc("facc15"))
        for a in (-0.9, 0.0, 0.9):
            ctx.save()
            ctx.translate(cx, cy + H * 0.1)
            ctx.rotate(a)
            ctx.new_path()
            ellipse(ctx, 0, -H * 0.22, W * 0.1, H * 0.24)
            fill_stroke(ctx, hexc("facc15"), lw=2.5)
            ctx.restore()
        ctx.new_path()
        ellipse(ctx, cx, cy + H * 0.12, W * 0.14, H * 0.12)
        fill_stroke(ctx, hexc("fde68a"), lw=2.5)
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
    elif kind == 2:  # squashed can
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(0.5)
        ctx.new_path()
        poly(ctx, [(-W * 0.18, -H * 0.36), (W * 0.18, -H * 0.36), (W * 0.1, 0), (W * 0.2, H * 0.36),
                   (-W * 0.2, H * 0.36), (-W * 0.1, 0)])
        fill_stroke(ctx, hexc("3b82f6"), lw=2.5)
        ctx.new_path()
        rrect(ctx, -W * 0.15, -H * 0.12, W * 0.3, H * 0.12, 2)
        setc(ctx, (1, 1, 1, 0.9))
        ctx.fill()
        ctx.restore()
    elif kind == 3:  # crumpled paper
        paper(ctx, W, H, seed)
        return
    elif kind == 4:  # sweet wrapper
        ctx.new_path()
        ellipse(ctx, cx, cy, W * 0.2, H * 0.18)
        fill_stroke(ctx, hexc("f472b6"), lw=2.5)
        for s in (-1, 1):
            ctx.new_path()
            poly(ctx, [(cx + s * W * 0.18, cy), (cx + s * W * 0.44, cy - H * 0.24), (cx + s * W * 0.44, cy + H * 0.24)])
            fill_stroke(ctx, hexc("f9a8d4"), lw=2.5)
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
    else:  # juice box
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(-0.35)
        ctx.new_path()
        rrect(ctx, -W * 0.2, -H * 0.3, W * 0.4, H * 0.6, 4)
        fill_stroke(ctx, hexc("fb923c"), lw=2.5)
        ctx.new_path()
        ctx.arc(0, 0, W * 0.1, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("22c55e"), lw=2)
        setc(ctx, hexc("ef4444"))
        ctx.set_line_width(3)
        ctx.move_to(W * 0.1, -H * 0.3)
        ctx.line_to(W * 0.16, -H * 0.46)
        ctx.stroke()
        ctx.restore()


def stain(ctx, W, H, seed=0):
    cols = ["8b5a2b", "b45309", "7c2d12", "6d4c41"]
    smudge(ctx, W / 2, H / 2, W * 0.4, H * 0.33, seed + 100, hexc(cols[seed % 4])[:3], 0.8, blobs=8)


# ---------------------------------------------------------------- particle textures

def particle_spark(ctx, W, H):
    cx, cy = W / 2, H / 2
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, W / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.25, 1, 1, 1, 0.8)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.paint()
    sparkle(ctx, cx, cy, W * 0.48, (1, 1, 1, 1))


def particle_confetti(ctx, W, H):
    ctx.new_path()
    rrect(ctx, W * 0.2, H * 0.32, W * 0.6, H * 0.36, 3)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()


def particle_heart(ctx, W, H):
    ctx.new_path()
    heart_path(ctx, W / 2, H * 0.52, W * 0.4)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()


def particle_smoke(ctx, W, H):
    cx, cy = W / 2, H / 2
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, W / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.9)
    g.add_color_stop_rgba(0.5, 1, 1, 1, 0.45)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.paint()
