// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The read benchmark: the read-speed test's cost against the bare limit and against dd and
// fio, how closely it keeps its deadline, and how honest its figure is. Every comparison is
// made side by side, round by round, in one run: on a shared machine absolute times swing
// far more than ratios.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/contenders.h"
#include "bench/findings.h"
#include "bench/machine.h"
#include "bench/observed_platform.h"
#include "bench/report.h"
#include "bench/scratch_files.h"
#include "bench/stats.h"
#include "speedtest/platform.h"

namespace bench {
namespace {

constexpr std::int64_t kRandomFileBytes = std::int64_t{1} << 30;
// Far more than a second's reading, even of holes, which need no disk.
constexpr std::int64_t kSparseFileBytes = std::int64_t{256} << 30;
constexpr std::int32_t kLargestLimit = 999;  // the file ends long before
constexpr std::int32_t kHonestyLimit = 2;    // the honesty target is for runs of a second or more
constexpr int kFioPasses = 2;  // fio counts whole milliseconds: a longer run, a finer figure

struct Options : CommonOptions {
    std::string folder;         // where the 1 GiB file goes
    std::string sparse_folder;  // where the sparse file goes
    int deadline_rounds = 7;
    int honesty_rounds = 5;
};

// From its second character: the text starts on the next line.
constexpr const char* kUsage = &R"(
usage: tarvesco_bench [--dir FOLDER] [--sparse-dir FOLDER] [--out FOLDER] [--rounds N]
  --dir FOLDER         where the 1 GiB file is written, and removed again
                       (default: $TMPDIR, else /var/tmp)
  --sparse-dir FOLDER  where the sparse file is (default: /dev/shm, where
                       holes read without taking memory, else --dir)
  --out FOLDER         also write the figures to linux-read.tsv there, for
                       bench/render.py
  --rounds N           rounds of the rate comparison (default 31)
)"[1];

Options parse_command_line(int argc, char** argv) {
    Options options;
    options.rounds = 31;
    const char* temporary = std::getenv("TMPDIR");
    options.folder = temporary != nullptr && *temporary != '\0' ? temporary : "/var/tmp";
    parse_options(argc, argv, kUsage, options,
                  {{"--dir", &options.folder}, {"--sparse-dir", &options.sparse_folder}});
    if (options.sparse_folder.empty()) {
        options.sparse_folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : options.folder;
    }
    return options;
}

// --- Read rate ---------------------------------------------------------------------------

constexpr std::array<std::string_view, kReadContenders> kShortNames = {"loop", "loop+clock", "run",
                                                                       "dd", "fio"};

// The run over the whole file, checked against the kernel's count of what it read.
RunTiming whole_file_run(const std::string& path) {
    constexpr auto kRecord = static_cast<std::int64_t>(speedtest::kRecordSize);
    constexpr std::int64_t kWholeRecordsBytes = kRandomFileBytes / kRecord * kRecord;
    const RunTiming run = time_speedtest_run(path, kLargestLimit);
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
double measure_rate(ReadContender contender, const std::string& path, RateFigures& figures) {
    switch (contender) {
        case kBareLoop:
            return time_bare_loop(path).bytes_per_second();
        case kClockLoop:
            return time_clock_loop(path).bytes_per_second();
        case kRun: {
            const RunTiming run = whole_file_run(path);
            const double rate = run.outside.bytes_per_second();
            figures.run_seconds.push_back(run.outside.seconds);
            figures.short_run_honesty.push_back(
                static_cast<double>(run.reported.kilobytes_per_second) / (rate / 1024) - 1);
            return rate;
        }
        case kDd:
            return time_dd(path).bytes_per_second();
        case kFio:
            return time_fio(path, kFioPasses).bytes_per_second();
    }
    throw std::logic_error("no such contender");
}

RateFigures measure_rates(const std::string& path, int rounds) {
    constexpr std::array<ReadContender, kReadContenders - 1> kAgainstLoop = {kClockLoop, kRun, kDd,
                                                                             kFio};
    RateFigures figures;
    for (int round = 0; round < rounds; ++round) {
        std::array<double, kReadContenders> rate{};
        std::array<double, kReadContenders> to_loop{};
        std::vector<double> loop_rates;
        // Each contender is paired with a run of the loop right next to it, so that the load
        // of the machine changes little within the pair. The contenders take turns at going
        // first, and once all have, the order within the pairs flips.
        const std::size_t turns = kAgainstLoop.size();
        const bool loop_first = round / turns % 2 == 0;
        for (std::size_t turn = 0; turn < turns; ++turn) {
            const ReadContender contender = kAgainstLoop[(turn + round) % turns];
            const double loop_before = loop_first ? measure_rate(kBareLoop, path, figures) : 0;
            rate[contender] = measure_rate(contender, path, figures);
            const double loop = loop_first ? loop_before : measure_rate(kBareLoop, path, figures);
            to_loop[contender] = rate[contender] / loop;
            loop_rates.push_back(loop);
        }
        rate[kBareLoop] = median(loop_rates);
        to_loop[kBareLoop] = 1;

        std::string line = "  round " + std::to_string(round + 1) + ":";
        for (int contender = 0; contender < kReadContenders; ++contender) {
            figures.rates[contender].push_back(rate[contender]);
            figures.to_loop[contender].push_back(to_loop[contender]);
            line +=
                "  " + std::string(kShortNames[contender]) + " " + fixed(rate[contender] / kMiB, 0);
        }
        figures.run_to_clock_loop.push_back(to_loop[kRun] / to_loop[kClockLoop]);
        figures.run_to_dd.push_back(to_loop[kRun] / to_loop[kDd]);
        figures.run_to_fio.push_back(to_loop[kRun] / to_loop[kFio]);
        say(line + " MiB/s; run / loop " + fixed(to_loop[kRun], 3));
    }
    return figures;
}

// --- Deadline ----------------------------------------------------------------------------

std::vector<DeadlineRound> measure_deadline(const std::string& sparse_path, int rounds) {
    std::vector<DeadlineRound> results;
    for (int round = 0; round < rounds; ++round) {
        ObservedPlatform platform(speedtest::native_platform());
        QuietStatusLine status;
        speedtest::run(sparse_path, kDeadlineLimit, status, platform);
        drop_from_page_cache(sparse_path);  // where holes are read into the cache as zeros
        if (platform.records() < 2) {
            throw std::runtime_error("the deadline run ended before its second record");
        }

        DeadlineRound result;
        result.reported_milliseconds = platform.end().milliseconds - platform.start().milliseconds;
        result.shown_seconds = parse_result_line(status.text()).seconds;
        const std::int64_t deadline_nanoseconds =
            (platform.deadline_base().milliseconds + kDeadlineLimit * 1000) * 1'000'000;
        const auto microseconds = [](std::int64_t nanoseconds) {
            return static_cast<double>(nanoseconds) / 1000;
        };
        // Counted to the end of the test that saw the deadline, and from the start of the one
        // before: the figures err on the long side.
        const ObservedPlatform::Reading& seen = platform.last_test();
        result.overshoot_microseconds = microseconds(seen.nanoseconds_after - deadline_nanoseconds);
        result.crossing_read_microseconds = microseconds(
            seen.nanoseconds_after - platform.test_before_last_record().nanoseconds_before);
        result.records = platform.records();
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

std::vector<HonestyRound> measure_honesty(const std::string& sparse_path, int rounds) {
    std::vector<HonestyRound> results;
    for (int round = 0; round < rounds; ++round) {
        const RunTiming run = time_speedtest_run(sparse_path, kHonestyLimit);
        drop_from_page_cache(sparse_path);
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

// --- Figures -----------------------------------------------------------------------------

constexpr std::array<std::string_view, kReadContenders> kKeys = {"loop", "clock_loop", "run", "dd",
                                                                 "fio"};

Figures figures_of(const RateFigures& rates, const std::vector<DeadlineRound>& deadline,
                   const std::vector<HonestyRound>& honesty) {
    Figures figures;
    for (int contender = 0; contender < kReadContenders; ++contender) {
        figures.add("rate." + std::string(kKeys[contender]), rates.rates[contender]);
        figures.add("to_loop." + std::string(kKeys[contender]), rates.to_loop[contender]);
    }
    figures.add("run_to_clock_loop", rates.run_to_clock_loop);
    figures.add("run_to_dd", rates.run_to_dd);
    figures.add("run_to_fio", rates.run_to_fio);
    figures.add("short_run_honesty", rates.short_run_honesty);
    figures.add("run_seconds", rates.run_seconds);
    std::vector<double> reported, overshoot, crossing, record;
    for (const DeadlineRound& round : deadline) {
        reported.push_back(static_cast<double>(round.reported_milliseconds));
        overshoot.push_back(round.overshoot_microseconds);
        crossing.push_back(round.crossing_read_microseconds);
        record.push_back(round.record_microseconds);
    }
    figures.add("deadline.limit_s", kDeadlineLimit);
    figures.add("deadline.reported_ms", reported);
    figures.add("deadline.overshoot_us", overshoot);
    figures.add("deadline.crossing_read_us", crossing);
    figures.add("deadline.record_us", record);
    std::vector<double> honesty_difference;
    for (const HonestyRound& round : honesty) honesty_difference.push_back(round.difference());
    figures.add("honesty.difference", honesty_difference);
    return figures;
}

void run_benchmark(int argc, char** argv) {
    const Options options = parse_command_line(argc, argv);
    ::setenv("LC_ALL", "C", 1);  // dd's and fio's reports in the form the parsers read
    clean_up_on_stopping_signals();
    Machine machine = describe_machine();
    const std::string file_system = file_system_name(options.folder);
    machine.system = {"files on " + file_system, "clock source " + clock_source()};
    machine.software = {version_of("dd"), version_of("fio")};
    say("Read benchmark on " + machine.processor + ", " + std::to_string(machine.cores) +
        " cores, " + machine.kernel + ", files in " + options.folder + " (" + file_system + ")");

    if (free_bytes(options.folder) < kRandomFileBytes + (std::int64_t{256} << 20)) {
        throw std::runtime_error("less than 1.25 GiB free in " + options.folder);
    }

    RateFigures rates;
    std::vector<DeadlineRound> deadline;
    std::vector<HonestyRound> honesty;
    {
        const ScratchFile file(options.folder + "/tarvesco-bench-1GiB.bin");
        say("\nWriting 1 GiB of random bytes to " + file.path() + " ...");
        write_random_file(file.path(), kRandomFileBytes);
        time_bare_loop(file.path());  // into the page cache
        const Residency before = page_cache_residency(file.path());
        say("Page cache holds " + std::to_string(before.resident) + " of its " +
            std::to_string(before.pages) + " pages");
        if (!before.complete()) {
            throw std::runtime_error(
                "the file does not stay in the page cache: too little memory?");
        }

        say("\nRead rate, " + std::to_string(options.rounds) + " rounds, contenders interleaved:");
        rates = measure_rates(file.path(), options.rounds);
        const Residency after = page_cache_residency(file.path());
        say("Page cache still holds " + std::to_string(after.resident) + " of " +
            std::to_string(after.pages) + " pages" +
            (after.complete() ? "" : ": some rounds read from the disk"));
    }

    {
        const ScratchFile sparse(options.sparse_folder + "/tarvesco-bench-sparse.bin");
        write_sparse_file(sparse.path(), kSparseFileBytes);
        say("\nDeadline: limit " + std::to_string(kDeadlineLimit) + " s on a " +
            std::to_string(kSparseFileBytes >> 30) + " GiB sparse file in " +
            options.sparse_folder + " (" + file_system_name(options.sparse_folder) + "):");
        deadline = measure_deadline(sparse.path(), options.deadline_rounds);
        say("\nHonesty: limit " + std::to_string(kHonestyLimit) +
            " s on the sparse file, the reported rate against the kernel's byte count over "
            "the time measured around the run:");
        honesty = measure_honesty(sparse.path(), options.honesty_rounds);
    }

    say("\nMedians: run / loop " + fixed(median(rates.to_loop[kRun]), 3) + ", run / dd " +
        fixed(median(rates.run_to_dd), 3) + ", run / fio " + fixed(median(rates.run_to_fio), 3));
    Figures figures = figures_of(rates, deadline, honesty);
    figures.add("machine", machine_line(machine));
    figures.write(options.out_folder, "linux-read.tsv");
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) { return bench::exit_code_of(bench::run_benchmark, argc, argv); }
