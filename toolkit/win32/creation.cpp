// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/win32/creation.h"

#include "toolkit/application.h"
#include "toolkit/win32/child_control.h"
#include "toolkit/win32/native.h"

namespace toolkit::win32 {

namespace {

// Takes the error code as an argument because building the text could itself change the thread's
// last error. It only ever throws, so callers go on as if their call had succeeded.
[[noreturn]] void fail(std::string doing, DWORD error) {
    throw CreationError(std::move(doing) + ": system error " + std::to_string(error));
}

}  // namespace

// An empty name leaves out the quotes too: kind "edit field" alone gives: the edit field.
std::string described(std::string_view kind, std::string_view name) {
    std::string text = "the " + std::string(kind);
    if (!name.empty()) text += " \"" + std::string(name) + "\"";
    return text;
}

ATOM register_window_class(const wchar_t* name, WNDPROC procedure, std::string_view what) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    // The same module handle that create_window() passes, so that the system finds the class by
    // its name there.
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = name;
    const ATOM registered = RegisterClassExW(&window_class);
    if (registered == 0) {
        // Read before the message is put together, since the conversions and allocations for it
        // may overwrite the code.
        const DWORD error = GetLastError();
        fail("Cannot register the window class " + to_utf8(name) + " for " + std::string(what),
             error);
    }
    return registered;
}

HWND create_window(const WindowArgs& args, std::string_view what) {
    // A view need not end in a null character, which CreateWindowExW relies on, so it gets a
    // terminated copy.
    const std::wstring text(args.text);
    const Bounds& bounds = args.bounds;
    // For a child window the menu argument carries its id. WM_NCCREATE and WM_CREATE arrive before
    // the call returns, so the window procedure runs before the caller has the handle.
    const HWND window =
        CreateWindowExW(args.ex_style, args.window_class, text.c_str(), args.style, bounds.left,
                        bounds.top, bounds.width, bounds.height, args.parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)),
                        GetModuleHandleW(nullptr), args.create_param);
    if (window == nullptr) {
        const DWORD error = GetLastError();
        fail("Cannot create " + std::string(what) + " (window class " + to_utf8(args.window_class) +
                 ")",
             error);
    }
    return window;
}

void ChildControl::create_window(const ChildArgs& args, std::string_view kind,
                                 const wchar_t* window_class, std::wstring_view text, DWORD style,
                                 DWORD ex_style, void* create_param) {
    // Qualified, because the plain name would find this member instead. If the call throws,
    // window_ keeps its former value.
    window_ = win32::create_window({.window_class = window_class,
                                    .text = text,
                                    .style = WS_CHILD | WS_VISIBLE | style,
                                    .ex_style = ex_style,
                                    .bounds = args.bounds,
                                    .parent = args.parent,
                                    .id = args.id,
                                    .create_param = create_param},
                                   described(kind, args.name));
    // The control only borrows the font, which must outlive its use there. FALSE asks for no
    // immediate redraw.
    if (args.font != nullptr)
        SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(args.font), FALSE);
}

}  // namespace toolkit::win32
