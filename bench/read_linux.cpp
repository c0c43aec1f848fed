// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The read benchmark's Linux part: the read(2) loops, dd and fio beside the run, the kernel's
// count of the bytes read, and how closely runs keep their deadline and how honest their
// figure is, on a sparse file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bench/clock.h"
#include "bench/machine.h"
#include "bench/observed_platform.h"
#include "bench/process.h"
#include "bench/read_bench.h"
#include "bench/scratch_files.h"
#include "speedtest/posix/posix_platform.h"
#include "speedtest/run.h"

namespace bench {
namespace {

// Far more than a second's reading, even of holes, which need no disk.
constexpr std::int64_t kSparseFileBytes = std::int64_t{256} << 30;
constexpr std::int32_t kDeadlineLimit = 1;
constexpr std::int32_t kHonestyLimit = 2;  // the honesty target is for runs of a second or more
constexpr int kDeadlineRounds = 7;
constexpr int kHonestyRounds = 5;
constexpr int kFioPasses = 2;  // fio counts whole milliseconds: a longer run, a finer figure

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
// in whole milliseconds, so it reads the file several times to keep that step small.
Timing time_fio(const std::string& path) {
    return parse_fio_terse(output_of(
        {"fio", "--name=read", "--filename=" + path, "--rw=read",
         "--bs=" + std::to_string(speedtest::kRecordSize), "--ioengine=psync", "--invalidate=0",
         "--loops=" + std::to_string(kFioPasses), "--output-format=terse", "--terse-version=3"}));
}

// Their places in a round, after the loop and the run.
enum OwnContender : std::size_t { kClockLoop = 2, kDd, kFio };

void measure_deadline(const std::string& sparse_path, Figures& figures) {
    figures.add("deadline.limit_s", kDeadlineLimit);
    for (int round = 0; round < kDeadlineRounds; ++round) {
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

void measure_honesty(const std::string& sparse_path, Figures& figures) {
    for (int round = 0; round < kHonestyRounds; ++round) {
        const RunTiming run = time_run(sparse_path, kHonestyLimit);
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

}  // namespace

// From its second character: the text starts on the next line.
const std::string_view kReadUsageHead = &R"(
usage: tarvesco_bench [option...]
  The file goes to --dir (default: $TMPDIR, else /var/tmp), the figures to linux-read.tsv.
  --sparse-dir FOLDER   where the sparse file is (default: /dev/shm, where holes read without
                        taking memory, else --dir)
)"[1];

std::vector<Option> own_read_options(ReadOptions& options) {
    return {{"--sparse-dir", &options.sparse_folder}};
}

void ready_read_system(ReadOptions& options) {
    if (options.folder.empty()) {
        const char* temporary = std::getenv("TMPDIR");
        options.folder = temporary != nullptr && *temporary != '\0' ? temporary : "/var/tmp";
    }
    if (options.sparse_folder.empty()) {
        options.sparse_folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : options.folder;
    }
    ::setenv("LC_ALL", "C", 1);  // dd's and fio's reports in the form the parsers read
}

const std::string_view kReadFileName = "/tarvesco-bench-1GiB.bin";

Timing time_bare_loop(const std::string& path) {
    return time_loop(path, [] { return true; });
}

ProcessReadCount::ProcessReadCount() {
    std::int64_t bytes_of_this_read = 0;
    base_ = read_rchar(bytes_of_this_read);
    base_ += bytes_of_this_read;
}

std::optional<std::int64_t> ProcessReadCount::bytes_since() const {
    std::int64_t ignored = 0;
    return read_rchar(ignored) - base_;
}

std::vector<ReadContender> own_read_contenders() {
    return {{"clock_loop", time_clock_loop}, {"dd", time_dd}, {"fio", time_fio}};
}

void add_round_figures(const ReadRound& round, Figures& figures) {
    const RunTiming& run = round.run;
    figures.add("run_seconds", run.outside.seconds);
    figures.add("short_run_honesty", static_cast<double>(run.reported.kilobytes_per_second) /
                                             (run.outside.bytes_per_second() / 1024) -
                                         1);
    constexpr std::string_view kKeys[] = {"loop", "run", "clock_loop", "dd", "fio"};
    for (std::size_t contender = 0; contender < std::size(kKeys); ++contender) {
        figures.add("rate." + std::string(kKeys[contender]), round.rate.at(contender));
        figures.add("to_loop." + std::string(kKeys[contender]), round.to_loop.at(contender));
    }
    for (const std::size_t yardstick : {kClockLoop, kDd, kFio}) {
        figures.add("run_to_" + std::string(kKeys[yardstick]),
                    round.to_loop[kRun] / round.to_loop[yardstick]);
    }
}

void measure_after_rounds(const ReadOptions& options, Figures& figures) {
    const ScratchFile sparse(options.sparse_folder + "/tarvesco-bench-sparse.bin");
    write_sparse_file(sparse.path(), kSparseFileBytes);
    say("\nDeadline: limit " + std::to_string(kDeadlineLimit) + " s on a " +
        std::to_string(kSparseFileBytes >> 30) + " GiB sparse file in " + options.sparse_folder +
        " (" + file_system_of(options.sparse_folder) + "):");
    measure_deadline(sparse.path(), figures);
    say("\nHonesty: limit " + std::to_string(kHonestyLimit) +
        " s on the sparse file, the reported rate against the kernel's byte count over the time "
        "measured around the run:");
    measure_honesty(sparse.path(), figures);
}

std::string read_machine_line(const ReadOptions& options) {
    return machine_line(
        {"files on " + file_system_of(options.folder), "clock source " + clock_source()},
        {version_of("dd"), version_of("fio")});
}

}  // namespace bench
