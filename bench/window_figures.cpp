// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/window_figures.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "bench/stats.h"

namespace bench {
namespace {

// Turns a round count and two ratio spreads into a short tab-separated text and reads that text
// back. Writing puts the count first and prints each ratio to four decimals. Reading goes line by
// line, picks a branch by the first word and fills the result piece by piece, so the lines may
// come in another order. A line that does not fit ends the reading with an exception, and no
// partly filled result gets out.
std::string spread_line(const char* name, const Spread& spread) {
    char line[128];
    std::snprintf(line, sizeof line, "%s\t%.4f\t%.4f\t%.4f\n", name, spread.median, spread.lowest,
                  spread.highest);
    return line;
}

// Three positive ratios, the median within the range, and nothing after them.
Spread parse_spread(std::istringstream& fields, const std::string& line) {
    Spread spread;
    std::string rest;
    // A further word after the third number makes the second extraction succeed, which counts as a
    // failure. The range test is negated as a whole so that a NaN, for which comparisons are
    // false, is refused too. "1.2 1.1 1.3" passes; "1.1 1.2 1.3" fails, as its median lies below
    // its lowest.
    if (!(fields >> spread.median >> spread.lowest >> spread.highest) || (fields >> rest) ||
        !std::isfinite(spread.lowest) || !std::isfinite(spread.highest) ||
        !(spread.lowest > 0 && spread.lowest <= spread.median && spread.median <= spread.highest)) {
        throw std::runtime_error("window figures: cannot read \"" + line + "\"");
    }
    return spread;
}

}  // namespace

Spread spread_of(const std::vector<double>& values) {
    return {.median = median(values), .lowest = smallest(values), .highest = largest(values)};
}

std::string format_window_figures(const WindowFigures& figures) {
    return "# The window against a minimal window with one line of text, from "
           "tarvesco_window_bench:\n"
           "# ratio\tmedian\tlowest\thighest\n"
           "rounds\t" +
           std::to_string(figures.rounds) + "\n" + spread_line("startup", figures.startup) +
           spread_line("peak_memory", figures.peak_memory);
}

WindowFigures parse_window_figures(const std::string& text) {
    WindowFigures figures;
    bool have_startup = false;
    bool have_peak_memory = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name == "rounds") {
            std::string rest;
            // "rounds 2.5" is refused as well: the integer takes the 2 and ".5" is left over as a
            // word.
            if (!(fields >> figures.rounds) || (fields >> rest) || figures.rounds < 1) {
                throw std::runtime_error("window figures: cannot read \"" + line + "\"");
            }
        } else if (name == "startup") {
            figures.startup = parse_spread(fields, line);
            have_startup = true;
        } else if (name == "peak_memory") {
            figures.peak_memory = parse_spread(fields, line);
            have_peak_memory = true;
        } else {
            throw std::runtime_error("window figures: unknown line \"" + line + "\"");
        }
    }
    // A count still at its initial 0 means that no rounds line came, since one that was read is at
    // least 1. The spreads need flags of their own.
    if (figures.rounds < 1 || !have_startup || !have_peak_memory) {
        throw std::runtime_error(
            "window figures: the rounds, startup or peak_memory line is missing");
    }
    return figures;
}

}  // namespace bench
