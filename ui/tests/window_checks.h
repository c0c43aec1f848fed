// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// The main window's checks that a backend's own tests repeat in its own situations (the Windows
// tests, after each move to a monitor of another density).

#include "toolkit/tests/driver.h"
#include "ui/Unit1.h"

namespace ui::testing {

// Every control where the layout puts it, with its text, font and colours; on a screen of
// another density than 120, scaled by the text height found there.
void expect_controls_as_designed(TForm1& form, toolkit::testing::Driver& driver);
// The window's caption, client size, frame and colour.
void expect_window_as_designed(TForm1& form, toolkit::testing::Driver& driver);

}  // namespace ui::testing
