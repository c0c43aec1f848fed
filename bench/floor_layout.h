// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// What the floor windows (the program's controls with no logic) build: the window's stored
// layout as plain data, copied out at compile time, since the table itself also names the
// program's handlers, which these windows must not link.

#include <array>
#include <cstddef>
#include <iterator>

#include "toolkit/layout.h"
#include "ui/Unit1_layout.h"

namespace bench {

inline constexpr auto kFloorWindow = ui::kForm1Layout.window;
inline constexpr auto kFloorControls = [] {
    std::array<toolkit::ControlDesign, std::size(ui::kForm1Controls)> designs{};
    for (std::size_t i = 0; i < designs.size(); ++i) designs[i] = ui::kForm1Controls[i].design;
    return designs;
}();

}  // namespace bench
