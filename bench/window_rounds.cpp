// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/window_rounds.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/report.h"

namespace bench {

namespace {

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

}  // namespace

// Hands parse_options pointers into `options`, so the values land there directly. `own` is a copy,
// and putting the shared options in front of it leaves the caller's list as it was.
void parse_window_options(int argc, char** argv, std::string_view usage_head,
                          WindowOptions& options, std::vector<Option> own) {
    // Set before parsing so that --rounds can still replace it. A count the caller put there
    // beforehand is lost.
    options.rounds = 18;
    own.insert(own.begin(), {{"--settle", &options.settle_milliseconds},
                             {"--program", &options.program},
                             {"--minimal", &options.minimal},
                             {"--floor", &options.floor},
                             {"--no-verdict", &options.no_verdict}});
    parse_options(argc, argv, std::string(usage_head) + kOptionsUsage, options, own);
}

WindowFindings run_window_rounds(const WindowOptions& options, const StartOnce& start_command) {
    WindowFindings findings;
    // Builds the command line and passes it on. The size is read from `findings` at the moment of
    // the call, so the program has to be started before either minimal window, which would
    // otherwise be asked for 0 by 0. With a 640x480 program, the minimal window with text gets its
    // file, "--text", "640" and "480"; the program and the floor get no arguments.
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
    // The floor is not told a size, so its own has to agree with the program's: memory and drawing
    // time grow with the window's area, and a ratio between unequal windows would say little.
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
        // The rotation gives each contender the first place once in four rounds, but keeps the
        // same neighbours behind one another. Reversing every second block of four swaps who runs
        // after whom. For round index 5 the rotation by 1 gives minimal, text, floor, program, and
        // the reversal program, floor, text, minimal. The pattern repeats after eight rounds.
        std::rotate(order.begin(), order.begin() + round % kWindowContenders, order.end());
        if (round / kWindowContenders % 2 == 1) std::reverse(order.begin(), order.end());

        // The reference stays valid because the vector does not grow again within the round. The
        // starts are stored by contender, not by their place in the order, so that the figures can
        // be read the same way for each round.
        WindowRound& starts = findings.rounds.emplace_back();
        for (const WindowContender contender : order) starts[contender] = start(contender);

        // `figure` is a pointer to a member of Start, which lets one lambda serve both time and
        // memory. A program at 300 ms against a yardstick at 200 ms gives 1.5: above 1 the program
        // costs more.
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

Figures window_figures(const WindowOptions& options, const WindowFindings& findings) {
    Figures figures;
    figures.add("settle_ms", options.settle_milliseconds);
    if (!options.no_verdict.empty()) figures.add("no_verdict", options.no_verdict);
    figures.add("width", findings.width);
    figures.add("height", findings.height);
    // Names paired with pointers to members, so that a new figure needs just one more entry here
    // and the array's size raised.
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
            // The same key is added once a round, in the order of the rounds, so the values at one
            // position under different keys belong to the same round. A figure that the system's
            // starts leave unset goes in as 0, such as working_set_kib on Linux.
            for (const WindowRound& round : findings.rounds)
                figures.add(key, round[contender].*figure);
        }
    }
    return figures;
}

}  // namespace bench
