// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/controls.h"

#include <windows.h>
// Built on windows.h:
#include <commctrl.h>
#include <oleacc.h>

#include "toolkit/win32/edit_field.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/spin_button.h"

namespace toolkit {

TControl::Native::Native() = default;
TControl::Native::~Native() = default;

// Where Native is complete: a constructor may destroy what it has made, so it needs Native's
// destructor as well.
TControl::TControl(std::string name, std::unique_ptr<Native> native)
    : TComponent(std::move(name)), native_(std::move(native)) {}

TControl::~TControl() = default;

namespace {

// The control's bounds in client pixels of its form.
RECT bounds_of(const TControl& control) {
    const HWND handle = control.native().handle;
    RECT bounds{};
    GetWindowRect(handle, &bounds);
    MapWindowPoints(nullptr, GetParent(handle), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

}  // namespace

int TControl::left() const { return bounds_of(*this).left; }
int TControl::top() const { return bounds_of(*this).top; }

int TControl::width() const {
    const RECT bounds = bounds_of(*this);
    return bounds.right - bounds.left;
}

int TControl::height() const {
    const RECT bounds = bounds_of(*this);
    return bounds.bottom - bounds.top;
}

std::string TLabel::caption() const { return win32::to_utf8(win32::window_text(native().handle)); }

void TLabel::set_caption(std::string_view caption) {
    const Native& label = native();
    const std::wstring text = win32::to_wide(caption);
    SetWindowTextW(label.handle, text.c_str());
    if (label.auto_size) {
        SetWindowPos(label.handle, nullptr, 0, 0, win32::text_width(label.font, text),
                     win32::text_height(label.font), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    win32::update_whole_text_tip(label);
    // Screen readers read the new text as the label's name.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label.handle, OBJID_CLIENT, CHILDID_SELF);
}

void TLabel::repaint() { win32::paint_now(native().handle); }

std::string TEdit::text() const { return win32::to_utf8(native().edit_field->text()); }

void TEdit::set_text(std::string_view text) { native().edit_field->set_text(win32::to_wide(text)); }

std::string TButton::caption() const { return win32::to_utf8(win32::window_text(native().handle)); }

namespace win32 {

void update_whole_text_tip(const TControl::Native& label) {
    if (label.tooltip == nullptr) return;
    std::wstring text = window_text(label.handle);
    RECT client{};
    GetClientRect(label.handle, &client);
    const bool clipped = text_width(label.font, text) > client.right;

    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(label.handle);
    tool.uId = reinterpret_cast<UINT_PTR>(label.handle);
    TTTOOLINFOW found = tool;
    const bool present =
        SendMessageW(label.tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&found)) != FALSE;
    if (!clipped) {
        if (present) SendMessageW(label.tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    tool.lpszText = text.data();
    SendMessageW(label.tooltip, present ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
                 reinterpret_cast<LPARAM>(&tool));
}

}  // namespace win32

}  // namespace toolkit
