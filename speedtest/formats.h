// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>

// The number formats of the status texts. None depends on the user's locale.
namespace speedtest {

// Plain decimal digits, with a leading "-" when negative.
std::string decimal_text(std::int64_t value);

// Seconds with exactly two decimals and a "." for the point: the value's 18-significant-digit
// decimal image rounded half away from zero (0.125 gives "0.13", 1.005 gives "1.00"); a "-"
// for any negative value, even one that rounds to zero ("-0.00").
std::string elapsed_text(double seconds);

// Kilobytes per second, rounded to the nearest integer with ties to the even one. Throws
// FloatError when the seconds are zero (division by zero, or an invalid operation for 0 / 0)
// or the rate has no integer value.
std::int64_t rate(std::int64_t kilobytes, double seconds);

}  // namespace speedtest
