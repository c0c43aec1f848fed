// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/win32/picture.h"

#include <windows.h>
// Built on windows.h:
#include <commctrl.h>
#include <oleacc.h>

#include <cstring>
#include <string>

#include "toolkit/win32/accessible.h"

namespace toolkit::win32 {

// Reads uncompressed BMP bytes into a Picture and paints it through GDI. read_bmp checks the
// headers and sizes before it copies any pixel, so a Picture it returns holds exactly the rows its
// header describes. draw relies on that and hands both to the system as they are, while PictureBox
// calls it whenever a WM_DRAWITEM reaches notified.
std::optional<Picture> read_bmp(std::span<const std::uint8_t> file) {
    BITMAPFILEHEADER file_header{};
    Picture picture;
    BITMAPINFOHEADER& header = picture.header;
    if (file.size() < sizeof file_header + sizeof header) return std::nullopt;
    // Copied out: the file's bytes need not be aligned as the structures are.
    std::memcpy(&file_header, file.data(), sizeof file_header);
    std::memcpy(&header, file.data() + sizeof file_header, sizeof header);
    if (file_header.bfType != 0x4D42 || header.biSize < sizeof header || header.biWidth <= 0 ||
        header.biHeight == 0 || header.biPlanes != 1 || header.biCompression != BI_RGB ||
        (header.biBitCount != 24 && header.biBitCount != 32))
        return std::nullopt;
    header.biSize = sizeof header;  // later versions of the header only add to it
    // Rows are padded to whole 32-bit words.
    const std::size_t row_bytes =
        ((static_cast<std::size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    // For example, 3 pixels of 24 bits are 72 bits: (72 + 31) / 32 = 3 words, so 12 bytes a row
    // and 24 for two rows.
    const std::size_t size = row_bytes * static_cast<std::size_t>(picture.height());
    // The offset is compared first, as the unsigned subtraction would wrap if it lay past the end.
    if (file_header.bfOffBits > file.size() || file.size() - file_header.bfOffBits < size)
        return std::nullopt;
    header.biSizeImage = static_cast<DWORD>(size);
    const auto pixels = file.subspan(file_header.bfOffBits, size);
    picture.pixels.assign(pixels.begin(), pixels.end());
    return picture;
}

void draw(HDC context, const Picture& picture, int left, int top) {
    // The header keeps the sign of its height, which tells GDI whether the rows run bottom-up or
    // top-down.
    SetDIBitsToDevice(context, left, top, static_cast<DWORD>(picture.width()),
                      static_cast<DWORD>(picture.height()), 0, 0, 0,
                      static_cast<UINT>(picture.height()), picture.pixels.data(),
                      reinterpret_cast<const BITMAPINFO*>(&picture.header), DIB_RGB_COLORS);
}

void PictureBox::create(const CreateArgs& args) {
    picture_ = read_bmp(args.picture);
    background_ = args.background;
    // Painted by its class: the picture at its own size from the top-left corner, clipped.
    create_window(args.child, "picture", WC_STATICW, {}, SS_OWNERDRAW);
    if (args.accessible_name.empty())
        describe(window_, {.role = ROLE_SYSTEM_GRAPHIC, .extra_state = STATE_SYSTEM_INVISIBLE});
    else
        describe(window_,
                 {.name = std::wstring(args.accessible_name), .role = ROLE_SYSTEM_GRAPHIC});
}

std::optional<LRESULT> PictureBox::notified(UINT message, WPARAM, LPARAM lparam) {
    if (message != WM_DRAWITEM) return std::nullopt;
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
    // Filled first, since the picture may be absent or smaller than the control.
    FillRect(item.hDC, &item.rcItem, background_);
    if (picture_) draw(item.hDC, *picture_, 0, 0);
    return TRUE;
}

}  // namespace toolkit::win32
