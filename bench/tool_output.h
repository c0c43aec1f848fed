// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "speedtest/run.h"

// Reading the figures that the run and the other tools print. Each parser throws
// std::runtime_error, quoting the text, when the text is not of the expected form: a figure
// silently misread would be worse than no figure.
namespace bench {

// A status line that paints nothing; it keeps the last text, to read the reported figures.
class QuietStatusLine final : public speedtest::StatusLine {
public:
    QuietStatusLine() { text_.reserve(128); }  // the run's texts then never allocate here
    void set_text(std::string_view text) override { text_.assign(text); }
    void repaint() override {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// What a run wrote last: "20736 KBytes / 3.52 segundos=5891 KB/s".
struct ResultLine {
    std::int64_t kilobytes = 0;
    double seconds = 0;  // as shown, two decimals
    std::int64_t kilobytes_per_second = 0;
};
ResultLine parse_result_line(std::string_view line);

// Bytes read and the seconds they took: by a tool's own clock, or timed from outside.
struct Timing {
    std::int64_t bytes = 0;
    double seconds = 0;
    double bytes_per_second() const { return static_cast<double>(bytes) / seconds; }
};

// dd's closing report (stderr, C locale), whose last line reads
// "1073741824 bytes (1.1 GB, 1.0 GiB) copied, 0.218603 s, 4.9 GB/s".
Timing parse_dd_report(std::string_view report);

// fio's terse output, version 3: one line of ";"-separated fields per job, of which the
// read side's kibibytes and milliseconds are used.
Timing parse_fio_terse(std::string_view output);

}  // namespace bench
