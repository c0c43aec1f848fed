// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <functional>
#include <optional>

namespace toolkit::win32 {

// The window behind TSpinButton, a window class of ours: an up half above a down half, each a
// small push button with a black triangle. A press of the left button in a half steps that half
// once on a release inside it; held there, it repeats the step 400 ms after the press and then
// every 100 ms. While the pointer is outside the half the repeats pause and the half shows
// raised. It never takes the keyboard focus. Assistive technologies see a spin button with two
// buttons, named after the steps, whose actions step as a click does.
class SpinButton {
public:
    static constexpr UINT kFirstRepeatMilliseconds = 400;
    static constexpr UINT kRepeatMilliseconds = 100;
    static constexpr UINT_PTR kRepeatTimer = 1;
    // Posted by the accessible actions: wparam 0 steps up, 1 steps down.
    static constexpr UINT kStepMessage = WM_USER + 1;

    // Creates the window as a child of `parent`.
    SpinButton(HWND parent, RECT bounds, int id, std::function<void()> up_clicked,
               std::function<void()> down_clicked);
    SpinButton(const SpinButton&) = delete;
    SpinButton& operator=(const SpinButton&) = delete;
    ~SpinButton();

    HWND handle() const { return window_; }

private:
    enum class Half { Up, Down };

    static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    RECT rect_of(Half half) const;
    std::optional<Half> half_at(POINT point) const;  // none: outside the window
    void paint();
    void press(POINT point);
    void move(POINT point);
    void release(POINT point);
    void repeat();
    void end_press();
    void step(Half half);

    HWND window_ = nullptr;
    std::function<void()> up_clicked_;
    std::function<void()> down_clicked_;
    std::optional<Half> pressed_;  // the half where the left button went down
    bool inside_ = false;          // whether the pointer is in that half now
};

}  // namespace toolkit::win32
