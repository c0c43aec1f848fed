// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/scratch_files.h"
#include "win32/text.h"

namespace bench {
namespace {

// The path to remove on Ctrl-C, made before the handler can run.
std::wstring registered_path;

// Windows runs this on a thread of its own. The event's kind is ignored, so Ctrl-Break or closing
// the console removes the file just as Ctrl-C does.
BOOL WINAPI remove_scratch_on_stop(DWORD) {
    if (!registered_path.empty()) ::DeleteFileW(registered_path.c_str());
    return FALSE;  // and let the process end as it would
}

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": error " + std::to_string(::GetLastError()));
}

}  // namespace

ScratchFile::ScratchFile(std::string path) : path_(std::move(path)) {
    // The handler knows a single path, so a second live object would take the first one's place
    // there. Throwing here leaves the first one's registration as it was.
    if (!registered_path.empty()) throw std::logic_error("one scratch file at a time");
    registered_path = win32::to_wide(path_);
}

ScratchFile::~ScratchFile() {
    ::DeleteFileW(registered_path.c_str());
    // An empty path marks the place as free: the next ScratchFile can then be made.
    registered_path.clear();
}

void clean_up_on_stopping_signals() { ::SetConsoleCtrlHandler(remove_scratch_on_stop, TRUE); }

// Replaces what the file held; with `bytes` at zero or below the loop is skipped and the file
// stays empty.
void write_random_file(const std::string& path, std::int64_t bytes) {
    const HANDLE file = ::CreateFileW(win32::to_wide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail("cannot create " + path);
    std::vector<std::uint64_t> chunk(1 << 17);  // 1 MiB
    const auto chunk_bytes = static_cast<std::int64_t>(chunk.size() * sizeof(std::uint64_t));
    std::uint64_t state = std::random_device{}();
    for (std::int64_t written = 0; written < bytes;) {
        fill_random(chunk, state);
        // The last chunk may be short: 1,572,864 bytes go out as 1,048,576 and then 524,288.
        const auto wanted = static_cast<DWORD>(std::min(chunk_bytes, bytes - written));
        DWORD done = 0;
        if (!::WriteFile(file, chunk.data(), wanted, &done, nullptr) || done != wanted) {
            ::CloseHandle(file);
            fail("cannot write " + path);
        }
        written += done;
    }
    // WriteFile may leave data in the system's cache; this waits until it has gone to the disk.
    const bool flushed = ::FlushFileBuffers(file);
    ::CloseHandle(file);
    if (!flushed) fail("cannot flush " + path);
}

std::optional<Residency> page_cache_residency(const std::string&) { return std::nullopt; }

}  // namespace bench
