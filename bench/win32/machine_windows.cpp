// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include <windows.h>

#include <cstdint>
#include <string>

#include "bench/machine.h"
#include "bench/report.h"
#include "win32/text.h"

namespace bench {
namespace {

std::string processor_model() {
    wchar_t name[256];
    DWORD bytes = sizeof name;
    const LSTATUS status =
        ::RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                       L"ProcessorNameString", RRF_RT_REG_SZ, nullptr, name, &bytes);
    return status == ERROR_SUCCESS ? win32::to_utf8(name) : "unknown";
}

// A function of ntdll by name, or null where ntdll has none such.
template <typename Function>
Function* ntdll_function(const char* name) {
    const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), name);
    // Through the one function type that converts to any other without a warning.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(found));
}

// Wine's version and the system it runs on ("Wine 8.0 on Linux 6.1.0"), as Wine's ntdll tells
// them; on Windows, its own version, which only RtlGetVersion gives unaltered.
std::string system_name() {
    using WineVersion = const char*();
    using WineHostVersion = void(const char** system, const char** release);
    const auto wine_version = ntdll_function<WineVersion>("wine_get_version");
    const auto host_version = ntdll_function<WineHostVersion>("wine_get_host_version");
    if (wine_version != nullptr) {
        std::string name = std::string("Wine ") + wine_version();
        const char* host = nullptr;
        const char* release = nullptr;
        if (host_version != nullptr) host_version(&host, &release);
        if (host != nullptr && release != nullptr)
            name += std::string(" on ") + host + " " + release;
        return name;
    }
    using RtlGetVersion = LONG WINAPI(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    const auto get_version = ntdll_function<RtlGetVersion>("RtlGetVersion");
    if (get_version == nullptr || get_version(&version) != 0) return "Windows";
    return "Windows " + std::to_string(version.dwMajorVersion) + "." +
           std::to_string(version.dwMinorVersion) + "." + std::to_string(version.dwBuildNumber);
}

}  // namespace

std::string describe_host() {
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    ::GlobalMemoryStatusEx(&memory);
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    const std::int64_t hertz = frequency.QuadPart;
    return processor_model() + ", " + std::to_string(system.dwNumberOfProcessors) + " cores, " +
           fixed(static_cast<double>(memory.ullTotalPhys) / (1024.0 * 1024 * 1024), 1) + " GiB; " +
           system_name() + "; " + (sizeof(void*) == 8 ? "x86_64 program" : "i686 program") +
           "; performance counter at " +
           fixed(static_cast<double>(hertz) / 1e6, hertz % 1'000'000 == 0 ? 0 : 3) + " MHz";
}

}  // namespace bench
