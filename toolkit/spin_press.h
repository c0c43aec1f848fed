// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <array>
#include <optional>

#include "toolkit/controls.h"
#include "toolkit/scaling.h"

namespace toolkit {

// A press of the left mouse button on a spin button, as every backend runs it: a press in a
// half steps that half once on a release inside it; held there, it repeats the step 400 ms
// after the press and then every 100 ms. While the pointer is outside the half the repeats
// pause and the half shows raised. Whatever takes the mouse away ends the press, with no step.
class SpinPress {
public:
    static constexpr int kFirstRepeatMilliseconds = 400;
    static constexpr int kRepeatMilliseconds = 100;

    // The system calls of one backend's spin button.
    class Driver {
    public:
        // Starts the repeat timer, or starts it again, to fire once after `milliseconds`.
        virtual void start_timer(int milliseconds) = 0;
        virtual void stop_timer() = 0;
        // The mouse's events come to the spin button until it is released, wherever they are.
        virtual void take_capture() = 0;
        virtual void release_capture() = 0;
        // Shows the halves as sunken() says.
        virtual void repaint() = 0;
        // One step of that half: the click's handler.
        virtual void step(SpinHalf half) = 0;

    protected:
        ~Driver() = default;
    };

    explicit SpinPress(Driver& driver) : driver_(driver) {}

    // The mouse's events, each with the half that the pointer is over; none: outside the button.
    void press(std::optional<SpinHalf> half);
    void move(std::optional<SpinHalf> half);
    void release(std::optional<SpinHalf> half);
    // The repeat timer fired; `mouse_still_ours` is false when something else (a modal window)
    // has taken the mouse meanwhile.
    void repeat(bool mouse_still_ours);
    // The press ends with no step: the button is hidden or disabled, or lost the mouse.
    void end();

    bool pressed() const { return pressed_.has_value(); }
    // Whether that half shows pressed: held, with the pointer on it.
    bool sunken(SpinHalf half) const { return pressed_ == half && inside_; }

private:
    Driver& driver_;
    std::optional<SpinHalf> pressed_;  // the half where the left button went down
    bool inside_ = false;              // whether the pointer is in that half now
};

struct Point {
    int x = 0;
    int y = 0;

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// A spin button of the given client size: the up half above the middle, the down half below.
constexpr Bounds spin_half_bounds(int width, int height, SpinHalf half) {
    const int middle = height / 2;
    return half == SpinHalf::Up
               ? Bounds{.left = 0, .top = 0, .width = width, .height = middle}
               : Bounds{.left = 0, .top = middle, .width = width, .height = height - middle};
}

// The half under a point of the client area; none: outside the button.
constexpr std::optional<SpinHalf> spin_half_at(int width, int height, int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    return y < height / 2 ? SpinHalf::Up : SpinHalf::Down;
}

// The black triangle drawn on a half: a third of its width, odd so that the tip stands on a
// whole pixel, pointing the half's way, in its middle; a pressed half moves it a pixel right
// and down. The corners: the base's two, then the tip.
constexpr std::array<Point, 3> spin_arrow(Bounds half, SpinHalf direction, bool sunken) {
    const int width = std::max(3, half.width / 3) | 1;
    const int height = width / 2 + 1;
    const int shift = sunken ? 1 : 0;
    const int left = half.left + half.width / 2 - width / 2 + shift;
    const int top = half.top + half.height / 2 - height / 2 + shift;
    if (direction == SpinHalf::Up)
        return {{{left, top + height}, {left + width, top + height}, {left + width / 2, top}}};
    return {{{left, top}, {left + width, top}, {left + width / 2, top + height}}};
}

}  // namespace toolkit
