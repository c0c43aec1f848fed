// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

#include "speedtest/platform.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace ui {

// The bounds of the time limit of a read-speed test, in whole seconds.
inline constexpr std::int32_t kShortestLimit = 1;
inline constexpr std::int32_t kLongestLimit = 999;

// The program's only window.
class TForm1 : public toolkit::TForm {
public:
    // Builds the window from its stored layout and runs FormCreate; it is not shown yet.
    TForm1();

    // The controls, set while the layout loads; the form owns them.
    toolkit::TLabel* estado = nullptr;
    toolkit::TImage* Image1 = nullptr;
    toolkit::TEdit* Edit1 = nullptr;
    toolkit::TButton* Button1 = nullptr;
    toolkit::TButton* Button2 = nullptr;
    toolkit::TEdit* segundos = nullptr;
    toolkit::TSpinButton* SpinButton1 = nullptr;
    toolkit::TButton* Button3 = nullptr;
    toolkit::TOpenDialog* OpenDialog1 = nullptr;

    // The time limit of a read-speed test, always within its bounds; it starts at the longest.
    std::int32_t limite = kLongestLimit;

    // The files and the clock of the read-speed test: the system's, unless another is given,
    // such as a scripted one.
    speedtest::Platform* platform = nullptr;

    void FormCreate(toolkit::TObject& sender);
    // Runs a read-speed test on the file named in Edit1, reporting to estado.
    void Button1Click(toolkit::TObject& sender);
    void Button2Click(toolkit::TObject& sender);
    // Lets the user pick the file to test.
    void Button3Click(toolkit::TObject& sender);
    // Takes the text of segundos as the new limite when it is a whole number of seconds within
    // its bounds, then shows limite again, so that a refused text gives way at once.
    void segundosChange(toolkit::TObject& sender);
    // One second more or less; past either end the limit wraps round to the other.
    void SpinButton1UpClick(toolkit::TObject& sender);
    void SpinButton1DownClick(toolkit::TObject& sender);
};

}  // namespace ui
