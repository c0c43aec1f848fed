// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/application.h"

#include <windows.h>
// Built on windows.h:
#include <commctrl.h>

#include "toolkit/form.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/system_library.h"

namespace toolkit {

struct Application::Native {};

Application::Application(int&, char**) : native_(std::make_unique<Native>()) {
    win32::restrict_library_search();
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    // COM is started by the file dialog, which alone needs it (open_dialog.cpp).
}

Application::~Application() = default;

void Application::run(TForm& main_form) {
    TForm::Native& form = main_form.native();
    if (form.window == nullptr) return;
    form.ends_program = true;
    main_form.show();
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) win32::dispatch(message);
}

std::string program_file() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);  // cut short: try again with more room
    }
    return win32::to_utf8(path);
}

}  // namespace toolkit
