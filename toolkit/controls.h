// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace toolkit {

class TObject {
public:
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

protected:
    TObject() = default;
};

// What an event calls: a handler that receives the object that raised the event.
using NotifyEvent = std::function<void(TObject& sender)>;

class TComponent : public TObject {
public:
    const std::string& name() const { return name_; }

protected:
    explicit TComponent(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

// A control on a form. Its native widget belongs to the form's window.
class TControl : public TComponent {
public:
    struct Native;  // defined by the backend

    TControl(std::string name, std::unique_ptr<Native> native);
    ~TControl() override;

    // In client pixels of the form.
    int left() const;
    int top() const;
    int width() const;
    int height() const;

    Native& native() const { return *native_; }

private:
    std::unique_ptr<Native> native_;
};

class TLabel : public TControl {
public:
    using TControl::TControl;

    std::string caption() const;
    // A label that sizes itself fits its size to the new caption.
    void set_caption(std::string_view caption);
    // Paints the label now, without waiting for the event loop.
    void repaint();
};

class TSpinButton;

// The two halves of a spin button, and the two steps they make.
enum class SpinHalf : std::uint8_t { Up, Down };

// A single-line edit field.
class TEdit : public TControl {
public:
    using TControl::TControl;

    std::string text() const;
    // Changing the text, from here or by the user, raises on_change before returning; setting
    // the text it has already changes nothing. Where the caret goes is the field's own rule.
    void set_text(std::string_view text);

    // The Up and Down keys typed in the field: with a spin button beside it, they step it as a
    // click on its upper or lower half does, and the field does nothing else with them (true);
    // without one, they are the field's own (false).
    bool arrow_key(SpinHalf half);

    // Tells assistive technologies the field's text as its new value, as a step of its spin
    // button leaves it, so that the user hears the value however the step was made.
    void announce_value();

    NotifyEvent on_change;
    // The spin button that the field's Up and Down keys step, if any.
    TSpinButton* spin_button = nullptr;
};

class TButton : public TControl {
public:
    using TControl::TControl;

    std::string caption() const;

    NotifyEvent on_click;
};

// A picture box: a fixed picture drawn at its own size from the top-left corner, clipped.
class TImage : public TControl {
public:
    using TControl::TControl;
};

// An up half above a down half. A step is a release of the left mouse button inside the half
// where it was pressed; holding it there repeats the step after 400 ms, then every 100 ms,
// pausing while the pointer is outside. It never takes the keyboard focus. Assistive
// technologies see the two steps by the names its layout gives them.
class TSpinButton : public TControl {
public:
    using TControl::TControl;

    // One step, as a click on that half makes it: raises on_up_click or on_down_click, then has
    // the associate announce its value.
    void step(SpinHalf half);

    NotifyEvent on_up_click;
    NotifyEvent on_down_click;
    // The field whose value the steps change, if any.
    TEdit* associate = nullptr;
};

// The platform's modal dialog for choosing one existing file.
class TOpenDialog : public TComponent {
public:
    TOpenDialog(std::string name, std::string title, std::string initial_dir);

    // The last path chosen; the dialog opens with it in its name field.
    const std::string& file_name() const { return file_name_; }

    // Shows the dialog modally; true when the user chose a file, whose full path is then in
    // file_name(). Cancelling, or a dialog that fails, changes nothing.
    bool execute();

private:
    std::string title_;
    std::string initial_dir_;
    std::string file_name_;
};

}  // namespace toolkit
