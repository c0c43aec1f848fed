// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace toolkit::win32 {

// A form's tooltip, on the system's tooltip window: the tips of the form's controls, such as
// the whole text of a label that clips it.
class Tooltip {
public:
    struct CreateArgs {
        HWND owner = nullptr;          // the form's window, which destroys the tooltip with itself
        std::string_view form_name{};  // for an error report
    };

    Tooltip() = default;
    Tooltip(const Tooltip&) = delete;
    Tooltip& operator=(const Tooltip&) = delete;

    // Makes the tooltip window. Throws CreationError where the system made none.
    void create(const CreateArgs& args);

    HWND handle() const { return window_; }

    // Shows `tip` for `tool`, a child window of the owner, while the pointer rests on it; an
    // empty tip, nothing.
    void set_tip(HWND tool, std::wstring tip) const;

private:
    HWND window_ = nullptr;
};

}  // namespace toolkit::win32
