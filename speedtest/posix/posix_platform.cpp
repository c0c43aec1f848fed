// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "speedtest/posix/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "speedtest/errors.h"

namespace speedtest {
namespace {

// Carries out the platform's file operations with POSIX calls and reports failures in the Windows
// numbering, by passing errno through one table. A descriptor from open() travels as the File
// value through size(), finish_read() and close(). Wildcards matter to exists(), which expands
// them in the last component by scanning the folder, and to open(), which only picks a different
// error for them. Reads go by the descriptor's own offset, so whatever moves it must put it back.
std::string_view last_component(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool has_wildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

// "*" matches any run of characters, "?" any one; nothing else is special.
bool matches(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::optional<std::size_t> star;  // last "*" seen, and where its match now ends
    std::size_t star_end = 0;
    while (n < name.size()) {
        // Tested before the literal comparison, so a "*" in the pattern stays a wildcard even when
        // the name has a "*" at that place.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_end = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star) {
            // Mismatch after a star: let the star take one more character and retry what follows
            // it. With "*ab" and "aab", "a" matches first, "b" fails on the second "a", the star
            // then takes the first "a" and the rest fits. Only the last star needs retrying.
            p = *star + 1;
            n = ++star_end;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over means the name was too short: "a?" does not match "a".
    return p == pattern.size();
}

// stat follows symbolic links, so a link to a folder counts as a folder. A failed stat, whatever
// its cause, gives false.
bool names_non_folder(const std::string& path) {
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// The first entry of the folder, in name order, that the wildcard name matches.
std::optional<std::string> first_match(const std::string& path) {
    const auto slash = path.rfind('/');
    // "a*" searches ".", "/a*" searches "/" and "d/a*" searches "d".
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string_view pattern = last_component(path);

    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return std::nullopt;
    std::optional<std::string> first;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // readdir returns names in no set order, so the whole folder is scanned for the smallest
        // by byte value. The name is copied because the entry may be overwritten by the next
        // readdir.
        if (matches(pattern, name) && (!first || name < *first)) first = std::string(name);
    }
    ::closedir(directory);
    if (!first) return std::nullopt;
    return slash == std::string::npos ? *first : path.substr(0, slash + 1) + *first;
}

// Call it straight after the failing call, before another one can change errno.
int last_error() { return windows_error_code(errno); }

}  // namespace

int windows_error_code(int errno_value) {
    switch (errno_value) {
        case ENOENT:
            return error_codes::kFileNotFound;
        case ENOTDIR:
            return error_codes::kPathNotFound;
        case EMFILE:
        case ENFILE:
            return error_codes::kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
            return error_codes::kAccessDenied;
        case EBADF:
            return error_codes::kInvalidHandle;
        case ENOMEM:
            return error_codes::kNotEnoughMemory;
        case EROFS:
            return error_codes::kWriteProtected;
        case ENXIO:
        case ENODEV:
            return error_codes::kDeviceMissing;
        case ETXTBSY:
        case EBUSY:
            return error_codes::kSharingViolation;
        case EOPNOTSUPP:
            return error_codes::kNotSupported;
        case EINVAL:
            return error_codes::kInvalidParameter;
        case ENOSPC:
            return error_codes::kNoSpaceLeft;
        case ETIMEDOUT:
            return error_codes::kTimeout;
        case ENAMETOOLONG:
            return error_codes::kNameTooLong;
        case EFBIG:
        case EOVERFLOW:
            return error_codes::kFileTooLarge;
        case EAGAIN:
            return error_codes::kNoData;
        case ELOOP:
            return error_codes::kCannotResolveName;
        case EIO:
            return error_codes::kDeviceIoError;
        // Unlisted values still give a nonzero code, so a failure cannot pass for success.
        default:
            return error_codes::kDeviceNotFunctioning;
    }
}

bool PosixPlatform::exists(const std::string& path) {
    // The literal name goes first, so a file really called "a*" is found without a search.
    if (names_non_folder(path)) return true;
    if (!has_wildcards(last_component(path))) return false;
    const auto match = first_match(path);
    // Only the first match counts: if it is a folder the answer is false, even when a later match
    // is a file.
    return match && names_non_folder(*match);
}

int PosixPlatform::open(const std::string& path, File& file) {
    // Never block on opening (a pipe without a writer) and never take a terminal as ours.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT && has_wildcards(last_component(path))) {
            return error_codes::kInvalidName;
        }
        return last_error();
    }
    // O_NONBLOCK was wanted for the opening alone. It is cleared so that later reads wait for data
    // instead of failing with EAGAIN.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        // Saved before close, which may overwrite errno.
        const int error = last_error();
        ::close(descriptor);
        return error;
    }
    file = descriptor;
    return 0;
}

int PosixPlatform::size(File file, std::int64_t& bytes) {
    const int descriptor = static_cast<int>(file);
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0) return last_error();
    if (S_ISREG(status.st_mode)) {
        bytes = status.st_size;
    } else if (S_ISBLK(status.st_mode)) {
        // A device's size is where its end lies.
        const off_t end = ::lseek(descriptor, 0, SEEK_END);
        // Back to the start, or the next read would begin at the end of the device.
        if (end < 0 || ::lseek(descriptor, 0, SEEK_SET) < 0) return last_error();
        bytes = end;
    } else {
        bytes = 0;  // a pipe, socket or character device has no length to read
    }
    return 0;
}

// Completes a record whose first read the caller has already made: `got` is that read's result,
// and errno must still be its own when `got` is negative. If 4096 of 6144 bytes came, the loop
// asks for the other 2048 behind them.
int PosixPlatform::finish_read(File file, Record into, ssize_t got) {
    const int descriptor = static_cast<int>(file);
    // A read may deliver less than asked (a signal, a network file system); only the end of
    // the file makes the record short.
    std::size_t filled = 0;
    for (;;) {
        if (got < 0) {
            // An interrupted read delivered nothing, so `filled` stays and the same request is
            // repeated.
            if (errno != EINTR) return last_error();
        } else if (got == 0) {
            return error_codes::kReadBeyondEnd;
        } else {
            filled += static_cast<std::size_t>(got);
            if (filled == into.size()) return 0;
        }
        got = ::read(descriptor, into.data() + filled, into.size() - filled);
    }
}

int PosixPlatform::close(File file) {
    // Linux releases the descriptor even when close reports EINTR; retrying could close
    // another file.
    if (::close(static_cast<int>(file)) != 0 && errno != EINTR) return last_error();
    return 0;
}

Platform& native_platform() {
    // Built on the first call and shared by all callers, who get a reference and do not own it.
    static PosixPlatform platform;
    return platform;
}

}  // namespace speedtest
