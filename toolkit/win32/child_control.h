// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <optional>

#include "toolkit/scaling.h"

namespace toolkit::win32 {

// The class behind one kind of child control, which keeps that control's state. A child tells
// its form what happens to it (WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOR...); the form hands each
// such message back to the child's class, so that the form itself knows no kinds of control.
class ChildControl {
public:
    ChildControl() = default;
    ChildControl(const ChildControl&) = delete;
    ChildControl& operator=(const ChildControl&) = delete;
    virtual ~ChildControl() = default;

    // The answer to a message that the control sent its form; none: the form's default.
    virtual std::optional<LRESULT> notified(UINT, WPARAM, LPARAM) { return std::nullopt; }
    // Whether Enter presses it while it has the focus (the dialog manager's default button).
    virtual bool presses_on_enter() const { return false; }
    // The form was laid out again at another density: the control has its new bounds and
    // `font`; whatever else of it depends on the density follows here.
    virtual void rescaled(HFONT, const Scale&) {}
};

}  // namespace toolkit::win32
