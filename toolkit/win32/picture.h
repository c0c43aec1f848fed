// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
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
    struct CreateArgs {
        ChildArgs child{};
        std::span<const std::uint8_t> picture{};  // a BMP file
        HBRUSH background = nullptr;              // the form's
        // What assistive technologies call it, for what it shows; none: a decoration, which
        // they pass over.
        std::wstring_view accessible_name{};
    };

    // Makes the picture box. Throws CreationError where the system made none.
    void create(const CreateArgs& args);

    const std::optional<Picture>& picture() const { return picture_; }

    std::optional<LRESULT> notified(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    std::optional<Picture> picture_;  // none: the file was no picture
    HBRUSH background_ = nullptr;
};

}  // namespace toolkit::win32
