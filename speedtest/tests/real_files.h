// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// Real files in a temporary folder, and the native platform counted, for the tests that run
// on this system's own files.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "speedtest/native_platform.h"
#include "speedtest/tests/test_support.h"

#ifdef _WIN32
#include <winioctl.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace speedtest::testing {

namespace fs = std::filesystem;

inline constexpr std::int64_t kRecord = 6144;

// The path of a UTF-8 name, and back: the program's paths are UTF-8 on every system.
inline fs::path from_utf8(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}
inline std::string to_utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Gives the file at `path` `size` bytes, creating it where it is missing; holes where it grows,
// so that a large file takes no disk. Another program may hold it open for reading meanwhile.
inline void set_file_size(const std::string& path, std::int64_t size) {
#ifdef _WIN32
    const HANDLE file =
        ::CreateFileW(from_utf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path << ": error " << ::GetLastError();
    DWORD ignored = 0;
    ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    EXPECT_TRUE(::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file))
        << path << ": error " << ::GetLastError();
    ::CloseHandle(file);
#else
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(descriptor, 0) << path;
    EXPECT_EQ(::ftruncate(descriptor, size), 0) << path;
    ::close(descriptor);
#endif
}

// A fresh folder for each test, removed afterwards.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        for (int attempt = 0; folder_.empty(); ++attempt) {
            ASSERT_LT(attempt, 100) << "no new folder in " << fs::temp_directory_path();
            const fs::path candidate =
                fs::temp_directory_path() / ("tarvesco-test-" + std::to_string(random()));
            if (fs::create_directory(candidate)) folder_ = candidate;
        }
    }
    // On Windows a file still open cannot be removed: this also tells whether one was left so.
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder_, error);
        EXPECT_FALSE(error) << "cannot remove " << folder_ << ": " << error.message();
    }

    // A file of `size` bytes in the folder; its path.
    std::string make_file(const std::string& name, std::int64_t size) {
        const std::string file = path(name);
        set_file_size(file, size);
        return file;
    }
    std::string path(const std::string& name) const { return to_utf8(folder_ / from_utf8(name)); }

    fs::path folder_;
};

// The native file operations, counted, with a clock from a script or the real one, and an
// interference of the test's own after the first record.
class RealFiles final : public Platform {
public:
    ScriptedClock clock;
    bool real_clock = false;
    std::function<void()> after_first_read;

    int files_open = 0;
    int reads = 0;

    bool exists(const std::string& path) override { return native_.exists(path); }
    int open(const std::string& path, File& file) override {
        const int error = native_.open(path, file);
        if (error == 0) ++files_open;
        return error;
    }
    int size(File file, std::int64_t& bytes) override { return native_.size(file, bytes); }
    int read(File file, Record into) override {
        const int error = native_.read(file, into);
        if (++reads == 1 && after_first_read) after_first_read();
        return error;
    }
    int close(File file) override {
        --files_open;
        return native_.close(file);
    }
    std::int64_t milliseconds() override {
        return real_clock ? native_.milliseconds() : clock.next();
    }
    std::int64_t coarse_milliseconds() override {
        return real_clock ? native_.coarse_milliseconds() : clock.next();
    }

    Outcome run(const std::string& path, std::int32_t limite = 999) {
        std::vector<std::string> log;
        return run_recorded(path, limite, *this, log);
    }

    // The error a run ends with, or else the first text it shows; the file closed either way.
    std::string first_report(const std::string& path) {
        const Outcome outcome = run(path);
        EXPECT_EQ(files_open, 0) << path;
        return outcome.error.empty() ? outcome.texts().front() : outcome.error;
    }

private:
    NativePlatform native_;
};

}  // namespace speedtest::testing
