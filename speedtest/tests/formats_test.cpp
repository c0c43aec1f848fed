#include "speedtest/formats.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <locale>

#include "speedtest/errors.h"

namespace speedtest {
namespace {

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
    const char* name;
    double seconds;
    const char* text;
};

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
};

void PrintTo(const ElapsedCase& c, std::ostream* out) { *out << c.seconds; }

class ElapsedText : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedText, Formats) { EXPECT_EQ(elapsed_text(GetParam().seconds), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Cases, ElapsedText, ::testing::ValuesIn(kElapsedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rate, RoundsToNearestWithTiesToEven) {
    const struct {
        std::int64_t kilobytes;
        double seconds;
        std::int64_t rate;
    } cases[] = {
        {20736, 3.52, 5891},  // 5890.9
        {5, 2.0, 2},          // 2.5
        {7, 2.0, 4},          // 3.5
        {9, 2.0, 4},          // 4.5
        {-5, 2.0, -2},        // -2.5
        {10, 4.0, 2},         // 2.5
        {1, 3.0, 0},         {2, 3.0, 1}, {0, 0.001, 0}, {6, 0.001, 6000}, {4194306, 0.5, 8388612},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rate(c.kilobytes, c.seconds), c.rate) << c.kilobytes << " / " << c.seconds;
    }
}

TEST(Rate, ZeroSecondsIsAFloatingPointFault) {
    const struct {
        std::int64_t kilobytes;
        double seconds;
        const char* message;
    } cases[] = {
        {6, 0.0, "Floating point division by zero"},
        {0, 0.0, "Invalid floating point operation"},
        {0, -0.0, "Invalid floating point operation"},
        {std::numeric_limits<std::int64_t>::max(), 1e-10, "Invalid floating point operation"},
    };
    for (const auto& c : cases) {
        try {
            rate(c.kilobytes, c.seconds);
            ADD_FAILURE() << "no fault for " << c.kilobytes << " / " << c.seconds;
        } catch (const FloatError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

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
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, kSpanish), nullptr)
#ifdef _WIN32
        << "the runtime knows no " << kSpanish << " locale";
#else
        << "the " << kSpanish
        << " locale is missing: add the line \"es_ES.UTF-8 UTF-8\" to "
           "/etc/locale.gen and run locale-gen as root (scripts/test.sh does both)";
    std::locale::global(std::locale(kSpanish));
#endif
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.2f", 3.52);
    const std::string comma = printed;

    const std::string elapsed = elapsed_text(3.52);
    const std::string big = decimal_text(4294969344);
    const std::string message = io_error_message(1117);

#ifndef _WIN32
    std::locale::global(std::locale::classic());
#endif
    std::setlocale(LC_ALL, before.c_str());

    ASSERT_EQ(comma, "3,52") << "the locale should give a decimal comma";
    EXPECT_EQ(elapsed, "3.52");
    EXPECT_EQ(big, "4294969344");
    EXPECT_EQ(message, "I/O error 1117");
}

}  // namespace
}  // namespace speedtest
