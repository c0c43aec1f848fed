#!/usr/bin/env python3
"""Draws the icon theme's sizes of the program's icon from the drawing of the window's own
icon (ui/picture/draw.py): the 32 x 32 one pixel for pixel in its sixteen colours, the larger
ones from the same shapes, smooth. Run it here after changing the drawing."""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "ui", "picture"))
import draw as window_drawing  # noqa: E402

ICON = "es.tarvesco.Tarvesco.png"


def write_png(path, rows):
    """rows: lists of (r, g, b, a) tuples."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def nearest_in_palette(colour):
    return min(window_drawing.PALETTE,
               key=lambda p: sum((p[k] - colour[k]) ** 2 for k in range(3)))


def exact_icon():
    """The 32 x 32 icon as the window shows it."""
    rows = []
    for y in range(32):
        row = []
        for x in range(32):
            colour = window_drawing.icon_scene(x + 0.5, y + 0.5)
            row.append((0, 0, 0, 0) if colour is None else nearest_in_palette(colour) + (255,))
        rows.append(row)
    return rows


def smooth_icon(size, samples=4):
    """The same shapes at `size` pixels, their edges blended."""
    scale = 32 / size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            total, covered = [0.0, 0.0, 0.0], 0
            for sy in range(samples):
                for sx in range(samples):
                    colour = window_drawing.icon_scene((x + (sx + 0.5) / samples) * scale,
                                                       (y + (sy + 0.5) / samples) * scale)
                    if colour is not None:
                        covered += 1
                        for i in range(3):
                            total[i] += colour[i]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(t / covered) for t in total)
                           + (round(255 * covered / samples / samples),))
        rows.append(row)
    return rows


if __name__ == "__main__":
    for size in (32, 48, 64, 128, 256):
        folder = os.path.join(HERE, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, ICON), exact_icon() if size == 32 else smooth_icon(size))
