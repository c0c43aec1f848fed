// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The window benchmark's ratios reach the read benchmark's table through a file: a figure
// misread or silently left out would put a wrong verdict in docs/benchmarks.md.
#include "bench/window_figures.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace bench {
namespace {

// Writes figures to text and reads them back, then checks that parse_window_figures throws on text
// that is incomplete, malformed or impossible. The six ratios all differ, so two swapped fields
// would show, and each is a short binary fraction that a few decimals can hold exactly.
TEST(WindowFigures, ReadBackAsWritten) {
    const WindowFigures written{.rounds = 15,
                                .startup = {.median = 1.0625, .lowest = 0.875, .highest = 1.5},
                                .peak_memory = {.median = 1.25, .lowest = 1.125, .highest = 1.375}};
    const WindowFigures read = parse_window_figures(format_window_figures(written));
    EXPECT_EQ(read.rounds, 15);
    EXPECT_DOUBLE_EQ(read.startup.median, 1.0625);
    EXPECT_DOUBLE_EQ(read.startup.lowest, 0.875);
    EXPECT_DOUBLE_EQ(read.startup.highest, 1.5);
    EXPECT_DOUBLE_EQ(read.peak_memory.median, 1.25);
    EXPECT_DOUBLE_EQ(read.peak_memory.lowest, 1.125);
    EXPECT_DOUBLE_EQ(read.peak_memory.highest, 1.375);
}

// The three lines below are the parts of a full text, with the ratios in the order median, lowest,
// highest. Each case but the empty one leaves out, spoils or adds a single thing, so one check
// alone has to refuse it.
TEST(WindowFigures, RefusesWhatItDidNotWrite) {
    const std::string rounds = "rounds\t15\n";
    const std::string startup = "startup\t1.1\t1.0\t1.2\n";
    const std::string peak = "peak_memory\t1.1\t1.0\t1.2\n";
    struct Case {
        const char* name;
        std::string text;
    };
    // The zero ratio has 0 for all three values, so its median lies within its range and only a
    // check for positive ratios can refuse it. The unknown line follows a complete text, so having
    // all that is needed is not enough.
    const Case cases[] = {
        {"empty", ""},
        {"no rounds", startup + peak},
        {"no start-up", rounds + peak},
        {"no peak memory", rounds + startup},
        {"a figure short", rounds + "startup\t1.1\t1.0\n" + peak},
        {"a figure too many", rounds + "startup\t1.1\t1.0\t1.2\t1.3\n" + peak},
        {"not a number", rounds + "startup\t1.1\tfast\t1.2\n" + peak},
        {"median outside the range", rounds + "startup\t1.3\t1.0\t1.2\n" + peak},
        {"a zero ratio", rounds + startup + "peak_memory\t0\t0\t0\n"},
        {"zero rounds", "rounds\t0\n" + startup + peak},
        {"an unknown line", rounds + startup + peak + "cpu\t1\t1\t1\n"},
    };
    // The name tells which faulty text was accepted.
    for (const Case& c : cases) {
        EXPECT_THROW(parse_window_figures(c.text), std::runtime_error) << c.name;
    }
}

}  // namespace
}  // namespace bench
