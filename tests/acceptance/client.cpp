// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "tests/acceptance/client.h"

#include <cwchar>

namespace acceptance {

namespace {

// How long one message to the program may take before it counts as unanswered.
constexpr UINT kAnswerMs = 5000;
// A click's handling may run a whole read-speed test.
constexpr UINT kClickMs = 120000;

// Raw performance-counter ticks mean nothing alone: only the difference of two readings, divided
// by ticks_per_second(), gives seconds.
LONGLONG now_ticks() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double ticks_per_second() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart);
}

// True means only that the window's thread answered within kAnswerMs. The answer itself goes to
// `result`, so an answer of zero stays distinct from no answer.
bool send(HWND window, UINT message, WPARAM wparam, LPARAM lparam, DWORD_PTR* result = nullptr) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL, kAnswerMs,
                               result != nullptr ? result : &ignored) != 0;
}

struct ChildList {
    HWND parent;
    std::vector<HWND> children;
};

BOOL CALLBACK collect_child(HWND child, LPARAM data) {
    auto& list = *reinterpret_cast<ChildList*>(data);
    // EnumChildWindows walks grandchildren too, so the parent test keeps the direct children
    // alone.
    if (GetParent(child) == list.parent) list.children.push_back(child);
    return TRUE;
}

// A 32-bit bitmap of the given size selected into a memory context compatible with the screen.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        screen_ = GetDC(nullptr);
        memory_ = CreateCompatibleDC(screen_);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        // The previous bitmap is kept because the destructor must select it back: a bitmap still
        // selected into a context cannot be deleted.
        if (bitmap_ != nullptr) old_ = SelectObject(memory_, bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() {
        if (bitmap_ != nullptr) {
            SelectObject(memory_, old_);
            DeleteObject(bitmap_);
        }
        DeleteDC(memory_);
        ReleaseDC(nullptr, screen_);
    }

    bool ready() const { return bitmap_ != nullptr; }
    HDC screen() const { return screen_; }
    HDC context() const { return memory_; }

    Capture pixels() const {
        // GDI may batch its drawing, so it is flushed before the bitmap's memory is read directly.
        GdiFlush();
        Capture capture{.width = width_, .height = height_, .pixels = {}};
        const auto* pixels = static_cast<const DWORD*>(bits_);
        // Rows of 32-bit pixels need no padding, so the bitmap is one run of width times height
        // values.
        for (int i = 0; i < width_ * height_; ++i) {
            const DWORD pixel = pixels[i];
            // The bitmap holds 0x00RRGGBB while a COLORREF is 0x00BBGGRR: 0x00FF8000 becomes
            // 0x000080FF.
            capture.pixels.push_back(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
        }
        return capture;
    }

private:
    int width_;
    int height_;
    HDC screen_ = nullptr;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

}  // namespace

unsigned time_scale() {
    // Read once, at the first call; a later change of the variable has no effect.
    static const unsigned scale = [] {
        wchar_t text[8] = {};
        const DWORD length = GetEnvironmentVariableW(L"TARVESCO_TIME_SCALE", text, 8);
        // A value that does not fit makes the call return the size needed, 8 or more, and an unset
        // one returns 0; both give 1. "12" gives 12, while "50" and "abc" (parsed as 0) fall
        // outside the range below and give 1 as well.
        const unsigned long value = length > 0 && length < 8 ? std::wcstoul(text, nullptr, 10) : 1;
        return value >= 1 && value <= 20 ? static_cast<unsigned>(value) : 1U;
    }();
    return scale;
}

bool wait_until(const std::function<bool()>& done, DWORD timeout_ms) {
    const ULONGLONG end = GetTickCount64() + ULONGLONG{timeout_ms} * time_scale();
    for (;;) {
        // Tested before the clock, so `done` is asked at least once even with a timeout of 0, and
        // once more after the last sleep.
        if (done()) return true;
        if (GetTickCount64() >= end) return false;
        Sleep(5);
    }
}

Program::Program(const std::wstring& file, const std::wstring& directory) {
    // Quoted so that a path with spaces stays one argument, and held in a string of its own
    // because CreateProcessW may write into the command line.
    std::wstring command_line = L"\"" + file + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &started))
        return;
    CloseHandle(started.hThread);
    // The handle stays open for the object's life, which also keeps the system from giving the id
    // to another process. After a failed start it stays null, and the other methods test for that.
    process_ = started.hProcess;
    id_ = started.dwProcessId;
}

Program::~Program() {
    if (process_ == nullptr) return;
    kill();
    CloseHandle(process_);
}

bool Program::running() const {
    return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

HWND Program::wait_for_window(const wchar_t* caption, DWORD timeout_ms) const {
    HWND found = nullptr;
    wait_until(
        [&] {
            for (const HWND window : top_level_windows_of(id_))
                if (IsWindowVisible(window) && kept_text(window) == caption) found = window;
            // A process that has ended can show no window, so the wait stops early; null thus
            // means either timed out or ended.
            return found != nullptr || !running();
        },
        timeout_ms);
    return found;
}

std::optional<DWORD> Program::wait_for_exit(DWORD timeout_ms) const {
    if (process_ == nullptr ||
        WaitForSingleObject(process_, timeout_ms * time_scale()) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(process_, &code)) return std::nullopt;
    return code;
}

void Program::kill() const {
    if (!running()) return;
    // Termination only begins here, hence the wait after it. A program ended this way reports exit
    // code 3.
    TerminateProcess(process_, 3);
    WaitForSingleObject(process_, 5000);
}

std::vector<HWND> children_of(HWND parent) {
    ChildList list{parent, {}};
    // The enumeration finishes before the call returns, so the callback may safely fill this local
    // list.
    EnumChildWindows(parent, collect_child, reinterpret_cast<LPARAM>(&list));
    return list.children;
}

std::wstring class_of(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring kept_text(HWND window) {
    // Room for 1023 characters and the terminator; a longer text is cut.
    std::wstring text(1024, L'\0');
    const int length = InternalGetWindowText(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

std::optional<std::wstring> text_of(HWND window) {
    DWORD_PTR length = 0;
    if (!send(window, WM_GETTEXTLENGTH, 0, 0, &length)) return std::nullopt;
    // WM_GETTEXT counts the terminator in its size, hence the extra character. The reported length
    // may exceed the real one, so the text is cut afterwards to what was copied.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), &copied))
        return std::nullopt;
    text.resize(copied);
    return text;
}

// Tells whether the window answered, not whether it accepted the text.
bool set_text(HWND window, const std::wstring& text) {
    return send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool select_all(HWND edit) { return send(edit, EM_SETSEL, 0, -1); }

// The repeat count 1 in the key data, as one key press types it.
bool type_char(HWND window, wchar_t character) { return send(window, WM_CHAR, character, 1); }

RECT client_bounds(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // Null stands for the screen; the rectangle is converted as two points, its top-left and
    // bottom-right corners.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

HWND focus_of(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // GetFocus would see only the calling thread's focus, so the window's own thread is asked
    // about.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

bool is_enabled(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_DISABLED) == 0; }

Press::Press(HWND button) : start_(now_ticks()) {
    sender_ = std::thread([this, button] {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, kClickMs, &result);
        // Stored before done_, so that whoever sees done_ set also reads a valid end_. Both are
        // set as well when the send gives up after kClickMs.
        end_ = now_ticks();
        done_ = true;
    });
}

Press::~Press() {
    // The thread uses this object's members, so it must end first. This blocks while the click is
    // being handled: a modal box it opened has to be closed before the Press goes out of scope.
    if (sender_.joinable()) sender_.join();
}

bool Press::wait(DWORD timeout_ms) const {
    return wait_until([this] { return done_.load(); }, timeout_ms);
}

double Press::seconds() const {
    const LONGLONG end = done_ ? end_.load() : now_ticks();
    return static_cast<double>(end - start_) / ticks_per_second();
}

HWND find_dialog_of(DWORD process) {
    for (const HWND window : top_level_windows_of(process))
        if (IsWindowVisible(window) && class_of(window) == L"#32770") return window;
    return nullptr;
}

Capture capture_screen(const RECT& screen_rect) {
    const int width = screen_rect.right - screen_rect.left;
    const int height = screen_rect.bottom - screen_rect.top;
    if (width <= 0 || height <= 0) return {};
    const Canvas canvas(width, height);
    if (!canvas.ready() || !BitBlt(canvas.context(), 0, 0, width, height, canvas.screen(),
                                   screen_rect.left, screen_rect.top, SRCCOPY))
        return {};
    return canvas.pixels();
}

Capture capture_window(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // Copied from the screen, so another window lying over this one shows in the capture.
    return capture_screen(rect);
}

Capture draw_icon(HICON icon, int width, int height, COLORREF background) {
    const Canvas canvas(width, height);
    if (!canvas.ready()) return {};
    const HBRUSH brush = CreateSolidBrush(background);
    const RECT all{0, 0, width, height};
    // The icon's transparent parts leave the canvas as it is, so the background must be painted
    // first.
    FillRect(canvas.context(), &all, brush);
    DeleteObject(brush);
    // Zero sizes without DI_DEFAULTSIZE draw the icon at its own size, unscaled: a 16 by 16 icon
    // on a 32 by 32 canvas fills the top-left quarter.
    DrawIconEx(canvas.context(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    return canvas.pixels();
}

}  // namespace acceptance
