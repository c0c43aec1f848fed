// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/contenders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "bench/clock.h"
#include "bench/process.h"
#include "speedtest/platform.h"
#include "speedtest/posix/posix_platform.h"

namespace bench {
namespace {

// The rchar count, and how many bytes reading it took (the kernel adds those afterwards).
std::int64_t read_rchar(std::int64_t& bytes_of_this_read) {
    // The file must be opened anew for each count: the numbers are made when it is read.
    const int file = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    if (file < 0) throw std::runtime_error(std::string("/proc/self/io: ") + std::strerror(errno));
    char text[512];
    const ssize_t got = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (got <= 0) throw std::runtime_error("/proc/self/io: nothing to read");
    // These bytes are not yet in the number parsed below, but a later count will include them.
    bytes_of_this_read = got;
    const std::string_view content(text, static_cast<std::size_t>(got));
    constexpr std::string_view kKey = "rchar: ";
    if (!content.starts_with(kKey)) throw std::runtime_error("/proc/self/io: no rchar");
    // The text has no terminating zero, so the digits are taken up to the line's end within the
    // view, as in "rchar: 1000", which gives 1000.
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
    // Static keeps the record off the stack; calls share it, so two threads must not run the same
    // loop at once.
    alignas(64) static std::byte buffer[speedtest::kRecordSize];
    const auto begin = monotonic_nanoseconds();
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (file < 0 || ::fstat(file, &status) != 0) {
        // Taken before close, which may itself change errno.
        const std::string reason = std::strerror(errno);
        if (file >= 0) ::close(file);
        throw std::runtime_error("cannot open " + path + ": " + reason);
    }
    // A tail shorter than a record is left out: 1 GiB gives 174762 records of 6144 bytes and
    // leaves 4096 bytes unread.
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
    // Counted from the records read, so a loop that `before_each` ended early still gives a true
    // rate.
    return {record * static_cast<std::int64_t>(sizeof buffer), seconds_between(begin, end)};
}

}  // namespace

KernelReadCount::KernelReadCount() {
    std::int64_t bytes_of_this_read = 0;
    base_ = read_rchar(bytes_of_this_read);
    // A count of 1000 read from a 100-byte text makes the base 1100; if the next count is 7244,
    // bytes_since gives 6144.
    base_ += bytes_of_this_read;
}

std::int64_t KernelReadCount::bytes_since() const {
    std::int64_t ignored = 0;
    return read_rchar(ignored) - base_;
}

RunTiming time_speedtest_run(const std::string& path, std::int32_t limite) {
    QuietStatusLine status;
    // Counted from before the clock starts, and again after it stops, so that reading /proc stays
    // out of the time.
    const KernelReadCount count;
    const auto begin = monotonic_nanoseconds();
    speedtest::run(path, limite, status);
    const auto end = monotonic_nanoseconds();
    RunTiming timing;
    timing.outside = {count.bytes_since(), seconds_between(begin, end)};
    timing.reported = parse_result_line(status.text());
    return timing;
}

Timing time_bare_loop(const std::string& path) {
    return time_loop(path, [] { return true; });
}

Timing time_clock_loop(const std::string& path) {
    constexpr std::int64_t kFarDeadline = std::numeric_limits<std::int64_t>::max();
    speedtest::PosixPlatform clock;  // the clock the run's loop tests, called as directly
    // The comparison holds for every record, so the whole file is read and only the clock's cost
    // is added.
    return time_loop(path, [&clock] { return clock.coarse_milliseconds() < kFarDeadline; });
}

Timing time_dd(const std::string& path) {
    // dd also copies the short tail, so the rate takes its byte count from its own report.
    const ToolFigures figures = parse_dd_report(output_of(
        {"dd", "if=" + path, "of=/dev/null", "bs=" + std::to_string(speedtest::kRecordSize)}));
    return {figures.bytes, figures.seconds};
}

Timing time_fio(const std::string& path, int passes) {
    // With invalidate off, fio leaves the file's cached pages in place instead of reading from the
    // disk.
    const ToolFigures figures = parse_fio_terse(output_of(
        {"fio", "--name=read", "--filename=" + path, "--rw=read",
         "--bs=" + std::to_string(speedtest::kRecordSize), "--ioengine=psync", "--invalidate=0",
         "--loops=" + std::to_string(passes), "--output-format=terse", "--terse-version=3"}));
    return {figures.bytes, figures.seconds};
}

}  // namespace bench
