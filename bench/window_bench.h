// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/report.h"

// What the window benchmark's driver (window_bench.cpp) shares with each system's own part of
// it, which starts the programs and watches their windows from outside, as a user's shell
// would: window_linux.cpp through the X server, win32/window_windows.cpp through Win32.
namespace bench {

// One start of one program.
struct Start {
    // From just before exec (CreateProcess) until the window was mapped (shown).
    double startup_milliseconds = 0;
    double peak_kib = 0;          // ru_maxrss (on Windows the peak working set)
    double cpu_milliseconds = 0;  // user and system, over the whole life (on Linux)
    // Resident memory as the kernel splits it, once the window has been up for the settling
    // time, in KiB (on Linux).
    double anonymous_kib = 0;
    double file_kib = 0;
    double shared_kib = 0;
    // On Windows, the working set at the same moment, in KiB.
    double working_set_kib = 0;
    int width = 0;  // of its window
    int height = 0;
    std::int64_t started_nanoseconds = 0;  // the monotonic clock just before the start
};

struct WindowOptions : CommonOptions {
    std::string program;
    std::string minimal;  // takes --text and the program's window size
    std::string floor;    // the program's controls, fonts and picture, no logic
    std::string no_verdict;
    int settle_milliseconds = 500;
};

// Starts the program, given its command line, and measures it until its window is closed.
using StartOnce = std::function<Start(const std::vector<std::string>&)>;

// --- Each system's own part ---------------------------------------------------------------

// The usage's first lines, with the system's own options; and those options.
extern const std::string_view kWindowUsageHead;
std::vector<Option> own_window_options();

// Fills in the programs the options left unset: those built beside the benchmark.
void default_window_programs(WindowOptions& options);

// A program started by the benchmark; ended on leaving if it still runs, so that a failed start
// leaves no window behind.
class WatchedProgram {
public:
    virtual ~WatchedProgram() = default;
    // The monotonic clock just before the start.
    virtual std::int64_t started() const = 0;
    // Waits until its top-level window is shown: the clock then. Nothing when the program ends
    // first or the clock reaches `deadline_nanoseconds`.
    virtual std::optional<std::int64_t> wait_until_shown(std::int64_t deadline_nanoseconds) = 0;
    virtual bool ends_within(int milliseconds) = 0;
    // While the window is up: the memory the program holds (on Windows also its peak working
    // set, which goes with the process), the window's size.
    virtual void measure_shown(Start& start) = 0;
    // Asks the window to close as its close box does.
    virtual void close_window() = 0;
    // Once it has ended: its exit code, and what its end tells (on Linux the peak resident
    // memory and the CPU time).
    virtual int collect(Start& start) = 0;
    // What it wrote to its standard output and error (on Windows, its console shows that).
    virtual std::string output() const = 0;
};

class WindowWatch {
public:
    virtual ~WindowWatch() = default;
    virtual std::unique_ptr<WatchedProgram> start(const std::vector<std::string>& argv) = 0;
    // Appended to the first line: where the windows are watched (", X server …"), or nothing.
    virtual std::string description() const = 0;
    // For the Machine line: what else of the software the figures depend on.
    virtual std::vector<std::string> software() const = 0;
};

// On Linux connects to the X server at $DISPLAY, and warns when a window manager runs there.
std::unique_ptr<WindowWatch> watch_windows();

// What the system measures after the rounds, starting programs with `start` (on Windows the
// floor's start step by step).
void measure_after_rounds(const WindowOptions& options, const StartOnce& start, Figures& figures);

}  // namespace bench
