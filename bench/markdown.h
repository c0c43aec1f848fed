// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/machine.h"
#include "bench/window_figures.h"

// What the benchmarks found, and the Markdown that shows it (docs/benchmarks.md).
namespace bench {

// --- The read benchmark ------------------------------------------------------------------

enum ReadContender { kBareLoop, kClockLoop, kRun, kDd, kFio };
constexpr int kReadContenders = 5;
constexpr std::array<std::string_view, kReadContenders> kReadContenderNames = {
    "read(2) loop, no clock", "read(2) loop + clock test", "read-speed test run", "dd bs=6144",
    "fio psync bs=6144"};

struct RateFigures {
    std::array<std::vector<double>, kReadContenders> rates;    // bytes per second, per round
    std::array<std::vector<double>, kReadContenders> to_loop;  // against the loop beside it
    std::vector<double> run_to_clock_loop, run_to_dd, run_to_fio;
    std::vector<double> short_run_honesty;  // reported rate / rate measured outside − 1
    std::vector<double> run_seconds;
};

constexpr std::int32_t kDeadlineLimit = 1;
// The loop sees the deadline on the precise clock, which counts whole milliseconds.
constexpr double kClockStepMilliseconds = 1;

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
    // The loop tests the clock before each record and cannot cut a read short.
    double bound_milliseconds() const {
        return kClockStepMilliseconds + crossing_read_microseconds / 1000;
    }
    bool within_bound() const {
        const double deviation =
            static_cast<double>(reported_milliseconds) - kDeadlineLimit * 1000.0;
        return std::abs(deviation) <= bound_milliseconds();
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

struct ReadFindings {
    Machine machine;
    int rounds = 0;  // of the rate comparison
    RateFigures rates;
    std::vector<DeadlineRound> deadline;
    std::vector<HonestyRound> honesty;
    std::optional<WindowFigures> window;  // the window benchmark's, when it was given
};

std::string read_summary(const ReadFindings& findings);

// --- The read benchmark of the Windows program -------------------------------------------

// The read benchmark's central pair on Windows: the run through the Windows platform against
// a bare loop of ReadFile calls of one record each, over the same cached file.
struct WindowsReadFindings {
    Machine machine;
    int mebibytes = 0;                // of the file
    std::vector<double> run_to_loop;  // the run's rate / the loop's, per round
    std::vector<double> loop_rates;   // the loop's bytes per second, per round
    // One reading of a clock, in nanoseconds: the run's precise and coarse readings, and the
    // tick count that the coarse one asks whether time has moved on.
    double precise_clock_nanoseconds = 0;
    double coarse_clock_nanoseconds = 0;
    double tick_count_nanoseconds = 0;
    std::string no_verdict_reason;  // empty: the target gives a verdict
};

std::string windows_read_summary(const WindowsReadFindings& findings);

// --- The window benchmark ----------------------------------------------------------------

// The program, the yardstick, the yardstick with one line of text, and the floor: the last
// but one tells how much of the program's extra cost any window that shows text pays to the
// font system; the floor, a window with the program's own controls, fonts and picture and no
// logic, what the program's design costs at least.
enum WindowContender { kProgram, kMinimal, kMinimalText, kSameControls };
constexpr int kWindowContenders = 4;
constexpr std::array<std::string_view, kWindowContenders> kWindowContenderNames = {
    "tarvesco", "empty minimal Qt Widgets window", "minimal window + one line of text",
    "the same widgets, no logic"};

// The program's ratios against the yardsticks with targets: at most 1.2 times the minimal
// window with text, at most 1.1 times the floor.
constexpr double kToTextTarget = 1.2;
constexpr double kToFloorTarget = 1.1;

// The verdict on a ratio's median against its target (at most): "met", "**missed**", or, with
// a reason given (the program ran under an emulated processor, for one), "no verdict: "
// followed by the reason.
std::string window_verdict(double median, double target, std::string_view no_verdict_reason);

// The steps of a start, as the floor times them from inside (bench/win32/
// same_controls_window.cpp): each step's milliseconds.
constexpr int kStartSteps = 5;
constexpr std::array<std::string_view, kStartSteps> kStartStepNames = {
    "common controls (`InitCommonControlsEx`)", "fonts: the scale measured, each control's made",
    "picture read from its BMP", "window and controls created", "shown and first painted"};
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

// One contender's figures against another's, taken within each round.
struct Ratios {
    std::vector<double> startup, peak;
};
Ratios ratios(const std::vector<WindowRound>& rounds, WindowContender measured,
              WindowContender yardstick);

struct WindowFindings {
    Machine machine;
    int settle_milliseconds = 0;
    int width = 0;  // of every window: the program's
    int height = 0;
    std::vector<WindowRound> rounds;
    std::string no_verdict_reason;  // empty: the targets give verdicts
    std::optional<StartSteps> steps;
};

std::string window_summary(const WindowFindings& findings);

// The same figures of the Windows program against minimal Win32 windows.
std::string windows_window_summary(const WindowFindings& findings);

// --- The page ----------------------------------------------------------------------------

// `page` with the section that the program `name` writes replaced by `content`: the section
// lies between the lines "<!-- begin NAME -->" and "<!-- end NAME -->". Throws
// std::runtime_error when the page has no such section, or more than one.
std::string with_section(const std::string& page, std::string_view name,
                         const std::string& content);

// The page the summaries go into, in the folder given by --out.
constexpr std::string_view kPage = "benchmarks.md";

// Checks that the page in `folder` has the section that the program `name` writes: called
// before a benchmark, it finds a page without it before the benchmark takes its minutes.
void check_page(const std::string& folder, std::string_view name);

// Prints the summary; with a folder (not empty), also writes it into its section of the page
// there, and, with a `data_name`, `data` into the file of that name beside the page.
void publish(const std::string& summary, const std::string& folder, std::string_view name,
             const std::string& data_name = "", const std::string& data = "");

}  // namespace bench
