// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/report.h"
#include "bench/tool_output.h"

// What the read benchmark's driver (read_bench.cpp) shares with each system's own part of it:
// read_linux.cpp on Linux, win32/read_windows.cpp on Windows.
namespace bench {

struct ReadOptions : CommonOptions {
    int mebibytes = 1024;  // the file's size
    std::string folder;    // where the file goes
    std::string no_verdict;
    std::string sparse_folder;  // Linux: where the sparse file of the runs with a deadline goes
};

// --- Each system's own part ---------------------------------------------------------------

// The usage's first lines, with the system's own options; and those options.
extern const std::string_view kReadUsageHead;
std::vector<Option> own_read_options(ReadOptions& options);

// Fills in the folders the options left unset; on Linux also asks the tools for reports in
// the form the parsers read.
void ready_read_system(ReadOptions& options);

// The file's name in its folder, after the separator (scripts/bench.sh removes it by name).
extern const std::string_view kReadFileName;

// The limit for the record size: whole records by the system's own read call in a loop, opened
// as the run opens, no clock and no checks beyond the length; timed around opening, reading
// and closing.
Timing time_bare_loop(const std::string& path);

// The bytes this process has read since, by the system's own count where it keeps one (Linux's
// /proc/self/io): a count of the run's reads that does not depend on the run.
class ProcessReadCount {
public:
    ProcessReadCount();
    std::optional<std::int64_t> bytes_since() const;

private:
    std::int64_t base_ = 0;
};

// The contenders of the system's own, each read beside the bare loop like the run, by its
// name on the console: on Linux the loop testing the run's clock, dd and fio.
struct ReadContender {
    std::string_view key;
    Timing (*time)(const std::string& path);
};
std::vector<ReadContender> own_read_contenders();

// The run timed from outside, with what it reported: its bytes by the system's count where
// there is one, else as reported; the monotonic clock around the whole call.
struct RunTiming {
    Timing outside;
    ResultLine reported;
};
RunTiming time_run(const std::string& path, std::int32_t limite);

// One round: each contender's rate and its ratio to the loop read right beside it, in the
// order kLoop, kRun, then the system's own contenders; and the run's own timing.
constexpr std::size_t kLoop = 0;
constexpr std::size_t kRun = 1;
struct ReadRound {
    std::vector<double> rate;  // bytes per second
    std::vector<double> to_loop;
    RunTiming run;
};
// The round's figures, by the names that the system's page reads.
void add_round_figures(const ReadRound& round, Figures& figures);

// What the system measures after the rounds, with the file gone: on Linux how closely runs keep
// their deadline and how honest their reported rate is; on Windows what a clock reading costs.
void measure_after_rounds(const ReadOptions& options, Figures& figures);

// The figures' Machine line.
std::string read_machine_line(const ReadOptions& options);

}  // namespace bench
