// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// The files the benchmarks make: scratch_files.cpp on Linux, win32/scratch_files_windows.cpp on
// Windows; what only the Linux part of the read benchmark uses is marked so.

// A file the benchmark makes and must not leave behind: removed when this object goes, and
// also when the program is stopped (SIGINT, SIGTERM or SIGHUP; on Windows Ctrl-C or Ctrl-Break).
// One lives at a time.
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

// On the stopping signals, kills the child that runs (Linux), removes the scratch file, then
// lets the signal do what it does.
void clean_up_on_stopping_signals();

// splitmix64: fast, and good enough that no layer below could shrink the data.
inline void fill_random(std::vector<std::uint64_t>& words, std::uint64_t& state) {
    for (auto& word : words) {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        word = z ^ (z >> 31);
    }
}

// Writes `bytes` of pseudo-random bytes (incompressible, different on each run) and waits
// until they are on the disk, so that no write-back runs while reads are measured.
void write_random_file(const std::string& path, std::int64_t bytes);

// Linux: a file of `bytes` that is all hole: it reads as zeros without taking disk space.
void write_sparse_file(const std::string& path, std::int64_t bytes);

// How much of a file the page cache holds.
struct Residency {
    std::int64_t pages = 0;
    std::int64_t resident = 0;
    bool complete() const { return resident == pages; }
};
// Nothing where the system does not tell (Windows).
std::optional<Residency> page_cache_residency(const std::string& path);

// Linux: asks the kernel to drop the file's pages from the page cache.
void drop_from_page_cache(const std::string& path);

}  // namespace bench
