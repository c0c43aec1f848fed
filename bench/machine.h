// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <vector>

namespace bench {

// What the figures were measured on, in one line: the host, then `system` (what else of the
// system the figures depend on), the compiler and the build, `software` (what else of the
// software), and the date (UTC, of the run).
std::string machine_line(const std::vector<std::string>& system = {},
                         const std::vector<std::string>& software = {});

// The processor, cores, memory and system: "PROCESSOR, N cores, M GiB; KERNEL", and on
// Windows what else the figures depend on; from each system's own file: machine_linux.cpp,
// win32/machine_windows.cpp.
std::string describe_host();

// On Linux, the kernel's clock source: "tsc", "kvm-clock", ...
std::string clock_source();

// On Linux, the kind of file system that holds `path`: "ext4", "tmpfs", ...
std::string file_system_of(const std::string& path);

// On Linux, the first line of `program --version`, or "not found".
std::string version_of(const std::string& program);

}  // namespace bench
