// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string_view>

#include "toolkit/win32/child_control.h"

namespace toolkit::win32 {

// The behaviour behind TButton, on a standard BUTTON child window, which shows its caption in the
// system's button colours, whatever the font's: a click calls `clicked`, and Enter clicks the
// button that has the focus.
class PushButton : public ChildControl {
public:
    struct CreateArgs {
        ChildArgs child{};
        std::wstring_view caption{};
        bool tab_stop = false;  // reached with Tab
        std::function<void()> clicked{};
    };

    // Makes the button. Throws CreationError where the system made none.
    void create(CreateArgs args);

    std::optional<LRESULT> notified(UINT message, WPARAM wparam, LPARAM lparam) override;
    bool presses_on_enter() const override { return true; }

private:
    std::function<void()> clicked_;
};

}  // namespace toolkit::win32
