// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// What a UI-automation client does with another program's window: start the program, find its
// windows, read their texts, bounds and focus, type and click through window messages, and look
// at the screen. Nothing here knows the program's insides.

#include <windows.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "win32/text.h"
#include "win32/top_level_windows.h"

namespace acceptance {

using win32::to_utf8;
using win32::to_wide;
using win32::top_level_windows_of;

// How many times longer than on a real processor things may take here: under QEMU's
// emulation of a 32-bit processor every call of the program and of this check is translated.
// TARVESCO_TIME_SCALE (1 to 20, 1 when unset) says so; every wait below allows for it.
unsigned time_scale();

// Waits until `done` holds, looking every few milliseconds; whether it held within `timeout_ms`
// (times the time scale).
bool wait_until(const std::function<bool()>& done, DWORD timeout_ms);

// A program started as a separate process. Ended by force if it still runs when this goes.
class Program {
public:
    // Started in `directory` when one is given, else in this program's current folder.
    explicit Program(const std::wstring& file, const std::wstring& directory = {});
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    bool started() const { return process_ != nullptr; }
    DWORD id() const { return id_; }
    HANDLE process() const { return process_; }
    bool running() const;
    // The visible top-level window of the process with this caption, once it shows.
    HWND wait_for_window(const wchar_t* caption, DWORD timeout_ms) const;
    // The exit code once the process has ended within `timeout_ms`.
    std::optional<DWORD> wait_for_exit(DWORD timeout_ms) const;
    void kill() const;

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

std::vector<HWND> children_of(HWND parent);  // direct children only
std::wstring class_of(HWND window);
// The text the system keeps for the window: read without the window's thread answering, so it
// works while that thread is busy. Static controls keep their text there.
std::wstring kept_text(HWND window);
// The text the control itself answers to WM_GETTEXT; nothing when its thread does not answer.
std::optional<std::wstring> text_of(HWND window);
bool set_text(HWND window, const std::wstring& text);
bool select_all(HWND edit);
bool type_char(HWND window, wchar_t character);
RECT client_bounds(HWND child);  // in its parent's client coordinates
// The control of the program's thread that has the keyboard focus.
HWND focus_of(HWND window);
bool is_enabled(HWND window);

// A button's click sent from a thread of its own, since the program handles it synchronously
// and may open a modal box inside the click; meanwhile the caller looks at the window.
class Press {
public:
    explicit Press(HWND button);
    Press(const Press&) = delete;
    Press& operator=(const Press&) = delete;
    ~Press();

    bool done() const { return done_; }
    bool wait(DWORD timeout_ms) const;
    double seconds() const;  // from the click until its handling returned, or until now

private:
    std::atomic<bool> done_{false};
    std::atomic<LONGLONG> end_{0};
    LONGLONG start_ = 0;
    std::thread sender_;
};

// A visible dialog box (#32770) of the process: a message box, for one.
HWND find_dialog_of(DWORD process);

// Pixels on the screen, as they show; empty where the screen cannot be read.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;  // row by row from the top
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    bool operator==(const Capture&) const = default;
};
Capture capture_screen(const RECT& screen_rect);
Capture capture_window(HWND window);  // its whole window rectangle
// An icon drawn here, as a static control draws it, on a background of one colour.
Capture draw_icon(HICON icon, int width, int height, COLORREF background);

}  // namespace acceptance
