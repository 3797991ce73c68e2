#!/usr/bin/python3
"""Sums what a replay's trace plays into one stereo mix, as the mixer would, and reports its peak and
the level of each kind of clip: speech (the voices and the effects with words), music and effects.

    tools/assetgen/mix.py TRACE [TRACE ...] [--assets DIR] [--wav OUT.wav] [--check]

Read from the trace: `effect play <file> id=<n> loop=<0|1>`, `effect stop id=<n>`, `effect stopall`,
`effect pauseall`, `effect resumeall`, `effect volume <v>`, `music play <file> loop=<0|1>`,
`music stop`, `music volume <v>`; other lines are skipped. The effects volume scales speech and effects
(the game plays both as effects), the music volume scales the music; a new music play starts the tune
from its beginning. Clips are decoded with sox at 44.1 kHz stereo.

Levels are gated RMS in dBFS (50 ms blocks, those under -60 dBFS and those more than 10 dB under the
mean of the rest left out), of each kind's own part of the mix while it sounds; "loudest" is the
loudest clip of that kind played (the whole clip, at the volume it starts with). --check fails (status 1) unless the mix stays under full
scale, speech is louder than the effects and the effects louder than the music. A trace line that
cannot be read, or a trace that cannot be opened, stops the tool (status 2) with its line number; a
clip that is missing from the assets is reported and left out of the mix, as the game plays nothing.
"""
import math
import os
import re
import subprocess
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import table  # noqa: E402
import audio  # noqa: E402

RATE = 44100
KINDS = ("speech", "music", "effects")
LINE = re.compile(r"^(\d+(?:\.\d+)?) (\S+)(?: (.*))?$")
EFFECT_PLAY = re.compile(r"^play (.*) id=(\d+) loop=([01])$")
MUSIC_PLAY = re.compile(r"^play (.*) loop=([01])$")
STOP_ID = re.compile(r"^stop id=(\d+)$")
VOLUME = re.compile(r"^volume (-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?)$")


class TraceError(Exception):
    pass


def kind_of(name):
    for n, kind, recipe in table.SOUNDS:
        if n == name:
            if kind == "voice" or (kind == "sfx" and recipe in audio.SPOKEN_FX):
                return "speech"
            return "music" if kind == "music" else "effects"
    return "effects"  # a file in the assets the table does not know: counted with the effects


def db(x):
    return 20 * math.log10(x) if x > 0 else -math.inf


def gated_level(x):
    """Gated RMS in dBFS of a stereo float array (frames x 2), both channels' power averaged."""
    n = int(RATE * 0.05)
    if len(x) == 0:
        return -math.inf
    if len(x) < n:  # a click shorter than one block: its whole RMS
        p = float(np.mean(x.astype(np.float64) ** 2))
        return 10 * math.log10(p) if p > 0 else -math.inf
    m = len(x) // n
    blocks = np.mean(x[:m * n].astype(np.float64).reshape(m, n * x.shape[1]) ** 2, axis=1)
    blocks = blocks[blocks > 1e-6]
    if len(blocks) == 0:
        return -math.inf
    kept = blocks[blocks >= blocks.mean() / 10]
    return 10 * math.log10(float(kept.mean()))


class Clips:
    def __init__(self, assets):
        self.assets = assets
        self.cache = {}

    def get(self, name):
        """Decoded samples (frames x 2, float32) or None when the clip is missing or unreadable."""
        if name not in self.cache:
            self.cache[name] = self._decode(name)
        return self.cache[name]

    def level(self, name):
        if (name, "level") not in self.cache:
            self.cache[(name, "level")] = gated_level(self.get(name))
        return self.cache[(name, "level")]

    def _decode(self, name):
        path = os.path.join(self.assets, name)
        if not name or "/" in name or not os.path.isfile(path):
            return None
        r = subprocess.run(["sox", "-R", "-V1", path, "-t", "f32", "-r", str(RATE), "-c", "2", "-"],
                           capture_output=True, stdin=subprocess.DEVNULL)
        if r.returncode != 0:
            return None
        return np.frombuffer(r.stdout, dtype=np.float32).reshape(-1, 2)


def parse(path):
    """[(line number, time, kind, detail)] of the audio lines."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise TraceError("%s: cannot read the trace: %s" % (path, e.strerror or e))
    out, last = [], 0.0
    for no, line in enumerate(lines, 1):
        if not line.strip():
            continue
        m = LINE.match(line)
        if not m:
            raise TraceError("%s:%d: not a trace line (<time> <kind> <detail>): %r" % (path, no, line[:80]))
        t, kind, detail = float(m.group(1)), m.group(2), m.group(3) or ""
        if t < last:
            raise TraceError("%s:%d: time %.3f goes back before %.3f" % (path, no, t, last))
        last = t
        if kind not in ("effect", "music"):
            continue
        ok = {"effect": (EFFECT_PLAY, STOP_ID, VOLUME, re.compile("^(stopall|pauseall|resumeall)$")),
              "music": (MUSIC_PLAY, VOLUME, re.compile("^stop$"))}[kind]
        if not any(p.match(detail) for p in ok):
            raise TraceError("%s:%d: cannot read this %s line: %r" % (path, no, kind, detail[:80]))
        if VOLUME.match(detail) and not 0 <= float(VOLUME.match(detail).group(1)) <= 1:
            raise TraceError("%s:%d: volume outside 0..1: %r" % (path, no, detail))
        out.append((no, t, kind, detail))
    return out


def plays(events):
    """Turn the events into plays: (name, kind, loop, [(start, end, clip offset)], line) and the
    volume steps [(time, effects volume, music volume)]. An end of None means to the end of the trace."""
    done, running, music = [], {}, None
    vol = [(0.0, 1.0, 1.0)]
    paused = False

    def close(p, t):
        segs = p[3]
        if segs and segs[-1][1] is None:
            s, _, off = segs[-1]
            segs[-1] = (s, t, off)
        done.append(p)

    def pause(p, t):
        s, _, off = p[3][-1]
        p[3][-1] = (s, t, off)
        p[5] = off + (t - s)  # where it resumes

    for no, t, kind, detail in events:
        if kind == "effect":
            if detail.startswith("play "):
                m = EFFECT_PLAY.match(detail)
                p = [m.group(1), kind_of(m.group(1)), m.group(3) == "1", [], no, 0.0]
                if not paused:
                    p[3].append((t, None, 0.0))
                running[m.group(2)] = p
            elif detail.startswith("stop id="):
                p = running.pop(STOP_ID.match(detail).group(1), None)
                if p:
                    close(p, t)
            elif detail == "stopall":
                for p in running.values():
                    close(p, t)
                running = {}
            elif detail == "pauseall" and not paused:
                paused = True
                for p in running.values():
                    if p[3] and p[3][-1][1] is None:
                        pause(p, t)
            elif detail == "resumeall" and paused:
                paused = False
                for p in running.values():
                    p[3].append((t, None, p[5]))
            elif detail.startswith("volume"):
                vol.append((t, float(VOLUME.match(detail).group(1)), vol[-1][2]))
        else:
            if detail.startswith("play "):
                if music:
                    close(music, t)
                m = MUSIC_PLAY.match(detail)
                music = [m.group(1), "music", m.group(2) == "1", [(t, None, 0.0)], no, 0.0]
            elif detail == "stop":
                if music:
                    close(music, t)
                music = None
            else:
                vol.append((t, vol[-1][1], float(VOLUME.match(detail).group(1))))
    for p in list(running.values()) + ([music] if music else []):
        done.append(p)
    return done, vol


def mix(path, clips, wav=None):
    events = parse(path)
    done, vol = plays(events)
    end_t = max([e[1] for e in events] + [0.0])
    warnings = []
    rendered = []  # (play, start frame, samples)
    for name, kind, loop, segs, no, _ in done:
        pcm = clips.get(name)
        if pcm is None:
            what = "a play with no file name" if not name else "clip %r is not in the assets or cannot be decoded" % name
            warnings.append("%s:%d: %s; left out of the mix" % (path, no, what))
            continue
        if len(pcm) == 0:
            continue
        for s, e, off in segs:
            a = int(round(s * RATE))
            o = int(round(off * RATE))
            if loop:
                n = int(round(((e if e is not None else end_t + 2.0) - s) * RATE))
            else:
                n = max(0, len(pcm) - o)
                if e is not None:
                    n = min(n, int(round((e - s) * RATE)))
            if n <= 0:
                continue
            idx = (np.arange(n) + o) % len(pcm) if loop else np.arange(o, o + n)
            rendered.append((name, kind, a, pcm[idx], clips.level(name)))
    frames = max([a + len(x) for _, _, a, x, _ in rendered] + [int(end_t * RATE) + 1])
    # volume envelopes, one gain a frame
    fx_gain = np.ones(frames, dtype=np.float32)
    mu_gain = np.ones(frames, dtype=np.float32)
    for i, (t, fv, mv) in enumerate(vol):
        a = int(round(t * RATE))
        fx_gain[a:] = fv
        mu_gain[a:] = mv
    parts = {k: np.zeros((frames, 2), dtype=np.float32) for k in KINDS}
    loudest = {k: (-math.inf, None) for k in KINDS}
    count = {k: 0 for k in KINDS}
    for name, kind, a, x, own in rendered:
        g = (mu_gain if kind == "music" else fx_gain)[a:a + len(x), None]
        parts[kind][a:a + len(x)] += x * g
        count[kind] += 1
        lv = own + db(float(g[0, 0]))  # the whole clip at the volume it starts with
        if lv > loudest[kind][0]:
            loudest[kind] = (lv, name)
    total = parts["speech"] + parts["music"] + parts["effects"]
    peak = float(np.max(np.abs(total))) if frames else 0.0
    over = int(np.count_nonzero(np.abs(total) > 1.0))
    at = int(np.argmax(np.max(np.abs(total), axis=1))) / RATE if frames else 0.0
    if wav:
        out = np.clip(total, -1, 1)
        subprocess.run(["sox", "-R", "-V1", "-t", "f32", "-r", str(RATE), "-c", "2", "-", wav],
                       input=out.astype(np.float32).tobytes(), check=True)
    kinds = {}
    for k in KINDS:
        x = parts[k]
        kinds[k] = {"plays": count[k], "level": gated_level(x), "peak": db(float(np.max(np.abs(x)))),
                    "loudest": loudest[k]}
    return {"seconds": frames / RATE, "peak": db(peak), "peak_at": at, "over": over, "kinds": kinds,
            "warnings": warnings}


def report(path, r):
    lines = ["%s: %.1f s, mix peak %.1f dBFS at %.2f s, %d samples over full scale"
             % (os.path.basename(path), r["seconds"], r["peak"], r["peak_at"], r["over"])]
    for k in KINDS:
        d = r["kinds"][k]
        lv, name = d["loudest"]
        lines.append("  %-8s %3d plays  level %6.1f dB  peak %6.1f dB  loudest %6.1f dB %s"
                     % (k, d["plays"], d["level"], d["peak"], lv, name or "-"))
    return "\n".join(lines)


def faults_of(r):
    k = r["kinds"]
    out = []
    if r["peak"] > 0:
        out.append("the mix peaks at %.1f dBFS" % r["peak"])
    sp, fx, mu = k["speech"]["level"], k["effects"]["level"], k["music"]["level"]
    if k["effects"]["plays"] and k["speech"]["plays"] and fx >= sp:
        out.append("effects (%.1f dB) not under speech (%.1f dB)" % (fx, sp))
    if k["effects"]["loudest"][0] >= sp and k["speech"]["plays"]:
        out.append("loudest effect %s (%.1f dB) not under speech" % (k["effects"]["loudest"][1],
                                                                       k["effects"]["loudest"][0]))
    if k["music"]["plays"] and k["effects"]["plays"] and mu >= fx:
        out.append("music (%.1f dB) not under the effects (%.1f dB)" % (mu, fx))
    return out


def main(argv):
    args, assets, wav, check = [], os.path.join(HERE, "..", "..", "assets"), None, False
    it = iter(argv)
    for a in it:
        if a in ("--assets", "--wav"):
            v = next(it, None)
            if v is None:
                print("mix.py: %s needs a value" % a, file=sys.stderr)
                return 2
            if a == "--assets":
                assets = v
            else:
                wav = v
        elif a == "--check":
            check = True
        elif a.startswith("--"):
            print("mix.py: unknown option %s" % a, file=sys.stderr)
            return 2
        else:
            args.append(a)
    if not args:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    if wav and len(args) > 1:
        print("mix.py: --wav takes one trace", file=sys.stderr)
        return 2
    if not os.path.isdir(assets):
        print("mix.py: no assets folder %s" % assets, file=sys.stderr)
        return 2
    clips = Clips(assets)
    status = 0
    for path in args:
        try:
            r = mix(path, clips, wav)
        except TraceError as e:
            print("mix.py: %s" % e, file=sys.stderr)
            return 2
        for w in r["warnings"]:
            print("mix.py: %s" % w, file=sys.stderr)
        print(report(path, r))
        if check:
            for f in faults_of(r):
                print("  FAULT: %s" % f)
                status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
