// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "toolkit/error_report.h"

namespace toolkit {

class TForm;

// A window, or a window class, that the system would not make while a form was being built:
// the form would miss a control, so it is not shown at all. The message says which, and the
// system's error code.
class CreationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The windowing layer for one program: exists before any form and outlives them all.
class Application {
public:
    // The program's exit code when its main form could not be built.
    static constexpr int kNotBuilt = 1;

    Application(int& argc, char** argv);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // Builds the program's main form, of type Form, then shows it and handles events until it
    // is closed; the program's exit code: 0, however the form was closed. A form that could not
    // be built whole never shows: the standard error report says what was not made, and the
    // exit code is kNotBuilt.
    template <class Form>
    int run();

    // Shows `main_form` and handles events until it is closed.
    void run(TForm& main_form);

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

template <class Form>
int Application::run() {
    std::optional<Form> main_form;
    try {
        main_form.emplace();
    } catch (const CreationError& error) {
        show_error_report(error.what());
        return kNotBuilt;
    }
    run(*main_form);
    return 0;
}

// The title of a program, from the path of its file: the name without folder and without
// anything from its first ".", every letter after the first in lower case.
std::string application_title(std::string_view program_file);

// The path of this program's file.
std::string program_file();

// Gives the program a title of its own in place of the one its file's name makes, as a program
// whose file name is no fit title for people does; empty: the file's name makes it again.
void set_application_title(std::string_view title);

// This program's title: the one it gave itself, or else the one its file's name makes. The
// standard error report takes it as caption.
std::string application_title();

}  // namespace toolkit
