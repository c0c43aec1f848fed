// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <stdexcept>
#include <string>

namespace speedtest {

// Error codes in the Windows system numbering, which the messages below are written for.
namespace error_codes {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kWriteProtected = 19;
inline constexpr int kDeviceNotFunctioning = 31;
inline constexpr int kSharingViolation = 32;
inline constexpr int kNotSupported = 50;
inline constexpr int kDeviceMissing = 55;
inline constexpr int kInvalidParameter = 87;
inline constexpr int kNoSpaceLeft = 112;
inline constexpr int kTimeout = 121;
inline constexpr int kInvalidName = 123;  // e.g. a name with wildcards
inline constexpr int kNameTooLong = 206;
inline constexpr int kFileTooLarge = 223;
inline constexpr int kNoData = 232;
inline constexpr int kDeviceIoError = 1117;
inline constexpr int kCannotResolveName = 1921;

// Codes of the program's own runtime rather than of the system, with messages of their own.
inline constexpr int kReadBeyondEnd = 100;  // a record came back short
inline constexpr int kDiskFull = 101;
inline constexpr int kInvalidNumericInput = 106;
}  // namespace error_codes

// The message shown for an input/output error code: "File not found", "I/O error 32", ...
std::string io_error_message(int code);

// A failed file operation; what() is its message.
class IoError : public std::runtime_error {
public:
    explicit IoError(int code);
    int code() const noexcept { return code_; }

private:
    int code_;
};

// A floating-point fault: an invalid operation, a division by zero or an overflow.
class FloatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kDivisionByZero = "Floating point division by zero";

}  // namespace speedtest
