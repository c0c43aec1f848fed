// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "speedtest/run.h"

#include <cstddef>

#include "speedtest/errors.h"
#include "speedtest/formats.h"
#include "speedtest/native_platform.h"

namespace speedtest {
namespace {

// Receives every record of every run; its content is never looked at.
alignas(64) std::byte bloque[kRecordSize];

constexpr double kSecondsPerDay = 86400.0;
constexpr double kMillisecondsPerDay = kSecondsPerDay * 1000.0;
// Longer than the coarse clock can lag behind the precise one: a few ticks of the kernel.
constexpr std::int64_t kPreciseStretchMilliseconds = 50;
constexpr long double kDaysPerSecond = 1.0L / kSecondsPerDay;

// A clock reading as a fraction of a day, the unit of the deadline and the elapsed time.
double fraction_of_day(std::int64_t milliseconds) {
    return static_cast<double>(milliseconds) / kMillisecondsPerDay;
}

// The first reading at or past the deadline, near `estimate`; the loop compares whole
// milliseconds with it and still stops where the fractions of a day would stop it.
std::int64_t first_reading_at(double deadline, std::int64_t estimate) {
    const auto reaches = [deadline](std::int64_t milliseconds) {
        return fraction_of_day(milliseconds) >= deadline;
    };
    while (!reaches(estimate)) ++estimate;
    while (reaches(estimate - 1)) --estimate;
    return estimate;
}

void check(int error) {
    if (error != 0) [[unlikely]]
        throw IoError(error);
}

// The file of one run: closed by close() on the way through, or on the way out by a failure.
template <class AnyPlatform>
class OpenFile {
public:
    OpenFile(AnyPlatform& platform, const std::string& path) : platform_(platform) {
        check(platform_.open(path, file_));
    }
    ~OpenFile() {
        if (open_) platform_.close(file_);  // already failing: a second error would hide it
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    Platform::File handle() const { return file_; }

    void close() {
        open_ = false;  // even a failed close has released the file
        check(platform_.close(file_));
    }

private:
    AnyPlatform& platform_;
    Platform::File file_ = 0;
    bool open_ = true;
};

// The run on one type of platform: on the native one, whose class is final, the calls in the
// loop are direct and inlined.
template <class AnyPlatform>
void run_on(const std::string& path, std::int32_t limite, StatusLine& estado,
            AnyPlatform& platform) {
    if (!platform.exists(path)) {
        estado.set_text("Fichero no existente");
        return;
    }
    OpenFile file(platform, path);
    std::int64_t size = 0;
    check(platform.size(file.handle(), size));
    constexpr auto kRecord = static_cast<std::int64_t>(kRecordSize);
    std::int64_t remaining = size / kRecord * kRecord;  // a shorter tail is never read
    std::int64_t bytes_read = 0;

    estado.set_text("Leyendo del fichero " + decimal_text(remaining) + " bytes.");
    estado.repaint();

    // Start on a clock tick, so the first step of the clock is not part of the measurement;
    // the deadline still counts from the reading before the wait.
    const std::int64_t t0 = platform.milliseconds();
    while (platform.milliseconds() == t0) {
    }
    const auto deadline = static_cast<double>(static_cast<long double>(fraction_of_day(t0)) +
                                              limite * kDaysPerSecond);
    const std::int64_t t_start = platform.milliseconds();
    const std::int64_t deadline_reading = first_reading_at(deadline, t0 + limite * 1000LL);

    // Nothing but the clock, the comparisons, the read and the counters: the reads are what
    // is measured. Far from the deadline the clock's last tick is enough to tell it is not
    // there yet; the last stretch before it, and the test after the last record, read the
    // clock precisely, so that the loop stops where a precise clock would stop it.
    const Record record(bloque);
    const auto read_record = [&] {
        check(platform.read(file.handle(), record));
        bytes_read += kRecord;
        remaining -= kRecord;
    };
    const std::int64_t precise_from = deadline_reading - kPreciseStretchMilliseconds;
    while (remaining > 0 && platform.coarse_milliseconds() < precise_from) read_record();
    while (platform.milliseconds() < deadline_reading && remaining > 0) read_record();

    const std::int64_t t_end = platform.milliseconds();
    const double seconds = (fraction_of_day(t_end) - fraction_of_day(t_start)) * kSecondsPerDay;
    const std::string elapsed = elapsed_text(seconds);
    file.close();
    const std::int64_t kilobytes = bytes_read / 1024;
    const std::int64_t kilobytes_per_second = rate(kilobytes, seconds);
    estado.set_text(decimal_text(kilobytes) + " KBytes / " + elapsed +
                    " segundos=" + decimal_text(kilobytes_per_second) + " KB/s");
}

}  // namespace

void run(const std::string& path, std::int32_t limite, StatusLine& estado) {
    static NativePlatform platform;
    run_on(path, limite, estado, platform);
}

void run(const std::string& path, std::int32_t limite, StatusLine& estado, Platform& platform) {
    run_on(path, limite, estado, platform);
}

}  // namespace speedtest
