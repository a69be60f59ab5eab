#!/usr/bin/env python3
"""Writes src/assets/audios/bip.wav: the scanner's 120 ms beep, 2.7 kHz, 16-bit mono, 5 ms fades."""
import math
import pathlib
import struct
import wave

RATE, SECONDS, FREQUENCY, FADE = 44100, 0.12, 2700.0, 0.005

target = pathlib.Path(__file__).resolve().parent.parent / "src/assets/audios/bip.wav"
count, fade = int(RATE * SECONDS), int(RATE * FADE)
frames = bytearray()
for i in range(count):
    envelope = min(1.0, i / fade, (count - 1 - i) / fade)
    frames += struct.pack("<h", int(0.5 * 32767 * envelope * math.sin(2 * math.pi * FREQUENCY * i / RATE)))
with wave.open(str(target), "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(RATE)
    out.writeframes(bytes(frames))
