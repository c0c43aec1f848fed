// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/observed_platform.h"

#include "bench/clock.h"

namespace bench {

// The loop tests the clock just before it reads, so at the first record last_ holds that test and
// previous_ the reading before it; later readings would push both out.
int ObservedPlatform::read(File file, speedtest::Record into) {
    if (records_ == 0) {
        start_ = previous_;
        first_test_ = last_;
    }
    ++records_;
    return inner_.read(file, into);
}

std::int64_t ObservedPlatform::observe(std::int64_t (Platform::*clock)()) {
    Reading reading;
    reading.nanoseconds_before = monotonic_nanoseconds();
    reading.milliseconds = (inner_.*clock)();
    reading.nanoseconds_after = monotonic_nanoseconds();
    if (!any_reading_) {
        first_ = reading;
        any_reading_ = true;
    }
    // After readings 1, 2, 3, 4, first_ is still 1 and these three hold 2, 3, 4.
    earlier_ = previous_;
    previous_ = last_;
    last_ = reading;
    return reading.milliseconds;
}

}  // namespace bench
