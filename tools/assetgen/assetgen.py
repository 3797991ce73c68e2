#!/usr/bin/python3
"""Writes every file of assets/ from the table in table.py, in parallel.

    tools/assetgen/assetgen.py [--out DIR] [--jobs N] [--only NAME ...]

The same run always writes the same bytes. With --only, just the named files are rebuilt (the
manifest is still written from the whole table).
"""
import argparse
import multiprocessing
import os
import plistlib
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import paint  # noqa: E402
import table  # noqa: E402

LOOK_MODULES = {"ui": "looks_ui", "rooms": "looks_rooms", "laundry": "looks_laundry"}

# the title, play and the four room names in each language the game accepts
STRINGS = {
    "ar": ("فيلومار", "العب", "الحمّام", "المطبخ", "الغسيل", "غرفة النوم"),
    "de": ("Vellomar", "Spielen", "Badezimmer", "Küche", "Wäsche", "Schlafzimmer"),
    "en": ("Vellomar", "Play", "Bathroom", "Kitchen", "Laundry", "Bedroom"),
    "es": ("Vellomar", "Jugar", "Baño", "Cocina", "Lavandería", "Dormitorio"),
    "fr": ("Vellomar", "Jouer", "Salle de bain", "Cuisine", "Lessive", "Chambre"),
    "hi": ("वेलोमार", "खेलें", "स्नानघर", "रसोई", "कपड़े धुलाई", "शयनकक्ष"),
    "ja": ("ヴェロマー", "あそぶ", "おふろ", "キッチン", "せんたく", "しんしつ"),
    "ko": ("벨로마르", "놀기", "욕실", "부엌", "빨래", "침실"),
    "nl": ("Vellomar", "Spelen", "Badkamer", "Keuken", "Was", "Slaapkamer"),
    "ru": ("Велломар", "Играть", "Ванная", "Кухня", "Стирка", "Спальня"),
    "zh": ("维洛玛", "开始", "浴室", "厨房", "洗衣", "卧室"),
}
LANGUAGE_IDS = {"ar": 2, "de": 10, "en": 13, "es": 15, "fr": 19, "hi": 21, "ja": 26, "ko": 29, "nl": 34,
                "ru": 41, "zh": 54}


def build_picture(job):
    name, w, h, sx, look, params, out = job
    mod_key, fn_name = look.split(".")
    mod = __import__(LOOK_MODULES[mod_key])
    surf, ctx = paint.canvas(w, h, sx)
    getattr(mod, fn_name)(ctx, w * sx, h, **params)
    paint.write_png(surf, os.path.join(out, name))
    return [name]


def build_sound(job):
    import audio
    name, kind, recipe, out = job
    audio.build_sound(name, kind, recipe, out)
    return [name]


def build_particle(job):
    import particles
    name, recipe, texture, out = job
    with open(os.path.join(out, name), "wb") as f:
        f.write(particles.build(recipe, texture))
    return [name]


def build_skeleton(job):
    import skeletons
    name, builder, out = job
    return skeletons.build(name, builder, out)


def build_strings(out):
    d = {}
    for code, (title, play, bath, kitchen, laundry, bed) in STRINGS.items():
        d[code] = {"id": LANGUAGE_IDS[code], "title": title, "play": play, "bathroom": bath, "kitchen": kitchen,
                   "laundry": laundry, "bedroom": bed}
    with open(os.path.join(out, "MultiLanguage.plist"), "wb") as f:
        f.write(plistlib.dumps(d, fmt=plistlib.FMT_XML, sort_keys=True))
    return ["MultiLanguage.plist"]


def _run(job):
    kind, payload = job
    return {"pic": build_picture, "snd": build_sound, "par": build_particle, "skl": build_skeleton}[kind](payload)


def expected_files():
    names = [p[0] for p in table.PICTURES] + [s[0] for s in table.SOUNDS] + [p[0] for p in table.PARTICLES]
    for base, _ in table.SKELETONS:
        names += [base + ".json", base + ".atlas", base + ".png"]
    names += table.EXTRA
    return sorted(names)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.normpath(os.path.join(HERE, "..", "..", "assets")))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", nargs="*", default=None)
    args = ap.parse_args()
    names = expected_files()
    dupes = sorted({n for n in names if names.count(n) > 1})
    if dupes:
        sys.exit("duplicate names in the table: %s" % dupes)
    os.makedirs(args.out, exist_ok=True)
    want = set(args.only) if args.only else None

    def wanted(*ns):
        return want is None or any(n in want for n in ns)

    jobs = []
    # slow jobs first so the pool stays busy to the end
    for name, kind, recipe in table.SOUNDS:
        if wanted(name):
            jobs.append(("snd", (name, kind, recipe, args.out)))
    jobs.sort(key=lambda j: j[1][1] != "music")
    for name, builder in table.SKELETONS:
        if wanted(name + ".json", name + ".atlas", name + ".png"):
            jobs.append(("skl", (name, builder, args.out)))
    for name, w, h, sx, look, params in table.PICTURES:
        if wanted(name):
            jobs.append(("pic", (name, w, h, sx, look, params, args.out)))
    for name, recipe, texture in table.PARTICLES:
        if wanted(name):
            jobs.append(("par", (name, recipe, texture, args.out)))
    t0 = time.time()
    written = []
    if wanted("MultiLanguage.plist"):
        written += build_strings(args.out)
    with multiprocessing.Pool(args.jobs) as pool:
        for files in pool.imap_unordered(_run, jobs):
            written += files
    # stale files from an older table would otherwise linger
    if want is None:
        for f in os.listdir(args.out):
            if f not in names and not f.startswith("."):
                os.remove(os.path.join(args.out, f))
    with open(os.path.join(HERE, "manifest.txt"), "w") as f:
        f.write("\n".join(names) + "\n")
    print("wrote %d files in %.1f s" % (len(written), time.time() - t0))


if __name__ == "__main__":
    main()
