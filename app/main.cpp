// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The program tarvesco: one window, until it is closed.

#include "toolkit/application.h"
#include "ui/Unit1.h"

int main(int argc, char** argv) {
    // Titled as its window is: the file's lower-case name would head the error report.
    toolkit::set_application_title("Tarvesco");
    toolkit::Application application(argc, argv);
    // However the window is closed, the program ends normally; a window that could not be made
    // whole is reported instead, and ends the program with an error.
    return application.run<ui::TForm1>();
}
