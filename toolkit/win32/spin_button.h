// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/controls.h"
#include "toolkit/spin_press.h"
#include "toolkit/win32/child_control.h"

namespace toolkit::win32 {

// The window behind TSpinButton, a window class of ours: an up half above a down half, each a
// small push button with a black triangle, pressed as toolkit::SpinPress says. It never takes
// the keyboard focus. Assistive technologies see a spin button with two buttons, named after
// the steps, whose actions step as a click does.
class SpinButton : public ChildControl, private SpinPress::Driver {
public:
    static constexpr UINT_PTR kRepeatTimer = 1;
    // Posted by the accessible actions: wparam 0 steps up, 1 steps down.
    static constexpr UINT kStepMessage = WM_USER + 1;

    struct CreateArgs {
        ChildArgs child{};
        // What assistive technologies call the step up and the step down.
        std::wstring_view step_up_name{};
        std::wstring_view step_down_name{};
        std::function<void()> up_clicked{};
        std::function<void()> down_clicked{};
    };

    SpinButton() = default;
    ~SpinButton() override;

    // Makes the spin button, registering its window class first if need be. Throws
    // CreationError where the system does neither.
    void create(CreateArgs args);

    // What assistive technologies call the spin button itself.
    void set_accessible_name(std::wstring name) { accessible_name_ = std::move(name); }

private:
    static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam);
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
    SIZE size() const;  // of the client area
    RECT rect_of(SpinHalf half) const;
    std::optional<SpinHalf> half_at(POINT point) const;  // none: outside the window
    void paint();

    void start_timer(int milliseconds) override;
    void stop_timer() override;
    void take_capture() override;
    void release_capture() override;
    void repaint() override;
    void step(SpinHalf half) override;

    std::wstring step_up_name_;
    std::wstring step_down_name_;
    std::function<void()> up_clicked_;
    std::function<void()> down_clicked_;
    SpinPress press_{*this};
    std::wstring accessible_name_;
};

}  // namespace toolkit::win32
