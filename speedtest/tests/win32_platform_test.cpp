// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// Real files, folders, devices, pipes and the clock through the Windows implementation.
#include "speedtest/win32/win32_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "speedtest/tests/real_files.h"

namespace speedtest {
namespace {

using testing::from_utf8;
using testing::kRecord;
using testing::Outcome;
using testing::RealFiles;
using testing::ScriptedClock;
namespace fs = testing::fs;

// A handle of the test's own, closed at the end of the scope.
class Held {
public:
    explicit Held(HANDLE handle) : handle_(handle) {}
    ~Held() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Another program's hold on a file: the access it has and what it lets others do.
Held hold(const std::string& path, DWORD access, DWORD share) {
    return Held(::CreateFileW(from_utf8(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

FILETIME file_time(std::uint64_t hundred_nanoseconds_since_1601) {
    return {static_cast<DWORD>(hundred_nanoseconds_since_1601),
            static_cast<DWORD>(hundred_nanoseconds_since_1601 >> 32)};
}

class Win32Files : public testing::TempFolder {
protected:
    void TearDown() override {  // read-only and system files are not removed as they are
        for (const auto& entry : fs::directory_iterator(folder_))
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        TempFolder::TearDown();
    }

    std::string make_file_with(const std::string& name, DWORD attributes) {
        const std::string file = make_file(name, 10);
        EXPECT_TRUE(::SetFileAttributesW(from_utf8(file).c_str(), attributes)) << file;
        return file;
    }
    std::string make_file_dated(const std::string& name, FILETIME written) {
        const std::string file = make_file(name, 10);
        const Held held = hold(file, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_TRUE(::SetFileTime(held.get(), nullptr, nullptr, &written)) << file;
        return file;
    }
};

using Exists = Win32Files;

// Anything a directory search finds that is no folder, whatever its attributes and dates.
TEST_F(Exists, NamesThatAreNoFolder) {
    make_file("data", 10);
    fs::create_directory(from_utf8(path("folder")));
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {path("data"), true},
        {make_file_with("hidden", FILE_ATTRIBUTE_HIDDEN), true},
        {make_file_with("system", FILE_ATTRIBUTE_SYSTEM), true},
        {make_file_with("both", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), true},
        {make_file_with("read-only", FILE_ATTRIBUTE_READONLY), true},
        {make_file_dated("1970", file_time(116444736000000000)), true},
        {make_file_dated("1601", file_time(1)), true},
        {make_file_dated("2200", file_time(186000000000000000)), true},
        {path("none"), false},
        {path("folder"), false},
        {path("none\\data"), false},
        {path("data\\"), false},
        {"", false},
        {"\xff\xfe", false},                 // no UTF-8: names no file
        {path("data") + '\0' + "x", false},  // nor does a name with a NUL in it
    };
    Win32Platform platform;
    for (const auto& c : cases) EXPECT_EQ(platform.exists(c.path), c.exists) << c.path;
}

// A wildcard name stands for its first match in the order the system returns; here every
// match agrees, as that order is the file system's own. It cannot be opened.
TEST_F(Exists, WildcardsAreJudgedByTheFirstMatch) {
    make_file("b.dat", kRecord);
    make_file("c.dat", kRecord);
    fs::create_directory(from_utf8(path("a.dir")));
    const struct {
        std::string name;
        bool exists;
        std::string outcome;  // the error of a run, or its text
    } cases[] = {
        {"*.dat", true, "IoError 123: I/O error 123"},
        {"?.dat", true, "IoError 123: I/O error 123"},
        {"a.*", false, "Fichero no existente"},  // a folder only
        {"*.none", false, "Fichero no existente"},
    };
    Win32Platform platform;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform.exists(path(c.name)), c.exists);
        EXPECT_EQ(RealFiles().first_report(path(c.name)), c.outcome);
    }
}

using Open = Win32Files;

// The system's own error codes, and 1113 for a path that is no UTF-8.
TEST_F(Open, FailsWithTheSystemsErrorCode) {
    make_file("data", kRecord);
    fs::create_directory(from_utf8(path("folder")));
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {path("none"), ERROR_FILE_NOT_FOUND},       {path("none\\data"), ERROR_PATH_NOT_FOUND},
        {path("folder"), ERROR_ACCESS_DENIED},      {path("*.dat"), ERROR_INVALID_NAME},
        {"\xff\xfe", ERROR_NO_UNICODE_TRANSLATION}, {path("data") + '\0' + "x", ERROR_INVALID_NAME},
    };
    Win32Platform platform;
    for (const auto& c : cases) {
        Platform::File file = 0;
        EXPECT_EQ(platform.open(c.path, file), c.error) << c.path;
    }
}

// The file is opened to read only, letting others read and write it but not delete it; a
// program that holds it without sharing keeps the run out with the sharing violation, 32.
TEST_F(Open, SharesReadingAndWritingOnly) {
    const std::string file = make_file("shared", kRecord);
    const struct {
        const char* name;
        DWORD access, share;
        std::string outcome;  // the error of a run, or its announcement
    } cases[] = {
        {"held_without_sharing", GENERIC_READ, 0, "IoError 32: I/O error 32"},
        {"held_sharing_writing_only", GENERIC_READ, FILE_SHARE_WRITE, "IoError 32: I/O error 32"},
        {"written_by_another", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
         "Leyendo del fichero 6144 bytes."},
        {"held_for_deleting", DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         "IoError 32: I/O error 32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Held held = hold(file, c.access, c.share);
        ASSERT_NE(held.get(), INVALID_HANDLE_VALUE) << ::GetLastError();
        EXPECT_EQ(RealFiles().first_report(file), c.outcome);
    }
}

using Runs = testing::TempFolder;

TEST_F(Runs, UnicodeNames) {
    const std::string folder = path("carpeta ñandú 日本");
    fs::create_directory(from_utf8(folder));
    const std::string file = folder + "\\fichero \xF0\x9F\x99\x82 ó.bin";  // an emoji: a pair
    testing::set_file_size(file, 2 * kRecord);
    RealFiles files;
    files.clock = ScriptedClock({0, 1, 1, 1, 1, 1, 2});
    const Outcome outcome = files.run(file);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.texts(), (std::vector<std::string>{"Leyendo del fichero 12288 bytes.",
                                                         "12 KBytes / 0.00 segundos=12000 KB/s"}));
    EXPECT_EQ(files.reads, 2);
}

// A pipe server waiting for a client that it never writes to.
class SilentPipe {
public:
    explicit SilentPipe(const std::string& name)
        : pipe_(::CreateNamedPipeW(from_utf8(name).c_str(), PIPE_ACCESS_OUTBOUND,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr)) {}
    bool made() const { return pipe_.get() != INVALID_HANDLE_VALUE; }

private:
    Held pipe_;
};

// Devices and pipes have no size: they are opened, count as empty and are never read, so
// nothing waits for input. Which of them a directory search finds is the system's affair.
TEST_F(Runs, DevicesAndPipesAreNeverRead) {
    const std::string silent =
        "\\\\.\\pipe\\tarvesco-silent-" + std::to_string(::GetCurrentProcessId());
    const SilentPipe pipe(silent);
    ASSERT_TRUE(pipe.made()) << ::GetLastError();

    // The pipe without a writer is open and sized by the platform itself.
    Win32Platform platform;
    Platform::File file = 0;
    ASSERT_EQ(platform.open(silent, file), 0);
    std::int64_t bytes = -1;
    EXPECT_EQ(platform.size(file, bytes), 0);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(platform.close(file), 0);

    const SilentPipe another(silent + "-run");
    for (const std::string& name :
         {std::string("CON"), std::string("CONIN$"), std::string("NUL"), std::string("COM1"),
          std::string("\\\\.\\pipe\\tarvesco-none"), silent + "-run"}) {
        SCOPED_TRACE(name);
        RealFiles files;
        files.clock = ScriptedClock({0, 1, 1, 1, 1});  // no tick from start to end
        const Outcome outcome = files.run(name);
        EXPECT_EQ(files.reads, 0);
        EXPECT_EQ(files.files_open, 0);
        if (!outcome.texts().empty() && outcome.texts().front() != "Fichero no existente") {
            EXPECT_EQ(outcome.texts(), std::vector<std::string>{"Leyendo del fichero 0 bytes."});
        }
    }
}

// The coarse reading against the precise one, many times over a few ticks of the tick count:
// never ahead, never behind by more than two of its 16 ms steps, and moving along with it.
TEST(Clock, CoarseReadingKeepsToThePreciseOne) {
    Win32Platform platform;
    const std::int64_t first = platform.milliseconds();
    std::int64_t coarse = platform.coarse_milliseconds();
    std::int64_t precise = platform.milliseconds();
    std::int64_t largest_lag = 0;
    int readings = 0;
    while (precise - first < 200) {
        const std::int64_t next_coarse = platform.coarse_milliseconds();
        const std::int64_t next_precise = platform.milliseconds();
        ASSERT_GE(next_coarse, coarse);
        ASSERT_GE(next_precise, precise);
        ASSERT_LE(next_coarse, next_precise);
        coarse = next_coarse;
        precise = next_precise;
        largest_lag = std::max(largest_lag, precise - coarse);
        ++readings;
    }
    EXPECT_LE(largest_lag, 32) << "over " << readings << " readings";
    EXPECT_GE(coarse - first, 200 - 32);
}

}  // namespace
}  // namespace speedtest
