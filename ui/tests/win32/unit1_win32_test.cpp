// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// What only the Windows backend has of the main window: per-monitor density, the frame the
// system computes, the picture as drawn, the focus shown from the start, captions in reading
// order, and a file that another program holds. The program's main, which can run it again at
// another screen density.

#include <gtest/gtest.h>
#include <windows.h>
// Built on windows.h:
#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/scaling.h"
#include "toolkit/tests/driver.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/picture.h"
#include "toolkit/win32/tests/support.h"
#include "ui/Unit1.h"
#include "ui/tests/designed_layout.h"
#include "ui/tests/temporary_file.h"
#include "ui/tests/window_checks.h"

namespace ui::testing {
namespace {

using toolkit::testing::Driver;
using toolkit::win32::to_utf8;
namespace testing_support = toolkit::testing;

HWND window_of(const TForm1& form) { return form.native().window; }
HWND handle_of(const toolkit::TControl* control) { return control->native().handle; }
std::wstring text_of(HWND window) { return toolkit::win32::window_text(window); }

std::wstring class_of(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

LOGFONTW font_of(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    return font;
}

// For what needs the window on the screen with the keyboard focus. Kept to the tests that do:
// under Wine without a window manager, taking a shown window down waits for one, 2 s.
void show_and_activate(TForm1& form) {
    form.show();
    testing_support::activate(window_of(form));
    testing_support::handle_messages();
}

// ---- Moves to monitors of other densities

// After each move to a monitor of another density in turn, the window must stand exactly as if
// built on that monitor.
struct DensityChanges {
    const char* name;
    std::vector<int> pixels_per_inch;
};

const DensityChanges kDensityChanges[] = {
    {"to 96, 120, 144 and 96", {96, 120, 144, 96}},
    {"to 120 and 192", {120, 192}},
};

// What Windows sends a per-monitor aware window moved to a monitor of that density: the new
// density and the rectangle it suggests, here the one the window has when built there (Wine
// draws every frame at the system's density).
void move_to_density(TForm1& form, int pixels_per_inch) {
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

// What only the Windows window has: its class, no caption icon, the form's font and text colour.
void expect_window_on_windows(TForm1& form) {
    const auto density = density_of(form.pixels_per_inch());
    if (!density) GTEST_SKIP() << "no expectations for " << form.pixels_per_inch() << " dpi";
    const HWND window = window_of(form);
    EXPECT_EQ(class_of(window), L"TarvescoForm");
    EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL2, 0), 0);  // no caption icon
    const LOGFONTW font = font_of(window);
    EXPECT_STREQ(font.lfFaceName, L"Arial");
    EXPECT_EQ(-font.lfHeight, density->font_height);
    EXPECT_EQ(form.native().text_colour, RGB(255, 255, 0));
}

void expect_window(TForm1& form, Driver& driver) {
    expect_window_as_designed(form, driver);
    expect_window_on_windows(form);
}

// `expect` holds of a form as built, and after each move of every row of kDensityChanges.
void after_every_density_change(void (*expect)(TForm1&, Driver&)) {
    for (const DensityChanges& changes : kDensityChanges) {
        SCOPED_TRACE(changes.name);
        TForm1 form;
        Driver driver(form);
        for (const int pixels_per_inch : changes.pixels_per_inch) {
            SCOPED_TRACE(pixels_per_inch);
            move_to_density(form, pixels_per_inch);
            expect(form, driver);
        }
    }
}

TEST(Layout, EveryControlAsDesignedAfterEachMoveToAnotherDensity) {
    after_every_density_change(expect_controls_as_designed);
}

TEST(Layout, WindowAfterEachMoveToAnotherDensity) { after_every_density_change(expect_window); }

TEST(Layout, WindowOnWindows) {
    TForm1 form;
    expect_window_on_windows(form);
}

// Before a move, Windows asks the size at the new density, which follows the layout, not the
// proportion of the densities; the rectangle it suggests then has that size.
TEST(Layout, SizeAskedBeforeAMoveToAnotherDensity) {
    // Declared only for Windows 10, as the system's own answer.
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    const auto adjust_for_dpi = reinterpret_cast<AdjustForDpi>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (adjust_for_dpi == nullptr) GTEST_SKIP() << "a system older than Windows 10";
    TForm1 form;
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

// The outer size is the client area with the frame and caption bar, as the system computes it.
TEST(Layout, OuterSizeIsTheClientAreaWithItsFrame) {
    TForm1 form;
    RECT outer{0, 0, form.client_width(), form.client_height()};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(window_of(form), GWL_STYLE)),
                       FALSE, static_cast<DWORD>(GetWindowLongW(window_of(form), GWL_EXSTYLE)));
    EXPECT_EQ(form.width(), outer.right - outer.left);
    EXPECT_EQ(form.height(), outer.bottom - outer.top);
}

// The picture is drawn at its own size from the box's top-left corner, clipped to the box.
TEST(Layout, PictureAtItsOwnSizeClipped) {
    TForm1 form;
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

// The focus shows from the start, not only once Alt has been pressed.
TEST(Layout, FocusShowsFromTheStart) {
    TForm1 form;
    show_and_activate(form);
    for (const toolkit::TButton* button : {form.Button1, form.Button2, form.Button3})
        EXPECT_EQ(SendMessageW(handle_of(button), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0)
            << button->name();
}

// ---- Screen readers

// Each caption comes right before the field it names, in reading order.
TEST(ScreenReader, CaptionsComeRightBeforeTheirFields) {
    TForm1 form;
    EXPECT_EQ(text_of(GetWindow(handle_of(form.Edit1), GW_HWNDPREV)), L"Fichero:");
    const HWND last_caption = GetWindow(handle_of(form.segundos), GW_HWNDPREV);
    EXPECT_EQ(text_of(last_caption), L"segundos");
    EXPECT_EQ(text_of(GetWindow(last_caption, GW_HWNDPREV)), L"Límite en");
}

// ---- A read-speed test from the window

// A file another program holds without sharing cannot be opened: the report says so, and the
// window stays usable.
TEST(Run, FileHeldByAnotherProgram) {
    const TemporaryFile file("retenido", 6144);
    ASSERT_TRUE(file.made());
    const HANDLE held = CreateFileW(file.native_path().c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    TForm1 form;
    Driver driver(form);
    form.Edit1->set_text(file.path());
    const toolkit::testing::Report report = driver.click_for_report(*form.Button1);
    CloseHandle(held);
    EXPECT_EQ(report.text, "I/O error 32.");
    EXPECT_EQ(report.caption, "tarvesco");
    EXPECT_EQ(form.estado->caption(), "Esperando la introducción del fichero");

    form.Edit1->set_text("no existe");
    EXPECT_FALSE(driver.click_for_report(*form.Button1).shown);
    EXPECT_EQ(form.estado->caption(), "Fichero no existente");
}

}  // namespace
}  // namespace ui::testing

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
