// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The window benchmark's Windows part. It watches from outside, as a user's shell would: it
// starts each program with CreateProcess, looks for its visible top-level window every
// millisecond, asks the system for the process's memory once the window has been up for a
// while, and closes it with WM_CLOSE. Then the floor times the steps of its own start, which
// tells where a start of this design goes.
#include <windows.h>
// Built on windows.h:
#include <psapi.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/clock.h"
#include "bench/report.h"
#include "bench/window_bench.h"
#include "win32/text.h"
#include "win32/top_level_windows.h"

namespace bench {
namespace {

constexpr DWORD kEndTimeoutMilliseconds = 10'000;

int step_starts = 9;  // --steps

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": error " + std::to_string(::GetLastError()));
}

// The folder of this program, with its final backslash.
std::string own_folder() {
    std::wstring path(32768, L'\0');  // the longest path Windows has
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return win32::to_utf8(path.substr(0, path.find_last_of(L"\\/") + 1));
}

// The process's shown window, or null: the visible top-level one that no other window owns.
HWND shown_window_of(DWORD process_id) {
    for (const HWND window : win32::top_level_windows_of(process_id))
        if (::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER) == nullptr) return window;
    return nullptr;
}

// A program started with CreateProcess.
class Win32Program final : public WatchedProgram {
public:
    explicit Win32Program(const std::vector<std::string>& argv) : name_(argv.at(0)) {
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
    ~Win32Program() override {
        if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(process_.hProcess, 1);
            ::WaitForSingleObject(process_.hProcess, kEndTimeoutMilliseconds);
        }
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }
    Win32Program(const Win32Program&) = delete;
    Win32Program& operator=(const Win32Program&) = delete;

    std::int64_t started() const override { return started_; }
    std::optional<std::int64_t> wait_until_shown(std::int64_t deadline_nanoseconds) override {
        while ((window_ = shown_window_of(process_.dwProcessId)) == nullptr) {
            if (ends_within(1) || monotonic_nanoseconds() > deadline_nanoseconds) {
                return std::nullopt;
            }
        }
        return monotonic_nanoseconds();
    }
    bool ends_within(int milliseconds) override {
        return ::WaitForSingleObject(process_.hProcess, static_cast<DWORD>(milliseconds)) ==
               WAIT_OBJECT_0;
    }
    void measure_shown(Start& start) override {
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof memory;
        if (!::GetProcessMemoryInfo(process_.hProcess, &memory, sizeof memory)) {
            fail("cannot read the memory of " + name_);
        }
        start.peak_kib = static_cast<double>(memory.PeakWorkingSetSize) / 1024;
        start.working_set_kib = static_cast<double>(memory.WorkingSetSize) / 1024;
        RECT outer{};
        ::GetWindowRect(window_, &outer);
        start.width = outer.right - outer.left;
        start.height = outer.bottom - outer.top;
    }
    void close_window() override { ::PostMessageW(window_, WM_CLOSE, 0, 0); }
    int collect(Start&) override {
        DWORD exit_code = 1;
        ::GetExitCodeProcess(process_.hProcess, &exit_code);
        return static_cast<int>(exit_code);
    }
    std::string output() const override { return ""; }

private:
    std::string name_;
    std::int64_t started_ = 0;
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

class Win32Watch final : public WindowWatch {
public:
    std::unique_ptr<WatchedProgram> start(const std::vector<std::string>& argv) override {
        return std::make_unique<Win32Program>(argv);
    }
    std::string description() const override { return ""; }
    std::vector<std::string> software() const override { return {}; }
};

}  // namespace

// From its second character: the text starts on the next line.
const std::string_view kWindowUsageHead = &R"(
usage: tarvesco_window_bench_windows [--steps N] [option...]
  The programs are those in packaged\ beside it unless told: the program taken out of its zip,
  the others stripped as the packages strip it. The figures go to windows-x64-window.tsv or
  windows-x86-window.tsv.
  --steps N             starts of the floor that time the steps of its start (default 9)
)"[1];

std::vector<Option> own_window_options() { return {{"--steps", &step_starts}}; }

void default_window_programs(WindowOptions& options) {
    if (options.program.empty()) options.program = own_folder() + "packaged\\tarvesco.exe";
    if (options.minimal.empty())
        options.minimal = own_folder() + "packaged\\tarvesco_minimal_window.exe";
    if (options.floor.empty())
        options.floor = own_folder() + "packaged\\tarvesco_same_controls_window.exe";
}

std::unique_ptr<WindowWatch> watch_windows() { return std::make_unique<Win32Watch>(); }

// The floor started --steps times, each timing the five steps of its own start into a file
// (same_controls_window.cpp): into the figures, each step's milliseconds, the loader's before
// them (from CreateProcess until main begins), and the start-up of the same starts.
void measure_after_rounds(const WindowOptions& options, const StartOnce& start_once,
                          Figures& figures) {
    say("The floor's start, step by step: " + std::to_string(step_starts) + " starts");
    const std::string file = own_folder() + "tarvesco-start-steps.txt";
    for (int round = 0; round < step_starts; ++round) {
        ::DeleteFileW(win32::to_wide(file).c_str());
        const Start start = start_once({options.floor, "--steps", file});
        std::ifstream lines(file);
        long long main_began = 0;  // on the same clock
        std::array<double, 5> steps{};
        lines >> main_began;
        for (double& milliseconds : steps) lines >> milliseconds;
        if (!lines) throw std::runtime_error("the floor wrote no steps into " + file);
        figures.add("steps.until_main_ms",
                    static_cast<double>(main_began - start.started_nanoseconds) / 1e6);
        for (std::size_t i = 0; i < steps.size(); ++i)
            figures.add("steps." + std::to_string(i) + "_ms", steps[i]);
        figures.add("steps.startup_ms", start.startup_milliseconds);
    }
    ::DeleteFileW(win32::to_wide(file).c_str());
}

}  // namespace bench
