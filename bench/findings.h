// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the benchmarks measure, round by round. They write it as figures (report.h); the
// renderer, bench/render.py, makes the pages and the verdicts from those.
namespace bench {

// --- The read benchmark ------------------------------------------------------------------

enum ReadContender { kBareLoop, kClockLoop, kRun, kDd, kFio };
constexpr int kReadContenders = 5;

struct RateFigures {
    std::array<std::vector<double>, kReadContenders> rates;    // bytes per second, per round
    std::array<std::vector<double>, kReadContenders> to_loop;  // against the loop beside it
    std::vector<double> run_to_clock_loop, run_to_dd, run_to_fio;
    std::vector<double> short_run_honesty;  // reported rate / rate measured outside − 1
    std::vector<double> run_seconds;
};

constexpr std::int32_t kDeadlineLimit = 1;

struct DeadlineRound {
    std::int64_t reported_milliseconds = 0;  // what the run measured: end − start
    double shown_seconds = 0;                // what it showed, two decimals
    double overshoot_microseconds = 0;       // from the deadline to the test that saw it
    double crossing_read_microseconds = 0;   // the record read under way at the deadline
    double record_microseconds = 0;          // one record read, on average, in this run
    std::int64_t records = 0;

    double elapsed_to_limit() const {
        return static_cast<double>(reported_milliseconds) / (kDeadlineLimit * 1000.0);
    }
};

struct HonestyRound {
    double reported_kilobytes_per_second = 0;
    double measured_kilobytes_per_second = 0;  // the kernel's bytes over the outside clock
    double seconds = 0;                        // measured outside

    double difference() const {
        return reported_kilobytes_per_second / measured_kilobytes_per_second - 1;
    }
};

// --- The window benchmark ----------------------------------------------------------------

// The program, the yardstick, the yardstick with one line of text, and the floor: the last
// but one tells how much of the program's extra cost any window that shows text pays to the
// font system; the floor, a window with the program's own controls, fonts and picture and no
// logic, what the program's design costs at least.
enum WindowContender { kProgram, kMinimal, kMinimalText, kSameControls };
constexpr int kWindowContenders = 4;
// Their names in the figures.
constexpr std::array<std::string_view, kWindowContenders> kWindowContenderKeys = {
    "program", "minimal", "text", "floor"};

// The steps of a start, as the floor times them from inside (bench/win32/
// same_controls_window.cpp): each step's milliseconds.
constexpr int kStartSteps = 5;
struct StartSteps {
    std::vector<double> until_main;  // from CreateProcess until main begins: the loader
    std::array<std::vector<double>, kStartSteps> steps;
    std::vector<double> startup;  // the same starts, until the window was found visible
};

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

}  // namespace bench
