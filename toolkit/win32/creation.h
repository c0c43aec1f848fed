// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// Making windows and registering window classes, each checked: where the system refuses, a
// CreationError says what could not be made, and why by the system's error code.

#include <windows.h>

#include <string>
#include <string_view>

#include "toolkit/scaling.h"

namespace toolkit::win32 {

// How an error report names one window: its kind, then its name in quotes where it has one
// (the label "estado").
std::string described(std::string_view kind, std::string_view name);

// Registers a window class of this program, `name`, whose windows `procedure` handles, with the
// arrow cursor, for `what` (as described() names it). Throws CreationError where the system
// refuses, as it does where a class of that name is registered already.
ATOM register_window_class(const wchar_t* name, WNDPROC procedure, std::string_view what);

// What CreateWindowExW is given.
struct WindowArgs {
    const wchar_t* window_class = nullptr;
    std::wstring_view text{};
    DWORD style = 0;
    DWORD ex_style = 0;
    Bounds bounds{};               // in client pixels of the parent; a top-level's on the screen
    HWND parent = nullptr;         // or the owner of a top-level window
    int id = 0;                    // a child window's
    void* create_param = nullptr;  // what WM_NCCREATE and WM_CREATE are given
};

// Makes the window of `what` (as described() names it). Throws CreationError where the system
// made none.
HWND create_window(const WindowArgs& args, std::string_view what);

}  // namespace toolkit::win32
