// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// Cases of the main window's behaviour that every backend's window tests run, each through its
// own system's events.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "speedtest/tests/test_support.h"
#include "toolkit/controls.h"

namespace ui::testing {

// The time limit stepped from its start, 999: by a click on a half of the spin button, or by
// the same key (Up, Down) in the field, which makes the same step; what the field shows after.
struct LimitStep {
    toolkit::SpinHalf half;
    int limite;
};

inline constexpr LimitStep kLimitSteps[] = {
    {toolkit::SpinHalf::Up, 1},      // past the longest: wraps round to the shortest
    {toolkit::SpinHalf::Down, 999},  // and back
    {toolkit::SpinHalf::Down, 998},
    {toolkit::SpinHalf::Up, 999},
};

// A read-speed test on a scripted file and clock: the text announced before reading, the status
// line at the end, and the error report.
struct ScriptedRun {
    const char* name;
    bool exists;
    std::int64_t size;
    int open_error;
    int failing_read;  // fails with 100 (a short record); 0: none
    int elapsed;
    const char* reading_text;  // empty: the run never announces one
    const char* status;
    const char* report;  // empty: none
};

inline constexpr const char* kWaiting = "Esperando la introducción del fichero";

inline constexpr ScriptedRun kScriptedRuns[] = {
    {"whole file", true, 3456 * 6144 + 100, 0, 0, 3520, "Leyendo del fichero 21233664 bytes.",
     "20736 KBytes / 3.52 segundos=5891 KB/s", ""},
    {"missing", false, 0, 0, 0, 0, "", "Fichero no existente", ""},
    {"held by another program", true, 6144, 32, 0, 0, "", kWaiting, "I/O error 32."},
    {"no record, no tick", true, 6143, 0, 0, 0, "Leyendo del fichero 0 bytes.",
     "Leyendo del fichero 0 bytes.", "Invalid floating point operation."},
    {"no record, one tick", true, 6143, 0, 0, 1, "Leyendo del fichero 0 bytes.",
     "0 KBytes / 0.00 segundos=0 KB/s", ""},
    {"records, no tick", true, 2 * 6144, 0, 0, 0, "Leyendo del fichero 12288 bytes.",
     "Leyendo del fichero 12288 bytes.", "Floating point division by zero."},
    {"shortened while read", true, 3 * 6144, 0, 2, 5, "Leyendo del fichero 18432 bytes.",
     "Leyendo del fichero 18432 bytes.", "Read beyond end of file."},
};

// Sets up `files` as the row says: its file, its failures, and a clock that takes `elapsed`
// milliseconds over the whole read.
inline void script(speedtest::testing::ScriptedPlatform& files, const ScriptedRun& row) {
    std::vector<std::int64_t> readings = {0, 1, 1};
    readings.resize(readings.size() + static_cast<std::size_t>(row.size / 6144) + 1, 1);
    readings.push_back(1 + row.elapsed);
    files.file_exists = row.exists;
    files.file_size = row.size;
    files.open_error = row.open_error;
    files.failing_read = row.failing_read;
    files.read_error = 100;
    files.clock = speedtest::testing::ScriptedClock(readings);
}

// A starting value, then keys typed over the selected text, or a whole text pasted over it, and
// the text after each change. A refused key leaves the field as it was, its selection too, so
// the next key replaces what is selected, or goes where the caret stood.
struct Entry {
    const char* name;
    int start;
    bool paste;
    const char* input;
    std::vector<std::string> shown;
};

inline const Entry kEntries[] = {
    {"typed up to a refused fourth digit", 999, false, "5000", {"5", "50", "500", "500"}},
    {"typed 1000", 500, false, "1000", {"1", "10", "100", "100"}},
    {"typed zero", 500, false, "0", {"500"}},
    {"typed minus three", 500, false, "-3", {"500", "3"}},
    {"typed minus one", 5, false, "-1", {"5", "1"}},
    {"typed a space and seven", 5, false, " 7", {"5", "7"}},
    {"typed plus eight", 5, false, "+8", {"5", "8"}},
    {"typed a letter between digits", 5, false, "1e3", {"1", "1", "13"}},
    {"pasted 0", 500, true, "0", {"500"}},
    {"pasted -3", 500, true, "-3", {"500"}},
    {"pasted 1000", 500, true, "1000", {"500"}},
    {"pasted 007", 500, true, "007", {"7"}},
    {"pasted $A", 500, true, "$A", {"10"}},
    {"pasted $a", 500, true, "$a", {"10"}},
    {"pasted +12", 500, true, "+12", {"12"}},
    {"pasted with leading space", 500, true, " 12", {"12"}},
    {"pasted with trailing space", 500, true, "12 ", {"500"}},
    {"pasted with a tab", 500, true, "1\t2", {"500"}},
    {"pasted $FFFFFFFF", 500, true, "$FFFFFFFF", {"500"}},
    {"pasted 999", 5, true, "999", {"999"}},
};

}  // namespace ui::testing
