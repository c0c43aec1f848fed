// Real files, folders, links, pipes and devices through the POSIX implementation.
#include "speedtest/posix/posix_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "speedtest/errors.h"
#include "speedtest/tests/test_support.h"

namespace speedtest {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::ScriptedClock;

constexpr std::int64_t kRecord = 6144;

// A fresh folder for each test, removed afterwards.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarvesco-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A file of `size` bytes; holes where the size is large, so it takes no disk.
    std::string make_file(const std::string& name, std::int64_t size) {
        const std::string path = (folder_ / name).string();
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(descriptor, 0) << path;
        EXPECT_EQ(::ftruncate(descriptor, size), 0);
        ::close(descriptor);
        return path;
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

// The real file operations, counted, with the clock and an interference of the test's own.
class RealFiles final : public Platform {
public:
    ScriptedClock clock;
    bool real_clock = false;
    std::function<void()> after_first_read;

    int files_open = 0;
    int reads = 0;

    bool exists(const std::string& path) override { return posix_.exists(path); }
    int open(const std::string& path, File& file) override {
        const int error = posix_.open(path, file);
        if (error == 0) ++files_open;
        return error;
    }
    int size(File file, std::int64_t& bytes) override { return posix_.size(file, bytes); }
    int read(File file, Record into) override {
        const int error = posix_.read(file, into);
        if (++reads == 1 && after_first_read) after_first_read();
        return error;
    }
    int close(File file) override {
        --files_open;
        return posix_.close(file);
    }
    std::int64_t milliseconds() override {
        return real_clock ? posix_.milliseconds() : clock.next();
    }
    std::int64_t coarse_milliseconds() override {
        return real_clock ? posix_.coarse_milliseconds() : clock.next();
    }

    Outcome run(const std::string& path, std::int32_t limite = 999) {
        std::vector<std::string> log;
        return testing::run_recorded(path, limite, *this, log);
    }

private:
    PosixPlatform posix_;
};

using Exists = TempFolder;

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
        RealFiles files;
        const Outcome outcome = files.run(path(c.name));
        EXPECT_EQ(outcome.error.empty() ? outcome.texts().front() : outcome.error, c.outcome);
        EXPECT_EQ(files.files_open, 0);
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

using Runs = TempFolder;

// The example of a finished run, read from a real file with a clock that takes 3.52 s.
TEST_F(Runs, ExampleRunOnARealFile) {
    RealFiles files;
    std::vector<std::int64_t> readings = {0, 1, 1};  // t0, the tick, start
    readings.insert(readings.end(), 3457, 1);        // before each record and once more
    readings.push_back(3521);                        // end
    files.clock = ScriptedClock(readings);
    const Outcome outcome = files.run(make_file("example", 3456 * kRecord + 1000));
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.texts(), (std::vector<std::string>{
                                   "Leyendo del fichero 21233664 bytes.",
                                   "20736 KBytes / 3.52 segundos=5891 KB/s",
                               }));
    EXPECT_EQ(files.reads, 3456);
    EXPECT_EQ(files.files_open, 0);
}

// The run as the window starts it, on this platform's own files and clock.
TEST_F(Runs, NativeRunOnARealFile) {
    std::vector<std::string> log;
    testing::RecordingStatus status(log);
    std::string error;
    try {
        run(make_file("real", 20000 * kRecord + 5), 999, status);
    } catch (const FloatError& fault) {  // a machine may read it all within a millisecond
        error = fault.what();
    }
    ASSERT_EQ(log.size(), error.empty() ? 3u : 2u);
    EXPECT_EQ(log[0], "text: Leyendo del fichero 122880000 bytes.");
    EXPECT_EQ(log[1], "repaint");
    if (error.empty()) {
        const std::regex result(R"(text: 120000 KBytes / \d+\.\d\d segundos=\d+ KB/s)");
        EXPECT_TRUE(std::regex_match(log[2], result)) << log[2];
    } else {
        EXPECT_EQ(error, "Floating point division by zero");
    }
}

// Short files and names that are no regular file: nothing to read, no hang.
TEST_F(Runs, NothingOrLittleToRead) {
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);  // no writer
    const struct {
        std::string path;
        const char* announcement;
        int reads;
    } cases[] = {
        {make_file("empty", 0), "Leyendo del fichero 0 bytes.", 0},
        {make_file("short", 6143), "Leyendo del fichero 0 bytes.", 0},
        {make_file("one", 6144), "Leyendo del fichero 6144 bytes.", 1},
        {make_file("tail", 10000), "Leyendo del fichero 6144 bytes.", 1},
        {path("pipe"), "Leyendo del fichero 0 bytes.", 0},
        {"/dev/null", "Leyendo del fichero 0 bytes.", 0},
        {"/dev/zero", "Leyendo del fichero 0 bytes.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RealFiles files;
        files.clock = ScriptedClock({0, 1, 1, 1, 1, 1});  // no tick from start to end
        const Outcome outcome = files.run(c.path);
        EXPECT_EQ(outcome.texts(), std::vector<std::string>{c.announcement});
        EXPECT_EQ(outcome.error, c.reads == 0 ? "FloatError: Invalid floating point operation"
                                              : "FloatError: Floating point division by zero");
        EXPECT_EQ(files.reads, c.reads);
        EXPECT_EQ(files.files_open, 0);
    }
}

TEST_F(Runs, MissingNamesSaySo) {
    fs::create_directory(path("folder"));
    fs::create_symlink("loop", path("loop"));
    for (const std::string& name :
         {std::string(), path("none"), path("folder"), path("loop"), path(std::string(5000, 'a')),
          std::string("Introduce aquí el fichero")}) {
        RealFiles files;
        const Outcome outcome = files.run(name);
        EXPECT_EQ(outcome.error, "") << name;
        EXPECT_EQ(outcome.texts(), std::vector<std::string>{"Fichero no existente"}) << name;
    }
}

TEST_F(Runs, FileShortenedDuringTheRun) {
    const std::string file = make_file("shrinking", 100 * kRecord);
    RealFiles files;
    files.after_first_read = [&] { ASSERT_EQ(::truncate(file.c_str(), 2 * kRecord + 10), 0); };
    const Outcome outcome = files.run(file);
    EXPECT_EQ(outcome.error, "IoError 100: Read beyond end of file");
    EXPECT_EQ(outcome.texts(), std::vector<std::string>{"Leyendo del fichero 614400 bytes."});
    EXPECT_EQ(files.reads, 3);
    EXPECT_EQ(files.files_open, 0);
}

// 2 GiB + 4 KiB is the first size whose byte count needs more than 31 bits, 4 GiB + 6144 the
// first whose size needs more than 32.
TEST_F(Runs, SparseFilesOfTwoAndFourGibibytesAreReadInFull) {
    const struct {
        std::int64_t size;
        const char* announcement;
        const char* kilobytes;
    } cases[] = {
        {2147483648 + 4096, "Leyendo del fichero 2147487744 bytes.", "2097156 KBytes / "},
        {4294967296 + 6144, "Leyendo del fichero 4294969344 bytes.", "4194306 KBytes / "},
    };
    for (const auto& c : cases) {
        RealFiles files;
        files.real_clock = true;
        const std::string file = make_file("sparse", c.size);
        const Outcome outcome = files.run(file);
        fs::remove(file);
        ASSERT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.texts().front(), c.announcement);
        EXPECT_TRUE(outcome.texts().back().starts_with(c.kilobytes)) << outcome.texts().back();
        EXPECT_EQ(files.files_open, 0);
    }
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
