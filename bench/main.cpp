// The read benchmark: the read-speed test's cost against the bare limit and against dd and
// fio, how closely it keeps its deadline, and how honest its figure is. Every comparison is
// made side by side, round by round, in one run: on a shared machine absolute times swing
// far more than ratios.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/contenders.h"
#include "bench/machine.h"
#include "bench/observed_platform.h"
#include "bench/report.h"
#include "bench/scratch_files.h"
#include "bench/stats.h"
#include "bench/window_figures.h"
#include "speedtest/platform.h"

namespace bench {
namespace {

// Measures the read-speed test in three stages and sets the figures against targets. run_benchmark
// drives it: a random file held in the page cache feeds measure_rates, then a huge sparse file
// feeds measure_deadline and measure_honesty, and summary_markdown turns the results into tables.
// The stages hand back every round, so medians, ranges and worst cases are worked out only at the
// end. A failed check throws, which main turns into a message and exit code 1; a missed target is
// only a word in the summary.
constexpr std::int64_t kRandomFileBytes = std::int64_t{1} << 30;
// Far more than a second's reading, even of holes, which need no disk.
constexpr std::int64_t kSparseFileBytes = std::int64_t{256} << 30;
constexpr std::int32_t kLargestLimit = 999;  // the file ends long before
// summary_markdown writes this limit and the next into its row labels as plain text ("limit 1 s",
// "limit 2 s"), so a new value needs new labels there.
constexpr std::int32_t kDeadlineLimit = 1;
constexpr std::int32_t kHonestyLimit = 2;  // the honesty target is for runs of a second or more
constexpr int kFioPasses = 2;  // fio counts whole milliseconds: a longer run, a finer figure
// Rates are kept in bytes per second and divided by this only when shown.
constexpr double kMiB = 1024.0 * 1024.0;

// This target and the window's are held against medians, the honesty target against the worst
// round. The summary's target column spells all three out as text, which must change with them.
constexpr double kRunToLoopTarget = 0.97;
constexpr double kHonestyTarget = 0.01;
constexpr double kWindowTarget = 1.2;

// The loop sees the deadline on the precise clock, which counts whole milliseconds.
constexpr double kClockStepMilliseconds = 1;

// parse_options leaves both folders filled in. The deadline and honesty rounds have no option: at
// limits of 1 s and 2 s their defaults take about 7 s and 10 s.
struct Options {
    std::string folder;          // where the 1 GiB file goes
    std::string sparse_folder;   // where the sparse file goes
    std::string out_folder;      // where the figures go; none when empty
    std::string window_figures;  // the window benchmark's ratios; none when empty
    int rounds = 31;
    int deadline_rounds = 7;
    int honesty_rounds = 5;
};

constexpr const char* kUsage =
    "usage: tarvesco_bench [--dir FOLDER] [--sparse-dir FOLDER] [--out FOLDER]\n"
    "                      [--rounds N] [--window-figures FILE]\n"
    "  --dir FOLDER         where the 1 GiB file is written, and removed again\n"
    "                       (default: $TMPDIR, else /var/tmp)\n"
    "  --sparse-dir FOLDER  where the sparse file is (default: /dev/shm, where\n"
    "                       holes read without taking memory, else --dir)\n"
    "  --out FOLDER         also write the summary (bench-read.md) and the\n"
    "                       plot's data (bench-read.tsv) there\n"
    "  --rounds N           rounds of the rate comparison (default 31)\n"
    "  --window-figures FILE  the window's ratios, as tarvesco_window_bench wrote them\n"
    "                       (bench-window.tsv), for the summary's window rows\n";

// Exit code 2 tells a wrong command line from a benchmark that failed, which gives 1. std::exit
// does not destroy the callers' locals, so this is for use before any scratch file exists.
[[noreturn]] void usage(const char* problem) {
    std::cerr << "error: " << problem << "\n" << kUsage;
    std::exit(2);
}

Options parse_options(int argc, char** argv) {
    Options options;
    const char* temporary = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    options.folder = temporary != nullptr && *temporary != '\0' ? temporary : "/var/tmp";
    for (int at = 1; at < argc; ++at) {
        const std::string_view option = argv[at];
        // Tested before the check for a value, since it is the one option that takes none.
        if (option == "--help") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (at + 1 >= argc) usage("every option takes a value");
        const char* value = argv[++at];
        if (option == "--dir") {
            options.folder = value;
        } else if (option == "--sparse-dir") {
            options.sparse_folder = value;
        } else if (option == "--out") {
            options.out_folder = value;
        } else if (option == "--window-figures") {
            options.window_figures = value;
        } else if (option == "--rounds") {
            options.rounds = std::atoi(value);
            // atoi gives 0 for text that does not begin with a number, so this catches words as
            // well as zero and negative numbers. At least one round also means that the medians
            // have something to work on.
            if (options.rounds < 1) usage("--rounds needs a positive number");
        } else {
            usage("unknown option");
        }
    }
    // Settled after the loop, because the fallback is the main folder and --dir may come anywhere
    // on the line.
    if (options.sparse_folder.empty()) {
        options.sparse_folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : options.folder;
    }
    return options;
}

// The sign is written for gains too: 0.0012 becomes "+0.120 %".
std::string signed_percent(double fraction) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.3f %%", fraction * 100);
    return text;
}

// --- Read rate ---------------------------------------------------------------------------

enum Contender { kBareLoop, kClockLoop, kRun, kDd, kFio };
// The enumerators index the two name tables and the arrays of RateFigures, so the count, the order
// and the names must change together.
constexpr int kContenderCount = 5;
constexpr std::array<std::string_view, kContenderCount> kContenderNames = {
    "read(2) loop, no clock", "read(2) loop + clock test", "read-speed test run", "dd bs=6144",
    "fio psync bs=6144"};
// For the progress line of each round; the summary and the plot's data use the long names.
constexpr std::array<std::string_view, kContenderCount> kShortNames = {"loop", "loop+clock", "run",
                                                                       "dd", "fio"};

// Every vector gains one entry per round, in the order of the rounds. measure_rate adds the run's
// seconds and honesty as a side effect of timing the run; measure_rates adds the rest.
struct RateFigures {
    std::array<std::vector<double>, kContenderCount> rates;    // bytes per second, per round
    std::array<std::vector<double>, kContenderCount> to_loop;  // against the loop beside it
    std::vector<double> run_to_clock_loop, run_to_dd, run_to_fio;
    std::vector<double> short_run_honesty;  // reported rate / rate measured outside − 1
    std::vector<double> run_seconds;
};

// The run over the whole file, checked against the kernel's count of what it read.
RunTiming whole_file_run(const std::string& path) {
    constexpr auto kRecord = static_cast<std::int64_t>(speedtest::kRecordSize);
    // The division drops the tail: 1073741824 bytes become 1073737728, which is 174762 records.
    constexpr std::int64_t kWholeRecordsBytes = kRandomFileBytes / kRecord * kRecord;
    const RunTiming run = time_speedtest_run(path, kLargestLimit);
    // Two checks in one: the kernel must have counted exactly the whole records, and the reported
    // KBytes must say the same. A record is 6 KBytes, so the figure converts without rounding,
    // here 1048572 KBytes. A run that stopped early or read more throws instead of giving a
    // misleading rate.
    if (run.outside.bytes != kWholeRecordsBytes ||
        run.reported.kilobytes * 1024 != run.outside.bytes) {
        throw std::runtime_error("the run read " + std::to_string(run.outside.bytes) +
                                 " bytes by the kernel's count and reported " +
                                 std::to_string(run.reported.kilobytes) + " KBytes; expected " +
                                 std::to_string(kWholeRecordsBytes) + " bytes");
    }
    return run;
}

// Bytes per second of one contender over the whole file.
double measure_rate(Contender contender, const std::string& path, RateFigures& figures) {
    switch (contender) {
        case kBareLoop:
            return time_bare_loop(path).bytes_per_second();
        case kClockLoop:
            return time_clock_loop(path).bytes_per_second();
        // The only case that writes to `figures`, so it must be measured once a round to keep
        // those vectors in step with the others.
        case kRun: {
            const RunTiming run = whole_file_run(path);
            const double rate = run.outside.bytes_per_second();
            figures.run_seconds.push_back(run.outside.seconds);
            // The outside rate is brought to KBytes per second first: 990 reported against 1024000
            // bytes per second, or 1000, gives −0.01.
            figures.short_run_honesty.push_back(
                static_cast<double>(run.reported.kilobytes_per_second) / (rate / 1024) - 1);
            return rate;
        }
        case kDd:
            return time_dd(path).bytes_per_second();
        case kFio:
            return time_fio(path, kFioPasses).bytes_per_second();
    }
    // Reached only by a value that is none of the enumerators.
    throw std::logic_error("no such contender");
}

RateFigures measure_rates(const std::string& path, int rounds) {
    // The loop itself is absent, as it is the partner in every pair.
    constexpr std::array<Contender, kContenderCount - 1> kAgainstLoop = {kClockLoop, kRun, kDd,
                                                                         kFio};
    RateFigures figures;
    for (int round = 0; round < rounds; ++round) {
        std::array<double, kContenderCount> rate{};
        std::array<double, kContenderCount> to_loop{};
        std::vector<double> loop_rates;
        // Each contender is paired with a run of the loop right next to it, so that the load
        // of the machine changes little within the pair. The contenders take turns at going
        // first, and once all have, the order within the pairs flips.
        const std::size_t turns = kAgainstLoop.size();
        // With four contenders, the loop goes first in rounds 0 to 3, second in rounds 4 to 7,
        // first again from round 8.
        const bool loop_first = round / turns % 2 == 0;
        for (std::size_t turn = 0; turn < turns; ++turn) {
            // Round 0 starts with the clock loop and round 1 with the run, followed by dd, fio and
            // the clock loop.
            const Contender contender = kAgainstLoop[(turn + round) % turns];
            // The zero only fills the variable when the loop goes second; `loop` below then takes
            // its own reading. Separate statements fix which of the pair is timed first.
            const double loop_before = loop_first ? measure_rate(kBareLoop, path, figures) : 0;
            rate[contender] = measure_rate(contender, path, figures);
            const double loop = loop_first ? loop_before : measure_rate(kBareLoop, path, figures);
            // A contender at 9.7 GB/s beside a loop at 10 GB/s scores 0.97, whatever the other
            // pairs of the round reached.
            to_loop[contender] = rate[contender] / loop;
            loop_rates.push_back(loop);
        }
        // The loop ran four times this round, once per pair, so its own rate is the median of
        // those. Its ratio is 1 by definition, which keeps its vectors as long as the others.
        rate[kBareLoop] = median(loop_rates);
        to_loop[kBareLoop] = 1;

        std::string line = "  round " + std::to_string(round + 1) + ":";
        for (int contender = 0; contender < kContenderCount; ++contender) {
            figures.rates[contender].push_back(rate[contender]);
            figures.to_loop[contender].push_back(to_loop[contender]);
            line +=
                "  " + std::string(kShortNames[contender]) + " " + fixed(rate[contender] / kMiB, 0);
        }
        // These contenders did not run side by side, so their ratios to the loop are divided
        // rather than their rates, which takes out much of the change in load between the pairs. A
        // run at 0.98 and dd at 0.70 give 1.40.
        figures.run_to_clock_loop.push_back(to_loop[kRun] / to_loop[kClockLoop]);
        figures.run_to_dd.push_back(to_loop[kRun] / to_loop[kDd]);
        figures.run_to_fio.push_back(to_loop[kRun] / to_loop[kFio]);
        say(line + " MiB/s; run / loop " + fixed(to_loop[kRun], 3));
    }
    return figures;
}

// --- Deadline ----------------------------------------------------------------------------

struct DeadlineRound {
    std::int64_t reported_milliseconds = 0;  // what the run measured: end − start
    double shown_seconds = 0;                // what it showed, two decimals
    double overshoot_microseconds = 0;       // from the deadline to the test that saw it
    double crossing_read_microseconds = 0;   // the record read under way at the deadline
    double record_microseconds = 0;          // one record read, on average, in this run
    std::int64_t records = 0;

    double elapsed_to_limit() const {
        // 1001 ms against a limit of 1 s gives 1.001.
        return static_cast<double>(reported_milliseconds) / (kDeadlineLimit * 1000.0);
    }
    // The loop tests the clock before each record and cannot cut a read short.
    double bound_milliseconds() const {
        // The read is kept in microseconds, the bound in milliseconds: a read of 5 µs allows 1.005
        // ms.
        return kClockStepMilliseconds + crossing_read_microseconds / 1000;
    }
    // Ending early counts as much as ending late. With a read of 5 µs under way, 999 ms and 1001
    // ms are within the bound and 1002 ms is not.
    bool within_bound() const {
        const double deviation =
            static_cast<double>(reported_milliseconds) - kDeadlineLimit * 1000.0;
        return std::abs(deviation) <= bound_milliseconds();
    }
};

std::vector<DeadlineRound> measure_deadline(const std::string& sparse_path, int rounds) {
    std::vector<DeadlineRound> results;
    for (int round = 0; round < rounds; ++round) {
        // A new observer each round, so that the readings and the count of records belong to this
        // run alone.
        ObservedPlatform platform(speedtest::native_platform());
        QuietStatusLine status;
        speedtest::run(sparse_path, kDeadlineLimit, status, platform);
        drop_from_page_cache(sparse_path);  // where holes are read into the cache as zeros
        // The figures below need a last record with a clock test before it, and enough records for
        // an average.
        if (platform.records() < 2) {
            throw std::runtime_error("the deadline run ended before its second record");
        }

        DeadlineRound result;
        // Both readings are whole milliseconds, so this is the elapsed time as the run itself sees
        // it, not a finer one.
        result.reported_milliseconds = platform.end().milliseconds - platform.start().milliseconds;
        result.shown_seconds = parse_result_line(status.text()).seconds;
        // Worked out from the run's own base, in nanoseconds to match the observed readings: a
        // base of 5000 ms gives 6000 ms, or 6000000000 ns. Subtracting it below needs both units
        // to come from one clock.
        const std::int64_t deadline_nanoseconds =
            (platform.deadline_base().milliseconds + kDeadlineLimit * 1000) * 1'000'000;
        const auto microseconds = [](std::int64_t nanoseconds) {
            return static_cast<double>(nanoseconds) / 1000;
        };
        // Counted to the end of the test that saw the deadline, and from the start of the one
        // before: the figures err on the long side.
        const ObservedPlatform::Reading& seen = platform.last_test();
        // A last test that ended at 6000004500 ns for a deadline of 6000000000 ns gives 4.5 µs.
        result.overshoot_microseconds = microseconds(seen.nanoseconds_after - deadline_nanoseconds);
        // The span holds the last record's read and the clock tests on both sides of it, so it
        // also widens the bound by the tests' time.
        result.crossing_read_microseconds = microseconds(
            seen.nanoseconds_after - platform.test_before_last_record().nanoseconds_before);
        result.records = platform.records();
        // The loop tests before each record and once more at the end. From the end of the first
        // test to the end of the last there are thus as many reads as records, each with one test.
        result.record_microseconds =
            microseconds(seen.nanoseconds_after - platform.first_test().nanoseconds_after) /
            static_cast<double>(result.records);
        say("  round " + std::to_string(round + 1) + ": elapsed " +
            fixed(static_cast<double>(result.reported_milliseconds) / 1000, 3) + " s (shown " +
            fixed(result.shown_seconds, 2) + "), " + fixed(result.elapsed_to_limit(), 4) +
            " of the limit; overshoot " + fixed(result.overshoot_microseconds, 1) +
            " us, the read under way " + fixed(result.crossing_read_microseconds, 1) + " us; " +
            std::to_string(result.records) + " records of " + fixed(result.record_microseconds, 2) +
            " us");
        results.push_back(result);
    }
    return results;
}

// --- Honesty -----------------------------------------------------------------------------

struct HonestyRound {
    // Both rates are in units of 1024 bytes per second, so that they can be divided directly.
    double reported_kilobytes_per_second = 0;
    double measured_kilobytes_per_second = 0;  // the kernel's bytes over the outside clock
    double seconds = 0;                        // measured outside

    double difference() const {
        // 990 reported against 1000 measured gives −0.01; a positive value means that the run
        // claimed more than it reached.
        return reported_kilobytes_per_second / measured_kilobytes_per_second - 1;
    }
};

std::vector<HonestyRound> measure_honesty(const std::string& sparse_path, int rounds) {
    std::vector<HonestyRound> results;
    for (int round = 0; round < rounds; ++round) {
        // No observer is used here, so its readings cannot slow the run whose rate is judged.
        const RunTiming run = time_speedtest_run(sparse_path, kHonestyLimit);
        // Comes after the timing has ended, so it costs the measured rate nothing.
        drop_from_page_cache(sparse_path);
        // The byte counts must agree exactly before the rates are compared; what difference
        // remains then comes from the time and from rounding.
        if (run.reported.kilobytes * 1024 != run.outside.bytes) {
            throw std::runtime_error("the run reported " + std::to_string(run.reported.kilobytes) +
                                     " KBytes, the kernel counted " +
                                     std::to_string(run.outside.bytes) + " bytes");
        }
        HonestyRound result;
        result.reported_kilobytes_per_second =
            static_cast<double>(run.reported.kilobytes_per_second);
        result.measured_kilobytes_per_second = run.outside.bytes_per_second() / 1024;
        result.seconds = run.outside.seconds;
        say("  round " + std::to_string(round + 1) + ": reported " +
            fixed(result.reported_kilobytes_per_second, 0) + " KB/s, measured " +
            fixed(result.measured_kilobytes_per_second, 0) + " KB/s over " +
            fixed(result.seconds, 4) + " s, difference " + signed_percent(result.difference()));
        results.push_back(result);
    }
    return results;
}

// --- Summary -----------------------------------------------------------------------------

std::string verdict(bool met) { return met ? "met" : "**missed**"; }

// The value furthest from zero, with its sign.
double worst(const std::vector<double>& values) {
    // Starting from zero gives 0 for no values. −0.012 and 0.009 give −0.012; of two equally far
    // from zero, the first stays.
    double found = 0;
    for (const double value : values) {
        if (std::abs(value) > std::abs(found)) found = value;
    }
    return found;
}

// Builds the whole text before anything is shown, so that the screen and bench-read.md get the
// same words. Without window figures its rows remain and say "not measured".
std::string summary_markdown(const Machine& machine, const Options& options,
                             const RateFigures& rates, const std::vector<DeadlineRound>& deadline,
                             const std::vector<HonestyRound>& honesty,
                             const std::optional<WindowFigures>& window) {
    std::string text;
    // Writes the four columns of the second table; the contenders' table has three and is written
    // out by hand.
    const auto row = [&text](const std::string& a, const std::string& b, const std::string& c,
                             const std::string& d) {
        text += "| " + a + " | " + b + " | " + c + " | " + d + " |\n";
    };

    text += "Reading a 1 GiB file from the page cache in 6144-byte records, " +
            std::to_string(options.rounds) +
            " rounds; each contender's ratio is taken against a run of the loop right beside "
            "it, then the median (and range) over the rounds.\n\n";
    text += "| Contender | Median rate (MiB/s) | Ratio to the read(2) loop |\n";
    text += "|---|--:|--:|\n";
    for (int contender = 0; contender < kContenderCount; ++contender) {
        text += "| " + std::string(kContenderNames[contender]) + " | " +
                fixed(median(rates.rates[contender]) / kMiB, 0) + " | " +
                median_and_range(rates.to_loop[contender], 3) + " |\n";
    }

    // The blank line ends the first table; without it the next rows would join that table.
    text += "\n";
    row("Figure", "Measured", "Target", "Verdict");
    text += "|---|--:|---|---|\n";
    // The verdict uses the full value, the row three decimals: a median of 0.9696 may show as
    // 0.970 and still miss.
    const double run_to_loop = median(rates.to_loop[kRun]);
    row("Run's rate / read(2) loop's", median_and_range(rates.to_loop[kRun], 3), "≥ 0.97",
        verdict(run_to_loop >= kRunToLoopTarget));
    row("Run's rate / the clock-testing loop's", median_and_range(rates.run_to_clock_loop, 3),
        "(what the run adds to its clock test)", "");
    row("Run's rate / dd's", median_and_range(rates.run_to_dd, 3), "≥ 1",
        verdict(median(rates.run_to_dd) >= 1));
    row("Run's rate / fio's", median_and_range(rates.run_to_fio, 3), "≥ 1",
        verdict(median(rates.run_to_fio) >= 1));

    std::vector<double> elapsed_ratio, overshoot, crossing, record;
    bool deadline_met = true;
    for (const auto& round : deadline) {
        elapsed_ratio.push_back(round.elapsed_to_limit());
        overshoot.push_back(round.overshoot_microseconds);
        crossing.push_back(round.crossing_read_microseconds);
        record.push_back(round.record_microseconds);
        // Each round is held to its own bound, with the read that was under way in that round, and
        // one round outside it misses the target for all.
        deadline_met = deadline_met && round.within_bound();
    }
    row("Deadline, limit 1 s: reported elapsed / limit, " + std::to_string(deadline.size()) +
            " rounds",
        median_and_range(elapsed_ratio, 4),
        "within 1 ms (a step of the clock) + the read under way at the deadline",
        verdict(deadline_met));
    // Gives no verdict: these figures explain the bound in the row above.
    row("Deadline: overshoot past it, µs", median_and_range(overshoot, 1),
        "(read under way: " + median_and_range(crossing, 1) +
            " µs; a record: " + fixed(median(record), 2) + " µs)",
        "");

    std::vector<double> differences;
    for (const auto& round : honesty) differences.push_back(round.difference());
    // Judged by the worst round, not the median: differences of +0.2 % and −1.3 % miss the target,
    // though one round is well within it.
    row("Honesty, limit 2 s: reported rate / measured outside − 1, " +
            std::to_string(honesty.size()) + " rounds",
        "median " + signed_percent(median(differences)) + ", worst " +
            signed_percent(worst(differences)),
        "within ±1 %", verdict(std::abs(worst(differences)) <= kHonestyTarget));
    // A run shorter than a second feels each step of the clock: 1 ms is 1 % of a run of 0.1 s. The
    // row is therefore shown without a verdict.
    row("Honesty of the " + fixed(median(rates.run_seconds), 2) +
            " s runs above (millisecond clock)",
        "median " + signed_percent(median(rates.short_run_honesty)) + ", worst " +
            signed_percent(worst(rates.short_run_honesty)),
        "(no target under 1 s)", "");

    // A null spread stands for no window figures. `window` is read only past that test, so the
    // callers must pass a spread only when it holds a value.
    const auto window_row = [&](const std::string& figure, const Spread* spread) {
        if (spread == nullptr) {
            row(figure, "not measured", "≤ 1.2", "");
            return;
        }
        row(figure + ", " + std::to_string(window->rounds) + " rounds (bench-window.md)",
            fixed(spread->median, 3) + " (" + fixed(spread->lowest, 3) + " to " +
                fixed(spread->highest, 3) + ")",
            "≤ 1.2", verdict(spread->median <= kWindowTarget));
    };
    // The pointer leads into the caller's `window`, which outlives the call, so nothing is copied.
    window_row("Window: start-up time / minimal window with one line of text's",
               window ? &window->startup : nullptr);
    window_row("Window: peak resident memory / minimal window with one line of text's",
               window ? &window->peak_memory : nullptr);

    text += "\nMachine: " + machine.processor + ", " + std::to_string(machine.cores) + " cores, " +
            fixed(machine.memory_gib, 1) + " GiB; " + machine.kernel + "; files on " +
            machine.file_system + "; clock source " + machine.clock_source + "; " +
            machine.compiler + ", " + machine.build_type + "; " + machine.dd_version + "; " +
            machine.fio_version + "; " + machine.date + ".\n";
    return text;
}

// The plot's data: the median ratio to the loop and its range per contender, then every
// round's ratio.
std::string plot_data(const RateFigures& rates) {
    std::string text = "# contender\tmedian ratio\tlowest\thighest\tmedian MiB/s\n";
    for (int contender = 0; contender < kContenderCount; ++contender) {
        // The names contain blanks, so they are quoted to stay one field.
        text += "\"" + std::string(kContenderNames[contender]) + "\"\t" +
                fixed(median(rates.to_loop[contender]), 4) + "\t" +
                fixed(smallest(rates.to_loop[contender]), 4) + "\t" +
                fixed(largest(rates.to_loop[contender]), 4) + "\t" +
                fixed(median(rates.rates[contender]) / kMiB, 0) + "\n";
    }
    // The blank lines set the second block apart. Its index follows the order of the rows above,
    // from 0 for the plain loop to 4 for fio; the loop's own points are all 1.
    text += "\n\n# contender index\tratio in one round\n";
    for (int contender = 0; contender < kContenderCount; ++contender) {
        for (const double ratio : rates.to_loop[contender]) {
            text += std::to_string(contender) + "\t" + fixed(ratio, 4) + "\n";
        }
    }
    return text;
}

int run_benchmark(const Options& options) {
    // The window is measured by its own program, under an X server; its ratios come in here,
    // read first so that a bad file stops the run before it has taken its minute.
    std::optional<WindowFigures> window;
    if (!options.window_figures.empty()) {
        window = parse_window_figures(read_file(options.window_figures));
    }
    ::setenv("LC_ALL", "C", 1);  // dd's and fio's reports in the form the parsers read
    // Set up before the first scratch file is made, since the benchmark may be stopped at any time
    // after that.
    clean_up_on_stopping_signals();
    const Machine machine = describe_machine(options.folder);
    say("Read benchmark on " + machine.processor + ", " + std::to_string(machine.cores) +
        " cores, " + machine.kernel + ", files in " + options.folder + " (" + machine.file_system +
        ")");

    // 256 MiB beyond the file itself, 1.25 GiB in all, so that the file does not fill the disk.
    // Checked before the long write begins.
    if (free_bytes(options.folder) < kRandomFileBytes + (std::int64_t{256} << 20)) {
        throw std::runtime_error("less than 1.25 GiB free in " + options.folder);
    }

    // Declared outside the block because the summary needs the rates after the file is gone.
    RateFigures rates;
    {
        // Owns the file until the block ends, by a normal exit or an exception, so the 1 GiB is
        // given back before the sparse stage begins.
        const ScratchFile file(options.folder + "/tarvesco-bench-1GiB.bin");
        say("\nWriting 1 GiB of random bytes to " + file.path() + " ...");
        write_random_file(file.path(), kRandomFileBytes);
        time_bare_loop(file.path());  // into the page cache
        const Residency before = page_cache_residency(file.path());
        say("Page cache holds " + std::to_string(before.resident) + " of its " +
            std::to_string(before.pages) + " pages");
        // With pages missing, the contenders would be timed on the disk rather than on their
        // reading loops, so no round is started.
        if (!before.complete()) {
            throw std::runtime_error(
                "the file does not stay in the page cache: too little memory?");
        }

        say("\nRead rate, " + std::to_string(options.rounds) + " rounds, contenders interleaved:");
        rates = measure_rates(file.path(), options.rounds);
        // Looked at again because pages may be evicted during the rounds. A loss here is only
        // reported and the rates are kept, so the message is the sign to distrust them.
        const Residency after = page_cache_residency(file.path());
        say("Page cache still holds " + std::to_string(after.resident) + " of " +
            std::to_string(after.pages) + " pages" +
            (after.complete() ? "" : ": some rounds read from the disk"));
    }

    std::vector<DeadlineRound> deadline;
    std::vector<HonestyRound> honesty;
    {
        const ScratchFile sparse(options.sparse_folder + "/tarvesco-bench-sparse.bin");
        // Holes give the file its 256 GiB length without its data being stored, so the runs meet
        // their limits before its end.
        write_sparse_file(sparse.path(), kSparseFileBytes);
        say("\nDeadline: limit " + std::to_string(kDeadlineLimit) + " s on a " +
            std::to_string(kSparseFileBytes >> 30) + " GiB sparse file in " +
            options.sparse_folder + " (" + file_system_name(options.sparse_folder) + "):");
        deadline = measure_deadline(sparse.path(), options.deadline_rounds);
        say("\nHonesty: limit " + std::to_string(kHonestyLimit) +
            " s on the sparse file, the reported rate against the kernel's byte count over "
            "the time measured around the run:");
        // Reads the same sparse file from its start, after the deadline rounds have dropped their
        // pages.
        honesty = measure_honesty(sparse.path(), options.honesty_rounds);
    }

    if (window) {
        say("\nWindow, from " + options.window_figures +
            ": start-up time / minimal window with text's " + fixed(window->startup.median, 3) +
            ", peak resident memory / minimal window with text's " +
            fixed(window->peak_memory.median, 3));
    }

    const std::string summary =
        summary_markdown(machine, options, rates, deadline, honesty, window);
    // Shown before the files are written, so that a failed write does not lose the results.
    say("\nSummary\n\n" + summary);
    if (!options.out_folder.empty()) {
        write_file(options.out_folder + "/bench-read.md", summary);
        // Only the rates go to the plot; deadline and honesty figures are in the summary alone.
        write_file(options.out_folder + "/bench-read.tsv", plot_data(rates));
        say("Written: " + options.out_folder + "/bench-read.md, " + options.out_folder +
            "/bench-read.tsv");
    }
    return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    try {
        // The options are read first, so a wrong command line ends the program before any file is
        // made.
        return bench::run_benchmark(bench::parse_options(argc, argv));
    } catch (const std::exception& error) {
        std::cerr << "error: " << error.what() << std::endl;
        return 1;
    }
}
