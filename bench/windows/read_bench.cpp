// The read benchmark's central pair on Windows: the read-speed test through the Windows
// platform against a bare loop of ReadFile calls of one record each, over the same cached
// file, side by side in interleaved rounds. Also what the clock readings cost, against what
// a record costs. Options: --size MIB (1024), --rounds N (21), --dir FOLDER (the current one).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/contenders.h"
#include "bench/stats.h"
#include "bench/tool_output.h"
#include "speedtest/run.h"
#include "speedtest/win32/win32_platform.h"

namespace {

// Writes a scratch file, reads it once untimed, then times two ways of reading it one after the
// other in each round. The two rates of a round are divided by each other at once, so that a
// machine growing slower or faster between rounds hardly moves the ratio, and the median of these
// ratios is held against this target. The clock readings are timed last, apart from the rounds,
// and printed beside the time one record takes. Failures travel as exceptions up to main, which
// turns them into an exit code.
constexpr double kTarget = 0.97;
constexpr auto kRecord = static_cast<DWORD>(speedtest::kRecordSize);

struct Options {
    std::int64_t mebibytes = 1024;
    int rounds = 21;
    std::string folder = ".";
};

Options parse_options(int argc, char** argv) {
    Options options;
    for (int at = 1; at < argc; ++at) {
        const std::string_view name = argv[at];
        // Each option takes a value, and this is checked before the name is, so an unknown name at
        // the very end is reported as lacking a value.
        if (at + 1 >= argc) throw std::runtime_error("no value after " + std::string(name));
        const char* value = argv[++at];
        if (name == "--size") {
            options.mebibytes = std::atoll(value);
        } else if (name == "--rounds") {
            options.rounds = std::atoi(value);
        } else if (name == "--dir") {
            options.folder = value;
        } else {
            throw std::runtime_error("unknown option " + std::string(name));
        }
    }
    // atoll and atoi give 0 for text that is no number, so "--size abc" ends here too.
    if (options.mebibytes < 1 || options.rounds < 1) throw std::runtime_error("bad option value");
    return options;
}

std::wstring wide(const std::string& utf8) {
    // UTF-16 needs no more units than UTF-8 needs bytes: a two-byte letter becomes one unit, a
    // four-byte character two. One call therefore suffices, and the text is cut to the length it
    // returns.
    std::wstring text(utf8.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                             text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": error " + std::to_string(::GetLastError()));
}

// The counter's seconds between two readings.
class Stopwatch {
public:
    Stopwatch() {
        LARGE_INTEGER frequency;
        ::QueryPerformanceFrequency(&frequency);
        frequency_ = static_cast<double>(frequency.QuadPart);
        ::QueryPerformanceCounter(&start_);
    }
    double seconds() const {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        // The frequency is in ticks a second: at 10,000,000, a difference of 25,000,000 ticks is
        // 2.5 seconds. The watch is not stopped by reading it.
        return static_cast<double>(now.QuadPart - start_.QuadPart) / frequency_;
    }

private:
    double frequency_;
    LARGE_INTEGER start_;
};

// The scratch file: written with bytes that do not compress, removed again at the end, also
// when the benchmark is stopped with Ctrl-C.
std::wstring g_scratch;

// Windows calls this on a thread of its own and passes nothing but the kind of event, so the path
// has to be in a global.
BOOL WINAPI remove_scratch_on_stop(DWORD) {
    ::DeleteFileW(g_scratch.c_str());
    return FALSE;  // and let the process end as it would
}

class ScratchFile {
public:
    ScratchFile(const std::string& path, std::int64_t bytes) : path_(path) {
        // The path is set before the handler is registered, and the handler before the file
        // exists, so that a stop during the long writing finds both in place.
        g_scratch = wide(path);
        ::SetConsoleCtrlHandler(remove_scratch_on_stop, TRUE);
        const HANDLE file = ::CreateFileW(g_scratch.c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) fail("cannot create " + path);
        std::vector<std::uint64_t> chunk(1 << 17);  // 1 MiB
        // The start value must not be 0: the shifts and exclusive ors below would then give 0 for
        // ever, and the file would compress very well.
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
            // WriteFile can succeed with fewer bytes than asked for, so the count is compared as
            // well.
            if (!::WriteFile(file, chunk.data(), size, &done, nullptr) || done != size) {
                ::CloseHandle(file);
                fail("cannot write " + path);
            }
            // The file grows by whole chunks of 1 MiB, so a size that is no multiple of that is
            // rounded up. The caller passes whole mebibytes.
            written += size;
        }
        ::CloseHandle(file);
    }
    ~ScratchFile() {
        ::DeleteFileW(g_scratch.c_str());
        ::SetConsoleCtrlHandler(remove_scratch_on_stop, FALSE);
    }
    // A copy's destructor would delete the file while the first object still stands for it.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Whole records by ReadFile, opened as the run opens, timed around opening, reading and closing.
bench::Timing time_bare_loop(const std::string& path) {
    // Static, so that each call reads into the same memory and the record does not lie on the
    // stack.
    alignas(64) static std::byte buffer[speedtest::kRecordSize];
    // Converted before the stopwatch starts, to keep it out of the timing.
    const std::wstring name = wide(path);
    const Stopwatch stopwatch;
    const HANDLE file =
        ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size;
    if (file == INVALID_HANDLE_VALUE || !::GetFileSizeEx(file, &size)) fail("cannot open " + path);
    // A remainder shorter than a record is left out, both from the reading and from the bytes
    // returned.
    const std::int64_t records = size.QuadPart / kRecord;
    for (std::int64_t record = 0; record < records; ++record) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, kRecord, &got, nullptr) || got != kRecord) {
            ::CloseHandle(file);
            fail("short read from " + path);
        }
    }
    ::CloseHandle(file);
    return {records * static_cast<std::int64_t>(kRecord), stopwatch.seconds()};
}

// The read-speed test as the window starts it, timed from outside; its bytes as it reports them.
bench::Timing time_speedtest_run(const std::string& path) {
    bench::QuietStatusLine status;
    const Stopwatch stopwatch;
    speedtest::run(path, 999, status);
    // Taken before the result line is parsed, so that the parsing does not count. The line's
    // kilobytes are of 1024 bytes, which makes the sum comparable with the bare loop's bytes.
    const double seconds = stopwatch.seconds();
    return {bench::parse_result_line(status.text()).kilobytes * 1024, seconds};
}

// Nanoseconds a call of `read` takes, over many calls.
template <typename Read>
double nanoseconds_per_call(Read read) {
    constexpr int kCalls = 2000000;
    std::int64_t sink = 0;
    const Stopwatch stopwatch;
    for (int call = 0; call < kCalls; ++call) sink += read();
    const double seconds = stopwatch.seconds();
    if (sink == 42) std::puts("");  // keeps the readings from being optimised away
    // 0.05 seconds for the 2,000,000 calls would be 25 ns each, the loop's own small cost
    // included.
    return seconds * 1e9 / kCalls;
}

int run_benchmark(const Options& options) {
    const std::string path = options.folder + "\\tarvesco-read-bench.bin";
    std::printf("Writing %lld MiB to %s...\n", static_cast<long long>(options.mebibytes),
                path.c_str());
    // Held by name for the whole function, so the file is deleted on leaving it, also by an
    // exception. The shift turns MiB into bytes: 1024 becomes 1,073,741,824.
    const ScratchFile scratch(path, options.mebibytes << 20);
    time_bare_loop(scratch.path());  // into the cache

    std::vector<double> ratios;
    std::vector<double> bare_rates;
    for (int round = 0; round < options.rounds; ++round) {
        bench::Timing run;
        bench::Timing bare;
        if (round % 2 == 0) {  // each goes first in every other round
            run = time_speedtest_run(scratch.path());
            bare = time_bare_loop(scratch.path());
        } else {
            bare = time_bare_loop(scratch.path());
            run = time_speedtest_run(scratch.path());
        }
        // Rates over different amounts would not be comparable, as opening and closing weigh more
        // on a smaller one.
        if (run.bytes != bare.bytes) throw std::runtime_error("the run read another amount");
        // 3.8 GB/s against 4.0 GB/s gives 0.95, below the target; above 1 the read-speed test was
        // the faster.
        ratios.push_back(run.bytes_per_second() / bare.bytes_per_second());
        bare_rates.push_back(bare.bytes_per_second());
    }

    speedtest::Win32Platform clock;
    const double precise = nanoseconds_per_call([&] { return clock.milliseconds(); });
    const double coarse = nanoseconds_per_call([&] { return clock.coarse_milliseconds(); });
    const double tick =
        nanoseconds_per_call([] { return static_cast<std::int64_t>(::GetTickCount64()); });
    // At 1e9 bytes a second a record takes as many nanoseconds as it has bytes, at 4e9 a quarter
    // of that. This is the measure for the cost of a clock reading.
    const double record = 1e9 * static_cast<double>(kRecord) / bench::median(bare_rates);

    const double ratio = bench::median(ratios);
    std::printf(
        "Read-speed test / bare ReadFile loop, %d rounds: median %.3f (range %.3f-%.3f), "
        "target >= %.2f\n",
        options.rounds, ratio, bench::smallest(ratios), bench::largest(ratios), kTarget);
    std::printf("Bare loop: %.0f MB/s median, %.0f ns a record\n", bench::median(bare_rates) / 1e6,
                record);
    std::printf("Clock readings: precise %.1f ns, coarse %.1f ns (tick count %.1f ns) a call\n",
                precise, coarse, tick);
    // Missing the target changes the output but not the exit code, which stays 0; 2 is for errors.
    if (ratio < kTarget) std::printf("Below the target.\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // The options are parsed inside the try, so that a wrong one is reported like other
        // errors.
        return run_benchmark(parse_options(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 2;
    }
}
