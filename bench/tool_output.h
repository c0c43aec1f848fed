// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>

// Reading the figures that the run and the other tools print. Each parser throws
// std::runtime_error, quoting the text, when the text is not of the expected form: a figure
// silently misread would be worse than no figure.
namespace bench {

// What a run wrote last: "20736 KBytes / 3.52 segundos=5891 KB/s".
struct ResultLine {
    std::int64_t kilobytes = 0;
    double seconds = 0;  // as shown, two decimals
    std::int64_t kilobytes_per_second = 0;
};
ResultLine parse_result_line(std::string_view line);

// The bytes a tool moved and the seconds it took by its own clock.
struct ToolFigures {
    std::int64_t bytes = 0;
    double seconds = 0;
};

// dd's closing report (stderr, C locale), whose last line reads
// "1073741824 bytes (1.1 GB, 1.0 GiB) copied, 0.218603 s, 4.9 GB/s".
ToolFigures parse_dd_report(std::string_view report);

// fio's terse output, version 3: one line of ";"-separated fields per job, of which the
// read side's kibibytes and milliseconds are used.
ToolFigures parse_fio_terse(std::string_view output);

}  // namespace bench
