// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/spin_press.h"

namespace toolkit {

// Keeps one press as the held half and whether the pointer is on it: press starts it, move and
// repeat act on it, and release, a lost mouse or end clears it.
void SpinPress::press(std::optional<SpinHalf> half) {
    if (pressed_ || !half) return;
    pressed_ = half;
    inside_ = true;
    driver_.take_capture();
    driver_.start_timer(kFirstRepeatMilliseconds);
    driver_.repaint();
}

void SpinPress::move(std::optional<SpinHalf> half) {
    if (!pressed_) return;
    const bool inside = half == pressed_;
    if (inside == inside_) return;
    inside_ = inside;
    driver_.repaint();
}

void SpinPress::release(std::optional<SpinHalf> half) {
    if (!pressed_) return;
    const SpinHalf pressed = *pressed_;
    // end() clears pressed_, hence the copy; the step's handler then finds the press over.
    end();
    if (half == pressed) driver_.step(pressed);
}

void SpinPress::repeat(bool mouse_still_ours) {
    if (!pressed_ || !mouse_still_ours) return end();
    // Before the step, so that a handler which ends the press also stops this timer.
    driver_.start_timer(kRepeatMilliseconds);
    if (inside_) driver_.step(*pressed_);
}

void SpinPress::end() {
    driver_.stop_timer();
    if (!pressed_) return;
    pressed_.reset();
    inside_ = false;
    driver_.release_capture();
    driver_.repaint();
}

}  // namespace toolkit
