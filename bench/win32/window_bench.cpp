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
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/findings.h"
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

struct Options : CommonOptions {
    std::string program;  // default: beside this one, as the build lays them out
    std::string minimal;
    std::string same_controls;
    std::string no_verdict;
    int settle_milliseconds = 500;
    int step_starts = 9;
};

// From its second character: the text starts on the next line.
constexpr const char* kUsage = &R"(
usage: tarvesco_window_bench_windows [--rounds N] [--settle MILLISECONDS] [--out FOLDER]
                                     [--program PATH] [--minimal PATH] [--same-controls PATH]
                                     [--steps N] [--no-verdict REASON]
  --rounds N             rounds, each starting every program once (default 18)
  --settle MS            how long each window stays up before its memory is read and it is
                         closed (default 500)
  --out FOLDER           also write the figures there (windows-x64-window.tsv or
                         windows-x86-window.tsv), for bench/render.py
  --program PATH         the program measured (default: packaged\tarvesco.exe beside this
                         one, the program stripped as its packages carry it)
  --minimal PATH         the minimal Win32 window, which also takes --text and a size
                         (default: packaged\tarvesco_minimal_window.exe beside this one)
  --same-controls PATH   the floor: the program's controls, no logic (default:
                         packaged\tarvesco_same_controls_window.exe beside this one)
  --steps N              starts of the floor that time the steps of its start (default 9)
  --no-verdict REASON    print the figures without judging them, saying why (an emulated
                         processor measures behaviour, not speed)
)"[1];

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": error " + std::to_string(::GetLastError()));
}

// The folder of this program, with its final backslash.
std::string own_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return win32::to_utf8(path.substr(0, path.find_last_of(L"\\/") + 1));
}

Options parse_command_line(int argc, char** argv) {
    Options options;
    options.rounds = 18;
    parse_options(argc, argv, kUsage, options,
                  {{"--settle", &options.settle_milliseconds},
                   {"--program", &options.program},
                   {"--minimal", &options.minimal},
                   {"--same-controls", &options.same_controls},
                   {"--steps", &options.step_starts},
                   {"--no-verdict", &options.no_verdict}});
    if (options.program.empty()) options.program = own_folder() + "packaged\\tarvesco.exe";
    if (options.minimal.empty())
        options.minimal = own_folder() + "packaged\\tarvesco_minimal_window.exe";
    if (options.same_controls.empty())
        options.same_controls = own_folder() + "packaged\\tarvesco_same_controls_window.exe";
    return options;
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
        started_ = counter();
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
        return static_cast<double>(counter() - started_) * 1000 / frequency();
    }
    bool ends_within(DWORD milliseconds) const {
        return ::WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
    }

    static std::int64_t counter() {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        return now.QuadPart;
    }
    static double frequency() {
        LARGE_INTEGER hertz;
        ::QueryPerformanceFrequency(&hertz);
        return static_cast<double>(hertz.QuadPart);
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

// One start; `started`, when given, receives the counter at CreateProcess.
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

// --- The rounds --------------------------------------------------------------------------

WindowFindings measure(const Options& options) {
    WindowFindings findings;
    run_window_rounds(
        findings, options.rounds,
        {.program = options.program,
         .minimal = options.minimal,
         .same_controls = options.same_controls},
        [&](const std::vector<std::string>& argv) {
            return start_once(argv, options.settle_milliseconds);
        },
        kMinimalText);
    return findings;
}

// The floor started `starts` times, each timing the steps of its own start into a file.
StartSteps time_steps(const Options& options, int starts) {
    say("The floor's start, step by step: " + std::to_string(starts) + " starts");
    const std::string file = own_folder() + "tarvesco-start-steps.txt";
    StartSteps steps;
    for (int round = 0; round < starts; ++round) {
        ::DeleteFileW(win32::to_wide(file).c_str());
        std::int64_t started = 0;
        const Start start = start_once({options.same_controls, "--steps", file},
                                       options.settle_milliseconds, &started);
        std::istringstream lines(read_file(file));
        long long main_counter = 0;
        lines >> main_counter;
        std::array<double, kStartSteps> step{};
        for (double& milliseconds : step) lines >> milliseconds;
        if (!lines) throw std::runtime_error("the floor wrote no steps into " + file);
        steps.until_main.push_back(static_cast<double>(main_counter - started) * 1000 /
                                   Child::frequency());
        for (int i = 0; i < kStartSteps; ++i) steps.steps[i].push_back(step[i]);
        steps.startup.push_back(start.startup_milliseconds);
    }
    ::DeleteFileW(win32::to_wide(file).c_str());
    return steps;
}

void run_benchmark(int argc, char** argv) {
    const Options options = parse_command_line(argc, argv);
    say("Window benchmark of the Windows program: " + options.program + " against " +
        options.minimal + " and " + options.same_controls);
    if (!options.no_verdict.empty()) say("No verdicts: " + options.no_verdict);
    const WindowFindings findings = measure(options);
    Figures figures;
    figures.add("settle_ms", options.settle_milliseconds);
    add_window_figures(figures, findings);
    if (options.step_starts > 0) {
        const StartSteps steps = time_steps(options, options.step_starts);
        figures.add("steps.until_main_ms", steps.until_main);
        for (int step = 0; step < kStartSteps; ++step)
            figures.add("steps." + std::to_string(step) + "_ms", steps.steps[step]);
        figures.add("steps.startup_ms", steps.startup);
    }
    if (!options.no_verdict.empty()) figures.add("no_verdict", options.no_verdict);
    figures.add("machine", machine_line(describe_machine()));
    figures.write(options.out_folder, std::string(kFile));
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) { return bench::exit_code_of(bench::run_benchmark, argc, argv); }
