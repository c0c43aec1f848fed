#pragma once

// Cases of the main window's behaviour that every backend's window tests run, each through its
// own system's events.

#include "toolkit/controls.h"

namespace ui::testing {

// The time limit stepped from its start, 999: by a click on a half of the spin button, or by
// the same key (Up, Down) in the field, which makes the same step; what the field shows after.
struct LimitStep {
    toolkit::SpinHalf half;
    int limite;
};

inline constexpr LimitStep kLimitSteps[] = {
    {toolkit::SpinHalf::Up, 1},      // past the longest: wraps round to the shortest
    {toolkit::SpinHalf::Down, 999},  // and back
    {toolkit::SpinHalf::Down, 998},
    {toolkit::SpinHalf::Up, 999},
};

}  // namespace ui::testing
