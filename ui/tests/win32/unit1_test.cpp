// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The main window on Windows, on the Win32 backend: built from its layout, driven through real
// messages on the display, as a person and as assistive technologies meet it.

#include <gtest/gtest.h>
#include <windows.h>
// Built on windows.h:
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <oleacc.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "speedtest/tests/test_support.h"
#include "toolkit/application.h"
#include "toolkit/scaling.h"
#include "toolkit/win32/label.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/picture.h"
#include "toolkit/win32/tests/support.h"
#include "ui/Unit1.h"
#include "ui/tests/designed_layout.h"
#include "ui/tests/window_cases.h"

namespace {

using toolkit::win32::to_utf8;
using toolkit::win32::to_wide;
namespace testing_support = toolkit::testing;

using ui::testing::density_of;
using ui::testing::DesignedControl;
using ui::testing::drawn_face;
using ui::testing::kDesigned;

constexpr COLORREF kBlue = RGB(0, 0, 255);

COLORREF colorref(toolkit::Colour colour) { return RGB(colour.red, colour.green, colour.blue); }

// The window class that shows each kind of control.
const wchar_t* window_class(toolkit::ControlKind kind) {
    switch (kind) {
        case toolkit::ControlKind::Label:
        case toolkit::ControlKind::Image:
            return L"Static";
        case toolkit::ControlKind::Edit:
            return L"Edit";
        case toolkit::ControlKind::Button:
            return L"Button";
        case toolkit::ControlKind::SpinButton:
            return L"TarvescoSpinButton";
        case toolkit::ControlKind::OpenDialog:
            break;
    }
    return L"";
}

HWND window_of(const ui::TForm1& form) { return form.native().window; }
HWND handle_of(const toolkit::TControl* control) { return control->native().handle; }
std::wstring text_of(HWND window) { return toolkit::win32::window_text(window); }

std::wstring class_of(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

struct Search {
    const ui::TForm1* form;
    const DesignedControl* expected;
    HWND found;
};

BOOL CALLBACK match_control(HWND child, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    if (lstrcmpiW(class_of(child).c_str(), window_class(search.expected->kind)) != 0) return TRUE;
    const toolkit::TControl* control = search.form->native().control_of(child);
    if (control == nullptr) return TRUE;
    const bool named = control->name() == search.expected->name;
    const bool unnamed_label =
        control->name().empty() && to_utf8(text_of(child)) == search.expected->name;
    if (!named && !unnamed_label) return TRUE;
    search.found = child;
    return FALSE;
}

HWND find_control(const ui::TForm1& form, const DesignedControl& expected) {
    Search search{&form, &expected, nullptr};
    EnumChildWindows(window_of(form), match_control, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

LOGFONTW font_of(HWND control) {
    LOGFONTW font{};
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
    constexpr DWORD kNameTable = 'n' | 'a' << 8 | 'm' << 16 | 'e' << 24;
    std::vector<unsigned char> table;
    if (const DWORD size = GetFontData(context, kNameTable, 0, nullptr, 0); size != GDI_ERROR) {
        table.resize(size);
        if (GetFontData(context, kNameTable, 0, table.data(), size) != size) table.clear();
    }
    SelectObject(context, before);
    ReleaseDC(control, context);

    const auto word = [&table](std::size_t at) -> unsigned {
        return at + 2 <= table.size() ? table[at] << 8 | table[at + 1] : 0;
    };
    const auto name = [&](unsigned id) {
        const std::size_t strings = word(4);
        for (std::size_t record = 6; record + 12 <= 6 + 12 * word(2); record += 12) {
            if (word(record) != 3 || word(record + 6) != id) continue;  // Windows, UTF-16BE
            std::wstring text;
            const std::size_t from = strings + word(record + 10);
            for (std::size_t at = from; at < from + word(record + 8); at += 2)
                text += static_cast<wchar_t>(word(at));
            return to_utf8(text);
        }
        return std::string();
    };
    return {name(1), name(2)};
}

toolkit::Bounds bounds_of(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

struct Report {
    bool shown = false;
    std::string caption;
    std::string text;
    bool stop_icon = false;
    bool only_ok = false;
};

// Presses Empezar; an error report that comes up is read and closed.
Report run_test(ui::TForm1& form) {
    Report report;
    const testing_support::ModalHandler handler([&report](HWND box) {
        report = {
            .shown = true,
            .caption = to_utf8(text_of(box)),
            .text = to_utf8(text_of(GetDlgItem(box, 0xFFFF))),
            .stop_icon = testing_support::shows_icon(box, IDI_HAND),
            .only_ok = GetDlgItem(box, IDOK) != nullptr && GetDlgItem(box, IDCANCEL) == nullptr,
        };
        SendMessageW(box, WM_COMMAND, IDOK, 0);
    });
    SendMessageW(handle_of(form.Button1), BM_CLICK, 0, 0);
    return report;
}

HWND segundos_of(const ui::TForm1& form) { return handle_of(form.segundos); }

// Replaces the whole text of the field with `text` as one paste, as a person does with the
// mouse or Ctrl+V.
void paste_over(HWND field, const std::wstring& text) {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* copy = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, copy);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    SendMessageW(field, EM_SETSEL, 0, -1);
    SendMessageW(field, WM_PASTE, 0, 0);
}

void type_key(HWND field, wchar_t key) { SendMessageW(field, WM_CHAR, key, 1); }

// What the field must always show: limite, within its bounds, in plain decimal form.
bool shows_limite(const ui::TForm1& form, HWND field) {
    return form.limite >= ui::kShortestLimit && form.limite <= ui::kLongestLimit &&
           text_of(field) == std::to_wstring(form.limite);
}

// A file in the system's temporary folder, removed with this object. Sized without writing,
// so that a large one takes no room.
class TemporaryFile {
public:
    TemporaryFile(const std::wstring& name, std::int64_t size) {
        wchar_t folder[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, folder);
        path_ = std::wstring(folder) + name;
        const HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        DWORD returned = 0;
        DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        LARGE_INTEGER end{};
        end.QuadPart = size;
        made_ = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
        CloseHandle(file);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { DeleteFileW(path_.c_str()); }

    bool made() const { return made_; }
    std::string path() const { return to_utf8(path_); }
    const std::wstring& wide_path() const { return path_; }

private:
    std::wstring path_;
    bool made_ = false;
};

class Unit1Test : public testing::Test {};

// For what needs the window on the screen with the keyboard focus. Kept to the tests that do:
// under Wine without a window manager, taking a shown window down waits for one, 2 s.
void show_and_activate(ui::TForm1& form) {
    form.show();
    testing_support::activate(window_of(form));
    testing_support::handle_messages();
}

// ---- The layout, and where it depends on the screen's density

// The window as built, and after each move to a monitor of another density in turn, where it
// must stand exactly as if built on that monitor.
struct DensityChanges {
    const char* name;
    std::vector<int> pixels_per_inch;
};

const DensityChanges kDensityChanges[] = {
    {"as built", {}},
    {"to 96, 120, 144 and 96", {96, 120, 144, 96}},
    {"to 120 and 192", {120, 192}},
};

// What Windows sends a per-monitor aware window moved to a monitor of that density: the new
// density and the rectangle it suggests, here the one the window has when built there (Wine
// draws every frame at the system's density).
void move_to_density(ui::TForm1& form, int pixels_per_inch) {
    const auto density = density_of(pixels_per_inch);
    ASSERT_TRUE(density) << "no expectations for " << pixels_per_inch << " dpi";
    const HWND window = window_of(form);
    RECT outer{0, 0, density->scaled(554), density->scaled(348)};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    RECT suggested{form.left(), form.top(), form.left() + outer.right - outer.left,
                   form.top() + outer.bottom - outer.top};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(pixels_per_inch, pixels_per_inch),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(form.pixels_per_inch(), pixels_per_inch);
}

void expect_controls_as_designed(ui::TForm1& form);
void expect_window_as_designed(ui::TForm1& form);

// `expect` holds of a form as built, and after each move of every row of kDensityChanges.
void after_every_density_change(void (*expect)(ui::TForm1&)) {
    for (const DensityChanges& changes : kDensityChanges) {
        SCOPED_TRACE(changes.name);
        ui::TForm1 form;
        expect(form);
        for (const int pixels_per_inch : changes.pixels_per_inch) {
            SCOPED_TRACE(pixels_per_inch);
            move_to_density(form, pixels_per_inch);
            expect(form);
        }
    }
}

// Before a move, Windows asks the size at the new density, which follows the layout, not the
// proportion of the densities; the rectangle it suggests then has that size.
TEST(Layout, SizeAskedBeforeAMoveToAnotherDensity) {
    // Declared only for Windows 10, as the system's own answer.
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    const auto adjust_for_dpi = reinterpret_cast<AdjustForDpi>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (adjust_for_dpi == nullptr) GTEST_SKIP() << "a system older than Windows 10";
    ui::TForm1 form;
    const HWND window = window_of(form);
    for (const int pixels_per_inch : {96, 120, 144, 192}) {
        SCOPED_TRACE(pixels_per_inch);
        const auto density = density_of(pixels_per_inch);
        RECT outer{0, 0, density->scaled(554), density->scaled(348)};
        adjust_for_dpi(&outer, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)),
                       static_cast<UINT>(pixels_per_inch));
        SIZE size{};
        EXPECT_TRUE(SendMessageW(window, 0x02E4 /* WM_GETDPISCALEDSIZE */,
                                 static_cast<WPARAM>(pixels_per_inch),
                                 reinterpret_cast<LPARAM>(&size)));
        EXPECT_EQ(size.cx, outer.right - outer.left);
        EXPECT_EQ(size.cy, outer.bottom - outer.top);
    }
}

// Every control where the layout puts it, with its text, font and colours; on a screen of
// another density than 120, scaled by the text height found there.
TEST(Layout, EveryControlAsDesigned) { after_every_density_change(expect_controls_as_designed); }

void expect_controls_as_designed(ui::TForm1& form) {
    const auto density = density_of(form.pixels_per_inch());
    if (!density) GTEST_SKIP() << "no expectations for " << form.pixels_per_inch() << " dpi";
    for (const DesignedControl& expected : kDesigned) {
        SCOPED_TRACE(expected.name);
        const HWND control = find_control(form, expected);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(bounds_of(control),
                  toolkit::scale_bounds(expected.bounds, density->numerator, density->denominator));
        EXPECT_EQ(to_utf8(text_of(control)), expected.text);
        const LOGFONTW font = font_of(control);
        if (class_of(control) == L"TarvescoSpinButton") {
            // Draws no text.
        } else if (expected.family) {
            EXPECT_EQ(to_utf8(font.lfFaceName), expected.family);
            EXPECT_EQ(-font.lfHeight, density->scaled(expected.font_height));
        } else {
            EXPECT_STREQ(font.lfFaceName, L"Arial");
            EXPECT_EQ(-font.lfHeight, density->font_height);
        }
        EXPECT_EQ(font.lfUnderline != 0, expected.underline);
        if (const char* face = drawn_face(expected.family ? expected.family : "Arial");
            face && class_of(control) != L"TarvescoSpinButton") {
            EXPECT_EQ(drawn_face_of(control),
                      (std::pair<std::string, std::string>{face, "Regular"}));
        }
        const toolkit::TControl::Native& native = form.native().control_of(control)->native();
        if (expected.text_colour) {
            EXPECT_EQ(native.text_colour, colorref(*expected.text_colour));
        }
        if (const auto* label = dynamic_cast<const toolkit::win32::Label*>(native.control.get())) {
            const LONG style = GetWindowLongW(control, GWL_STYLE);
            EXPECT_EQ(style & SS_TYPEMASK, SS_LEFTNOWORDWRAP);  // left-aligned, one line
            EXPECT_TRUE(style & SS_NOPREFIX);
            EXPECT_EQ(label->background_colour(),
                      std::string(expected.name) == "estado" ? GetSysColor(COLOR_INFOTEXT) : kBlue);
        }
    }
    EXPECT_EQ(form.segundos->native().text_colour, GetSysColor(COLOR_WINDOWTEXT));
}

TEST(Layout, Window) { after_every_density_change(expect_window_as_designed); }

void expect_window_as_designed(ui::TForm1& form) {
    const auto density = density_of(form.pixels_per_inch());
    if (!density) GTEST_SKIP() << "no expectations for " << form.pixels_per_inch() << " dpi";
    const HWND window = window_of(form);
    EXPECT_EQ(text_of(window), L"Tarvesco");
    EXPECT_EQ(form.caption(), "Tarvesco");
    EXPECT_EQ(class_of(window), L"TarvescoForm");
    EXPECT_EQ(form.client_width(), toolkit::mul_div(554, density->numerator, density->denominator));
    EXPECT_EQ(form.client_height(),
              toolkit::mul_div(348, density->numerator, density->denominator));
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU));
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
    EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL2, 0), 0);  // no caption icon
    EXPECT_EQ(form.native().colour, kBlue);
    const LOGFONTW font = font_of(window);
    EXPECT_STREQ(font.lfFaceName, L"Arial");
    EXPECT_EQ(-font.lfHeight, density->font_height);
    EXPECT_EQ(form.native().text_colour, colorref(toolkit::colours::yellow));
}

// Centred by the outer size, halves truncated, and not clamped to the screen.
TEST(Layout, Centring) {
    ui::TForm1 form;
    const int screen_width = GetSystemMetrics(SM_CXSCREEN);
    const int screen_height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(form.left(), screen_width / 2 - form.width() / 2);
    EXPECT_EQ(form.top(), screen_height / 2 - form.height() / 2);
    // The outer size is the client area with the frame and caption bar.
    RECT outer{0, 0, form.client_width(), form.client_height()};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(window_of(form), GWL_STYLE)),
                       FALSE, static_cast<DWORD>(GetWindowLongW(window_of(form), GWL_EXSTYLE)));
    EXPECT_EQ(form.width(), outer.right - outer.left);
    EXPECT_EQ(form.height(), outer.bottom - outer.top);
    EXPECT_GT(form.height(), form.client_height());
}

// The picture is drawn at its own size from the box's top-left corner, clipped to the box.
TEST(Layout, PictureAtItsOwnSizeClipped) {
    ui::TForm1 form;
    const std::optional<toolkit::win32::Picture>& picture =
        form.Image1->native().as<toolkit::win32::PictureBox>().picture();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width(), 205);
    EXPECT_EQ(picture->height(), 241);
    EXPECT_EQ(picture->header.biBitCount, 24);
    // The colour of the picture's pixel at (x, y) from its top-left corner; rows go bottom up.
    const auto pixel = [&](int x, int y) {
        const std::size_t row_bytes = (static_cast<std::size_t>(picture->width()) * 3 + 3) / 4 * 4;
        const std::size_t at = static_cast<std::size_t>(picture->height() - 1 - y) * row_bytes +
                               static_cast<std::size_t>(x) * 3;
        return RGB(picture->pixels[at + 2], picture->pixels[at + 1], picture->pixels[at]);
    };

    show_and_activate(form);
    const HWND box = handle_of(form.Image1);
    toolkit::win32::paint_now(box);
    const int width = form.Image1->width();
    const int height = form.Image1->height();
    const HDC context = GetDC(box);
    for (const POINT at : {POINT{0, 0}, POINT{width / 2, height / 3}, POINT{width - 1, height - 1},
                           POINT{7, height - 2}}) {
        EXPECT_EQ(GetPixel(context, at.x, at.y), pixel(at.x, at.y))
            << "at " << at.x << ", " << at.y;
    }
    ReleaseDC(box, context);
}

// The focused button shows the system's dotted rectangle, at every density; the focus shows
// from the start, not only once Alt has been pressed.
TEST(Layout, FocusedButtonLooksDifferent) {
    ui::TForm1 form;
    show_and_activate(form);
    for (const toolkit::TButton* button : {form.Button1, form.Button2, form.Button3}) {
        const HWND handle = handle_of(button);
        EXPECT_EQ(SendMessageW(handle, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0);
        SetFocus(handle_of(form.Edit1));
        const std::vector<COLORREF> unfocused = testing_support::painted_pixels(handle);
        SetFocus(handle);
        ASSERT_EQ(GetFocus(), handle);
        const std::vector<COLORREF> focused = testing_support::painted_pixels(handle);
        int different = 0;
        for (std::size_t i = 0; i < focused.size(); ++i)
            if (focused[i] != unfocused[i]) ++different;
        // At least half the outline of a rectangle somewhat inside the button.
        EXPECT_GE(different, (button->width() + button->height()) / 2) << button->name();
    }
}

// ---- Keyboard and assistive technologies

TEST_F(Unit1Test, TabOrderSkipsTheSpinButton) {
    ui::TForm1 form;
    show_and_activate(form);
    EXPECT_EQ(GetFocus(), handle_of(form.Edit1));
    const HWND chain[] = {handle_of(form.Button1), handle_of(form.Button2),
                          handle_of(form.segundos), handle_of(form.Button3), handle_of(form.Edit1)};
    for (const HWND next : chain) {
        testing_support::press_key(GetFocus(), VK_TAB);
        EXPECT_EQ(GetFocus(), next) << to_utf8(text_of(next));
    }
    EXPECT_FALSE(GetWindowLongW(handle_of(form.SpinButton1), GWL_STYLE) & WS_TABSTOP);
    testing_support::click(handle_of(form.SpinButton1), 12, 10);
    EXPECT_EQ(GetFocus(), handle_of(form.Edit1));
}

// Enter (either key) and Space on a focused button click it; Escape does nothing.
TEST_F(Unit1Test, KeyboardClicksTheFocusedButton) {
    struct Key {
        const char* name;
        UINT code;
        bool extended;
    };
    for (const Key key : {Key{"Enter", VK_RETURN, false}, Key{"keypad Enter", VK_RETURN, true},
                          Key{"Space", VK_SPACE, false}}) {
        SCOPED_TRACE(key.name);
        const auto press = [&key](HWND button) {
            SetFocus(button);
            testing_support::press_key(button, key.code, key.extended);
        };
        speedtest::testing::ScriptedPlatform files;
        files.file_exists = false;
        ui::TForm1 form;
        form.platform = &files;
        show_and_activate(form);

        press(handle_of(form.Button1));
        EXPECT_EQ(form.estado->caption(), "Fichero no existente");

        std::wstring dialog_title;
        {
            const testing_support::ModalHandler cancel([&dialog_title](HWND dialog) {
                dialog_title = text_of(dialog);
                SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            });
            press(handle_of(form.Button3));
        }
        EXPECT_EQ(dialog_title, L"Elige un fichero");

        for (const HWND focused : {handle_of(form.Edit1), handle_of(form.Button1)}) {
            SetFocus(focused);
            testing_support::press_key(focused, VK_ESCAPE);
            testing_support::handle_messages();
            EXPECT_TRUE(IsWindowVisible(window_of(form)));
        }
        press(handle_of(form.Button2));
        EXPECT_TRUE(
            testing_support::handle_messages_until([&] { return window_of(form) == nullptr; }));
    }
}

TEST_F(Unit1Test, EveryControlIsReadByAScreenReader) {
    ui::TForm1 form;
    EXPECT_EQ(testing_support::read_accessible(window_of(form)).name, L"Tarvesco");
    const auto path = testing_support::read_accessible(handle_of(form.Edit1));
    EXPECT_EQ(path.name, L"Fichero");
    EXPECT_EQ(path.role, ROLE_SYSTEM_TEXT);
    EXPECT_EQ(path.value, L"Introduce aquí el fichero");
    const auto seconds = testing_support::read_accessible(handle_of(form.segundos));
    EXPECT_EQ(seconds.name, L"Límite en segundos");
    EXPECT_EQ(seconds.value, L"999");
    // Each caption comes right before the field it names, in reading order.
    EXPECT_EQ(text_of(GetWindow(handle_of(form.Edit1), GW_HWNDPREV)), L"Fichero:");
    const HWND last_caption = GetWindow(handle_of(form.segundos), GW_HWNDPREV);
    EXPECT_EQ(text_of(last_caption), L"segundos");
    EXPECT_EQ(text_of(GetWindow(last_caption, GW_HWNDPREV)), L"Límite en");

    for (const toolkit::TButton* button : {form.Button1, form.Button2, form.Button3}) {
        const auto read = testing_support::read_accessible(handle_of(button));
        EXPECT_EQ(to_utf8(read.name), button->caption());
    }
    const auto picture = testing_support::read_accessible(handle_of(form.Image1));
    EXPECT_EQ(picture.role, ROLE_SYSTEM_GRAPHIC);
    EXPECT_TRUE(picture.state & STATE_SYSTEM_INVISIBLE);  // a decoration, passed over
    EXPECT_EQ(picture.name, L"");

    const auto status = testing_support::read_accessible(handle_of(form.estado));
    EXPECT_EQ(status.role, ROLE_SYSTEM_STATUSBAR);
    EXPECT_EQ(status.name, L"Esperando la introducción del fichero");
    form.estado->set_caption("Fichero no existente");
    EXPECT_EQ(testing_support::read_accessible(handle_of(form.estado)).name,
              L"Fichero no existente");

    const HWND spin = handle_of(form.SpinButton1);
    EXPECT_EQ(testing_support::read_accessible(spin).role, ROLE_SYSTEM_SPINBUTTON);
    EXPECT_EQ(testing_support::read_accessible(spin, 1).name, L"Aumentar");
    EXPECT_EQ(testing_support::read_accessible(spin, 2).name, L"Disminuir");
}

// The spin button's two actions step the limit as clicks on its halves do, wrapping round.
TEST_F(Unit1Test, SpinButtonStepsThroughItsActions) {
    ui::TForm1 form;
    const HWND spin = handle_of(form.SpinButton1);
    EXPECT_EQ(testing_support::read_accessible(spin, 1).default_action, L"Aumentar");
    EXPECT_EQ(testing_support::read_accessible(spin, 2).default_action, L"Disminuir");
    ASSERT_TRUE(testing_support::do_accessible_action(spin, 1));
    testing_support::handle_messages();
    EXPECT_EQ(form.limite, 1);
    EXPECT_EQ(text_of(segundos_of(form)), L"1");
    testing_support::do_accessible_action(spin, 2);
    testing_support::do_accessible_action(spin, 2);
    testing_support::handle_messages();
    EXPECT_EQ(form.limite, 998);
    EXPECT_EQ(text_of(segundos_of(form)), L"998");
}

// The designed rectangle still clips a long result, but its whole text is the tooltip and the
// accessible name; a text that fits needs no tooltip.
TEST_F(Unit1Test, ClippedStatusTextIsAvailableWhole) {
    ui::TForm1 form;
    const toolkit::TControl::Native& status = form.estado->native();
    const HWND tooltip = status.as<toolkit::win32::Label>().tooltip();
    const auto tool_count = [&] { return SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0); };
    const std::string result = "16957446 KBytes / 12.01 segundos=1411826 KB/s";
    form.estado->set_caption(result);
    ASSERT_GT(toolkit::win32::text_width(status.font, to_wide(result)), form.estado->width());
    EXPECT_EQ(tool_count(), 1);
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    std::wstring tip(256, L'\0');
    tool.lpszText = tip.data();
    SendMessageW(tooltip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(tip.c_str(), to_wide(result));
    EXPECT_EQ(tool.uId, reinterpret_cast<UINT_PTR>(status.handle));
    EXPECT_EQ(testing_support::read_accessible(status.handle).name, to_wide(result));
    form.estado->set_caption("Fichero no existente");
    EXPECT_EQ(tool_count(), 0);
}

// ---- A read-speed test from the window

TEST_F(Unit1Test, RunShowsTheReadingTextAtOnceThenTheResult) {
    // Sparse, so that it reads quickly from the cache, yet takes well over a millisecond.
    const std::int64_t records = 96 * 1024 * 1024 / 6144;
    const TemporaryFile file(L"tarvesco fichero de prueba", records * 6144 + 5000);
    ASSERT_TRUE(file.made());
    ui::TForm1 form;
    show_and_activate(form);
    form.Edit1->set_text(file.path());
    testing_support::PaintRecorder recorder(handle_of(form.estado));

    const Report report = run_test(form);
    ASSERT_FALSE(report.shown) << report.text;
    ASSERT_FALSE(recorder.painted.empty());
    EXPECT_EQ(recorder.painted.front(), "Leyendo del fichero 100663296 bytes.");
    const std::string result = form.estado->caption();
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(
        result, parts, std::regex("^98304 KBytes / (\\d+\\.\\d\\d) segundos=(\\d+) KB/s$")))
        << result;
    // The rate fits the elapsed seconds shown, to their rounding.
    const double seconds = std::stod(parts[1]);
    const double rate = std::stod(parts[2]);
    EXPECT_LE(rate, 98304 / std::max(seconds - 0.005, 0.0001) + 1) << result;
    EXPECT_GE(rate, 98304 / (seconds + 0.005) - 1) << result;
}

TEST_F(Unit1Test, MissingFileIsToldOnTheStatusLine) {
    ui::TForm1 form;
    EXPECT_EQ(form.Edit1->text(), "Introduce aquí el fichero");
    ASSERT_EQ(GetFileAttributesW(L"Introduce aquí el fichero"), INVALID_FILE_ATTRIBUTES);
    const Report report = run_test(form);
    EXPECT_FALSE(report.shown);
    EXPECT_EQ(form.estado->caption(), "Fichero no existente");
}

// What a run shows, exactly: the files and the clock are scripted. The clock reads 0, then 1
// from the tick the run waits for until the end, which comes `elapsed` ms later.
TEST_F(Unit1Test, ScriptedRuns) {
    ui::TForm1 form;
    show_and_activate(form);
    for (const ui::testing::ScriptedRun& row : ui::testing::kScriptedRuns) {
        SCOPED_TRACE(row.name);
        speedtest::testing::ScriptedPlatform files;
        ui::testing::script(files, row);
        form.platform = &files;
        form.estado->set_caption(ui::testing::kWaiting);
        form.Edit1->set_text("datos.bin");
        testing_support::PaintRecorder recorder(handle_of(form.estado));
        const Report shown = run_test(form);

        EXPECT_EQ(form.estado->caption(), row.status);
        EXPECT_EQ(shown.shown ? shown.text : "", row.report);
        if (shown.shown) {
            EXPECT_EQ(shown.caption, "tarvesco");  // this test's file is tarvesco.ui_test.exe
            EXPECT_TRUE(shown.stop_icon);
            EXPECT_TRUE(shown.only_ok);
        }
        // Announced and painted before any record is read.
        if (*row.reading_text != '\0') {
            ASSERT_FALSE(recorder.painted.empty());
            EXPECT_EQ(recorder.painted.front(), row.reading_text);
        }
        EXPECT_EQ(files.files_open, 0);
        EXPECT_EQ(files.log.front(), "exists datos.bin");
    }
}

// A file another program holds without sharing cannot be opened: the report says so, and the
// window stays usable.
TEST_F(Unit1Test, FileHeldByAnotherProgram) {
    const TemporaryFile file(L"tarvesco retenido", 6144);
    ASSERT_TRUE(file.made());
    const HANDLE held = CreateFileW(file.wide_path().c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ui::TForm1 form;
    form.Edit1->set_text(file.path());
    const Report report = run_test(form);
    CloseHandle(held);
    EXPECT_EQ(report.text, "I/O error 32.");
    EXPECT_EQ(report.caption, "tarvesco");
    EXPECT_EQ(form.estado->caption(), "Esperando la introducción del fichero");

    form.Edit1->set_text("no existe");
    EXPECT_FALSE(run_test(form).shown);
    EXPECT_EQ(form.estado->caption(), "Fichero no existente");
}

// A limit of one second on a file far too large to read in it.
TEST_F(Unit1Test, OneSecondLimitEndsTheRunInAboutASecond) {
    const std::int64_t size = std::int64_t{16} * 1024 * 1024 * 1024;
    const TemporaryFile file(L"tarvesco enorme", size);
    ASSERT_TRUE(file.made());
    ui::TForm1 form;
    paste_over(segundos_of(form), L"1");
    ASSERT_EQ(form.limite, 1);
    form.Edit1->set_text(file.path());
    show_and_activate(form);
    testing_support::PaintRecorder recorder(handle_of(form.estado));

    const ULONGLONG started = GetTickCount64();
    const Report report = run_test(form);
    const ULONGLONG took = GetTickCount64() - started;
    ASSERT_FALSE(report.shown) << report.text;
    ASSERT_FALSE(recorder.painted.empty());
    EXPECT_EQ(recorder.painted.front(),
              "Leyendo del fichero " + std::to_string(size / 6144 * 6144) + " bytes.");
    const std::string result = form.estado->caption();
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(
        result, parts, std::regex("^(\\d+) KBytes / (\\d+\\.\\d\\d) segundos=(\\d+) KB/s$")))
        << result;
    EXPECT_LT(std::stoll(parts[1]), size / 1024) << result;  // stopped before the end
    const double seconds = std::stod(parts[2]);
    EXPECT_TRUE(seconds >= 0.99 && seconds < 1.5) << result;
    EXPECT_LT(took, 3000u) << "the run took " << took << " ms";
}

// ---- The file dialog and closing

TEST_F(Unit1Test, FileDialogConfirmCancelAndRemember) {
    const TemporaryFile first(L"tarvesco primero.bin", 10);
    ASSERT_TRUE(first.made());
    ui::TForm1 form;
    show_and_activate(form);

    struct Seen {
        std::wstring title;
        std::wstring name_field;
        RECT bounds{};
        bool owner_disabled = false;
        LRESULT file_types = -1;
        bool read_only_box = false;
    } seen;
    // Looks at the dialog, then confirms `file` in it, or cancels when there is none.
    const auto choose = [&seen, &form](std::optional<std::wstring> file) {
        return std::make_unique<testing_support::ModalHandler>([&seen, &form, file](HWND dialog) {
            seen.title = text_of(dialog);
            wchar_t name[1024] = {};
            SendMessageW(dialog, CDM_GETSPEC, 1024, reinterpret_cast<LPARAM>(name));
            seen.name_field = name;
            GetWindowRect(dialog, &seen.bounds);
            seen.owner_disabled = !IsWindowEnabled(window_of(form));
            // No list of file types; the open-as-read-only box shows.
            seen.file_types = SendDlgItemMessageW(dialog, cmb1, CB_GETCOUNT, 0, 0);
            seen.read_only_box = IsWindowVisible(GetDlgItem(dialog, chx1)) != FALSE;
            if (file) {
                // As a person does: the full path into the name field, then Open.
                SendMessageW(dialog, CDM_SETCONTROLTEXT, cmb13,
                             reinterpret_cast<LPARAM>(file->c_str()));
                SendMessageW(dialog, CDM_SETCONTROLTEXT, edt1,
                             reinterpret_cast<LPARAM>(file->c_str()));
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            } else {
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        });
    };

    auto handler = choose(first.wide_path());
    SendMessageW(handle_of(form.Button3), BM_CLICK, 0, 0);
    EXPECT_TRUE(handler->handled());
    EXPECT_EQ(seen.title, L"Elige un fichero");
    EXPECT_TRUE(seen.owner_disabled);  // modal
    EXPECT_EQ(seen.file_types, 0);
    EXPECT_TRUE(seen.read_only_box);
    const int width = seen.bounds.right - seen.bounds.left;
    const int height = seen.bounds.bottom - seen.bounds.top;
    EXPECT_EQ(seen.bounds.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(seen.bounds.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 3);
    EXPECT_EQ(to_wide(form.Edit1->text()), first.wide_path());

    form.Edit1->set_text("a mano");
    handler = choose(std::nullopt);
    SendMessageW(handle_of(form.Button3), BM_CLICK, 0, 0);
    EXPECT_TRUE(handler->handled());
    // The name field opens with the path chosen last.
    EXPECT_NE(seen.name_field, L"");
    EXPECT_NE(first.wide_path().find(seen.name_field), std::wstring::npos) << seen.name_field;
    EXPECT_EQ(form.Edit1->text(), "a mano");  // cancelled: unchanged
}

TEST_F(Unit1Test, SalirClosesTheWindow) {
    ui::TForm1 form;
    SendMessageW(handle_of(form.Button2), BM_CLICK, 0, 0);
    EXPECT_TRUE(testing_support::handle_messages_until([&] { return window_of(form) == nullptr; }));
}

// ---- The time limit

TEST_F(Unit1Test, SpinButtonStepsAndWraps) {
    ui::TForm1 form;
    show_and_activate(form);
    const HWND spin = handle_of(form.SpinButton1);
    const int width = form.SpinButton1->width();
    const int height = form.SpinButton1->height();
    for (const ui::testing::LimitStep& step : ui::testing::kLimitSteps) {
        testing_support::click(spin, width / 2,
                               step.half == toolkit::SpinHalf::Up ? height / 4 : height * 3 / 4);
        EXPECT_EQ(form.limite, step.limite);
        EXPECT_EQ(text_of(segundos_of(form)), std::to_wstring(step.limite));
    }
}

// Up and Down in the field make the spin button's steps, and only there.
TEST_F(Unit1Test, UpAndDownKeysStepTheLimitAsTheSpinButtonDoes) {
    ui::TForm1 form;
    show_and_activate(form);
    const HWND field = segundos_of(form);
    SetFocus(field);
    for (const ui::testing::LimitStep& step : ui::testing::kLimitSteps) {
        testing_support::press_key(field, step.half == toolkit::SpinHalf::Up ? VK_UP : VK_DOWN,
                                   true);
        testing_support::handle_messages();
        EXPECT_EQ(form.limite, step.limite);
        EXPECT_EQ(text_of(field), std::to_wstring(step.limite));
        EXPECT_EQ(GetFocus(), field);
    }
    SetFocus(handle_of(form.Edit1));
    testing_support::press_key(handle_of(form.Edit1), VK_UP, true);
    testing_support::handle_messages();
    EXPECT_EQ(form.limite, 999);
}

TEST_F(Unit1Test, TypingAndPasting) {
    ui::TForm1 form;
    const HWND field = segundos_of(form);
    for (const ui::testing::Entry& row : ui::testing::kEntries) {
        SCOPED_TRACE(row.name);
        form.segundos->set_text(std::to_string(row.start));
        ASSERT_EQ(form.limite, row.start);
        SendMessageW(field, EM_SETSEL, 0, -1);

        std::vector<std::string> seen;
        if (row.paste) {
            paste_over(field, to_wide(row.input));
            seen.push_back(to_utf8(text_of(field)));
        } else {
            for (const wchar_t key : to_wide(row.input)) {
                type_key(field, key);
                seen.push_back(to_utf8(text_of(field)));
            }
        }
        EXPECT_EQ(seen, row.shown);
        EXPECT_TRUE(shows_limite(form, field));
    }
}

TEST_F(Unit1Test, DeletingEverythingBringsTheValueBack) {
    ui::TForm1 form;
    const HWND field = segundos_of(form);
    SendMessageW(field, EM_SETSEL, 0, -1);
    SendMessageW(field, WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(text_of(field), L"999");
    SendMessageW(field, EM_SETSEL, 3, 3);
    for (int i = 0; i < 3; ++i) type_key(field, VK_BACK);
    // "99" and "9" are taken in turn; the empty text is not.
    EXPECT_EQ(text_of(field), L"9");
    EXPECT_EQ(form.limite, 9);
}

// Whatever is typed or pasted, the field shows limite, which stays within its bounds.
TEST_F(Unit1Test, RandomEditsKeepTheFieldValid) {
    ui::TForm1 form;
    const HWND field = segundos_of(form);
    const std::wstring alphabet = L"0123456789 +-$abcdefABCDEFx.\tñ";
    // TARVESCO_TEST_SEED=N replays the edits of a failure, whose message names its seed.
    const char* given = std::getenv("TARVESCO_TEST_SEED");
    const unsigned seed = given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                                           : std::random_device{}();
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    for (int round = 0; round < 400; ++round) {
        std::wstring text;
        for (std::size_t length = pick(10); length > 0; --length)
            text += alphabet[pick(alphabet.size())];
        if (pick(2) == 0) {
            paste_over(field, text);
            ASSERT_TRUE(shows_limite(form, field))
                << "seed " << seed << " (TARVESCO_TEST_SEED), pasted \"" << to_utf8(text)
                << "\" shows \"" << to_utf8(text_of(field)) << "\"";
            continue;
        }
        if (pick(3) == 0) {
            SendMessageW(field, EM_SETSEL, 0, -1);
        } else {
            const auto caret = static_cast<WPARAM>(pick(text_of(field).size() + 1));
            SendMessageW(field, EM_SETSEL, caret, static_cast<LPARAM>(caret));
        }
        for (const wchar_t key : text) {
            if (key == L'x') {
                if (pick(2) == 0)
                    type_key(field, VK_BACK);
                else
                    SendMessageW(field, WM_KEYDOWN, VK_DELETE, 1);
            } else {
                type_key(field, key);
            }
            ASSERT_TRUE(shows_limite(form, field))
                << "seed " << seed << " (TARVESCO_TEST_SEED), typing \"" << to_utf8(text)
                << "\" shows \"" << to_utf8(text_of(field)) << "\"";
        }
    }
}

}  // namespace

// "--pixels-per-inch=N" runs the tests again on a screen of that density.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int density = toolkit::testing::take_density_argument(argc, argv);
    if (density != 0 && density != toolkit::testing::screen_pixels_per_inch())
        return toolkit::testing::run_again_at_density(density);
    std::printf("Screen density: %d pixels per inch\n", toolkit::testing::screen_pixels_per_inch());
    toolkit::Application application(argc, argv);
    return RUN_ALL_TESTS();
}
