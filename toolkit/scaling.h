// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

namespace toolkit {

// number × numerator / denominator, rounded half away from zero, as the platform's MulDiv.
// The denominator must not be 0.
constexpr int mul_div(int number, int numerator, int denominator) {
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = (denominator < 0 ? -denominator : denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const long long magnitude = (product < 0 ? -product : product) + half;
    const long long quotient = magnitude / (denominator < 0 ? -denominator : denominator);
    return static_cast<int>(negative ? -quotient : quotient);
}

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

// Scales the edges rather than the sizes, so that controls which touch keep touching.
constexpr Bounds scale_bounds(Bounds bounds, int numerator, int denominator) {
    const int left = mul_div(bounds.left, numerator, denominator);
    const int top = mul_div(bounds.top, numerator, denominator);
    return {
        .left = left,
        .top = top,
        .width = mul_div(bounds.left + bounds.width, numerator, denominator) - left,
        .height = mul_div(bounds.top + bounds.height, numerator, denominator) - top,
    };
}

// Where a window of the given outer size stands centred on a screen of the given size: each
// half truncated, and no clamping, so a window larger than the screen gets negative ones.
constexpr Bounds centred(int screen_width, int screen_height, int width, int height) {
    return {.left = screen_width / 2 - width / 2,
            .top = screen_height / 2 - height / 2,
            .width = width,
            .height = height};
}

}  // namespace toolkit
