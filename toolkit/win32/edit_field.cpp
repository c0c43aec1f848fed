// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/win32/edit_field.h"

#include <windows.h>
// Built on windows.h:
#include <commctrl.h>

#include <utility>

#include "toolkit/caret.h"
#include "toolkit/win32/accessible.h"
#include "toolkit/win32/native.h"

namespace toolkit::win32 {

namespace {
constexpr UINT_PTR kSubclassId = 1;
// Between the border and the text, each side, at the designed density. The margins the system
// derives from the font differ from one system to another (under Wine, a third of a character
// each side), and the fields are designed to hold their texts with little room to spare.
constexpr int kMargin = 2;
constexpr WPARAM kCtrlA = 0x01;  // the character that Ctrl+A types
}  // namespace

void EditField::create(CreateArgs args) {
    text_colour_ = args.text_colour;
    changed_ = std::move(args.changed);
    arrow_key_ = std::move(args.arrow_key);
    create_window(args.child, "edit field", WC_EDITW, args.text,
                  ES_LEFT | ES_AUTOHSCROLL | (args.tab_stop ? WS_TABSTOP : 0), WS_EX_CLIENTEDGE);
    SendMessageW(window_, EM_SETLIMITTEXT, 0, 0);  // as long as the system allows
    settled_text_ = text();
    settled_ = selection();
    SetWindowSubclass(window_, subclass_procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    rescaled(args.child.font, args.scale);
    if (!args.accessible_name.empty())
        describe(window_, {.name = std::wstring(args.accessible_name)});
}

EditField::~EditField() {
    if (IsWindow(window_)) RemoveWindowSubclass(window_, subclass_procedure, kSubclassId);
}

std::wstring EditField::text() const { return window_text(window_); }

Selection EditField::selection() const {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const int first = static_cast<int>(start);
    const int last = static_cast<int>(end);
    POINT caret{};
    if (first == last || GetFocus() != window_ || !GetCaretPos(&caret)) return {first, last};
    // The control tells its selection in order only. Its caret, drawn where the moving end is,
    // tells which end that is: at the first selected character, or further on (the control
    // gives no place for the end of the text, so the last end goes unmeasured). Without the
    // focus there is no caret: taken as at the last end.
    const LRESULT first_point = SendMessageW(window_, EM_POSFROMCHAR, start, 0);
    if (caret.x <= static_cast<short>(LOWORD(first_point))) return {last, first};
    return {first, last};
}

void EditField::select(Selection selection) {
    SendMessageW(window_, EM_SETSEL, static_cast<WPARAM>(selection.anchor),
                 static_cast<LPARAM>(selection.caret));
}

void EditField::set_text(std::wstring_view new_text) {
    const std::wstring old_text = text();
    if (new_text == old_text) return;
    const Selection placed = selection_after_replacing(
        static_cast<int>(old_text.size()), selection().caret, static_cast<int>(new_text.size()),
        new_text == settled_text_, settled_);
    const unsigned changes_before = changes_;
    const std::wstring terminated(new_text);
    SetWindowTextW(window_, terminated.c_str());  // the control notifies the change itself
    if (changes_ == changes_before) on_changed();
    select(placed);
    settled_ = placed;
}

void EditField::rescaled(HFONT, const Scale& scale) {
    const int margin = scale(kMargin);
    SendMessageW(window_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(margin, margin));
}

std::optional<LRESULT> EditField::notified(UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_COMMAND) {
        if (HIWORD(wparam) == EN_CHANGE) on_changed();
        return 0;
    }
    if (message != WM_CTLCOLOREDIT) return std::nullopt;
    const auto context = reinterpret_cast<HDC>(wparam);
    SetTextColor(context, text_colour_);
    SetBkColor(context, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

void EditField::on_changed() {
    ++changes_;
    ++changes_in_progress_;
    if (changed_) changed_();
    --changes_in_progress_;
    settled_text_ = text();
    settled_ = selection();
}

LRESULT CALLBACK EditField::subclass_procedure(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam, UINT_PTR, DWORD_PTR self) {
    auto& field = *reinterpret_cast<EditField*>(self);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, subclass_procedure, kSubclassId);
        return DefSubclassProc(window, message, wparam, lparam);
    }
    return field.handle_message(message, wparam, lparam);
}

LRESULT EditField::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CHAR && wparam == kCtrlA) {
        SendMessageW(window_, EM_SETSEL, 0, -1);
        return 0;
    }
    const bool plain_key =
        GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
    if (message == WM_KEYDOWN && (wparam == VK_UP || wparam == VK_DOWN) && plain_key &&
        arrow_key_ && arrow_key_(wparam == VK_UP ? SpinHalf::Up : SpinHalf::Down))
        return 0;
    // What the user left between edits, taken as each message comes from outside and before
    // the control acts on it. Never from the messages the control sends itself while it acts
    // (Wine 10, and Windows with an input method, send some between inserting a typed character
    // and telling of the change), nor from those of a change being handled.
    const bool from_outside = depth_ == 0 && changes_in_progress_ == 0;
    ++depth_;  // first: reading the selection sends messages of its own
    if (from_outside) settled_ = selection();
    const LRESULT result = DefSubclassProc(window_, message, wparam, lparam);
    --depth_;
    return result;
}

}  // namespace toolkit::win32
