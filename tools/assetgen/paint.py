"""Small drawing kit on top of cairo: colours, outlined shapes, soft dirt, sparkles, text.

Every look draws in "display" units: the size the picture has on screen after the horizontal
squeeze of its layer (see table.py, column `sx`). `canvas()` sets that up.
"""
import math
import random
import struct
import sys
import zlib

import cairo
import numpy

OUTLINE = (0.24, 0.17, 0.22)  # soft dark plum used for every cartoon outline


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255.0, int(s[2:4], 16) / 255.0, int(s[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    c1 = c1 if len(c1) == 4 else tuple(c1) + (1.0,)
    c2 = c2 if len(c2) == 4 else tuple(c2) + (1.0,)
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def darker(c, f=0.7):
    return (c[0] * f, c[1] * f, c[2] * f, c[3] if len(c) == 4 else 1.0)


def lighter(c, f=0.35):
    return mix(c, (1, 1, 1, c[3] if len(c) == 4 else 1.0), f)


def setc(ctx, c):
    if len(c) == 3:
        ctx.set_source_rgb(*c)
    else:
        ctx.set_source_rgba(*c)


def canvas(w, h, sx=1.0):
    """A transparent w x h surface whose context draws in display units (w * sx wide)."""
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(surf)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    if sx != 1.0:
        ctx.scale(1.0 / sx, 1.0)
    return surf, ctx


def write_png(surf, path):
    """Writes an ARGB32 surface as cairo's write_to_png would (the same pixels, RGB where it is
    opaque), but with no row filter and zlib's best level. These flat cartoon pictures come out
    smaller that way, and decode two to three times faster than with cairo's adaptive filters."""
    surf.flush()
    w, h, stride = surf.get_width(), surf.get_height(), surf.get_stride()
    px = numpy.frombuffer(surf.get_data(), numpy.uint8).reshape(h, stride)[:, :w * 4].reshape(h, w, 4)
    if sys.byteorder == "little":
        b, g, r, a = (px[..., i].astype(numpy.uint32) for i in range(4))
    else:
        a, r, g, b = (px[..., i].astype(numpy.uint32) for i in range(4))
    if (a == 255).all():
        rows = numpy.stack([r, g, b], axis=-1).astype(numpy.uint8)
        colour_type = 2
    else:
        # cairo's own unpremultiply: rounded, and clear pixels all zero
        safe = numpy.maximum(a, 1)
        rows = numpy.stack([(c * 255 + a // 2) // safe for c in (r, g, b)] + [a], axis=-1)
        rows[a == 0] = 0
        rows = rows.astype(numpy.uint8)
        colour_type = 6
    raw = numpy.zeros((h, rows.shape[1] * rows.shape[2] + 1), numpy.uint8)
    raw[:, 1:] = rows.reshape(h, -1)  # filter byte 0 on every row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw.tobytes(), 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- paths

def rrect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def smooth(ctx, pts, close=True):
    """Closed Catmull-Rom curve through the points."""
    n = len(pts)
    ctx.move_to(*pts[0])
    rng = range(n) if close else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if close or i > 0 else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if close or i + 2 < n else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6.0, p1[1] + (p2[1] - p0[1]) / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6.0, p2[1] - (p3[1] - p1[1]) / 6.0)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if close:
        ctx.close_path()


def blob_pts(cx, cy, rx, ry, rng, n=9, wob=0.22):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1.0 + rng.uniform(-wob, wob)
        pts.append((cx + math.cos(a) * rx * k, cy + math.sin(a) * ry * k))
    return pts


# ---------------------------------------------------------------- fills

def fill_stroke(ctx, fill, line=None, lw=3.0):
    setc(ctx, fill)
    if line is None and lw <= 0:
        ctx.fill()
        return
    ctx.fill_preserve()
    setc(ctx, line if line is not None else OUTLINE)
    ctx.set_line_width(lw)
    ctx.stroke()


def vgrad(ctx, y0, y1, c0, c1):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *(c0 if len(c0) == 4 else tuple(c0) + (1,)))
    g.add_color_stop_rgba(1, *(c1 if len(c1) == 4 else tuple(c1) + (1,)))
    ctx.set_source(g)


def hgrad(ctx, x0, x1, c0, c1):
    g = cairo.LinearGradient(x0, 0, x1, 0)
    g.add_color_stop_rgba(0, *(c0 if len(c0) == 4 else tuple(c0) + (1,)))
    g.add_color_stop_rgba(1, *(c1 if len(c1) == 4 else tuple(c1) + (1,)))
    ctx.set_source(g)


def shape(ctx, path_fn, fill, line=None, lw=3.0):
    ctx.new_path()
    path_fn()
    fill_stroke(ctx, fill, line, lw)


def shine(ctx, x, y, w, h, a=0.35):
    """A white highlight streak, the cartoon sign of a clean or glossy surface."""
    ctx.save()
    ctx.new_path()
    ellipse(ctx, x, y, w, h)
    ctx.set_source_rgba(1, 1, 1, a)
    ctx.fill()
    ctx.restore()


# ---------------------------------------------------------------- effects

def smudge(ctx, cx, cy, rx, ry, seed, colour=(0.45, 0.32, 0.18), alpha=0.75, blobs=7):
    """Soft dirt: overlapping radial blobs fading to transparent edges."""
    rng = random.Random(seed)
    for i in range(blobs):
        bx = cx + rng.uniform(-0.45, 0.45) * rx
        by = cy + rng.uniform(-0.4, 0.4) * ry
        br = rng.uniform(0.45, 0.7) * min(rx, ry) * 1.3
        g = cairo.RadialGradient(bx, by, 0, bx, by, br)
        a = alpha * rng.uniform(0.55, 0.9)
        g.add_color_stop_rgba(0, colour[0], colour[1], colour[2], a)
        g.add_color_stop_rgba(0.6, colour[0], colour[1], colour[2], a * 0.6)
        g.add_color_stop_rgba(1, colour[0], colour[1], colour[2], 0)
        ctx.save()
        ctx.translate(bx, by)
        ctx.scale(rx / max(rx, ry) * 1.2, ry / max(rx, ry) * 1.0)
        ctx.translate(-bx, -by)
        ctx.set_source(g)
        ctx.arc(bx, by, br, 0, 2 * math.pi)
        ctx.fill()
        ctx.restore()
    # a few specks make it read as dirt, not a shadow
    for i in range(blobs + 3):
        sx = cx + rng.uniform(-0.8, 0.8) * rx
        sy = cy + rng.uniform(-0.7, 0.7) * ry
        ctx.new_path()
        ctx.arc(sx, sy, rng.uniform(1.5, 4.0) * min(rx, ry) / 30.0 + 1.0, 0, 2 * math.pi)
        ctx.set_source_rgba(colour[0] * 0.7, colour[1] * 0.7, colour[2] * 0.7, alpha * 0.8)
        ctx.fill()


def sparkle(ctx, cx, cy, r, colour=(1, 1, 1, 0.95)):
    """Four-point twinkle star."""
    ctx.new_path()
    k = r * 0.22
    ctx.move_to(cx, cy - r)
    ctx.curve_to(cx + k, cy - k, cx + k, cy - k, cx + r, cy)
    ctx.curve_to(cx + k, cy + k, cx + k, cy + k, cx, cy + r)
    ctx.curve_to(cx - k, cy + k, cx - k, cy + k, cx - r, cy)
    ctx.curve_to(cx - k, cy - k, cx - k, cy - k, cx, cy - r)
    ctx.close_path()
    setc(ctx, colour)
    ctx.fill()


def star_path(ctx, cx, cy, r1, r2, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = rot + math.pi * i / n
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    poly(ctx, pts)


def heart_path(ctx, cx, cy, s):
    ctx.move_to(cx, cy + s * 0.9)
    ctx.curve_to(cx - s * 1.4, cy - s * 0.1, cx - s * 0.7, cy - s * 1.1, cx, cy - s * 0.45)
    ctx.curve_to(cx + s * 0.7, cy - s * 1.1, cx + s * 1.4, cy - s * 0.1, cx, cy + s * 0.9)
    ctx.close_path()


def text(ctx, s, cx, cy, size, fill, line=None, lw=0, face="URW Gothic", bold=True):
    ctx.select_font_face(face, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    xb, yb, tw, th, xa, ya = ctx.text_extents(s)
    ctx.new_path()
    ctx.move_to(cx - tw / 2 - xb, cy - th / 2 - yb)
    ctx.text_path(s)
    if line is not None and lw > 0:
        setc(ctx, line)
        ctx.set_line_width(lw)
        ctx.stroke_preserve()
    setc(ctx, fill)
    ctx.fill()


def drop_shadow(ctx, cx, cy, rx, ry, a=0.22):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, rx)
    g.add_color_stop_rgba(0, 0, 0, 0, a)
    g.add_color_stop_rgba(1, 0, 0, 0, 0)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(1, ry / rx)
    ctx.translate(-cx, -cy)
    ctx.set_source(g)
    ctx.arc(cx, cy, rx, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()
