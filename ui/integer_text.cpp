// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "ui/integer_text.h"

namespace ui {

namespace {

// Turns typed text into a 32-bit integer or the position of its first error, in one pass from left
// to right. After the leading spaces, a "$" selects the hexadecimal branch and anything else the
// decimal one. Both share one index, which error_at turns from 0-based into the 1-based position
// reported, and both finish by requiring at least one digit and no text left over.
int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

ParsedInteger error_at(std::size_t index) { return {.value = 0, .error_position = index + 1}; }

}  // namespace

ParsedInteger parse_integer(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;

    if (i < text.size() && text[i] == '$') {
        ++i;
        const std::size_t first_digit = i;
        std::uint32_t value = 0;
        for (int digit; i < text.size() && (digit = hex_digit_value(text[i])) >= 0; ++i) {
            if (value > 0x0FFFFFFFu) return error_at(i);  // a ninth significant digit
            value = value << 4 | static_cast<std::uint32_t>(digit);
        }
        // For a lone "$" the index is 1, the length, so position 2 is reported.
        if (i == first_digit || i < text.size()) return error_at(i);
        return {.value = static_cast<std::int32_t>(value), .error_position = 0};
    }

    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t first_digit = i;
    std::int64_t magnitude = 0;
    for (; i < text.size() && is_decimal_digit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Checking after every digit keeps magnitude at or below 21474836479, far within 64 bits.
        // The sign is not yet applied, so "-2147483648" is refused at its last digit, position 11.
        if (magnitude > 2147483647) return error_at(i);
    }
    if (i == first_digit || i < text.size()) return error_at(i);
    return {.value = static_cast<std::int32_t>(negative ? -magnitude : magnitude),
            .error_position = 0};
}

}  // namespace ui
