// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/error_report.h"

#include <windows.h>

#include "toolkit/application.h"
#include "toolkit/win32/native.h"

namespace toolkit {

void show_error_report(std::string_view message) {
    const std::wstring caption = win32::to_wide(application_title());
    const std::wstring text = win32::to_wide(error_report_text(message));
    // Owned by the active window, which it disables while open; with none, every window of
    // the program is disabled meanwhile.
    const HWND owner = GetActiveWindow();
    MessageBoxW(owner, text.c_str(), caption.c_str(),
                MB_OK | MB_ICONSTOP | (owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL));
}

}  // namespace toolkit
