// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include "speedtest/platform.h"

namespace speedtest {

// Files through open(2)/read(2) on the ordinary cached path, and CLOCK_MONOTONIC.
class PosixPlatform final : public Platform {
public:
    bool exists(const std::string& path) override;
    int open(const std::string& path, File& file) override;
    int size(File file, std::int64_t& bytes) override;
    int close(File file) override;

    // The two calls made for every record are defined here, so that the run's loop inlines
    // them: what it measures should be the reads.
    int read(File file, Record into) override {
        const ssize_t got = ::read(static_cast<int>(file), into.data(), into.size());
        if (got == static_cast<ssize_t>(into.size())) [[likely]]
            return 0;
        return finish_read(file, into, got);
    }
    std::int64_t milliseconds() override { return read_clock(CLOCK_MONOTONIC); }
    std::int64_t coarse_milliseconds() override {
#ifdef CLOCK_MONOTONIC_COARSE
        return read_clock(CLOCK_MONOTONIC_COARSE);
#else
        return read_clock(CLOCK_MONOTONIC);
#endif
    }

private:
    static std::int64_t read_clock(clockid_t clock) {
        timespec now{};
        ::clock_gettime(clock, &now);
        return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }

    // After a read that delivered `got` bytes instead of a whole record: go on reading, or
    // say why not.
    static int finish_read(File file, Record into, ssize_t got);
};

// The Windows system error code nearest to an errno value.
int windows_error_code(int errno_value);

}  // namespace speedtest
