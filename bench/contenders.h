// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bench/tool_output.h"
#include "speedtest/run.h"

// The ways of reading one file that the benchmark sets side by side.
namespace bench {

// Bytes read and the seconds they took.
struct Timing {
    std::int64_t bytes = 0;
    double seconds = 0;
    double bytes_per_second() const { return static_cast<double>(bytes) / seconds; }
};

// A status line that paints nothing; it keeps the last text, to read the reported figures.
class QuietStatusLine final : public speedtest::StatusLine {
public:
    QuietStatusLine() { text_.reserve(128); }  // the run's texts then never allocate here
    void set_text(std::string_view text) override { text_.assign(text); }
    void repaint() override {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Bytes this process has read, by the kernel's count (rchar in /proc/self/io): a count of
// the run's reads that does not depend on the run.
class KernelReadCount {
public:
    KernelReadCount();
    std::int64_t bytes_since() const;

private:
    std::int64_t base_;
};

// One read-speed test through the real POSIX seam, with what it reported.
struct RunTiming {
    Timing outside;  // the kernel's count of bytes; the monotonic clock around the whole call
    ResultLine reported;
};
RunTiming time_speedtest_run(const std::string& path, std::int32_t limite);

// The limit for the record size: read(2) of whole records in a loop, no clock, no checks
// beyond the length; timed like the run, around opening, reading and closing.
Timing time_bare_loop(const std::string& path);

// The same loop testing the clock the run tests before each record against a far deadline: the
// least that any run which tests the clock before every record can cost.
Timing time_clock_loop(const std::string& path);

// dd bs=6144 to /dev/null, by its own clock.
Timing time_dd(const std::string& path);

// fio, sequential psync reads of 6144 bytes from the cache, by its own clock. fio gives its
// time in whole milliseconds, so it reads the file `passes` times to keep that step small.
Timing time_fio(const std::string& path, int passes);

}  // namespace bench
