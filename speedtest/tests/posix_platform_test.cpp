// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// Real files, folders, links, pipes and devices through the POSIX implementation.
#include "speedtest/posix/posix_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "speedtest/tests/real_files.h"

namespace speedtest {
namespace {

using testing::kRecord;
using testing::Outcome;
using testing::RealFiles;
using testing::ScriptedClock;
namespace fs = testing::fs;

using Exists = testing::TempFolder;

TEST_F(Exists, NamesThatAreNoFileAreMissing) {
    make_file("data", 10);
    make_file(" spaced ", 10);
    fs::create_directory(path("folder"));
    fs::create_symlink("loop", path("loop"));
    fs::create_symlink("nowhere", path("dangling"));
    fs::create_symlink("data", path("link"));
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);

    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {path("data"), true},
        {path("link"), true},
        {path("pipe"), true},
        {"/dev/null", true},
        {path(" spaced "), true},
        {path("spaced"), false},  // names are used as typed, never trimmed
        {path(" data"), false},
        {path("data "), false},
        {"", false},
        {path("none"), false},
        {path("folder"), false},
        {folder_.string(), false},
        {path("data/"), false},
        {path("dangling"), false},
        {path("loop"), false},
        {path(std::string(5000, 'a')), false},
    };
    PosixPlatform platform;
    for (const auto& c : cases) EXPECT_EQ(platform.exists(c.path), c.exists) << c.path;
}

// A name with wildcards stands for its first match in name order; such a name cannot be
// opened, unless a file of that very name exists.
TEST_F(Exists, WildcardsAreJudgedByTheFirstMatch) {
    make_file("b.dat", kRecord);
    make_file("c.dat", kRecord);
    fs::create_directory(path("a.dir"));
    make_file("ab.txt", kRecord);
    make_file("x*.lit", 2 * kRecord);

    const struct {
        std::string name;
        bool exists;
        std::string outcome;  // the error of a run, or its announcement
    } cases[] = {
        {"*.dat", true, "IoError 123: I/O error 123"},
        {"?.dat", true, "IoError 123: I/O error 123"},
        {"a*", false, "Fichero no existente"},  // a.dir comes first
        {"ab*", true, "IoError 123: I/O error 123"},
        {"*.none", false, "Fichero no existente"},
        {"x*.lit", true, "Leyendo del fichero 12288 bytes."},
        {"[b].dat", false, "Fichero no existente"},  // brackets are no wildcards
    };
    PosixPlatform platform;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform.exists(path(c.name)), c.exists);
        EXPECT_EQ(RealFiles().first_report(path(c.name)), c.outcome);
    }
}

TEST(ErrorCodes, FollowTheWindowsNumbering) {
    const struct {
        int errno_value;
        int code;
    } cases[] = {
        {ENOENT, 2},         {ENOTDIR, 3},  {EMFILE, 4},        {ENFILE, 4},
        {EACCES, 5},         {EPERM, 5},    {EISDIR, 5},        {EIO, 1117},
        {ENAMETOOLONG, 206}, {ELOOP, 1921}, {EHOSTUNREACH, 31},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windows_error_code(c.errno_value), c.code) << c.errno_value;
}

// A block device has no length of its own in its status; it is sized by where its end lies,
// as the kernel counts its 512-byte sectors.
TEST(Size, BlockDevicesBySectorCount) {
    if (!fs::exists("/sys/block")) GTEST_SKIP() << "no /sys/block";
    PosixPlatform platform;
    int devices_sized = 0;
    for (const auto& entry : fs::directory_iterator("/sys/block")) {
        const std::string device = "/dev/" + entry.path().filename().string();
        std::ifstream sectors_file(entry.path() / "size");
        std::int64_t sectors = 0;
        if (!(sectors_file >> sectors) || sectors == 0) continue;
        Platform::File file = 0;
        if (platform.open(device, file) != 0) continue;  // not ours to read
        std::int64_t bytes = -1;
        EXPECT_EQ(platform.size(file, bytes), 0) << device;
        EXPECT_EQ(bytes, sectors * 512) << device;
        EXPECT_EQ(platform.close(file), 0);
        ++devices_sized;
    }
    if (devices_sized == 0) GTEST_SKIP() << "no block device that may be read here";
}

using Runs = testing::TempFolder;

// Names that are no regular file: nothing to read, no hang.
TEST_F(Runs, PipesAndDevicesHaveNothingToRead) {
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);  // no writer
    for (const std::string& name :
         {path("pipe"), std::string("/dev/null"), std::string("/dev/zero")}) {
        SCOPED_TRACE(name);
        RealFiles files;
        files.clock = ScriptedClock({0, 1, 1, 1, 1, 1});  // no tick from start to end
        const Outcome outcome = files.run(name);
        EXPECT_EQ(outcome.texts(), std::vector<std::string>{"Leyendo del fichero 0 bytes."});
        EXPECT_EQ(outcome.error, "FloatError: Invalid floating point operation");
        EXPECT_EQ(files.reads, 0);
        EXPECT_EQ(files.files_open, 0);
    }
}

TEST_F(Runs, ALinkThatLoopsIsMissing) {
    fs::create_symlink("loop", path("loop"));
    RealFiles files;
    const Outcome outcome = files.run(path("loop"));
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.texts(), std::vector<std::string>{"Fichero no existente"});
}

// Run as another user when the tests run as root, since root may read anything.
TEST_F(Runs, FileYouMayNotRead) {
    const std::string file = make_file("secret", kRecord);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);

    const auto attempt = [&] {
        RealFiles files;
        const Outcome outcome = files.run(file);
        return outcome.error == "IoError 5: File access denied" && outcome.texts().empty() &&
               files.files_open == 0;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(attempt());
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && attempt() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace speedtest
