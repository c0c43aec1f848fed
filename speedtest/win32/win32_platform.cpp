// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "speedtest/win32/win32_platform.h"

#include <climits>
#include <optional>
#include <utility>

#include "win32/text.h"

namespace speedtest {
namespace {

int last_error() { return static_cast<int>(::GetLastError()); }

// The UTF-16 form of a UTF-8 path, or the reason there is none.
int to_wide(const std::string& path, std::wstring& wide) {
    wide.clear();
    if (path.empty()) return 0;
    if (path.size() > INT_MAX) return ERROR_FILENAME_EXCED_RANGE;
    std::optional<std::wstring> converted = win32::to_wide_exactly(path);
    if (!converted) return last_error();  // no UTF-8: ERROR_NO_UNICODE_TRANSLATION
    wide = std::move(*converted);
    // The system would read the name only up to a NUL; that shorter name is not the one given.
    if (wide.find(L'\0') != std::wstring::npos) return ERROR_INVALID_NAME;
    return 0;
}

}  // namespace

Win32Platform::Win32Platform() {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);  // never fails from Windows XP on
    frequency_ = frequency.QuadPart;
}

// A directory search, so that a name with wildcards is judged by the first entry the system
// returns for it. Hidden and system files count; the last-write time plays no part.
bool Win32Platform::exists(const std::string& path) {
    std::wstring wide;
    if (to_wide(path, wide) != 0) return false;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(wide.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    ::FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int Win32Platform::open(const std::string& path, File& file) {
    std::wstring wide;
    if (const int error = to_wide(path, wide); error != 0) return error;
    const HANDLE opened =
        ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return last_error();
    file = reinterpret_cast<File>(opened);
    return 0;
}

// Only a disk file has a length to read. A console, a serial port, the null device or a pipe
// counts as empty and is never read, so that nothing waits for input that may never come.
int Win32Platform::size(File file, std::int64_t& bytes) {
    ::SetLastError(NO_ERROR);
    const DWORD type = ::GetFileType(handle(file));
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return last_error();
    if (type != FILE_TYPE_DISK) {
        bytes = 0;
        return 0;
    }
    LARGE_INTEGER length;
    if (!::GetFileSizeEx(handle(file), &length)) return last_error();
    bytes = length.QuadPart;
    return 0;
}

int Win32Platform::close(File file) {
    if (!::CloseHandle(handle(file))) return last_error();
    return 0;
}

Platform& native_platform() {
    static Win32Platform platform;
    return platform;
}

}  // namespace speedtest
