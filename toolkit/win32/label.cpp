// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/win32/label.h"

#include <windows.h>
// Built on windows.h:
#include <commctrl.h>

#include <string>

#include "toolkit/win32/native.h"

namespace toolkit::win32 {

// Applies text, colours and font size to an existing STATIC window. The tooltip handle picks the
// mode: when it is null, a new caption resizes the window; otherwise the size stays and the text
// is measured against it. That measurement is repeated after each caption or font change, so the
// tooltip's entry for this label comes and goes with the clipping.
Label::Label(HWND label, Look look, HWND tooltip) : label_(label), look_(look), tooltip_(tooltip) {
    update_whole_text_tip();
}

void Label::set_caption(std::wstring_view caption) {
    // The view may lack the terminating null that SetWindowTextW needs.
    const std::wstring text(caption);
    SetWindowTextW(label_, text.c_str());
    if (tooltip_ == nullptr) {
        fitted_ = true;
        fit_caption();
    }
    update_whole_text_tip();
    // Screen readers read the new text as the label's name.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label_, OBJID_CLIENT, CHILDID_SELF);
}

void Label::fit_caption() const {
    SetWindowPos(label_, nullptr, 0, 0, text_width(look_.font, window_text(label_)),
                 text_height(look_.font), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Label::rescaled(HFONT font, const Scale&) {
    look_.font = font;
    // Measures with the font stored just above; before the first set_caption the size is left
    // alone.
    if (fitted_) fit_caption();
    update_whole_text_tip();
}

std::optional<LRESULT> Label::notified(UINT message, WPARAM wparam, LPARAM) {
    if (message != WM_CTLCOLORSTATIC) return std::nullopt;
    const auto context = reinterpret_cast<HDC>(wparam);
    SetTextColor(context, look_.text_colour);
    SetBkColor(context, look_.background_colour);
    SetBkMode(context, OPAQUE);
    // The brush fills the area outside the character cells, which SetBkColor does not reach.
    return reinterpret_cast<LRESULT>(look_.background);
}

void Label::update_whole_text_tip() const {
    if (tooltip_ == nullptr) return;
    std::wstring text = window_text(label_);
    RECT client{};
    GetClientRect(label_, &client);
    // A client rectangle starts at 0, so right is its width: in 100 pixels, text of 101 is
    // clipped, text of 100 is not.
    const bool clipped = text_width(look_.font, text) > client.right;

    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(label_);
    tool.uId = reinterpret_cast<UINT_PTR>(label_);
    // The query overwrites its structure, so it gets a copy.
    TTTOOLINFOW found = tool;
    const bool present =
        SendMessageW(tooltip_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&found)) != FALSE;
    if (!clipped) {
        if (present) SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    tool.lpszText = text.data();
    SendMessageW(tooltip_, present ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
                 reinterpret_cast<LPARAM>(&tool));
}

}  // namespace toolkit::win32
