// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "toolkit/scaling.h"

namespace toolkit::win32 {

// What every control's creation arguments begin with: where its window goes, in what font, and
// what an error report calls it.
struct ChildArgs {
    HWND parent = nullptr;    // the form's window
    int id = 0;               // its child window id
    Bounds bounds{};          // in client pixels of the form
    HFONT font = nullptr;     // owned by the form
    std::string_view name{};  // the control's name, or else its text
};

// The class behind one kind of child control, which makes its window and keeps that control's
// state. A child tells its form what happens to it (WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOR...);
// the form hands each such message back to the child's class, so that the form itself knows no
// kinds of control: it only lays them out.
class ChildControl {
public:
    ChildControl() = default;
    ChildControl(const ChildControl&) = delete;
    ChildControl& operator=(const ChildControl&) = delete;
    virtual ~ChildControl() = default;

    // Null until the control's create() has made it.
    HWND handle() const { return window_; }

    // The answer to a message that the control sent its form; none: the form's default.
    virtual std::optional<LRESULT> notified(UINT, WPARAM, LPARAM) { return std::nullopt; }
    // Whether Enter presses it while it has the focus (the dialog manager's default button).
    virtual bool presses_on_enter() const { return false; }
    // The form was laid out again at another density: the control has its new bounds and
    // `font`; whatever else of it depends on the density follows here.
    virtual void rescaled(HFONT, const Scale&) {}

protected:
    // Makes the control's visible child window, of `window_class`, in its font. Throws
    // CreationError, naming the control as a `kind`, where the system made none.
    void create_window(const ChildArgs& args, std::string_view kind, const wchar_t* window_class,
                       std::wstring_view text, DWORD style, DWORD ex_style = 0,
                       void* create_param = nullptr);

    HWND window_ = nullptr;
};

}  // namespace toolkit::win32
