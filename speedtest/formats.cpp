// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "speedtest/formats.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "speedtest/errors.h"

namespace speedtest {

std::string decimal_text(std::int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

std::string elapsed_text(double seconds) {
    if (std::isnan(seconds)) return "NAN";
    if (std::isinf(seconds)) return seconds < 0 ? "-INF" : "INF";

    // "d.ddddddddddddddddde±x": 18 significant digits and the power of ten of the first one.
    char image[40];
    const auto end = std::to_chars(image, image + sizeof image, std::fabs(seconds),
                                   std::chars_format::scientific, 17)
                         .ptr;
    std::string digits(1, image[0]);
    const char* exponent_start = image + 2;
    while (*exponent_start != 'e') digits += *exponent_start++;
    int exponent = 0;
    std::from_chars(exponent_start + 1 + (exponent_start[1] == '+'), end, exponent);

    // Integer digits before the point; then two decimals and the digit that rounds them.
    std::size_t integer_digits = 1;
    if (exponent < 0) {
        digits.insert(0, static_cast<std::size_t>(-exponent), '0');
    } else {
        integer_digits = static_cast<std::size_t>(exponent) + 1;
    }
    if (digits.size() < integer_digits + 3) digits.resize(integer_digits + 3, '0');
    const bool round_up = digits[integer_digits + 2] >= '5';
    digits.resize(integer_digits + 2);
    if (round_up) {
        std::size_t position = digits.size();
        while (position > 0 && digits[position - 1] == '9') digits[--position] = '0';
        if (position == 0) {
            digits.insert(0, 1, '1');
            ++integer_digits;
        } else {
            ++digits[position - 1];
        }
    }

    std::string text = seconds < 0 ? "-" : "";
    text.append(digits, 0, integer_digits);
    text += '.';
    text.append(digits, integer_digits, 2);
    return text;
}

std::int64_t rate(std::int64_t kilobytes, double seconds) {
    if (seconds == 0.0) throw FloatError(kilobytes == 0 ? kInvalidOperation : kDivisionByZero);
    const double exact = static_cast<double>(kilobytes) / seconds;

    // In the default rounding mode nearbyint rounds to nearest with ties to even, exactly on
    // every C library; round() is half away from zero, and MinGW-w64's x86_64 one computes
    // it as trunc(x + 0.5), which turns the largest double below 0.5 into 1.
    const double rounded = std::nearbyint(exact);

    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (!(rounded >= -kLimit && rounded < kLimit)) throw FloatError(kInvalidOperation);
    return static_cast<std::int64_t>(rounded);
}

}  // namespace speedtest
