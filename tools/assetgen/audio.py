"""Voices (festival's HTS voice + sox), effects (sox synthesis or a short MIDI through fluidsynth) and the two tunes.

Every external program gets a fixed argument list (file names have spaces and apostrophes, so no shell
is involved); sox runs with -R so its dither and noise are repeatable.
"""
import array
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100


def run(args):
    subprocess.run(args, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)


def sox(*args):
    run(["sox", "-R", "-V1"] + [str(a) for a in args])


def lame(src, dst, kbps=64, mono=True):
    # -t: no Xing/LAME info frame, which decoders that do not know it play as a frame of silence
    args = ["lame", "--quiet", "--noreplaygain", "-t", "-q", "2", "--cbr", "-b", str(kbps)]
    if mono:
        args += ["-m", "m"]
    run(args + [src, dst])


# ---------------------------------------------------------------- MIDI writer

def _vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


def write_midi(path, tracks, bpm=120, ppq=480, tail_beats=3.0):
    """tracks: list of (channel, program or None, [(start_beat, dur_beats, pitch, velocity), ...])."""
    chunks = []
    tempo = int(60000000 / bpm)
    end_beat = 0.0
    for ch, prog, notes in tracks:
        for s, d, p, v in notes:
            end_beat = max(end_beat, s + d)
    conductor = bytearray()
    conductor += _vlq(0) + b"\xff\x51\x03" + tempo.to_bytes(3, "big")
    conductor += _vlq(0) + b"\xff\x58\x04\x04\x02\x18\x08"
    # a late no-op marks the end, so the synth renders the release of the last notes
    conductor += _vlq(int((end_beat + tail_beats) * ppq)) + b"\xff\x2f\x00"
    chunks.append(bytes(conductor))
    for ch, prog, notes in tracks:
        ev = []
        for s, d, p, v in notes:
            ev.append((int(round(s * ppq)), 1, bytes([0x90 | ch, p, v])))
            ev.append((int(round((s + d) * ppq)) - 1, 0, bytes([0x80 | ch, p, 0])))
        ev.sort(key=lambda e: (e[0], e[1]))
        data = bytearray()
        if prog is not None:
            data += _vlq(0) + bytes([0xC0 | ch, prog])
            data += _vlq(0) + bytes([0xB0 | ch, 91, 50])  # a touch of reverb
        t = 0
        for tick, _, msg in ev:
            data += _vlq(max(0, tick - t)) + msg
            t = max(t, tick)
        data += _vlq(0) + b"\xff\x2f\x00"
        chunks.append(bytes(data))
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), ppq))
        for c in chunks:
            f.write(b"MTrk" + struct.pack(">I", len(c)) + c)


def render_midi(mid, wav, gain=0.7):
    run(["fluidsynth", "-ni", "-q", "-g", str(gain), "-r", str(RATE), "-F", wav, "-T", "wav", SOUNDFONT, mid])


# ---------------------------------------------------------------- PCM helpers

def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, sw, rate, n = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        data = array.array("h", w.readframes(n))
    assert sw == 2
    return data, ch, rate


def write_wav(path, data, ch, rate):
    with wave.open(path, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


def fold_loop(src, dst, loop_seconds, edge_ms=12):
    """Make src loop seamlessly at loop_seconds: the ringing past the loop end is mixed into the start,
    and a few milliseconds of fade at both ends keep a decoder's gap from clicking."""
    data, ch, rate = read_wav(src)
    n = int(loop_seconds * rate) * ch
    if len(data) < n:
        data.extend([0] * (n - len(data)))
    out = array.array("h", data[:n])
    tail = data[n:]
    for i in range(min(len(tail), n)):
        out[i] = max(-32768, min(32767, out[i] + tail[i]))
    e = int(rate * edge_ms / 1000) * ch
    for i in range(e):
        k = i / float(e)
        out[i] = int(out[i] * k)
        out[n - 1 - i] = int(out[n - 1 - i] * k)
    write_wav(dst, out, ch, rate)


# ---------------------------------------------------------------- voices

# The HTS voice, slower than the speaker: a young child follows slow, clear speech. The figures were
# picked by measuring how well a speech recogniser follows the clips (check_voices.py): at rate 0.84
# it gets 30 of 31; any pitch lift costs words (sox's pitch effect or a faster playback, already at
# a quarter tone, and more with every step up), so the speaker's own light voice is kept.
VOICE_RATE = 0.84        # hts_engine speed factor (1 = the speaker's own)
VOICE_LIFT = 0           # pitch lift in cents, by playing the voice faster (formants move with it)
VOICE_LEVEL_DB = -20.0   # gated RMS every voice is brought to (see loudness())
VOICE_EDGE_S = 0.012     # sound kept before the first and after the last loud window
VOICE_TAIL_S = 0.020     # silence after the words: a decoder that drops the last part frame keeps them


def speak(words, wav, rate=VOICE_RATE):
    params = '(set! hts_engine_params (append hts_engine_params (list (list "-r" %.3f))))' % rate
    txt = wav + ".txt"
    with open(txt, "w") as f:
        f.write(words + "\n")
    run(["text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)", "-eval", params, txt, "-o", wav])


def loudness(pcm, rate):
    """Gated RMS in dBFS: 50 ms blocks, those under -60 dBFS and those more than 10 dB under the mean
    of the rest left out, so pauses between words do not count."""
    n = int(rate * 0.05)
    blocks = [sum(v * v for v in pcm[i:i + n]) / n for i in range(0, len(pcm) - n + 1, n)]
    blocks = [b for b in blocks if b > (32768 * 1e-3) ** 2]
    if not blocks:
        return -120.0
    mean = sum(blocks) / len(blocks)
    kept = [b for b in blocks if b >= mean / 10]
    return 10 * math.log10(sum(kept) / len(kept) / 32768 ** 2)


SILENCE_DB = -40.0  # a 5 ms window that peaks above this is sound


def loud_windows(pcm, rate, threshold_db=SILENCE_DB):
    n = max(1, int(rate * 0.005))
    limit = 32768 * 10 ** (threshold_db / 20)
    return [i for i in range(0, len(pcm), n) if max(abs(v) for v in pcm[i:i + n]) > limit], n


def sound_span(pcm, rate):
    """First and last sample of the sound (the 5 ms windows that peak above SILENCE_DB)."""
    loud, n = loud_windows(pcm, rate)
    if not loud:
        return 0, len(pcm)
    return loud[0], min(len(pcm), loud[-1] + n)


def silence(pcm, rate):
    """Seconds of silence before the first and after the last sound."""
    a, b = sound_span(pcm, rate)
    return a / rate, (len(pcm) - b) / rate


def decode_mp3(path, wav, rate=RATE):
    sox(path, "-r", rate, "-c", "1", "-b", "16", wav)
    return read_wav(wav)[0]


def tighten(src, dst, level_db=VOICE_LEVEL_DB, edge=VOICE_EDGE_S, tail=VOICE_TAIL_S):
    """Bring the clip to level_db gated RMS (sox's limiter keeps the peaks under full scale), then cut
    the silence around the words down to a few milliseconds and fade those edges. Sound and silence
    are told apart after the gain, as a listener hears the clip."""
    pcm, ch, rate = read_wav(src)
    loud = os.path.join(os.path.dirname(dst), "loud.wav")
    gain = level_db - loudness(pcm, rate)
    for _ in range(2):  # the limiter takes a little off loud clips: measure again and make up for it
        sox(src, loud, "gain", "-l", "%.2f" % gain)
        gain += level_db - loudness(read_wav(loud)[0], rate)
    sox(src, loud, "gain", "-l", "%.2f" % gain)
    pcm = read_wav(loud)[0]
    a, b = sound_span(pcm, rate)
    e = int(edge * rate)
    a, b = max(0, a - e), min(len(pcm), b + e)
    write_wav(loud, array.array("h", pcm[a:b]), 1, rate)
    sox(loud, dst, "fade", "t", "0.003", "0", "0.004", "pad", "0", "%.3f" % tail)


def voice_wav(words, dst, tmp, rate=VOICE_RATE, lift=VOICE_LIFT):
    raw = os.path.join(tmp, "raw.wav")
    eq = os.path.join(tmp, "eq.wav")
    speak(words, raw, rate)
    # 44.1 kHz keeps the MP3 encoder's delay at 25 ms; a gentle high-pass and presence lift for small
    # speakers
    lifted = ["speed", "%dc" % lift] if lift else []
    sox(raw, "-r", RATE, "-c", "1", "-b", "16", eq, *lifted, "highpass", "90", "equalizer", "3000", "1.2q", "+2")
    tighten(eq, dst)


def encode_tight(wav, dst, tmp, kbps=64, most=0.045):
    """MP3 of wav whose decoded silence before the sound stays under `most` seconds: the encoder's
    delay and its smearing of a soft first sound add to it, so measure and cut again if needed."""
    for _ in range(4):
        lame(wav, dst, kbps=kbps)
        pcm = decode_mp3(dst, os.path.join(tmp, "decoded.wav"))
        lead = silence(pcm, RATE)[0]
        if lead <= most:
            return
        cut = read_wav(wav)[0][int((lead - most + 0.002) * RATE):]
        ramp = int(0.003 * RATE)
        for i in range(min(ramp, len(cut))):
            cut[i] = cut[i] * i // ramp
        write_wav(wav, cut, 1, RATE)


def make_voice(words, dst, tmp):
    fin = os.path.join(tmp, "fin.wav")
    voice_wav(words, fin, tmp)
    encode_tight(fin, dst, tmp)


# ---------------------------------------------------------------- effects

# The mix: speech leads, the effects sit between, the music well under (gated RMS as in loudness();
# the voices are at VOICE_LEVEL_DB). Long beds that run under the play (the stove, the machine, the
# water) sit a little under the short effects. mix.py sums a replay's trace to check the result.
EFFECT_LEVEL_DB = -26.0
BED_LEVEL_DB = -29.0
BEDS = ("stove", "machine", "water")
MUSIC_LEVEL_DB = -32.0


def level_to(src, dst, level_db):
    """Bring src (mono or stereo) to level_db gated RMS; the clips only ever come down, so no limiter."""
    pcm, ch, rate = read_wav(src)
    sox(src, dst, "gain", "%.2f" % (level_db - loudness(pcm, rate * ch)))


# effects with words in them (checked with the voices)
SPOKEN_FX = {"machine_on": "Washing machine on!"}

def _notes(seq, start=0.0):
    """[(dur_beats, pitch or None)] -> notes played one after another at velocity 100."""
    out, t = [], start
    for d, p in seq:
        if p is not None:
            out.append((t, max(d, 0.25), p, 100))
        t += d
    return out


MIDI_FX = {
    # recipe: (bpm, [(channel, program, notes)])
    "tap": (240, [(0, 13, [(0, 0.5, 84, 110)])]),
    "tap2": (240, [(0, 12, [(0, 0.4, 79, 105), (0.4, 0.6, 84, 110)])]),
    "play": (300, [(0, 8, _notes([(0.5, 72), (0.5, 76), (0.5, 79), (1.5, 84)])),
                   (1, 9, _notes([(0.5, None), (0.5, None), (0.5, None), (1.5, 96)]))]),
    "sparkle": (480, [(0, 9, _notes([(0.5, 84), (0.5, 88), (0.5, 91), (0.5, 96), (1.0, 100)])),
                      (1, 8, [(1.5, 1.5, 96, 80)])]),
    "chime": (360, [(0, 8, _notes([(0.5, 79), (0.5, 84), (0.5, 88), (2.0, 91)])),
                    (1, 9, [(1.5, 2.0, 103, 90)])]),
    "fanfare": (200, [(0, 56, _notes([(0.33, 67), (0.33, 72), (0.34, 76), (1.5, 79)])),
                      (1, 9, _notes([(0.33, 79), (0.33, 84), (0.34, 88), (1.5, 91)])),
                      (2, 60, [(1.0, 1.5, 72, 90), (1.0, 1.5, 76, 90)])]),
    "put": (240, [(0, 12, [(0, 0.6, 60, 115), (0, 0.6, 67, 90)])]),
    "clink": (480, [(0, 9, [(0, 0.6, 100, 110), (0.5, 0.8, 103, 100)]), (1, 8, [(0, 1.0, 96, 90)])]),
}

# sox recipes: list of segments; each segment is the argument list after "-n <file>"; "cat" joins the
# segments one after another, "mix" plays them together
SOX_FX = {
    "boing": ("cat", [["synth", "0.45", "sine", "180:620", "tremolo", "16", "45", "fade", "q", "0.01", "0.45",
                       "0.2", "gain", "-3"]]),
    "broom": ("cat", [["synth", "0.9", "pinknoise", "band", "-n", "3200", "2400", "tremolo", "3.5", "95", "fade",
                       "h", "0.05", "0.9", "0.2", "gain", "-2"]]),
    "sweep": ("mix", [["synth", "0.7", "brownnoise", "highpass", "250", "lowpass", "2800", "tremolo", "28", "25",
                       "fade", "h", "0.06", "0.7", "0.15"],
                      ["synth", "0.7", "sawtooth", "140:190", "lowpass", "700", "gain", "-16", "fade", "h", "0.06",
                       "0.7", "0.15"]]),
    "rub": ("cat", [["synth", "0.5", "pinknoise", "band", "1800", "1400", "tremolo", "9", "90", "fade", "h", "0.02",
                     "0.5", "0.12"]]),
    "water": ("mix", [["synth", "1.6", "brownnoise", "highpass", "180", "lowpass", "2200", "tremolo", "7", "40",
                       "fade", "h", "0.08", "1.6", "0.5"],
                      ["synth", "1.6", "sine", "420-780", "tremolo", "13", "90", "gain", "-20", "fade", "h", "0.1",
                       "1.6", "0.5"]]),
    "machine": ("mix", [["synth", "6.5", "brownnoise", "lowpass", "900", "tremolo", "1.3", "70", "fade", "h", "0.4",
                         "6.5", "1.0"],
                        ["synth", "6.5", "sine", "58", "tremolo", "2.6", "40", "gain", "-8", "fade", "h", "0.4",
                         "6.5", "1.0"]]),
    "door_open": ("cat", [["synth", "0.05", "whitenoise", "highpass", "2000", "fade", "0", "0.05", "0.04"],
                          ["synth", "0.42", "square", "130-210", "lowpass", "900", "tremolo", "24", "70", "gain",
                           "-12", "fade", "h", "0.03", "0.42", "0.15"],
                          ["synth", "0.12", "sine", "220:110", "fade", "0", "0.12", "0.1", "gain", "-4"]]),
    "door_close": ("cat", [["synth", "0.18", "pinknoise", "band", "600", "500", "fade", "h", "0.1", "0.18", "0.02",
                            "gain", "-8"],
                           ["synth", "0.3", "sine", "120:45", "fade", "0", "0.3", "0.25"],
                           ["synth", "0.04", "whitenoise", "highpass", "2500", "fade", "0", "0.04", "0.03",
                            "gain", "-6"]]),
    "tick": ("cat", [["synth", "0.025", "whitenoise", "highpass", "3000", "fade", "0", "0.025", "0.02"],
                     ["synth", "0.07", "sine", "1900", "fade", "0", "0.07", "0.06", "gain", "-4"]]),
    "stove": ("cat", [["synth", "4.6", "pinknoise", "highpass", "160", "lowpass", "2600", "tremolo", "0.9", "10",
                       "gain", "-9"]]),
    "knob": ("cat", [["synth", "0.05", "square", "1400", "fade", "0", "0.05", "0.04", "gain", "-10"],
                     ["synth", "0.45", "pinknoise", "band", "900", "700", "fade", "h", "0.02", "0.45", "0.35"]]),
    "steam": ("cat", [["synth", "0.9", "whitenoise", "highpass", "2400", "tremolo", "6", "25", "fade", "h", "0.05",
                       "0.9", "0.55", "gain", "-3"]]),
    "clip": ("cat", [["synth", "0.035", "square", "1700", "fade", "0", "0.035", "0.03", "gain", "-8"],
                     ["synth", "0.06", "sine", "100", "gain", "-60"],
                     ["synth", "0.05", "whitenoise", "highpass", "2600", "fade", "0", "0.05", "0.045"]]),
    "fridge": ("mix", [["synth", "0.4", "sine", "95:42", "fade", "0", "0.4", "0.32"],
                       ["synth", "0.4", "brownnoise", "lowpass", "500", "fade", "0", "0.4", "0.35", "gain", "-4"]]),
    "bin": ("cat", [["synth", "0.22", "sine", "170:80", "fade", "0", "0.22", "0.18"],
                    ["synth", "0.32", "whitenoise", "band", "3000", "1200", "tremolo", "28", "85", "fade", "0", "0.32",
                     "0.28", "gain", "-10"]]),
    "beeps": ("cat", [["synth", "0.12", "sine", "1200", "fade", "0", "0.12", "0.02", "gain", "-6"],
                      ["synth", "0.06", "sine", "100", "gain", "-60"],
                      ["synth", "0.2", "sine", "1600", "fade", "0", "0.2", "0.05", "gain", "-6"]]),
}


def _sox_recipe(recipe, dst_wav, tmp):
    mode, segs = SOX_FX[recipe]
    parts = []
    for i, seg in enumerate(segs):
        p = os.path.join(tmp, "seg%d.wav" % i)
        sox("-n", "-r", RATE, "-c", "1", "-b", "16", p, *seg)
        parts.append(p)
    if len(parts) == 1:
        os.replace(parts[0], dst_wav)
    elif mode == "cat":
        sox(*parts, dst_wav)
    else:
        sox("-m", *parts, dst_wav)


def make_effect(recipe, dst, tmp):
    out = os.path.join(tmp, "out.wav")
    fin = os.path.join(tmp, "fin.wav")
    if recipe in MIDI_FX:
        bpm, tracks = MIDI_FX[recipe]
        mid = os.path.join(tmp, "fx.mid")
        write_midi(mid, tracks, bpm=bpm, tail_beats=bpm / 60.0 * 1.2)
        render_midi(mid, out, gain=0.9)
        # mono, trailing silence trimmed
        trimmed = os.path.join(tmp, "trim.wav")
        sox(out, "-c", "1", trimmed, "reverse", "silence", "1", "0.01", "-55d", "reverse", "norm", "-1")
        faded = os.path.join(tmp, "faded.wav")
        sox(trimmed, faded, "fade", "0", "0", "0.05")
        level_to(faded, fin, EFFECT_LEVEL_DB)
    elif recipe == "machine_on":
        beeps = os.path.join(tmp, "beeps.wav")
        _sox_recipe("beeps", beeps, tmp)
        words = os.path.join(tmp, "words.wav")
        voice_wav(SPOKEN_FX[recipe], words, tmp)
        # the beeps a little under the words, which are as loud as every other voice
        sox(beeps, os.path.join(tmp, "beeps2.wav"), "gain", "-n", "-18")
        sox(os.path.join(tmp, "beeps2.wav"), words, fin)
    elif recipe == "stove":
        _sox_recipe(recipe, out, tmp)
        loop = os.path.join(tmp, "loop.wav")
        fold_loop(out, loop, 4.0, edge_ms=0)  # it loops while the stove burns: no gap at the seam
        level_to(loop, fin, BED_LEVEL_DB)
    else:
        _sox_recipe(recipe, out, tmp)
        normed = os.path.join(tmp, "normed.wav")
        sox(out, normed, "norm", "-1")
        level_to(normed, fin, BED_LEVEL_DB if recipe in BEDS else EFFECT_LEVEL_DB)
    lame(fin, dst, kbps=64)


# ---------------------------------------------------------------- music

CHORDS = {"C": (48, [60, 64, 67]), "F": (53, [57, 60, 65]), "G": (55, [59, 62, 67]), "Am": (57, [57, 60, 64]),
          "Dm": (50, [57, 62, 65]), "Em": (52, [59, 64, 67]), "Bb": (46, [58, 62, 65])}


def _tune(seed, progression, scale, lead_prog, chord_prog, bass_prog, bell_prog, swing=False):
    rng = random.Random(seed)
    lead, chords, bass, bell, drums = [], [], [], [], []
    rhythms = [[1, 0.5, 0.5, 1, 1], [0.5, 0.5, 0.5, 0.5, 1, 1], [1.5, 0.5, 1, 1], [1, 1, 0.5, 0.5, 1],
               [0.5, 0.5, 1, 0.5, 0.5, 1]]
    motif = {}
    for bar, name in enumerate(progression):
        t0 = bar * 4.0
        root, tones = CHORDS[name]
        # melody: a motif per chord, reused so the tune is singable; the last bar lands on the tonic
        key = (name, bar % 4 == 3)
        if key not in motif:
            r = rng.choice(rhythms)
            notes = []
            cur = rng.choice(tones) + 12
            for d in r:
                if rng.random() < 0.55:
                    cur = rng.choice(tones) + 12
                else:
                    i = min(range(len(scale)), key=lambda k: abs(scale[k] - cur))
                    cur = scale[max(0, min(len(scale) - 1, i + rng.choice((-1, 1, 1, 2))))]
                notes.append((d, cur))
            motif[key] = notes
        t = t0
        seq = motif[key]
        if bar == len(progression) - 1:
            seq = [(1, tones[0] + 12), (1, tones[1] + 12), (2, tones[0] + 12)]
        for d, p in seq:
            lead.append((t, d * 0.9, p, 100))
            t += d
        # chords on the off-beats, bass on the beats, bells twinkle on the bar's last beat
        for b in (1, 3):
            for p in tones:
                chords.append((t0 + b, 0.45, p, 62))
        for b, p in ((0, root), (1, root + 7), (2, root), (3, root + 7 if bar % 2 else root + 4)):
            bass.append((t0 + b, 0.8, p - 12 if p > 52 else p, 92))
        bell.append((t0 + 3.5, 0.4, tones[2] + 24, 55))
        for b in range(4):
            drums.append((t0 + b, 0.2, 36 if b % 2 == 0 else 39, 85 if b % 2 == 0 else 70))
            for h in (0, 0.5):
                drums.append((t0 + b + h + (0.08 if swing and h else 0), 0.1, 42, 45))
    return [(0, lead_prog, lead), (1, chord_prog, chords), (2, bass_prog, bass), (3, bell_prog, bell),
            (9, None, drums)]


MUSIC = {
    # (bpm, bars, seed, progression, scale, lead, chords, bass, bells)
    "main": (120, ["C", "G", "Am", "F", "C", "F", "G", "C", "Am", "F", "Dm", "G", "C", "F", "G", "C"],
             7, [72, 74, 76, 79, 81, 84, 86, 88], 12, 24, 32, 9, False),
    "level": (112, ["F", "Dm", "Bb", "C", "F", "Bb", "C", "F", "Dm", "Bb", "F", "C"],
              11, [65, 67, 69, 72, 74, 77, 79, 81], 13, 25, 33, 8, True),
}


def make_music(which, dst, tmp):
    bpm, prog, seed, scale, lead, chord, bass, bell, swing = MUSIC[which]
    tracks = _tune(seed, prog, scale, lead, chord, bass, bell, swing)
    mid = os.path.join(tmp, which + ".mid")
    write_midi(mid, tracks, bpm=bpm, tail_beats=6)
    raw = os.path.join(tmp, "raw.wav")
    render_midi(mid, raw, gain=0.55)
    loop_s = len(prog) * 4 * 60.0 / bpm
    looped = os.path.join(tmp, "loop.wav")
    fold_loop(raw, looped, loop_s)
    fin = os.path.join(tmp, "fin.wav")
    level_to(looped, fin, MUSIC_LEVEL_DB)
    lame(fin, dst, kbps=112, mono=False)


def build_sound(name, kind, recipe, out_dir):
    dst = os.path.join(out_dir, name)
    with tempfile.TemporaryDirectory(prefix="assetgen-") as tmp:
        if kind == "voice":
            make_voice(recipe, dst, tmp)
        elif kind == "sfx":
            make_effect(recipe, dst, tmp)
        else:
            make_music(recipe, dst, tmp)
    return name
