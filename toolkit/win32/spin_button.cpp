// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/win32/spin_button.h"

#include <windows.h>
// Built on windows.h:
#include <oleacc.h>

#include <utility>

#include "toolkit/controls.h"
#include "toolkit/spin_press.h"
#include "toolkit/win32/accessible.h"
#include "toolkit/win32/creation.h"
#include "toolkit/win32/native.h"

namespace toolkit::win32 {

namespace {

// Puts a window procedure around the press logic of SpinPress: mouse, timer and capture messages
// go into press_, which calls back through the driver methods to run the timer, hold the mouse,
// repaint and step. The object's pointer sits in the window's user data from WM_NCCREATE until
// WM_NCDESTROY or the destructor, and without it messages get default handling. Painting and hit
// testing both derive the halves from the current client size, so they agree after a resize.
constexpr wchar_t kClassName[] = L"TarvescoSpinButton";

ATOM spin_button_class = 0;  // registered by the first spin button made

// Coordinates are signed: while the mouse is captured, a point left of or above the window is
// negative, and 0xFFFF must read as -1, not 65535.
POINT point_of(LPARAM lparam) {
    return {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
}

RECT to_rect(Bounds bounds) {
    return {bounds.left, bounds.top, bounds.left + bounds.width, bounds.top + bounds.height};
}

void paint_half(HDC context, Bounds half, SpinHalf direction, bool sunken) {
    RECT face = to_rect(half);
    DrawFrameControl(context, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (sunken ? DFCS_PUSHED : 0));
    POINT triangle[3];
    std::size_t corner_index = 0;
    // Room for three corners: spin_arrow must give exactly that many, as Polygon reads all three.
    for (const Point corner : spin_arrow(half, direction, sunken))
        triangle[corner_index++] = {corner.x, corner.y};
    // The null pen leaves the triangle without an outline; the context gets its old objects back
    // before painting ends.
    const HGDIOBJ old_brush = SelectObject(context, GetStockObject(BLACK_BRUSH));
    const HGDIOBJ old_pen = SelectObject(context, GetStockObject(NULL_PEN));
    Polygon(context, triangle, 3);
    SelectObject(context, old_pen);
    SelectObject(context, old_brush);
}

}  // namespace

void SpinButton::create(CreateArgs args) {
    step_up_name_ = args.step_up_name;
    step_down_name_ = args.step_down_name;
    up_clicked_ = std::move(args.up_clicked);
    down_clicked_ = std::move(args.down_clicked);
    // A class is registered once for the whole program; registering the name again would fail, so
    // later buttons reuse it.
    if (spin_button_class == 0)
        spin_button_class = register_window_class(kClassName, window_procedure,
                                                  described("spin button", args.child.name));
    // No WS_TABSTOP: the Tab key passes it by.
    create_window(args.child, "spin button", kClassName, {}, 0, 0, this);
}

SpinButton::~SpinButton() {
    // A window that outlives this object must not reach it: with the pointer cleared, its messages
    // go to DefWindowProcW.
    if (IsWindow(window_)) SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
}

LRESULT CALLBACK SpinButton::window_procedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<SpinButton*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        // Set here because messages arrive, and use window_, before the call that creates the
        // window has returned.
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<SpinButton*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    return self->handle_message(message, wparam, lparam);
}

SIZE SpinButton::size() const {
    RECT client{};
    GetClientRect(window_, &client);
    return {client.right, client.bottom};
}

RECT SpinButton::rect_of(SpinHalf half) const {
    const SIZE client = size();
    return to_rect(spin_half_bounds(client.cx, client.cy, half));
}

std::optional<SpinHalf> SpinButton::half_at(POINT point) const {
    const SIZE client = size();
    return spin_half_at(client.cx, client.cy, point.x, point.y);
}

LRESULT SpinButton::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_LBUTTONDOWN:
        // The second press of a quick pair can come as a double click; ignoring it would lose a
        // step.
        case WM_LBUTTONDBLCLK:
            press_.press(half_at(point_of(lparam)));
            return 0;
        case WM_MOUSEMOVE:
            press_.move(half_at(point_of(lparam)));
            return 0;
        case WM_LBUTTONUP:
            press_.release(half_at(point_of(lparam)));
            return 0;
        case WM_TIMER:
            if (wparam != kRepeatTimer) break;
            press_.repeat(GetCapture() == window_);
            return 0;
        // Whatever takes the mouse away (a modal window, another press) ends the press.
        case WM_CAPTURECHANGED:
            // The window gaining the capture is in lparam. Our own ReleaseCapture sends this too,
            // with null, so end() can be entered from within release_capture().
            if (reinterpret_cast<HWND>(lparam) != window_) press_.end();
            return 0;
        case WM_CANCELMODE:
            press_.end();
            break;
        case WM_ENABLE:
            if (!wparam) press_.end();
            break;
        case WM_SHOWWINDOW:
            if (!wparam) press_.end();
            break;
        // Never the keyboard focus: should anything give it, it goes back where it came from.
        case WM_SETFOCUS: {
            // The window that lost the focus; it may be null, and then the form takes the focus.
            const HWND previous = reinterpret_cast<HWND>(wparam);
            SetFocus(previous != nullptr && IsWindow(previous) ? previous : GetParent(window_));
            return 0;
        }
        case kStepMessage:
            // Steps at once, past press_: no half is sunk and no repeat starts.
            step(wparam == 0 ? SpinHalf::Up : SpinHalf::Down);
            return 0;
        case WM_GETOBJECT: {
            // Built anew for each request, so the bounds follow the present size and the name is
            // the one set last.
            AccessibleDescription description{.role = ROLE_SYSTEM_SPINBUTTON};
            if (!accessible_name_.empty()) description.name = accessible_name_;
            description.parts.push_back({.name = step_up_name_,
                                         .role = ROLE_SYSTEM_PUSHBUTTON,
                                         .action = step_up_name_,
                                         .message = kStepMessage,
                                         .wparam = 0,
                                         .bounds = rect_of(SpinHalf::Up)});
            description.parts.push_back({.name = step_down_name_,
                                         .role = ROLE_SYSTEM_PUSHBUTTON,
                                         .action = step_down_name_,
                                         .message = kStepMessage,
                                         .wparam = 1,
                                         .bounds = rect_of(SpinHalf::Down)});
            // Zero means the request was not answered here, and the default procedure gets it.
            if (const LRESULT object = answer_get_object(window_, wparam, lparam, description))
                return object;
            break;
        }
        case WM_NCDESTROY:
            // Ends a press while the handle still works, then detaches the object from the window.
            press_.end();
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

void SpinButton::paint() {
    PAINTSTRUCT paint{};
    // BeginPaint also validates the window; without it WM_PAINT would keep coming.
    const HDC context = BeginPaint(window_, &paint);
    const SIZE client = size();
    for (const SpinHalf half : {SpinHalf::Up, SpinHalf::Down})
        paint_half(context, spin_half_bounds(client.cx, client.cy, half), half,
                   press_.sunken(half));
    EndPaint(window_, &paint);
}

void SpinButton::start_timer(int milliseconds) {
    // Setting a timer that already runs under this id replaces it, so a new interval needs no stop
    // first.
    SetTimer(window_, kRepeatTimer, static_cast<UINT>(milliseconds), nullptr);
}

void SpinButton::stop_timer() { KillTimer(window_, kRepeatTimer); }

void SpinButton::take_capture() { SetCapture(window_); }

void SpinButton::release_capture() {
    // ReleaseCapture would also take the mouse from another window of this thread, hence the
    // check.
    if (GetCapture() == window_) ReleaseCapture();
}

// Only marks the window for a later WM_PAINT, without erasing, which would flicker under the new
// faces.
void SpinButton::repaint() { InvalidateRect(window_, nullptr, FALSE); }

void SpinButton::step(SpinHalf half) {
    const std::function<void()>& clicked = half == SpinHalf::Up ? up_clicked_ : down_clicked_;
    if (clicked) clicked();
}

}  // namespace toolkit::win32
