// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// A small form with one control of each kind, whose behaviour the tests of each backend set.

#include <functional>

#include "toolkit/form.h"
#include "toolkit/layout.h"

namespace toolkit::testing {

// Builds a fixed 400 by 200 form from constexpr tables and lets a test decide what its events do.
// kLayout joins the window's description to the rows of kControls, and each row names the pointer
// of the form that receives the control and the methods its events call. The constructor hands
// kLayout to load, after which a test can use the pointers. The static_asserts run is_consistent
// on this layout and on four deliberately broken ones, so a rule that stops holding breaks the
// build, not a test run.
class TestForm : public TForm {
public:
    TestForm();

    // Null until load has run in the constructor. The rows of kControls take the addresses of
    // these members, so a control added here needs a row there too.
    TLabel* caption = nullptr;
    TLabel* status = nullptr;
    TEdit* field = nullptr;
    TButton* button = nullptr;
    TButton* other_button = nullptr;
    TSpinButton* spin = nullptr;

    // They start as empty lambdas because calling a std::function that holds nothing throws
    // std::bad_function_call; an event that a test doesn't care about then does nothing.
    std::function<void()> on_field_change = [] {};
    std::function<void()> on_button_click = [] {};
    int other_clicks = 0;
    int ups = 0;
    int downs = 0;

    // The function object is looked up at each event, so a test may assign or replace it after the
    // form is built.
    void fieldChange(TObject&) { on_field_change(); }
    void buttonClick(TObject&) { on_button_click(); }
    void otherButtonClick(TObject&) { ++other_clicks; }
    void spinUpClick(TObject&) { ++ups; }
    void spinDownClick(TObject&) { ++downs; }
};

inline constexpr Font kFont{.family = "Arial", .height = 28, .colour = colours::yellow};

// Rows refer to each other by name: "field" is the target of both caption_of and associate, so
// renaming it means changing three rows. The tab order comes from tab_order, not from the position
// here: spin is 2 and other_button 3.
inline constexpr ControlSpec<TestForm> kControls[] = {
    {.design = {.kind = ControlKind::Label,
                .name = "caption",
                .bounds = {.left = 10, .top = 10, .width = 50, .height = 20},
                .text = "Corto",
                .auto_size = true,
                .caption_of = "field"},
     .field = &TestForm::caption},
    {.design = {.kind = ControlKind::Label,
                .name = "status",
                .bounds = {.left = 10, .top = 40, .width = 300, .height = 32},
                .text = "Esperando",
                .background = colours::info_text,
                .live = true},
     .field = &TestForm::status},
    {.design = {.kind = ControlKind::Edit,
                .name = "field",
                .bounds = {.left = 10, .top = 80, .width = 200, .height = 37},
                .text = "500",
                .tab_order = 0,
                .accessible_name = "Campo"},
     .field = &TestForm::field,
     .on_change = &TestForm::fieldChange},
    {.design = {.kind = ControlKind::Button,
                .name = "button",
                .bounds = {.left = 10, .top = 130, .width = 100, .height = 40},
                .text = "Pulsar",
                .tab_order = 1},
     .field = &TestForm::button,
     .on_click = &TestForm::buttonClick},
    {.design = {.kind = ControlKind::SpinButton,
                .name = "spin",
                .bounds = {.left = 300, .top = 80, .width = 24, .height = 58},
                .tab_order = 2,
                .associate = "field",
                .step_up_name = "Aumentar",
                .step_down_name = "Disminuir"},
     .field = &TestForm::spin,
     .on_up_click = &TestForm::spinUpClick,
     .on_down_click = &TestForm::spinDownClick},
    {.design = {.kind = ControlKind::Button,
                .name = "other_button",
                .bounds = {.left = 150, .top = 130, .width = 100, .height = 40},
                .text = "Otro",
                .tab_order = 3},
     .field = &TestForm::other_button,
     .on_click = &TestForm::otherButtonClick},
};

// The bounds in kControls are pixels at these 120 per inch, and text_height is what the form
// scales by on another density.
inline constexpr FormSpec<TestForm> kLayout{
    .window =
        {
            .name = "TestForm",
            .caption = "Prueba",
            .left = 50,
            .top = 50,
            .client_width = 400,
            .client_height = 200,
            .colour = colours::blue,
            .font = kFont,
            .pixels_per_inch = 120,
            .text_height = 32,
        },
    .controls = kControls,
};
static_assert(is_consistent(kLayout));
// A spin button stepped by the keys of a control that is no edit field.
inline constexpr ControlSpec<TestForm> kSpinOnAButton[] = {
    {.design = {.kind = ControlKind::Button, .name = "button"}, .field = &TestForm::button},
    {.design = {.kind = ControlKind::SpinButton,
                .name = "spin",
                .associate = "button",
                .step_up_name = "Aumentar",
                .step_down_name = "Disminuir"},
     .field = &TestForm::spin},
};
// Reuses the window that has just passed, and names both steps, so neither of these can be the
// reason for the refusal.
static_assert(!is_consistent(FormSpec<TestForm>{.window = kLayout.window,
                                                .controls = kSpinOnAButton}));
// Steps that assistive technologies would have no name for, and names on what has no steps.
inline constexpr ControlSpec<TestForm> kUnnamedStep[] = {
    {.design = {.kind = ControlKind::SpinButton, .name = "spin", .step_up_name = "Aumentar"},
     .field = &TestForm::spin},
};
// Here step_down_name is the one left out; one name of the two is not enough.
static_assert(!is_consistent(FormSpec<TestForm>{.window = kLayout.window,
                                                .controls = kUnnamedStep}));
inline constexpr ControlSpec<TestForm> kStepsOnAButton[] = {
    {.design = {.kind = ControlKind::Button,
                .name = "button",
                .step_up_name = "Aumentar",
                .step_down_name = "Disminuir"},
     .field = &TestForm::button},
};
static_assert(!is_consistent(FormSpec<TestForm>{.window = kLayout.window,
                                                .controls = kStepsOnAButton}));
// No text height: nothing to scale by on a screen of another density.
static_assert(!is_consistent(FormSpec<TestForm>{
    .window = {.client_width = 400, .client_height = 200, .font = kFont}, .controls = kControls}));

// Defined after kLayout, which needs the complete class for its member pointers; inline lets
// several source files include the header.
inline TestForm::TestForm() { load(kLayout); }

}  // namespace toolkit::testing
