// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace toolkit::win32 {

// A part of a control that assistive technologies see as a child element of it: a button with
// a name and one action, performed by posting `message` with `wparam` to the control.
struct AccessiblePart {
    std::wstring name{};
    long role = 0;
    std::wstring action{};
    UINT message = 0;
    WPARAM wparam = 0;
    RECT bounds{};  // in client coordinates of the control
};

// What a control tells assistive technologies beyond what the system's own object for it says.
struct AccessibleDescription {
    std::optional<std::wstring> name{};
    std::optional<long> role{};
    long extra_state = 0;
    std::vector<AccessiblePart> parts{};
    // A polite live region: its new text is news that screen readers say of their own accord,
    // after what they are saying.
    bool live = false;
};

// The control's answer to WM_GETOBJECT: for its client object, the system's own object with
// `description` laid over it; for anything else, 0, so that the system answers.
LRESULT answer_get_object(HWND control, WPARAM wparam, LPARAM lparam,
                          const AccessibleDescription& description);

// Makes `control` answer assistive technologies with `description` from now on.
void describe(HWND control, AccessibleDescription description);

// For a control described as live: tells assistive technologies that its content changed, once
// the message loop runs again, so that a text replaced in the same turn (the reading text of a
// measurement) is never said, and not at all when a modal window (an error report, which speaks
// for itself) has disabled the control's window in between. Otherwise nothing.
void announce_later(HWND control);

}  // namespace toolkit::win32
