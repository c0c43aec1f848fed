// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The read benchmark's central pair on Windows: the read-speed test through the Windows
// platform against a bare loop of ReadFile calls of one record each, over the same cached
// file, side by side in interleaved rounds. Also what the clock readings cost, against what
// a record costs.
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/clock.h"
#include "bench/machine.h"
#include "bench/report.h"
#include "bench/tool_output.h"
#include "speedtest/run.h"
#include "speedtest/win32/win32_platform.h"
#include "win32/text.h"

namespace bench {
namespace {

// Of its figures: one for each build.
constexpr std::string_view kFile =
    sizeof(void*) == 8 ? "windows-x64-read.tsv" : "windows-x86-read.tsv";
constexpr auto kRecord = static_cast<DWORD>(speedtest::kRecordSize);

struct Options : CommonOptions {
    int mebibytes = 1024;
    std::string folder = ".";
    std::string no_verdict;
};

// From its second character: the text starts on the next line.
constexpr const char* kUsage = &R"(
usage: tarvesco_read_bench_windows [--size MIB] [--rounds N] [--dir FOLDER] [--out FOLDER]
                                   [--no-verdict REASON]
  --size MIB            the size of the file read (default 1024)
  --rounds N            rounds, each reading the file by the run and by the loop (default 31)
  --dir FOLDER          where the file is written, and removed again (default: the current one)
  --out FOLDER          also write the figures there (windows-x64-read.tsv or
                        windows-x86-read.tsv), for bench/render.py
  --no-verdict REASON   print the figures without judging them, saying why (an emulated
                        processor measures behaviour, not speed)
)"[1];

Options parse_command_line(int argc, char** argv) {
    Options options;
    options.rounds = 31;
    parse_options(argc, argv, kUsage, options,
                  {{"--size", &options.mebibytes},
                   {"--dir", &options.folder},
                   {"--no-verdict", &options.no_verdict}});
    return options;
}

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": error " + std::to_string(::GetLastError()));
}

// The scratch file: written with bytes that do not compress, removed again at the end, also
// when the benchmark is stopped with Ctrl-C.
std::wstring g_scratch;

BOOL WINAPI remove_scratch_on_stop(DWORD) {
    ::DeleteFileW(g_scratch.c_str());
    return FALSE;  // and let the process end as it would
}

class ScratchFile {
public:
    ScratchFile(const std::string& path, std::int64_t bytes) : path_(path) {
        g_scratch = win32::to_wide(path);
        ::SetConsoleCtrlHandler(remove_scratch_on_stop, TRUE);
        const HANDLE file = ::CreateFileW(g_scratch.c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) fail("cannot create " + path);
        std::vector<std::uint64_t> chunk(1 << 17);  // 1 MiB
        std::uint64_t state = 0x9E3779B97F4A7C15u;
        for (std::int64_t written = 0; written < bytes;) {
            for (auto& word : chunk) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                word = state;
            }
            DWORD done = 0;
            const auto size = static_cast<DWORD>(chunk.size() * sizeof chunk[0]);
            if (!::WriteFile(file, chunk.data(), size, &done, nullptr) || done != size) {
                ::CloseHandle(file);
                fail("cannot write " + path);
            }
            written += size;
        }
        ::CloseHandle(file);
    }
    ~ScratchFile() {
        ::DeleteFileW(g_scratch.c_str());
        ::SetConsoleCtrlHandler(remove_scratch_on_stop, FALSE);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Whole records by ReadFile, opened as the run opens, timed around opening, reading and closing.
Timing time_readfile_loop(const std::string& path) {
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

// The read-speed test as the window starts it, timed from outside; its bytes as it reports them.
Timing time_windows_run(const std::string& path) {
    QuietStatusLine status;
    const std::int64_t begin = monotonic_nanoseconds();
    speedtest::run(path, 999, status);
    const std::int64_t end = monotonic_nanoseconds();
    return {parse_result_line(status.text()).kilobytes * 1024, seconds_between(begin, end)};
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

void run_benchmark(int argc, char** argv) {
    const Options options = parse_command_line(argc, argv);
    say("Read benchmark of the Windows program on " + describe_host());

    const std::string path = options.folder + "\\tarvesco-read-bench.bin";
    say("Writing " + std::to_string(options.mebibytes) + " MiB to " + path + " ...");
    const ScratchFile scratch(path, std::int64_t{options.mebibytes} << 20);
    time_readfile_loop(scratch.path());  // into the cache

    say("Run / ReadFile loop, " + std::to_string(options.rounds) + " rounds:");
    Figures figures;
    figures.add("mebibytes", options.mebibytes);
    figures.add("record_bytes", static_cast<double>(speedtest::kRecordSize));
    for (int round = 0; round < options.rounds; ++round) {
        Timing run;
        Timing bare;
        if (round % 2 == 0) {  // each goes first in every other round
            run = time_windows_run(scratch.path());
            bare = time_readfile_loop(scratch.path());
        } else {
            bare = time_readfile_loop(scratch.path());
            run = time_windows_run(scratch.path());
        }
        if (run.bytes != bare.bytes) throw std::runtime_error("the run read another amount");
        const double run_to_loop = run.bytes_per_second() / bare.bytes_per_second();
        figures.add("run_to_loop", run_to_loop);
        figures.add("loop_rate", bare.bytes_per_second());
        say("  round " + std::to_string(round + 1) + ": run " +
            fixed(run.bytes_per_second() / kMiB, 0) + ", loop " +
            fixed(bare.bytes_per_second() / kMiB, 0) + " MiB/s; run / loop " +
            fixed(run_to_loop, 3));
    }

    // One reading of a clock: the run's precise and coarse readings, and the tick count that
    // the coarse one asks whether time has moved on.
    speedtest::Win32Platform clock;
    figures.add("precise_clock_ns", nanoseconds_per_call([&] { return clock.milliseconds(); }));
    figures.add("coarse_clock_ns",
                nanoseconds_per_call([&] { return clock.coarse_milliseconds(); }));
    figures.add("tick_count_ns",
                nanoseconds_per_call([] { return static_cast<std::int64_t>(::GetTickCount64()); }));
    if (!options.no_verdict.empty()) figures.add("no_verdict", options.no_verdict);
    figures.add("machine", machine_line());
    figures.write(options.out_folder, std::string(kFile));
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) { return bench::exit_code_of(bench::run_benchmark, argc, argv); }
