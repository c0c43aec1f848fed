// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "win32/text.h"

#include <windows.h>

namespace win32 {

namespace {

// Texts beyond INT_MAX units are no texts that these programs handle: the system's counts are
// ints, so they are cut there.
int length_of(std::size_t size) {
    constexpr std::size_t kLimit = 0x7fffffff;
    return static_cast<int>(size < kLimit ? size : kLimit);
}

std::optional<std::wstring> widened(std::string_view utf8, DWORD flags) {
    if (utf8.empty()) return std::wstring();
    const int length = length_of(utf8.size());
    const int wide_length = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, nullptr, 0);
    if (wide_length == 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, wide.data(), wide_length);
    return wide;
}

}  // namespace

std::wstring to_wide(std::string_view utf8) { return widened(utf8, 0).value_or(std::wstring()); }

std::optional<std::wstring> to_wide_exactly(std::string_view utf8) {
    return widened(utf8, MB_ERR_INVALID_CHARS);
}

std::string to_utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = length_of(text.size());
    const int utf8_length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(utf8_length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), utf8_length, nullptr,
                        nullptr);
    return utf8;
}

}  // namespace win32
