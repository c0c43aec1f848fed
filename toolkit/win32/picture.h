// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace toolkit::win32 {

// A picture as the system draws it: a device-independent bitmap without a colour table.
struct Picture {
    BITMAPINFOHEADER header{};
    std::vector<std::uint8_t> pixels;

    int width() const { return static_cast<int>(header.biWidth); }
    int height() const {
        return static_cast<int>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
    }
};

// The picture in a BMP file of 24 or 32 bits a pixel, or none when the file is not one.
std::optional<Picture> read_bmp(std::span<const std::uint8_t> file);

// Draws `picture` at its own size with its top-left corner at `left`, `top`.
void draw(HDC context, const Picture& picture, int left, int top);

}  // namespace toolkit::win32
