// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/machine.h"

#include <cstdio>
#include <ctime>

namespace bench {

Machine describe_machine() {
    Machine machine = describe_host();
#if defined(__clang__)
    machine.compiler = "clang " __clang_version__;
#elif defined(__MINGW32__)
    machine.compiler = "MinGW-w64 g++ " __VERSION__;
#else
    machine.compiler = "g++ " __VERSION__;
#endif
    machine.build_type = TARVESCO_BUILD_TYPE;
    const std::time_t now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    machine.date = date;
    return machine;
}

std::string machine_line(const Machine& machine) {
    char memory[32];
    std::snprintf(memory, sizeof memory, "%.1f", machine.memory_gib);
    std::string line = machine.processor + ", " + std::to_string(machine.cores) + " cores, " +
                       memory + " GiB; " + machine.kernel;
    for (const auto& part : machine.system) line += "; " + part;
    line += "; " + machine.compiler + ", " + machine.build_type;
    for (const auto& part : machine.software) line += "; " + part;
    return line + "; " + machine.date;
}

}  // namespace bench
