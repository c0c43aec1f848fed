// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The read benchmark: the read-speed test's rate against the bare limit of the system's read
// call, and on Linux against dd and fio, over one file in the cache; then, on Linux, how
// closely it keeps its deadline and how honest its figure is, and on Windows what its clock
// readings cost. Every comparison is made side by side, round by round, in one run: on a
// shared machine absolute times swing far more than ratios. Each system's own part is in
// read_linux.cpp and win32/read_windows.cpp.
#include "bench/read_bench.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/clock.h"
#include "bench/machine.h"
#include "bench/report.h"
#include "bench/scratch_files.h"
#include "speedtest/run.h"

namespace bench {

namespace {

constexpr std::int32_t kLargestLimit = 999;  // the file ends long before
constexpr auto kRecord = static_cast<std::int64_t>(speedtest::kRecordSize);

// From its second character: the text starts on the next line.
constexpr const char* kOptionsUsage = &R"(
  --size MIB            the size of the file read (default 1024)
  --rounds N            rounds of the rate comparison (default 31)
  --dir FOLDER          where the file is written, and removed again
  --out FOLDER          also write the figures there, for bench/render.py
  --no-verdict REASON   print the figures without judging them, saying why (an emulated
                        processor measures behaviour, not speed)
)"[1];

ReadOptions parse_command_line(int argc, char** argv) {
    ReadOptions options;
    options.rounds = 31;
    std::vector<Option> own = {{"--size", &options.mebibytes},
                               {"--dir", &options.folder},
                               {"--no-verdict", &options.no_verdict}};
    const std::vector<Option> system = own_read_options(options);
    own.insert(own.end(), system.begin(), system.end());
    parse_options(argc, argv, std::string(kReadUsageHead) + kOptionsUsage, options, own);
    ready_read_system(options);
    return options;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The run over the whole file, checked against what it must have read.
RunTiming whole_file_run(const std::string& path, std::int64_t whole_records_bytes) {
    const RunTiming run = time_run(path, kLargestLimit);
    if (run.outside.bytes != whole_records_bytes ||
        run.reported.kilobytes * 1024 != run.outside.bytes) {
        throw std::runtime_error("the run read " + std::to_string(run.outside.bytes) +
                                 " bytes by the system's count and reported " +
                                 std::to_string(run.reported.kilobytes) + " KBytes; expected " +
                                 std::to_string(whole_records_bytes) + " bytes");
    }
    return run;
}

void measure_rates(const std::string& path, std::int64_t file_bytes, int rounds, Figures& figures) {
    std::vector<ReadContender> contenders = {{"loop", time_bare_loop}, {"run", nullptr}};
    const std::vector<ReadContender> own = own_read_contenders();
    contenders.insert(contenders.end(), own.begin(), own.end());
    for (int round = 0; round < rounds; ++round) {
        ReadRound result;
        result.rate.resize(contenders.size());
        result.to_loop.resize(contenders.size());
        const auto rate = [&](std::size_t contender) {
            if (contender != kRun) return contenders[contender].time(path).bytes_per_second();
            result.run = whole_file_run(path, file_bytes / kRecord * kRecord);
            return result.run.outside.bytes_per_second();
        };
        std::vector<double> loop_rates;
        // Each contender is paired with a run of the loop right next to it, so that the load
        // of the machine changes little within the pair. The contenders take turns at going
        // first, and once all have, the order within the pairs flips.
        const std::size_t turns = contenders.size() - 1;
        const bool loop_first = round / turns % 2 == 0;
        for (std::size_t turn = 0; turn < turns; ++turn) {
            const std::size_t contender = 1 + (turn + static_cast<std::size_t>(round)) % turns;
            const double loop_before = loop_first ? rate(kLoop) : 0;
            result.rate[contender] = rate(contender);
            const double loop = loop_first ? loop_before : rate(kLoop);
            result.to_loop[contender] = result.rate[contender] / loop;
            loop_rates.push_back(loop);
        }
        result.rate[kLoop] = median(loop_rates);
        result.to_loop[kLoop] = 1;
        add_round_figures(result, figures);
        std::string line = "  round " + std::to_string(round + 1) + ": loop " +
                           fixed(result.rate[kLoop] / kMiB, 0) + " MiB/s";
        for (std::size_t contender = 0; contender < contenders.size(); ++contender) {
            if (contender == kRun) continue;
            line += ", run / " + std::string(contenders[contender].key) + " " +
                    fixed(result.to_loop[kRun] / result.to_loop[contender], 3);
        }
        say(line);
    }
}

void run_benchmark(int argc, char** argv) {
    const ReadOptions options = parse_command_line(argc, argv);
    clean_up_on_stopping_signals();
    say("Read benchmark on " + describe_host() + "; files in " + options.folder);
    const std::int64_t file_bytes = std::int64_t{options.mebibytes} << 20;
    const auto free_bytes =
        static_cast<std::int64_t>(std::filesystem::space(options.folder).available);
    if (free_bytes < file_bytes + (std::int64_t{256} << 20)) {
        throw std::runtime_error("less than " + std::to_string(options.mebibytes + 256) +
                                 " MiB free in " + options.folder);
    }

    Figures figures;
    figures.add("mebibytes", options.mebibytes);
    figures.add("record_bytes", static_cast<double>(kRecord));
    if (!options.no_verdict.empty()) figures.add("no_verdict", options.no_verdict);
    {
        const ScratchFile file(options.folder + std::string(kReadFileName));
        say("\nWriting " + std::to_string(options.mebibytes) + " MiB of random bytes to " +
            file.path() + " ...");
        write_random_file(file.path(), file_bytes);
        // Into the cache; where the system tells how much of it the cache holds, read again
        // when the kernel has meanwhile let pages go, as it once did here right after a build.
        std::optional<Residency> before;
        for (int pass = 1; pass <= 3; ++pass) {
            time_bare_loop(file.path());
            before = page_cache_residency(file.path());
            if (!before || before->complete()) break;
        }
        if (before) {
            say("Page cache holds " + std::to_string(before->resident) + " of its " +
                std::to_string(before->pages) + " pages");
            if (!before->complete()) {
                throw std::runtime_error(
                    "the file does not stay in the page cache: too little memory?");
            }
        }

        say("\nRead rate, " + std::to_string(options.rounds) + " rounds, contenders interleaved:");
        measure_rates(file.path(), file_bytes, options.rounds, figures);
        if (const std::optional<Residency> after = page_cache_residency(file.path())) {
            say("Page cache still holds " + std::to_string(after->resident) + " of " +
                std::to_string(after->pages) + " pages" +
                (after->complete() ? "" : ": some rounds read from the disk"));
        }
    }
    measure_after_rounds(options, figures);
    figures.add("machine", read_machine_line(options));
    figures.write(options.out_folder, figures_file("read"));
}

}  // namespace

RunTiming time_run(const std::string& path, std::int32_t limite) {
    QuietStatusLine status;
    const ProcessReadCount count;
    const auto begin = monotonic_nanoseconds();
    speedtest::run(path, limite, status);
    const auto end = monotonic_nanoseconds();
    const std::optional<std::int64_t> counted = count.bytes_since();
    RunTiming timing;
    timing.reported = parse_result_line(status.text());
    timing.outside = {counted.value_or(timing.reported.kilobytes * 1024),
                      seconds_between(begin, end)};
    return timing;
}

}  // namespace bench

int main(int argc, char** argv) { return bench::exit_code_of(bench::run_benchmark, argc, argv); }
