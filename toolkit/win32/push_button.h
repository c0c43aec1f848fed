// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <utility>

#include "toolkit/win32/child_control.h"

namespace toolkit::win32 {

// The behaviour behind TButton, on a standard BUTTON child window: a click calls `clicked`, and
// Enter clicks the button that has the focus.
class PushButton : public ChildControl {
public:
    explicit PushButton(std::function<void()> clicked) : clicked_(std::move(clicked)) {}

    std::optional<LRESULT> notified(UINT message, WPARAM wparam, LPARAM lparam) override;
    bool presses_on_enter() const override { return true; }

private:
    std::function<void()> clicked_;
};

}  // namespace toolkit::win32
