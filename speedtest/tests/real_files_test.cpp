// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The run on real files through this system's own platform: what must come out the same on
// every system.
#include "speedtest/tests/real_files.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "speedtest/errors.h"
#include "speedtest/run.h"

namespace speedtest {
namespace {

using testing::kRecord;
using testing::Outcome;
using testing::RealFiles;
using testing::ScriptedClock;

using Runs = testing::TempFolder;

// The example of a finished run, read from a real file with a clock that takes 3.52 s.
TEST_F(Runs, ExampleRunOnARealFile) {
    RealFiles files;
    std::vector<std::int64_t> readings = {0, 1, 1};  // t0, the tick, start
    readings.insert(readings.end(), 3457, 1);        // before each record and once more
    readings.push_back(3521);                        // end
    files.clock = ScriptedClock(readings);
    const Outcome outcome = files.run(make_file("example", 3456 * kRecord + 1000));
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.texts(), (std::vector<std::string>{
                                   "Leyendo del fichero 21233664 bytes.",
                                   "20736 KBytes / 3.52 segundos=5891 KB/s",
                               }));
    EXPECT_EQ(files.reads, 3456);
    EXPECT_EQ(files.files_open, 0);
}

// The run as the window starts it, on this platform's own files and clock.
TEST_F(Runs, NativeRunOnARealFile) {
    // Sparse and far larger than any machine reads in the one second allowed, so that the run
    // always ends at its deadline, with a result.
    constexpr std::int64_t kSize = std::int64_t{64} << 30;
    std::vector<std::string> log;
    testing::RecordingStatus status(log);
    run(make_file("real", kSize), 1, status);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "text: Leyendo del fichero 68719472640 bytes.");  // whole records
    EXPECT_EQ(log[1], "repaint");
    const std::regex result(R"(text: (\d+) KBytes / (0\.99|1\.\d\d) segundos=(\d+) KB/s)");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(log[2], parts, result)) << log[2];
    const double kilobytes = std::stod(parts[1]);
    EXPECT_LT(kilobytes, kSize / 1024);  // stopped by the deadline
    // The rate fits the kilobytes and the seconds shown, to their rounding.
    const double seconds = std::stod(parts[2]);
    const double rate = std::stod(parts[3]);
    EXPECT_LE(rate, kilobytes / (seconds - 0.005) + 1) << log[2];
    EXPECT_GE(rate, kilobytes / (seconds + 0.005) - 1) << log[2];
}

// Short files: the tail that is no whole record is never read.
TEST_F(Runs, NothingOrLittleToRead) {
    const struct {
        std::string path;
        const char* announcement;
        int reads;
    } cases[] = {
        {make_file("empty", 0), "Leyendo del fichero 0 bytes.", 0},
        {make_file("short", 6143), "Leyendo del fichero 0 bytes.", 0},
        {make_file("one", 6144), "Leyendo del fichero 6144 bytes.", 1},
        {make_file("tail", 10000), "Leyendo del fichero 6144 bytes.", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RealFiles files;
        files.clock = ScriptedClock({0, 1, 1, 1, 1, 1});  // no tick from start to end
        const Outcome outcome = files.run(c.path);
        EXPECT_EQ(outcome.texts(), std::vector<std::string>{c.announcement});
        EXPECT_EQ(outcome.error, c.reads == 0 ? "FloatError: Invalid floating point operation"
                                              : "FloatError: Floating point division by zero");
        EXPECT_EQ(files.reads, c.reads);
        EXPECT_EQ(files.files_open, 0);
    }
}

TEST_F(Runs, MissingNamesSaySo) {
    testing::fs::create_directory(path("folder"));
    for (const std::string& name :
         {std::string(), path("none"), path("folder"), testing::to_utf8(folder_),
          path(std::string(5000, 'a')), std::string("Introduce aquí el fichero")}) {
        RealFiles files;
        const Outcome outcome = files.run(name);
        EXPECT_EQ(outcome.error, "") << name;
        EXPECT_EQ(outcome.texts(), std::vector<std::string>{"Fichero no existente"}) << name;
        EXPECT_EQ(files.files_open, 0);
    }
}

TEST_F(Runs, FileShortenedDuringTheRun) {
    const std::string file = make_file("shrinking", 100 * kRecord);
    RealFiles files;
    files.after_first_read = [&] { testing::set_file_size(file, 2 * kRecord + 10); };
    const Outcome outcome = files.run(file);
    EXPECT_EQ(outcome.error, "IoError 100: Read beyond end of file");
    EXPECT_EQ(outcome.texts(), std::vector<std::string>{"Leyendo del fichero 614400 bytes."});
    EXPECT_EQ(files.reads, 3);
    EXPECT_EQ(files.files_open, 0);
}

// 2 GiB + 4 KiB is the first size whose byte count needs more than 31 bits, 4 GiB + 6144 the
// first whose size needs more than 32.
TEST_F(Runs, SparseFilesOfTwoAndFourGibibytesAreReadInFull) {
    const struct {
        std::int64_t size;
        const char* announcement;
        const char* kilobytes;
    } cases[] = {
        {2147483648 + 4096, "Leyendo del fichero 2147487744 bytes.", "2097156 KBytes / "},
        {4294967296 + 6144, "Leyendo del fichero 4294969344 bytes.", "4194306 KBytes / "},
    };
    for (const auto& c : cases) {
        RealFiles files;
        files.real_clock = true;
        const std::string file = make_file("sparse", c.size);
        const Outcome outcome = files.run(file);
        testing::fs::remove(testing::from_utf8(file));
        ASSERT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.texts().front(), c.announcement);
        EXPECT_TRUE(outcome.texts().back().starts_with(c.kilobytes)) << outcome.texts().back();
        EXPECT_EQ(files.files_open, 0);
    }
}

}  // namespace
}  // namespace speedtest
