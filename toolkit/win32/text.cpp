// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/text.h"

#include "toolkit/win32/native.h"

namespace toolkit {

namespace win32 {

// Reads window text and lower-cases UTF-8 text, both through the system's wide-character calls.
std::wstring window_text(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // The reported length can exceed the real one; the count copied trims that and the terminator:
    // "500" shrinks from 4 to 3.
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace win32

std::string lower_case(std::string_view text) {
    std::wstring wide = win32::to_wide(text);
    // Converts in place, by count, so the size stays the same.
    CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return win32::to_utf8(wide);
}

}  // namespace toolkit
