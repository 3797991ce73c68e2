#!/usr/bin/python3
"""Checks assets/ against the table and the file formats: every file present, PNGs load with a size,
plists parse, bursts last 0.6 to 1 s in colour without additive blending, skeleton JSON matches its
atlas (regions exist, attachment sizes equal region sizes, bones parents first), particle textures
exist, MP3 lengths (needs soxi). Exit status 1 on any fault.

    tools/assetgen/check.py [ASSETS_DIR]
"""
import json
import os
import plistlib
import subprocess
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import assetgen  # noqa: E402
from pose_sheet import read_atlas  # noqa: E402

MUSIC = {"main screen.mp3", "level screen.mp3"}


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets")
    faults = []
    want = assetgen.expected_files()
    have = set(os.listdir(src))
    faults += ["missing: " + n for n in want if n not in have]
    faults += ["not in the table: " + n for n in sorted(have - set(want))]
    for n in sorted(have):
        p = os.path.join(src, n)
        if os.path.getsize(p) == 0:
            faults.append("empty: " + n)
        elif n.endswith(".png"):
            s = cairo.ImageSurface.create_from_png(p)
            if s.get_width() == 0 or s.get_height() == 0:
                faults.append("zero size: " + n)
        elif n.endswith(".plist"):
            d = plistlib.load(open(p, "rb"))
            if "textureFileName" in d and d["textureFileName"] not in have:
                faults.append("%s names a missing texture %s" % (n, d["textureFileName"]))
            if "duration" in d and d["duration"] > 0:
                # a burst is seen (at least 0.6 s), ends by itself within 1 s, and does not add up
                # into a white blob
                end = d["duration"] + d["particleLifespan"] + d["particleLifespanVariance"]
                if not 0.6 <= end <= 1.0:
                    faults.append("%s burst lasts %.2f s" % (n, end))
                if d.get("blendFuncDestination") == 1:
                    faults.append("%s burst blends additively" % n)
                if min(d["startColorRed"], d["startColorGreen"], d["startColorBlue"]) > 0.4 and max(
                        d["startColorRed"], d["startColorGreen"], d["startColorBlue"]) < 0.8:
                    faults.append("%s burst starts grey" % n)
        elif n.endswith(".json"):
            doc = json.load(open(p))
            page, regions = read_atlas(os.path.join(src, n[:-5] + ".atlas"))
            if page not in have:
                faults.append("%s: atlas page %s missing" % (n, page))
            pw, ph = [int(v) for v in open(os.path.join(src, n[:-5] + ".atlas")).read().split("size:")[1]
                      .split("\n")[0].split(",")]
            seen = set()
            for b in doc["bones"]:
                if "parent" in b and b["parent"] not in seen:
                    faults.append("%s: bone %s before its parent" % (n, b["name"]))
                seen.add(b["name"])
            if len(seen) > 20:
                faults.append("%s: %d bones" % (n, len(seen)))
            for slot, atts in doc["skins"][0]["attachments"].items():
                for a, d in atts.items():
                    r = regions.get(d.get("path", a))
                    if not r:
                        faults.append("%s: region %s missing" % (n, a))
                    elif (r[2], r[3]) != (d["width"], d["height"]) or r[0] + r[2] > pw or r[1] + r[3] > ph:
                        faults.append("%s: region %s size or place" % (n, a))
            for an, a in doc["animations"].items():
                for bn in a.get("bones", {}):
                    if bn not in seen:
                        faults.append("%s: %s keys unknown bone %s" % (n, an, bn))
        elif n.endswith(".mp3"):
            d = float(subprocess.run(["soxi", "-D", p], capture_output=True, text=True).stdout.strip() or 0)
            if d <= 0:
                faults.append("no length: " + n)
            elif n in MUSIC and d < 20:
                faults.append("tune shorter than 20 s: " + n)
            elif n not in MUSIC and d >= 30:
                faults.append("longer than 30 s: " + n)
    total = sum(os.path.getsize(os.path.join(src, n)) for n in have)
    if total > 25 * 1024 * 1024:
        faults.append("assets/ is %.1f MB" % (total / 1048576.0))
    for f in faults:
        print(f)
    print("%d files, %.1f MB, %d faults" % (len(have), total / 1048576.0, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
