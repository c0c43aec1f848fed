// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <string>

#include "speedtest/errors.h"
#include "speedtest/platform.h"

namespace speedtest {

// Files through CreateFileW/ReadFile on the ordinary cached path, and the performance counter.
// Paths are UTF-8 here and UTF-16 for the system; error codes are GetLastError's own.
class Win32Platform final : public Platform {
public:
    Win32Platform();

    bool exists(const std::string& path) override;
    int open(const std::string& path, File& file) override;
    int size(File file, std::int64_t& bytes) override;
    int close(File file) override;

    // The two calls made for every record are defined here, so that the run's loop inlines
    // them: what it measures should be the reads.
    int read(File file, Record into) override {
        DWORD got = 0;
        if (!::ReadFile(handle(file), into.data(), static_cast<DWORD>(into.size()), &got, nullptr))
            [[unlikely]]
            return static_cast<int>(::GetLastError());
        // A disk file delivers less than asked only at its end.
        if (got != into.size()) [[unlikely]]
            return error_codes::kReadBeyondEnd;
        return 0;
    }
    std::int64_t milliseconds() override {
        LARGE_INTEGER counter;
        ::QueryPerformanceCounter(&counter);
        return whole_milliseconds(counter.QuadPart);
    }
    // A precise reading taken when the system's tick count last moved on. Both readings come
    // from the one counter, so this one is never ahead of milliseconds() and behind it by less
    // than one step of the tick count (16 ms at most); the tick count is only asked whether
    // time has moved, which costs a load from memory the system keeps up to date.
    std::int64_t coarse_milliseconds() override {
        const ULONGLONG tick = ::GetTickCount64();
        if (tick != last_tick_) [[unlikely]] {
            last_tick_ = tick;
            last_reading_ = milliseconds();
        }
        return last_reading_;
    }

private:
    static HANDLE handle(File file) { return reinterpret_cast<HANDLE>(file); }

    std::int64_t whole_milliseconds(std::int64_t counts) const {
        // In two parts, so that no product overflows however long the system has run.
        return counts / frequency_ * 1000 + counts % frequency_ * 1000 / frequency_;
    }

    std::int64_t frequency_;  // counts per second, fixed at boot
    ULONGLONG last_tick_ = 0;
    std::int64_t last_reading_ = 0;
};

}  // namespace speedtest
