// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The floor of the Windows program's design: a window with the program's controls and nothing
// else. It builds every control of the program's stored layout as the program's Win32 layer
// does (the same window classes, the common controls of version 6 through the program's
// manifest, the same fonts scaled by the same text-height rule, the same picture drawn into an
// owner-drawn static control, the same window size; fonts, colours, measures and picture through
// the toolkit's own functions), but binds no handler, describes nothing to assistive
// technologies and runs no logic. What the program costs beyond it is the price
// of its own code.
//
// With --steps FILE it times each step of its start on the performance counter and writes
// them to FILE once its window has been painted (named by START_STEPS in bench/render.py):
//
//   tarvesco_same_controls_window [--steps FILE]
#include <windows.h>
// Built on windows.h:
#include <commctrl.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/clock.h"
#include "bench/floor_layout.h"
#include "toolkit/scaling.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/picture.h"
#include "win32/text.h"

namespace {

using toolkit::ControlDesign;
using toolkit::ControlKind;
// The toolkit's own fonts, colours, text measures and picture, so that the floor's are the
// program's by construction.
namespace gdi = toolkit::win32;

constexpr auto& kWindow = bench::kFloorWindow;
constexpr auto& kControls = bench::kFloorControls;

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME;

// What the window draws: its colours and the picture.
struct Paint {
    HBRUSH background = nullptr;
    COLORREF text_colour = 0;
    COLORREF background_colour = 0;
    HBRUSH status_background = nullptr;  // the label with a colour of its own
    COLORREF status_colour = 0;
    HWND status = nullptr;
    std::optional<gdi::Picture> picture;
    HWND picture_box = nullptr;
} paint;

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wparam), &client, paint.background);
            return 1;
        }
        case WM_CTLCOLORSTATIC: {
            const auto context = reinterpret_cast<HDC>(wparam);
            const bool status = reinterpret_cast<HWND>(lparam) == paint.status;
            SetTextColor(context, paint.text_colour);
            SetBkColor(context, status ? paint.status_colour : paint.background_colour);
            return reinterpret_cast<LRESULT>(status ? paint.status_background : paint.background);
        }
        case WM_CTLCOLORBTN:
            return reinterpret_cast<LRESULT>(paint.background);
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
            if (item.hwndItem != paint.picture_box) break;
            FillRect(item.hDC, &item.rcItem, paint.background);
            if (paint.picture) gdi::draw(item.hDC, *paint.picture, 0, 0);
            return TRUE;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// The clock at the first mark, in nanoseconds, then each step's milliseconds, one a line.
void write_steps(const char* path, const std::vector<std::int64_t>& marks) {
    FILE* file = std::fopen(path, "w");
    if (file == nullptr) return;
    std::fprintf(file, "%lld\n", static_cast<long long>(marks.front()));
    for (std::size_t i = 1; i < marks.size(); ++i)
        std::fprintf(file, "%.4f\n", static_cast<double>(marks[i] - marks[i - 1]) / 1e6);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::int64_t> marks{bench::monotonic_nanoseconds()};
    const auto mark = [&marks] { marks.push_back(bench::monotonic_nanoseconds()); };
    const char* steps_path = argc == 3 && std::strcmp(argv[1], "--steps") == 0 ? argv[2] : nullptr;
    if (argc != 1 && steps_path == nullptr) {
        MessageBoxW(nullptr, L"usage: tarvesco_same_controls_window [--steps FILE]",
                    L"tarvesco_same_controls_window", MB_ICONERROR);
        return 2;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);

    // The common controls.
    INITCOMMONCONTROLSEX common_controls{};
    common_controls.dwSize = sizeof common_controls;
    common_controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&common_controls);
    mark();

    // The fonts: the window's, measured for the scale, then each control's.
    const HDC screen = GetDC(nullptr);
    const int pixels_per_inch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const toolkit::Scale scale = toolkit::form_scale(
        kWindow.pixels_per_inch, kWindow.font.height, kWindow.text_height, pixels_per_inch,
        [](int font_height) {
            return gdi::text_height(gdi::make_font(kWindow.font, font_height).font());
        });
    const auto scaled = [&](int length) { return scale(length); };
    const gdi::GdiObject window_font = gdi::make_font(kWindow.font, scale.font_height);
    std::array<gdi::GdiObject, kControls.size()> own_fonts;
    std::array<HFONT, kControls.size()> fonts{};
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].font)
            own_fonts[i] = gdi::make_font(*kControls[i].font, scaled(kControls[i].font->height));
        fonts[i] = kControls[i].font ? own_fonts[i].font() : window_font.font();
    }
    paint.text_colour = gdi::resolve(kWindow.font.colour);
    paint.background_colour = gdi::resolve(kWindow.colour);
    paint.background = CreateSolidBrush(paint.background_colour);
    mark();

    // The picture.
    for (const ControlDesign& design : kControls)
        if (design.kind == ControlKind::Image) paint.picture = gdi::read_bmp(design.picture);
    mark();

    // The window and its controls.
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = L"TarvescoForm";
    RegisterClassExW(&window_class);
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.lpszClassName = L"TarvescoSpinButton";
    RegisterClassExW(&window_class);
    RECT outer{0, 0, scaled(kWindow.client_width), scaled(kWindow.client_height)};
    AdjustWindowRectEx(&outer, kFormStyle, FALSE, kFormExStyle);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const HWND window = CreateWindowExW(
        kFormExStyle, L"TarvescoForm", win32::to_wide(kWindow.caption).c_str(), kFormStyle,
        (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
        width, height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(window_font.font()), FALSE);
    HWND tooltip = nullptr;
    int id = 100;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlDesign& design = kControls[i];
        const wchar_t* window_class_name = nullptr;
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD ex_style = 0;
        const DWORD tab_stop = design.tab_order >= 0 ? WS_TABSTOP : 0;
        switch (design.kind) {
            case ControlKind::Label:
                window_class_name = WC_STATICW;
                style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX | (design.auto_size ? 0 : SS_NOTIFY);
                break;
            case ControlKind::Edit:
                window_class_name = WC_EDITW;
                style |= ES_LEFT | ES_AUTOHSCROLL | tab_stop;
                ex_style = WS_EX_CLIENTEDGE;
                break;
            case ControlKind::Button:
                window_class_name = WC_BUTTONW;
                style |= BS_PUSHBUTTON | tab_stop;
                break;
            case ControlKind::Image:
                window_class_name = WC_STATICW;
                style |= SS_OWNERDRAW;
                break;
            case ControlKind::SpinButton:
                window_class_name = L"TarvescoSpinButton";
                style |= tab_stop;
                break;
            case ControlKind::OpenDialog:
                continue;
        }
        const toolkit::Bounds bounds = scale(design.bounds);
        int control_width = bounds.width;
        int control_height = bounds.height;
        const std::wstring text = win32::to_wide(design.text);
        if (design.kind == ControlKind::Label && design.auto_size) {
            // Sized to its caption, as the program's labels are.
            control_width = gdi::text_width(fonts[i], text);
            control_height = gdi::text_height(fonts[i]);
        }
        const HWND control =
            CreateWindowExW(ex_style, window_class_name, text.c_str(), style, bounds.left,
                            bounds.top, control_width, control_height, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts[i]), FALSE);
        if (design.kind == ControlKind::Image) paint.picture_box = control;
        if (design.kind == ControlKind::Label && design.background) {
            paint.status = control;
            paint.status_colour = gdi::resolve(*design.background);
            paint.status_background = CreateSolidBrush(paint.status_colour);
        }
        if (design.kind == ControlKind::Label && !design.auto_size && tooltip == nullptr) {
            tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                      instance, nullptr);
        }
    }
    mark();

    // The first paint.
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    GdiFlush();
    mark();
    if (steps_path != nullptr) write_steps(steps_path, marks);

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
