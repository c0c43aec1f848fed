// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// The platform this program is built for, as a type, so that the run can call it directly.
#ifdef _WIN32
#include "speedtest/win32/win32_platform.h"

namespace speedtest {
using NativePlatform = Win32Platform;
}  // namespace speedtest
#else
#include "speedtest/posix/posix_platform.h"

namespace speedtest {
using NativePlatform = PosixPlatform;
}  // namespace speedtest
#endif
