// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ui {

struct ParsedInteger {
    std::int32_t value = 0;  // 0 when the text is no integer
    // 0 when the whole text is an integer; otherwise the 1-based position of the first
    // character that breaks the rules, or the length plus 1 when the text ends too early.
    std::size_t error_position = 0;

    friend constexpr bool operator==(const ParsedInteger&, const ParsedInteger&) = default;
};

// Reads an integer typed by a person: any number of leading spaces (nothing else), then either
// an optional "+" or "-" and decimal digits, or "$" and hexadecimal digits, and nothing after.
// Decimal values must lie within -2147483647..2147483647; hexadecimal ones may have up to
// eight significant digits, read as 32 bits in two's complement ("$FFFFFFFF" is -1).
ParsedInteger parse_integer(std::string_view text);

}  // namespace ui
