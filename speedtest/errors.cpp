#include "speedtest/errors.h"

#include "speedtest/formats.h"

namespace speedtest {

std::string io_error_message(int code) {
    switch (code) {
        case 2:
            return "File not found";
        case 3:
            return "Invalid filename";
        case 4:
            return "Too many open files";
        case 5:
            return "File access denied";
        case 100:
            return "Read beyond end of file";
        case 101:
            return "Disk full";
        case 106:
            return "Invalid numeric input";
        default:
            return "I/O error " + decimal_text(code);
    }
}

IoError::IoError(int code) : std::runtime_error(io_error_message(code)), code_(code) {}

}  // namespace speedtest
