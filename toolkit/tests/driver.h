// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// For the window tests of every backend: a form driven as a person and a screen reader meet it,
// through the system's own events, and read back as they see it. Each backend has its own
// implementation (qt/driver.cpp, win32/driver.cpp); checks written against this run on both.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/layout.h"

namespace toolkit::testing {

enum class Key : std::uint8_t {
    Enter,
    KeypadEnter,
    Space,
    Escape,
    Tab,
    Up,
    Down,
    Delete,
    Backspace
};

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

inline constexpr Rgb rgb(Colour colour) {
    return Rgb{colour.red} << 16 | Rgb{colour.green} << 8 | colour.blue;
}

// The system's colour for a layout colour that stands for one, read from the system itself.
Rgb system_colour(Colour::Source source);

// What a control shows, as the backend drew it.
struct Look {
    Bounds bounds{};  // in client pixels of the form
    std::string text;
    std::optional<std::string> family;  // the font asked for; none: a control that draws no text
    int pixel_height = 0;               // the font's character height
    bool underline = false;
    std::string drawn_family;  // the face that draws the font, as its file names it
    std::string drawn_style;
    Rgb text_colour = 0;
    // Labels only: the colour they fill their box with, and whether their text stays on one
    // line from the box's top-left corner.
    std::optional<Rgb> background;
    bool one_line_from_the_top_left = false;
    bool shows_ampersands = false;  // as themselves, not as a mnemonic's mark
};

// The window as the system frames it.
struct WindowLook {
    std::string title;
    int client_width = 0;
    int client_height = 0;
    bool resizable = false;
    bool close_button = false;
    bool minimize_button = false;
    bool maximize_button = false;
    bool help_button = false;
    Rgb background = 0;
    bool enabled = false;  // takes input
    // Whether the system draws the frame and caption bar around the client area itself (no
    // window manager does it).
    bool caption_bar = false;
};

struct Screen {
    int width = 0;
    int height = 0;
};

enum class Role : std::uint8_t {
    Other,
    Window,
    Text,
    Label,
    Button,
    Graphic,
    StatusBar,
    SpinButton
};

// What a screen reader reads of an element.
struct Accessible {
    bool found = false;
    Role role = Role::Other;
    std::string name;
    std::string value;
    bool passed_over = false;                 // a decoration, not read
    std::vector<std::string> actions;         // as clients get them
    std::vector<std::string> spoken_actions;  // as they say them
};

// An error report that came up, read and closed.
struct Report {
    bool shown = false;
    std::string caption;
    std::string text;
    bool error_icon = false;
    bool only_ok = false;
    bool modal = false;  // the other windows take no input meanwhile
    // Whether it shows its text as plain text, where the system can say; none: it cannot.
    std::optional<bool> plain_text;
};

// The file dialog as it came up, looked at before it was confirmed or cancelled.
struct FileDialog {
    bool shown = false;
    std::string title;
    bool modal = false;
    Bounds outer{};  // in screen pixels
    int screen_width = 0;
    int screen_height = 0;
    // The full path it would give if confirmed at once (empty: none).
    std::string opens_with;
    // Whether it asks for one existing file of any type, in the shape of the system's own
    // dialog for that; `kind` says what it asks for.
    bool one_file_of_any_type = false;
    std::string kind;
};

class Driver {
public:
    explicit Driver(TForm& form);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Shows the form and waits until it is drawn; `active`: also until it is the active window
    // with the keyboard focus.
    void show(bool active = false);
    // Whether the window is on the screen; waits a few seconds for it to go when `going`.
    bool shown(bool going = false);

    Screen screen();
    // The window's outer bounds, frame included, in screen pixels.
    Bounds outer_bounds();

    void click(const TControl& control);
    void click_at(const TControl& control, int x, int y);
    // The mouse's left button (or its right one) pressed, the pointer moved and the button
    // released, at points of the control.
    void mouse_down(const TControl& control, int x, int y, bool left = true);
    void mouse_move(const TControl& control, int x, int y);
    void mouse_up(const TControl& control, int x, int y, bool left = true);
    // Handles the system's events as the program's loop does, for `milliseconds`, or until
    // `done` holds (whether it came to hold).
    void wait(int milliseconds);
    bool wait_until(const std::function<bool()>& done, int milliseconds = 5000);
    // Does `action` and answers the error report that comes up meanwhile, if one does.
    Report report_from(const std::function<void()>& action);
    Report click_for_report(const TControl& button) {
        return report_from([&] { click(button); });
    }
    // Does `action` and answers the file dialog that comes up meanwhile: confirms `path` in it,
    // typed into its name field as a person does, or cancels when there is none.
    FileDialog file_dialog_from(const std::function<void()>& action,
                                const std::optional<std::string>& path);
    FileDialog click_for_file(const TControl& button, const std::optional<std::string>& path) {
        return file_dialog_from([&] { click(button); }, path);
    }

    void focus(const TControl& control);
    bool has_focus(const TControl& control);
    // Whether the control can take the keyboard focus at all.
    bool takes_focus(const TControl& control);
    // A key typed on the control, or on the one with the focus, by way of the system as a person
    // types it.
    void press(const TControl& control, Key key);
    void press(Key key);
    // Each character as a key typed on the field.
    void type(const TControl& field, std::string_view text);
    // The whole text of the field replaced with `text` as one paste.
    void paste(const TControl& field, std::string_view text);
    void select_all(const TControl& field);
    void place_caret(const TControl& field, int position);

    std::string text(const TControl& control);
    // The width of `text` in the control's font, and the height of a line of it.
    int text_width(const TControl& control, std::string_view text);
    int text_height(const TControl& control);
    // The tooltip the control shows; none: it has none.
    std::optional<std::string> tooltip(const TControl& control);
    // How the control named `name` (or the unnamed label of that text) looks, found among the
    // system's controls of the class that shows `kind`; none: there is no such control.
    std::optional<Look> find(std::string_view name, ControlKind kind);
    Look look(const TControl& control);
    WindowLook window_look();
    // What the control shows once it has painted itself now, row by row.
    std::vector<Rgb> pixels(const TControl& control);

    Accessible accessible();  // the window's
    Accessible accessible(const TControl& control);
    bool act(const TControl& control, std::string_view action);
    // What was said to screen readers of the window's own accord since the last call, once the
    // events of the last action have been handled.
    std::vector<std::string> announced();

    // Records the text a label shows each time it paints itself, from now on.
    void record_paints(const TControl& label);
    const std::vector<std::string>& painted() const;

    struct Native;

private:
    TForm& form_;
    std::unique_ptr<Native> native_;
};

}  // namespace toolkit::testing
