#include "speedtest/run.h"

#include <cstddef>

#include "speedtest/errors.h"
#include "speedtest/formats.h"

namespace speedtest {
namespace {

// Receives every record of every run; its content is never looked at.
alignas(64) std::byte bloque[kRecordSize];

constexpr double kMillisecondsPerDay = 86400000.0;
constexpr long double kDaysPerSecond = 1.0L / 86400.0L;

// A clock reading as a fraction of a day, the unit the deadline and the elapsed time use.
double clock_reading(Platform& platform) {
    return static_cast<double>(platform.milliseconds()) / kMillisecondsPerDay;
}

void check(int error) {
    if (error != 0) [[unlikely]]
        throw IoError(error);
}

// The file of one run: closed by close() on the way through, or on the way out by a failure.
class OpenFile {
public:
    OpenFile(Platform& platform, const std::string& path) : platform_(platform) {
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
    Platform& platform_;
    Platform::File file_ = 0;
    bool open_ = true;
};

}  // namespace

void run(const std::string& path, std::int32_t limite, StatusLine& estado, Platform& platform) {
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
    const double t0 = clock_reading(platform);
    while (clock_reading(platform) == t0) {
    }
    const auto deadline =
        static_cast<double>(static_cast<long double>(t0) + limite * kDaysPerSecond);
    const double t_start = clock_reading(platform);

    // Nothing but the clock, the comparisons, the read and the counters: the reads are what
    // is measured.
    const Record record(bloque);
    while (clock_reading(platform) < deadline && remaining > 0) {
        check(platform.read(file.handle(), record));
        bytes_read += kRecord;
        remaining -= kRecord;
    }

    const double t_end = clock_reading(platform);
    const double seconds = (t_end - t_start) * 86400.0;
    const std::string elapsed = elapsed_text(seconds);
    file.close();
    const std::int64_t kilobytes = bytes_read / 1024;
    const std::int64_t kilobytes_per_second = rate(kilobytes, seconds);
    estado.set_text(decimal_text(kilobytes) + " KBytes / " + elapsed +
                    " segundos=" + decimal_text(kilobytes_per_second) + " KB/s");
}

}  // namespace speedtest
