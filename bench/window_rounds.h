// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench/findings.h"
#include "bench/report.h"

namespace bench {

// The programs that the window benchmarks start.
struct WindowPrograms {
    std::string program;
    std::string minimal;            // takes --text and the program's window size
    std::string same_controls;      // the floor
    bool floor_takes_size = false;  // whether the floor also takes the program's window size
};

// The window benchmarks' rounds, the same on every system. Each contender is started by
// `start`, given its command line: the program alone, the minimal window with the program's
// window size (and --text for the one with text), the floor. First one start of each, not
// counted: it reads the programs, the libraries and the fonts into the cache, which a user's
// machine has long done, and the program's window gives the size for the others. Then `rounds`
// rounds, in which each goes first in turn and, once all have, the order turns round; each
// round is said with the program's ratios to `yardstick`.
void run_window_rounds(WindowFindings& findings, int rounds, const WindowPrograms& programs,
                       const std::function<Start(const std::vector<std::string>&)>& start,
                       WindowContender yardstick);

// The rounds' figures: the window's size, and each contender's starts as "program.startup_ms"
// and so on, a value for each round.
void add_window_figures(Figures& figures, const WindowFindings& findings);

}  // namespace bench
