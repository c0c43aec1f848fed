// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

#include "bench/machine.h"
#include "bench/process.h"
#include "bench/report.h"

namespace bench {
namespace {

// Gathers the Linux facts that go with the figures, from /proc, /sys, sysconf, uname and the
// output of other programs. The file readers fall back to "unknown" and version_of to "not found",
// while file_system_of lets a failure reach its caller.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string read_first_line(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    // A file that cannot be opened also leaves the line empty.
    return line.empty() ? "unknown" : line;
}

std::string processor_model() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.starts_with("model name")) {
            const auto colon = line.find(':');
            // Skips the colon and the blank after it; the length test keeps substr from throwing
            // on a line that ends at the colon.
            if (colon != std::string::npos && colon + 2 <= line.size()) {
                return line.substr(colon + 2);
            }
        }
    }
    return "unknown";
}

}  // namespace

std::string clock_source() {
    return read_first_line("/sys/devices/system/clocksource/clocksource0/current_clocksource");
}

std::string version_of(const std::string& program) {
    try {
        return first_line(output_of({program, "--version"}));
    } catch (const std::exception&) {
        return "not found";
    }
}

std::string file_system_of(const std::string& path) {
    return first_line(output_of({"findmnt", "--noheadings", "--output=FSTYPE", "--target", path}));
}

std::string describe_host() {
    // Multiplied as doubles: 4194304 pages of 4096 bytes give 16 GiB.
    const double memory_gib = static_cast<double>(::sysconf(_SC_PHYS_PAGES)) *
                              static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024 * 1024);
    utsname names{};
    ::uname(&names);
    return processor_model() + ", " + std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) + " cores, " +
           fixed(memory_gib, 1) + " GiB; " + names.sysname + " " + names.release;
}

}  // namespace bench
