// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The read benchmark: the read-speed test's cost against the bare limit and against dd and
// fio, how closely it keeps its deadline, and how honest its figure is. Every comparison is
// made side by side, round by round, in one run: on a shared machine absolute times swing
// far more than ratios.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/clock.h"
#include "bench/machine.h"
#include "bench/observed_platform.h"
#include "bench/process.h"
#include "bench/report.h"
#include "bench/scratch_files.h"
#include "bench/tool_output.h"
#include "speedtest/platform.h"
#include "speedtest/posix/posix_platform.h"

namespace bench {
namespace {

constexpr std::int64_t kRandomFileBytes = std::int64_t{1} << 30;
// Far more than a second's reading, even of holes, which need no disk.
constexpr std::int64_t kSparseFileBytes = std::int64_t{256} << 30;
constexpr std::int32_t kLargestLimit = 999;  // the file ends long before
constexpr std::int32_t kDeadlineLimit = 1;
constexpr std::int32_t kHonestyLimit = 2;  // the honesty target is for runs of a second or more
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

enum ReadContender { kBareLoop, kClockLoop, kRun, kDd, kFio };
constexpr int kReadContenders = 5;
// Their names in the figures.
constexpr std::array<std::string_view, kReadContenders> kKeys = {"loop", "clock_loop", "run", "dd",
                                                                 "fio"};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// --- The contenders ----------------------------------------------------------------------

// The rchar count, and how many bytes reading it took (the kernel adds those afterwards).
std::int64_t read_rchar(std::int64_t& bytes_of_this_read) {
    const int file = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    if (file < 0) throw std::runtime_error(std::string("/proc/self/io: ") + std::strerror(errno));
    char text[512];
    const ssize_t got = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (got <= 0) throw std::runtime_error("/proc/self/io: nothing to read");
    bytes_of_this_read = got;
    const std::string_view content(text, static_cast<std::size_t>(got));
    constexpr std::string_view kKey = "rchar: ";
    if (!content.starts_with(kKey)) throw std::runtime_error("/proc/self/io: no rchar");
    std::int64_t value = 0;
    for (std::size_t at = kKey.size(); at < content.size() && content[at] != '\n'; ++at) {
        value = value * 10 + (content[at] - '0');
    }
    return value;
}

// Bytes this process has read, by the kernel's count: a count of the run's reads that does not
// depend on the run.
class KernelReadCount {
public:
    KernelReadCount() {
        std::int64_t bytes_of_this_read = 0;
        base_ = read_rchar(bytes_of_this_read);
        base_ += bytes_of_this_read;
    }
    std::int64_t bytes_since() const {
        std::int64_t ignored = 0;
        return read_rchar(ignored) - base_;
    }

private:
    std::int64_t base_ = 0;
};

// Whole records of the file by read(2), timed around opening, reading and closing;
// `before_each` runs before every record and may end the loop by returning false.
template <typename BeforeEach>
Timing time_loop(const std::string& path, BeforeEach before_each) {
    alignas(64) static std::byte buffer[speedtest::kRecordSize];
    const auto begin = monotonic_nanoseconds();
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status = {};
    if (file < 0 || ::fstat(file, &status) != 0) {
        const std::string reason = std::strerror(errno);
        if (file >= 0) ::close(file);
        throw std::runtime_error("cannot open " + path + ": " + reason);
    }
    const std::int64_t records = status.st_size / static_cast<std::int64_t>(sizeof buffer);
    std::int64_t record = 0;
    for (; record < records && before_each(); ++record) {
        if (::read(file, buffer, sizeof buffer) != static_cast<ssize_t>(sizeof buffer)) {
            ::close(file);
            throw std::runtime_error("short read from " + path);
        }
    }
    ::close(file);
    const auto end = monotonic_nanoseconds();
    return {record * static_cast<std::int64_t>(sizeof buffer), seconds_between(begin, end)};
}

// One read-speed test through the real POSIX seam, with what it reported.
struct RunTiming {
    Timing outside;  // the kernel's count of bytes; the monotonic clock around the whole call
    ResultLine reported;
};

RunTiming time_speedtest_run(const std::string& path, std::int32_t limite) {
    QuietStatusLine status;
    const KernelReadCount count;
    const auto begin = monotonic_nanoseconds();
    speedtest::run(path, limite, status);
    const auto end = monotonic_nanoseconds();
    RunTiming timing;
    timing.outside = {count.bytes_since(), seconds_between(begin, end)};
    timing.reported = parse_result_line(status.text());
    return timing;
}

// The limit for the record size: read(2) of whole records in a loop, no clock, no checks beyond
// the length; timed like the run, around opening, reading and closing.
Timing time_bare_loop(const std::string& path) {
    return time_loop(path, [] { return true; });
}

// The same loop testing the clock the run tests before each record against a far deadline: the
// least that any run which tests the clock before every record can cost.
Timing time_clock_loop(const std::string& path) {
    constexpr std::int64_t kFarDeadline = std::numeric_limits<std::int64_t>::max();
    speedtest::PosixPlatform clock;  // the clock the run's loop tests, called as directly
    return time_loop(path, [&clock] { return clock.coarse_milliseconds() < kFarDeadline; });
}

// dd bs=6144 to /dev/null, by its own clock.
Timing time_dd(const std::string& path) {
    return parse_dd_report(output_of(
        {"dd", "if=" + path, "of=/dev/null", "bs=" + std::to_string(speedtest::kRecordSize)}));
}

// fio, sequential psync reads of 6144 bytes from the cache, by its own clock. fio gives its time
// in whole milliseconds, so it reads the file `passes` times to keep that step small.
Timing time_fio(const std::string& path, int passes) {
    return parse_fio_terse(output_of(
        {"fio", "--name=read", "--filename=" + path, "--rw=read",
         "--bs=" + std::to_string(speedtest::kRecordSize), "--ioengine=psync", "--invalidate=0",
         "--loops=" + std::to_string(passes), "--output-format=terse", "--terse-version=3"}));
}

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
double measure_rate(ReadContender contender, const std::string& path, Figures& figures) {
    switch (contender) {
        case kBareLoop:
            return time_bare_loop(path).bytes_per_second();
        case kClockLoop:
            return time_clock_loop(path).bytes_per_second();
        case kRun: {
            const RunTiming run = whole_file_run(path);
            const double rate = run.outside.bytes_per_second();
            figures.add("run_seconds", run.outside.seconds);
            figures.add("short_run_honesty",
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

void measure_rates(const std::string& path, int rounds, Figures& figures) {
    constexpr std::array<ReadContender, kReadContenders - 1> kAgainstLoop = {kClockLoop, kRun, kDd,
                                                                             kFio};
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
        for (int contender = 0; contender < kReadContenders; ++contender) {
            figures.add("rate." + std::string(kKeys[contender]), rate[contender]);
            figures.add("to_loop." + std::string(kKeys[contender]), to_loop[contender]);
        }
        figures.add("run_to_clock_loop", to_loop[kRun] / to_loop[kClockLoop]);
        figures.add("run_to_dd", to_loop[kRun] / to_loop[kDd]);
        figures.add("run_to_fio", to_loop[kRun] / to_loop[kFio]);
        say("  round " + std::to_string(round + 1) + ": run / loop " + fixed(to_loop[kRun], 3) +
            ", run / dd " + fixed(to_loop[kRun] / to_loop[kDd], 3) + ", run / fio " +
            fixed(to_loop[kRun] / to_loop[kFio], 3));
    }
}

// --- Deadline ----------------------------------------------------------------------------

void measure_deadline(const std::string& sparse_path, int rounds, Figures& figures) {
    figures.add("deadline.limit_s", kDeadlineLimit);
    for (int round = 0; round < rounds; ++round) {
        ObservedPlatform platform(speedtest::native_platform());
        QuietStatusLine status;
        speedtest::run(sparse_path, kDeadlineLimit, status, platform);
        drop_from_page_cache(sparse_path);  // where holes are read into the cache as zeros
        if (platform.records() < 2) {
            throw std::runtime_error("the deadline run ended before its second record");
        }
        const std::int64_t reported = platform.end().milliseconds - platform.start().milliseconds;
        const std::int64_t deadline =
            (platform.deadline_base().milliseconds + kDeadlineLimit * 1000) * 1'000'000;
        const auto microseconds = [](std::int64_t nanoseconds) {
            return static_cast<double>(nanoseconds) / 1000;
        };
        // Counted to the end of the test that saw the deadline, and from the start of the one
        // before: the figures err on the long side.
        const std::int64_t seen = platform.last_test().nanoseconds_after;
        const double overshoot = microseconds(seen - deadline);
        figures.add("deadline.reported_ms", static_cast<double>(reported));
        figures.add("deadline.overshoot_us", overshoot);
        figures.add("deadline.crossing_read_us",
                    microseconds(seen - platform.test_before_last_record().nanoseconds_before));
        figures.add("deadline.record_us",
                    microseconds(seen - platform.first_test().nanoseconds_after) /
                        static_cast<double>(platform.records()));
        say("  round " + std::to_string(round + 1) + ": " + std::to_string(reported) +
            " ms reported, the deadline seen " + fixed(overshoot, 1) + " us after it");
    }
}

// --- Honesty -----------------------------------------------------------------------------

void measure_honesty(const std::string& sparse_path, int rounds, Figures& figures) {
    for (int round = 0; round < rounds; ++round) {
        const RunTiming run = time_speedtest_run(sparse_path, kHonestyLimit);
        drop_from_page_cache(sparse_path);
        if (run.reported.kilobytes * 1024 != run.outside.bytes) {
            throw std::runtime_error("the run reported " + std::to_string(run.reported.kilobytes) +
                                     " KBytes, the kernel counted " +
                                     std::to_string(run.outside.bytes) + " bytes");
        }
        const double difference = static_cast<double>(run.reported.kilobytes_per_second) /
                                      (run.outside.bytes_per_second() / 1024) -
                                  1;
        figures.add("honesty.difference", difference);
        say("  round " + std::to_string(round + 1) + ": reported " +
            std::to_string(run.reported.kilobytes_per_second) + " KB/s over " +
            fixed(run.outside.seconds, 4) + " s, " + signed_percent(difference) +
            " from the rate measured outside");
    }
}

void run_benchmark(int argc, char** argv) {
    const Options options = parse_command_line(argc, argv);
    ::setenv("LC_ALL", "C", 1);  // dd's and fio's reports in the form the parsers read
    clean_up_on_stopping_signals();
    const std::string file_system = file_system_of(options.folder);
    say("Read benchmark on " + describe_host() + "; files in " + options.folder + " (" +
        file_system + ")");

    const auto free_bytes =
        static_cast<std::int64_t>(std::filesystem::space(options.folder).available);
    if (free_bytes < kRandomFileBytes + (std::int64_t{256} << 20)) {
        throw std::runtime_error("less than 1.25 GiB free in " + options.folder);
    }

    Figures figures;
    {
        const ScratchFile file(options.folder + "/tarvesco-bench-1GiB.bin");
        say("\nWriting 1 GiB of random bytes to " + file.path() + " ...");
        write_random_file(file.path(), kRandomFileBytes);
        // Into the page cache; read again when the kernel has meanwhile let pages go, as it
        // once did here right after a build.
        Residency before;
        for (int pass = 1; pass <= 3; ++pass) {
            time_bare_loop(file.path());
            before = page_cache_residency(file.path());
            if (before.complete()) break;
        }
        say("Page cache holds " + std::to_string(before.resident) + " of its " +
            std::to_string(before.pages) + " pages");
        if (!before.complete()) {
            throw std::runtime_error(
                "the file does not stay in the page cache: too little memory?");
        }

        say("\nRead rate, " + std::to_string(options.rounds) + " rounds, contenders interleaved:");
        measure_rates(file.path(), options.rounds, figures);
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
            options.sparse_folder + " (" + file_system_of(options.sparse_folder) + "):");
        measure_deadline(sparse.path(), options.deadline_rounds, figures);
        say("\nHonesty: limit " + std::to_string(kHonestyLimit) +
            " s on the sparse file, the reported rate against the kernel's byte count over "
            "the time measured around the run:");
        measure_honesty(sparse.path(), options.honesty_rounds, figures);
    }
    figures.add("machine",
                machine_line({"files on " + file_system, "clock source " + clock_source()},
                             {version_of("dd"), version_of("fio")}));
    figures.write(options.out_folder, "linux-read.tsv");
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) { return bench::exit_code_of(bench::run_benchmark, argc, argv); }
