// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>

namespace bench {

// A file the benchmark makes and must not leave behind: removed when this object goes, and
// also when the program is stopped by SIGINT, SIGTERM or SIGHUP. One lives at a time.
class ScratchFile {
public:
    explicit ScratchFile(std::string path);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// On the stopping signals (SIGINT, SIGTERM, SIGHUP), kills the child that runs, removes the
// scratch files, then lets the signal do what it does.
void clean_up_on_stopping_signals();

// Writes `bytes` of pseudo-random bytes (incompressible, different on each run) and waits
// until they are on the disk, so that no write-back runs while reads are measured.
void write_random_file(const std::string& path, std::int64_t bytes);

// A file of `bytes` that is all hole: it reads as zeros without taking disk space.
void write_sparse_file(const std::string& path, std::int64_t bytes);

// How much of a file the page cache holds.
struct Residency {
    std::int64_t pages = 0;
    std::int64_t resident = 0;
    bool complete() const { return resident == pages; }
};
Residency page_cache_residency(const std::string& path);

// Asks the kernel to drop the file's pages from the page cache.
void drop_from_page_cache(const std::string& path);

}  // namespace bench
