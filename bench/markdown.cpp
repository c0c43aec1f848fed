// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/markdown.h"

#include <cctype>
#include <stdexcept>

#include "bench/report.h"
#include "bench/stats.h"
#include "speedtest/platform.h"

namespace bench {
namespace {

constexpr double kRunToLoopTarget = 0.97;  // on Linux and on Windows alike
// Built from the constant that the verdicts compare against, so the printed limit, "≥ 0.97",
// follows any change of it. As a namespace-scope string made by a function call it is set up at
// run time, before `main` on the usual platforms; code run by another file's static initialisers
// must not count on it.
const std::string kRunToLoopTargetText = "≥ " + fixed(kRunToLoopTarget, 2);
// A fraction, compared with the size of the worst difference in `read_summary`. The row there
// spells the same limit by hand as "within ±1 %", so the two have to be changed together.
constexpr double kHonestyTarget = 0.01;
constexpr double kWindowTarget = kToTextTarget;  // of start-up time and of peak memory

// One decimal is printed, but the comparison uses the full constant: a target with more decimals
// would be judged by a limit other than the one the reader sees.
const std::string kWindowTargetText = "≤ " + fixed(kWindowTarget, 1);

std::string verdict(bool met) { return met ? "met" : "**missed**"; }

// A row of a table of four columns.
std::string row(const std::string& figure, const std::string& measured, std::string_view target,
                const std::string& verdict) {
    // The cells go in as they come, with nothing escaped: a "|" inside one of them would start a
    // further column. An empty verdict leaves a blank cell, which is how figures without a target
    // are shown.
    return "| " + figure + " | " + measured + " | " + std::string(target) + " | " + verdict +
           " |\n";
}

// Has no blank line before it, which Markdown needs between a paragraph and a table. Callers add a
// "\n" first, unless their text already ends in an empty line, as in `windows_read_summary`.
constexpr std::string_view kFiguresHeader =
    "| Figure | Measured | Target | Verdict |\n|---|--:|---|---|\n";

// What the figures were measured on, as the last line of a summary.
std::string machine_line(const Machine& machine) {
    // The leading newline makes the blank line that ends the table above; without it the machine
    // line would be taken for one more table row.
    std::string line = "\nMachine: " + machine.processor + ", " + std::to_string(machine.cores) +
                       " cores, " + fixed(machine.memory_gib, 1) + " GiB; " + machine.kernel;
    for (const auto& part : machine.system) line += "; " + part;
    line += "; " + machine.compiler + ", " + machine.build_type;
    for (const auto& part : machine.software) line += "; " + part;
    return line + "; " + machine.date + ".\n";
}

// The value furthest from zero, with its sign.
double worst(const std::vector<double>& values) {
    // Starting from zero makes an empty list give 0. The comparison is strict, so of two values
    // equally far from zero the earlier one stays. For 0.004, -0.012, 0.009 the result is -0.012:
    // the size decides and the sign survives.
    double found = 0;
    for (const double value : values) {
        if (std::abs(value) > std::abs(found)) found = value;
    }
    return found;
}

std::string median_and_worst(const std::vector<double>& differences) {
    return "median " + signed_percent(median(differences)) + ", worst " +
           signed_percent(worst(differences));
}

}  // namespace

// --- The read benchmark ------------------------------------------------------------------

std::string read_summary(const ReadFindings& findings) {
    const RateFigures& rates = findings.rates;
    std::string text =
        "Reading a 1 GiB file from the page cache in 6144-byte records, " +
        std::to_string(findings.rounds) +
        " rounds; each contender's ratio is taken against a run of the loop right beside "
        "it, then the median (and range) over the rounds.\n\n"
        "| Contender | Median rate (MiB/s) | Ratio to the read(2) loop |\n"
        "|---|--:|--:|\n";
    // The contender's number indexes the names, the rates and the ratios alike, so the three must
    // keep one order. Rates are divided by `kMiB` after the median is taken, which gives the same
    // figure as converting each round first.
    for (int contender = 0; contender < kReadContenders; ++contender) {
        text += "| " + std::string(kReadContenderNames[contender]) + " | " +
                fixed(median(rates.rates[contender]) / kMiB, 0) + " | " +
                median_and_range(rates.to_loop[contender], 3) + " |\n";
    }

    text += "\n" + std::string(kFiguresHeader);
    // Judged on the median of the per-round ratios, before rounding. A median of 0.9698 is
    // therefore missed although three decimals show it as 0.970, while exactly 0.97 is met.
    text += row("Run's rate / read(2) loop's", median_and_range(rates.to_loop[kRun], 3),
                kRunToLoopTargetText, verdict(median(rates.to_loop[kRun]) >= kRunToLoopTarget));
    // Shown for information: the target column explains the figure instead of setting a limit, and
    // the verdict stays blank.
    text +=
        row("Run's rate / the clock-testing loop's", median_and_range(rates.run_to_clock_loop, 3),
            "(what the run adds to its clock test)", "");
    text += row("Run's rate / dd's", median_and_range(rates.run_to_dd, 3), "≥ 1",
                verdict(median(rates.run_to_dd) >= 1));
    text += row("Run's rate / fio's", median_and_range(rates.run_to_fio, 3), "≥ 1",
                verdict(median(rates.run_to_fio) >= 1));

    // The per-round results are split into one list per quantity, since the median helpers take
    // plain lists of numbers.
    std::vector<double> elapsed_ratio, overshoot, crossing, record;
    bool deadline_met = true;
    for (const auto& round : findings.deadline) {
        elapsed_ratio.push_back(round.elapsed_to_limit());
        overshoot.push_back(round.overshoot_microseconds);
        crossing.push_back(round.crossing_read_microseconds);
        record.push_back(round.record_microseconds);
        // One round outside its bound makes the whole figure missed, however good the median
        // looks. The bound is asked of the round itself because it depends on that round's own
        // read at the deadline, so no single limit could be compared with the median.
        deadline_met = deadline_met && round.within_bound();
    }
    text += row("Deadline, limit 1 s: reported elapsed / limit, " +
                    std::to_string(findings.deadline.size()) + " rounds",
                median_and_range(elapsed_ratio, 4),
                "within 1 ms (a step of the clock) + the read under way at the deadline",
                verdict(deadline_met));
    // The target column carries the time of the read under way and of one record, so that the
    // overshoot can be weighed against them; no verdict is drawn from this row.
    text += row("Deadline: overshoot past it, µs", median_and_range(overshoot, 1),
                "(read under way: " + median_and_range(crossing, 1) +
                    " µs; a record: " + fixed(median(record), 2) + " µs)",
                "");

    // The verdict takes the worst round, not the median. With differences of +0.2 %, +0.4 % and
    // -1.2 % the median is +0.4 %, yet 0.012 exceeds 0.01 and the figure is missed.
    std::vector<double> differences;
    for (const auto& round : findings.honesty) differences.push_back(round.difference());
    text += row("Honesty, limit 2 s: reported rate / measured outside − 1, " +
                    std::to_string(findings.honesty.size()) + " rounds",
                median_and_worst(differences), "within ±1 %",
                verdict(std::abs(worst(differences)) <= kHonestyTarget));
    text += row("Honesty of the " + fixed(median(rates.run_seconds), 2) +
                    " s runs above (millisecond clock)",
                median_and_worst(rates.short_run_honesty), "(no target under 1 s)", "");

    // A null `spread` stands for a window benchmark without results and gives a row with no
    // verdict. That return has to come before the rest, which dereferences `findings.window`; both
    // calls below pass a non-null pointer only when it holds a value. The spread arrives already
    // summarised, so its three numbers are formatted here and not by `median_and_range`.
    const auto window_row = [&](const std::string& figure, const Spread* spread) {
        if (spread == nullptr) return row(figure, "not measured", kWindowTargetText, "");
        return row(figure + ", " + std::to_string(findings.window->rounds) +
                       " rounds (the window benchmark's)",
                   fixed(spread->median, 3) + " (" + fixed(spread->lowest, 3) + " to " +
                       fixed(spread->highest, 3) + ")",
                   kWindowTargetText, verdict(spread->median <= kWindowTarget));
    };
    const auto& window = findings.window;
    text += window_row("Window: start-up time / minimal window with one line of text's",
                       window ? &window->startup : nullptr);
    text += window_row("Window: peak resident memory / minimal window with one line of text's",
                       window ? &window->peak_memory : nullptr);
    return text + machine_line(findings.machine);
}

// --- The read benchmark of the Windows program -------------------------------------------

std::string windows_read_summary(const WindowsReadFindings& findings) {
    const std::string rounds = std::to_string(findings.run_to_loop.size());
    std::string text =
        "Reading a " + std::to_string(findings.mebibytes) + " MiB file from the cache in " +
        std::to_string(speedtest::kRecordSize) + "-byte records, " + rounds +
        " rounds: in each, the read-speed test and a bare loop of `ReadFile` calls read the "
        "whole file one after the other, taking turns at going first, each timed around its "
        "opening, reading and closing; the ratio of their rates is taken within the round, then "
        "the median (and range) over the rounds.\n\n";
    // Rates are in bytes per second, so size divided by rate is the time of one record. For
    // example, 6000-byte records at 3e9 bytes per second give 1e9 * 6000 / 3e9 = 2000 ns. It must
    // use the rates as measured, not the converted list below.
    const double record_nanoseconds =
        1e9 * static_cast<double>(speedtest::kRecordSize) / median(findings.loop_rates);
    // Converted value by value because the range is printed as well as the median, and both have
    // to be in MiB/s.
    std::vector<double> loop_mebibytes_per_second;
    for (const double rate : findings.loop_rates) loop_mebibytes_per_second.push_back(rate / kMiB);

    text += kFiguresHeader;
    // A reason for withholding the verdict replaces it but leaves the measured ratio in the row.
    // `window_verdict` can't serve here: it is met at or below its target, while this ratio must
    // be at or above it.
    text += row("Run's rate / `ReadFile` loop's, " + rounds + " rounds",
                median_and_range(findings.run_to_loop, 3), kRunToLoopTargetText,
                findings.no_verdict_reason.empty()
                    ? verdict(median(findings.run_to_loop) >= kRunToLoopTarget)
                    : "no verdict: " + findings.no_verdict_reason);
    text += row("`ReadFile` loop's rate, MiB/s", median_and_range(loop_mebibytes_per_second, 0), "",
                "");
    text += row("A record read by the loop, ns", fixed(record_nanoseconds, 0), "", "");
    // This row and the two after it are costs in nanoseconds, to be read against the record's time
    // just above. The coarse reading is the one paid again for each record; the precise one falls
    // at the start and end.
    text += row("The run's precise clock reading (performance counter), ns",
                fixed(findings.precise_clock_nanoseconds, 1),
                "(the start and end of the measured time)", "");
    text += row("The run's coarse clock reading, ns", fixed(findings.coarse_clock_nanoseconds, 1),
                "(before each record)", "");
    text += row("`GetTickCount64`, ns", fixed(findings.tick_count_nanoseconds, 1),
                "(what the coarse reading asks)", "");
    return text + machine_line(findings.machine);
}

// --- The window benchmark ----------------------------------------------------------------

std::string window_verdict(double median, double target, std::string_view no_verdict_reason) {
    // The reason is tested first, so that a figure which can't be judged is called neither met nor
    // missed. Otherwise a median equal to the target is met.
    if (!no_verdict_reason.empty()) return "no verdict: " + std::string(no_verdict_reason);
    return verdict(median <= target);
}

Ratios ratios(const std::vector<WindowRound>& rounds, WindowContender measured,
              WindowContender yardstick) {
    Ratios found;
    // Dividing within a round lets a slowdown that hits both programs cancel out: 200 ms against
    // 100 ms and 300 ms against 150 ms both give 2. The lists keep the order of the rounds, one
    // entry for each, and the units drop out.
    for (const WindowRound& round : rounds) {
        found.startup.push_back(round[measured].startup_milliseconds /
                                round[yardstick].startup_milliseconds);
        found.peak.push_back(round[measured].peak_kib / round[yardstick].peak_kib);
    }
    return found;
}

namespace {

// The program against each yardstick, and what one line of text costs the minimal window.
// `memory` names the memory figure: "Peak resident memory"; `floor` the floor: "the
// same-widgets window".
std::string window_ratio_rows(const WindowFindings& findings, const std::string& memory,
                              const std::string& floor) {
    const std::vector<WindowRound>& rounds = findings.rounds;
    std::string memory_within = memory;
    // The label also appears in the middle of a phrase, as "peak resident memory". Only the first
    // byte is changed, so the label has to begin with an ASCII letter, as both callers' labels do.
    memory_within[0] = static_cast<char>(std::tolower(memory_within[0]));
    // An empty `target`, passed as `{}`, makes a row for information with neither limit nor
    // verdict. With a target the verdict goes through `window_verdict`, so one `no_verdict_reason`
    // withholds it from all the rows that have a target.
    const auto ratio_row = [&](const std::string& figure, const std::vector<double>& values,
                               std::optional<double> target) {
        if (!target) return row(figure, median_and_range(values, 3), "", "");
        return row(figure, median_and_range(values, 3), "≤ " + fixed(*target, 1),
                   window_verdict(median(values), *target, findings.no_verdict_reason));
    };
    // The first contender is divided by the second; swapping them would turn the ratio over and
    // make "at most" targets meaningless. Within one round the ratios chain: at 240 ms for the
    // program, 200 for the floor and 100 for the text window, 1.2 to the floor times 2 for floor
    // to text gives 2.4. The medians over several rounds need not multiply that way.
    const Ratios to_text = ratios(rounds, kProgram, kMinimalText);
    const Ratios to_floor = ratios(rounds, kProgram, kSameControls);
    const Ratios to_minimal = ratios(rounds, kProgram, kMinimal);
    const Ratios text_to_minimal = ratios(rounds, kMinimalText, kMinimal);
    const Ratios floor_to_text = ratios(rounds, kSameControls, kMinimalText);
    std::string text = "\n" + std::string(kFiguresHeader);
    // The program shows text, and the first text any program measures sets up the font system;
    // the window that pays for that too is the fair yardstick.
    text += ratio_row("Start-up time / minimal window with one line of text's", to_text.startup,
                      kToTextTarget);
    text += ratio_row(memory + " / minimal window with one line of text's", to_text.peak,
                      kToTextTarget);
    // The floor has a target of its own, since it already carries the program's widgets; the rows
    // below against the empty window have none.
    text += ratio_row("Start-up time / " + floor + "'s", to_floor.startup, kToFloorTarget);
    text += ratio_row(memory + " / " + floor + "'s", to_floor.peak, kToFloorTarget);
    text += ratio_row("Start-up time / empty minimal window's", to_minimal.startup, {});
    text += ratio_row(memory + " / empty minimal window's", to_minimal.peak, {});
    text += ratio_row("Minimal window with one line of text / minimal window: start-up time",
                      text_to_minimal.startup, {});
    text += ratio_row("Minimal window with one line of text / minimal window: " + memory_within,
                      text_to_minimal.peak, {});
    // In the last two rows the floor's name opens the figure, so "the same-widgets window" becomes
    // "The same-widgets window".
    std::string floor_name = floor;
    floor_name[0] = static_cast<char>(std::toupper(floor_name[0]));
    text += ratio_row(floor_name + " / minimal window with one line of text: start-up time",
                      floor_to_text.startup, {});
    text += ratio_row(floor_name + " / minimal window with one line of text: " + memory_within,
                      floor_to_text.peak, {});
    return text;
}

// Where the floor's start goes, step by step, as it timed them itself.
std::string step_rows(const StartSteps& steps) {
    // The common denominator of all the shares. Each share is a ratio of two medians, not a median
    // of ratios, so the column need not add up to exactly 100 %.
    const double startup = median(steps.startup);
    std::string text =
        "\nWhere the start goes: the floor timed each step of its start on the performance "
        "counter, " +
        std::to_string(steps.startup.size()) +
        " starts of its own; medians, and each step's share of the median start-up " +
        fixed(startup, 1) +
        " ms (from `CreateProcess` until the window was found visible).\n\n"
        "| Step | Time (ms) | Share of start-up |\n|---|--:|--:|\n";
    // A step with a median of 20 ms in a start of 80 ms shows 25 %. Shares are printed without
    // decimals, so one of 0.3 ms there, 0.375 %, shows as 0 %; the time column still tells it.
    const auto step_row = [&](std::string_view name, const std::vector<double>& values) {
        return "| " + std::string(name) + " | " + fixed(median(values), 2) + " | " +
               fixed(median(values) / startup * 100, 0) + " % |\n";
    };
    text += step_row("process started and loaded, until `main`", steps.until_main);
    // The names and the timings are matched by index. The time until `main` is kept outside this
    // array, hence its own row before the loop.
    for (int step = 0; step < kStartSteps; ++step)
        text += step_row(kStartStepNames[step], steps.steps[step]);
    return text;
}

// One figure of one contender over the rounds, KiB given in MiB.
std::vector<double> series(const std::vector<WindowRound>& rounds, int contender,
                           double Start::*figure, double scale = 1) {
    std::vector<double> values;
    // `figure` is a pointer to a member, so one function serves for any `double` field of `Start`.
    // The scale divides: 20480 KiB with a scale of 1024 gives 20 MiB.
    for (const WindowRound& round : rounds) values.push_back(round[contender].*figure / scale);
    return values;
}

}  // namespace

std::string window_summary(const WindowFindings& findings) {
    const std::string settle = std::to_string(findings.settle_milliseconds);
    std::string text =
        "Each program started " + std::to_string(findings.rounds.size()) +
        " times, the four taking turns at going first; each ratio is taken within a round, "
        "then the median (and range) over the rounds. Start-up: from just before `exec` until "
        "the X server reports the top-level window mapped. Peak memory: the process's "
        "`ru_maxrss`, after its window has been up for " +
        settle +
        " ms and was closed through the window system. The minimal window is an empty "
        "`QWidget` with the program's window flags, at the program's window size (" +
        std::to_string(findings.width) + "×" + std::to_string(findings.height) +
        "); the second one also shows one line of text in the default font. The floor "
        "(`bench/same_widgets_window.cpp`) builds the program's own widgets from its stored "
        "layout, with the same fonts and picture, at the same size, and runs no logic.\n\n";

    text += "| Program | Start-up (ms) | Peak resident memory (MiB) | Resident after " + settle +
            " ms: anonymous / file / shared (MiB) | CPU time, whole life (ms) |\n"
            "|---|--:|--:|--:|--:|\n";
    for (int contender = 0; contender < kWindowContenders; ++contender) {
        // This lambda hides the function of the same name, so the call inside needs the `bench::`
        // qualifier; a bare `series` would mean the lambda itself. It fixes the rounds and the
        // contender, leaving the field and scale to each cell.
        const auto series = [&](double Start::*figure, double scale = 1) {
            return bench::series(findings.rounds, contender, figure, scale);
        };
        // The anonymous, file and shared parts each get their own median, possibly from different
        // rounds, so their sum need not match the resident size of any one start.
        text += "| " + std::string(kWindowContenderNames[contender]) + " | " +
                median_and_range(series(&Start::startup_milliseconds), 1) + " | " +
                median_and_range(series(&Start::peak_kib, 1024), 1) + " | " +
                fixed(median(series(&Start::anonymous_kib, 1024)), 1) + " / " +
                fixed(median(series(&Start::file_kib, 1024)), 1) + " / " +
                fixed(median(series(&Start::shared_kib, 1024)), 1) + " | " +
                fixed(median(series(&Start::cpu_milliseconds)), 0) + " |\n";
    }

    text += window_ratio_rows(findings, "Peak resident memory", "the same-widgets window");
    return text + machine_line(findings.machine);
}

std::string windows_window_summary(const WindowFindings& findings) {
    // Indexed by contender number below, so the names must stand in the order of
    // `WindowContender`. A contender added without a name here would still compile and get an
    // empty cell, because `std::array` fills missing entries with empty views.
    constexpr std::array<std::string_view, kWindowContenders> kNames = {
        "tarvesco.exe", "empty minimal Win32 window", "minimal window + one line of text",
        "the same controls, no logic"};
    const std::string settle = std::to_string(findings.settle_milliseconds);
    std::string text =
        "Each program started " + std::to_string(findings.rounds.size()) +
        " times by `CreateProcess`, the four taking turns at going first; each ratio is taken "
        "within a round, then the median (and range) over the rounds. Start-up: from just "
        "before `CreateProcess` until the process's top-level window is visible, looked for "
        "every millisecond. Memory: the process's working set as `GetProcessMemoryInfo` tells "
        "it, after its window has been up for " +
        settle +
        " ms; then it is closed with `WM_CLOSE`. The minimal window is a bare Win32 window "
        "with the program's border, at the program's window size (" +
        std::to_string(findings.width) + "×" + std::to_string(findings.height) +
        ", outer), built with the same toolchain and flags; the second one also shows one line "
        "of text in the system's message font. The floor (`bench/win32/"
        "same_controls_window.cpp`) builds the program's own controls from its stored layout, "
        "through the same manifest (common controls 6), with the same fonts and picture, and runs "
        "no logic. The program is measured as its packages carry it: stripped with "
        "`strip --strip-unneeded`, as the packaging does.\n\n";

    // No CPU time: Wine's GetProcessTimes of another process gave more than its whole life.
    text += "| Program | Start-up (ms) | Peak working set (MiB) | Working set after " + settle +
            " ms (MiB) |\n"
            "|---|--:|--:|--:|\n";
    for (int contender = 0; contender < kWindowContenders; ++contender) {
        // Named unlike `series`, so the function can be called without a qualifier, unlike in
        // `window_summary`.
        const auto figure = [&](double Start::*of, double scale = 1) {
            return series(findings.rounds, contender, of, scale);
        };
        // `peak_kib` holds the peak working set in these rounds and is printed under that name;
        // the same field is the peak resident memory in `window_summary`.
        text += "| " + std::string(kNames[contender]) + " | " +
                median_and_range(figure(&Start::startup_milliseconds), 1) + " | " +
                median_and_range(figure(&Start::peak_kib, 1024), 1) + " | " +
                fixed(median(figure(&Start::working_set_kib, 1024)), 1) + " |\n";
    }
    text += window_ratio_rows(findings, "Peak working set", "the same-controls window");
    // The step table appears only if the floor's steps were timed. It brings its own leading blank
    // line and stays ahead of the machine line, which closes the summary.
    if (findings.steps) text += step_rows(*findings.steps);
    return text + machine_line(findings.machine);
}

// --- The page ----------------------------------------------------------------------------

std::string with_section(const std::string& page, std::string_view name,
                         const std::string& content) {
    const std::string begin = "<!-- begin " + std::string(name) + " -->";
    const std::string end = "<!-- end " + std::string(name) + " -->";
    // Where `line` stands as a whole line of the page.
    const auto lines_at = [&page](const std::string& line) {
        // A marker quoted within a sentence or followed by other text on its line is passed over:
        // a line break or the edge of the page must stand on both sides. A carriage return after
        // the marker also rules it out. The positions come out in rising order.
        std::vector<std::size_t> found;
        for (auto at = page.find(line); at != std::string::npos; at = page.find(line, at + 1)) {
            const auto after = at + line.size();
            if ((at == 0 || page[at - 1] == '\n') &&
                (after == page.size() || page[after] == '\n')) {
                found.push_back(at);
            }
        }
        return found;
    };
    const auto begins = lines_at(begin);
    const auto ends = lines_at(end);
    // Both markers must occur exactly once, the end after the beginning, or there would be no
    // telling which text to replace. The counts are tested first, so `ends[0]` and `begins[0]` are
    // read only when they exist.
    if (begins.size() != 1 || ends.size() != 1 || ends[0] < begins[0]) {
        throw std::runtime_error("no section from the line \"" + begin + "\" to the line \"" + end +
                                 "\", or more than one");
    }
    // Both marker lines are kept and only what stands between them is replaced, so the section can
    // be filled again later. Content "x\n" ends up with a blank line above and below it, and
    // inserting the same content twice changes nothing more. Content must not itself contain a
    // marker as a whole line, or the next call would throw.
    return page.substr(0, begins[0] + begin.size()) + "\n\n" + content + "\n" +
           page.substr(ends[0]);
}

namespace {

std::string page_with_section(const std::string& path, std::string_view name,
                              const std::string& content) {
    // Read outside the `try`, so an error from reading passes on as it is. An error about the
    // markers is thrown anew with the path in front, since `with_section` sees only text and can't
    // name the page.
    const std::string page = read_file(path);
    try {
        return with_section(page, name, content);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
}

}  // namespace

void check_page(const std::string& folder, std::string_view name) {
    // Builds the page with an empty section and drops the result: nothing is written, but an
    // unreadable page or bad markers throw here. A caller can thus find out before it has results
    // to publish.
    page_with_section(folder + "/" + std::string(kPage), name, "");
}

void publish(const std::string& summary, const std::string& folder, std::string_view name,
             const std::string& data_name, const std::string& data) {
    // Printed before any file is touched, so the results are still shown if the page turns out to
    // have no such section.
    say("\nSummary\n\n" + summary);
    // Without a folder the summary is only printed, and `data` is not saved anywhere.
    if (folder.empty()) return;
    const std::string page = folder + "/" + std::string(kPage);
    // The new page is complete before `write_file` is entered. If the markers are wrong, the
    // exception leaves the old page as it was and the data file below unwritten.
    write_file(page, page_with_section(page, name, summary));
    std::string written = page + " (" + std::string(name) + "'s section)";
    // An empty `data_name` means there is no data file. The page has been written by now, so a
    // failure here leaves the new section without its data.
    if (!data_name.empty()) {
        write_file(folder + "/" + data_name, data);
        written += ", " + folder + "/" + data_name;
    }
    say("Written: " + written);
}

}  // namespace bench
