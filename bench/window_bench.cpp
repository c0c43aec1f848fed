// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The window benchmark: how long the program takes from its start until its window is shown,
// and how much memory it holds at its peak, each against a minimal window built by the same
// toolchain (minimal_window.cpp, win32/minimal_window.cpp) and against the floor, a window
// with the program's controls and no logic (same_widgets_window.cpp,
// win32/same_controls_window.cpp). They take turns within each round and the ratio is taken
// within the round: on a shared machine absolute times swing far more than ratios. Each system
// watches the windows from outside in its own part (window_linux.cpp, win32/window_windows.cpp):
// nothing is added to any program.
#include "bench/window_bench.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/machine.h"
#include "bench/report.h"
#include "bench/scratch_files.h"

namespace bench {
namespace {

constexpr std::int64_t kShowTimeoutNanoseconds = std::int64_t{30'000} * 1'000'000;
constexpr int kEndTimeoutMilliseconds = 10'000;

// The program, the yardstick, the yardstick with one line of text, and the floor: the last
// but one tells how much of the program's extra cost any window that shows text pays to the
// font system; the floor, a window with the program's own controls, fonts and picture and no
// logic, what the program's design costs at least.
enum WindowContender { kProgram, kMinimal, kMinimalText, kFloor };
constexpr int kWindowContenders = 4;
// Their names in the figures.
constexpr std::array<std::string_view, kWindowContenders> kWindowContenderKeys = {
    "program", "minimal", "text", "floor"};
using WindowRound = std::array<Start, kWindowContenders>;

struct WindowFindings {
    int width = 0;  // of every window: the program's
    int height = 0;
    std::vector<WindowRound> rounds;
};

// From its second character: the text starts on the next line.
constexpr const char* kOptionsUsage = &R"(
  --rounds N            rounds, each starting every program once (default 18)
  --settle MS           how long each window stays up before its memory is read and it is
                        closed (default 500)
  --out FOLDER          also write the figures there, for bench/render.py
  --program PATH        the program measured
  --minimal PATH        the minimal window, which also takes --text and a size
  --floor PATH          the floor: the program's controls, no logic
  --no-verdict REASON   print the figures without judging them, saying why
)"[1];

// Reads them (18 rounds unless told), and the system's own besides.
void parse_window_options(int argc, char** argv, WindowOptions& options) {
    options.rounds = 18;
    std::vector<Option> own = {{"--settle", &options.settle_milliseconds},
                               {"--program", &options.program},
                               {"--minimal", &options.minimal},
                               {"--floor", &options.floor},
                               {"--no-verdict", &options.no_verdict}};
    const std::vector<Option> system = own_window_options();
    own.insert(own.begin(), system.begin(), system.end());
    parse_options(argc, argv, std::string(kWindowUsageHead) + kOptionsUsage, options, own);
    default_window_programs(options);
}

// One start, until the window has been up for `settle_milliseconds` and was closed.
Start start_once(WindowWatch& watch, const std::vector<std::string>& argv,
                 int settle_milliseconds) {
    const std::unique_ptr<WatchedProgram> program = watch.start(argv);
    const auto failure = [&](const std::string& what) {
        const std::string output = program->output();
        return std::runtime_error(argv[0] + " " + what + (output.empty() ? "" : ":\n" + output));
    };
    const std::optional<std::int64_t> shown =
        program->wait_until_shown(program->started() + kShowTimeoutNanoseconds);
    if (!shown) {
        throw failure(program->ends_within(0) ? "ended before it showed a window"
                                              : "showed no window within 30 s");
    }
    Start start;
    start.started_nanoseconds = program->started();
    start.startup_milliseconds = static_cast<double>(*shown - program->started()) / 1e6;
    if (program->ends_within(settle_milliseconds)) {
        throw failure("ended by itself while its window was up");
    }
    program->measure_shown(start);
    program->close_window();
    if (!program->ends_within(kEndTimeoutMilliseconds)) {
        throw failure("did not end within 10 s of its window being closed");
    }
    const int exit_code = program->collect(start);
    if (exit_code != 0) {
        throw failure("ended with exit code " + std::to_string(exit_code) + " on closing, not 0");
    }
    return start;
}

// The rounds. First one start of each contender, not counted: it reads the programs, the
// libraries and the fonts into the cache, which a user's machine has long done, and the
// program's window gives the size for the others. Then the rounds, in which each goes first in
// turn and, once all have, the order turns round; each round is said with the program's ratios
// to the minimal window with text and to the floor.
WindowFindings run_window_rounds(const WindowOptions& options, const StartOnce& start_command) {
    WindowFindings findings;
    const auto start = [&](WindowContender contender) {
        const std::string& file = contender == kProgram ? options.program
                                  : contender == kFloor ? options.floor
                                                        : options.minimal;
        std::vector<std::string> argv{file};
        if (contender == kMinimalText) argv.push_back("--text");
        if (contender == kMinimal || contender == kMinimalText) {
            argv.push_back(std::to_string(findings.width));
            argv.push_back(std::to_string(findings.height));
        }
        return start_command(argv);
    };
    const Start first = start(kProgram);
    findings.width = first.width;
    findings.height = first.height;
    start(kMinimal);
    start(kMinimalText);
    const Start floor = start(kFloor);
    if (floor.width != first.width || floor.height != first.height) {
        throw std::runtime_error("the floor's window is " + std::to_string(floor.width) + "x" +
                                 std::to_string(floor.height) + ", not the program's " +
                                 std::to_string(first.width) + "x" + std::to_string(first.height));
    }
    say("Window size " + std::to_string(findings.width) + "x" + std::to_string(findings.height) +
        "; " + std::to_string(options.rounds) + " rounds, the four taking turns at going first:");

    for (int round = 0; round < options.rounds; ++round) {
        std::array<WindowContender, kWindowContenders> order{kProgram, kMinimal, kMinimalText,
                                                             kFloor};
        std::rotate(order.begin(), order.begin() + round % kWindowContenders, order.end());
        if (round / kWindowContenders % 2 == 1) std::reverse(order.begin(), order.end());

        WindowRound& starts = findings.rounds.emplace_back();
        for (const WindowContender contender : order) starts[contender] = start(contender);

        const auto to = [&starts](WindowContender yardstick, auto figure) {
            return fixed(starts[kProgram].*figure / starts[yardstick].*figure, 3);
        };
        say("  round " + std::to_string(round + 1) + ": start-up / text " +
            to(kMinimalText, &Start::startup_milliseconds) + ", / floor " +
            to(kFloor, &Start::startup_milliseconds) + "; peak memory / text " +
            to(kMinimalText, &Start::peak_kib) + ", / floor " + to(kFloor, &Start::peak_kib));
    }
    return findings;
}

// The rounds' figures: the settling time, the window's size, each contender's starts as
// "program.startup_ms" and so on, a value for each round, and why there are no verdicts.
Figures window_figures(const WindowOptions& options, const WindowFindings& findings) {
    Figures figures;
    figures.add("settle_ms", options.settle_milliseconds);
    if (!options.no_verdict.empty()) figures.add("no_verdict", options.no_verdict);
    figures.add("width", findings.width);
    figures.add("height", findings.height);
    const std::array<std::pair<const char*, double Start::*>, 7> kFigures = {{
        {"startup_ms", &Start::startup_milliseconds},
        {"peak_kib", &Start::peak_kib},
        {"cpu_ms", &Start::cpu_milliseconds},
        {"anonymous_kib", &Start::anonymous_kib},
        {"file_kib", &Start::file_kib},
        {"shared_kib", &Start::shared_kib},
        {"working_set_kib", &Start::working_set_kib},
    }};
    for (int contender = 0; contender < kWindowContenders; ++contender) {
        for (const auto& [name, figure] : kFigures) {
            const std::string key = std::string(kWindowContenderKeys[contender]) + "." + name;
            for (const WindowRound& round : findings.rounds)
                figures.add(key, round[contender].*figure);
        }
    }
    return figures;
}

void run_benchmark(int argc, char** argv) {
    WindowOptions options;
    parse_window_options(argc, argv, options);
    clean_up_on_stopping_signals();
    const std::unique_ptr<WindowWatch> watch = watch_windows();
    say("Window benchmark: " + options.program + " against " + options.minimal + " and " +
        options.floor + watch->description());
    if (!options.no_verdict.empty()) say("No verdicts: " + options.no_verdict);
    const StartOnce start = [&](const std::vector<std::string>& argv) {
        return start_once(*watch, argv, options.settle_milliseconds);
    };
    const WindowFindings findings = run_window_rounds(options, start);
    Figures figures = window_figures(options, findings);
    measure_after_rounds(options, start, figures);
    figures.add("machine", machine_line({}, watch->software()));
    figures.write(options.out_folder, figures_file("window"));
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) { return bench::exit_code_of(bench::run_benchmark, argc, argv); }
