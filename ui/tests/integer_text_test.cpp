// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "ui/integer_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace {

// Runs parse_integer over a table of texts, each with the exact value or error position it must
// give. Every row becomes a test of its own, named after the row, so one failure does not hide the
// others. The rows cover signs, spaces, both number bases and the values on either side of each
// limit.
struct Case {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // A view of a string literal, which lives as long as the program.
    std::string_view text;
    ui::ParsedInteger expected;
};

constexpr ui::ParsedInteger ok(std::int32_t value) { return {.value = value, .error_position = 0}; }
// Takes the 1-based position itself, unlike the function of the same name beside parse_integer,
// which takes a 0-based index and adds 1.
constexpr ui::ParsedInteger error_at(std::size_t position) {
    return {.value = 0, .error_position = position};
}

// So that a failing row, and ctest's list, show the row's text rather than its bytes.
void PrintTo(const Case& row, std::ostream* out) { *out << row.name << " \"" << row.text << "\""; }

class ParseIntegerTest : public testing::TestWithParam<Case> {};

TEST_P(ParseIntegerTest, ReadsTheValueOrFindsTheError) {
    // Compares value and position together, so an error that came with a value other than 0 would
    // fail too. The text is added because a ParsedInteger has no printer of its own.
    EXPECT_EQ(ui::parse_integer(GetParam().text), GetParam().expected)
        << "text: \"" << GetParam().text << "\"";
}

// The empty first argument leaves the suite without a prefix, and the lambda at the end names each
// test from its row. Error positions count bytes from 1: in "99999999999" the tenth digit is the
// first to pass 2147483647, hence 10, although an eleventh follows. The full-width digit takes
// three bytes, and the first is already refused, hence 1.
INSTANTIATE_TEST_SUITE_P(
    , ParseIntegerTest,
    testing::Values(
        Case{"Digits", "500", ok(500)}, Case{"Zero", "0", ok(0)},
        Case{"LeadingZeros", "007", ok(7)}, Case{"Plus", "+12", ok(12)},
        Case{"Minus", "-3", ok(-3)}, Case{"MinusZero", "-0", ok(0)},
        Case{"LeadingSpaces", "   12", ok(12)}, Case{"SpacesBeforeSign", "  -5", ok(-5)},
        Case{"HexUpperCase", "$A", ok(10)}, Case{"HexLowerCase", "$a", ok(10)},
        Case{"HexMixedCase", "$fF", ok(255)}, Case{"HexAfterSpaces", " $10", ok(16)},
        Case{"HexEightDigitsLargest", "$7FFFFFFF", ok(2147483647)},
        Case{"HexEightDigitsNegative", "$FFFFFFFF", ok(-1)},
        Case{"HexEightDigitsSmallest", "$80000000", ok(-2147483647 - 1)},
        Case{"HexNineDigitsEightSignificant", "$0FFFFFFFF", ok(-1)},
        Case{"HexNineSignificantDigits", "$100000000", error_at(10)},
        Case{"Largest", "2147483647", ok(2147483647)},
        Case{"OneBeyondLargest", "2147483648", error_at(10)},
        Case{"SmallestDecimal", "-2147483647", ok(-2147483647)},
        Case{"OneBelowSmallestDecimal", "-2147483648", error_at(11)},
        Case{"FarBeyond", "99999999999", error_at(10)},
        Case{"ManyLeadingZeros", "000000000000000999", ok(999)}, Case{"Empty", "", error_at(1)},
        Case{"OnlySpaces", "   ", error_at(4)}, Case{"LonePlus", "+", error_at(2)},
        Case{"LoneMinus", "-", error_at(2)}, Case{"LoneDollar", "$", error_at(2)},
        Case{"TrailingSpace", "12 ", error_at(3)}, Case{"LeadingTab", "\t12", error_at(1)},
        Case{"TabInside", "1\t2", error_at(2)}, Case{"SpaceAfterSign", "+ 5", error_at(2)},
        Case{"SignBeforeDollar", "-$5", error_at(2)}, Case{"SignAfterDollar", "$-5", error_at(2)},
        Case{"PlusBeforeDollar", "+$5", error_at(2)}, Case{"LetterAfterDigits", "5x", error_at(2)},
        Case{"NoHexDigit", "$G", error_at(2)}, Case{"DecimalPoint", "1.5", error_at(2)},
        Case{"Exponent", "1e3", error_at(2)}, Case{"CStyleHex", "0x10", error_at(2)},
        Case{"TwoSigns", "--1", error_at(2)}, Case{"FullWidthDigit", "\xEF\xBC\x91", error_at(1)}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
