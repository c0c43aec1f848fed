// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The figures read back from the run's result line and from dd's and fio's reports: a
// misread figure would give a wrong ratio without any sign of it.
#include "bench/tool_output.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace bench {
namespace {

// Feeds the three parsers text in the form the tools print and checks the figures they return,
// then text that is close to that form and must throw std::runtime_error. The refused texts matter
// most: several still begin with a readable number, so a parser that stopped at the first odd
// character would return a plausible but wrong figure.
TEST(ResultLine, ReadsKilobytesSecondsAndRate) {
    const ResultLine line = parse_result_line("20736 KBytes / 3.52 segundos=5891 KB/s");
    EXPECT_EQ(line.kilobytes, 20736);
    EXPECT_DOUBLE_EQ(line.seconds, 3.52);
    EXPECT_EQ(line.kilobytes_per_second, 5891);
}

// "3,52" begins with a valid 3 and is refused because the comma is left over; the text after it
// lacks a rate, so its last number is empty.
TEST(ResultLine, RefusesOtherTexts) {
    for (const char* text :
         {"Leyendo del fichero 6144 bytes.", "Fichero no existente",
          "20736 KBytes / 3,52 segundos=5891 KB/s", "20736 KBytes / 3.52 segundos= KB/s", ""}) {
        EXPECT_THROW(parse_result_line(text), std::runtime_error) << text;
    }
}

TEST(DdReport, ReadsBytesAndSecondsFromTheLastLine) {
    struct Case {
        const char* name;
        const char* report;
        std::int64_t bytes;
        double seconds;
    };
    // dd switches to exponent form for very short runs, so 5.6009e-05 must be read whole and not
    // as 5.6009.
    const Case cases[] = {
        {"a whole run",
         "174762+1 records in\n174762+1 records out\n"
         "1073741824 bytes (1.1 GB, 1.0 GiB) copied, 0.218603 s, 4.9 GB/s\n",
         1073741824, 0.218603},
        {"seconds in exponent form",
         "3+0 records in\n3+0 records out\n"
         "18432 bytes (18 kB, 18 KiB) copied, 5.6009e-05 s, 329 MB/s\n",
         18432, 5.6009e-05},
    };
    for (const Case& c : cases) {
        const Timing figures = parse_dd_report(c.report);
        EXPECT_EQ(figures.bytes, c.bytes) << c.name;
        EXPECT_DOUBLE_EQ(figures.seconds, c.seconds) << c.name;
    }
}

TEST(DdReport, RefusesALocalisedOrFailedReport) {
    // A decimal comma would read as 0 seconds and a rate of infinity.
    EXPECT_THROW(parse_dd_report("18432 bytes (18 kB, 18 KiB) copied, 0,0022132 s, 8,3 MB/s\n"),
                 std::runtime_error);
    // A failed dd prints no " bytes" or " copied, ", so there is nothing to cut a figure from.
    EXPECT_THROW(parse_dd_report("dd: failed to open 'x': No such file or directory\n"),
                 std::runtime_error);
}

TEST(FioTerse, ReadsTheReadSidesKibibytesAndMilliseconds) {
    const Timing figures = parse_fio_terse(
        "3;fio-3.33;read;0;0;2097144;1938210;323035;1082;0;0;0.000000;0.000000;0;13702\n");
    // The sixth field counts KiB: 2097144 * 1024 = 2147475456 bytes. The ninth, 1082 ms, gives the
    // seconds below.
    EXPECT_EQ(figures.bytes, std::int64_t{2097144} * 1024);
    EXPECT_DOUBLE_EQ(figures.seconds, 1.082);
}

// In turn: terse version 2, a job with error 5, a run time of 0 ms, which would make the rate a
// division by zero, and an error message with no terse line.
TEST(FioTerse, RefusesAnotherVersionAFailedJobOrNoLine) {
    for (const char* output :
         {"2;fio-3.33;read;0;0;2097144;1938210;323035;1082;0;0\n",
          "3;fio-3.33;read;0;5;0;0;0;0;0;0\n", "3;fio-3.33;read;0;0;2097144;1938210;323035;0;0;0\n",
          "fio: pid=0, err=2/file:filesetup.c:0, error=No such file\n"}) {
        EXPECT_THROW(parse_fio_terse(output), std::runtime_error) << output;
    }
}

}  // namespace
}  // namespace bench
