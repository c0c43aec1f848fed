// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include <windows.h>
// Built on windows.h:
#include <commdlg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/scaling.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/system_library.h"

namespace toolkit {

namespace {

// Room for the longest path the system takes, rather than the classic 260 characters.
constexpr std::size_t kPathCapacity = 32768;

// Places the dialog by toolkit::dialog_place once it has its size. The hook's own window is an
// empty child of the dialog.
UINT_PTR CALLBACK place_dialog(HWND hook_window, UINT message, WPARAM, LPARAM lparam) {
    if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lparam)->code != CDN_INITDONE)
        return 0;
    const HWND dialog = GetParent(hook_window);
    RECT bounds{};
    GetWindowRect(dialog, &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    const Bounds place =
        dialog_place(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), width, height);
    SetWindowPos(dialog, nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

// GetOpenFileNameW, from comdlg32 loaded from the system folder the first time a dialog opens,
// or null where it cannot be loaded. Not imported: comdlg32 brings the shell, its helpers and
// the print spooler with it, about 6 MiB of the program's working set under Wine, which every
// start would pay for a dialog that may never open.
decltype(&GetOpenFileNameW) open_file_name_function() {
    static const auto function = win32::function_of<decltype(&GetOpenFileNameW)>(
        win32::system_library(L"comdlg32.dll"), "GetOpenFileNameW");
    return function;
}

}  // namespace

bool TOpenDialog::execute() {
    const std::wstring title = win32::to_wide(title_);
    const std::wstring initial_dir = win32::to_wide(initial_dir_);
    // The name field opens with the path chosen last.
    std::vector<wchar_t> path(kPathCapacity, L'\0');
    const std::wstring last = win32::to_wide(file_name_);
    std::copy_n(last.begin(), std::min(last.size(), path.size() - 1), path.begin());

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetActiveWindow();  // disabled while the dialog is open
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrInitialDir = initial_dir.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags =
        OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    dialog.lpfnHook = place_dialog;
    // The dialog hosts the shell's objects, which want COM on the thread of the window that
    // owns it. Without COM it still opens, with fewer of the shell's parts.
    win32::start_com();
    // Cancelled or failed (a path longer than the buffer, for one): nothing changes.
    const auto open_file_name = open_file_name_function();
    if (open_file_name == nullptr || !open_file_name(&dialog)) return false;
    file_name_ = win32::to_utf8(path.data());
    return true;
}

}  // namespace toolkit
