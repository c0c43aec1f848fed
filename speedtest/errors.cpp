// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "speedtest/errors.h"

#include "speedtest/formats.h"

namespace speedtest {

// Maps an error code to the text shown for it; IoError passes that text to its base for what() and
// keeps the number for code(). Seven codes have wording of their own, and the rest, system codes
// included, show only their number: 232 gives "I/O error 232".
std::string io_error_message(int code) {
    switch (code) {
        case error_codes::kFileNotFound:
            return "File not found";
        case error_codes::kPathNotFound:
            return "Invalid filename";
        case error_codes::kTooManyOpenFiles:
            return "Too many open files";
        case error_codes::kAccessDenied:
            return "File access denied";
        case error_codes::kReadBeyondEnd:
            return "Read beyond end of file";
        case error_codes::kDiskFull:
            return "Disk full";
        case error_codes::kInvalidNumericInput:
            return "Invalid numeric input";
        default:
            return "I/O error " + decimal_text(code);
    }
}

IoError::IoError(int code) : std::runtime_error(io_error_message(code)), code_(code) {}

}  // namespace speedtest
