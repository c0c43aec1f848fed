// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <vector>

namespace bench {

// A ratio's median and range over the rounds.
struct Spread {
    double median = 0;
    double lowest = 0;
    double highest = 0;
};

Spread spread_of(const std::vector<double>& values);

// What the window benchmark hands to the read benchmark's summary: the program's window
// against a minimal Qt Widgets window that shows one line of text, each ratio taken within a
// round.
struct WindowFigures {
    int rounds = 0;
    Spread startup;      // time from exec until the top-level window is mapped
    Spread peak_memory;  // peak resident set size
};

// A small tab-separated file, one figure a line, with a comment that says what it holds.
std::string format_window_figures(const WindowFigures& figures);

// Reads what format_window_figures wrote; throws std::runtime_error, naming the line, on
// anything else or on a figure left out.
WindowFigures parse_window_figures(const std::string& text);

}  // namespace bench
