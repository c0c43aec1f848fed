// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The test driver on Windows: real messages to the controls' windows, the accessible objects
// that assistive technologies read, and the WinEvents a screen reader hears.

#include "toolkit/tests/driver.h"

#include <gtest/gtest.h>
#include <windows.h>
// Built on windows.h:
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <oleacc.h>

#include <string>
#include <utility>
#include <vector>

#include "toolkit/win32/label.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/tests/support.h"

namespace toolkit::testing {

namespace {

using win32::to_utf8;
using win32::to_wide;

// Drives a live form through its real windows and reads back what a user or a screen reader would
// get. Input goes to a control's handle as messages, and many of the methods then handle the
// thread's pending messages so that the effects are in place on return. The constructor hooks two
// WinEvents, whose callback finds the driver through the global listener and stores what it reads
// until announced() collects it. A modal box holds up the action that opens it, so report_from and
// file_dialog_from set up a ModalHandler first and run the action after.
Rgb rgb_of(COLORREF colour) {
    return Rgb{GetRValue(colour)} << 16 | Rgb{GetGValue(colour)} << 8 | GetBValue(colour);
}

HWND handle_of(const TControl& control) { return control.native().handle; }
std::wstring text_of(HWND window) { return win32::window_text(window); }

// The buffer starts zeroed, so a failed call gives an empty name; a name over 63 characters would
// come back cut.
std::wstring class_of(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The window class that shows each kind of control.
const wchar_t* window_class(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label:
        case ControlKind::Image:
            return L"Static";
        case ControlKind::Edit:
            return L"Edit";
        case ControlKind::Button:
            return L"Button";
        case ControlKind::SpinButton:
            return L"TarvescoSpinButton";
        case ControlKind::OpenDialog:
            // The dialog is no child window of the form, so it gets the empty name, which is no
            // window's class.
            break;
    }
    return L"";
}

LOGFONTW font_of(HWND control) {
    LOGFONTW font{};
    // WM_GETFONT answers null for a control that was given no font; GetObjectW then fails and the
    // zeroed structure is returned.
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    return font;
}

// The family and style of the face that draws a control's font, as its font file names them
// (the name table's records 1 and 2 for Windows): the system substitutes another face, without
// a word, for one it lacks, and may report a substitute under the name asked for.
std::pair<std::string, std::string> drawn_face_of(HWND control) {
    const HDC context = GetDC(control);
    const HGDIOBJ before =
        SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    // GDI wants the tag with its first letter in the lowest byte, hence the shifts that grow from
    // 'n' to 'e'.
    constexpr DWORD kNameTable = 'n' | 'a' << 8 | 'm' << 16 | 'e' << 24;
    std::vector<unsigned char> table;
    // The first call, without a buffer, asks for the size. A font that has no such table gives
    // GDI_ERROR; the table then stays empty and both names come out empty.
    if (const DWORD size = GetFontData(context, kNameTable, 0, nullptr, 0); size != GDI_ERROR) {
        table.resize(size);
        if (GetFontData(context, kNameTable, 0, table.data(), size) != size) table.clear();
    }
    // The context gets its former font back before its release, as the control's font must not
    // stay selected in it.
    SelectObject(context, before);
    ReleaseDC(control, context);

    // Font files are big-endian: the bytes 0x01 0x02 read as 258. Past the end it gives 0, so a
    // truncated table yields zeros and no read outside the vector.
    const auto word = [&table](std::size_t at) -> unsigned {
        return at + 2 <= table.size() ? table[at] << 8 | table[at + 1] : 0;
    };
    const auto name = [&](unsigned id) {
        const std::size_t strings = word(4);
        // The header takes 6 bytes, with the record count at 2 and the start of the strings at 4;
        // each record takes 12. With three records the loop visits 6, 18 and 30, and stops at 42.
        for (std::size_t record = 6; record + 12 <= 6 + 12 * word(2); record += 12) {
            if (word(record) != 3 || word(record + 6) != id) continue;  // Windows, UTF-16BE
            std::wstring text;
            // The record's offset counts from the start of the strings, and its length is in
            // bytes: "Arial" has length 10 and gives five characters. The first record that fits
            // is taken, whatever its language.
            const std::size_t from = strings + word(record + 10);
            for (std::size_t at = from; at < from + word(record + 8); at += 2)
                text += static_cast<wchar_t>(word(at));
            return to_utf8(text);
        }
        return std::string();
    };
    return {name(1), name(2)};
}

Bounds bounds_of(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    // From the screen's coordinates to those of the parent's client area, the RECT passing as two
    // points. With the parent's client area starting at (60, 90), a control at (70, 100) on the
    // screen is at (10, 10).
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

Look look_of(HWND control, const TControl::Native& native) {
    Look look;
    look.bounds = bounds_of(control);
    look.text = to_utf8(text_of(control));
    const LOGFONTW font = font_of(control);
    look.underline = font.lfUnderline != 0;
    if (class_of(control) != L"TarvescoSpinButton") {  // draws no text
        look.family = to_utf8(font.lfFaceName);
        // A negative lfHeight is the height of the characters without internal leading, so -28 is
        // reported as 28.
        look.pixel_height = -font.lfHeight;
        std::tie(look.drawn_family, look.drawn_style) = drawn_face_of(control);
    }
    look.text_colour = rgb_of(native.text_colour);
    // For a control that is no label the cast gives null, and the background and the two flags
    // keep the defaults of Look.
    if (const auto* label = dynamic_cast<const win32::Label*>(native.control.get())) {
        const LONG style = GetWindowLongW(control, GWL_STYLE);
        look.background = rgb_of(label->background_colour());
        // The static control's types are numbers, not single bits, so the type is masked out and
        // compared whole; testing with & alone would also accept other types.
        look.one_line_from_the_top_left = (style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP;
        look.shows_ampersands = (style & SS_NOPREFIX) != 0;
    }
    return look;
}

Role role_of(long role) {
    switch (role) {
        case ROLE_SYSTEM_TEXT:
            return Role::Text;
        case ROLE_SYSTEM_STATICTEXT:
            return Role::Label;
        case ROLE_SYSTEM_PUSHBUTTON:
            return Role::Button;
        case ROLE_SYSTEM_GRAPHIC:
            return Role::Graphic;
        case ROLE_SYSTEM_STATUSBAR:
            return Role::StatusBar;
        case ROLE_SYSTEM_SPINBUTTON:
            return Role::SpinButton;
        default:
            return Role::Other;
    }
}

// EVENT_OBJECT_LIVEREGIONCHANGED, which the headers show only to programs for Windows 8 and
// later.
constexpr DWORD kLiveRegionChanged = 0x8019;

// The driver whose window's WinEvents are being heard; one at a time.
struct Listener {
    HWND window;
    std::vector<std::string> heard;
};
// Global because a WinEvent callback is given no pointer of the caller's. It points into a
// Driver's Native, and the destructor clears it.
Listener* listener = nullptr;

// As a screen reader takes an event: it reads the object at once, the value for a value change
// and the name for a live-region change.
void CALLBACK on_event(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                       DWORD) {
    // Takes events about a window as a whole, not its parts, and just from windows whose top-level
    // window is the form; another window of the process is ignored.
    if (listener == nullptr || window == nullptr || object != OBJID_CLIENT ||
        child != CHILDID_SELF || GetAncestor(window, GA_ROOT) != listener->window)
        return;
    // The hooks deliver out of context, thus after the change itself: two changes made before
    // messages are handled can both be heard with the second text.
    const AccessibleElement read = read_accessible(window);
    listener->heard.push_back(to_utf8(event == EVENT_OBJECT_VALUECHANGE ? read.value : read.name));
}

// Records the text a control shows each time it paints itself, in UTF-8.
class EveryPaint {
public:
    explicit EveryPaint(HWND control) : control_(control) {
        // The subclass keeps this object's address as its data, which is why the object can't be
        // copied and must live as long as the subclass.
        SetWindowSubclass(control_, record, kId, reinterpret_cast<DWORD_PTR>(this));
    }
    EveryPaint(const EveryPaint&) = delete;
    EveryPaint& operator=(const EveryPaint&) = delete;
    ~EveryPaint() { RemoveWindowSubclass(control_, record, kId); }

    std::vector<std::string> painted;

private:
    static constexpr UINT_PTR kId = 0x9C;
    static LRESULT CALLBACK record(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR, DWORD_PTR self) {
        // The text is taken before the control paints, so it is the one this paint shows.
        if (message == WM_PAINT)
            reinterpret_cast<EveryPaint*>(self)->painted.push_back(
                to_utf8(win32::window_text(window)));
        // Passed on in every case: without the control's own painting the window would stay
        // invalid and WM_PAINT would keep coming.
        return DefSubclassProc(window, message, wparam, lparam);
    }

    HWND control_;
};

}  // namespace

Rgb system_colour(Colour::Source source) {
    switch (source) {
        case Colour::Source::WindowText:
            return rgb_of(GetSysColor(COLOR_WINDOWTEXT));
        case Colour::Source::InfoText:
            return rgb_of(GetSysColor(COLOR_INFOTEXT));
        case Colour::Source::Rgb:
            // A plain colour is none of the system's, so it ends at the 0 below.
            break;
    }
    return 0;
}

struct Driver::Native {
    Listener listening;
    HWINEVENTHOOK values = nullptr;
    HWINEVENTHOOK live = nullptr;
    std::unique_ptr<EveryPaint> recorder;
    // Stays empty; it gives painted() something to refer to while nothing is being recorded.
    std::vector<std::string> no_paints;
};

Driver::Driver(TForm& form) : form_(form), native_(std::make_unique<Native>()) {
    native_->listening.window = form.native().window;
    listener = &native_->listening;
    // Limited to this process, on any of its threads. Out of context means that the callback runs
    // on this thread while it handles messages, so nothing is heard between two rounds of
    // handling.
    native_->values = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                      on_event, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    native_->live = SetWinEventHook(kLiveRegionChanged, kLiveRegionChanged, nullptr, on_event,
                                    GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    if (native_->values == nullptr || native_->live == nullptr)
        ADD_FAILURE() << "the window's WinEvents cannot be hooked";
}

Driver::~Driver() {
    if (native_->values != nullptr) UnhookWinEvent(native_->values);
    if (native_->live != nullptr) UnhookWinEvent(native_->live);
    // A driver made later may have taken the listener over; clearing it then would leave that one
    // deaf.
    if (listener == &native_->listening) listener = nullptr;
}

// Kept to the tests that need it: under Wine without a window manager, taking a shown window
// down waits for one, 2 s.
void Driver::show(bool active) {
    form_.show();
    // With active false the window is shown without being asked to become the active one. A
    // failure to activate is reported, yet the test goes on.
    if (active && !activate(form_.native().window)) ADD_FAILURE() << "never active";
    handle_messages();
}

bool Driver::shown(bool going) {
    // For a form that is closing: waits until its handle is null. The handle is read again below,
    // after the wait, as one read earlier would be stale.
    if (going) handle_messages_until([&] { return form_.native().window == nullptr; });
    const HWND window = form_.native().window;
    return window != nullptr && IsWindowVisible(window);
}

Screen Driver::screen() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

Bounds Driver::outer_bounds() {
    RECT outer{};
    // In screen coordinates and with the frame, unlike the client size that window_look gives.
    GetWindowRect(form_.native().window, &outer);
    return {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
}

void Driver::click(const TControl& control) {
    const HWND handle = handle_of(control);
    if (class_of(handle) == L"Button") {
        // The button carries out the press and the release itself on this message; other controls
        // get mouse messages at their middle, (150, 16) for a client area of 300 by 32.
        SendMessageW(handle, BM_CLICK, 0, 0);
    } else {
        RECT client{};
        GetClientRect(handle, &client);
        testing::click(handle, client.right / 2, client.bottom / 2);
    }
    handle_messages();
}

void Driver::click_at(const TControl& control, int x, int y) {
    testing::click(handle_of(control), x, y);
    handle_messages();
}

// No messages are handled here, so a test can look at the pressed state before it calls mouse_up.
void Driver::mouse_down(const TControl& control, int x, int y, bool left) {
    if (left)
        testing::mouse_down(handle_of(control), x, y);
    else
        SendMessageW(handle_of(control), WM_RBUTTONDOWN, MK_RBUTTON, client_point(x, y));
}

void Driver::mouse_move(const TControl& control, int x, int y) {
    testing::mouse_move(handle_of(control), x, y);
}

void Driver::mouse_up(const TControl& control, int x, int y, bool left) {
    // The right button's release carries 0 where its press carried MK_RBUTTON, since no button is
    // held any more.
    if (left)
        testing::mouse_up(handle_of(control), x, y);
    else
        SendMessageW(handle_of(control), WM_RBUTTONUP, 0, client_point(x, y));
}

void Driver::wait(int milliseconds) { handle_messages_for(static_cast<DWORD>(milliseconds)); }

bool Driver::wait_until(const std::function<bool()>& done, int milliseconds) {
    return handle_messages_until(done, static_cast<DWORD>(milliseconds));
}

Report Driver::report_from(const std::function<void()>& action) {
    Report report;
    const HWND owner = form_.native().window;
    // Works while the box is open. It counts as modal if the form owns it and is disabled
    // meanwhile. When no box opens, the report goes back with its defaults.
    const ModalHandler handler([&report, owner](HWND box) {
        report = {
            .shown = true,
            .caption = to_utf8(text_of(box)),
            .text = to_utf8(text_of(GetDlgItem(box, 0xFFFF))),
            .error_icon = shows_icon(box, IDI_HAND),
            .only_ok = GetDlgItem(box, IDOK) != nullptr && GetDlgItem(box, IDCANCEL) == nullptr &&
                       GetDlgItem(box, IDYES) == nullptr,
            .modal = GetWindow(box, GW_OWNER) == owner && !IsWindowEnabled(owner),
            .plain_text = std::nullopt,  // the system's message box has no other kind of text
        };
        // Closes the box as its OK would; until then action() below doesn't return.
        SendMessageW(box, WM_COMMAND, IDOK, 0);
    });
    action();
    return report;
}

FileDialog Driver::file_dialog_from(const std::function<void()>& action,
                                    const std::optional<std::string>& path) {
    FileDialog seen;
    const HWND owner = form_.native().window;
    const ModalHandler handler([&seen, &path, owner](HWND dialog) {
        RECT bounds{};
        GetWindowRect(dialog, &bounds);
        wchar_t chosen[1024] = {};
        // The size is in characters, and the buffers start zeroed, so a message that fails leaves
        // an empty string.
        SendMessageW(dialog, CDM_GETFILEPATH, 1024, reinterpret_cast<LPARAM>(chosen));
        wchar_t name_field[1024] = {};
        SendMessageW(dialog, CDM_GETSPEC, 1024, reinterpret_cast<LPARAM>(name_field));
        // No list of file types; the open-as-read-only box shows.
        const LRESULT file_types = SendDlgItemMessageW(dialog, cmb1, CB_GETCOUNT, 0, 0);
        // A missing box counts as hidden, as IsWindowVisible is false for a null handle.
        const bool read_only_box = IsWindowVisible(GetDlgItem(dialog, chx1)) != FALSE;
        seen.shown = true;
        seen.title = to_utf8(text_of(dialog));
        seen.modal = !IsWindowEnabled(owner);
        seen.outer = {bounds.left, bounds.top, bounds.right - bounds.left,
                      bounds.bottom - bounds.top};
        seen.screen_width = GetSystemMetrics(SM_CXSCREEN);
        seen.screen_height = GetSystemMetrics(SM_CYSCREEN);
        // With an empty name field no file is proposed, so whatever path the dialog gave is
        // dropped.
        seen.opens_with = *name_field != L'\0' ? to_utf8(chosen) : std::string();
        seen.one_file_of_any_type = file_types == 0 && read_only_box;
        // Spells out what was found for a failure message, for example "0 file types, the
        // read-only box shown".
        seen.kind = std::to_string(file_types) + " file types, the read-only box " +
                    (read_only_box ? "shown" : "hidden");
        if (path) {
            // As a person does: the full path into the name field, then Open.
            const std::wstring wide = to_wide(*path);
            // The name field is a combo box, cmb13, or a plain edit, edt1, depending on the
            // dialog, so both are set. Sending makes sure that the text is in before Open and that
            // the string is still alive.
            SendMessageW(dialog, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(wide.c_str()));
            SendMessageW(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(wide.c_str()));
            // Posted, not sent: the dialog closes after this handler has returned, not underneath
            // it.
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        } else {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    action();
    return seen;
}

void Driver::focus(const TControl& control) { SetFocus(handle_of(control)); }

// GetFocus answers for the calling thread's windows, so the test must run on the thread that made
// the form.
bool Driver::has_focus(const TControl& control) { return GetFocus() == handle_of(control); }

bool Driver::takes_focus(const TControl& control) {
    // Tells whether the Tab key stops at the control, read from its style; the focus itself isn't
    // moved.
    return (GetWindowLongW(handle_of(control), GWL_STYLE) & WS_TABSTOP) != 0;
}

namespace {

void press_on(HWND target, Key key) {
    switch (key) {
        case Key::Enter:
            return press_key(target, VK_RETURN);
        case Key::KeypadEnter:
            // Both Enter keys share VK_RETURN; the last argument is what tells them apart.
            return press_key(target, VK_RETURN, true);
        case Key::Space:
            return press_key(target, VK_SPACE);
        case Key::Escape:
            press_key(target, VK_ESCAPE);
            return handle_messages();
        case Key::Tab:
            return press_key(target, VK_TAB);
        case Key::Up:
            press_key(target, VK_UP, true);
            return handle_messages();
        case Key::Down:
            press_key(target, VK_DOWN, true);
            return handle_messages();
        case Key::Delete:
            // An edit control deletes forward on the key's press but backward on the character, so
            // the two keys go as different messages. Both go straight to the target, past the
            // message loop.
            SendMessageW(target, WM_KEYDOWN, VK_DELETE, 1);
            return;
        case Key::Backspace:
            SendMessageW(target, WM_CHAR, VK_BACK, 1);
            return;
    }
}

}  // namespace

void Driver::press(const TControl& control, Key key) { press_on(handle_of(control), key); }

// Some window of this thread must have the focus, or the key has no target.
void Driver::press(Key key) { press_on(GetFocus(), key); }

void Driver::type(const TControl& field, std::string_view text) {
    // One message for each UTF-16 unit, so a character outside the basic plane arrives as two. The
    // 1 is the repeat count.
    for (const wchar_t key : to_wide(text)) SendMessageW(handle_of(field), WM_CHAR, key, 1);
}

void Driver::paste(const TControl& field, std::string_view text) {
    // As a person does with the mouse or Ctrl+V.
    const std::wstring wide = to_wide(text);
    // The comma with void() lets a function without a result report the failure and leave in one
    // statement.
    if (!OpenClipboard(nullptr)) return ADD_FAILURE() << "the clipboard cannot be opened", void();
    EmptyClipboard();
    // The clipboard wants movable memory and a terminated text, hence the one more: "12" takes 3
    // units, 6 bytes.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    auto* copy = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, copy);
    GlobalUnlock(memory);
    // From here on the system owns the memory, so it isn't freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    // Everything is selected first, so the paste replaces the field's text and doesn't add to it.
    SendMessageW(handle_of(field), EM_SETSEL, 0, -1);
    SendMessageW(handle_of(field), WM_PASTE, 0, 0);
}

void Driver::select_all(const TControl& field) { SendMessageW(handle_of(field), EM_SETSEL, 0, -1); }

void Driver::place_caret(const TControl& field, int position) {
    // Equal ends make an empty selection, which is a caret: position 2 in "500" lies before the
    // last 0.
    SendMessageW(handle_of(field), EM_SETSEL, static_cast<WPARAM>(position), position);
}

std::string Driver::text(const TControl& control) { return to_utf8(text_of(handle_of(control))); }

int Driver::text_width(const TControl& control, std::string_view text) {
    // Measured with the control's own font, whether or not the control shows this text.
    return win32::text_width(control.native().font, to_wide(text));
}

int Driver::text_height(const TControl& control) {
    return win32::text_height(control.native().font);
}

std::optional<std::string> Driver::tooltip(const TControl& control) {
    if (form_.native().tooltip == nullptr) return std::nullopt;
    const HWND tooltip = form_.native().tooltip->handle();
    const auto tools = SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0);
    for (WPARAM index = 0; index < static_cast<WPARAM>(tools); ++index) {
        TTTOOLINFOW tool{};
        // The size without the structure's last field, which the common controls before version 6
        // also accept; they refuse the full size.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        std::wstring tip(256, L'\0');
        tool.lpszText = tip.data();
        SendMessageW(tooltip, TTM_ENUMTOOLSW, index, reinterpret_cast<LPARAM>(&tool));
        // Tools are told apart by the handle of their control. Going through c_str() cuts the
        // padding after the tip's terminator.
        if (tool.uId == reinterpret_cast<UINT_PTR>(handle_of(control))) return to_utf8(tip.c_str());
    }
    return std::nullopt;
}

namespace {

struct Search {
    const TForm* form;
    std::string_view name;
    ControlKind kind;
    HWND found;
};

BOOL CALLBACK match_control(HWND child, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    // TRUE goes on to the next child. Case is ignored, as Windows does for class names. Label and
    // Image are both "Static", so this test can't tell them apart.
    if (lstrcmpiW(class_of(child).c_str(), window_class(search.kind)) != 0) return TRUE;
    const TControl* control = search.form->native().control_of(child);
    if (control == nullptr) return TRUE;
    const bool named = control->name() == search.name;
    // A label without a name is found by its text; one with a name is found just by that name.
    const bool unnamed_label = control->name().empty() && to_utf8(text_of(child)) == search.name;
    if (!named && !unnamed_label) return TRUE;
    search.found = child;
    // Ends the enumeration, so the first match is the one kept.
    return FALSE;
}

}  // namespace

std::optional<Look> Driver::find(std::string_view name, ControlKind kind) {
    Search search{&form_, name, kind, nullptr};
    EnumChildWindows(form_.native().window, match_control, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return std::nullopt;
    return look_of(search.found, form_.native().control_of(search.found)->native());
}

Look Driver::look(const TControl& control) { return look_of(handle_of(control), control.native()); }

WindowLook Driver::window_look() {
    const HWND window = form_.native().window;
    RECT client{};
    // A client area starts at (0, 0), so its right and bottom are its width and height.
    GetClientRect(window, &client);
    // WS_CAPTION is two bits, one of them the plain border's, so it is compared whole below; a
    // window with just a border would otherwise seem to have a caption.
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    return {.title = to_utf8(text_of(window)),
            .client_width = client.right,
            .client_height = client.bottom,
            .resizable = (style & WS_THICKFRAME) != 0,
            .close_button = (style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU),
            .minimize_button = (style & WS_MINIMIZEBOX) != 0,
            .maximize_button = (style & WS_MAXIMIZEBOX) != 0,
            .help_button = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CONTEXTHELP) != 0,
            .background = rgb_of(form_.native().colour),
            .enabled = IsWindowEnabled(window) != FALSE,
            .caption_bar = true};
}

std::vector<Rgb> Driver::pixels(const TControl& control) {
    std::vector<Rgb> pixels;
    // A COLORREF has red in its lowest byte and Rgb has it in the highest: yellow, 0x00FFFF,
    // becomes 0xFFFF00.
    for (const COLORREF pixel : painted_pixels(handle_of(control))) pixels.push_back(rgb_of(pixel));
    return pixels;
}

namespace {

Accessible read(HWND window) {
    const AccessibleElement element = read_accessible(window);
    Accessible read;
    read.found = element.found;
    read.role = role_of(element.role);
    read.name = to_utf8(element.name);
    read.value = to_utf8(element.value);
    read.passed_over = (element.state & STATE_SYSTEM_INVISIBLE) != 0;
    // Its simple children, where it has them, are its actions.
    for (long child = 1; child <= element.children; ++child) {
        // Child numbers start at 1, as 0 is the element itself. A child without a default action
        // is left out.
        const AccessibleElement part = read_accessible(window, child);
        if (part.default_action.empty()) continue;
        // Both lists grow together, so an action and its spoken name share an index.
        read.actions.push_back(to_utf8(part.default_action));
        read.spoken_actions.push_back(to_utf8(part.name));
    }
    return read;
}

}  // namespace

Accessible Driver::accessible() { return read(form_.native().window); }

Accessible Driver::accessible(const TControl& control) { return read(handle_of(control)); }

bool Driver::act(const TControl& control, std::string_view action) {
    const HWND handle = handle_of(control);
    const AccessibleElement element = read_accessible(handle);
    for (long child = 1; child <= element.children; ++child) {
        // Compares with the text that read() lists under actions, and the first child that has it
        // is used. When none has it, nothing is done and the result is false.
        if (to_utf8(read_accessible(handle, child).default_action) != action) continue;
        const bool done = do_accessible_action(handle, child);
        // Lets the action's effects take place before the test looks at them.
        handle_messages();
        return done;
    }
    return false;
}

std::vector<std::string> Driver::announced() {
    // The events of the last action arrive once the thread next handles its messages.
    handle_messages_for(100);
    // Empties the list as it hands it over, so each call gives the news since the last one; what
    // showing the form said is included unless it was collected before.
    return std::exchange(native_->listening.heard, {});
}

void Driver::record_paints(const TControl& label) {
    // The old recorder must go first. Both use the same procedure and id, so on the same control
    // the old one's destructor would otherwise remove the new one's subclass, and no paint would
    // be recorded.
    native_->recorder.reset();
    native_->recorder = std::make_unique<EveryPaint>(handle_of(label));
}

const std::vector<std::string>& Driver::painted() const {
    // The list goes on growing as the control paints; the reference holds until the next
    // record_paints or the driver's end.
    return native_->recorder ? native_->recorder->painted : native_->no_paints;
}

}  // namespace toolkit::testing
