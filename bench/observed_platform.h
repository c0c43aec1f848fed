// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

#include "speedtest/platform.h"

namespace bench {

// Passes every operation to the platform it wraps and notes, around each reading of the
// millisecond clock (precise or coarse), the same clock in nanoseconds just before and just after:
// enough to tell when the run started, when its loop saw the deadline and how many records it read,
// without holding more than the last few readings. Each reading costs two more clock calls, so a
// run through this shows its timing, not its rate.
class ObservedPlatform final : public speedtest::Platform {
public:
    struct Reading {
        std::int64_t milliseconds = 0;
        // CLOCK_MONOTONIC, the clock the milliseconds are cut from: the reading was taken
        // between these two (an interrupt can come between them).
        std::int64_t nanoseconds_before = 0;
        std::int64_t nanoseconds_after = 0;
    };

    explicit ObservedPlatform(speedtest::Platform& inner) : inner_(inner) {}

    bool exists(const std::string& path) override { return inner_.exists(path); }
    int open(const std::string& path, File& file) override { return inner_.open(path, file); }
    int size(File file, std::int64_t& bytes) override { return inner_.size(file, bytes); }
    int read(File file, speedtest::Record into) override;
    int close(File file) override { return inner_.close(file); }
    std::int64_t milliseconds() override { return observe(&Platform::milliseconds); }
    std::int64_t coarse_milliseconds() override { return observe(&Platform::coarse_milliseconds); }

    // The run's readings, as its steps take them: the one the deadline counts from, the start
    // of the measured time (the last before the loop's first test), the loop's first test,
    // the test before the last record, the test that ended the loop, and the end of the
    // measured time (the last of all).
    const Reading& deadline_base() const { return first_; }
    const Reading& start() const { return start_; }
    const Reading& first_test() const { return first_test_; }
    const Reading& test_before_last_record() const { return earlier_; }
    const Reading& last_test() const { return previous_; }
    const Reading& end() const { return last_; }
    std::int64_t records() const { return records_; }

private:
    std::int64_t observe(std::int64_t (Platform::*clock)());

    speedtest::Platform& inner_;
    bool any_reading_ = false;
    Reading first_, start_, first_test_, earlier_, previous_, last_;
    std::int64_t records_ = 0;
};

}  // namespace bench
