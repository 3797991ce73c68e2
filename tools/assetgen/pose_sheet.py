#!/usr/bin/python3
"""Draws each skeleton of assets/ at a few moments of each animation (linear keys, as a quick check of
the JSON, the atlas and the rig), squeezed to 0.8 as the scenes show them. Output in /tmp.

    tools/assetgen/pose_sheet.py [ASSETS_DIR] [OUT_PREFIX]
"""
import json
import math
import os
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))


def read_atlas(path):
    regions, page = {}, None
    cur = None
    for line in open(path):
        s = line.rstrip("\n")
        if not s.strip():
            continue
        if s.endswith(".png") and page is None:
            page = s.strip()
            continue
        if ":" in s:
            k, v = [t.strip() for t in s.split(":", 1)]
            if k == "bounds" and cur:
                regions[cur] = [int(t) for t in v.split(",")]
        else:
            cur = s.strip()
    return page, regions


def sample(keys, t, fields, default):
    if not keys:
        return default
    if t <= keys[0].get("time", 0):
        return [keys[0].get(f, d) for f, d in zip(fields, default)]
    for a, b in zip(keys, keys[1:]):
        ta, tb = a.get("time", 0), b.get("time", 0)
        if ta <= t <= tb:
            k = (t - ta) / (tb - ta) if tb > ta else 0
            return [a.get(f, d) + (b.get(f, d) - a.get(f, d)) * k for f, d in zip(fields, default)]
    return [keys[-1].get(f, d) for f, d in zip(fields, default)]


def pose(doc, anim, t):
    tl = doc["animations"].get(anim, {}) if anim else {}
    world = {}
    for b in doc["bones"]:
        bt = tl.get("bones", {}).get(b["name"], {})
        r = b.get("rotation", 0) + sample(bt.get("rotate"), t, ["value"], [0])[0]
        tx, ty = sample(bt.get("translate"), t, ["x", "y"], [0, 0])
        sx, sy = sample(bt.get("scale"), t, ["x", "y"], [1, 1])
        m = cairo.Matrix()
        m.translate(b.get("x", 0) + tx, b.get("y", 0) + ty)
        m.rotate(math.radians(r))
        m.scale(b.get("scaleX", 1) * sx, b.get("scaleY", 1) * sy)
        world[b["name"]] = m.multiply(world[b["parent"]]) if "parent" in b else m
    atts = {}
    for s in doc["slots"]:
        atts[s["name"]] = s.get("attachment")
        keys = tl.get("slots", {}).get(s["name"], {}).get("attachment")
        if keys:
            for k in keys:
                if k.get("time", 0) <= t:
                    atts[s["name"]] = k["name"]
    return world, atts


def draw(ctx, doc, page, regions, anim, t):
    world, atts = pose(doc, anim, t)
    skin = doc["skins"][0]["attachments"]
    for s in doc["slots"]:
        a = atts.get(s["name"])
        if not a:
            continue
        at = skin[s["name"]][a]
        x, y, w, h = regions[at.get("path", a)]
        ctx.save()
        m = world[s["bone"]]
        ctx.transform(cairo.Matrix(m.xx, -m.yx, -m.xy, m.yy, m.x0, -m.y0))
        ctx.translate(at.get("x", 0), -at.get("y", 0))
        ctx.rotate(-math.radians(at.get("rotation", 0)))
        ctx.translate(-at["width"] / 2.0, -at["height"] / 2.0)
        ctx.rectangle(0, 0, w, h)
        ctx.clip()
        ctx.set_source_surface(page, -x, -y)
        ctx.paint()
        ctx.restore()


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets")
    prefix = sys.argv[2] if len(sys.argv) > 2 else "/tmp/pose"
    for name in ("girl", "Princess", "charecter", "Back", "sun"):
        doc = json.load(open(os.path.join(src, name + ".json")))
        pname, regions = read_atlas(os.path.join(src, name + ".atlas"))
        page = cairo.ImageSurface.create_from_png(os.path.join(src, pname))
        frames = [(None, 0)]
        for an, a in doc["animations"].items():
            times = [k.get("time", 0) for tl in a.get("bones", {}).values() for keys in tl.values() for k in keys]
            dur = max(times) if times else 1
            frames += [(an, dur * f) for f in (0.3, 0.6)]
        cw, ch = 260, 620
        surf = cairo.ImageSurface(cairo.FORMAT_RGB24, cw * len(frames), ch)
        ctx = cairo.Context(surf)
        ctx.set_source_rgb(0.9, 0.92, 0.95)
        ctx.paint()
        for i, (an, t) in enumerate(frames):
            ctx.save()
            ctx.translate(cw * i + cw / 2, ch - 40 if name != "sun" else ch / 2)
            ctx.scale(0.8, 1)
            draw(ctx, doc, page, regions, an, t)
            ctx.restore()
            ctx.set_source_rgb(0, 0, 0)
            ctx.set_font_size(14)
            ctx.move_to(cw * i + 6, 16)
            ctx.show_text("%s %s %.2f" % (name, an or "setup", t))
        out = "%s_%s.png" % (prefix, name)
        surf.write_to_png(out)
        print(out)


if __name__ == "__main__":
    main()
