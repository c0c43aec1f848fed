// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The run's every branch, through a scripted platform.
#include "speedtest/run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "speedtest/platform.h"
#include "speedtest/tests/test_support.h"

namespace speedtest {
namespace {

using testing::Outcome;
using testing::ScriptedClock;
using testing::ScriptedPlatform;

constexpr std::int64_t kRecord = 6144;

TEST(Run, MissingFileSaysSoAndOpensNothing) {
    ScriptedPlatform platform;
    platform.file_exists = false;
    const Outcome outcome = platform.run(999);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.log, (std::vector<std::string>{"exists f", "text: Fichero no existente"}));
}

// The whole order of one finished run: the wait for a tick, a clock reading before every
// record and one more after the last, the closing, and both texts.
TEST(Run, ReadsEveryWholeRecordThenReportsTheRate) {
    ScriptedPlatform platform;
    platform.file_size = 3 * kRecord + 100;  // the tail is never read
    platform.clock = ScriptedClock({7, 7, 7, 8, 8, 9, 10, 11, 12, 13});
    const Outcome outcome = platform.run(999);
    EXPECT_EQ(outcome.error, "");
    // clang-format off
    EXPECT_EQ(outcome.log, (std::vector<std::string>{
        "exists f",
        "open f",
        "size",
        "text: Leyendo del fichero 18432 bytes.",
        "repaint",
        "clock 7",  // t0
        "clock 7",
        "clock 7",
        "clock 8",  // the first tick, discarded
        "clock 8",  // start
        "tick 9", "read",
        "tick 10", "read",
        "tick 11", "read",
        "clock 12",  // past the last record the clock is still read, precisely
        "clock 13",  // end
        "close",
        "text: 18 KBytes / 0.01 segundos=3600 KB/s",
    }));
    // clang-format on
    EXPECT_EQ(platform.files_open, 0);
}

// The deadline counts from the reading before the wait for a tick. Far from it the loop tests
// the coarse clock; within the last stretch the precise one, whose first reading at or past
// the deadline ends the loop even with records left.
TEST(Run, StopsAtTheFirstPreciseReadingAtTheDeadline) {
    ScriptedPlatform platform;
    platform.file_size = 1000 * kRecord;
    platform.clock = ScriptedClock({5, 5, 6, 6, 7, 955, 1004, 1005, 1005});
    const Outcome outcome = platform.run(1);
    EXPECT_EQ(outcome.error, "");
    const std::vector<std::string> loop(outcome.log.begin() + 9, outcome.log.end() - 2);
    EXPECT_EQ(loop, (std::vector<std::string>{"tick 7", "read", "tick 955", "clock 1004", "read",
                                              "clock 1005", "clock 1005"}));
    EXPECT_EQ(outcome.texts().back(), "12 KBytes / 1.00 segundos=12 KB/s");  // 12 / 0.999
}

// Whole runs to the limit, one millisecond per reading: the same records are read whether the
// coarse clock keeps up with the precise one or lags behind it by a few ticks.
TEST(Run, TakesTheLimitInWholeSeconds) {
    const struct {
        std::int32_t limite;
        int coarse_lag;
        int reads;
        const char* result;
    } cases[] = {
        {1, 0, 997, "5982 KBytes / 1.00 segundos=5982 KB/s"},
        {1, 30, 997, "5982 KBytes / 1.00 segundos=5982 KB/s"},
        // Readings 2 … 998999 each allow one record but the one where the precise clock
        // takes over; 999000 is the deadline.
        {999, 0, 998997, "5993982 KBytes / 999.00 segundos=6000 KB/s"},
    };
    for (const auto& c : cases) {
        ScriptedPlatform platform;
        platform.file_size = 2000000 * kRecord;
        platform.log_clock_and_reads = false;
        platform.coarse_lag = c.coarse_lag;
        platform.clock = ScriptedClock({0, 1, 1});  // then one millisecond per reading
        const Outcome outcome = platform.run(c.limite);
        EXPECT_EQ(platform.reads, c.reads) << c.limite << ", lag " << c.coarse_lag;
        EXPECT_EQ(outcome.texts().back(), c.result) << c.limite << ", lag " << c.coarse_lag;
    }
}

TEST(Run, FailuresLeaveWithTheirMessageAndTheFileClosed) {
    const struct {
        const char* name;
        int open_error, size_error, read_error, failing_read, close_error;
        const char* error;
        std::vector<std::string> texts;
    } cases[] = {
        {"open", 5, 0, 0, 0, 0, "IoError 5: File access denied", {}},
        {"open_sharing", 32, 0, 0, 0, 0, "IoError 32: I/O error 32", {}},
        {"size", 0, 1117, 0, 0, 0, "IoError 1117: I/O error 1117", {}},
        {"first_read_short",
         0,
         0,
         100,
         1,
         0,
         "IoError 100: Read beyond end of file",
         {"Leyendo del fichero 61440 bytes."}},
        {"third_read",
         0,
         0,
         2,
         3,
         0,
         "IoError 2: File not found",
         {"Leyendo del fichero 61440 bytes."}},
        {"close", 0, 0, 0, 0, 6, "IoError 6: I/O error 6", {"Leyendo del fichero 61440 bytes."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPlatform platform;
        platform.file_size = 10 * kRecord;
        platform.open_error = c.open_error;
        platform.size_error = c.size_error;
        platform.read_error = c.read_error;
        platform.failing_read = c.failing_read;
        platform.close_error = c.close_error;
        const Outcome outcome = platform.run(999);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.texts(), c.texts);
        EXPECT_EQ(platform.files_open, 0);
        EXPECT_EQ(platform.closes, c.open_error == 0 ? 1 : 0);  // once, never twice
    }
}

// When the clock does not move between start and end the rate cannot be formed; the file is
// closed by then and the status line keeps the announcement.
TEST(Run, ZeroElapsedTime) {
    const struct {
        const char* name;
        std::int64_t file_size;
        std::vector<std::int64_t> clock;
        const char* error;
        const char* last_text;
    } cases[] = {
        {"nothing_read",
         100,
         {0, 1, 1, 1, 1},
         "FloatError: Invalid floating point operation",
         "Leyendo del fichero 0 bytes."},
        {"one_record_read",
         kRecord,
         {0, 1, 1, 1, 1, 1},
         "FloatError: Floating point division by zero",
         "Leyendo del fichero 6144 bytes."},
        {"nothing_read_but_the_clock_moved",
         100,
         {0, 1, 1, 1, 2},
         "",
         "0 KBytes / 0.00 segundos=0 KB/s"},
        {"one_record_in_one_millisecond",
         kRecord,
         {0, 1, 1, 1, 2, 2},
         "",
         "6 KBytes / 0.00 segundos=6000 KB/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPlatform platform;
        platform.file_size = c.file_size;
        platform.clock = ScriptedClock(c.clock);
        const Outcome outcome = platform.run(999);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.texts().back(), c.last_text);
        EXPECT_EQ(platform.files_open, 0);
    }
}

// Sizes of 2 GiB and more are announced and read in full, with their true values.
TEST(Run, LargeFilesAreReadInFull) {
    const struct {
        std::int64_t file_size;
        const char* announcement;
        int reads;
        const char* kilobytes;
    } cases[] = {
        {2147483648 + 4096, "Leyendo del fichero 2147487744 bytes.", 349526, "2097156 KBytes"},
        {4294967296 + 6144, "Leyendo del fichero 4294969344 bytes.", 699051, "4194306 KBytes"},
    };
    for (const auto& c : cases) {
        ScriptedPlatform platform;
        platform.file_size = c.file_size;
        platform.log_clock_and_reads = false;
        const Outcome outcome = platform.run(999);
        ASSERT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.texts().front(), c.announcement);
        EXPECT_EQ(platform.reads, c.reads);
        EXPECT_TRUE(outcome.texts().back().starts_with(c.kilobytes)) << outcome.texts().back();
    }
}

}  // namespace
}  // namespace speedtest
