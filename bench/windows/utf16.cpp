// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/windows/utf16.h"

#include <windows.h>

namespace bench {

// Converts text between UTF-8 and UTF-16, towards UTF-16 in one call into a buffer with a unit for
// each byte, which is enough for whatever the text holds, and back in two calls.
std::wstring wide(std::string_view utf8) {
    std::wstring text(utf8.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                             text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string narrow(std::wstring_view text) {
    // With no buffer the call just returns the bytes needed, which can exceed the number of units.
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                            nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(),
                          bytes, nullptr, nullptr);
    return converted;
}

}  // namespace bench
