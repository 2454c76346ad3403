#!/usr/bin/env python3
"""Draws the icon's PNG images: a console window with a pulse line.

Run it from this folder to redraw icon/*.png; make-icon.sh then bundles them.
"""
import math
import struct
import zlib

SIZES = [16, 24, 32, 48, 64, 72, 96, 128, 256]
FRAME = (58, 74, 92, 255)
TITLE = (91, 111, 134, 255)
SCREEN = (16, 22, 30, 255)
PULSE = (60, 230, 122, 255)
PULSE_POINTS = [(0.14, 0.60), (0.34, 0.60), (0.42, 0.42), (0.52, 0.76),
                (0.60, 0.50), (0.66, 0.60), (0.86, 0.60)]


def inside_rounded(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment_distance(x, y, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def colour(x, y, size):
    # Lines keep at least one pixel's width at the smallest sizes.
    width = max(0.065, 1.2 / size) / 2
    if any(segment_distance(x, y, a, b) <= width
           for a, b in zip(PULSE_POINTS, PULSE_POINTS[1:])):
        return PULSE
    if inside_rounded(x, y, 0.12, 0.30, 0.88, 0.84, 0.03):
        return SCREEN
    if inside_rounded(x, y, 0.04, 0.10, 0.96, 0.90, 0.08):
        return TITLE if y < 0.30 else FRAME
    return (0, 0, 0, 0)


def draw(size, samples=4):
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour((px + (sx + 0.5) / samples) / size,
                               (py + (sy + 0.5) / samples) / size, size)
                    for i in range(3):
                        total[i] += c[i] * c[3]
                    total[3] += c[3]
            alpha = total[3] / (samples * samples)
            rgb = [round(total[i] / total[3]) if total[3] else 0 for i in range(3)]
            row += bytes(rgb + [round(alpha)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


for size in SIZES:
    with open(f"icon/{size}.png", "wb") as out:
        out.write(png(size, draw(size)))
