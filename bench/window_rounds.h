// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/report.h"

// What the window benchmarks of both systems share: their options, their rounds and their
// figures. Each system's own file starts a program and watches its window.
namespace bench {

// The program, the yardstick, the yardstick with one line of text, and the floor: the last
// but one tells how much of the program's extra cost any window that shows text pays to the
// font system; the floor, a window with the program's own controls, fonts and picture and no
// logic, what the program's design costs at least.
enum WindowContender { kProgram, kMinimal, kMinimalText, kFloor };
constexpr int kWindowContenders = 4;
// Their names in the figures.
constexpr std::array<std::string_view, kWindowContenders> kWindowContenderKeys = {
    "program", "minimal", "text", "floor"};

// One start of one program.
struct Start {
    // From just before exec (CreateProcess) until the window was mapped (shown).
    double startup_milliseconds = 0;
    double peak_kib = 0;          // ru_maxrss (on Windows the peak working set)
    double cpu_milliseconds = 0;  // user and system, over the whole life (on Linux)
    // Resident memory as the kernel splits it, once the window has been up for the settling
    // time, in KiB.
    double anonymous_kib = 0;
    double file_kib = 0;
    double shared_kib = 0;
    // On Windows, the working set at the same moment, in KiB.
    double working_set_kib = 0;
    int width = 0;  // of its window
    int height = 0;
};
using WindowRound = std::array<Start, kWindowContenders>;

struct WindowFindings {
    int width = 0;  // of every window: the program's
    int height = 0;
    std::vector<WindowRound> rounds;
};

struct WindowOptions : CommonOptions {
    std::string program;
    std::string minimal;  // takes --text and the program's window size
    std::string floor;    // the program's controls, fonts and picture, no logic
    std::string no_verdict;
    int settle_milliseconds = 500;
};

// Reads them (18 rounds unless told), and `own` besides; the usage is `usage_head`, the
// benchmark's own lines, then those of these options.
void parse_window_options(int argc, char** argv, std::string_view usage_head,
                          WindowOptions& options, std::vector<Option> own = {});

// Starts the program, given its command line, and measures it until its window is closed.
using StartOnce = std::function<Start(const std::vector<std::string>&)>;

// The rounds. Each contender is started by `start`: the program alone, the minimal window with
// the program's window size (and --text for the one with text), the floor. First one start of
// each, not counted: it reads the programs, the libraries and the fonts into the cache, which a
// user's machine has long done, and the program's window gives the size for the others. Then
// the rounds, in which each goes first in turn and, once all have, the order turns round; each
// round is said with the program's ratios to the minimal window with text and to the floor.
WindowFindings run_window_rounds(const WindowOptions& options, const StartOnce& start);

// The rounds' figures: the settling time, the window's size, each contender's starts as
// "program.startup_ms" and so on, a value for each round, and why there are no verdicts.
Figures window_figures(const WindowOptions& options, const WindowFindings& findings);

}  // namespace bench
