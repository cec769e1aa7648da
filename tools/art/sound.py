"""snd_portada_intro.ogg: the splash chime, synthesised with sox.

Two soft bell notes (C6, then G6 0.2 s later), each a few sine partials.
Every partial decays exponentially: sox's logarithmic fade-out ("fade l")
lowers the level linearly in decibels, by 100 dB over its length, so a
longer fade is a slower decay; the higher partials die away first. A little
reverb, then trimmed to 1.6 s with a gentle tail and normalised to -3 dB.
`-R` makes sox's random numbers repeatable and `-D` turns dithering off, so
the Ogg file is the same on every run.
"""

import os
import shutil
import subprocess
import tempfile

from common import ArtError

RATE = 44100
LENGTH = 1.6
# (frequency Hz, amplitude, decay length s, start s)
PARTIALS = [
    (1046.5, 0.50, 3.2, 0.0),
    (2093.0, 0.16, 1.5, 0.0),
    (2830.0, 0.05, 0.6, 0.0),   # a slightly inharmonic partial gives the bell colour
    (3139.5, 0.06, 0.8, 0.0),
    (1568.0, 0.42, 2.8, 0.2),
    (3136.0, 0.12, 1.3, 0.2),
    (4704.0, 0.04, 0.7, 0.2),
]


def _sox(*args):
    cmd = ["sox", "-R", "-D", *[str(a) for a in args]]
    try:
        res = subprocess.run(cmd, capture_output=True, text=True)
    except FileNotFoundError:
        raise ArtError("sox not found (install the packages sox and libsox-fmt-all)") from None
    if res.returncode != 0:
        raise ArtError(f"sox failed: {' '.join(cmd)}\n{res.stderr.strip()}")


def make(out_path):
    if shutil.which("sox") is None:
        raise ArtError("sox not found (install the packages sox and libsox-fmt-all)")
    with tempfile.TemporaryDirectory(prefix="vellaro_snd_") as tmp:
        parts = []
        for i, (freq, amp, decay, start) in enumerate(PARTIALS):
            p = os.path.join(tmp, f"p{i}.wav")
            _sox("-n", "-r", RATE, "-c", 1, "-b", 24, p,
                 "synth", decay, "sine", freq, "vol", amp,
                 "fade", "q", 0.015,           # soft 15 ms attack, no click
                 "fade", "l", 0, decay, decay,  # exponential decay
                 "pad", start)
            parts.append(p)
        mix = os.path.join(tmp, "mix.wav")
        _sox("-m", *parts, mix)
        tmp_out = os.path.join(tmp, "out.ogg")
        _sox(mix, "-r", RATE, "-c", 1, "-C", 3, tmp_out,
             "reverb", 30, 50, 70, 100, 8,
             "trim", 0, LENGTH,
             "fade", "t", 0, LENGTH, 0.35,
             "gain", "-n", -3)
        os.makedirs(os.path.dirname(out_path), exist_ok=True)
        shutil.copyfile(tmp_out, out_path)
    return out_path
