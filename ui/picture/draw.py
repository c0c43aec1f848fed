#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

"""Draws the main window's picture (Image1.bmp, 205 x 241, 24-bit) and the program's icon
(tarvesco.ico, 32 x 32, 16 colours): a hard disk seen from above, its head reading the
spinning platter. Run it here after changing the drawing; the build embeds both files."""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return math.hypot(x - cx, y - cy) <= radius


def disk_scene(x, y, scale=1.0):
    """The colour at (x, y) of the drawing on a 205 x 241 canvas; scale shrinks it for the icon."""
    x, y = x / scale, y / scale
    background = mix((18, 34, 92), (6, 12, 48), y / 241)
    colour = background
    # The drive's case, with a soft shadow.
    if in_rounded_rect(x - 4, y - 5, 14, 10, 190, 232, 14):
        colour = mix(colour, (0, 0, 0), 0.45)
    if in_rounded_rect(x, y, 14, 10, 190, 232, 14):
        shade = 0.15 + 0.25 * (x - 14) / 176
        colour = mix((214, 218, 226), (120, 126, 140), shade)
        for sx, sy in ((26, 22), (178, 22), (26, 220), (178, 220)):
            if math.hypot(x - sx, y - sy) < 4.2:
                colour = (90, 94, 104) if math.hypot(x - sx + 1, y - sy + 1) < 3 else (60, 62, 70)
    # The platter: polished, with the tracks as faint rings and a light reflection.
    cx, cy, radius = 100, 94, 74
    r = math.hypot(x - cx, y - cy)
    if r <= radius:
        angle = math.atan2(y - cy, x - cx)
        sheen = 0.5 + 0.5 * math.cos(2 * (angle + 0.7))
        colour = mix((70, 78, 96), (196, 204, 222), sheen)
        if 20 < r < radius - 4 and int(r) % 6 == 0:
            colour = mix(colour, (40, 44, 60), 0.25)
        if r > radius - 2:
            colour = (48, 52, 64)
    if r <= 18:
        colour = mix((150, 156, 170), (230, 232, 240), max(0.0, 1 - r / 18))
    if r <= 5:
        colour = (60, 64, 76)
    # The actuator arm from its pivot to the head over an outer track.
    pivot_x, pivot_y = 160, 190
    head_x, head_y = 64, 60
    d = segment_distance(x, y, pivot_x, pivot_y, head_x, head_y)
    if d <= 7:
        colour = mix((250, 250, 252), (150, 154, 166), d / 7)
    if math.hypot(x - head_x, y - head_y) <= 8:
        colour = (255, 210, 0)
    if math.hypot(x - pivot_x, y - pivot_y) <= 16:
        colour = mix((120, 124, 136), (60, 62, 72), math.hypot(x - pivot_x, y - pivot_y) / 16)
    if math.hypot(x - pivot_x, y - pivot_y) <= 5:
        colour = (255, 210, 0)
    # Speed streaks: the data rushing off the head.
    for i, (sy, length) in enumerate(((50, 40), (60, 52), (70, 34))):
        ex = head_x - 12 - i * 2
        if abs(y - sy) <= 1.6 and ex - length <= x <= ex:
            colour = mix((255, 230, 40), colour, (ex - x) / length)
    # The connector along the bottom edge.
    if 200 <= y <= 228 and 30 <= x <= 174:
        colour = (32, 34, 40) if (int(x) - 30) % 8 < 5 and 206 <= y <= 222 else (70, 72, 80)
    return colour


def render(width, height, scene, samples):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            total = [0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = scene(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples)
                    for i in range(3):
                        total[i] += c[i]
            row.append(tuple(min(255, max(0, round(t / samples / samples))) for t in total))
        rows.append(row)
    return rows


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 4724, 4724, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + pixels)


# The sixteen colours of the standard 4-bit palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def icon_scene(x, y):
    """The icon: the platter, the arm and a yellow head, on a transparent background."""
    cx, cy = 15.5, 15.5
    r = math.hypot(x - cx, y - cy)
    if r > 15:
        return None
    if r > 13.8:
        return (0, 0, 128)
    colour = (192, 192, 192)
    if 6 < r < 13 and int(r * 2) % 5 == 0:
        colour = (128, 128, 128)
    if r < 3:
        colour = (0, 0, 128)
    if segment_distance(x, y, 27, 27, 10, 9) < 1.6:
        colour = (255, 255, 255)
    if math.hypot(x - 10, y - 9) < 2.6:
        colour = (255, 255, 0)
    if math.hypot(x - 26, y - 26) < 3:
        colour = (128, 128, 128)
    return colour


def write_ico(path):
    size = 32
    indices, opaque = [], []
    for y in range(size):
        for x in range(size):
            c = icon_scene(x + 0.5, y + 0.5)
            opaque.append(c is not None)
            c = c or (0, 0, 0)
            indices.append(min(range(16), key=lambda i: sum((PALETTE[i][k] - c[k]) ** 2 for k in range(3))))
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(size)):
        row = indices[y * size:(y + 1) * size]
        xor += bytes((row[i] << 4) | row[i + 1] for i in range(0, size, 2))
        bits = 0
        for x in range(size):
            bits = (bits << 1) | (0 if opaque[y * size + x] else 1)
        mask += bits.to_bytes(4, "big")
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    image = info + palette + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 22)
    with open(path, "wb") as out:
        out.write(directory + image)


if __name__ == "__main__":
    write_bmp(os.path.join(HERE, "Image1.bmp"), render(205, 241, disk_scene, 3))
    write_ico(os.path.join(HERE, "tarvesco.ico"))
