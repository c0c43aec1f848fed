// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

namespace bench {

// The monotonic clock in nanoseconds that the run's milliseconds are cut from, so that the
// benchmarks' readings and the run's can be set side by side: CLOCK_MONOTONIC, and on Windows
// the performance counter.
inline std::int64_t monotonic_nanoseconds() {
#ifdef _WIN32
    static const std::int64_t frequency = [] {
        LARGE_INTEGER counts_per_second;
        ::QueryPerformanceFrequency(&counts_per_second);
        return counts_per_second.QuadPart;
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    // In two parts, so that no product overflows however long the system has run.
    constexpr std::int64_t kSecond = 1'000'000'000;
    return now.QuadPart / frequency * kSecond + now.QuadPart % frequency * kSecond / frequency;
#else
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
#endif
}

inline double seconds_between(std::int64_t begin_nanoseconds, std::int64_t end_nanoseconds) {
    return static_cast<double>(end_nanoseconds - begin_nanoseconds) / 1e9;
}

}  // namespace bench
