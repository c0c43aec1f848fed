#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

"""Draws the icon theme's sizes of the program's icon from the drawing of the window's own
icon (ui/picture/draw.py): the 32 x 32 one pixel for pixel in its sixteen colours, the larger
ones from the same shapes, smooth. It also writes the Windows program's icon file,
packaging/win32/tarvesco.ico: the window's own 32 x 32 image in its sixteen colours beside
16, 48 and 256 pixels drawn the same smooth way. Run it here after changing the drawing."""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "ui", "picture"))
import draw as window_drawing  # noqa: E402

ICON = "es.tarvesco.Tarvesco.png"


def png_bytes(rows):
    """rows: lists of (r, g, b, a) tuples."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_png(path, rows):
    with open(path, "wb") as out:
        out.write(png_bytes(rows))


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


def dib_bytes(rows):
    """A 32-bit icon image with its alpha, and the mask older systems draw with instead."""
    size = len(rows)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = 0
        for r, g, b, a in row:
            bits = (bits << 1) | (1 if a == 0 else 0)
        mask += (bits << (mask_stride * 8 - size)).to_bytes(mask_stride, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(colours) + len(mask), 0, 0, 0, 0)
    return header + colours + bytes(mask)


def window_icon_image():
    """The window's 32 x 32, 16-colour image, taken whole from its own icon file, so that both
    stay the same picture byte for byte. Returns (directory fields, image bytes)."""
    with open(os.path.join(HERE, "..", "..", "ui", "picture", "tarvesco.ico"), "rb") as ico:
        data = ico.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    assert (reserved, kind, count) == (0, 1, 1), "the window's icon holds one image"
    width, height, colours, _, planes, bits, length, offset = struct.unpack_from("<BBBBHHII",
                                                                                data, 6)
    assert (width, height, colours, bits) == (32, 32, 16, 4), "32 x 32 in 16 colours"
    return (width, height, colours, planes, bits), data[offset:offset + length]


def write_windows_ico(path):
    """Sizes for the shell: 16 (lists, the taskbar), 32 (the window's own), 48 (icon views)
    and 256 (large tiles, stored as PNG as Windows expects at that size)."""
    entries = [((16, 16, 0, 1, 32), dib_bytes(smooth_icon(16))),
               window_icon_image(),
               ((48, 48, 0, 1, 32), dib_bytes(smooth_icon(48))),
               ((0, 0, 0, 1, 32), png_bytes(smooth_icon(256)))]
    offset = 6 + 16 * len(entries)
    directory, images = struct.pack("<HHH", 0, 1, len(entries)), b""
    for (width, height, colours, planes, bits), image in entries:
        directory += struct.pack("<BBBBHHII", width, height, colours, 0, planes, bits,
                                 len(image), offset)
        offset += len(image)
        images += image
    with open(path, "wb") as out:
        out.write(directory + images)


if __name__ == "__main__":
    for size in (32, 48, 64, 128, 256):
        folder = os.path.join(HERE, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, ICON), exact_icon() if size == 32 else smooth_icon(size))
    windows = os.path.join(HERE, "..", "windows")
    os.makedirs(windows, exist_ok=True)
    write_windows_ico(os.path.join(windows, "tarvesco.ico"))
