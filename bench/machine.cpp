// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/machine.h"

#include <ctime>

namespace bench {

// Joins the host's description, the caller's extra parts, the compiler, the build type and the
// moment of the call into one line, parted mostly by semicolons.
std::string machine_line(const std::vector<std::string>& system,
                         const std::vector<std::string>& software) {
    std::string line = describe_host();
    for (const auto& part : system) line += "; " + part;
#if defined(__clang__)
    // Clang must be tested first, since it also defines __VERSION__ and, when targeting MinGW,
    // __MINGW32__.
    line += "; clang " __clang_version__;
#elif defined(__MINGW32__)
    line += "; MinGW-w64 g++ " __VERSION__;
#else
    line += "; g++ " __VERSION__;
#endif
    line += ", " TARVESCO_BUILD_TYPE;
    for (const auto& part : software) line += "; " + part;
    const std::time_t now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    return line + "; " + date;
}

}  // namespace bench
