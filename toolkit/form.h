// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/layout.h"

namespace toolkit {

// A top-level window built from a stored layout, with a dialog border: a caption bar whose only
// button is Close, and a fixed size. A form that was designed at another density than the
// screen's is scaled while it loads.
class TForm : public TComponent {
public:
    struct Native;  // defined by the backend

    ~TForm() override;

    std::string caption() const;
    // The outer bounds, frame and caption bar included, in screen pixels.
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void set_left(int left);
    void set_top(int top);
    int client_width() const;
    int client_height() const;
    // The screen density the form was loaded at.
    int pixels_per_inch() const;

    void show();
    // Closing the program's main form ends the program.
    void close();

    Native& native() const { return *native_; }

protected:
    TForm();

    // Builds the window and its controls from `layout`, points the form's fields at them, binds
    // the handlers, and then runs the OnCreate handler, before anything is shown. Throws
    // CreationError (toolkit/application.h) where the system would not make one of them.
    template <class Form>
    void load(const FormSpec<Form>& layout);

private:
    // A component as built from its design, for what relates one to another once all exist.
    struct Built {
        const ControlDesign& design;
        TComponent& component;
    };

    // What each backend builds: the window, and every control that shows on it; then the
    // relations between them (the tab order, the captions), from everything built in order.
    void build_window(const WindowDesign& design);
    TComponent& build_control(const ControlDesign& design);
    void finish_building(std::span<const Built> built);

    // A dialog shows nothing on the form, so no backend builds it: it opens by itself.
    TComponent& add_open_dialog(const ControlDesign& design) {
        components_.push_back(std::make_unique<TOpenDialog>(
            std::string(design.name), std::string(design.text), std::string(design.initial_dir)));
        return *components_.back();
    }

    template <class Form>
    static NotifyEvent bound(Form& form, Binding<Form> binding) {
        if (!binding) return {};
        return [&form, handler = *binding](TObject& sender) { (form.*handler)(sender); };
    }

    std::unique_ptr<Native> native_;
    std::vector<std::unique_ptr<TComponent>> components_;
};

template <class Form>
void TForm::load(const FormSpec<Form>& layout) {
    static_assert(std::is_base_of_v<TForm, Form>);
    Form& form = static_cast<Form&>(*this);
    build_window(layout.window);
    std::vector<Built> everything_built;
    everything_built.reserve(layout.controls.size());
    for (const ControlSpec<Form>& control : layout.controls) {
        TComponent& built = control.design.kind == ControlKind::OpenDialog
                                ? add_open_dialog(control.design)
                                : build_control(control.design);
        everything_built.push_back({control.design, built});
        std::visit(
            [&](auto field) {
                if constexpr (!std::is_same_v<decltype(field), std::monostate>) {
                    using Pointer = std::remove_reference_t<decltype(form.*field)>;
                    form.*field = static_cast<Pointer>(&built);
                }
            },
            control.field);
        // The kind says what was built; is_consistent() has checked the handlers against it.
        switch (control.design.kind) {
            case ControlKind::Button:
                static_cast<TButton&>(built).on_click = bound(form, control.on_click);
                break;
            case ControlKind::Edit:
                static_cast<TEdit&>(built).on_change = bound(form, control.on_change);
                break;
            case ControlKind::SpinButton: {
                auto& spin_button = static_cast<TSpinButton&>(built);
                spin_button.on_up_click = bound(form, control.on_up_click);
                spin_button.on_down_click = bound(form, control.on_down_click);
                break;
            }
            case ControlKind::Label:
            case ControlKind::Image:
            case ControlKind::OpenDialog:
                break;
        }
    }
    // A field's Up and Down keys step the spin button beside it, whose steps change the field.
    for (const Built& spin_button : everything_built) {
        if (spin_button.design.associate.empty()) continue;
        for (const Built& field : everything_built) {
            if (field.design.name != spin_button.design.associate) continue;
            auto& edit = static_cast<TEdit&>(field.component);
            auto& steps = static_cast<TSpinButton&>(spin_button.component);
            edit.spin_button = &steps;
            steps.associate = &edit;
        }
    }
    finish_building(everything_built);
    call_handler(bound(form, layout.on_create), *this);
}

}  // namespace toolkit
