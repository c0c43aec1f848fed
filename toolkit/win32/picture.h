// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "toolkit/win32/child_control.h"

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

// The behaviour behind TImage, on an owner-drawn STATIC child window: the picture at its own
// size from the top-left corner, clipped, on the form's background.
class PictureBox : public ChildControl {
public:
    // `background`: the form's brush.
    PictureBox(std::optional<Picture> picture, HBRUSH background)
        : picture_(std::move(picture)), background_(background) {}

    const std::optional<Picture>& picture() const { return picture_; }

    std::optional<LRESULT> notified(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    std::optional<Picture> picture_;  // none: the file was no picture
    HBRUSH background_;
};

}  // namespace toolkit::win32
