// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "toolkit/scaling.h"

// The stored layout of a form: a declarative description of the window and of every control
// on it, from which each backend builds its native widgets. Forms keep it as a constexpr table.

namespace toolkit {

class TObject;
class TLabel;
class TEdit;
class TButton;
class TImage;
class TSpinButton;
class TOpenDialog;

// Either red, green and blue, or one of the platform's own colours, resolved by the backend.
struct Colour {
    enum class Source : std::uint8_t { Rgb, WindowText, InfoText };
    Source source = Source::Rgb;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

namespace colours {
inline constexpr Colour blue{.blue = 255};
inline constexpr Colour red{.red = 255};
inline constexpr Colour yellow{.red = 255, .green = 255};
inline constexpr Colour window_text{.source = Colour::Source::WindowText};
// The colour of tooltip text, used here as a background.
inline constexpr Colour info_text{.source = Colour::Source::InfoText};
}  // namespace colours

struct Font {
    std::string_view family{};
    // Character height in pixels (the em size, without internal leading), at the density the
    // layout was designed for.
    int height = 0;
    Colour colour{};
    bool underline = false;

    friend constexpr bool operator==(const Font&, const Font&) = default;
};

enum class ControlKind : std::uint8_t { Label, Edit, Button, Image, SpinButton, OpenDialog };

// An event handler of a form: a method that receives the control that raised the event.
template <class Form>
using Handler = void (Form::*)(TObject& sender);

// A binding to a handler, or none. Optional rather than a null pointer to member, so that
// checks of the layout stay constant expressions under the undefined-behaviour sanitizer.
template <class Form>
using Binding = std::optional<Handler<Form>>;

// The form's member that points to a control once it is built, if the control has a name.
template <class Form>
using Field = std::variant<std::monostate, TLabel * Form::*, TEdit * Form::*, TButton * Form::*,
                           TImage * Form::*, TSpinButton * Form::*, TOpenDialog * Form::*>;

// One control as the backend builds it. Everything a backend needs to know of a control is
// here; what ties it to a form's type (its field, its handlers) stands beside it in
// ControlSpec.
struct ControlDesign {
    ControlKind kind = ControlKind::Label;
    std::string_view name{};     // empty for a control that the form does not refer to
    Bounds bounds{};             // in client pixels of the form at its designed density
    std::string_view text{};     // a label's caption, an edit's text, a dialog's title
    std::optional<Font> font{};  // none: the form's font
    bool auto_size = false;      // labels: fit the size to the caption whenever it changes
    // Labels are opaque: filled with this colour, or with the form's when there is none.
    std::optional<Colour> background{};
    int tab_order = -1;                       // -1: not reached with Tab
    std::span<const std::uint8_t> picture{};  // images: a BMP file, drawn at its own size
    std::string_view initial_dir{};           // dialogs: the folder they open in
    // What assistive technologies call the control: for an edit field, what its caption labels
    // say together; for a picture, what it shows (none: a decoration they pass over).
    std::string_view accessible_name{};
    std::string_view caption_of{};  // labels: the name of the control they are a caption of
    // Spin buttons: the name of the edit field whose Up and Down keys step them.
    std::string_view associate{};
    // Spin buttons: what assistive technologies call the step up and the step down, each the
    // name of a half and of the action that makes its step.
    std::string_view step_up_name{};
    std::string_view step_down_name{};
    // Labels: each new caption is news that assistive technologies pass on, as a status line's.
    bool live = false;
};

template <class Form>
struct ControlSpec {
    ControlDesign design{};
    Field<Form> field{};
    Binding<Form> on_click{};       // buttons
    Binding<Form> on_change{};      // edit fields
    Binding<Form> on_up_click{};    // spin buttons
    Binding<Form> on_down_click{};  // spin buttons
};

// Where a window stands when it is built: where the layout puts it, or centred on the screen by
// its outer size, frame and caption bar included (toolkit::centred), until the user moves it.
enum class WindowPosition : std::uint8_t { Designed, ScreenCentre };

// The window itself as the backend builds it.
struct WindowDesign {
    std::string_view name{};
    std::string_view caption{};
    WindowPosition position = WindowPosition::Designed;
    // Where the window stands when its position is the designed one.
    int left = 0;
    int top = 0;
    int client_width = 0;
    int client_height = 0;
    Colour colour{};
    Font font{};
    // The density the layout was designed at, and the height of a line of text in the form's
    // font there; loading on another density scales the layout by the text height found there.
    int pixels_per_inch = 96;
    int text_height = 0;
    std::span<const std::uint8_t> icon{};  // an ICO file
};

template <class Form>
struct FormSpec {
    WindowDesign window{};
    Binding<Form> on_create{};
    std::span<const ControlSpec<Form>> controls{};
};

// Whether the window has a text height to scale by, every control's field and handlers fit its
// kind, every caption names a control of the form, every spin button's associate an edit field,
// and every spin button, and nothing else, names its two steps, so that loading cannot fail,
// whatever the screen's density.
template <class Form>
constexpr bool is_consistent(const FormSpec<Form>& form) {
    if (form.window.text_height <= 0) return false;
    const auto names_a_control = [&](std::string_view name) {
        for (const ControlSpec<Form>& other : form.controls)
            if (other.design.name == name) return true;
        return false;
    };
    const auto names_an_edit = [&](std::string_view name) {
        for (const ControlSpec<Form>& other : form.controls)
            if (other.design.name == name) return other.design.kind == ControlKind::Edit;
        return false;
    };
    for (const ControlSpec<Form>& control : form.controls) {
        const ControlDesign& design = control.design;
        const bool named = !design.name.empty();
        const bool has_field = !std::holds_alternative<std::monostate>(control.field);
        if (named != has_field) return false;
        const auto field_fits = [&]<class Control>() {
            return !has_field || std::holds_alternative<Control * Form::*>(control.field);
        };
        const bool fits = [&] {
            switch (design.kind) {
                case ControlKind::Label:
                    return field_fits.template operator()<TLabel>();
                case ControlKind::Edit:
                    return field_fits.template operator()<TEdit>();
                case ControlKind::Button:
                    return field_fits.template operator()<TButton>();
                case ControlKind::Image:
                    return field_fits.template operator()<TImage>();
                case ControlKind::SpinButton:
                    return field_fits.template operator()<TSpinButton>();
                case ControlKind::OpenDialog:
                    return field_fits.template operator()<TOpenDialog>();
            }
            return false;
        }();
        if (!fits) return false;
        if (control.on_click && design.kind != ControlKind::Button) return false;
        if (control.on_change && design.kind != ControlKind::Edit) return false;
        if ((control.on_up_click || control.on_down_click) &&
            design.kind != ControlKind::SpinButton)
            return false;
        if (!design.caption_of.empty() &&
            (design.kind != ControlKind::Label || !names_a_control(design.caption_of)))
            return false;
        if (!design.associate.empty() &&
            (design.kind != ControlKind::SpinButton || !names_an_edit(design.associate)))
            return false;
        const bool names_steps = !design.step_up_name.empty() && !design.step_down_name.empty();
        const bool names_a_step = !design.step_up_name.empty() || !design.step_down_name.empty();
        if (design.kind == ControlKind::SpinButton ? !names_steps : names_a_step) return false;
    }
    return true;
}

}  // namespace toolkit
