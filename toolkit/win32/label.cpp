// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/win32/label.h"

#include <windows.h>
// Built on windows.h:
#include <commctrl.h>
#include <oleacc.h>

#include <string>

#include "toolkit/win32/accessible.h"
#include "toolkit/win32/native.h"

namespace toolkit::win32 {

void Label::create(const CreateArgs& args) {
    font_ = args.child.font;
    look_ = args.look;
    tooltip_ = args.tooltip;
    // One that keeps its size tells the pointer when it is over it, for its tooltip.
    create_window(args.child, "label", WC_STATICW, args.caption,
                  SS_LEFTNOWORDWRAP | SS_NOPREFIX | (tooltip_ != nullptr ? SS_NOTIFY : 0));
    // News to assistive technologies: a status bar, whose name is its text, and a polite live
    // region.
    if (args.live) describe(window_, {.role = ROLE_SYSTEM_STATUSBAR, .live = true});
    update_whole_text_tip();
}

void Label::set_caption(std::wstring_view caption) {
    const std::wstring text(caption);
    SetWindowTextW(window_, text.c_str());
    if (tooltip_ == nullptr) {
        fitted_ = true;
        fit_caption();
    }
    update_whole_text_tip();
    // Screen readers read the new text as the label's name.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

void Label::fit_caption() const {
    SetWindowPos(window_, nullptr, 0, 0, text_width(font_, window_text(window_)),
                 text_height(font_), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Label::rescaled(HFONT font, const Scale&) {
    font_ = font;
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
    std::wstring text = window_text(window_);
    RECT client{};
    GetClientRect(window_, &client);
    const bool clipped = text_width(font_, text) > client.right;
    tooltip_->set_tip(window_, clipped ? std::move(text) : std::wstring());
}

}  // namespace toolkit::win32
