// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The window benchmark on Windows: how long the program takes from its start until its window
// is shown, and its peak working set, each against a minimal Win32 window built by the same
// toolchain (minimal_window.cpp) and against the floor, a window with the program's controls
// and no logic (same_controls_window.cpp). They take turns within each round and the ratio is
// taken within the round: on a shared machine absolute times swing far more than ratios. Then
// the floor times the steps of its own start, which tells where a start of this design goes.
//
// It watches from outside, as a user's shell would: it starts each program with
// CreateProcess, looks for its visible top-level window every millisecond, asks the system
// for the process's memory once the window has been up for a while, and closes it with
// WM_CLOSE. Nothing is added to either program.
#include <windows.h>
// Built on windows.h:
#include <psapi.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/clock.h"
#include "bench/machine.h"
#include "bench/report.h"
#include "bench/window_rounds.h"
#include "win32/text.h"
#include "win32/top_level_windows.h"

namespace bench {
namespace {

constexpr int kShowTimeoutMilliseconds = 30'000;
constexpr int kEndTimeoutMilliseconds = 10'000;

// Of its figures: one for each build.
constexpr std::string_view kFile =
    sizeof(void*) == 8 ? "windows-x64-window.tsv" : "windows-x86-window.tsv";

// From its second character: the text starts on the next line.
constexpr const char* kUsageHead = &R"(
usage: tarvesco_window_bench_windows [--steps N] [option...]
  The programs are those in packaged\ beside it unless told: the program taken out of its zip,
  the others stripped as the packages strip it. The figures go to windows-x64-window.tsv or
  windows-x86-window.tsv.
  --steps N             starts of the floor that time the steps of its start (default 9)
)"[1];

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": error " + std::to_string(::GetLastError()));
}

// The folder of this program, with its final backslash.
std::string own_folder() {
    std::wstring path(32768, L'\0');  // the longest path Windows has
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return win32::to_utf8(path.substr(0, path.find_last_of(L"\\/") + 1));
}

// --- One start of one program ------------------------------------------------------------

// A started program, ended on leaving if it still runs: a failed start must not leave a
// window behind.
class Child {
public:
    explicit Child(const std::vector<std::string>& argv) : name_(argv.at(0)) {
        std::wstring command_line;
        for (const std::string& argument : argv) {
            // The paths and numbers passed here hold no quotes of their own.
            command_line +=
                (command_line.empty() ? L"\"" : L" \"") + win32::to_wide(argument) + L"\"";
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = monotonic_nanoseconds();
        if (!::CreateProcessW(win32::to_wide(name_).c_str(), command_line.data(), nullptr, nullptr,
                              FALSE, 0, nullptr, nullptr, &startup, &process_)) {
            fail("cannot start " + name_);
        }
    }
    ~Child() {
        if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(process_.hProcess, 1);
            ::WaitForSingleObject(process_.hProcess, kEndTimeoutMilliseconds);
        }
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    const std::string& name() const { return name_; }
    std::int64_t started() const { return started_; }
    HANDLE process() const { return process_.hProcess; }
    DWORD id() const { return process_.dwProcessId; }
    double milliseconds_since_start() const {
        return static_cast<double>(monotonic_nanoseconds() - started_) / 1e6;
    }
    bool ends_within(DWORD milliseconds) const {
        return ::WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
    }

private:
    std::string name_;
    std::int64_t started_ = 0;
    PROCESS_INFORMATION process_{};
};

// The process's shown window, or null: the visible top-level one that no other window owns.
HWND shown_window_of(DWORD process_id) {
    for (const HWND window : win32::top_level_windows_of(process_id))
        if (::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER) == nullptr) return window;
    return nullptr;
}

// One start; `started`, when given, receives the clock at CreateProcess.
Start start_once(const std::vector<std::string>& argv, int settle_milliseconds,
                 std::int64_t* started = nullptr) {
    Child child(argv);
    if (started != nullptr) *started = child.started();
    HWND window = nullptr;
    while ((window = shown_window_of(child.id())) == nullptr) {
        if (child.ends_within(1))
            throw std::runtime_error(child.name() + " ended before it showed a window");
        if (child.milliseconds_since_start() > kShowTimeoutMilliseconds) {
            throw std::runtime_error(child.name() + " showed no window within 30 s");
        }
    }
    Start start;
    start.startup_milliseconds = child.milliseconds_since_start();

    if (child.ends_within(static_cast<DWORD>(settle_milliseconds))) {
        throw std::runtime_error(child.name() + " ended by itself while its window was up");
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (!::GetProcessMemoryInfo(child.process(), &memory, sizeof memory)) {
        fail("cannot read the memory of " + child.name());
    }
    start.peak_kib = static_cast<double>(memory.PeakWorkingSetSize) / 1024;
    start.working_set_kib = static_cast<double>(memory.WorkingSetSize) / 1024;
    RECT outer{};
    ::GetWindowRect(window, &outer);
    start.width = outer.right - outer.left;
    start.height = outer.bottom - outer.top;

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    if (!child.ends_within(kEndTimeoutMilliseconds)) {
        throw std::runtime_error(child.name() +
                                 " did not end within 10 s of its window being closed");
    }
    DWORD exit_code = 1;
    ::GetExitCodeProcess(child.process(), &exit_code);
    if (exit_code != 0) {
        throw std::runtime_error(child.name() + " ended with exit code " +
                                 std::to_string(exit_code) + " on closing, not 0");
    }
    return start;
}

// The floor started `starts` times, each timing the five steps of its own start into a file
// (same_controls_window.cpp): into the figures, each step's milliseconds, the loader's before
// them (from CreateProcess until main begins), and the start-up of the same starts.
void time_steps(const WindowOptions& options, int starts, Figures& figures) {
    say("The floor's start, step by step: " + std::to_string(starts) + " starts");
    const std::string file = own_folder() + "tarvesco-start-steps.txt";
    for (int round = 0; round < starts; ++round) {
        ::DeleteFileW(win32::to_wide(file).c_str());
        std::int64_t started = 0;
        const Start start =
            start_once({options.floor, "--steps", file}, options.settle_milliseconds, &started);
        std::ifstream lines(file);
        long long main_began = 0;  // on the same clock
        std::array<double, 5> steps{};
        lines >> main_began;
        for (double& milliseconds : steps) lines >> milliseconds;
        if (!lines) throw std::runtime_error("the floor wrote no steps into " + file);
        figures.add("steps.until_main_ms", static_cast<double>(main_began - started) / 1e6);
        for (std::size_t i = 0; i < steps.size(); ++i)
            figures.add("steps." + std::to_string(i) + "_ms", steps[i]);
        figures.add("steps.startup_ms", start.startup_milliseconds);
    }
    ::DeleteFileW(win32::to_wide(file).c_str());
}

void run_benchmark(int argc, char** argv) {
    WindowOptions options;
    int step_starts = 9;
    parse_window_options(argc, argv, kUsageHead, options, {{"--steps", &step_starts}});
    if (options.program.empty()) options.program = own_folder() + "packaged\\tarvesco.exe";
    if (options.minimal.empty())
        options.minimal = own_folder() + "packaged\\tarvesco_minimal_window.exe";
    if (options.floor.empty())
        options.floor = own_folder() + "packaged\\tarvesco_same_controls_window.exe";
    say("Window benchmark of the Windows program: " + options.program + " against " +
        options.minimal + " and " + options.floor);
    if (!options.no_verdict.empty()) say("No verdicts: " + options.no_verdict);
    const WindowFindings findings =
        run_window_rounds(options, [&](const std::vector<std::string>& argv) {
            return start_once(argv, options.settle_milliseconds);
        });
    Figures figures = window_figures(options, findings);
    time_steps(options, step_starts, figures);
    figures.add("machine", machine_line());
    figures.write(options.out_folder, std::string(kFile));
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) { return bench::exit_code_of(bench::run_benchmark, argc, argv); }
