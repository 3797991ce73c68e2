#!/usr/bin/python3
"""Listens to the voice clips in assets/ as shipped (the MP3s, decoded by sox) and reports, per clip,
what an English speech recogniser hears, the leading and trailing silence and the loudness; then the
totals. Exit status 1 when a rule is broken:

- recognition: a clip passes when the recogniser gets most of its words (more than half, in order);
  at least 90 % of the English clips must pass. The game's name is in no dictionary, so it is judged
  by its sounds: the recogniser's phones (its phone decoder) must hold the name's phones, starting
  with its first, at most one missed or changed; a clip with the name passes only when it is heard.
- silence: at most 50 ms before the first sound and after the last (a 5 ms window louder than
  -40 dBFS counts as sound; the decoder's MP3 delay is part of the figure, as a player hears it).
- loudness: gated RMS (50 ms blocks, blocks more than 10 dB under the mean left out); the loudest
  and the quietest clip at most 2 dB apart.

    tools/assetgen/check_voices.py [ASSETS_DIR] [--quiet]

Needs pocketsphinx with pocketsphinx-en-us, and sox with libsox-fmt-mp3.
"""
import multiprocessing
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import audio  # noqa: E402
import table  # noqa: E402

DICT = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict"
PHONE_LM = "/usr/share/pocketsphinx/model/en-us/en-us-phone.lm.bin"
# words no dictionary knows, with the phones the voice says
NAMES = {"vellomar": "V EH L OW M AA R"}
MAX_SILENCE = 0.050
MAX_SPREAD_DB = 2.0
MIN_SHARE = 0.90


def clips():
    """(file, words spoken, English?) for every clip with speech in it."""
    out = [(name, words, True) for name, kind, words in table.SOUNDS if kind == "voice"]
    out += [(name, audio.SPOKEN_FX[recipe], True) for name, kind, recipe in table.SOUNDS
            if kind == "sfx" and recipe in audio.SPOKEN_FX]
    return sorted(out)


def words_of(text):
    return re.findall(r"[a-z']+", text.lower())


def _dictionary():
    known = set()
    with open(DICT, encoding="utf-8", errors="replace") as f:
        for line in f:
            known.add(line.split(" ", 1)[0].split("(")[0])
    return known


def matched(want, heard):
    """Length of the longest common subsequence of two word lists."""
    prev = [0] * (len(heard) + 1)
    for w in want:
        cur = [0]
        for j, h in enumerate(heard):
            cur.append(prev[j] + 1 if w == h else max(prev[j + 1], cur[j]))
        prev = cur
    return prev[-1]


def name_heard(phones, heard):
    """The name's phones in the heard ones: a window that starts with the first phone and holds all
    but at most one of them in order."""
    n = len(phones)
    for i, p in enumerate(heard):
        if p == phones[0] and matched(phones, heard[i:i + n + 1]) >= n - 1:
            return True
    return False


def measure(job):
    path, words = job
    with tempfile.TemporaryDirectory(prefix="voices-") as tmp:
        pcm = audio.decode_mp3(path, os.path.join(tmp, "44k.wav"))
        lead, trail = audio.silence(pcm, audio.RATE)
        level = audio.loudness(pcm, audio.RATE)
        wav16 = os.path.join(tmp, "16k.wav")
        audio.decode_mp3(path, wav16, 16000)
        r = subprocess.run(["pocketsphinx_continuous", "-infile", wav16, "-logfn", "/dev/null"],
                           capture_output=True, text=True)
        phones = ""
        if any(w in NAMES for w in words_of(words)):
            p = subprocess.run(["pocketsphinx_continuous", "-infile", wav16, "-logfn", "/dev/null",
                                "-allphone", PHONE_LM, "-backtrace", "yes", "-beam", "1e-20", "-pbeam", "1e-20",
                                "-lw", "2.0"], capture_output=True, text=True)
            phones = " ".join(p.stdout.split())
    heard = " ".join(r.stdout.split())
    return lead, trail, level, heard, phones


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    quiet = "--quiet" in sys.argv
    src = args[0] if args else os.path.join(HERE, "..", "..", "assets")
    known = _dictionary()
    items = clips()
    with multiprocessing.Pool(min(8, os.cpu_count() or 2)) as pool:
        results = pool.map(measure, [(os.path.join(src, n), w) for n, w, _ in items])
    faults, passed, english = [], 0, 0
    for (name, words, is_english), (lead, trail, level, heard, phones) in zip(items, results):
        ok_rec = None
        if is_english:
            english += 1
            want = [w for w in words_of(words) if w in known and w not in NAMES]
            hit = matched(want, words_of(heard))
            ok_rec = hit * 2 > len(want)
            for w in words_of(words):
                if w in NAMES:
                    said = name_heard(NAMES[w].split(), phones.split())
                    ok_rec = ok_rec and said
                    heard += " [%s %s: %s]" % (w, "heard" if said else "NOT heard", phones)
            passed += ok_rec
        if lead > MAX_SILENCE or trail > MAX_SILENCE:
            faults.append("%s: silence %.0f / %.0f ms" % (name, lead * 1000, trail * 1000))
        if not quiet:
            mark = "" if ok_rec is None else ("ok  " if ok_rec else "MISS")
            print("%-4s %5.0f %5.0f ms %6.1f dB  %-44s heard: %s" % (mark, lead * 1000, trail * 1000, level,
                                                                     words[:44], heard))
    levels = [r[2] for r in results]
    if max(levels) - min(levels) > MAX_SPREAD_DB:
        faults.append("loudness spread %.1f dB" % (max(levels) - min(levels)))
    share = passed / english if english else 1.0
    if share < MIN_SHARE:
        faults.append("recognised %d of %d English clips (%.0f %%)" % (passed, english, share * 100))
    for f in faults:
        print(f)
    print("recognised %d of %d English clips (%.0f %%); silence at most %.0f ms lead, %.0f ms trail; "
          "loudness %.1f .. %.1f dB (spread %.1f dB); %d faults"
          % (passed, english, share * 100, max(r[0] for r in results) * 1000, max(r[1] for r in results) * 1000,
             min(levels), max(levels), max(levels) - min(levels), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
