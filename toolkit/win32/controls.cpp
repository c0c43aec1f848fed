// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/controls.h"

#include <windows.h>

#include "toolkit/win32/accessible.h"
#include "toolkit/win32/edit_field.h"
#include "toolkit/win32/label.h"
#include "toolkit/win32/native.h"

namespace toolkit {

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
    native().as<win32::Label>().set_caption(win32::to_wide(caption));
    win32::announce_later(native().handle);
}

void TLabel::repaint() { win32::paint_now(native().handle); }

std::string TEdit::text() const { return win32::to_utf8(native().as<win32::EditField>().text()); }

void TEdit::set_text(std::string_view text) {
    native().as<win32::EditField>().set_text(win32::to_wide(text));
}

void TEdit::announce_value() {
    // The value clients read is the edit's text, as the system's object for it tells.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, native().handle, OBJID_CLIENT, CHILDID_SELF);
}

std::string TButton::caption() const { return win32::to_utf8(win32::window_text(native().handle)); }

}  // namespace toolkit
