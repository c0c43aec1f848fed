// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The Windows program checked from outside, as a UI-automation client meets it:
//   tarvesco_acceptance PROGRAM
// starts PROGRAM (tarvesco.exe) as a process of its own, twice, and reads and drives its window
// through the window's child windows and window messages only. Each check prints one line,
// "ok: ..." or "FAIL: ..."; the exit code is 1 when any check failed.
//
// It needs the screen it runs on at 120 pixels per inch, where the window has its designed
// layout, and nothing else on that screen that could take the focus.

#include <windows.h>
// Built on windows.h:
#include <winioctl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/acceptance/client.h"
#include "toolkit/scaling.h"
#include "ui/tests/designed_layout.h"

namespace {

using namespace acceptance;

// No check may hang: after this long everything stops with a failure. A whole pass takes some
// 15 s under Wine.
constexpr DWORD kWholeCheckMs = 60000;
// The time given to wait_for_window, so that a slow start of the program is not taken for a
// missing window.
constexpr DWORD kStartMs = 20000;
// For answers that need no more than the window's own message handling: a focus change, a box
// closing, a new text in the field.
constexpr DWORD kQuickMs = 3000;
constexpr DWORD kRunMs = 30000;  // a whole read of the large file

// The expected announcements count whole records of this many bytes. The small files sit on either
// side of the boundary: 6143 bytes hold no record, 6144 bytes hold one.
constexpr std::int64_t kRecord = 6144;
// The cast comes before the shift because 4 << 30 does not fit a 32-bit int. At 4294973440 bytes
// the size is past what 32 bits can hold, so a size cut to 32 bits on its way to the status line
// would show there.
constexpr std::int64_t kLargeFile = (std::int64_t{4} << 30) + kRecord;
// The large file is read whole in under two seconds here: a limit of one second is tried on a
// file that no machine reads in one.
constexpr std::int64_t kHugeFile = (std::int64_t{64} << 30) + kRecord;

// ---- reporting ----

int failures = 0;

// Hands `passed` back, so a caller can stop where later steps depend on it. `detail` is printed on
// failure only; a value wanted in passing lines too has to be part of `what`.
bool check(bool passed, const std::string& what, const std::string& detail = {}) {
    if (!passed) ++failures;
    // The joined string is a temporary that lives until the end of the whole printf statement, so
    // the pointer from c_str() stays valid while it is printed.
    std::printf("%s: %s%s\n", passed ? "ok" : "FAIL", what.c_str(),
                passed || detail.empty() ? "" : (" (" + detail + ")").c_str());
    // Flushed line by line, so that the lines already written are not left in a buffer when the
    // watchdog ends the process.
    std::fflush(stdout);
    return passed;
}

// For something worth knowing that is neither a pass nor a failure: the failure count, and with it
// the exit code, stays as it is.
void note(const std::string& what) {
    std::printf("note: %s\n", what.c_str());
    std::fflush(stdout);
}

std::string quoted(const std::wstring& text) { return "\"" + to_utf8(text) + "\""; }
std::string quoted(const wchar_t* text) { return quoted(std::wstring(text)); }

// A missing answer is written without quotation marks, which keeps it apart from an empty text,
// shown as "".
std::string quoted(const std::optional<std::wstring>& text) {
    return text ? quoted(*text) : "no answer";
}

// ---- the temporary files the runs read ----

class TemporaryFolder {
public:
    // The process id in the name keeps two passes running at the same time out of each other's
    // files.
    TemporaryFolder() {
        wchar_t temporary[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temporary);
        // GetTempPathW's answer ends with a backslash, so the folder name follows it directly.
        path_ = std::wstring(temporary) + L"tarvesco-acceptance-" +
                std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    // A copy would delete the files in its destructor while the original still needs them.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() { remove(); }

    const std::wstring& path() const { return path_; }
    std::wstring file(const wchar_t* name) const { return path_ + L"\\" + name; }

    // Sized without writing, so that a large file takes no room.
    bool make_file(const wchar_t* name, std::int64_t size, bool sparse = false) {
        const std::wstring path = file(name);
        const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        // Listed as soon as it exists and before it is sized, so that a file whose sizing fails is
        // deleted with the others.
        files_.push_back(path);
        // Marked before the size is set, so that the long stretch never written takes no room on
        // the disk. A refusal does not fail the file; it is only remembered, and the value is that
        // of the last file asked to be sparse.
        if (sparse) {
            DWORD returned = 0;
            sparse_marked_ = DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0,
                                             &returned, nullptr) != FALSE;
        }
        LARGE_INTEGER end{};
        end.QuadPart = size;
        LARGE_INTEGER written{};
        // Moving the pointer past the end changes nothing by itself; SetEndOfFile makes that
        // position the file's length. The size is then read back, so that true means the file
        // really has it.
        const bool sized = SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) &&
                           SetEndOfFile(handle) && GetFileSizeEx(handle, &written) &&
                           written.QuadPart == size;
        // The handle shares nothing, so the program under test could not open the file while this
        // one is open.
        CloseHandle(handle);
        return sized;
    }

    bool sparse_marked() const { return sparse_marked_; }

    // The files go before the folder, since RemoveDirectoryW removes an empty directory only. The
    // watchdog calls this as well as the destructor; the cleared list leaves a second call no
    // files to delete.
    void remove() {
        for (const std::wstring& path : files_) DeleteFileW(path.c_str());
        files_.clear();
        RemoveDirectoryW(path_.c_str());
    }

private:
    std::wstring path_;
    std::vector<std::wstring> files_;
    bool sparse_marked_ = false;
};

// Ends the checks with a failure once they have taken too long: the program it watches is ended
// and the files are removed.
class Watchdog {
public:
    // The event is a manual-reset one and starts unset: once set it stays set, even when that
    // happens before the thread gets to its wait. The thread is started in the body, when the
    // members that guard() reads are ready.
    explicit Watchdog(TemporaryFolder& folder)
        : folder_(folder), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        thread_ = std::thread([this] { guard(); });
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    // The order counts: the event wakes the thread, join waits until it has left guard(), and only
    // then may the event's handle and the members go.
    ~Watchdog() {
        SetEvent(stop_);
        thread_.join();
        CloseHandle(stop_);
    }

    // While it exists, the watchdog ends this program.
    class Watching {
    public:
        // Declare it after its Program. Locals are destroyed in reverse order, so the handle is
        // then taken back from the watchdog before the Program it came from is gone.
        Watching(Watchdog& watchdog, const Program& program) : watchdog_(watchdog) {
            watchdog_.program_ = program.process();
        }
        Watching(const Watching&) = delete;
        Watching& operator=(const Watching&) = delete;
        ~Watching() { watchdog_.program_ = nullptr; }

    private:
        Watchdog& watchdog_;
    };

private:
    void guard() {
        // The limit grows with time_scale(): a scale of 2 makes it 120 s.
        const DWORD whole_ms = kWholeCheckMs * time_scale();
        // Being woken by the event is the normal end: the checks finished in time and there is
        // nothing to stop.
        if (WaitForSingleObject(stop_, whole_ms) != WAIT_TIMEOUT) return;
        std::printf("FAIL: the checks did not end within %lu s: stopped\n",
                    static_cast<unsigned long>(whole_ms / 1000));
        std::fflush(stdout);
        // The handle is read once into a local, because the main thread may clear it between a
        // test and a use. The program is ended before the files are removed, as a file held open
        // without delete sharing cannot be deleted.
        if (const HANDLE program = program_) TerminateProcess(program, 3);
        folder_.remove();
        // The main thread may be stuck in a wait, so the whole process is ended from here. No
        // destructor of its locals runs then, which is why the folder was removed by hand just
        // before.
        ExitProcess(1);
    }

    TemporaryFolder& folder_;
    HANDLE stop_;
    // Written by the main thread through Watching and read by the guard thread, hence atomic. Null
    // means there is no program to end.
    std::atomic<HANDLE> program_ = nullptr;
    std::thread thread_;
};

// ---- the window as designed at 120 pixels per inch: the window tests' own table ----

using toolkit::Bounds;
using ui::testing::DesignedControl;
using ui::testing::kDesigned;
using Kind = toolkit::ControlKind;

// The window class that a control of the layout is; nullptr: a class of the program's own.
const wchar_t* class_name_of(Kind kind) {
    // No default label, so that a compiler can point here when a kind is added to ControlKind.
    switch (kind) {
        case Kind::Label:
        case Kind::Image:
            return L"Static";
        case Kind::Edit:
            return L"Edit";
        case Kind::Button:
            return L"Button";
        case Kind::SpinButton:
        case Kind::OpenDialog:
            break;
    }
    return nullptr;
}

// The client area in pixels at 120 pixels per inch. The colour check also takes its sample points
// from it.
constexpr int kClientWidth = 554;
constexpr int kClientHeight = 348;

// Window class names do not depend on case, so "STATIC" and "Static" are the same class.
bool is_standard_class(const std::wstring& name) {
    for (const wchar_t* standard : {L"Static", L"Edit", L"Button"})
        if (lstrcmpiW(name.c_str(), standard) == 0) return true;
    return false;
}

// Position plays no part here, so a control in the wrong place is still found and then reported
// with the place it has. For a class of the program's own, the first child still left that is not
// a standard control is taken, whatever its text.
bool matches(const DesignedControl& expected, HWND child) {
    const std::wstring name = class_of(child);
    const wchar_t* class_name = class_name_of(expected.kind);
    if (class_name == nullptr) return !is_standard_class(name);
    return lstrcmpiW(name.c_str(), class_name) == 0 &&
           text_of(child).value_or(L"\x1") == to_wide(expected.text);
}

// The main window and the controls the checks use.
struct Window {
    DWORD process = 0;
    HWND main = nullptr;
    HWND caption = nullptr;  // "Fichero:"
    HWND estado = nullptr;
    HWND image = nullptr;
    HWND edit1 = nullptr;
    HWND empezar = nullptr;
    HWND salir = nullptr;
    HWND segundos = nullptr;
    HWND spin = nullptr;
    HWND buscar = nullptr;

    // Used in messages only. The null handle has a name as well, since no control may have the
    // focus.
    std::string name_of(HWND control) const {
        const std::pair<HWND, const char*> names[] = {
            {edit1, "Edit1"},       {empezar, "Empezar"},  {salir, "Salir"},
            {segundos, "segundos"}, {spin, "SpinButton1"}, {buscar, "Buscar fichero"},
            {main, "the window"},   {nullptr, "nothing"}};
        for (const auto& [window, name] : names)
            if (window == control) return name;
        return "another window";
    }
};

std::string describe(const Bounds& bounds) {
    return std::to_string(bounds.left) + "," + std::to_string(bounds.top) + " " +
           std::to_string(bounds.width) + "x" + std::to_string(bounds.height);
}

// The layout table has a corner and a size where the system gives two corners: a rectangle from
// 10,20 to 110,45 becomes 10,20 100x25.
Bounds bounds_of(HWND child) {
    const RECT rect = client_bounds(child);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// ---- checks of the window at rest ----

void check_frame(HWND main) {
    check(kept_text(main) == L"Tarvesco", "window: a top-level window captioned \"Tarvesco\"");

    const LONG style = GetWindowLongW(main, GWL_STYLE);
    const LONG ex_style = GetWindowLongW(main, GWL_EXSTYLE);
    // WS_CAPTION is two bits together, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
    // plain test would accept a window with just one of them.
    const bool dialog_frame = (style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) &&
                              !(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) &&
                              (ex_style & WS_EX_DLGMODALFRAME) && !(ex_style & WS_EX_CONTEXTHELP);
    char styles[64];
    std::snprintf(styles, sizeof styles, "style %08lx, extended %08lx",
                  static_cast<unsigned long>(style), static_cast<unsigned long>(ex_style));
    check(dialog_frame,
          "window style: caption bar, system menu, dialog frame without caption icon, no "
          "minimise, maximise or help box, no sizing border",
          styles);

    // What the frame answers where the pointer goes: the close box, and nothing that sizes.
    RECT outer{};
    // WM_NCHITTEST takes screen coordinates, which is what GetWindowRect gives, so the points
    // below need no conversion.
    GetWindowRect(main, &outer);
    std::vector<LRESULT> hits;
    const auto hit = [&](LONG x, LONG y) {
        // Starts as HTNOWHERE, a code that none of the checks below looks for, and the call gives
        // up after two seconds, so a window that does not answer cannot hold up the checks.
        DWORD_PTR answer = HTNOWHERE;
        SendMessageTimeoutW(main, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 2000, &answer);
        hits.push_back(static_cast<LRESULT>(answer));
    };
    RECT client{};
    GetClientRect(main, &client);
    // Where the client area begins on the screen; everything above it is the caption bar and the
    // top edge.
    POINT client_origin{0, 0};
    ClientToScreen(main, &client_origin);
    // A grid over that band, 2 pixels apart across and 3 down: fine enough to meet the boxes
    // without asking for each pixel. Its first row is the top edge, so the loops after it need to
    // cover just the sides and the bottom.
    for (LONG x = outer.left; x < outer.right; x += 2)
        for (LONG y = outer.top; y < client_origin.y; y += 3) hit(x, y);
    // The two outermost pixel columns on each side, where a sizing border would answer. The right
    // and bottom values of a window rectangle lie just outside the window, hence the -1 and -2.
    for (const LONG x : {outer.left, outer.left + 1, outer.right - 2, outer.right - 1})
        for (LONG y = outer.top; y < outer.bottom; y += 7) hit(x, y);
    for (const LONG y : {outer.bottom - 2, outer.bottom - 1})
        for (LONG x = outer.left; x < outer.right; x += 7) hit(x, y);
    const auto seen = [&](LRESULT code) {
        return std::find(hits.begin(), hits.end(), code) != hits.end();
    };
    bool sizes = false;
    // The eight sizing codes for edges and corners are consecutive numbers from HTLEFT to
    // HTBOTTOMRIGHT, so one loop covers them.
    for (LRESULT code = HTLEFT; code <= HTBOTTOMRIGHT; ++code) sizes = sizes || seen(code);
    check(seen(HTCLOSE) && seen(HTCAPTION) && !seen(HTMINBUTTON) && !seen(HTMAXBUTTON) &&
              !seen(HTHELP) && !sizes,
          "window frame as the pointer finds it: a caption and a close box; no minimise, "
          "maximise or help box; no edge or corner that sizes");

    // A client rectangle starts at 0,0, so its right and bottom are the width and the height.
    check(client.right == kClientWidth && client.bottom == kClientHeight,
          "window client area 554x348",
          std::to_string(client.right) + "x" + std::to_string(client.bottom));

    const int screen_width = GetSystemMetrics(SM_CXSCREEN);
    const int screen_height = GetSystemMetrics(SM_CYSCREEN);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // Each half is rounded down by itself, which can differ by a pixel from halving the
    // difference: on a screen 1280 wide, a window 561 wide is expected at 640 - 280 = 360, where
    // (1280 - 561) / 2 would give 359.
    const int left = screen_width / 2 - width / 2;
    const int top = screen_height / 2 - height / 2;
    check(outer.left == left && outer.top == top,
          "window centred: outer " + std::to_string(width) + "x" + std::to_string(height) + " at " +
              std::to_string(left) + "," + std::to_string(top) + " on a " +
              std::to_string(screen_width) + "x" + std::to_string(screen_height) + " screen",
          "found at " + std::to_string(outer.left) + "," + std::to_string(outer.top));
}

// Finds every control of the layout among the window's children; the rest is unexpected.
std::optional<Window> check_layout(DWORD process, HWND main) {
    // Each child that matches is taken off this list, so one child cannot stand for two controls,
    // and what remains at the end is unexpected.
    std::vector<HWND> children = children_of(main);
    Window window{.process = process, .main = main};
    bool all_found = true;
    for (const DesignedControl& expected : kDesigned) {
        const auto found = std::find_if(children.begin(), children.end(),
                                        [&](HWND child) { return matches(expected, child); });
        const wchar_t* class_name = class_name_of(expected.kind);
        const std::string what =
            std::string("layout: ") + expected.name + " (" +
            (class_name ? to_utf8(class_name) : std::string("a class of its own")) +
            (*expected.text ? ", " + quoted(to_wide(expected.text)) : "") + ") at " +
            describe(expected.bounds);
        if (found == children.end()) {
            // check returns the false it was given, which marks the layout as incomplete. The loop
            // goes on, so one pass names all the controls that are missing.
            all_found = check(false, what, "no such child window");
            continue;
        }
        // The handle is copied first, as erase makes the iterator invalid.
        const HWND child = *found;
        children.erase(found);
        const Bounds bounds = bounds_of(child);
        // A wrong place or a hidden control counts as a failure but leaves all_found alone: the
        // control exists, so the later checks can still use it.
        check(bounds == expected.bounds && IsWindowVisible(child),
              what + (class_name ? "" : ", class " + to_utf8(class_of(child))),
              "found at " + describe(bounds) + (IsWindowVisible(child) ? "" : ", hidden"));
        // A std::string, so that == compares the characters and not two pointers.
        const std::string name = expected.name;
        if (name == "Fichero:") window.caption = child;
        if (name == "estado") window.estado = child;
        if (name == "Image1") window.image = child;
        if (name == "Edit1") window.edit1 = child;
        if (name == "Button1") window.empezar = child;
        if (name == "Button2") window.salir = child;
        // The kind is tested too, so that a control of another kind under the same name cannot
        // take the field's place.
        if (name == "segundos" && expected.kind == Kind::Edit) window.segundos = child;
        if (name == "SpinButton1") window.spin = child;
        if (name == "Button3") window.buscar = child;
    }
    std::string extra;
    for (const HWND child : children)
        extra += " " + to_utf8(class_of(child)) + " " + quoted(text_of(child));
    check(children.empty(), "layout: no child window beyond the twelve controls", extra);
    // The later checks send messages to these handles, so no Window is handed out while a control
    // is missing.
    if (!all_found) return std::nullopt;
    return window;
}

// std::unique drops only equal neighbours, so the copy is sorted first: blue, yellow, blue becomes
// blue, blue, yellow and counts as 2.
std::size_t distinct_colours(const Capture& capture) {
    std::vector<COLORREF> colours = capture.pixels;
    std::sort(colours.begin(), colours.end());
    return static_cast<std::size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

bool contains(const Capture& capture, COLORREF colour) {
    return std::find(capture.pixels.begin(), capture.pixels.end(), colour) != capture.pixels.end();
}

Capture capture_client(HWND control) {
    RECT rect{};
    GetClientRect(control, &rect);
    // With no target window the rectangle is mapped to screen coordinates. A RECT is laid out as
    // two POINTs, hence the cast and the count of 2.
    MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return capture_screen(rect);
}

// What the screen shows: the window's blue, the status line on the tooltip-text colour, yellow
// captions, and a picture.
void check_colours(const Window& window) {
    const Capture client = capture_client(window.main);
    // The fixed sample points below lie inside a capture of exactly this size, so nothing is
    // sampled from any other.
    if (!check(client.width == kClientWidth && client.height == kClientHeight,
               "screen: the window's client area can be read from the screen"))
        return;
    const COLORREF blue = RGB(0, 0, 255);
    const COLORREF yellow = RGB(255, 255, 0);
    const COLORREF info_text = GetSysColor(COLOR_INFOTEXT);
    const Capture caption = capture_client(window.caption);
    const Capture status = capture_client(window.estado);
    check(client.at(2, 2) == blue && client.at(kClientWidth - 3, kClientHeight - 3) == blue,
          "screen: the window's background is blue");
    // The emptiness test comes first because at() needs a pixel to read. The background is sampled
    // at one point near the right edge, while yellow may be anywhere, since where the letters fall
    // depends on the font.
    check(!status.pixels.empty() && status.at(status.width - 2, status.height / 2) == info_text &&
              contains(status, yellow),
          "screen: the status line in yellow on the tooltip-text colour");
    check(!caption.pixels.empty() && caption.at(0, 0) == blue && contains(caption, yellow),
          "screen: the caption \"Fichero:\" in yellow on blue");
    const Capture picture = capture_client(window.image);
    // A plain fill or an empty frame has a few colours at most; more than 16 are taken as a
    // picture.
    check(picture.width == 201 && picture.height == 209 && distinct_colours(picture) > 16,
          "screen: Image1 shows a picture", std::to_string(distinct_colours(picture)) + " colours");
}

// Tab through the dialog manager's own path: the key posted to the focused control, as typed.
void check_tab_order(const Window& window) {
    // The focus may arrive a little after the window shows, so it is waited for and not read just
    // once.
    check(wait_until([&] { return focus_of(window.main) == window.edit1; }, kQuickMs),
          "focus: Edit1 has the keyboard focus once the window shows",
          "focus on " + window.name_of(focus_of(window.main)));
    // The stops after Edit1, which comes last again so that the round is seen to close.
    const HWND expected[] = {window.empezar, window.salir, window.segundos, window.buscar,
                             window.edit1};
    std::string path = window.name_of(focus_of(window.main));
    bool as_expected = true;
    for (const HWND next : expected) {
        const HWND from = focus_of(window.main);
        // Posted and not sent: a posted key goes through the program's message loop, where Tab is
        // turned into a move of the focus. A sent one would go straight to the control's window
        // procedure.
        PostMessageW(from, WM_KEYDOWN, VK_TAB, 0x000F0001);
        PostMessageW(from, WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC00F0001));
        // The wait's own answer is not needed: if the focus stays, `now` equals `from`, which
        // fails the comparison and shows in the path.
        wait_until([&] { return focus_of(window.main) != from; }, kQuickMs);
        const HWND now = focus_of(window.main);
        path += " -> " + window.name_of(now);
        // One wrong stop is enough to fail, but the walk goes on, so that the message shows the
        // whole round.
        as_expected = as_expected && now == next;
    }
    check(as_expected,
          "tab order: Edit1 -> Empezar -> Salir -> segundos -> Buscar fichero -> Edit1, the "
          "spin button passed by",
          path);
}

// ---- runs of the read-speed test ----

struct BoxSeen {
    std::wstring caption;
    std::wstring text;
    std::vector<std::wstring> buttons;  // the texts of the visible buttons
    bool ok_is_idok = false;
    std::string icon;  // which system icon it shows, as the screen shows it
    bool window_disabled = false;
    bool closed = false;
};

struct Outcome {
    bool finished = false;  // the click's handling returned
    std::wstring status_before;
    std::vector<std::wstring> statuses;  // every other text the status line showed, in order
    // Empty when the run brought up no box.
    std::optional<BoxSeen> box;
    double seconds = 0;  // from the click until its handling returned
    // Empty when the painting was not watched, or when the run ended before the screen could be
    // compared; neither says anything about the program.
    std::optional<bool> announcement_painted;

    // Falls back on the text from before the click, so run_test can compare with it from the first
    // poll on and store only changes.
    std::wstring last_status() const { return statuses.empty() ? status_before : statuses.back(); }
    bool showed(const std::wstring& status) const {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }
};

// Which of the system's icons the box's icon control shows on the screen.
std::string icon_shown(HWND box) {
    HWND icon_control = nullptr;
    // The low bits of a static control's style are one number and not separate flags, so they are
    // masked out and compared whole with SS_ICON.
    for (const HWND child : children_of(box))
        if (lstrcmpiW(class_of(child).c_str(), L"Static") == 0 &&
            (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child))
            icon_control = child;
    if (icon_control == nullptr) return "none";
    const struct {
        const wchar_t* id;
        const char* name;
    } system_icons[] = {{IDI_HAND, "stop"},
                        {IDI_EXCLAMATION, "exclamation"},
                        {IDI_ASTERISK, "information"},
                        {IDI_QUESTION, "question"}};
    std::string shown = "an unknown one";
    // The icon may be painted a little after the box shows.
    wait_until(
        [&] {
            const Capture screen = capture_client(icon_control);
            // Nothing captured yet: ask again at the next poll. The lines below need a size and a
            // first pixel.
            if (screen.pixels.empty()) return false;
            for (const auto& [id, name] : system_icons) {
                // Each system icon is drawn at the captured size on the colour of the capture's
                // corner pixel, which is taken for the box's background, and the two pictures must
                // agree in full.
                const Capture drawn =
                    draw_icon(LoadIconW(nullptr, id), screen.width, screen.height, screen.at(0, 0));
                if (drawn == screen) {
                    shown = name;
                    return true;
                }
            }
            return false;
        },
        1000);
    // Still "an unknown one" if no icon matched within the second.
    return shown;
}

// Has to be called while the box is open: whether the main window is disabled can be seen only
// then. The caller closes the box afterwards.
BoxSeen read_box(HWND box, const Window& window) {
    BoxSeen seen;
    seen.caption = kept_text(box);
    seen.text = kept_text(GetDlgItem(box, 0xFFFF));
    for (const HWND child : children_of(box))
        if (lstrcmpiW(class_of(child).c_str(), L"Button") == 0 && IsWindowVisible(child))
            seen.buttons.push_back(kept_text(child));
    seen.ok_is_idok = GetDlgItem(box, IDOK) != nullptr && IsWindowVisible(GetDlgItem(box, IDOK));
    seen.window_disabled = !is_enabled(window.main);
    // Read last, because it may wait up to a second for the icon to be painted.
    seen.icon = icon_shown(box);
    return seen;
}

// Puts `path` into Edit1 and presses Empezar, watching the status line meanwhile; a box that
// comes up is read and closed with its OK button.
Outcome run_test(const Window& window, const std::wstring& path, bool watch_painting = false) {
    Outcome outcome;
    // The text is read back before the click, so a run never starts on another path. The Outcome
    // returned here has `finished` false, so a caller that requires a finished run fails too.
    if (!set_text(window.edit1, path) || text_of(window.edit1) != path) {
        check(false, "Edit1 takes the path " + quoted(path));
        return outcome;
    }
    // Taken before the click, to be compared with the screen during the run.
    const Capture before = watch_painting ? capture_client(window.estado) : Capture{};
    outcome.status_before = kept_text(window.estado);
    // The click is handled while this function goes on: the loop below watches the window until
    // done() says that the handling has returned.
    const Press press(window.empezar);
    wait_until(
        [&] {
            // The status line is polled, so a text replaced between two polls goes unseen.
            const std::wstring status = kept_text(window.estado);
            if (status != outcome.last_status()) {
                outcome.statuses.push_back(status);
                // Given time to show, the new text must be on the screen while the run goes on.
                if (watch_painting && !outcome.announcement_painted) {
                    Sleep(200);
                    const Capture during = capture_client(window.estado);
                    // done() is asked after the capture. If the run is over by then, the picture
                    // may already show the result, so the question is left open.
                    if (!press.done()) outcome.announcement_painted = during != before;
                }
            }
            // Only the first box of a run is read and closed. While it is open the click's
            // handling cannot return, so it has to be closed from here for done() to become true.
            if (!outcome.box) {
                if (const HWND box = find_dialog_of(window.process)) {
                    outcome.box = read_box(box, window);
                    // Posted, so that this call returns at once; whether the box really closes is
                    // then watched with a time limit.
                    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
                    outcome.box->closed = wait_until(
                        [&] { return !IsWindow(box) || !IsWindowVisible(box); }, kQuickMs);
                }
            }
            return press.done();
        },
        kRunMs);
    outcome.finished = press.done();
    outcome.seconds = press.seconds();
    // One more look, since the last text may have been set between the final poll's reading of the
    // status line and the end of the click.
    const std::wstring status = kept_text(window.estado);
    if (status != outcome.last_status()) outcome.statuses.push_back(status);
    return outcome;
}

std::string describe(const Outcome& outcome) {
    std::string text = outcome.finished ? "" : "the click was not handled in time; ";
    text += "status line " + quoted(outcome.status_before) + ", then:";
    for (const std::wstring& status : outcome.statuses) text += " " + quoted(status);
    if (outcome.box)
        text += "; box " + quoted(outcome.box->caption) + " " + quoted(outcome.box->text);
    return text;
}

// An error report as the program shows it: the program's title as caption, one OK button, the
// stop icon, the window disabled while it is open and enabled again once it is closed.
void check_error_report(const Window& window, const Outcome& outcome, const std::wstring& text,
                        const std::string& what) {
    // The rest needs a box to look into, so the function stops here without one. `finished` is
    // required as well: closing the report must let the click's handling return.
    if (!check(outcome.box.has_value() && outcome.box->text == text && outcome.finished,
               what + ": the error report says " + quoted(text), describe(outcome)))
        return;
    const BoxSeen& box = *outcome.box;
    std::string buttons;
    for (const std::wstring& button : box.buttons) buttons += " " + quoted(button);
    check(box.caption == L"Tarvesco" && box.buttons.size() == 1 && box.ok_is_idok &&
              box.icon == "stop",
          what + ": the report is captioned \"Tarvesco\" with one OK button and the stop icon",
          "caption " + quoted(box.caption) + ", buttons" + buttons + ", icon " + box.icon);
    // The two halves come from different moments: window_disabled was read while the box was open,
    // is_enabled asks now.
    check(box.window_disabled && box.closed && is_enabled(window.main),
          what + ": the window is disabled while the report is open and enabled once OK closes it");
}

const std::wregex kResult(LR"(^(\d+) KBytes / (\d+\.\d\d) segundos=(\d+) KB/s$)");

struct Result {
    long long kilobytes;
    double seconds;
    long long rate;
};

// The whole text must match, so a result with anything before or after it gives no value. "6
// KBytes / 0.02 segundos=300 KB/s" gives 6, 0.02 and 300.
std::optional<Result> parse_result(const std::wstring& status) {
    std::wsmatch parts;
    if (!std::regex_match(status, parts, kResult)) return std::nullopt;
    return Result{std::stoll(parts[1].str()), std::stod(parts[2].str()),
                  std::stoll(parts[3].str())};
}

// The rate is the kilobytes over the seconds before they were rounded to two decimals.
bool rate_fits(const Result& result) {
    // With 0.00 shown, the subtraction below would make the divisor negative; 0.01 is the smallest
    // time shown that gives a usable range.
    if (result.seconds < 0.01) return false;
    // The time shown may be off by half a hundredth either way. For 6000 KB in 2.00 s the true
    // time lies between 1.995 and 2.005 s, so rates from 2992 to 3008 are accepted; floor and ceil
    // leave open which way the program rounds.
    const double fastest = static_cast<double>(result.kilobytes) / (result.seconds - 0.005);
    const double slowest = static_cast<double>(result.kilobytes) / (result.seconds + 0.005);
    const auto rate = static_cast<double>(result.rate);
    return rate >= std::floor(slowest) && rate <= std::ceil(fastest);
}

void check_missing(const Window& window, const std::wstring& path, const std::string& what) {
    const Outcome outcome = run_test(window, path);
    check(outcome.finished && !outcome.box && outcome.last_status() == L"Fichero no existente",
          what + ": \"Fichero no existente\"", describe(outcome));
}

void check_whole_large_file(const Window& window, const std::wstring& path) {
    // Whole records only: 4294973440 bytes hold 699051 records of 6144 bytes, which makes
    // 4294969344; the 4096 bytes left over are not announced.
    const std::wstring announcement = L"Leyendo del fichero 4294969344 bytes.";
    const Outcome outcome = run_test(window, path, true);
    check(outcome.finished && !outcome.box && outcome.showed(announcement),
          "4 GiB + 6144 bytes, limit 999: the status line announces " + quoted(announcement) +
              " during the run",
          describe(outcome));
    // This asks whether there is an answer at all; the check inside asks what it is. A run too
    // quick to be looked at gives a note and no failure.
    if (outcome.announcement_painted)
        check(*outcome.announcement_painted,
              "4 GiB + 6144 bytes: the announcement reaches the screen while the run goes on");
    else
        note("the run ended before the announcement's painting could be looked at");
    const auto result = parse_result(outcome.last_status());
    // 4294969344 / 1024 = 4194306, so the kilobytes follow from the announced bytes and not from
    // the file's size.
    if (!check(result && result->kilobytes == 4194306,
               "4 GiB + 6144 bytes: the result \"4194306 KBytes / X.XX segundos=N KB/s\"",
               describe(outcome)))
        return;
    char detail[160];
    std::snprintf(detail, sizeof detail, "%s; the click took %.3f s",
                  to_utf8(outcome.last_status()).c_str(), outcome.seconds);
    // The measured time lies within the click's handling, so it cannot be longer. The 0.01 s
    // allows for the result being rounded to two decimals.
    check(rate_fits(*result) && result->seconds <= outcome.seconds + 0.01,
          std::string("4 GiB + 6144 bytes: the rate is the kilobytes over the seconds, which the "
                      "click's handling lasted at least: ") +
              detail,
          detail);
}

void check_one_second(const Window& window, const std::wstring& path) {
    // The limit is not set here: the caller's last click on the spin button has to have left the
    // field at 1.
    const Outcome outcome = run_test(window, path);
    const auto result = parse_result(outcome.last_status());
    char detail[200];
    std::snprintf(detail, sizeof detail, "%s; the click took %.3f s",
                  to_utf8(outcome.last_status()).c_str(), outcome.seconds);
    // `result` is tested before it is read, as the status line may hold no result. The band for
    // the measured time is fixed; only the limit for the whole click grows with time_scale().
    check(outcome.finished && !outcome.box && result && result->seconds >= 0.99 &&
              result->seconds <= 1.10 && rate_fits(*result) && outcome.seconds < 3.0 * time_scale(),
          "limit 1 s on 64 GiB + 6144 bytes: the run stops at the limit, 0.99 to 1.10 s "
          "measured, under " +
              std::to_string(3 * time_scale()) + " s in all: " + detail,
          describe(outcome));
}

// No record to read: as a rule the clock does not tick between the readings around the loop,
// and the zero elapsed time gives the floating-point report; if it ticks, a result line.
void check_zero_elapsed(const Window& window, const std::wstring& path, std::int64_t size,
                        const std::wstring& report, const std::wregex& result_line) {
    const std::string what = std::to_string(size) + " bytes";
    // The division drops the part of a record: 6143 bytes announce 0 and 6144 bytes announce 6144.
    const std::wstring announcement =
        L"Leyendo del fichero " + std::to_wstring(size / kRecord * kRecord) + L" bytes.";
    Outcome outcome;
    int tries = 0;
    // Tried again, up to three times in all, only while a proper result line comes without a box.
    // A box, an unfinished click or some other text ends the loop at once and is judged below.
    do {
        outcome = run_test(window, path);
        ++tries;
    } while (!outcome.box && tries < 3 && outcome.finished &&
             std::regex_match(outcome.last_status(), result_line));
    if (outcome.box) {
        check_error_report(window, outcome, report, what);
        // The report comes in place of a result, so the announcement is the last text the status
        // line showed.
        check(outcome.last_status() == announcement,
              what + ": the status line keeps " + quoted(announcement) + " (report on try " +
                  std::to_string(tries) + ")",
              describe(outcome));
    } else {
        // Also reached when the click did not finish or the text was wrong, so the conditions are
        // asked again here.
        check(outcome.finished && outcome.showed(announcement) &&
                  std::regex_match(outcome.last_status(), result_line),
              what + ": the clock ticked on each of " + std::to_string(tries) +
                  " tries, so a result line came in place of " + quoted(report),
              describe(outcome));
    }
}

// ---- the time-limit field and its spin button ----

struct FieldStep {
    const char* how;  // "set": the whole text replaced; "type": keys typed at the caret;
                      // "select and type": the whole text selected, then keys typed
    const wchar_t* input;
    // The text the field shows after the step, which for a refused input is the text from before
    // it.
    const wchar_t* expected;
};

// Each step starts from the text the one before it left, so the order matters: 1000 is refused and
// leaves the 12 set before it, and after 50 and 500 another typed 0 would make 5000, so 500 stays.
// The last step leaves 999 for the spin button's checks.
const FieldStep kFieldSteps[] = {
    {"set", L"0", L"999"},   {"set", L"5", L"5"},
    {"set", L"", L"5"},      {"set", L"007", L"7"},
    {"set", L"$A", L"10"},   {"set", L" 12", L"12"},
    {"set", L"12 ", L"12"},  {"set", L"1000", L"12"},
    {"set", L"-3", L"12"},   {"select and type", L"5", L"5"},
    {"type", L"0", L"50"},   {"type", L"0", L"500"},
    {"type", L"0", L"500"},  {"select and type", L"-", L"500"},
    {"set", L"999", L"999"},
};

void check_field(const Window& window) {
    for (const FieldStep& step : kFieldSteps) {
        const std::string how = step.how;
        bool sent = true;
        if (how == "set") {
            sent = set_text(window.segundos, step.input);
        } else {
            // If the selection fails, `sent` turns false and no key is typed, as the keys would go
            // into the old text.
            if (how == "select and type") sent = select_all(window.segundos);
            for (const wchar_t* key = step.input; *key != L'\0'; ++key)
                sent = sent && type_char(window.segundos, *key);
        }
        const auto text = text_of(window.segundos);
        // An optional without a value equals no text, so a field that does not answer fails.
        check(sent && text == step.expected,
              "segundos: " + how + " " + quoted(step.input) + " -> " + quoted(step.expected),
              "shows " + quoted(text));
    }
}

// A click on one half of the spin button, as the mouse gives it: pressed and released inside.
void check_spin(const Window& window, bool up, const std::wstring& expected) {
    RECT client{};
    GetClientRect(window.spin, &client);
    // The middle of the upper or the lower half: in a client area 25 pixels high, y is 6 or 18.
    const LPARAM point =
        MAKELPARAM(client.right / 2, up ? client.bottom / 4 : client.bottom * 3 / 4);
    const HWND focus_before = focus_of(window.main);
    PostMessageW(window.spin, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(window.spin, WM_LBUTTONUP, 0, point);
    wait_until([&] { return text_of(window.segundos) == expected; }, kQuickMs);
    const auto text = text_of(window.segundos);
    const HWND focus_after = focus_of(window.main);
    // The focus must not be on the spin button even if it was there before the click, hence the
    // test besides the comparison of before and after.
    check(text == expected && focus_after != window.spin && focus_after == focus_before,
          std::string("spin button: a click on its ") + (up ? "upper" : "lower") + " half -> " +
              quoted(expected) + ", the focus stays on " + window.name_of(focus_before),
          "shows " + quoted(text) + ", focus on " + window.name_of(focus_after));
}

// ---- closing ----

void check_exit(const Program& program, const std::string& how) {
    // An empty answer means the program did not end in time. It does not equal 0, so it fails as a
    // wrong exit code does.
    const auto code = program.wait_for_exit(10000);
    check(code == 0u, how + ": the program ends with exit code 0",
          code ? "exit code " + std::to_string(*code) : "still running");
}

int check_program(const std::wstring& program_file) {
    // Declared before the watchdog, which keeps a reference to it, and so destroyed after the
    // watchdog's thread has ended.
    TemporaryFolder folder;
    Watchdog watchdog(folder);
    const std::wstring large = folder.file(L"large.bin");
    const std::wstring short_file = folder.file(L"short.bin");
    const std::wstring record = folder.file(L"record.bin");
    const std::wstring huge = folder.file(L"huge.bin");
    // The && stops at the first file that cannot be made; the folder's destructor removes those
    // made until then.
    if (!check(folder.make_file(L"large.bin", kLargeFile, true) &&
                   folder.make_file(L"huge.bin", kHugeFile, true) &&
                   folder.make_file(L"short.bin", kRecord - 1) &&
                   folder.make_file(L"record.bin", kRecord),
               "files: 4 GiB + 6144 and 64 GiB + 6144 bytes (sparse), 6143 and 6144 bytes in " +
                   to_utf8(folder.path())))
        return 1;
    if (!folder.sparse_marked())
        note("the large files could not be marked sparse; the host's file system keeps them so");

    {
        // The block ends the first program's objects before the second start, so that the two do
        // not overlap.
        const Program program(program_file);
        const Watchdog::Watching watching(watchdog, program);
        if (!check(program.started(), "the program starts")) return 1;
        const HWND main = program.wait_for_window(L"Tarvesco", kStartMs);
        if (!check(main != nullptr, "a window captioned \"Tarvesco\" shows")) return 1;
        check_frame(main);
        const std::optional<Window> found = check_layout(program.id(), main);
        // Without all the controls there is nothing to drive, and check_layout has already
        // reported what is missing.
        if (!found) return 1;
        const Window& window = *found;
        check_colours(window);
        check_tab_order(window);

        check_missing(window, L"Introduce aquí el fichero",
                      "Empezar with the untouched text \"Introduce aquí el fichero\"");
        // Runs before the spin button's checks, which leave a limit of one second in the field.
        check_whole_large_file(window, large);
        check_missing(window, folder.file(L"nada.bin"), "a name that does not exist");
        // No whole record fits, so the rate is 0 KB over a time of zero: 0 / 0 is an invalid
        // operation and not a division by zero.
        check_zero_elapsed(window, short_file, kRecord - 1, L"Invalid floating point operation.",
                           std::wregex(LR"(^0 KBytes / 0\.\d\d segundos=0 KB/s$)"));
        // The directory search does find the folder, but the platform's exists() accepts only an
        // entry that is not a directory.
        check_missing(window, folder.path(), "a folder");
        // One record makes 6 KB, and 6 over a time of zero is a division by zero, hence another
        // report than for the shorter file.
        check_zero_elapsed(window, record, kRecord, L"Floating point division by zero.",
                           std::wregex(LR"(^6 KBytes / \d+\.\d\d segundos=\d+ KB/s$)"));
        {
            // Another program holds the file without sharing it.
            const HANDLE held = CreateFileW(record.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
            const Outcome outcome = run_test(window, record);
            // Released once the run is over. An open that failed left no handle to close.
            if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
            // 32 is ERROR_SHARING_VIOLATION, the system's answer to opening a file that another
            // handle does not share.
            check_error_report(window, outcome, L"I/O error 32.", "a file held without sharing");
            // The failure comes when the file is opened, before its size could be announced.
            check(outcome.statuses.empty(),
                  "a file held without sharing: the status line keeps its text", describe(outcome));
        }
        // The directory search accepts the wildcard and finds a file, so the name counts as
        // existing; CreateFileW then refuses the same name with 123, ERROR_INVALID_NAME.
        check_error_report(window, run_test(window, folder.path() + L"\\*.bin"), L"I/O error 123.",
                           "a wildcard name whose first match is a file");

        check_field(window);
        // The field holds 999 here, so the clicks try both ends of the range: up from 999 gives 1,
        // down from 1 gives 999, and the last one leaves the limit of 1 s that check_one_second
        // needs.
        check_spin(window, true, L"1");
        check_spin(window, false, L"999");
        check_spin(window, true, L"1");
        check_one_second(window, huge);

        // Posted, so that nothing here waits for an answer from a window that is about to go.
        PostMessageW(window.salir, BM_CLICK, 0, 0);
        check_exit(program, "Salir");
    }
    {
        const Program program(program_file);
        const Watchdog::Watching watching(watchdog, program);
        const HWND main = program.wait_for_window(L"Tarvesco", kStartMs);
        if (check(main != nullptr, "second start: a window captioned \"Tarvesco\" shows")) {
            // What the close box, Alt+F4 and the system menu's Close ask for.
            PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
            check_exit(program, "Close (the close box's command)");
        }
    }
    // The count also covers the checks whose answer was not looked at above.
    return failures == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The printed texts are UTF-8, and some hold letters outside ASCII.
    SetConsoleOutputCP(CP_UTF8);
    // Positions and sizes in the screen's own pixels, as the program sees them.
    SetProcessDPIAware();
    // Wrong use ends with 2, apart from the 1 of a failed check, so a script can tell the two
    // apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvesco_acceptance PROGRAM\n");
        return 2;
    }
    const int result = check_program(argv[1]);
    std::printf("%s\n", result == 0 ? "all checks passed" : "some checks FAILED");
    return result;
}
