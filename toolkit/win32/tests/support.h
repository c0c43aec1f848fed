// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// For the Windows tests: handle the thread's messages as the program's loop does, wait for a
// condition, deal with a modal window from inside its own loop, press keys and the mouse, watch
// what a control paints, read what assistive technologies and message boxes show, and run a
// test program again at another screen density.

#include <windows.h>
// Built on windows.h:
#include <commctrl.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/win32/native.h"

namespace toolkit::testing {

// Handles every message waiting now, as the program's message loop does. A WM_QUIT stays for
// whoever waits for it.
inline void handle_messages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        win32::dispatch(message);
    }
}

// Handles messages as they come until `done` holds or `timeout_ms` have passed; whether it
// holds.
inline bool handle_messages_until(const std::function<bool()>& done, DWORD timeout_ms = 5000) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    for (;;) {
        handle_messages();
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}

// Handles messages as they come for `milliseconds`.
inline void handle_messages_for(DWORD milliseconds) {
    handle_messages_until([] { return false; }, milliseconds);
}

// While it exists, calls `handle` with the next dialog box of this thread (a message box, a
// file dialog) once it is shown. It runs from a timer, inside the box's own message loop, so
// `handle` sees the box as the person would and must close it.
class ModalHandler {
public:
    explicit ModalHandler(std::function<void(HWND)> handle) : handle_(std::move(handle)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 10, on_timer);
    }
    ModalHandler(const ModalHandler&) = delete;
    ModalHandler& operator=(const ModalHandler&) = delete;
    ~ModalHandler() {
        if (timer_ != 0) KillTimer(nullptr, timer_);
        if (current_ == this) current_ = nullptr;
    }

    bool handled() const { return handled_; }

private:
    static BOOL CALLBACK find_dialog(HWND window, LPARAM found) {
        wchar_t class_name[16] = {};
        GetClassNameW(window, class_name, 16);
        if (std::wstring(class_name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    static void CALLBACK on_timer(HWND, UINT, UINT_PTR, DWORD) {
        ModalHandler* self = current_;
        if (self == nullptr || self->handled_) return;
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), find_dialog, reinterpret_cast<LPARAM>(&dialog));
        if (dialog == nullptr) return;
        KillTimer(nullptr, self->timer_);
        self->timer_ = 0;
        self->handled_ = true;
        self->handle_(dialog);
    }

    static inline ModalHandler* current_ = nullptr;
    std::function<void(HWND)> handle_;
    UINT_PTR timer_ = 0;
    bool handled_ = false;
};

// A key pressed and released on `target` by way of the thread's queue, where the dialog
// manager sees it first, as it does a key typed by a person.
inline void press_key(HWND target, UINT virtual_key, bool extended = false) {
    const UINT scan_code = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
    const LPARAM down = 1 | (static_cast<LPARAM>(scan_code) << 16) | (extended ? 1 << 24 : 0);
    const LPARAM up = down | (1 << 30) | (static_cast<LPARAM>(1) << 31);
    PostMessageW(target, WM_KEYDOWN, virtual_key, down);
    PostMessageW(target, WM_KEYUP, virtual_key, up);
    handle_messages();
}

inline LPARAM client_point(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// The left mouse button going down, moving and going up at client points of `window`. The
// pointer is put there too, so that the system's own idea of it agrees.
inline void mouse_down(HWND window, int x, int y) {
    POINT screen{x, y};
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, client_point(x, y));
}
inline void mouse_move(HWND window, int x, int y, bool pressed = true) {
    POINT screen{x, y};
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageW(window, WM_MOUSEMOVE, pressed ? MK_LBUTTON : 0, client_point(x, y));
}
inline void mouse_up(HWND window, int x, int y) {
    SendMessageW(window, WM_LBUTTONUP, 0, client_point(x, y));
}
inline void click(HWND window, int x, int y) {
    mouse_down(window, x, y);
    mouse_up(window, x, y);
}

// Brings `window` to the front with the keyboard focus, as a click on it would.
inline bool activate(HWND window) {
    SetForegroundWindow(window);
    SetActiveWindow(window);
    return handle_messages_until([window] { return GetActiveWindow() == window; }, 2000);
}

// What assistive technologies read of one element of a window's client object.
struct AccessibleElement {
    bool found = false;
    std::wstring name;
    std::wstring value;
    std::wstring default_action;
    long role = 0;
    long state = 0;
    long children = 0;
};

inline std::wstring take_string(BSTR text) {
    std::wstring taken = text != nullptr ? std::wstring(text, SysStringLen(text)) : L"";
    SysFreeString(text);
    return taken;
}

// What an assistive technology finds for `window`, or for one of the simple children of its
// client object.
inline AccessibleElement read_accessible(HWND window, long child = CHILDID_SELF) {
    IAccessible* object = nullptr;
    AccessibleElement element;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        return element;
    element.found = true;
    VARIANT id{};
    id.vt = VT_I4;
    id.lVal = child;
    BSTR text = nullptr;
    if (object->get_accName(id, &text) == S_OK) element.name = take_string(text);
    text = nullptr;
    if (object->get_accValue(id, &text) == S_OK) element.value = take_string(text);
    text = nullptr;
    if (object->get_accDefaultAction(id, &text) == S_OK) element.default_action = take_string(text);
    VARIANT result{};
    if (object->get_accRole(id, &result) == S_OK && result.vt == VT_I4) element.role = result.lVal;
    VariantClear(&result);
    if (object->get_accState(id, &result) == S_OK && result.vt == VT_I4)
        element.state = result.lVal;
    VariantClear(&result);
    if (child == CHILDID_SELF) object->get_accChildCount(&element.children);
    object->Release();
    return element;
}

// Performs the default action of a simple child of `window`'s client object.
inline bool do_accessible_action(HWND window, long child) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        return false;
    VARIANT id{};
    id.vt = VT_I4;
    id.lVal = child;
    const bool done = SUCCEEDED(object->accDoDefaultAction(id));
    object->Release();
    return done;
}

// The screen density this process was started with.
inline int screen_pixels_per_inch() {
    const HDC screen = GetDC(nullptr);
    const int density = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return density;
}

// "--pixels-per-inch=N" among the arguments, taken out of them; 0 when there is none.
inline int take_density_argument(int& argc, char** argv) {
    constexpr std::string_view kOption = "--pixels-per-inch=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, kOption.size()) != kOption) continue;
        const int density = std::atoi(argv[i] + kOption.size());
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        return density;
    }
    return 0;
}

// Runs this test program again with the same command line on a screen of `pixels_per_inch`,
// and returns its exit code. Wine reads the density from the user's settings when a program
// starts, so they hold it for as long as the second run takes, and are put back afterwards.
// Tests that do this must not run beside others (ctest RUN_SERIAL).
inline int run_again_at_density(int pixels_per_inch) {
    constexpr wchar_t kKey[] = L"Control Panel\\Desktop";
    constexpr wchar_t kValue[] = L"LogPixels";
    constexpr wchar_t kRestarted[] = L"TARVESCO_TEST_RESTARTED_AT_DENSITY";
    if (GetEnvironmentVariableW(kRestarted, nullptr, 0) != 0) {
        std::fprintf(stderr, "the screen density is %d, not %d: the setting did not take\n",
                     screen_pixels_per_inch(), pixels_per_inch);
        return 1;
    }
    DWORD previous = 0;
    DWORD size = sizeof previous;
    const bool had_value = RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_DWORD, nullptr,
                                        &previous, &size) == ERROR_SUCCESS;
    const DWORD asked = static_cast<DWORD>(pixels_per_inch);
    if (RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &asked, sizeof asked) !=
        ERROR_SUCCESS) {
        std::fputs("cannot set the screen density for the second run\n", stderr);
        return 1;
    }
    SetEnvironmentVariableW(kRestarted, L"1");
    std::wstring command_line = GetCommandLineW();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    DWORD exit_code = 1;
    std::fflush(stdout);
    if (CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &exit_code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        std::fprintf(stderr, "cannot start the second run: error %lu\n", GetLastError());
    }
    if (had_value)
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &previous, sizeof previous);
    else
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue);
    return static_cast<int>(exit_code);
}

// What `window` shows once it has painted itself now: its client area's pixels, row by row.
inline std::vector<COLORREF> painted_pixels(HWND window) {
    toolkit::win32::paint_now(window);
    RECT client{};
    GetClientRect(window, &client);
    const HDC context = GetDC(window);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) pixels.push_back(GetPixel(context, x, y));
    ReleaseDC(window, context);
    return pixels;
}

inline BOOL CALLBACK find_icon(HWND child, LPARAM found) {
    wchar_t class_name[16] = {};
    GetClassNameW(child, class_name, 16);
    if (lstrcmpiW(class_name, L"Static") != 0 ||
        (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

// Whether a message box shows the system's icon `icon`.
inline bool shows_icon(HWND box, const wchar_t* icon) {
    HWND picture = nullptr;
    EnumChildWindows(box, find_icon, reinterpret_cast<LPARAM>(&picture));
    return picture != nullptr && SendMessageW(picture, STM_GETICON, 0, 0) ==
                                     reinterpret_cast<LRESULT>(LoadIconW(nullptr, icon));
}

}  // namespace toolkit::testing
