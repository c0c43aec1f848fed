// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <vector>

namespace bench {

// What the figures were measured on, for the report.
struct Machine {
    std::string processor;
    int cores = 0;
    double memory_gib = 0;
    std::string kernel;
    std::string compiler;
    std::string build_type;
    std::string date;  // UTC, of the run
    // What else the figures depend on, each a part of the report's line: of the system
    // (shown after the kernel), and of the software (after the compiler).
    std::vector<std::string> system;
    std::vector<std::string> software;
};

// The machine as the system reports it, the build of this program and the date.
Machine describe_machine();

// The machine in one line of text, for the figures: "PROCESSOR, N cores, M GiB; KERNEL; ...".
std::string machine_line(const Machine& machine);

// The processor, cores, memory and kernel (and on Windows what else the figures depend on),
// from each system's own file: machine_linux.cpp, win32/machine_windows.cpp.
Machine describe_host();

// On Linux, the kernel's clock source: "tsc", "kvm-clock", ...
std::string clock_source();

// On Linux, the first line of `program --version`, or "not found".
std::string version_of(const std::string& program);

}  // namespace bench
