"""Clothes (one drawing per garment, in every state), the washing machine, the yard and the ironing room."""
import math
import random

import cairo

from paint import (OUTLINE, darker, drop_shadow, ellipse, fill_stroke, hexc, lighter, mix, poly, rrect,
                   setc, shine, smooth, smudge, sparkle, star_path, text, vgrad, hgrad, blob_pts)
from looks_rooms import room, win, cloud, wardrobe, photo_frame, _rect

W_ = (1, 1, 1, 1)

# ---------------------------------------------------------------- garments
# The same garment keeps kind, colour and trim in every picture it appears in (dirty pile, basket,
# drum, clean, hung on the line, creased, ironed, folded).
# The white load is plainly white: its seams, buttons and hems are a soft grey, never a colour.
WHITE_GARMENTS = [  # kind, body colour, trim colour
    ("tshirt", "fbfbfb", "d4d4d4"),
    ("shirt", "f5f5f0", "d4d4d4"),
    ("socks", "ffffff", "d4d4d4"),
    ("dress", "fffdf5", "d4d4d4"),
    ("shorts", "f8fafc", "d4d4d4"),
    ("towel", "ffffff", "d4d4d4"),
    ("skirt", "fdfdfd", "d4d4d4"),
    ("top", "f8f8ff", "d4d4d4"),
]
COLOUR_GARMENTS = [
    ("tshirt", "ef4444", "fde047"),
    ("pants", "3b82f6", "1e3a8a"),
    ("dress", "facc15", "f97316"),
    ("shorts", "22c55e", "15803d"),
    ("skirt", "a855f7", "f0abfc"),
    ("socks", "fb923c", "7c2d12"),
    ("top", "f472b6", "ffffff"),
    ("shirt", "14b8a6", "fef3c7"),
]
# the five clothes of the drying line and the six of the ironing room, taken from the washed loads
DRY_GARMENTS = [COLOUR_GARMENTS[1], COLOUR_GARMENTS[0], WHITE_GARMENTS[3], COLOUR_GARMENTS[3],
                COLOUR_GARMENTS[6]]
IRON_GARMENTS = [COLOUR_GARMENTS[0], WHITE_GARMENTS[1], COLOUR_GARMENTS[2], COLOUR_GARMENTS[1],
                 COLOUR_GARMENTS[4], WHITE_GARMENTS[0]]


def garment_of(group, i):
    return {"white": WHITE_GARMENTS, "colour": COLOUR_GARMENTS, "dry": DRY_GARMENTS,
            "iron": IRON_GARMENTS}[group][i]


def _garment_path(ctx, kind, w, h):
    """Outline of a flat garment filling the box (-w/2, -h/2) .. (w/2, h/2)."""
    x0, y0 = -w / 2, -h / 2
    if kind in ("tshirt", "top", "shirt"):
        sl = 0.28 if kind != "top" else 0.12
        neck = w * 0.16
        pts = [(x0 + w * 0.5 - neck, y0), (x0 + w * sl, y0 + h * 0.02), (x0, y0 + h * 0.22),
               (x0 + w * 0.1, y0 + h * 0.4), (x0 + w * sl, y0 + h * 0.3), (x0 + w * sl, y0 + h),
               (x0 + w * (1 - sl), y0 + h), (x0 + w * (1 - sl), y0 + h * 0.3), (x0 + w * 0.9, y0 + h * 0.4),
               (x0 + w, y0 + h * 0.22), (x0 + w * (1 - sl), y0 + h * 0.02), (x0 + w * 0.5 + neck, y0)]
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.curve_to(x0 + w * 0.5 + neck * 0.5, y0 + h * 0.12, x0 + w * 0.5 - neck * 0.5, y0 + h * 0.12, *pts[0])
        ctx.close_path()
    elif kind == "dress":
        poly(ctx, [(x0 + w * 0.32, y0), (x0 + w * 0.68, y0), (x0 + w * 0.72, y0 + h * 0.36),
                   (x0 + w, y0 + h), (x0, y0 + h), (x0 + w * 0.28, y0 + h * 0.36)])
    elif kind == "skirt":
        poly(ctx, [(x0 + w * 0.22, y0), (x0 + w * 0.78, y0), (x0 + w, y0 + h), (x0, y0 + h)])
    elif kind in ("pants", "shorts"):
        poly(ctx, [(x0 + w * 0.05, y0), (x0 + w * 0.95, y0), (x0 + w, y0 + h), (x0 + w * 0.56, y0 + h),
                   (x0 + w * 0.5, y0 + h * (0.3 if kind == "shorts" else 0.2)), (x0 + w * 0.44, y0 + h),
                   (x0, y0 + h)])
    elif kind == "socks":
        for s in (-1, 1):
            cx = s * w * 0.22
            ctx.move_to(cx - w * 0.14, y0)
            ctx.line_to(cx + w * 0.14, y0)
            ctx.line_to(cx + w * 0.14, y0 + h * 0.62)
            ctx.curve_to(cx + w * 0.14, y0 + h, cx + w * 0.3 * s + w * 0.1, y0 + h, cx + w * 0.26 * s, y0 + h * 0.9)
            ctx.line_to(cx - w * 0.14 + (w * 0.1 if s > 0 else -w * 0.1), y0 + h * 0.8)
            ctx.line_to(cx - w * 0.14, y0 + h * 0.62)
            ctx.close_path()
    else:  # towel
        rrect(ctx, x0, y0, w, h, min(w, h) * 0.08)


def _cloth_path(ctx, kind, w, h, wobble=0.0, seed=0):
    """The garment's outline; with wobble its edges wave a little, as soft cloth lies, not paper."""
    _garment_path(ctx, kind, w, h)
    if not wobble:
        return
    flat = ctx.copy_path_flat()
    ctx.new_path()
    rng = random.Random(seed * 7 + 3)
    a = min(w, h) * wobble
    f = 2 * math.pi / (min(w, h) * 0.55)
    p1, p2 = rng.uniform(0, 6.3), rng.uniform(0, 6.3)

    def moved(x, y):
        return x + a * math.sin(y * f + p1), y + a * math.sin(x * f * 1.3 + p2)

    last = start = None
    for kind_, pts in flat:
        if kind_ == cairo.PATH_MOVE_TO:
            last = start = pts
            ctx.move_to(*moved(*pts))
        elif kind_ == cairo.PATH_LINE_TO:
            steps = max(1, int(math.hypot(pts[0] - last[0], pts[1] - last[1]) / 3))
            for k in range(1, steps + 1):
                t = k / float(steps)
                ctx.line_to(*moved(last[0] + (pts[0] - last[0]) * t, last[1] + (pts[1] - last[1]) * t))
            last = pts
        elif kind_ == cairo.PATH_CLOSE_PATH:
            ctx.close_path()
            last = start


def _garment_details(ctx, kind, w, h, trim):
    x0, y0 = -w / 2, -h / 2
    setc(ctx, trim)
    ctx.set_line_width(max(2.0, w * 0.035))
    if kind in ("tshirt", "top"):
        ctx.move_to(x0 + w * 0.33, y0 + h * 0.62)
        ctx.line_to(x0 + w * 0.67, y0 + h * 0.62)
        ctx.stroke()
        ctx.new_path()
        star_path(ctx, 0, y0 + h * 0.42, w * 0.1, w * 0.045)
        ctx.fill()
    elif kind == "shirt":
        ctx.move_to(0, y0 + h * 0.1)
        ctx.line_to(0, y0 + h)
        ctx.stroke()
        for k in (0.3, 0.5, 0.7, 0.9):
            ctx.new_path()
            ctx.arc(w * 0.05, y0 + h * k, max(1.5, w * 0.025), 0, 2 * math.pi)
            ctx.fill()
        ctx.new_path()
        poly(ctx, [(x0 + w * 0.34, y0), (0, y0 + h * 0.12), (x0 + w * 0.66, y0)])
        ctx.stroke()
    elif kind == "dress":
        ctx.move_to(x0 + w * 0.28, y0 + h * 0.38)
        ctx.line_to(x0 + w * 0.72, y0 + h * 0.38)
        ctx.stroke()
        ctx.move_to(x0 + w * 0.04, y0 + h * 0.92)
        ctx.line_to(x0 + w * 0.96, y0 + h * 0.92)
        ctx.stroke()
        for k in (0.3, 0.5, 0.7):
            ctx.new_path()
            ctx.arc(x0 + w * k, y0 + h * 0.7, max(2, w * 0.04), 0, 2 * math.pi)
            ctx.fill()
    elif kind == "skirt":
        for k in (0.3, 0.5, 0.7):
            ctx.move_to(x0 + w * (0.22 + (k - 0.22) * 0.7), y0 + h * 0.1)
            ctx.line_to(x0 + w * k, y0 + h)
            ctx.stroke()
        ctx.move_to(x0 + w * 0.22, y0 + h * 0.08)
        ctx.line_to(x0 + w * 0.78, y0 + h * 0.08)
        ctx.stroke()
    elif kind in ("pants", "shorts"):
        ctx.move_to(x0 + w * 0.05, y0 + h * 0.1)
        ctx.line_to(x0 + w * 0.95, y0 + h * 0.1)
        ctx.stroke()
        ctx.new_path()
        ctx.arc(0, y0 + h * 0.05, max(1.5, w * 0.03), 0, 2 * math.pi)
        ctx.fill()
    elif kind == "socks":
        for s in (-1, 1):
            ctx.move_to(s * w * 0.22 - w * 0.13, y0 + h * 0.12)
            ctx.line_to(s * w * 0.22 + w * 0.13, y0 + h * 0.12)
            ctx.stroke()
    else:
        for k in (0.15, 0.85):
            ctx.move_to(x0 + 4, y0 + h * k)
            ctx.line_to(x0 + w - 4, y0 + h * k)
            ctx.stroke()


def garment(ctx, cx, cy, w, h, g, state="clean", rot=0.0, seed=0, lw=None):
    """Draw garment g (kind, colour, trim) centred at (cx, cy) in a w x h box.

    state: clean, dirty, wet (hung), creased, ironed."""
    kind, body, trim = g
    c = hexc(body)
    if state == "dirty":
        c = mix(c, hexc("b08968"), 0.12)  # a dirty white stays white under its stains
    elif state == "wet":
        c = darker(c, 0.93)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(rot)
    wobble = 0.014 if state == "dirty" else 0.0
    ctx.new_path()
    _cloth_path(ctx, kind, w, h, wobble, seed)
    setc(ctx, c)
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(lw or max(1.5, min(w, h) * 0.03))
    ctx.stroke()
    ctx.save()
    ctx.new_path()
    _cloth_path(ctx, kind, w, h, wobble, seed)
    ctx.clip()
    _garment_details(ctx, kind, w, h, hexc(trim))
    if state == "dirty":
        # soft, floppy folds of a worn garment
        ctx.set_line_width(max(1.5, w * 0.02))
        setc(ctx, darker(c, 0.8)[:3] + (0.85,))
        for k, (a, b) in enumerate(((-0.3, 0.25), (0.05, -0.2), (0.25, 0.3))):
            ctx.move_to(w * (a - 0.14), h * b)
            ctx.curve_to(w * (a - 0.05), h * (b - 0.12), w * (a + 0.05), h * (b + 0.1), w * (a + 0.16), h * (b - 0.04))
            ctx.stroke()
        rng = random.Random(seed)
        for i in range(3):
            smudge(ctx, rng.uniform(-0.3, 0.3) * w, rng.uniform(-0.3, 0.3) * h, w * 0.16, h * 0.14,
                   seed * 5 + i, (0.42, 0.3, 0.18), 0.8, blobs=5)
    elif state == "creased":
        ctx.set_line_width(max(1.5, w * 0.012))
        setc(ctx, darker(c, 0.72)[:3] + (0.9,))
        rng = random.Random(seed + 9)
        for i in range(7):
            x = rng.uniform(-0.4, 0.4) * w
            y = rng.uniform(-0.4, 0.4) * h
            ctx.move_to(x, y)
            for j in range(3):
                x += w * 0.07
                y += (h * 0.08) * (1 if j % 2 else -1)
                ctx.line_to(x, y)
            ctx.stroke()
    elif state in ("clean", "ironed"):
        shine(ctx, -w * 0.18, -h * 0.1, w * 0.12, h * 0.04, 0.35)
    elif state == "wet":
        setc(ctx, (0.5, 0.75, 1, 0.45))
        for k in (-0.25, 0.05, 0.3):
            ctx.new_path()
            ellipse(ctx, k * w, h * 0.42, w * 0.03, h * 0.05)
            ctx.fill()
    ctx.restore()
    ctx.restore()
    if state == "ironed":
        sparkle(ctx, cx + w * 0.32, cy - h * 0.3, min(w, h) * 0.14, (1, 1, 0.75, 0.95))
        sparkle(ctx, cx - w * 0.35, cy + h * 0.25, min(w, h) * 0.1, (1, 1, 0.75, 0.95))


def folded(ctx, cx, cy, w, h, g):
    """A neatly folded garment seen from above, the way it lies on a pile: a shirt shows its collar
    and the sleeves folded in, trousers their waistband, button and leg seam, a dress its neckline
    and sash, a skirt its waistband and pleats. A soft second layer below gives it thickness."""
    kind, body, trim = g
    c = hexc(body)
    t = hexc(trim)
    x0, y0 = cx - w / 2, cy - h / 2
    # the folded-under layer peeking out at the bottom, then the top slab
    ctx.new_path()
    rrect(ctx, x0 + w * 0.03, y0 + h * 0.14, w * 0.94, h * 0.86, h * 0.14)
    fill_stroke(ctx, darker(c, 0.86), lw=2.5)
    ctx.new_path()
    rrect(ctx, x0, y0, w, h * 0.88, h * 0.12)
    vgrad(ctx, y0, y0 + h * 0.88, lighter(c, 0.12), c)
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    fold = darker(c, 0.72)
    ctx.set_line_width(2)
    if kind in ("tshirt", "shirt", "top", "towel"):
        if kind != "towel":
            # sleeves folded in: a slanted seam from each shoulder towards the middle
            setc(ctx, fold)
            for sgn in (-1, 1):
                ctx.move_to(cx + sgn * w * 0.5, y0 + h * 0.16)
                ctx.line_to(cx + sgn * w * 0.3, y0 + h * 0.5)
                ctx.line_to(cx + sgn * w * 0.3, y0 + h * 0.86)
                ctx.stroke()
            # collar
            ctx.new_path()
            ctx.move_to(cx - w * 0.16, y0 + 1)
            ctx.curve_to(cx - w * 0.12, y0 + h * 0.3, cx + w * 0.12, y0 + h * 0.3, cx + w * 0.16, y0 + 1)
            ctx.close_path()
            fill_stroke(ctx, darker(c, 0.8), lw=2)
            if kind == "shirt":
                for sgn in (-1, 1):
                    ctx.new_path()
                    poly(ctx, [(cx, y0 + h * 0.24), (cx + sgn * w * 0.2, y0 + 1), (cx + sgn * w * 0.24, y0 + h * 0.2)])
                    fill_stroke(ctx, t, lw=2)
                for k in range(3):
                    ctx.new_path()
                    ctx.arc(cx, y0 + h * (0.38 + k * 0.17), 2.4, 0, 2 * math.pi)
                    setc(ctx, t)
                    ctx.fill()
            else:
                ctx.new_path()
                ctx.move_to(cx - w * 0.17, y0 + 2)
                ctx.curve_to(cx - w * 0.13, y0 + h * 0.33, cx + w * 0.13, y0 + h * 0.33, cx + w * 0.17, y0 + 2)
                setc(ctx, t)
                ctx.set_line_width(3)
                ctx.stroke()
                # the same star print the flat T-shirt and top carry
                ctx.new_path()
                star_path(ctx, cx, y0 + h * 0.5, h * 0.14, h * 0.065)
                setc(ctx, t)
                ctx.fill()
        # hem band
        setc(ctx, t)
        ctx.set_line_width(max(3, h * 0.07))
        ctx.move_to(x0 + w * 0.08, y0 + h * 0.78)
        ctx.line_to(x0 + w * 0.92, y0 + h * 0.78)
        ctx.stroke()
    elif kind in ("pants", "shorts"):
        ctx.new_path()
        rrect(ctx, x0 + 2, y0 + 2, w - 4, h * 0.2, h * 0.08)
        fill_stroke(ctx, t, lw=2)
        for k in (0.2, 0.5, 0.8):
            ctx.new_path()
            rrect(ctx, x0 + w * k - 2, y0, 4, h * 0.24, 1.5)
            fill_stroke(ctx, darker(t, 0.85), lw=1.2)
        ctx.new_path()
        ctx.arc(cx + w * 0.06, y0 + h * 0.11, 3.5, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("facc15"), lw=1.5)
        setc(ctx, fold)
        ctx.move_to(cx, y0 + h * 0.22)
        ctx.line_to(cx, y0 + h * 0.84)
        ctx.move_to(x0 + w * 0.12, y0 + h * 0.3)
        ctx.curve_to(x0 + w * 0.2, y0 + h * 0.4, x0 + w * 0.3, y0 + h * 0.4, x0 + w * 0.36, y0 + h * 0.32)
        ctx.stroke()
    elif kind == "dress":
        # shoulder straps and a scoop neck, a sash at the waist tied in a bow
        setc(ctx, fold)
        for sgn in (-1, 1):
            ctx.move_to(cx + sgn * w * 0.5, y0 + h * 0.12)
            ctx.line_to(cx + sgn * w * 0.28, y0 + h * 0.86)
            ctx.stroke()
        ctx.new_path()
        ctx.move_to(cx - w * 0.2, y0 + 1)
        ctx.curve_to(cx - w * 0.16, y0 + h * 0.32, cx + w * 0.16, y0 + h * 0.32, cx + w * 0.2, y0 + 1)
        ctx.close_path()
        fill_stroke(ctx, darker(c, 0.8), lw=2)
        ctx.new_path()
        ctx.rectangle(x0 + w * 0.04, y0 + h * 0.46, w * 0.92, h * 0.13)
        fill_stroke(ctx, t, lw=1.8)
        for sgn in (-1, 1):
            ctx.new_path()
            poly(ctx, [(cx, y0 + h * 0.525), (cx + sgn * w * 0.1, y0 + h * 0.4), (cx + sgn * w * 0.1, y0 + h * 0.65)])
            fill_stroke(ctx, t, lw=1.8)
    else:  # skirt and anything else: waistband and pleats
        ctx.new_path()
        rrect(ctx, x0 + 2, y0 + 2, w - 4, h * 0.18, h * 0.08)
        fill_stroke(ctx, t, lw=2)
        setc(ctx, fold)
        for k in (0.22, 0.4, 0.6, 0.78):
            ctx.move_to(x0 + w * k, y0 + h * 0.22)
            ctx.line_to(x0 + w * (k + (k - 0.5) * 0.12), y0 + h * 0.84)
            ctx.stroke()
    shine(ctx, x0 + w * 0.22, y0 + h * 0.62, w * 0.1, h * 0.04, 0.45)


def _heap_spot(i, W, H, spread=0.22):
    ang = [(-0.9, 0.55), (0.9, 0.5), (-0.5, 0.1), (0.6, 0.05), (-0.1, 0.3), (0.1, -0.25), (-0.7, -0.3),
           (0.65, -0.35)][i]
    return W / 2 + ang[0] * W * spread, H / 2 + ang[1] * H * spread, (i % 3 - 1) * 0.25


PILE_TILT = (-0.55, 0.5, -0.25, 0.35, 0.1, -0.4, 0.6, -0.6)


def pile_cloth(ctx, W, H, group="white", i=0):
    # a loose heap: the clothes spread wide and tilted every way, so they read as a crumpled heap of
    # clothes and not as a neat stack of sheets
    x, y, _ = _heap_spot(i, W, H, 0.24)
    garment(ctx, x, y, W * 0.42, H * 0.46, garment_of(group, i), "dirty", rot=PILE_TILT[i], seed=i + 1)


def basket_cloth(ctx, W, H, group="white", i=0, dirty=True):
    # heap in the basket: rows rise with i so the load grows upward out of the basket
    col = i % 4
    row = i // 4
    x = W * (0.22 + 0.186 * col)
    y = H * (0.7 - 0.3 * row)
    garment(ctx, x, y, W * 0.34, H * 0.48, garment_of(group, i), "dirty" if dirty else "clean",
            rot=(col - 1.5) * 0.3, seed=i + 1)


def drum_cloth(ctx, W, H, group="white", i=0, dirty=True):
    a = i * math.pi / 4
    x = W / 2 + math.cos(a) * W * 0.16
    y = H / 2 + math.sin(a) * H * 0.16
    garment(ctx, x, y, W * 0.52, H * 0.46, garment_of(group, i), "dirty" if dirty else "clean", rot=a,
            seed=i + 1)


# ---------------------------------------------------------------- washing machine

def machine_body(ctx, x, y, w, h, door=False):
    ctx.new_path()
    rrect(ctx, x, y, w, h, 22)
    vgrad(ctx, y, y + h, hexc("ffffff"), hexc("e2e8f0"))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.new_path()
    rrect(ctx, x + 10, y + 10, w - 20, h * 0.2, 14)
    fill_stroke(ctx, hexc("c7d2fe"), lw=2.5)
    if door:
        r = min(w, h) * 0.3
        ctx.new_path()
        ctx.arc(x + w / 2, y + h * 0.6, r, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("94a3b8"), lw=3)
        ctx.new_path()
        ctx.arc(x + w / 2, y + h * 0.6, r * 0.75, 0, 2 * math.pi)
        setc(ctx, hexc("7dd3fc", 0.8))
        ctx.fill()


def washing_machine(ctx, W, H, drum_cx, drum_cy, drum_r):
    machine_body(ctx, 4, 4, W - 8, H - 8)
    # the opening for the drum
    ctx.new_path()
    ctx.arc(drum_cx, drum_cy, drum_r + 12, 0, 2 * math.pi)
    fill_stroke(ctx, hexc("cbd5e1"), lw=3)
    ctx.new_path()
    rrect(ctx, 20, H - 40, W - 40, 22, 8)
    fill_stroke(ctx, hexc("e2e8f0"), lw=2)
    # feet
    for k in (0.15, 0.85):
        ctx.new_path()
        rrect(ctx, W * k - 16, H - 12, 32, 10, 4)
        setc(ctx, hexc("64748b"))
        ctx.fill()


def drum_back(ctx, W, H):
    ctx.new_path()
    ctx.arc(W / 2, H / 2, W / 2 - 4, 0, 2 * math.pi)
    g = cairo.RadialGradient(W / 2, H / 2, 10, W / 2, H / 2, W / 2)
    g.add_color_stop_rgb(0, 0.55, 0.6, 0.68)
    g.add_color_stop_rgb(1, 0.3, 0.34, 0.42)
    ctx.set_source(g)
    ctx.fill()
    setc(ctx, (0.7, 0.75, 0.8, 0.6))
    for i in range(24):
        a = i * 2 * math.pi / 24
        for k in (0.45, 0.7):
            ctx.new_path()
            ctx.arc(W / 2 + math.cos(a) * W * k / 2, H / 2 + math.sin(a) * H * k / 2, 3, 0, 2 * math.pi)
            ctx.fill()


def drum_front(ctx, W, H):
    ctx.new_path()
    ctx.arc(W / 2, H / 2, W / 2 - 2, 0, 2 * math.pi)
    ctx.arc_negative(W / 2, H / 2, W / 2 - 18, 2 * math.pi, 0)
    setc(ctx, hexc("94a3b8"))
    ctx.fill()
    ctx.new_path()
    ctx.arc(W / 2, H / 2, W / 2 - 2, 0, 2 * math.pi)
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.new_path()
    ctx.arc(W / 2, H / 2, W / 2 - 18, 0, 2 * math.pi)
    ctx.set_line_width(2)
    ctx.stroke()


def machine_door(ctx, W, H, open_=False, cx=0, cy=0, r=100):
    if not open_:
        ctx.new_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.arc_negative(cx, cy, r * 0.74, 2 * math.pi, 0)
        vgrad(ctx, cy - r, cy + r, hexc("e2e8f0"), hexc("94a3b8"))
        ctx.fill()
        ctx.new_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        setc(ctx, OUTLINE)
        ctx.set_line_width(3)
        ctx.stroke()
        # the glass: see-through, so the clothes show
        ctx.new_path()
        ctx.arc(cx, cy, r * 0.74, 0, 2 * math.pi)
        setc(ctx, (0.75, 0.9, 1, 0.28))
        ctx.fill_preserve()
        setc(ctx, OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
        shine(ctx, cx - r * 0.3, cy - r * 0.35, r * 0.22, r * 0.08, 0.55)
        ctx.new_path()
        rrect(ctx, cx + r * 0.86, cy - r * 0.2, r * 0.16, r * 0.4, 5)
        fill_stroke(ctx, hexc("64748b"), lw=2)
    else:
        # swung open to the left: a narrow ellipse beside the machine, the drum stays open
        ox = cx - r - r * 0.45
        ctx.new_path()
        ellipse(ctx, ox, cy, r * 0.34, r)
        ctx.new_sub_path()
        ctx.save()
        ctx.restore()
        vgrad(ctx, cy - r, cy + r, hexc("e2e8f0"), hexc("94a3b8"))
        ctx.fill_preserve()
        setc(ctx, OUTLINE)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.new_path()
        ellipse(ctx, ox, cy, r * 0.22, r * 0.72)
        setc(ctx, (0.75, 0.9, 1, 0.6))
        ctx.fill_preserve()
        setc(ctx, OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
        ctx.new_path()
        rrect(ctx, ox + r * 0.28, cy - r * 0.14, cx - r - ox - r * 0.2, r * 0.28, 6)
        fill_stroke(ctx, hexc("94a3b8"), lw=2)


def panel_display(ctx, W, H, digits=""):
    ctx.new_path()
    rrect(ctx, 2, 2, W - 4, H - 4, 6)
    fill_stroke(ctx, hexc("1e293b"), lw=2.5)
    if digits:
        text(ctx, digits, W / 2, H / 2, H * 0.6, hexc("4ade80"), face="DejaVu Sans Mono")
    else:
        ctx.new_path()
        rrect(ctx, 6, 6, W - 12, H - 12, 4)
        setc(ctx, hexc("334155"))
        ctx.fill()


def power_button(ctx, W, H, on=False):
    # a big round power key: the whole frame is the touch target
    cx, cy, r = W / 2, H / 2, min(W, H) / 2 - 3
    if on:
        g = cairo.RadialGradient(cx, cy, r * 0.5, cx, cy, r + 3)
        g.add_color_stop_rgba(0, 0.4, 1, 0.5, 0.9)
        g.add_color_stop_rgba(1, 0.4, 1, 0.5, 0)
        ctx.set_source(g)
        ctx.paint()
    ctx.new_path()
    ctx.arc(cx, cy + 2, r * 0.86, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.2)
    ctx.fill()
    ctx.new_path()
    ctx.arc(cx, cy, r * 0.86, 0, 2 * math.pi)
    col = hexc("22c55e") if on else hexc("ef4444")
    vgrad(ctx, cy - r, cy + r, lighter(col, 0.3), darker(col, 0.85))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    setc(ctx, W_)
    ctx.set_line_width(r * 0.16)
    ctx.new_path()
    ctx.arc(cx, cy, r * 0.45, -math.pi / 2 + 0.6, -math.pi / 2 - 0.6 + 2 * math.pi)
    ctx.stroke()
    ctx.move_to(cx, cy - r * 0.6)
    ctx.line_to(cx, cy - r * 0.1)
    ctx.stroke()
    shine(ctx, cx - r * 0.3, cy - r * 0.5, r * 0.25, r * 0.1, 0.5)


def small_key(ctx, W, H, sign="+"):
    ctx.new_path()
    ctx.arc(W / 2, H / 2, W / 2 - 2, 0, 2 * math.pi)
    fill_stroke(ctx, hexc("60a5fa"), lw=2)
    setc(ctx, W_)
    ctx.set_line_width(3)
    ctx.move_to(W * 0.3, H / 2)
    ctx.line_to(W * 0.7, H / 2)
    if sign == "+":
        ctx.move_to(W / 2, H * 0.3)
        ctx.line_to(W / 2, H * 0.7)
    ctx.stroke()


def dial(ctx, W, H, front=True):
    ctx.new_path()
    ctx.arc(W / 2, H / 2, W / 2 - 3, 0, 2 * math.pi)
    if front:
        fill_stroke(ctx, hexc("f1f5f9"), lw=2.5)
        ctx.new_path()
        rrect(ctx, W / 2 - 4, 6, 8, H / 2 - 6, 4)
        fill_stroke(ctx, hexc("f472b6"), lw=2)
    else:
        fill_stroke(ctx, hexc("a5b4fc"), lw=2.5)
        for i in range(8):
            a = i * math.pi / 4
            ctx.new_path()
            ctx.arc(W / 2 + math.cos(a) * (W / 2 - 7), H / 2 + math.sin(a) * (H / 2 - 7), 2.5, 0, 2 * math.pi)
            setc(ctx, W_)
            ctx.fill()


def drum_water(ctx, W, H, cx, cy, r):
    ctx.save()
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.clip()
    ctx.new_path()
    ctx.move_to(0, 12)
    for i in range(9):
        x = W * (i + 0.5) / 8
        ctx.curve_to(x - W / 16, 4 + (i % 2) * 14, x + W / 16, 4 + (i % 2) * 14, x + W / 8, 12)
    ctx.line_to(W, H)
    ctx.line_to(0, H)
    ctx.close_path()
    vgrad(ctx, 0, H, (0.5, 0.8, 1, 0.55), (0.25, 0.55, 0.95, 0.7))
    ctx.fill()
    for i in range(6):
        shine(ctx, W * (0.15 + i * 0.14), H * (0.3 + (i % 3) * 0.15), 6, 6, 0.6)
    ctx.restore()


def bubbles(ctx, W, H, seed=1):
    rng = random.Random(seed)
    for i in range(9):
        x, y = rng.uniform(0.2, 0.8) * W, rng.uniform(0.2, 0.8) * H
        r = rng.uniform(0.07, 0.16) * W
        ctx.new_path()
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.fill_preserve()
        ctx.set_source_rgba(0.6, 0.85, 1, 0.9)
        ctx.set_line_width(2)
        ctx.stroke()
        shine(ctx, x - r * 0.35, y - r * 0.35, r * 0.25, r * 0.15, 0.9)


def ground_shadow(ctx, W, H):
    drop_shadow(ctx, W / 2, H / 2, W / 2 - 2, H / 2 - 2, 0.3)


def basket(ctx, W, H, colour="e9d5a0", front=False, tag="white", body_off=0.0, body_w=0.66):
    """Wicker laundry basket; the back picture is the basket's far wall and the inside seen over the
    rim, the front picture the near wall drawn over the clothes. The right part of the frame holds a
    tag showing which clothes belong in it."""
    c = hexc(colour)
    bx = W / 2 + body_off - W * body_w / 2
    bw = W * body_w
    top = H * 0.3
    if not front:
        # the far wall, woven, rising above the near rim, with the inside floor below
        ctx.new_path()
        ctx.move_to(bx, top + H * 0.06)
        ctx.curve_to(bx + bw * 0.05, top - H * 0.12, bx + bw * 0.95, top - H * 0.12, bx + bw, top + H * 0.06)
        ctx.line_to(bx + bw * 0.9, H - 10)
        ctx.line_to(bx + bw * 0.1, H - 10)
        ctx.close_path()
        vgrad(ctx, top - H * 0.1, H, darker(c, 0.8), darker(c, 0.55))
        ctx.fill_preserve()
        setc(ctx, OUTLINE)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.save()
        ctx.new_path()
        ctx.move_to(bx, top + H * 0.06)
        ctx.curve_to(bx + bw * 0.05, top - H * 0.12, bx + bw * 0.95, top - H * 0.12, bx + bw, top + H * 0.06)
        ctx.line_to(bx + bw * 0.9, H - 10)
        ctx.line_to(bx + bw * 0.1, H - 10)
        ctx.close_path()
        ctx.clip()
        setc(ctx, darker(c, 0.45))
        ctx.set_line_width(2)
        for y in range(int(top - H * 0.06), int(H), 12):
            ctx.move_to(bx, y)
            ctx.line_to(bx + bw, y)
        for x in range(int(bx) + 9, int(bx + bw), 18):
            ctx.move_to(x, top - H * 0.12)
            ctx.line_to(x, H)
        ctx.stroke()
        ctx.restore()
        # the far half of the rim, a thick wicker band with a handle hole at each end
        ctx.new_path()
        ctx.move_to(bx - 4, top + H * 0.07)
        ctx.curve_to(bx + bw * 0.04, top - H * 0.15, bx + bw * 0.96, top - H * 0.15, bx + bw + 4, top + H * 0.07)
        setc(ctx, OUTLINE)
        ctx.set_line_width(H * 0.075 + 5)
        ctx.stroke_preserve()
        setc(ctx, c)
        ctx.set_line_width(H * 0.075)
        ctx.stroke()
        # tag on a string: a shirt icon in white or in colours
        tx = bx + bw + (W - bx - bw) / 2
        ctx.set_line_width(2)
        setc(ctx, OUTLINE)
        ctx.move_to(bx + bw - 6, top + 10)
        ctx.line_to(tx, H * 0.42)
        ctx.stroke()
        ctx.new_path()
        rrect(ctx, tx - 34, H * 0.42, 68, 60, 10)
        fill_stroke(ctx, W_, lw=2.5)
        cols = ["ffffff"] if tag == "white" else ["ef4444", "3b82f6", "facc15"]
        for i, col in enumerate(cols):
            garment(ctx, tx - (len(cols) - 1) * 9 + i * 18, H * 0.42 + 30, 34, 30,
                    ("tshirt", col, "d4d4d4" if tag == "white" else "94a3b8"), "clean", lw=1.8)
        return
    ctx.new_path()
    ctx.move_to(bx, top + H * 0.06)
    ctx.curve_to(bx + bw * 0.25, top + H * 0.16, bx + bw * 0.75, top + H * 0.16, bx + bw, top + H * 0.06)
    ctx.line_to(bx + bw * 0.9, H - 6)
    ctx.line_to(bx + bw * 0.1, H - 6)
    ctx.close_path()
    vgrad(ctx, top, H, lighter(c, 0.1), darker(c, 0.85))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.save()
    ctx.new_path()
    ctx.move_to(bx, top + H * 0.06)
    ctx.curve_to(bx + bw * 0.25, top + H * 0.16, bx + bw * 0.75, top + H * 0.16, bx + bw, top + H * 0.06)
    ctx.line_to(bx + bw * 0.9, H - 6)
    ctx.line_to(bx + bw * 0.1, H - 6)
    ctx.close_path()
    ctx.clip()
    setc(ctx, darker(c, 0.75))
    ctx.set_line_width(2)
    for y in range(int(top + H * 0.16), int(H), 14):
        ctx.move_to(bx, y)
        ctx.line_to(bx + bw, y)
    for x in range(int(bx), int(bx + bw), 18):
        ctx.move_to(x, top)
        ctx.line_to(x, H)
    ctx.stroke()
    ctx.restore()
    # the near half of the rim follows the wall's curved top edge
    ctx.new_path()
    ctx.move_to(bx - 4, top + H * 0.06)
    ctx.curve_to(bx + bw * 0.25, top + H * 0.165, bx + bw * 0.75, top + H * 0.165, bx + bw + 4, top + H * 0.06)
    setc(ctx, OUTLINE)
    ctx.set_line_width(H * 0.07 + 5)
    ctx.stroke_preserve()
    setc(ctx, darker(c, 0.92))
    ctx.set_line_width(H * 0.07)
    ctx.stroke()
    for s in (0, 1):
        ctx.new_path()
        rrect(ctx, bx + (bw * 0.08 if s == 0 else bw * 0.78), top + H * 0.22, bw * 0.14, H * 0.08, 5)
        setc(ctx, darker(c, 0.5))
        ctx.fill()


def laundry_bg(ctx, W, H):
    room(ctx, W, H, wall="d1fae5", wall2="bbf7d0", floor="93c5fd", floor_y=230, pattern="dots",
         floor_kind="tiles", window=(640, 100, 170, 140))
    # a soft shadow on the floor under the heap of dirty clothes (window (110, 570 from the top))
    ctx.new_path()
    ellipse(ctx, 113, 618, 86, 15)
    ctx.set_source_rgba(0.1, 0.2, 0.4, 0.16)
    ctx.fill()
    # a shelf with detergent above the basket corner
    ctx.new_path()
    rrect(ctx, 860, 260, 150, 12, 5)
    fill_stroke(ctx, W_, lw=2)
    for i, col in enumerate(("f472b6", "60a5fa", "facc15")):
        ctx.new_path()
        rrect(ctx, 872 + i * 44, 212, 32, 48, 8)
        fill_stroke(ctx, hexc(col), lw=2)


def utility_sink(ctx, W, H):
    ctx.new_path()
    rrect(ctx, 8, H * 0.42, W - 16, H * 0.24, 12)
    fill_stroke(ctx, W_, lw=3)
    ctx.new_path()
    rrect(ctx, 20, H * 0.44, W - 40, H * 0.1, 8)
    setc(ctx, hexc("bae6fd"))
    ctx.fill()
    for k in (0.2, 0.8):
        ctx.new_path()
        rrect(ctx, W * k - 6, H * 0.66, 12, H * 0.32, 4)
        fill_stroke(ctx, hexc("cbd5e1"), lw=2)
    setc(ctx, OUTLINE)
    ctx.set_line_width(10)
    ctx.move_to(W * 0.5, H * 0.44)
    ctx.line_to(W * 0.5, H * 0.22)
    ctx.line_to(W * 0.66, H * 0.22)
    ctx.stroke()
    setc(ctx, hexc("e2e8f0"))
    ctx.set_line_width(6)
    ctx.move_to(W * 0.5, H * 0.44)
    ctx.line_to(W * 0.5, H * 0.22)
    ctx.line_to(W * 0.66, H * 0.22)
    ctx.stroke()
    ctx.new_path()
    rrect(ctx, 16, H * 0.08, W * 0.3, 14, 5)
    fill_stroke(ctx, hexc("fde68a"), lw=2)
    ctx.new_path()
    rrect(ctx, 24, H * 0.08 - 44, 30, 44, 8)
    fill_stroke(ctx, hexc("a78bfa"), lw=2)


# ---------------------------------------------------------------- drying yard

def sky(ctx, W, H):
    vgrad(ctx, 0, H, hexc("60c3ff"), hexc("c8ecff"))
    ctx.paint()
    for x, y, r in ((120, 90, 26), (760, 70, 22), (420, 160, 18), (930, 200, 20)):
        cloud(ctx, x, y, r, 0.7)
    # hills on the horizon
    ctx.new_path()
    ctx.move_to(0, H)
    ctx.curve_to(W * 0.2, H * 0.72, W * 0.35, H * 0.8, W * 0.5, H * 0.86)
    ctx.curve_to(W * 0.7, H * 0.7, W * 0.85, H * 0.8, W, H * 0.84)
    ctx.line_to(W, H)
    ctx.close_path()
    setc(ctx, hexc("86efac"))
    ctx.fill()


def lake(ctx, W, H, frame=0):
    """Water band; frame f shifts the ripples by a 19th of their period, so 1..19 loops."""
    vgrad(ctx, 0, H, hexc("38bdf8"), hexc("0ea5e9"))
    ctx.paint()
    ph = 2 * math.pi * frame / 19.0
    period = 104.0
    for row in range(5):
        y = 18 + row * (H - 30) / 4.0
        ctx.new_path()
        x = -period + (frame / 19.0) * period * (1 if row % 2 else -1)
        ctx.move_to(x, y)
        while x < W + period:
            ctx.curve_to(x + period / 4, y - 6, x + period / 4, y - 6, x + period / 2, y)
            ctx.curve_to(x + 3 * period / 4, y + 6, x + 3 * period / 4, y + 6, x + period, y)
            x += period
        ctx.set_source_rgba(1, 1, 1, 0.35 + 0.1 * math.sin(ph + row))
        ctx.set_line_width(3)
        ctx.stroke()
    for i in range(8):
        x = (i * 137 + frame * 11) % W
        y = 10 + (i * 53) % (H - 20)
        sparkle(ctx, x, y, 4 + 2 * math.sin(ph + i), (1, 1, 1, 0.7))


def grass(ctx, W, H):
    vgrad(ctx, 0, H, hexc("86efac"), hexc("22c55e"))
    ctx.paint()
    rng = random.Random(11)
    for i in range(120):
        x, y = rng.uniform(0, W), rng.uniform(10, H)
        setc(ctx, hexc("16a34a", 0.8))
        ctx.set_line_width(2)
        ctx.move_to(x, y)
        ctx.line_to(x - 3, y - 8)
        ctx.move_to(x, y)
        ctx.line_to(x + 3, y - 9)
        ctx.stroke()
    for i in range(26):
        x, y = rng.uniform(0, W), rng.uniform(20, H * 0.5)
        for k in range(5):
            a = k * 2 * math.pi / 5
            ctx.new_path()
            ctx.arc(x + math.cos(a) * 4, y + math.sin(a) * 4, 3, 0, 2 * math.pi)
            setc(ctx, hexc(["ffffff", "fde047", "f9a8d4"][i % 3]))
            ctx.fill()


def paving(ctx, W, H):
    ctx.new_path()
    ctx.rectangle(0, 10, W, H - 10)
    setc(ctx, hexc("fcd9b0"))
    ctx.fill()
    setc(ctx, hexc("e5b98a"))
    ctx.set_line_width(3)
    for i, y in enumerate(range(10, int(H), 38)):
        ctx.move_to(0, y)
        ctx.line_to(W, y)
        ctx.stroke()
        for x in range((i % 2) * 40, int(W), 80):
            ctx.move_to(x, y)
            ctx.line_to(x, y + 38)
            ctx.stroke()
    ctx.rectangle(0, 0, W, 12)
    setc(ctx, hexc("d6a77a"))
    ctx.fill()


def garden_wall(ctx, W, H):
    # a white picket fence
    setc(ctx, W_)
    ctx.rectangle(0, H * 0.35, W, 12)
    ctx.rectangle(0, H * 0.7, W, 12)
    ctx.fill()
    for x in range(6, int(W), 34):
        ctx.new_path()
        poly(ctx, [(x, H), (x, 16), (x + 11, 4), (x + 22, 16), (x + 22, H)])
        fill_stroke(ctx, W_, hexc("94a3b8"), lw=2)


def tree(ctx, W, H, kind="big"):
    trunk_w = W * 0.16
    ctx.new_path()
    rrect(ctx, W / 2 - trunk_w / 2, H * 0.45, trunk_w, H * 0.55, 8)
    fill_stroke(ctx, hexc("a16207"), lw=3)
    rng = random.Random(len(kind) * 3 + int(W))
    crown = [(0.5, 0.28, 0.36), (0.3, 0.38, 0.26), (0.7, 0.38, 0.26), (0.5, 0.15, 0.24)]
    for cx, cy, r in crown:
        ctx.new_path()
        ctx.arc(W * cx, H * cy, W * r, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("22c55e"), lw=3)
    for cx, cy, r in crown:
        ctx.new_path()
        ctx.arc(W * cx - W * r * 0.3, H * cy - W * r * 0.3, W * r * 0.4, 0, 2 * math.pi)
        setc(ctx, hexc("4ade80"))
        ctx.fill()
    for i in range(6 if kind == "big" else 4):
        ctx.new_path()
        ctx.arc(W * rng.uniform(0.25, 0.75), H * rng.uniform(0.12, 0.42), W * 0.04, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("ef4444" if kind != "bush" else "f9a8d4"), lw=2)


def bush(ctx, W, H):
    for cx, cy, r in ((0.3, 0.62, 0.28), (0.7, 0.62, 0.28), (0.5, 0.45, 0.32)):
        ctx.new_path()
        ctx.arc(W * cx, H * cy, W * r, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("16a34a"), lw=3)
    ctx.new_path()
    rrect(ctx, W * 0.44, H * 0.75, W * 0.12, H * 0.25, 4)
    fill_stroke(ctx, hexc("a16207"), lw=2.5)
    for i in range(5):
        ctx.new_path()
        ctx.arc(W * (0.25 + i * 0.12), H * (0.45 + (i % 2) * 0.15), W * 0.04, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("fde047"), lw=2)


def clothesline(ctx, W, H, line_y, posts):
    for px in posts:
        ctx.new_path()
        rrect(ctx, px - 8, line_y - 20, 16, H - (line_y - 20), 6)
        fill_stroke(ctx, hexc("a16207"), lw=3)
        ctx.new_path()
        ctx.arc(px, line_y - 22, 11, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("ef4444"), lw=2.5)
    setc(ctx, OUTLINE)
    ctx.set_line_width(4)
    ctx.move_to(posts[0], line_y - 10)
    ctx.curve_to(W * 0.4, line_y + 6, W * 0.6, line_y + 6, posts[1], line_y - 10)
    ctx.stroke()
    setc(ctx, W_)
    ctx.set_line_width(2)
    ctx.move_to(posts[0], line_y - 10)
    ctx.curve_to(W * 0.4, line_y + 6, W * 0.6, line_y + 6, posts[1], line_y - 10)
    ctx.stroke()


def peg(ctx, W, H, colour="f472b6"):
    ctx.new_path()
    rrect(ctx, W * 0.15, 2, W * 0.7, H - 4, W * 0.3)
    fill_stroke(ctx, hexc(colour), lw=2)
    ctx.new_path()
    ctx.arc(W / 2, H * 0.4, W * 0.18, 0, 2 * math.pi)
    setc(ctx, hexc("cbd5e1"))
    ctx.fill()


def hung_cloth(ctx, W, H, i=0):
    # hangs from its top edge (the line); fills the frame
    garment(ctx, W / 2, H / 2, W - 8, H - 8, DRY_GARMENTS[i], "wet", seed=i)


def dry_basket_cloth(ctx, W, H, i=0):
    garment(ctx, W / 2, H / 2, W * 0.8, H * 0.8, DRY_GARMENTS[i], "clean", rot=(i - 2) * 0.12, seed=i)


def yard_table(ctx, W, H):
    ctx.new_path()
    rrect(ctx, 6, 8, W - 12, 30, 8)
    fill_stroke(ctx, hexc("c98a4b"), lw=3)
    for k in (0.15, 0.85):
        ctx.new_path()
        rrect(ctx, W * k - 10, 34, 20, H - 34, 5)
        fill_stroke(ctx, hexc("a16207"), lw=2.5)
    ctx.new_path()
    rrect(ctx, 14, H * 0.6, W - 28, 14, 5)
    fill_stroke(ctx, hexc("a16207"), lw=2.5)


def yard_basket(ctx, W, H, part="body"):
    c = hexc("f4c27a")
    if part == "shadow":
        drop_shadow(ctx, W / 2, H - 14, W * 0.5, 16, 0.35)
        return
    if part == "rim":
        ctx.new_path()
        rrect(ctx, 6, H * 0.25, W - 12, H * 0.5, H * 0.25)
        fill_stroke(ctx, darker(c, 0.85), lw=3)
        return
    ctx.new_path()
    ellipse(ctx, W / 2, H * 0.3, W / 2 - 8, H * 0.12)
    fill_stroke(ctx, darker(c, 0.55), lw=3)
    ctx.new_path()
    ctx.move_to(10, H * 0.32)
    ctx.line_to(W - 10, H * 0.32)
    ctx.line_to(W - 26, H - 20)
    ctx.line_to(26, H - 20)
    ctx.close_path()
    vgrad(ctx, 0, H, lighter(c, 0.1), darker(c, 0.85))
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.save()
    ctx.new_path()
    ctx.move_to(10, H * 0.32)
    ctx.line_to(W - 10, H * 0.32)
    ctx.line_to(W - 26, H - 20)
    ctx.line_to(26, H - 20)
    ctx.close_path()
    ctx.clip()
    setc(ctx, darker(c, 0.75))
    ctx.set_line_width(2)
    for y in range(int(H * 0.4), int(H), 14):
        ctx.move_to(0, y)
        ctx.line_to(W, y)
    ctx.stroke()
    ctx.restore()


def clock(ctx, W, H):
    cx, cy, r = W / 2, H / 2, min(W, H) / 2 - 6
    for side in (-1, 1):  # alarm bells
        ctx.new_path()
        ctx.arc(cx + side * r * 0.62, cy - r * 0.86, r * 0.26, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("ff4d6d"), lw=3)
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    fill_stroke(ctx, hexc("ff4d6d"), lw=4)
    ctx.new_path()
    ctx.arc(cx, cy, r * 0.84, 0, 2 * math.pi)
    fill_stroke(ctx, W_, lw=3)
    for i in range(12):
        a = i * math.pi / 6
        ctx.new_path()
        ctx.arc(cx + math.cos(a) * r * 0.7, cy + math.sin(a) * r * 0.7, r * (0.06 if i % 3 == 0 else 0.035),
                0, 2 * math.pi)
        setc(ctx, OUTLINE)
        ctx.fill()
    ctx.new_path()
    ctx.arc(cx, cy, r * 0.08, 0, 2 * math.pi)
    setc(ctx, OUTLINE)
    ctx.fill()


def clock_hand(ctx, W, H, length=0.45, width=10, colour="1f2937"):
    # pivot at the picture's centre: the hand turns about it
    cx, cy = W / 2, H / 2
    L = max(W, H) * length
    ctx.new_path()
    rrect(ctx, cx - width / 2, cy - L, width, L + width, width / 2)
    fill_stroke(ctx, hexc(colour), lw=2)
    ctx.new_path()
    ctx.arc(cx, cy, width * 0.8, 0, 2 * math.pi)
    setc(ctx, hexc("ffd23f"))
    ctx.fill()


def cloud_pic(ctx, W, H):
    cloud(ctx, W * 0.48, H * 0.58, H * 0.34)


def char_shadow(ctx, W, H):
    drop_shadow(ctx, W / 2, H / 2, W / 2 - 1, H / 2 - 1, 0.35)


# ---------------------------------------------------------------- ironing room

def iron_bg(ctx, W, H):
    room(ctx, W, H, wall="fde2e4", wall2="fbcfe8", floor="c4a484", floor_y=300, pattern="stripes",
         floor_kind="wood", window=(560, 110, 170, 150))


def ironing_board(ctx, W, H, top_y, shadow=False):
    if shadow:
        drop_shadow(ctx, W / 2, H - 16, W * 0.48, 18, 0.35)
        return
    # crossed legs
    setc(ctx, OUTLINE)
    ctx.set_line_width(10)
    for a, b in (((W * 0.3, top_y + 30), (W * 0.62, H - 8)), ((W * 0.62, top_y + 30), (W * 0.3, H - 8))):
        ctx.move_to(*a)
        ctx.line_to(*b)
    ctx.stroke()
    setc(ctx, hexc("94a3b8"))
    ctx.set_line_width(6)
    for a, b in (((W * 0.3, top_y + 30), (W * 0.62, H - 8)), ((W * 0.62, top_y + 30), (W * 0.3, H - 8))):
        ctx.move_to(*a)
        ctx.line_to(*b)
    ctx.stroke()
    # the board: long, rounded at the right, pointed at the left
    ctx.new_path()
    ctx.move_to(W * 0.02, top_y + 28)
    ctx.curve_to(W * 0.1, top_y - 4, W * 0.2, top_y - 6, W * 0.3, top_y - 6)
    ctx.line_to(W * 0.92, top_y - 6)
    ctx.curve_to(W, top_y - 6, W, top_y + 40, W * 0.92, top_y + 40)
    ctx.line_to(W * 0.3, top_y + 40)
    ctx.curve_to(W * 0.2, top_y + 40, W * 0.06, top_y + 38, W * 0.02, top_y + 28)
    ctx.close_path()
    fill_stroke(ctx, hexc("7dd3fc"), lw=3)
    ctx.save()
    ctx.clip()
    for x in range(0, int(W), 40):
        ctx.new_path()
        ctx.arc(x + 10, top_y + 10, 5, 0, 2 * math.pi)
        ctx.arc(x + 30, top_y + 28, 5, 0, 2 * math.pi)
        setc(ctx, (1, 1, 1, 0.7))
        ctx.fill()
    ctx.restore()
    ctx.new_path()
    rrect(ctx, W * 0.04, top_y + 38, W * 0.9, 10, 5)
    fill_stroke(ctx, hexc("38bdf8"), lw=2)


def iron(ctx, W, H, hot=False, shadow=False):
    if shadow:
        drop_shadow(ctx, W / 2, H / 2, W / 2 - 2, H / 2 - 2, 0.35)
        return
    base = H * 0.78
    ctx.new_path()
    ctx.move_to(W * 0.06, base)
    ctx.curve_to(W * 0.16, H * 0.32, W * 0.5, H * 0.28, W * 0.94, H * 0.4)
    ctx.line_to(W * 0.94, base)
    ctx.close_path()
    fill_stroke(ctx, hexc("a78bfa") if not hot else hexc("f472b6"), lw=3)
    ctx.new_path()
    rrect(ctx, W * 0.04, base, W * 0.92, H * 0.1, 5)
    fill_stroke(ctx, hexc("cbd5e1"), lw=3)
    # handle
    ctx.new_path()
    ctx.move_to(W * 0.3, H * 0.38)
    ctx.curve_to(W * 0.34, H * 0.05, W * 0.8, H * 0.05, W * 0.84, H * 0.4)
    ctx.set_line_width(10)
    setc(ctx, OUTLINE)
    ctx.stroke_preserve()
    ctx.set_line_width(6)
    setc(ctx, hexc("f1f5f9"))
    ctx.stroke()
    ctx.new_path()
    ctx.arc(W * 0.6, H * 0.58, 7, 0, 2 * math.pi)
    fill_stroke(ctx, hexc("ef4444") if hot else hexc("9ca3af"), lw=2)
    shine(ctx, W * 0.4, H * 0.52, W * 0.1, H * 0.04, 0.5)
    if hot:
        for i in range(3):
            x = W * (0.2 + i * 0.22)
            ctx.new_path()
            ctx.move_to(x, H * 0.3)
            ctx.curve_to(x - 8, H * 0.22, x + 8, H * 0.14, x, H * 0.04)
            ctx.set_source_rgba(1, 1, 1, 0.9)
            ctx.set_line_width(4)
            ctx.stroke()


def wardrobe_open(ctx, W, H, rail_y, part="back"):
    """Open wardrobe: back shows the inside and the rail; the front part is the frame, doors and
    drawer that stand in front of the hanging clothes."""
    c = hexc("f4a261")
    if part == "back":
        ctx.new_path()
        rrect(ctx, 10, 10, W - 20, H - 20, 12)
        fill_stroke(ctx, c, lw=3)
        ctx.new_path()
        rrect(ctx, 40, 40, W - 80, H - 160, 8)
        setc(ctx, hexc("7c4a1e"))
        ctx.fill()
        ctx.new_path()
        rrect(ctx, 40, rail_y - 6, W - 80, 12, 6)
        fill_stroke(ctx, hexc("cbd5e1"), lw=2)
        return
    ctx.new_path()
    rrect(ctx, 10, 10, W - 20, H - 20, 12)
    ctx.rectangle(W - 40, 40, -(W - 80), H - 160)
    setc(ctx, c)
    ctx.fill()
    ctx.new_path()
    rrect(ctx, 10, 10, W - 20, H - 20, 12)
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.new_path()
    rrect(ctx, 40, H - 110, W - 80, 70, 8)
    fill_stroke(ctx, lighter(c, 0.2), lw=2.5)
    ctx.new_path()
    rrect(ctx, W / 2 - 24, H - 80, 48, 10, 5)
    fill_stroke(ctx, hexc("ffd23f"), lw=2)
    # open left door
    ctx.new_path()
    poly(ctx, [(0, 0), (36, 30), (36, H - 30), (0, H)])
    fill_stroke(ctx, darker(c, 0.9), lw=3)


def hanging_cloth(ctx, W, H, i=0, rail_off=10):
    """A creased garment on a hanger; the hanger's hook sits on the wardrobe rail."""
    g = IRON_GARMENTS[i]
    hook_y = rail_off
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.new_path()
    ctx.arc(W / 2, hook_y + 6, 6, math.pi, 2 * math.pi)
    ctx.stroke()
    ctx.move_to(W / 2, hook_y + 12)
    ctx.line_to(W * 0.12, hook_y + 28)
    ctx.line_to(W * 0.88, hook_y + 28)
    ctx.close_path()
    ctx.stroke()
    garment(ctx, W / 2, hook_y + 28 + (H - hook_y - 32) / 2, W * 0.9, H - hook_y - 34, g, "creased", seed=i)


def board_cloth(ctx, W, H, i=0, state="creased"):
    g = IRON_GARMENTS[i]
    # laid flat and sideways on the board
    ctx.save()
    ctx.translate(W / 2, H / 2)
    ctx.scale(1.0, 1.0)
    garment(ctx, 0, 0, W * 0.8, H * 0.86, g, state, seed=i)
    ctx.restore()


def folded_cloth(ctx, W, H, i=0):
    folded(ctx, W / 2, H / 2 + 4, W * 0.86, H * 0.8, IRON_GARMENTS[i])
