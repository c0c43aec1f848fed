// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/scratch_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "bench/process.h"

namespace bench {
namespace {

// Makes the benchmarks' files, measures and drops their cached pages, and removes the scratch file
// however the run ends. ScratchFile copies its path into a static buffer that the signal handler
// shares, so the handler finds it without touching the object. System calls that fail go through
// fail, which reads errno and so must run before anything else can change it.
[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// The path to remove, kept where a signal handler may read it without allocating.
constexpr std::size_t kPathCapacity = 4096;
char registered_path[kPathCapacity];
volatile std::sig_atomic_t path_registered = 0;

// Restores the default action before raising the signal again, so that the process ends by that
// signal and its parent sees why. The signal is blocked while its handler runs, so the raised one
// takes effect on return.
void clean_up_and_reraise(int signal_number) {
    stop_running_child();
    if (path_registered) ::unlink(registered_path);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Closes the file on every way out, exceptions included. When open fails the constructor throws
// and the destructor does not run, so close never sees a negative descriptor. Copying is deleted
// because two owners would close the same number twice.
class Descriptor {
public:
    Descriptor(const std::string& path, int flags, mode_t mode = 0)
        : descriptor_(::open(path.c_str(), flags | O_CLOEXEC, mode)) {
        if (descriptor_ < 0) fail("cannot open", path);
    }
    ~Descriptor() { ::close(descriptor_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

ScratchFile::ScratchFile(std::string path) : path_(std::move(path)) {
    if (path_registered) throw std::logic_error("one scratch file at a time");
    // The buffer also holds the terminating zero, so the longest path that fits is 4095 bytes.
    if (path_.size() >= kPathCapacity) throw std::runtime_error("path too long: " + path_);
    std::memcpy(registered_path, path_.c_str(), path_.size() + 1);
    // Set only after the path is copied, since the handler takes this flag to mean that the buffer
    // is ready.
    path_registered = 1;
}

ScratchFile::~ScratchFile() {
    ::unlink(path_.c_str());
    // Cleared after the unlink: a signal between the two merely tries to remove a file already
    // gone.
    path_registered = 0;
}

void clean_up_on_stopping_signals() {
    struct sigaction action = {};
    action.sa_handler = clean_up_and_reraise;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal_number, &action, nullptr);
    }
}

void write_random_file(const std::string& path, std::int64_t bytes) {
    Descriptor file(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::uint64_t> chunk(1 << 17);  // 1 MiB
    const auto chunk_bytes = static_cast<std::int64_t>(chunk.size() * sizeof(std::uint64_t));
    std::uint64_t state = std::random_device{}();
    for (std::int64_t written = 0; written < bytes;) {
        fill_random(chunk, state);
        // The last chunk is cut to size: 2.5 MiB goes out as 1, 1 and 0.5 MiB. After a short write
        // the loop goes on from the bytes really written, with fresh random data.
        const auto wanted = static_cast<std::size_t>(std::min(chunk_bytes, bytes - written));
        const ssize_t done = ::write(file.get(), chunk.data(), wanted);
        if (done < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", path);
        }
        written += done;
    }
    if (::fsync(file.get()) != 0) fail("cannot flush", path);
}

void write_sparse_file(const std::string& path, std::int64_t bytes) {
    Descriptor file(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::ftruncate(file.get(), bytes) != 0) fail("cannot extend", path);
}

std::optional<Residency> page_cache_residency(const std::string& path) {
    Descriptor file(path, O_RDONLY);
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0) fail("cannot size", path);
    const auto page = static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
    Residency residency;
    // Rounds up, as a partly filled last page counts: with 4096-byte pages, 10000 bytes take 3.
    residency.pages = (status.st_size + page - 1) / page;
    // mmap refuses a length of zero, so an empty file returns early with 0 of 0 pages, which
    // complete() reports as true.
    if (residency.pages == 0) return residency;

    const auto length = static_cast<std::size_t>(status.st_size);
    void* mapping = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, file.get(), 0);
    if (mapping == MAP_FAILED) fail("cannot map", path);
    std::vector<unsigned char> in_core(static_cast<std::size_t>(residency.pages));
    const int result = ::mincore(mapping, length, in_core.data());
    // munmap may overwrite errno, and fail must report the error of mincore.
    const int saved_errno = errno;
    ::munmap(mapping, length);
    errno = saved_errno;
    if (result != 0) fail("cannot query the page cache for", path);
    // Only the lowest bit of each byte tells whether the page is resident; the others are
    // reserved.
    for (const unsigned char page_state : in_core) residency.resident += page_state & 1;
    return residency;
}

// A length of 0 means up to the end of the file. Pages not yet written back may stay cached, which
// the fsync in write_random_file prevents for its files.
void drop_from_page_cache(const std::string& path) {
    Descriptor file(path, O_RDONLY);
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_DONTNEED);
}

}  // namespace bench
