#!/usr/bin/env python3
"""Writes the card game's sounds into resources/Audio/ as short mono WAV files.

Each sound is made from a few sine partials and filtered noise with simple envelopes, from a
fixed seed, so running it again writes the same bytes. The clip names are the card game's
(the mixer finds Audio/<name>); the deal sound lasts exactly the deal clip's length (0.15 s),
which spaces the repeated deal sound. Run it again after changing a sound and commit the files.
"""

import math
import os
import random
import struct
import wave

OUT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "resources",
                   "Audio")
RATE = 22050


def noise(n, seed, smooth):
    """White noise through a one-pole low-pass (smooth near 1: darker)."""
    rng = random.Random(seed)
    out, y = [], 0.0
    for _ in range(n):
        y = smooth * y + (1.0 - smooth) * rng.uniform(-1.0, 1.0)
        out.append(y)
    peak = max(abs(v) for v in out) or 1.0
    return [v / peak for v in out]


def envelope(t, attack, decay):
    """A quick rise, then an exponential fall with time constant decay."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def card_deal():
    # A card sliding off the deck: a short, bright flick of noise.
    n = int(RATE * 0.15)
    hiss = noise(n, 1, 0.55)
    return [0.55 * hiss[i] * envelope(i / RATE, 0.004, 0.025) for i in range(n)]


def card_play():
    # A card landing on the felt: a soft slap with a low thump under it.
    n = int(RATE * 0.18)
    slap = noise(n, 2, 0.75)
    out = []
    for i in range(n):
        t = i / RATE
        thump = math.sin(2 * math.pi * (150 - 200 * t) * t) * envelope(t, 0.002, 0.04)
        out.append(0.5 * slap[i] * envelope(t, 0.002, 0.018) + 0.45 * thump)
    return out


def card_sweep():
    # The centre gathered to a stack: a swish that rises and falls, its noise brightening.
    n = int(RATE * 0.4)
    dark, bright = noise(n, 3, 0.92), noise(n, 4, 0.6)
    out = []
    for i in range(n):
        x = i / n
        shape = math.sin(math.pi * x) ** 2
        out.append(0.5 * shape * ((1 - x) * dark[i] + x * bright[i]))
    return out


def kolvar():
    # The special capture: a rising four-note chime over a little sparkle.
    n = int(RATE * 0.9)
    notes = [(523.25, 0.0), (659.25, 0.08), (783.99, 0.16), (1046.5, 0.24)]
    sparkle = noise(n, 5, 0.3)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for freq, start in notes:
            if t >= start:
                u = t - start
                env = envelope(u, 0.005, 0.25)
                v += env * (math.sin(2 * math.pi * freq * u) +
                            0.3 * math.sin(2 * math.pi * 2 * freq * u))
        v = 0.22 * v + 0.06 * sparkle[i] * envelope(t, 0.01, 0.15)
        out.append(v)
    return out


def write(name, samples):
    path = os.path.join(OUT, name + ".wav")
    peak = max(abs(v) for v in samples)
    scale = min(1.0, 0.9 / peak) if peak else 1.0
    # A few milliseconds of fade at the end, so no sound stops with a click.
    fade = int(RATE * 0.005)
    data = bytearray()
    for i, v in enumerate(samples):
        if i >= len(samples) - fade:
            v *= (len(samples) - i) / fade
        data += struct.pack("<h", int(round(max(-1.0, min(1.0, v * scale)) * 32767)))
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(bytes(data))
    print(path, len(samples) / RATE, "s")


def main():
    os.makedirs(OUT, exist_ok=True)
    write("CardDeal", card_deal())
    write("CardPlay", card_play())
    write("CardSweep", card_sweep())
    write("Kolvar", kolvar())


if __name__ == "__main__":
    main()
