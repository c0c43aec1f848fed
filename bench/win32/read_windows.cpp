// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The read benchmark's Windows part: the bare loop of ReadFile calls of one record each, and
// what a reading of each of the run's clocks costs, against what a record costs. Under Wine
// each ReadFile ends in a read(2) of the host, so the ratio tells what the run adds to its
// reads.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/clock.h"
#include "bench/machine.h"
#include "bench/read_bench.h"
#include "speedtest/win32/win32_platform.h"
#include "win32/text.h"

namespace bench {
namespace {

constexpr auto kRecord = static_cast<DWORD>(speedtest::kRecordSize);

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": error " + std::to_string(::GetLastError()));
}

// Nanoseconds a call of `read` takes, over many calls.
template <typename Read>
double nanoseconds_per_call(Read read) {
    constexpr int kCalls = 2000000;
    std::int64_t sink = 0;
    const std::int64_t begin = monotonic_nanoseconds();
    for (int call = 0; call < kCalls; ++call) sink += read();
    const std::int64_t end = monotonic_nanoseconds();
    if (sink == 42) say("");  // keeps the readings from being optimised away
    return static_cast<double>(end - begin) / kCalls;
}

}  // namespace

// From its second character: the text starts on the next line.
const std::string_view kReadUsageHead = &R"(
usage: tarvesco_read_bench_windows [option...]
  The file goes to --dir (default: the current folder), the figures to windows-x64-read.tsv
  or windows-x86-read.tsv.
)"[1];

std::vector<Option> own_read_options(ReadOptions&) { return {}; }

void ready_read_system(ReadOptions& options) {
    if (options.folder.empty()) options.folder = ".";
}

const std::string_view kReadFileName = "\\tarvesco-read-bench.bin";

Timing time_bare_loop(const std::string& path) {
    alignas(64) static std::byte buffer[speedtest::kRecordSize];
    const std::wstring name = win32::to_wide(path);
    const std::int64_t begin = monotonic_nanoseconds();
    const HANDLE file =
        ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size;
    if (file == INVALID_HANDLE_VALUE || !::GetFileSizeEx(file, &size)) fail("cannot open " + path);
    const std::int64_t records = size.QuadPart / kRecord;
    for (std::int64_t record = 0; record < records; ++record) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, kRecord, &got, nullptr) || got != kRecord) {
            ::CloseHandle(file);
            fail("short read from " + path);
        }
    }
    ::CloseHandle(file);
    const std::int64_t end = monotonic_nanoseconds();
    return {records * static_cast<std::int64_t>(kRecord), seconds_between(begin, end)};
}

// No count of the system's is taken here: the run's own report stands for it, checked against
// the whole records of the file.
ProcessReadCount::ProcessReadCount() = default;
std::optional<std::int64_t> ProcessReadCount::bytes_since() const { return std::nullopt; }

std::vector<ReadContender> own_read_contenders() { return {}; }

void add_round_figures(const ReadRound& round, Figures& figures) {
    figures.add("run_to_loop", round.to_loop[kRun]);
    figures.add("loop_rate", round.rate[kLoop]);
}

void measure_after_rounds(const ReadOptions&, Figures& figures) {
    // One reading of a clock: the run's precise and coarse readings, and the tick count that
    // the coarse one asks whether time has moved on.
    speedtest::Win32Platform clock;
    figures.add("precise_clock_ns", nanoseconds_per_call([&] { return clock.milliseconds(); }));
    figures.add("coarse_clock_ns",
                nanoseconds_per_call([&] { return clock.coarse_milliseconds(); }));
    figures.add("tick_count_ns",
                nanoseconds_per_call([] { return static_cast<std::int64_t>(::GetTickCount64()); }));
}

std::string read_machine_line(const ReadOptions&) { return machine_line(); }

}  // namespace bench
