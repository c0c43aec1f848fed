// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/win32/native.h"

namespace toolkit::win32 {

COLORREF resolve(Colour colour) {
    switch (colour.source) {
        case Colour::Source::Rgb:
            return RGB(colour.red, colour.green, colour.blue);
        case Colour::Source::WindowText:
            return GetSysColor(COLOR_WINDOWTEXT);
        case Colour::Source::InfoText:
            return GetSysColor(COLOR_INFOTEXT);
    }
    return 0;
}

GdiObject make_font(const Font& font, int pixel_height) {
    const std::wstring family = to_wide(font.family);
    // A negative height asks for the character height rather than the cell height.
    return GdiObject(CreateFontW(-pixel_height, 0, 0, 0, FW_NORMAL, FALSE, font.underline, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, family.c_str()));
}

namespace {

// A device context of the screen with `font` selected, for measuring.
class MeasuringContext {
public:
    explicit MeasuringContext(HFONT font)
        : context_(GetDC(nullptr)), old_font_(SelectObject(context_, font)) {}
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;
    ~MeasuringContext() {
        SelectObject(context_, old_font_);
        ReleaseDC(nullptr, context_);
    }
    HDC get() const { return context_; }

private:
    HDC context_;
    HGDIOBJ old_font_;
};

}  // namespace

int text_height(HFONT font) {
    const MeasuringContext context(font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context.get(), &metrics);
    return metrics.tmAscent + metrics.tmDescent;
}

int text_width(HFONT font, std::wstring_view text) {
    const MeasuringContext context(font);
    SIZE size{};
    GetTextExtentPoint32W(context.get(), text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

void paint_now(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    GdiFlush();
    // Waits for nothing and dispatches nothing; under Wine it lets the drawing reach the screen.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}

}  // namespace toolkit::win32
