// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// Checks the program file from outside:
//   tarvesco_program_test PROGRAM HOW
// runs the program and closes its window as a person or a UI-automation client would, then
// returns the program's own exit code, which ctest checks. HOW is "salir" (its Salir button
// pressed), "close-box" (the close request that the close box sends), "alt-f4" (the key), or
// "system-menu" (Close chosen in the system menu).
//   tarvesco_program_test PROGRAM resources
// checks the program's icon and manifest.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <string>

#include "win32/top_level_windows.h"

namespace {

constexpr DWORD kPatienceMs = 30000;

// The program's main window: a visible top-level window of the process, captioned "Tarvesco";
// or null.
HWND main_window_of(DWORD process) {
    for (const HWND window : win32::top_level_windows_of(process)) {
        wchar_t caption[64] = {};
        GetWindowTextW(window, caption, 64);
        if (IsWindowVisible(window) && std::wcscmp(caption, L"Tarvesco") == 0) return window;
    }
    return nullptr;
}

BOOL CALLBACK match_salir(HWND child, LPARAM found) {
    wchar_t text[16] = {};
    GetWindowTextW(child, text, 16);
    if (std::wcscmp(text, L"Salir") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

int fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return 2;
}

// The icon is the program's first, 32 x 32 in 16 colours; the manifest declares the program
// aware of the screen's density.
int check_resources(const wchar_t* program) {
    const HMODULE file =
        LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (file == nullptr) return fail("the program file cannot be read");
    // An icon group: a header of three 16-bit words, then 14-byte entries.
    const HRSRC group = FindResourceW(file, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    if (group == nullptr) return fail("no icon 1");
    const auto* icons = static_cast<const unsigned char*>(LockResource(LoadResource(file, group)));
    const unsigned count = icons[4] | icons[5] << 8;
    bool small_icon = false;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* entry = icons + 6 + 14 * i;
        const unsigned bits = entry[6] | entry[7] << 8;
        if (entry[0] == 32 && entry[1] == 32 && (entry[2] == 16 || bits == 4)) small_icon = true;
    }
    if (!small_icon) return fail("icon 1 has no 32 x 32 image of 16 colours");
    const HRSRC manifest = FindResourceW(file, MAKEINTRESOURCEW(1), RT_MANIFEST);
    if (manifest == nullptr) return fail("no manifest");
    const std::string text(static_cast<const char*>(LockResource(LoadResource(file, manifest))),
                           SizeofResource(file, manifest));
    for (const char* setting : {"<dpiAware", ">PerMonitorV2, PerMonitor<",
                                "Microsoft.Windows.Common-Controls", "<longPathAware", "asInvoker"})
        if (text.find(setting) == std::string::npos) return fail(setting);
    std::puts("icon and manifest as they should be");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3)
        return fail(
            "usage: tarvesco_program_test PROGRAM salir|close-box|alt-f4|system-menu|resources");
    const std::wstring how = argv[2];
    if (how == L"resources") return check_resources(argv[1]);
    std::wstring command_line = std::wstring(L"\"") + argv[1] + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &program))
        return fail("the program did not start");
    CloseHandle(program.hThread);

    HWND window = nullptr;
    for (DWORD waited = 0; window == nullptr && waited < kPatienceMs; waited += 50) {
        if (WaitForSingleObject(program.hProcess, 50) == WAIT_OBJECT_0)
            return fail("the program ended before its window showed");
        window = main_window_of(program.dwProcessId);
    }
    if (window == nullptr) {
        TerminateProcess(program.hProcess, 3);
        return fail("no window captioned Tarvesco showed");
    }

    if (how == L"salir") {
        HWND salir = nullptr;
        EnumChildWindows(window, match_salir, reinterpret_cast<LPARAM>(&salir));
        if (salir == nullptr) return fail("no Salir button");
        PostMessageW(salir, BM_CLICK, 0, 0);
    } else if (how == L"close-box") {
        PostMessageW(window, WM_CLOSE, 0, 0);
    } else if (how == L"alt-f4") {
        // Alt held down: the context bit of a system key.
        PostMessageW(window, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
    } else if (how == L"system-menu") {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
        TerminateProcess(program.hProcess, 3);
        return fail("unknown way to close");
    }

    // Closing ends the program at once, without asking anything.
    if (WaitForSingleObject(program.hProcess, kPatienceMs) != WAIT_OBJECT_0) {
        TerminateProcess(program.hProcess, 3);
        return fail("the program did not end after its window was closed");
    }
    DWORD exit_code = 1;
    GetExitCodeProcess(program.hProcess, &exit_code);
    CloseHandle(program.hProcess);
    std::printf("the program ended with exit code %lu\n", exit_code);
    return static_cast<int>(exit_code);
}
