// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// What the Win32 backend keeps behind the toolkit's types; for the backend and for tests that
// drive the real windows.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/layout.h"
#include "toolkit/scaling.h"
#include "toolkit/win32/child_control.h"
#include "toolkit/win32/tooltip.h"
#include "win32/text.h"

namespace toolkit {

namespace win32 {

// Owns one GDI object (a font or a brush) and deletes it with itself.
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(HGDIOBJ object) : object_(object) {}
    GdiObject(GdiObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GdiObject() {
        if (object_ != nullptr) DeleteObject(object_);
    }

    HFONT font() const { return static_cast<HFONT>(object_); }
    HBRUSH brush() const { return static_cast<HBRUSH>(object_); }

private:
    HGDIOBJ object_ = nullptr;
};

// UTF-8 inside the program, UTF-16 at the system's boundary.
using ::win32::to_utf8;
using ::win32::to_wide;

// The whole text of a window.
std::wstring window_text(HWND window);

// The colour a layout colour stands for on this system.
COLORREF resolve(Colour colour);

// A font of the layout at `pixel_height` (its character height, the em size).
GdiObject make_font(const Font& font, int pixel_height);

// The height of a line of text in `font`: its ascent plus its descent.
int text_height(HFONT font);

// The width of `text` written in `font`.
int text_width(HFONT font, std::wstring_view text);

// The repaint that reaches the screen before returning, even while the thread stays busy
// afterwards: Wine hands a window's drawing to the display only when its thread next waits.
void paint_now(HWND window);

// Handles one message of the thread's queue as the message loop does: keys that move the focus
// or press buttons go to the dialog manager of the form they were typed in.
void dispatch(MSG& message);

}  // namespace win32

struct TControl::Native {
    HWND handle = nullptr;  // a child of the form's window, destroyed with it
    HFONT font = nullptr;   // owned by the form
    COLORREF text_colour = 0;
    // The class of its kind, which keeps the control's own state and handles what the control
    // tells its form.
    std::unique_ptr<win32::ChildControl> control;

    template <class Control>
    Control& as() const {
        return static_cast<Control&>(*control);
    }
};

// The form's own window, a window class of ours; it hands what its children tell it back to
// their classes, and lays them out.
struct TForm::Native {
    struct CreateArgs {
        std::string_view name{};  // the form's, for an error report
        std::wstring_view caption{};
        Bounds bounds{};  // outer, frame and caption bar included, on the screen
    };

    HWND window = nullptr;
    int pixels_per_inch = 96;
    Scale scale;  // the layout's, on this screen
    COLORREF text_colour = 0;
    HFONT font = nullptr;
    COLORREF colour = 0;  // the background
    HBRUSH background = nullptr;
    std::vector<win32::GdiObject> gdi_objects;  // every brush of the form
    std::vector<win32::GdiObject> fonts;        // the form's and its controls', at this density
    // What it was built from, to lay it out again when its density changes.
    WindowDesign design{};
    std::vector<ControlDesign> designs;       // of `controls`, in the same order
    std::vector<TControl*> controls;          // child window id = kFirstControlId + index
    std::unique_ptr<win32::Tooltip> tooltip;  // made for the first label that keeps its size
    HWND focus = nullptr;       // the child that gets the focus when the window is activated
    bool ends_program = false;  // the main window: closing it ends the message loop

    static constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL

    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    ~Native();

    // Makes the window, registering the form's window class first if need be. Throws
    // CreationError where the system does neither.
    void create(const CreateArgs& args);

    TControl* control_of(HWND child) const;
};

}  // namespace toolkit
