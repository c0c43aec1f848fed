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

// A form's scale on one screen. The form font's character height follows the density; the
// layout follows how much taller a line of that font's text is than it was designed to be, so
// that every text keeps the room it was given.
struct Scale {
    int font_height = 0;  // the form font's character height on this screen
    int numerator = 1;
    int denominator = 1;

    constexpr int operator()(int length) const { return mul_div(length, numerator, denominator); }
    constexpr Bounds operator()(Bounds bounds) const {
        return scale_bounds(bounds, numerator, denominator);
    }
};

// The scale of a layout designed at `designed_ppi`, where the form font stood
// `designed_font_height` high and a line of it `designed_text_height`, on a screen of
// `screen_ppi`. `text_height_of(font_height)` measures a line of the form font there. At the
// designed density nothing is measured: the layout stands as designed.
template <class TextHeightOf>
constexpr Scale form_scale(int designed_ppi, int designed_font_height, int designed_text_height,
                           int screen_ppi, TextHeightOf text_height_of) {
    if (screen_ppi == designed_ppi) return {.font_height = designed_font_height};
    const int font_height = mul_div(designed_font_height, screen_ppi, designed_ppi);
    return {.font_height = font_height,
            .numerator = text_height_of(font_height),
            .denominator = designed_text_height};
}

// Where a window of the given outer size stands centred on a screen of the given size: each
// half truncated, and no clamping, so a window larger than the screen gets negative ones.
constexpr Bounds centred(int screen_width, int screen_height, int width, int height) {
    return {.left = screen_width / 2 - width / 2,
            .top = screen_height / 2 - height / 2,
            .width = width,
            .height = height};
}

// Where the file dialog stands: centred across the screen and a third of the way down, by its
// outer size; each position truncated.
constexpr Bounds dialog_place(int screen_width, int screen_height, int width, int height) {
    return {.left = (screen_width - width) / 2,
            .top = (screen_height - height) / 3,
            .width = width,
            .height = height};
}

}  // namespace toolkit
