#pragma once

#include "speedtest/platform.h"

namespace speedtest {

// Files through open(2)/read(2) on the ordinary cached path, and CLOCK_MONOTONIC.
class PosixPlatform final : public Platform {
public:
    bool exists(const std::string& path) override;
    int open(const std::string& path, File& file) override;
    int size(File file, std::int64_t& bytes) override;
    int read(File file, Record into) override;
    int close(File file) override;
    std::int64_t milliseconds() override;
};

// The Windows system error code nearest to an errno value.
int windows_error_code(int errno_value);

}  // namespace speedtest
