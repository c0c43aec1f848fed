#pragma once

// The platform this program is built for, as a type, so that the run can call it directly.
#include "speedtest/posix/posix_platform.h"

namespace speedtest {
using NativePlatform = PosixPlatform;
}  // namespace speedtest
