// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// Rows of the windowing layer's neutral rules that more than one test program checks.

namespace toolkit::testing {

// number × numerator / denominator, rounded half away from zero, as Windows' MulDiv.
struct MulDivRow {
    int number;
    int numerator;
    int denominator;
    int result;
};

inline constexpr MulDivRow kMulDivRows[] = {
    {32, 25, 32, 25},                // exact
    {28, 96, 120, 22},               // 22.4 rounds down
    {5, 1, 2, 3},                    // 2.5: a half rounds up
    {-5, 1, 2, -3},                  // away from zero
    {5, 1, -2, -3},                  // a negative denominator
    {2000000000, 3, 4, 1500000000},  // no overflow in between
};

}  // namespace toolkit::testing
