// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "speedtest/platform.h"

namespace speedtest {

// The status line the run reports to.
class StatusLine {
public:
    // Replaces the whole text.
    virtual void set_text(std::string_view text) = 0;
    // Paints the current text now, synchronously: the run keeps the thread busy.
    virtual void repaint() = 0;

protected:
    ~StatusLine() = default;
};

// One read-speed test: reads the file at `path` from its start in whole records until all are
// read or `limite` seconds have passed, and writes the outcome to `estado`. A missing file is
// reported on the status line; any other failure leaves as IoError or FloatError, with the
// file closed again.
void run(const std::string& path, std::int32_t limite, StatusLine& estado);

// The same on another platform, such as a scripted one.
void run(const std::string& path, std::int32_t limite, StatusLine& estado, Platform& platform);

}  // namespace speedtest
