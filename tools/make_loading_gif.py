#!/usr/bin/env python3
"""Writes src/assets/images/tovra-loading.gif: our loading animation, a ring whose bright arc turns.

Plain Python (no imaging library): 9-bit LZW codes with a clear code every 254 pixels, which every GIF
reader accepts. Run it again after changing the drawing below.
"""
import math
import os
import struct

SIZE = 64
FRAMES = 10
DELAY_CS = 8  # hundredths of a second per frame

# palette: 0 transparent background, 1 track, 2 arc (the theme's primary), 3 centre dot
PALETTE = [(255, 255, 255), (214, 224, 235), (0, 51, 102), (83, 12, 163)]


def frame_pixels(n):
    cx = cy = (SIZE - 1) / 2
    outer, inner = SIZE * 0.46, SIZE * 0.34
    start = 2 * math.pi * n / FRAMES
    out = bytearray()
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x - cx, y - cy
            r = math.hypot(dx, dy)
            if inner <= r <= outer:
                a = (math.atan2(dy, dx) - start) % (2 * math.pi)
                out.append(2 if a < math.pi * 0.6 else 1)
            elif r <= SIZE * 0.12:
                out.append(3)
            else:
                out.append(0)
    return bytes(out)


def lzw(pixels):
    clear, eoi = 256, 257
    codes = []
    for i, p in enumerate(pixels):
        if i % 254 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(eoi)
    bits = 0
    nbits = 0
    out = bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 9
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks.append(len(chunk))
        blocks += chunk
    blocks.append(0)
    return bytes(blocks)


def main():
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", SIZE, SIZE, 0xF7, 0, 0)  # global colour table of 256 entries
    table = PALETTE + [(0, 0, 0)] * (256 - len(PALETTE))
    for rgb in table:
        gif += bytes(rgb)
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop forever
    for n in range(FRAMES):
        gif += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, 0x09, DELAY_CS, 0, 0)  # restore background, index 0 clear
        gif += struct.pack("<BHHHHB", 0x2C, 0, 0, SIZE, SIZE, 0)
        gif.append(8)
        gif += lzw(frame_pixels(n))
    gif.append(0x3B)
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "src", "assets", "images", "tovra-loading.gif")
    with open(path, "wb") as f:
        f.write(gif)


if __name__ == "__main__":
    main()
