"""Skeletons: JSON (Spine 4.x syntax), atlas (newer `bounds:` syntax, no rotated regions, pma false) and
the atlas page.

Parts are laid out in on-screen units with y up and the root at the origin. Every scene that shows a
skeleton squeezes its layer to 0.8 of the width, so x is stored 1.25 times wider (bones, attachment
offsets, region pictures): on screen the characters keep their drawn proportions.

Placement (root = the node's position):
- girl, main screen (145.6, 25), scale 1: root at her feet; 452 tall.
- Princess: bedroom (118, 80) and bathroom (18, 80) at 0.9 (407 tall), laundry (894, 25) at 1.2 and
  mirrored (542 tall): root at her feet.
- Back (drying yard) at (hangX, 0): the root is the bottom of the screen and her feet stand 50 above it
  on the paving (her shadow is her child at (-20, 60)); 500 tall, so (x, 384), where a cloth is handed
  over, is her back. Cloth_1..5 hang on a "cloth" bone held at her right side; "Cloth" lifts it to
  y ~440, where the hung clothes (centres 417..468) are, with its top near the line at 587.
- charecter (ironing) at (252, -203), drawn over the board (z 10): she is drawn from the waist up, the
  waist 448 above the root (the board's back edge, y ~245), so she seems to stand behind the board. Her
  body is 218 right of the root (x ~470), between the cloth (233, 210) and the iron's stand (607, 292),
  so she never hides the cloth, and the ironing spot (438..488, 270..320) lies on her: the player hands
  her the iron. In "Iron" her left hand strokes an iron over the cloth's right part (~330, 226).
- sun at (393, 672): root at its centre.
"""
import hashlib
import json
import math

import cairo

import paint
from paint import OUTLINE, darker, ellipse, fill_stroke, hexc, lighter, poly, rrect, setc, shine, sparkle, star_path
from looks_laundry import garment, DRY_GARMENTS

SXF = 1.25          # stored x = on-screen x * SXF
SKIN = hexc("ffd7b5")
CHEEK = (1.0, 0.55, 0.6, 0.45)


class Part:
    def __init__(self, slot, bone, att, box, draw, **kw):
        self.slot, self.bone, self.att, self.box, self.draw, self.kw = slot, bone, att, box, draw, kw


def _to(box):
    x0, y0, x1, y1 = box
    return lambda X, Y: (X - x0, y1 - Y)


# ---------------------------------------------------------------- character parts (on-screen units)

def d_hair_back(ctx, P, hair, back=False):
    c = hexc(hair)
    ctx.new_path()
    x, y = P(0, 372)
    ctx.arc(x, y, 72, math.pi, 2 * math.pi)
    bx, by = P(-74, 262)
    ctx.line_to(*P(74, 300))
    ctx.curve_to(*P(78, 262), *P(60, 250), *P(40, 258))
    ctx.line_to(*P(-40, 258))
    ctx.curve_to(*P(-60, 250), *P(-78, 262), *P(-72, 300))
    ctx.close_path()
    fill_stroke(ctx, c, lw=3)
    if back:
        setc(ctx, darker(c, 0.8))
        ctx.set_line_width(2.5)
        for k in (-40, -15, 15, 40):
            ctx.move_to(*P(k * 0.6, 420))
            ctx.curve_to(*P(k, 360), *P(k * 1.1, 320), *P(k, 265))
            ctx.stroke()


def d_leg(ctx, P, side, shoe):
    x = side * 20
    ctx.new_path()
    rrect(ctx, *P(x - 11, 172), 22, 160, 10)
    fill_stroke(ctx, SKIN, lw=2.5)
    ctx.new_path()
    ellipse(ctx, *P(x + side * 6, 10), 22, 12)
    fill_stroke(ctx, hexc(shoe), lw=2.5)
    shine(ctx, *P(x + side * 2, 15), 7, 3, 0.6)


def d_skirt(ctx, P, dress, back=False):
    c = hexc(dress)
    ctx.new_path()
    ctx.move_to(*P(-34, 238))
    ctx.line_to(*P(34, 238))
    ctx.curve_to(*P(60, 190), *P(90, 140), *P(100, 104))
    ctx.curve_to(*P(50, 92), *P(-50, 92), *P(-100, 104))
    ctx.curve_to(*P(-90, 140), *P(-60, 190), *P(-34, 238))
    ctx.close_path()
    paint.vgrad(ctx, P(0, 238)[1], P(0, 96)[1], lighter(c, 0.2), c)
    ctx.fill_preserve()
    setc(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    # frill and polka dots
    setc(ctx, (1, 1, 1, 0.9))
    ctx.set_line_width(5)
    ctx.move_to(*P(-92, 112))
    ctx.curve_to(*P(-45, 101), *P(45, 101), *P(92, 112))
    ctx.stroke()
    for x, y in ((-50, 140), (0, 170), (45, 135), (-20, 120), (25, 200), (-30, 200), (70, 118)):
        ctx.new_path()
        ctx.arc(*P(x, y), 5, 0, 2 * math.pi)
        setc(ctx, (1, 1, 1, 0.75))
        ctx.fill()
    if back:
        # a big bow at the back of the waist
        for s in (-1, 1):
            ctx.new_path()
            poly(ctx, [P(0, 232), P(s * 34, 250), P(s * 30, 212)])
            fill_stroke(ctx, hexc("fde047"), lw=2.5)
        ctx.new_path()
        ctx.arc(*P(0, 232), 8, 0, 2 * math.pi)
        fill_stroke(ctx, hexc("facc15"), lw=2)


def d_bodice(ctx, P, dress, back=False):
    c = hexc(dress)
    ctx.new_path()
    ctx.move_to(*P(-36, 228))
    ctx.line_to(*P(36, 228))
    ctx.line_to(*P(40, 292))
    ctx.curve_to(*P(20, 304), *P(-20, 304), *P(-40, 292))
    ctx.close_path()
    fill_stroke(ctx, c, lw=3)
    ctx.new_path()
    rrect(ctx, *P(-37, 240), 74, 12, 5)
    fill_stroke(ctx, hexc("fde047"), lw=2)
    if back:
        setc(ctx, darker(c, 0.75))
        ctx.set_line_width(2)
        ctx.move_to(*P(0, 298))
        ctx.line_to(*P(0, 252))
        ctx.stroke()
    else:
        ctx.new_path()
        star_path(ctx, *P(0, 272), 10, 4.5)
        fill_stroke(ctx, hexc("fde047"), lw=1.5)


def d_arm(ctx, P, side, dress):
    x = side * 44
    ctx.new_path()
    rrect(ctx, *P(x - 9, 292), 18, 118, 9)
    fill_stroke(ctx, SKIN, lw=2.5)
    ctx.new_path()
    ctx.arc(*P(x, 174), 11, 0, 2 * math.pi)
    fill_stroke(ctx, SKIN, lw=2.5)
    ctx.new_path()
    ellipse(ctx, *P(x, 286), 19, 17)
    fill_stroke(ctx, lighter(hexc(dress), 0.25), lw=2.5)


def d_head(ctx, P, hair, back=False):
    c = hexc(hair)
    ctx.new_path()
    rrect(ctx, *P(-10, 312), 20, 20, 5)
    fill_stroke(ctx, SKIN, lw=2)
    if back:
        ctx.new_path()
        ctx.arc(*P(0, 362), 60, 0, 2 * math.pi)
        fill_stroke(ctx, c, lw=3)
        for s in (-1, 1):
            ctx.new_path()
            ellipse(ctx, *P(s * 58, 352), 8, 12)
            fill_stroke(ctx, SKIN, lw=2)
        return
    for s in (-1, 1):
        ctx.new_path()
        ellipse(ctx, *P(s * 57, 356), 9, 12)
        fill_stroke(ctx, SKIN, lw=2)
    ctx.new_path()
    ctx.arc(*P(0, 360), 57, 0, 2 * math.pi)
    fill_stroke(ctx, SKIN, lw=3)
    for s in (-1, 1):
        ctx.new_path()
        ellipse(ctx, *P(s * 32, 338), 11, 7)
        setc(ctx, CHEEK)
        ctx.fill()
    # fringe over the top of the head
    ctx.new_path()
    ctx.move_to(*P(-60, 362))
    ctx.curve_to(*P(-64, 420), *P(64, 420), *P(60, 362))
    ctx.curve_to(*P(48, 376), *P(36, 384), *P(24, 378))
    ctx.curve_to(*P(14, 392), *P(-4, 394), *P(-10, 380))
    ctx.curve_to(*P(-24, 392), *P(-44, 384), *P(-60, 362))
    ctx.close_path()
    fill_stroke(ctx, c, lw=3)
    shine(ctx, *P(-22, 404), 14, 5, 0.35)


def d_eyes(ctx, P, mode="open"):
    for s in (-1, 1):
        x, y = P(s * 21, 356)
        if mode == "open":
            ctx.new_path()
            ellipse(ctx, x, y, 8, 11)
            setc(ctx, hexc("3b2a4a"))
            ctx.fill()
            ctx.new_path()
            ctx.arc(x + 2.5, y - 4, 3, 0, 2 * math.pi)
            setc(ctx, (1, 1, 1, 1))
            ctx.fill()
        else:
            ctx.new_path()
            if mode == "closed":
                ctx.arc(x, y - 2, 8, 0.2, math.pi - 0.2)
            else:  # happy: upward arcs
                ctx.arc(x, y + 4, 8, math.pi + 0.3, 2 * math.pi - 0.3)
            setc(ctx, hexc("3b2a4a"))
            ctx.set_line_width(3)
            ctx.stroke()


def d_mouth(ctx, P, mode="smile"):
    x, y = P(0, 332)
    ctx.new_path()
    if mode == "smile":
        ctx.arc(x, y - 4, 11, 0.3, math.pi - 0.3)
        setc(ctx, hexc("c2410c"))
        ctx.set_line_width(3)
        ctx.stroke()
    else:
        ctx.move_to(x - 12, y - 2)
        ctx.curve_to(x - 10, y + 14, x + 10, y + 14, x + 12, y - 2)
        ctx.close_path()
        fill_stroke(ctx, hexc("e11d48"), hexc("7f1d1d"), lw=2)


def d_crown(ctx, P):
    ctx.new_path()
    poly(ctx, [P(-26, 414), P(26, 414), P(30, 446), P(15, 430), P(0, 450), P(-15, 430), P(-30, 446)])
    fill_stroke(ctx, hexc("fbbf24"), lw=2.5)
    for x, c in ((-14, "ef4444"), (0, "3b82f6"), (14, "22c55e")):
        ctx.new_path()
        ctx.arc(*P(x, 421), 4, 0, 2 * math.pi)
        setc(ctx, hexc(c))
        ctx.fill()


def d_iron(ctx, P):
    # small iron under the hand (hand at the origin of this part)
    ctx.new_path()
    ctx.move_to(*P(-34, -30))
    ctx.curve_to(*P(-26, 4), *P(10, 8), *P(40, 0))
    ctx.line_to(*P(40, -30))
    ctx.close_path()
    fill_stroke(ctx, hexc("f472b6"), lw=2.5)
    ctx.new_path()
    rrect(ctx, *P(-36, -28), 78, 8, 3)
    fill_stroke(ctx, hexc("cbd5e1"), lw=2)
    ctx.new_path()
    ctx.arc(*P(0, 0), 10, 0, 2 * math.pi)
    fill_stroke(ctx, SKIN, lw=2)


def d_cloth(ctx, P, i, w, h):
    x, y = P(0, 0)
    garment(ctx, x, y, w - 8, h - 8, DRY_GARMENTS[i], "clean", seed=i)


def d_sun_rays(ctx, P):
    cx, cy = P(0, 0)
    for i in range(12):
        a = i * math.pi / 6
        ctx.new_path()
        poly(ctx, [(cx + math.cos(a - 0.12) * 58, cy + math.sin(a - 0.12) * 58),
                   (cx + math.cos(a) * 92, cy + math.sin(a) * 92),
                   (cx + math.cos(a + 0.12) * 58, cy + math.sin(a + 0.12) * 58)])
        fill_stroke(ctx, hexc("fb923c"), lw=2.5)


def d_sun_face(ctx, P):
    cx, cy = P(0, 0)
    ctx.new_path()
    ctx.arc(cx, cy, 58, 0, 2 * math.pi)
    paint.vgrad(ctx, cy - 58, cy + 58, hexc("fde047"), hexc("facc15"))
    ctx.fill_preserve()
    setc(ctx, hexc("ea580c"))
    ctx.set_line_width(3)
    ctx.stroke()
    for s in (-1, 1):
        ctx.new_path()
        ellipse(ctx, cx + s * 30, cy + 16, 10, 6)
        setc(ctx, CHEEK)
        ctx.fill()
    ctx.new_path()
    ctx.arc(cx, cy + 10, 18, 0.3, math.pi - 0.3)
    setc(ctx, hexc("c2410c"))
    ctx.set_line_width(4)
    ctx.stroke()


def d_sun_eyes(ctx, P, mode="open"):
    cx, cy = P(0, 0)
    for s in (-1, 1):
        x, y = cx + s * 20, cy - 10
        ctx.new_path()
        if mode == "open":
            ellipse(ctx, x, y, 6, 9)
            setc(ctx, hexc("3b2a4a"))
            ctx.fill()
        else:
            ctx.arc(x, y - 2, 7, 0.2, math.pi - 0.2)
            setc(ctx, hexc("3b2a4a"))
            ctx.set_line_width(3)
            ctx.stroke()


# ---------------------------------------------------------------- character rigs

def _front_parts(dress, hair, shoe, legs=True, iron=False, dx=0, dy=0):
    def B(x0, y0, x1, y1):
        return (x0 + dx, y0 + dy, x1 + dx, y1 + dy)

    def sh(fn, **kw):  # shift a drawing into the rig's place
        def draw(ctx, P):
            fn(ctx, lambda X, Y: P(X + dx, Y + dy), **kw)
        return draw

    parts = [Part("hair_back", "head", "hair_back", B(-80, 248, 80, 446), sh(d_hair_back, hair=hair))]
    if legs:
        parts += [Part("leg_l", "leg_l", "leg_l", B(-48, 0, 6, 176), sh(d_leg, side=-1, shoe=shoe)),
                  Part("leg_r", "leg_r", "leg_r", B(-6, 0, 48, 176), sh(d_leg, side=1, shoe=shoe)),
                  Part("skirt", "skirt", "skirt", B(-104, 90, 104, 242), sh(d_skirt, dress=dress))]
    parts += [Part("bodice", "torso", "bodice", B(-44, 224, 44, 306), sh(d_bodice, dress=dress)),
              Part("arm_l", "arm_l", "arm_l", B(-66, 160, -22, 306), sh(d_arm, side=-1, dress=dress)),
              Part("arm_r", "arm_r", "arm_r", B(22, 160, 66, 306), sh(d_arm, side=1, dress=dress)),
              Part("head", "head", "head", B(-70, 300, 70, 422), sh(d_head, hair=hair)),
              Part("eyes", "head", "eyes_open", B(-34, 340, 34, 372), sh(d_eyes, mode="open")),
              Part("eyes", "head", "eyes_closed", B(-34, 340, 34, 372), sh(d_eyes, mode="closed")),
              Part("eyes", "head", "eyes_happy", B(-34, 340, 34, 372), sh(d_eyes, mode="happy")),
              Part("mouth", "head", "mouth_smile", B(-18, 316, 18, 342), sh(d_mouth, mode="smile")),
              Part("mouth", "head", "mouth_open", B(-18, 316, 18, 342), sh(d_mouth, mode="open")),
              Part("top", "head", "crown", B(-34, 402, 34, 454), sh(d_crown))]
    if iron:  # in the left hand, pointing left (towards the cloth on the board)
        parts.append(Part("iron", "hand_l", "iron", B(-88, 128, -4, 180), lambda ctx, P: d_iron(
            ctx, lambda X, Y: P(-X - 44 + dx, Y + 172 + dy))))
    return parts


def _front_bones(dx=0, dy=0, legs=True, iron=False, cloth=None):
    b = [("root", None, 0, 0)]
    b += [("hip", "root", dx, 170 + dy)]
    if legs:
        b += [("leg_l", "hip", -20, 0), ("leg_r", "hip", 20, 0), ("skirt", "hip", 0, 66)]
    b += [("torso", "hip", 0, 60), ("head", "torso", 0, 82), ("arm_l", "torso", -44, 60), ("arm_r", "torso", 44, 60)]
    if iron:
        b += [("hand_l", "arm_l", 0, -118)]
    if cloth:
        b += [("cloth", "root", cloth[0], cloth[1])]
    return b


# ---------------------------------------------------------------- animation helpers

def _curve(t0, v0, t1, v1):
    d = t1 - t0
    return [round(t0 + d / 3.0, 4), round(v0, 3), round(t1 - d / 3.0, 4), round(v1, 3)]


def rot(keys):
    """keys: [(time, degrees)] -> eased rotate timeline."""
    out = []
    for i, (t, v) in enumerate(keys):
        k = {"time": round(t, 4), "value": round(v, 3)}
        if i + 1 < len(keys):
            t1, v1 = keys[i + 1]
            k["curve"] = _curve(t, v, t1, v1)
        out.append(k)
    return out


def xy(keys):
    out = []
    for i, (t, x, y) in enumerate(keys):
        k = {"time": round(t, 4), "x": round(x * SXF, 3), "y": round(y, 3)}
        if i + 1 < len(keys):
            t1, x1, y1 = keys[i + 1]
            k["curve"] = _curve(t, x * SXF, t1, x1 * SXF) + _curve(t, y, t1, y1)
        out.append(k)
    return out


def sc(keys):
    out = []
    for i, (t, x, y) in enumerate(keys):
        k = {"time": round(t, 4), "x": round(x, 4), "y": round(y, 4)}
        if i + 1 < len(keys):
            t1, x1, y1 = keys[i + 1]
            k["curve"] = _curve(t, x, t1, x1) + _curve(t, y, t1, y1)
        out.append(k)
    return out


def att(keys):
    return [{"time": round(t, 4), "name": n} for t, n in keys]


def breathing(T=2.0, head=2.0, arms=3.0, lean=0.0):
    a = {"torso": {"scale": sc([(0, 1, 1), (T / 2, 1.015, 1.03), (T, 1, 1)])},
         "head": {"rotate": rot([(0, 0), (T / 2, head), (T, 0)])},
         "arm_l": {"rotate": rot([(0, 0), (T / 2, -arms), (T, 0)])},
         "arm_r": {"rotate": rot([(0, 0), (T / 2, arms), (T, 0)])}}
    if lean:
        a["hip"] = {"rotate": rot([(0, 0), (T / 4, lean), (3 * T / 4, -lean), (T, 0)])}
    return a


def with_skirt(bones, T=2.0):
    bones["skirt"] = {"scale": sc([(0, 1, 1), (T / 2, 1.03, 0.99), (T, 1, 1)])}
    return bones


def blink(times, dur=0.14, happy=False):
    keys = [(0, "eyes_open")]
    for t in times:
        keys += [(t, "eyes_closed" if not happy else "eyes_happy"), (t + dur, "eyes_open")]
    return {"eyes": {"attachment": att(keys)}}


# ---------------------------------------------------------------- builders

# the one heroine of every screen: golden hair, pink dress, purple shoes and her crown
HEROINE = dict(dress="f472b6", hair="f6c453", shoe="a855f7")


def build_girl():
    parts = _front_parts(**HEROINE)
    bones = _front_bones()
    anims = {
        "Idle": {"bones": with_skirt(breathing())},
        "Idle_EB": {"bones": with_skirt(breathing(head=-5, arms=5, lean=2.5)), "slots": blink([0.7, 1.5])},
        "Tap": {"bones": {
            "hip": {"translate": xy([(0, 0, 0), (0.15, 0, -12), (0.4, 0, 70), (0.65, 0, 0), (0.75, 0, -8),
                                     (1.0, 0, 0)])},
            "arm_l": {"rotate": rot([(0, 0), (0.3, -150), (0.7, -140), (1.0, 0)])},
            "arm_r": {"rotate": rot([(0, 0), (0.3, 150), (0.7, 140), (1.0, 0)])},
            "skirt": {"scale": sc([(0, 1, 1), (0.4, 1.1, 0.92), (0.7, 1, 1)])}},
            "slots": {"eyes": {"attachment": att([(0, "eyes_happy"), (1.0, "eyes_open")])},
                      "mouth": {"attachment": att([(0, "mouth_open"), (1.0, "mouth_smile")])}}},
    }
    return bones, parts, anims


def build_princess():
    parts = _front_parts(**HEROINE)
    bones = _front_bones()
    anims = {
        "Idle": {"bones": with_skirt(breathing())},
        "Idle_EB": {"bones": with_skirt(breathing(head=-5, arms=6, lean=2.5)), "slots": blink([0.6, 1.4])},
    }
    return bones, parts, anims


def build_ironer():
    dx, dy = 218, 218  # waist 448 above the root, 218 right of it: between the cloth and the iron's stand
    parts = _front_parts(**HEROINE, legs=False, iron=True, dx=dx, dy=dy)
    bones = _front_bones(dx=dx, dy=dy, legs=False, iron=True)
    stroke = [(0, 0), (0.3, -40), (0.6, -55), (0.9, -32), (1.2, -55), (1.5, -32), (1.8, -45), (2.0, 0)]
    anims = {
        "Idle": {"bones": breathing()},
        "Idle_Eb": {"bones": breathing(head=-6, arms=6), "slots": blink([0.5, 1.3])},
        "Happy": {"bones": {
            "torso": {"translate": xy([(0, 0, 0), (0.2, 0, 22), (0.4, 0, 0), (0.6, 0, 22), (0.8, 0, 0)])},
            "arm_l": {"rotate": rot([(0, 0), (0.2, -155), (0.9, -150), (1.2, 0)])},
            "arm_r": {"rotate": rot([(0, 0), (0.2, 155), (0.9, 150), (1.2, 0)])}},
            "slots": {"mouth": {"attachment": att([(0, "mouth_open"), (1.2, "mouth_smile")])},
                      "eyes": {"attachment": att([(0, "eyes_open"), (1.2, "eyes_open")])}}},
        "Happy_Eb": {"bones": {
            "arm_r": {"rotate": rot([(0, 0), (0.2, 150), (0.4, 120), (0.6, 160), (0.8, 120), (1.0, 150),
                                     (1.4, 0)])},
            "head": {"rotate": rot([(0, 0), (0.3, 9), (1.1, 9), (1.4, 0)])},
            "torso": {"rotate": rot([(0, 0), (0.3, -4), (1.1, -4), (1.4, 0)])}},
            "slots": {"eyes": {"attachment": att([(0, "eyes_happy"), (1.4, "eyes_open")])},
                      "mouth": {"attachment": att([(0, "mouth_open"), (1.4, "mouth_smile")])}}},
        "Iron": {"bones": {
            "arm_l": {"rotate": rot(stroke)},
            "hand_l": {"rotate": rot([(t, -v) for t, v in stroke])},
            "torso": {"rotate": rot([(0, 0), (0.3, 5), (1.8, 5), (2.0, 0)])},
            "head": {"rotate": rot([(0, 0), (0.3, 6), (1.8, 6), (2.0, 0)])}},
            "slots": {"iron": {"attachment": att([(0, "iron"), (2.0, None)])}}},
    }
    return bones, parts, anims


def build_back():
    dy = 50
    hair, dress, shoe = HEROINE["hair"], HEROINE["dress"], HEROINE["shoe"]

    def sh(fn, **kw):
        def draw(ctx, P):
            fn(ctx, lambda X, Y: P(X, Y + dy), **kw)
        return draw

    def B(x0, y0, x1, y1):
        return (x0, y0 + dy, x1, y1 + dy)

    carry = (80, 260)
    parts = []
    # clothes she carries hang behind her: from behind she hides their lower part
    for i, h in enumerate((336, 270, 310, 240, 274)):
        w = 160 * 0.8
        parts.append(Part("Cloth_%d" % (i + 1), "cloth", "cloth_%d" % (i + 1),
                          (carry[0] - w / 2, carry[1] - h / 2, carry[0] + w / 2, carry[1] + h / 2),
                          (lambda i, w, h: lambda ctx, P: d_cloth(ctx, lambda X, Y: P(X + carry[0], Y + carry[1]),
                                                                  i, w, h))(i, w, h)))
    parts += [Part("leg_l", "leg_l", "leg_l", B(-48, 0, 6, 176), sh(d_leg, side=-1, shoe=shoe)),
              Part("leg_r", "leg_r", "leg_r", B(-6, 0, 48, 176), sh(d_leg, side=1, shoe=shoe)),
              Part("skirt", "skirt", "skirt", B(-104, 90, 104, 256), sh(d_skirt, dress=dress, back=True)),
              Part("bodice", "torso", "bodice", B(-44, 224, 44, 306), sh(d_bodice, dress=dress, back=True)),
              Part("hair_back", "head", "hair_back", B(-80, 248, 80, 446), sh(d_hair_back, hair=hair, back=True)),
              Part("head", "head", "head_back", B(-70, 300, 70, 424), sh(d_head, hair=hair, back=True)),
              Part("top", "head", "crown", B(-34, 402, 34, 454), sh(d_crown)),
              # arms after the head: raised to the line they show beside it
              Part("arm_l", "arm_l", "arm_l", B(-66, 160, -22, 306), sh(d_arm, side=-1, dress=dress)),
              Part("arm_r", "arm_r", "arm_r", B(22, 160, 66, 306), sh(d_arm, side=1, dress=dress))]
    bones = _front_bones(dy=dy, cloth=carry)
    T = 2.0
    lift = [(0, 0, 0), (0.35, -65, 180), (1.0, -65, 180), (1.3, 0, 0)]
    anims = {
        "Idle": {"bones": with_skirt(breathing(T, head=1.5, arms=3))},
        "Cloth": {"bones": {
            "cloth": {"translate": xy(lift)},
            "arm_l": {"rotate": rot([(0, 0), (0.35, -165), (1.0, -165), (1.3, 0)])},
            "arm_r": {"rotate": rot([(0, 0), (0.35, 160), (1.0, 160), (1.3, 0)])},
            "torso": {"scale": sc([(0, 1, 1), (0.35, 1, 1.04), (1.0, 1, 1.04), (1.3, 1, 1)])},
            "hip": {"translate": xy([(0, 0, 0), (0.35, 0, 12), (1.0, 0, 12), (1.3, 0, 0)])},
            "head": {"rotate": rot([(0, 0), (0.35, 4), (1.0, 4), (1.3, 0)])}}},
    }
    return bones, parts, anims


def build_sun():
    parts = [Part("rays", "rays", "rays", (-96, -96, 96, 96), d_sun_rays),
             Part("face", "face", "face", (-62, -62, 62, 62), d_sun_face),
             Part("eyes", "face", "sun_eyes_open", (-32, -2, 32, 24), lambda c, P: d_sun_eyes(c, P, "open")),
             Part("eyes", "face", "sun_eyes_closed", (-32, -2, 32, 24), lambda c, P: d_sun_eyes(c, P, "closed"))]
    bones = [("root", None, 0, 0), ("rays", "root", 0, 0), ("face", "root", 0, 0)]
    anims = {"Tap": {"bones": {
        "rays": {"rotate": [{"time": 0, "value": 0}, {"time": 3.0, "value": -30}],
                 "scale": sc([(0, 1, 1), (1.5, 1.08, 1.08), (3.0, 1, 1)])},
        "face": {"scale": sc([(0, 1, 1), (0.75, 1.05, 0.97), (1.5, 1, 1), (2.25, 1.05, 0.97), (3.0, 1, 1)]),
                 "rotate": rot([(0, 0), (1.5, 6), (3.0, 0)])}},
        "slots": {"eyes": {"attachment": att([(0, "sun_eyes_open"), (1.6, "sun_eyes_closed"),
                                              (1.76, "sun_eyes_open")])}}}}
    return bones, parts, anims


BUILDERS = {"girl": build_girl, "princess": build_princess, "ironer": build_ironer, "back": build_back,
            "sun": build_sun}


# ---------------------------------------------------------------- writer

def _render_part(p):
    x0, y0, x1, y1 = p.box
    wd, h = x1 - x0, y1 - y0
    W = int(math.ceil(wd * SXF)) + 4
    H = int(math.ceil(h)) + 4
    surf, ctx = paint.canvas(W, H, 1.0 / SXF)
    ctx.translate(2 / SXF, 2)  # 2 px margin on each side
    P = lambda X, Y: (X - x0, y1 - Y)
    p.draw(ctx, P)
    surf.flush()
    return surf


def _pack(surfs, width=1024, pad=2):
    x = y = row_h = 0
    places = []
    for s in surfs:
        w, h = s.get_width(), s.get_height()
        if x + w + pad > width:
            x, y = 0, y + row_h + pad
            row_h = 0
        places.append((x + pad, y + pad))
        x += w + pad
        row_h = max(row_h, h)
    height = y + row_h + 2 * pad
    height = (height + 3) // 4 * 4
    return places, height


def build(name, builder, out_dir):
    bones_raw, parts, anims = BUILDERS[builder]()
    world = {}
    bones = []
    for bname, parent, x, y in bones_raw:
        px, py = world.get(parent, (0, 0))
        world[bname] = (px + x, py + y)
        b = {"name": bname}
        if parent:
            b["parent"] = parent
            if x:
                b["x"] = round(x * SXF, 3)
            if y:
                b["y"] = round(y, 3)
        bones.append(b)
    assert len(bones) <= 20
    surfs = [_render_part(p) for p in parts]
    order = sorted(range(len(parts)), key=lambda i: -surfs[i].get_height())
    places, height = _pack([surfs[i] for i in order])
    page_w = 1024
    page = cairo.ImageSurface(cairo.FORMAT_ARGB32, page_w, height)
    pctx = cairo.Context(page)
    regions = {}
    for k, i in enumerate(order):
        x, y = places[k]
        pctx.set_source_surface(surfs[i], x, y)
        pctx.paint()
        regions[parts[i].att] = (x, y, surfs[i].get_width(), surfs[i].get_height())
    page_name = name + ".png"
    paint.write_png(page, f"{out_dir}/{page_name}")

    slots, skin = [], {}
    seen = set()
    for p in parts:
        if p.slot not in seen:
            seen.add(p.slot)
            slots.append({"name": p.slot, "bone": p.bone, "attachment": p.att})
        x0, y0, x1, y1 = p.box
        bx, by = world[p.bone]
        w, h = regions[p.att][2], regions[p.att][3]
        skin.setdefault(p.slot, {})[p.att] = {
            "x": round(((x0 + x1) / 2.0 - bx) * SXF, 2), "y": round((y0 + y1) / 2.0 - by, 2),
            "width": w, "height": h}
    # the iron is only in the hand while ironing
    for s in slots:
        if s["name"] == "iron":
            del s["attachment"]
    xs = [p.box[0] for p in parts] + [p.box[2] for p in parts]
    ys = [p.box[1] for p in parts] + [p.box[3] for p in parts]
    doc = {
        "skeleton": {"hash": "", "spine": "4.1.24", "x": round(min(xs) * SXF, 2), "y": round(min(ys), 2),
                     "width": round((max(xs) - min(xs)) * SXF, 2), "height": round(max(ys) - min(ys), 2),
                     "images": "./", "audio": ""},
        "bones": bones,
        "slots": slots,
        "skins": [{"name": "default", "attachments": skin}],
        "animations": anims,
    }
    body = json.dumps(doc, indent=1, sort_keys=False)
    doc["skeleton"]["hash"] = hashlib.sha1(body.encode()).hexdigest()[:16]
    with open(f"{out_dir}/{name}.json", "w") as f:
        f.write(json.dumps(doc, indent=1) + "\n")
    lines = [page_name, "size: %d,%d" % (page_w, height), "filter: Linear,Linear", "pma: false"]
    for att_name, (x, y, w, h) in regions.items():
        lines += [att_name, "  bounds: %d,%d,%d,%d" % (x, y, w, h)]
    with open(f"{out_dir}/{name}.atlas", "w") as f:
        f.write("\n".join(lines) + "\n")
    return [name + ".json", name + ".atlas", page_name]
