// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "speedtest/formats.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <locale>
#include <ostream>
#include <string>

#include "speedtest/errors.h"

namespace speedtest {
namespace {

// The rows cover the sign and the width of the type: 4294969344 is 2^32 + 2048, so a cut to 32
// bits would show 2048, and the smallest int64 has no positive counterpart, so simply negating it
// first would overflow.
TEST(DecimalText, PlainDigitsWithMinusForNegatives) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {20736, "20736"},
        {4294969344, "4294969344"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
    };
    for (const auto& c : cases) EXPECT_EQ(decimal_text(c.value), c.text) << c.value;
}

// Rounded half away from zero at the second decimal of the 18-digit decimal image.
struct ElapsedCase {
    // Ends up in the gtest test name, so it must be unique in the table and hold letters, digits
    // and underscores only.
    const char* name;
    double seconds;
    // A std::string rather than a literal, because the row for the largest double builds its 309
    // digits before the point by concatenation.
    std::string text;
};

// Two roundings meet here: first to 18 significant digits, then to hundredths. 1.005 is stored as
// 1.00499999999999989, whose third decimal is 4, so it shows 1.00; 99.995 is stored slightly above
// the tie and carries to 100.00. The noise row repeats the arithmetic of a run from 1 ms to 3521
// ms. A minus sign depends on the value being below zero, not on the sign bit: -0.001 gives -0.00,
// but -0.0 gives 0.00.
const ElapsedCase kElapsedCases[] = {
    {"tie_rounds_away_from_zero", 0.125, "0.13"},
    {"carry_into_a_new_integer_digit", 9.999, "10.00"},
    {"just_below_a_tie_stays_down", 1.005, "1.00"},  // 1.00499999999999989...
    {"example_run", 3.52, "3.52"},
    {"clock_arithmetic_noise", (3521.0 / 86400000.0 - 1.0 / 86400000.0) * 86400.0, "3.52"},
    {"zero", 0.0, "0.00"},
    {"one_millisecond", 0.001, "0.00"},
    {"five_milliseconds", 0.005, "0.01"},
    {"tiny", 1e-300, "0.00"},
    {"negative", -2.5, "-2.50"},
    {"negative_rounding_to_zero_keeps_the_sign", -0.001, "-0.00"},
    {"negative_tie", -0.125, "-0.13"},
    {"whole_limit", 999.0, "999.00"},
    {"just_below_a_tie_again", 2.675, "2.67"},  // 2.67499999999999982...
    {"just_above_a_tie", 99.995, "100.00"},     // 99.9950000000000045...
    {"carry_through_all_nines", 99.9951, "100.00"},
    {"digits_beyond_the_eighteenth_are_zeros", 123456789012345678901.0, "123456789012345684000.00"},
    {"minus_zero_is_no_negative_value", -0.0, "0.00"},
    // One unit in the last place either side of a half hundredth: the 18-digit image decides.
    {"below_0_005", 0x1.47ae147ae147ap-8, "0.00"},  // 4.99999999999999924e-03
    {"at_0_005", 0x1.47ae147ae147bp-8, "0.01"},     // 5.00000000000000010e-03
    {"below_0_125", 0x1.fffffffffffffp-4, "0.12"},  // 1.24999999999999986e-01
    {"above_0_125", 0x1.0000000000001p-3, "0.13"},
    {"at_0_995", 0x1.fd70a3d70a3d7p-1, "0.99"},     // 9.94999999999999996e-01
    {"above_0_995", 0x1.fd70a3d70a3d8p-1, "1.00"},  // 9.95000000000000107e-01
    {"above_1_005", 0x1.0147ae147ae15p+0, "1.01"},  // 1.00500000000000012e+00
    {"at_3_525", 0x1.c333333333333p+1, "3.52"},     // 3.52499999999999991e+00
    {"above_3_525", 0x1.c333333333334p+1, "3.53"},
    {"below_99_995", 0x1.8ffae147ae147p+6, "99.99"},  // 9.99949999999999903e+01
    {"below_999_995", 0x1.f3ff5c28f5c28p+9, "999.99"},
    {"at_999_995", 0x1.f3ff5c28f5c29p+9, "1000.00"},  // 9.99995000000000005e+02
    {"largest_double", std::numeric_limits<double>::max(),
     "179769313486231571" + std::string(291, '0') + ".00"},
    {"smallest_subnormal", std::numeric_limits<double>::denorm_min(), "0.00"},
    {"infinity", std::numeric_limits<double>::infinity(), "INF"},
    {"minus_infinity", -std::numeric_limits<double>::infinity(), "-INF"},
    {"not_a_number", std::numeric_limits<double>::quiet_NaN(), "NAN"},
};

// gtest finds this by argument-dependent lookup when it prints a parameter, so it has to stay in
// the namespace of ElapsedCase.
void PrintTo(const ElapsedCase& c, std::ostream* out) { *out << c.seconds; }

// Empty on purpose: it only ties the parameter type to the suite name that TEST_P and the
// instantiation share.
class ElapsedText : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedText, Formats) { EXPECT_EQ(elapsed_text(GetParam().seconds), GetParam().text); }

// Names each test after its row instead of its index, as in Cases/ElapsedText.Formats/example_run,
// so rows can be added or moved without renaming the others.
INSTANTIATE_TEST_SUITE_P(Cases, ElapsedText, ::testing::ValuesIn(kElapsedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each hundredth up to 10 s, and the doubles one unit either side of it, read back as itself.
TEST(ElapsedTextHundredths, NeighboursOfEachHundredthShowIt) {
    for (int hundredths = 0; hundredths <= 1000; ++hundredths) {
        const double seconds = hundredths / 100.0;
        // The expected text comes from integer arithmetic alone, independent of any floating-point
        // formatting: 352 gives 352 / 100 = 3, then 35 % 10 = 5, then 352 % 10 = 2, hence "3.52".
        std::string expected = std::to_string(hundredths / 100) + ".";
        expected += static_cast<char>('0' + hundredths / 10 % 10);
        expected += static_cast<char>('0' + hundredths % 10);
        // Zero stands in for its own lower neighbour, since a value below zero would show as
        // "-0.00".
        const double below = hundredths == 0 ? 0.0 : std::nextafter(seconds, 0.0);
        // The target 11.0 lies beyond the largest value, 10.00; with 10.0 as the target the last
        // round would not step upwards at all.
        for (const double value : {below, seconds, std::nextafter(seconds, 11.0)}) {
            // Hexadecimal output shows the exact double, which tells the three neighbours apart in
            // a failure.
            EXPECT_EQ(elapsed_text(value), expected) << std::hexfloat << value;
        }
    }
}

// Rows whose rounding C libraries get wrong: quotients one unit in the last place either side
// of n + 1/2, exact ties, and the ends of the int64 range. The seconds are powers of two, so
// that each quotient is exactly the double the row names, whatever the division's library.
struct RateCase {
    const char* name;
    std::int64_t kilobytes;
    double seconds;
    // The whole number of kilobytes per second expected, compared exactly.
    std::int64_t rate;
};

// Each count here converts to double without loss, so only the division and the rounding are under
// test. (2^53 - 1) / 2^54 lies just below 0.5, where adding 0.5 and truncating would wrongly give
// 1. 4503599627370508 / 8 is 562949953421313.5, a tie that goes up to the even 562949953421314,
// while 5 / 2 goes down to 2.
const RateCase kRateCases[] = {
    {"example_run", 20736, 3.52, 5891},  // 5890.9
    {"one_third", 1, 3.0, 0},
    {"two_thirds", 2, 3.0, 1},
    {"zero_kilobytes", 0, 0.001, 0},
    {"a_millisecond", 6, 0.001, 6000},
    {"eight_million", 4194306, 0.5, 8388612},
    {"below_one_half", 0x1fffffffffffff, 0x1p54, 0},  // 0.49999999999999994
    {"below_one_half_issue", 96, 192.00000000000003, 0},
    {"one_half_to_even", 1, 2.0, 0},
    {"above_one_half", 0x10000000000001, 0x1p53, 1},        // 0.50000000000000011
    {"below_one_and_a_half", 0x17ffffffffffff, 0x1p52, 1},  // 1.4999999999999998
    {"one_and_a_half_to_even", 3, 2.0, 2},
    {"above_one_and_a_half", 0x18000000000001, 0x1p52, 2},
    {"two_and_a_half_to_even", 5, 2.0, 2},
    {"three_and_a_half_to_even", 7, 2.0, 4},
    {"four_and_a_half_to_even", 9, 2.0, 4},
    {"ten_over_four_to_even", 10, 4.0, 2},
    // Near 2^49 one unit in the last place is 1/8: n = 2^49 + 1 is odd.
    {"below_a_large_half", 4503599627370507, 8.0, 562949953421313},
    {"large_half_to_even", 4503599627370508, 8.0, 562949953421314},
    {"above_a_large_half", 4503599627370509, 8.0, 562949953421314},
    // The last halves below 2^52, where a unit in the last place is 1/2.
    {"half_below_two_to_the_52_to_even", 9007199254740991, 2.0, 4503599627370496},
    {"half_further_below_to_even", 9007199254740989, 2.0, 4503599627370494},
    {"two_to_the_53", 0x20000000000000, 1.0, 0x20000000000000},
    {"above_two_to_the_53", 0x20000000000002, 1.0, 0x20000000000002},
    {"largest_double_below_two_to_the_63", 0x7ffffffffffffc00, 1.0, 0x7ffffffffffffc00},
    {"smallest_int64", std::numeric_limits<std::int64_t>::min(), 1.0,
     std::numeric_limits<std::int64_t>::min()},
    {"minus_two_and_a_half_to_even", -5, 2.0, -2},
    {"minus_one_half_to_zero", -1, 2.0, 0},
    {"minus_below_one_half", -0x1fffffffffffff, 0x1p54, 0},
    {"minus_above_one_half", -0x10000000000001, 0x1p53, -1},
    {"negative_seconds", 5, -2.0, -2},
};

// Seventeen significant digits identify a double uniquely; with the stream's default of six,
// 192.00000000000003 would print as 192.
void PrintTo(const RateCase& c, std::ostream* out) {
    *out << c.kilobytes << " / " << std::setprecision(17) << c.seconds;
}

class Rate : public ::testing::TestWithParam<RateCase> {};

TEST_P(Rate, RoundsToNearestWithTiesToEven) {
    EXPECT_EQ(rate(GetParam().kilobytes, GetParam().seconds), GetParam().rate);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rate, ::testing::ValuesIn(kRateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero divided by zero is an invalid operation, any other count over zero a division by zero,
// whatever the sign of the zero. A run in which the clock never ticks and nothing is read ends in
// the first of these. The int64 range is lopsided: -2^63 fits, as the smallest_int64 row shows,
// but dividing it by -1.0 gives 2^63, which does not.
TEST(RateFault, ZeroSecondsOrNoInt64IsAFloatingPointFault) {
    const struct {
        std::int64_t kilobytes;
        double seconds;
        const char* message;
    } cases[] = {
        {6, 0.0, "Floating point division by zero"},
        {6, -0.0, "Floating point division by zero"},
        {0, 0.0, "Invalid floating point operation"},
        {0, -0.0, "Invalid floating point operation"},
        {std::numeric_limits<std::int64_t>::max(), 1e-10, "Invalid floating point operation"},
        // The largest int64 becomes 2^63 as a double: one beyond the range.
        {std::numeric_limits<std::int64_t>::max(), 1.0, "Invalid floating point operation"},
        {0x4000000000000000, 0.5, "Invalid floating point operation"},  // 2^63
        {std::numeric_limits<std::int64_t>::min(), -1.0, "Invalid floating point operation"},
        {std::numeric_limits<std::int64_t>::min(), 0.5, "Invalid floating point operation"},
    };
    for (const auto& c : cases) {
        // Caught by hand rather than with EXPECT_THROW, because the message matters as well as the
        // type, and a missing fault should report the value that came back.
        try {
            const auto value = rate(c.kilobytes, c.seconds);
            ADD_FAILURE() << "no fault for " << c.kilobytes << " / " << c.seconds << ", gave "
                          << value;
        } catch (const FloatError& error) {
            // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
            EXPECT_STREQ(error.what(), c.message) << c.kilobytes << " / " << c.seconds;
        }
    }
}

// Codes without a text of their own fall back to their number, and 0 is no exception: it gets no
// success message.
TEST(IoErrorMessage, TableAndFallback) {
    const struct {
        int code;
        const char* message;
    } cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {32, "I/O error 32"},
        {123, "I/O error 123"},
        {1117, "I/O error 1117"},
        {0, "I/O error 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(io_error_message(c.code), c.message);
        // The exception must keep the number and carry the same text as the function, since a
        // failing run throws IoError with just the platform's code.
        const IoError error(c.code);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_STREQ(error.what(), c.message);
    }
}

// The windowing toolkit sets the process locale from the environment, which puts a decimal
// comma into printf-family formatting under Spanish; no text may change with it. On Windows
// the runtime knows the locale by its own name, and C++ locales there are "C" only.
TEST(Formats, IgnoreTheProcessLocale) {
#ifdef _WIN32
    const char* const kSpanish = "Spanish_Spain.1252";
#else
    const char* const kSpanish = "es_ES.UTF-8";
#endif
    // A null locale only queries. The result is copied because a later setlocale call may
    // overwrite the string it points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale changes nothing, so leaving the test here needs no restoring. It also
    // comes before the std::locale constructor, which would throw for an unknown name without this
    // advice.
    ASSERT_NE(std::setlocale(LC_ALL, kSpanish), nullptr)
#ifdef _WIN32
        << "the runtime knows no " << kSpanish << " locale";
#else
        << "the " << kSpanish
        << " locale is missing: add the line \"es_ES.UTF-8 UTF-8\" to "
           "/etc/locale.gen and run locale-gen as root (scripts/test.sh does both)";
    // Streams created from now on take this locale, so text built through a C++ stream is put to
    // the test as well as printf formatting.
    std::locale::global(std::locale(kSpanish));
#endif
    char printed[16];
    // A control sample: it shows whether the Spanish decimal comma is really in force while the
    // texts below are made.
    std::snprintf(printed, sizeof printed, "%.2f", 3.52);
    const std::string comma = printed;

    // The texts are only collected here and judged after the locale is restored, so that a failed
    // assertion cannot leave Spanish formatting behind for later tests.
    const std::string elapsed = elapsed_text(3.52);
    const std::string big = decimal_text(4294969344);
    const std::string message = io_error_message(1117);

#ifndef _WIN32
    // Must come before the setlocale call below: setting a named global C++ locale also sets the C
    // locale, and in the other order "C" would replace the one saved in `before`.
    std::locale::global(std::locale::classic());
#endif
    std::setlocale(LC_ALL, before.c_str());

    // Without the comma the locale had no effect and the checks that follow would prove nothing,
    // so the test stops here.
    ASSERT_EQ(comma, "3,52") << "the locale should give a decimal comma";
    EXPECT_EQ(elapsed, "3.52");
    EXPECT_EQ(big, "4294969344");
    EXPECT_EQ(message, "I/O error 1117");
}

}  // namespace
}  // namespace speedtest
