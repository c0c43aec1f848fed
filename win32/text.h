// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// UTF-8 inside the programs, UTF-16 at Windows' boundary.

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// Whatever is not UTF-8 comes out as U+FFFD.
std::wstring to_wide(std::string_view utf8);

// None where the text is not UTF-8; GetLastError then says ERROR_NO_UNICODE_TRANSLATION.
std::optional<std::wstring> to_wide_exactly(std::string_view utf8);

// A lone surrogate comes out as U+FFFD.
std::string to_utf8(std::wstring_view text);

}  // namespace win32
