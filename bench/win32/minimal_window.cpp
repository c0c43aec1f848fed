// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The least a Win32 program does to put a window on the screen: the yardstick for the Windows
// program's own start-up time and memory. It registers a class and shows a window with the
// program's border (a dialog frame, Close as its only caption button), built by the same
// toolchain with the same flags, and imports only kernel32, user32 and gdi32. Given a size,
// it takes that outer size, so that the pixels of a larger or smaller window count for
// neither. With --text it also shows one line of text in the system's message font, measured
// before the window is shown as any layout must: that is what the font system costs any
// window that shows text.
//
//   tarvesco_minimal_window [--text] [WIDTH HEIGHT]
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

constexpr wchar_t kText[] = L"Esperando la introducción del fichero";

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// A line of text at the top left of `window`, sized to what it measures in the message font.
void add_text(HWND window) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    const HDC context = GetDC(window);
    const HGDIOBJ previous = SelectObject(context, font);
    SIZE size{};
    GetTextExtentPoint32W(context, kText, static_cast<int>(std::wcslen(kText)), &size);
    SelectObject(context, previous);
    ReleaseDC(window, context);
    const HWND label =
        CreateWindowExW(0, L"STATIC", kText, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0,
                        size.cx, size.cy, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace

int main(int argc, char** argv) {
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    const int sizes = argc - 1 - (text ? 1 : 0);
    const int width = sizes == 2 ? std::atoi(argv[argc - 2]) : CW_USEDEFAULT;
    const int height = sizes == 2 ? std::atoi(argv[argc - 1]) : CW_USEDEFAULT;
    if (!(sizes == 0 || (sizes == 2 && width > 0 && height > 0))) {
        MessageBoxW(nullptr, L"usage: tarvesco_minimal_window [--text] [WIDTH HEIGHT]",
                    L"tarvesco_minimal_window", MB_ICONERROR);
        return 2;
    }

    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = L"TarvescoMinimalWindow";
    RegisterClassExW(&window_class);
    const HWND window = CreateWindowExW(
        WS_EX_DLGMODALFRAME, window_class.lpszClassName, L"Ventana mínima",
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
        width, height, nullptr, nullptr, window_class.hInstance, nullptr);
    if (window == nullptr) return 1;
    if (text) add_text(window);
    ShowWindow(window, SW_SHOWNORMAL);

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
