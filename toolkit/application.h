// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace toolkit {

class TForm;

// The windowing layer for one program: exists before any form and outlives them all.
class Application {
public:
    Application(int& argc, char** argv);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // Shows `main_form` and handles events until it is closed.
    void run(TForm& main_form);

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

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

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The whole primary display, in pixels.
ScreenSize screen_size();

}  // namespace toolkit
