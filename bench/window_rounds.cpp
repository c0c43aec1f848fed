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

void run_window_rounds(WindowFindings& findings, int rounds, const WindowPrograms& programs,
                       const std::function<Start(const std::vector<std::string>&)>& start_command,
                       WindowContender yardstick) {
    const auto start = [&](WindowContender contender) {
        const std::string& file = contender == kProgram        ? programs.program
                                  : contender == kSameControls ? programs.same_controls
                                                               : programs.minimal;
        std::vector<std::string> argv{file};
        if (contender == kMinimalText) argv.push_back("--text");
        if (contender == kMinimal || contender == kMinimalText ||
            (contender == kSameControls && programs.floor_takes_size)) {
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
    const Start floor = start(kSameControls);
    if (floor.width != first.width || floor.height != first.height) {
        throw std::runtime_error("the floor's window is " + std::to_string(floor.width) + "x" +
                                 std::to_string(floor.height) + ", not the program's " +
                                 std::to_string(first.width) + "x" + std::to_string(first.height));
    }
    say("Window size " + std::to_string(findings.width) + "x" + std::to_string(findings.height) +
        "; " + std::to_string(rounds) + " rounds, the four taking turns at going first:");

    for (int round = 0; round < rounds; ++round) {
        std::array<WindowContender, kWindowContenders> order{kProgram, kMinimal, kMinimalText,
                                                             kSameControls};
        std::rotate(order.begin(), order.begin() + round % kWindowContenders, order.end());
        if (round / kWindowContenders % 2 == 1) std::reverse(order.begin(), order.end());

        WindowRound& starts = findings.rounds.emplace_back();
        for (const WindowContender contender : order) starts[contender] = start(contender);

        std::string line = "  round " + std::to_string(round + 1) + ":";
        for (int contender = 0; contender < kWindowContenders; ++contender) {
            line +=
                (contender == 0 ? " " : " / ") + fixed(starts[contender].startup_milliseconds, 1);
        }
        line +=
            " ms, ratio " +
            fixed(starts[kProgram].startup_milliseconds / starts[yardstick].startup_milliseconds,
                  3) +
            ";";
        for (int contender = 0; contender < kWindowContenders; ++contender) {
            line += (contender == 0 ? " " : " / ") + fixed(starts[contender].peak_kib / 1024, 1);
        }
        say(line + " MiB, ratio " +
            fixed(starts[kProgram].peak_kib / starts[yardstick].peak_kib, 3));
    }
}

void add_window_figures(Figures& figures, const WindowFindings& findings) {
    figures.add("width", findings.width);
    figures.add("height", findings.height);
    const std::array<std::pair<std::string_view, double Start::*>, 7> kFigures = {{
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
            std::vector<double> values;
            for (const WindowRound& round : findings.rounds)
                values.push_back(round[contender].*figure);
            figures.add(std::string(kWindowContenderKeys[contender]) + "." + std::string(name),
                        values);
        }
    }
}

}  // namespace bench
