// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The summaries that the benchmarks write into docs/benchmarks.md: a wrong verdict, or a page
// whose hand-written text a benchmark overwrote, would go unnoticed in a long report.
#include "bench/markdown.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace bench {
namespace {

// Builds findings with known figures, passes them to the summary writers and compares single table
// rows, the closing machine line and bare verdicts with the expected text. The findings come from
// machine and findings_that_meet_every_target, whose baseline each read-summary case alters in one
// place; row_of then cuts the row under test out of the summary. The page tests work on
// with_section alone: it must replace what lies between a program's two marks, keep the rest, and
// throw when the marks are not in order. Many inputs sit exactly on a target or just past it, so a
// comparison turned from "at most" to "below" fails here.
TEST(Page, ASectionIsRewrittenAndTheRestKept) {
    const std::string page =
        "# Benchmarks\n\nBy hand.\n\n<!-- begin tarvesco_bench -->\nold figures\n"
        "<!-- end tarvesco_bench -->\n\nAlso by hand.\n";
    const std::string once = with_section(page, "tarvesco_bench", "| new | figures |\n");
    // The new text stands between blank lines inside the marks, though the old section had none,
    // and the hand-written text on both sides comes through unchanged.
    EXPECT_EQ(once,
              "# Benchmarks\n\nBy hand.\n\n<!-- begin tarvesco_bench -->\n\n| new | figures |\n"
              "\n<!-- end tarvesco_bench -->\n\nAlso by hand.\n");
    // The input now already holds those blank lines, so they must be replaced with the old text;
    // adding them again would make the page grow on each run.
    EXPECT_EQ(with_section(once, "tarvesco_bench", "| new | figures |\n"), once)
        << "a second run leaves the page as the first did";
}

// The marks must be one begin and one later end for the named program, each on a line of its own.
// Anything else throws, since a guess at where the section lies could overwrite text written by
// hand.
TEST(Page, RefusesAPageWithoutExactlyOneSection) {
    const std::string begin = "<!-- begin tarvesco_bench -->\n";
    const std::string end = "<!-- end tarvesco_bench -->\n";
    // Each page with what is wrong with it.
    const std::pair<std::string, const char*> pages[] = {
        {"", "empty"},
        {begin + "figures\n", "no end"},
        {"figures\n" + end, "no begin"},
        {end + begin, "end before begin"},
        {"<!-- begin tarvesco_window_bench -->\n<!-- end tarvesco_window_bench -->\n",
         "another program's section"},
        {begin + end + begin + end, "two sections"},
        {"see `" + begin + "` and\n" + end, "a mark within a line"},
    };
    // The second member only labels a failure: it tells which page was wrongly accepted.
    for (const auto& [page, fault] : pages) {
        EXPECT_THROW(with_section(page, "tarvesco_bench", "x\n"), std::runtime_error) << fault;
    }
}

// The rows of `summary` that contain `figure`, with their verdicts.
std::string row_of(const std::string& summary, const std::string& figure) {
    // The leading "| " ties the match to the start of a cell, and `figure` may be just the
    // beginning of a label. The first match wins, so a caller passes enough of the label to tell
    // its row from the others.
    const auto at = summary.find("| " + figure);
    // A missing row comes back as text and not as an exception: the caller's comparison then fails
    // and prints which figure was not found.
    if (at == std::string::npos) return "no row " + figure;
    // The row ends before its newline, so callers can compare its last cell with ends_with. On a
    // last line without a newline the count is huge and substr stops at the end of the text.
    return summary.substr(at, summary.find('\n', at) - at);
}

// Only the two lists vary between tests; the rest is fixed, so that a whole machine line can be
// written out as the expected text.
Machine machine(std::vector<std::string> system, std::vector<std::string> software) {
    return {.processor = "CPU",
            .cores = 2,
            .memory_gib = 4,
            .kernel = "Linux 6.1",
            .compiler = "g++ 12",
            .build_type = "Release",
            .date = "2026-01-01 00:00 UTC",
            .system = std::move(system),
            .software = std::move(software)};
}

// The baseline for EachVerdictAtItsTarget. As each figure here meets its target, a missed verdict
// can come only from the one change a case makes.
ReadFindings findings_that_meet_every_target() {
    ReadFindings findings;
    findings.machine = machine({"files on ext4", "clock source tsc"}, {"dd 9.1", "fio-3.33"});
    findings.rounds = 1;
    for (int contender = 0; contender < kReadContenders; ++contender) {
        // 1 GiB/s for each contender, in bytes per second, which agrees with the ratios of 1 to
        // the loop.
        findings.rates.rates[contender] = {1024.0 * 1024 * 1024};
        findings.rates.to_loop[contender] = {1};
    }
    findings.rates.run_to_clock_loop = findings.rates.run_to_dd = findings.rates.run_to_fio = {1};
    findings.rates.short_run_honesty = {0.005};
    findings.rates.run_seconds = {0.16};
    // Leaves room for the deadline cases: replacing 999 by 1001 is still met, while a further
    // round of 1002 with no read time of its own is missed.
    findings.deadline = {{.reported_milliseconds = 999, .crossing_read_microseconds = 1}};
    // Reported and measured rates are equal, an error of 0 %, so a second round added by a case
    // settles both the median and the worst.
    findings.honesty = {{.reported_kilobytes_per_second = 1000,
                         .measured_kilobytes_per_second = 1000,
                         .seconds = 2}};
    // The start-up median lies exactly on the 1.2 target, so the case "the window at 1.2 times"
    // needs no change. Its highest value of 1.4 shows that the median is judged, not the range.
    findings.window = WindowFigures{.rounds = 18,
                                    .startup = {.median = 1.2, .lowest = 1, .highest = 1.4},
                                    .peak_memory = {.median = 1, .lowest = 1, .highest = 1}};
    return findings;
}

// `figure` picks the row by the start of its label and `verdict` is the tail the row must end
// with, so a case names just the columns it is about.
TEST(ReadSummary, EachVerdictAtItsTarget) {
    struct Case {
        const char* name;
        std::function<void(ReadFindings&)> change;
        const char* figure;
        const char* verdict;
    };
    const Case cases[] = {
        {"the run at 0.97 of the loop", [](ReadFindings& f) { f.rates.to_loop[kRun] = {0.97}; },
         "Run's rate / read(2) loop's", "| ≥ 0.97 | met |"},
        {"the run below 0.97 of the loop", [](ReadFindings& f) { f.rates.to_loop[kRun] = {0.969}; },
         "Run's rate / read(2) loop's", "| ≥ 0.97 | **missed** |"},
        {"the run below dd", [](ReadFindings& f) { f.rates.run_to_dd = {0.99}; },
         "Run's rate / dd's", "| ≥ 1 | **missed** |"},
        {"the run below fio", [](ReadFindings& f) { f.rates.run_to_fio = {0.99}; },
         "Run's rate / fio's", "| ≥ 1 | **missed** |"},
        {"a deadline kept to the clock's step",
         [](ReadFindings& f) { f.deadline[0].reported_milliseconds = 1001; }, "Deadline, limit",
         "| met |"},
        {"a deadline overrun by more than a step and the read under way",
         [](ReadFindings& f) { f.deadline.push_back({.reported_milliseconds = 1002}); },
         "Deadline, limit", "| **missed** |"},
        {"one honesty round off by more than 1 % below",
         [](ReadFindings& f) {
             // 989 against 1000 is -1.1 %. With the baseline's 0 % the median is -0.55 %, inside
             // the limit, yet the verdict is missed: the worst round decides here, not the median.
             f.honesty.push_back(
                 {.reported_kilobytes_per_second = 989, .measured_kilobytes_per_second = 1000});
         },
         "Honesty, limit 2 s", "median -0.550 %, worst -1.100 % | within ±1 % | **missed** |"},
        {"the window at 1.2 times", [](ReadFindings&) {}, "Window: start-up time",
         "| 1.200 (1.000 to 1.400) | ≤ 1.2 | met |"},
        {"the window above 1.2 times",
         [](ReadFindings& f) {
             // Only the median of 1.21 is past the target in a way that counts; a highest value
             // above 1.2 alone would still be met, as the start-up row shows.
             f.window->peak_memory = {.median = 1.21, .lowest = 1, .highest = 2};
         },
         "Window: peak resident memory", "| ≤ 1.2 | **missed** |"},
        {"no window figures", [](ReadFindings& f) { f.window.reset(); }, "Window: start-up time",
         "| not measured | ≤ 1.2 |  |"},
    };
    for (const Case& c : cases) {
        // Fresh findings for each case, so that one case's change does not carry over into the
        // next.
        ReadFindings findings = findings_that_meet_every_target();
        c.change(findings);
        const std::string row = row_of(read_summary(findings), c.figure);
        EXPECT_TRUE(row.ends_with(c.verdict)) << c.name << ": " << row;
    }
}

TEST(WindowsReadSummary, TheRunJudgedByTheReadBenchmarksTarget) {
    // A single round at 0.97: median, lowest and highest are the same, and the ratio lies exactly
    // on the target.
    WindowsReadFindings findings{.machine = machine({"x86_64 program"}, {}),
                                 .mebibytes = 1024,
                                 .run_to_loop = {0.97},
                                 .loop_rates = {1024.0 * 1024 * 1024},
                                 .precise_clock_nanoseconds = 96,
                                 .coarse_clock_nanoseconds = 4,
                                 .tick_count_nanoseconds = 3};
    const std::string met = windows_read_summary(findings);
    EXPECT_TRUE(row_of(met, "Run's rate").ends_with("| 0.970 (0.970 to 0.970) | ≥ 0.97 | met |"))
        << met;
    // 6144 / 1073741824 s is 5.722 microseconds, shown as 5722 ns. The row has no target, so its
    // last two cells stay empty.
    EXPECT_EQ(row_of(met, "A record read by the loop"),
              "| A record read by the loop, ns | 5722 |  |  |")
        << "6144 bytes at 1 GiB/s";
    EXPECT_TRUE(
        met.ends_with("\nMachine: CPU, 2 cores, 4.0 GiB; Linux 6.1; x86_64 program; g++ 12, "
                      "Release; 2026-01-01 00:00 UTC.\n"))
        << met;

    // Given out of order on purpose: the median is 0.969, not the middle of a sorted input. It
    // misses 0.97 although one round reached 0.98.
    findings.run_to_loop = {0.98, 0.969, 0.9};
    EXPECT_TRUE(row_of(windows_read_summary(findings), "Run's rate")
                    .ends_with("| 0.969 (0.900 to 0.980) | ≥ 0.97 | **missed** |"));

    // The figures stay as they were, so the same row turns from missed to no verdict. Figure and
    // target are still shown.
    findings.no_verdict_reason = "emulated";
    EXPECT_TRUE(row_of(windows_read_summary(findings), "Run's rate")
                    .ends_with("| 0.969 (0.900 to 0.980) | ≥ 0.97 | no verdict: emulated |"));
}

TEST(Summaries, EndWithTheMachineLine) {
    const std::string summary = read_summary(findings_that_meet_every_target());
    // The system entries follow the kernel and the software entries follow the build type; the
    // date comes last.
    EXPECT_TRUE(summary.ends_with(
        "\nMachine: CPU, 2 cores, 4.0 GiB; Linux 6.1; files on ext4; clock source tsc; g++ 12, "
        "Release; dd 9.1; fio-3.33; 2026-01-01 00:00 UTC.\n"))
        << summary;

    WindowFindings window{.machine = machine({}, {"Qt 6.4.2", "X server: X.Org"}),
                          .settle_milliseconds = 500,
                          .width = 433,
                          .height = 272,
                          .rounds = {},
                          .no_verdict_reason = {},
                          .steps = {}};
    // The position in a round tells which window a start belongs to: first the window judged, then
    // the empty minimal one, the minimal one with a line of text, and the same-controls one.
    // Swapping entries would change the ratios expected below.
    window.rounds.push_back({Start{.startup_milliseconds = 30, .peak_kib = 3000},
                             Start{.startup_milliseconds = 20, .peak_kib = 2000},
                             Start{.startup_milliseconds = 24, .peak_kib = 2500},
                             Start{.startup_milliseconds = 28, .peak_kib = 2800}});
    const std::string shown = window_summary(window);
    EXPECT_TRUE(
        shown.ends_with("\nMachine: CPU, 2 cores, 4.0 GiB; Linux 6.1; g++ 12, Release; "
                        "Qt 6.4.2; X server: X.Org; 2026-01-01 00:00 UTC.\n"))
        << shown;
    // 30 / 24 = 1.25, above 1.2.
    EXPECT_EQ(row_of(shown, "Start-up time / minimal window with one line of text's"),
              "| Start-up time / minimal window with one line of text's | 1.250 (1.250 to 1.250) "
              "| ≤ 1.2 | **missed** |");
    // 30 / 20 = 1.5, shown without target or verdict: this ratio is for information.
    EXPECT_EQ(row_of(shown, "Start-up time / empty minimal window's"),
              "| Start-up time / empty minimal window's | 1.500 (1.500 to 1.500) |  |  |");

    // The same rounds go through the Windows summary. With no software entries the date follows
    // the build type directly, without an empty item between.
    window.machine = machine({"x86_64 program"}, {});
    const std::string on_windows = windows_window_summary(window);
    EXPECT_TRUE(on_windows.ends_with(
        "\nMachine: CPU, 2 cores, 4.0 GiB; Linux 6.1; x86_64 program; g++ 12, Release; "
        "2026-01-01 00:00 UTC.\n"))
        << on_windows;
    // 3000 / 2500 = 1.2, exactly at the target, which counts as met.
    EXPECT_EQ(row_of(on_windows, "Peak working set / minimal window with one line of text's"),
              "| Peak working set / minimal window with one line of text's | 1.200 (1.200 to "
              "1.200) | ≤ 1.2 | met |");
    // 3000 / 2800 = 1.071, judged by the tighter target of 1.1.
    EXPECT_EQ(row_of(on_windows, "Peak working set / the same-controls window's"),
              "| Peak working set / the same-controls window's | 1.071 (1.071 to 1.071) | ≤ 1.1 "
              "| met |");
}

// The verdict on a window ratio: met at the target itself, missed just above it, and no
// verdict at all, whatever the figure, where a reason is given.
TEST(WindowVerdict, MetMissedOrWithheldWithItsReason) {
    // An empty reason leaves the verdict to the figures. 1.1001 would be shown as 1.100 in a
    // table, yet it is missed: the ratio is compared before it is rounded.
    const struct {
        double median;
        double target;
        const char* reason;
        const char* expected;
    } cases[] = {
        {1.1, kToFloorTarget, "", "met"},
        {1.1001, kToFloorTarget, "", "**missed**"},
        {0.5, kToTextTarget, "", "met"},
        {1.2, kToTextTarget, "", "met"},
        {1.21, kToTextTarget, "", "**missed**"},
        {3.0, kToTextTarget, "run under emulation", "no verdict: run under emulation"},
        {0.9, kToFloorTarget, "run under emulation", "no verdict: run under emulation"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_verdict(c.median, c.target, c.reason), c.expected)
            << c.median << " against " << c.target;
}

TEST(WindowSummary, WithoutVerdictsEveryTargetRowSaysWhy) {
    WindowFindings window{.machine = machine({"i686 program"}, {}),
                          .settle_milliseconds = 500,
                          .width = 560,
                          .height = 378,
                          .rounds = {},
                          .no_verdict_reason = "emulated",
                          .steps = {}};
    // The start-up ratios, 90 / 24 = 3.75 and 90 / 28 = 3.21, would miss their targets, while the
    // peak ratios, 1.2 and 1.071, would meet them. The reason must displace both kinds of verdict.
    window.rounds.push_back({Start{.startup_milliseconds = 90, .peak_kib = 3000},
                             Start{.startup_milliseconds = 20, .peak_kib = 2000},
                             Start{.startup_milliseconds = 24, .peak_kib = 2500},
                             Start{.startup_milliseconds = 28, .peak_kib = 2800}});
    const std::string shown = windows_window_summary(window);
    // The four rows that have a target; the rows against the empty window have none and so no
    // verdict to withhold.
    for (const char* figure :
         {"Start-up time / minimal window with one line of text's",
          "Peak working set / minimal window with one line of text's",
          "Start-up time / the same-controls window's", "Peak working set / the same-controls"}) {
        EXPECT_TRUE(row_of(shown, figure).ends_with("| no verdict: emulated |"))
            << row_of(shown, figure);
    }
    // Searches the whole summary, so a verdict left in a row or sentence not named above fails
    // too.
    EXPECT_EQ(shown.find("missed"), std::string::npos) << shown;
}

}  // namespace
}  // namespace bench
