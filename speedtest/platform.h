// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace speedtest {

// The unit in which a file is sized and read.
inline constexpr std::size_t kRecordSize = 6144;
using Record = std::span<std::byte, kRecordSize>;

// What the run needs of the operating system: the file operations and the clock. Each
// operation that can fail returns 0 on success, or else an error code in the Windows system
// numbering (see error_codes in errors.h), whatever the platform, so that one fault gives
// one message everywhere.
class Platform {
public:
    using File = std::intptr_t;

    // Whether `path` names something that is not a folder. Names with wildcards in their last
    // component are judged by their first match.
    virtual bool exists(const std::string& path) = 0;
    // Opens an existing file for reading only, through the ordinary cached path, without
    // blocking and without taking the file away from other programs.
    virtual int open(const std::string& path, File& file) = 0;
    // The bytes that can be read from the start; 0 for what has no size (a pipe, a terminal).
    virtual int size(File file, std::int64_t& bytes) = 0;
    // Fills `into` with the next record; fewer bytes before the end of the file is an error.
    virtual int read(File file, Record into) = 0;
    virtual int close(File file) = 0;
    // Whole milliseconds of a clock that never jumps.
    virtual std::int64_t milliseconds() = 0;
    // The same clock as of its last tick: never ahead of milliseconds(), behind it by a tick
    // or two at most, and far cheaper to read. The run tests it before the records that are
    // far from the deadline, where the cost of a precise reading would show in the rate.
    virtual std::int64_t coarse_milliseconds() = 0;

protected:
    ~Platform() = default;
};

// The implementation for the platform this program is built for, for wrapping it; the run
// itself calls it directly (see native_platform.h).
Platform& native_platform();

}  // namespace speedtest
