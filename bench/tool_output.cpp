// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/tool_output.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {
namespace {

// Cuts figures out of a line of tool output and turns them into numbers. The run's line and dd's
// report are cut by the fixed words around each figure with between, fio's line at its semicolons;
// parse_number then converts each piece and accepts it only whole. The parsers join these steps
// with &&, so the first that fails skips the rest and ends in unexpected, which throws with the
// text quoted.
[[noreturn]] void unexpected(std::string_view what, std::string_view text) {
    throw std::runtime_error("unexpected " + std::string(what) + ": \"" + std::string(text) + "\"");
}

// The whole of `text` as a number, or nothing.
template <typename Number>
bool parse_number(std::string_view text, Number& value) {
    const char* end = text.data() + text.size();
    // from_chars ignores the locale, so the decimal sign is a point on any machine.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Requiring stop == end refuses a number with something after it: "3,52" stops at the comma
    // with 3 read.
    return !text.empty() && error == std::errc() && stop == end;
}

std::string_view trim_line_ends(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

std::string_view last_line(std::string_view text) {
    // Without this, a report that ends in a newline would have an empty last line.
    text = trim_line_ends(text);
    const auto newline = text.rfind('\n');
    return newline == std::string_view::npos ? text : text.substr(newline + 1);
}

// `text` between `before` and the first `after` that follows it.
bool between(std::string_view text, std::string_view before, std::string_view after,
             std::string_view& found) {
    // An empty `before` is found at 0, so the piece then starts with the text itself.
    const auto start = text.find(before);
    if (start == std::string_view::npos) return false;
    const auto from = start + before.size();
    // The search starts after `before`, so an earlier `after` does not count.
    const auto stop = text.find(after, from);
    if (stop == std::string_view::npos) return false;
    found = text.substr(from, stop - from);
    return true;
}

}  // namespace

ResultLine parse_result_line(std::string_view line) {
    ResultLine result;
    std::string_view kilobytes, seconds, rate;
    // Each mark that ends one figure also begins the next, which leaves no gap unread. The
    // ends_with test refuses text after the rate, which between would pass over.
    const bool parsed = between(line, "", " KBytes / ", kilobytes) &&
                        between(line, " KBytes / ", " segundos=", seconds) &&
                        between(line, " segundos=", " KB/s", rate) && line.ends_with(" KB/s") &&
                        parse_number(kilobytes, result.kilobytes) &&
                        parse_number(seconds, result.seconds) &&
                        parse_number(rate, result.kilobytes_per_second);
    if (!parsed) unexpected("result line", line);
    return result;
}

Timing parse_dd_report(std::string_view report) {
    const std::string_view line = last_line(report);
    Timing figures;
    std::string_view bytes, seconds;
    // Seconds must be above 0 because Timing::bytes_per_second divides by them.
    const bool parsed = between(line, "", " bytes", bytes) &&
                        between(line, " copied, ", " s,", seconds) &&
                        parse_number(bytes, figures.bytes) &&
                        parse_number(seconds, figures.seconds) && figures.seconds > 0;
    if (!parsed) unexpected("dd report", line);
    return figures;
}

Timing parse_fio_terse(std::string_view output) {
    const std::string_view line = last_line(output);
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const auto semicolon = line.find(';', from);
        // For the last field semicolon is npos and the count runs past the end, where substr
        // stops.
        fields.push_back(line.substr(from, semicolon - from));
        // Must come before the next step: npos + 1 wraps to 0 and the loop would start over.
        if (semicolon == std::string_view::npos) break;
        from = semicolon + 1;
    }
    // 1 terse version, 5 error, 6 read KiB, 9 read runtime in ms.
    std::int64_t kibibytes = 0, milliseconds = 0;
    // The comment above counts fields from 1, the indexes from 0. The size test comes first, so
    // that a short line is refused before any field is read.
    const bool parsed = fields.size() > 9 && fields[0] == "3" && fields[4] == "0" &&
                        parse_number(fields[5], kibibytes) &&
                        parse_number(fields[8], milliseconds) && milliseconds > 0;
    if (!parsed) unexpected("fio terse line", line);
    return {kibibytes * 1024, static_cast<double>(milliseconds) / 1000.0};
}

}  // namespace bench
