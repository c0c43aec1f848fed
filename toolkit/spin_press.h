// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>

#include "toolkit/controls.h"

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

}  // namespace toolkit
