// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/number_formatting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "tests/calc/test_support.h"

namespace calc {
namespace {

using testing::DoubleFromBits;

// Expected texts in the table use the comma; the point appears only in WritesThePointMark.
constexpr NumberSettings kComma{','};
constexpr NumberSettings kPoint{'.'};

// FormatRealNumber

struct FormatCase {
  // Printed on a mismatch, since values such as the two zeros or the NaNs are hard to tell apart
  // by their text.
  const char* name;
  double value;
  const char* text;
};

// Rounding to fifteen digits takes an exact half away from zero: 298450387005432.5 is exact as a
// double and ends in 433, where rounding to even would give 432. The same rounding turns 0.1 +
// 0.2, slightly above 0.3, into "0,3".
const FormatCase kFormatCases[] = {
    {"quarter", 0.25, "0,25"},
    {"whole", 750, "750"},
    {"whole five digits", 62500, "62500"},
    {"two", 2, "2"},
    {"positive zero", 0.0, "0"},
    {"negative zero", -0.0, "0"},
    {"negative", -2.5, "-2,5"},
    {"fraction", 1234.5678, "1234,5678"},
    {"smallest fixed", 0.0001, "0,0001"},
    {"fixed with zeros", 0.00012, "0,00012"},
    {"fixed, rounded to 15", 0.000123456789012345678, "0,000123456789012346"},
    {"just below fixed", 0.00001, "1E-5"},
    {"negative scientific", -0.00001, "-1E-5"},
    {"scientific fraction", 1.5e-8, "1,5E-8"},
    {"one over 47000", 1.0 / 47000, "2,12765957446809E-5"},
    {"one third", 1.0 / 3, "0,333333333333333"},
    {"two thirds", 2.0 / 3, "0,666666666666667"},
    {"sum of tenths", 0.1 + 0.2, "0,3"},
    {"ten to the 14", 1e14, "100000000000000"},
    {"largest fixed", 999999999999999.0, "999999999999999"},
    {"rounds up into scientific", 999999999999999.875, "1E15"},
    {"ten to the 15", 1e15, "1E15"},
    {"ten to the 16", 1e16, "1E16"},
    {"eighteen digits", 123456789012345680.0, "1,23456789012346E17"},
    {"exact half rounds away", 298450387005432.5, "298450387005433"},
    {"half up after 18 digits", -0.3941870790915325, "-0,394187079091533"},
    {"ten to the 100", 1e100, "1E100"},
    {"ten to the -100", 1e-100, "1E-100"},
    {"largest double", DBL_MAX, "1,79769313486232E308"},
    {"longest text", -1.2345678901234567e-100, "-1,23456789012346E-100"},
    {"smallest subnormal", DoubleFromBits(1), "4,94065645841247E-324"},
    {"estimate one too high", 0x1p-681, "9,96719495109757E-206"},
    {"eighteen digits in 80 bits", DoubleFromBits(0x41C8FB856E23EF4E), "838273756,280741"},
    {"positive infinity", std::numeric_limits<double>::infinity(), "INF"},
    {"negative infinity", -std::numeric_limits<double>::infinity(), "-INF"},
    {"NaN", std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {"negative NaN", -std::numeric_limits<double>::quiet_NaN(), "NAN"},
};

TEST(FormatRealNumber, Table) {
  for (const auto& c : kFormatCases) EXPECT_EQ(FormatRealNumber(c.value, kComma), c.text) << c.name;
}

// Every count of digits that remain after the trailing zeros go, with zeros inside the
// digits and on both sides of the eighth, in fixed and scientific notation.
TEST(FormatRealNumber, DropsTheTrailingZerosAtEveryLength) {
  // Holds no zero, so each prefix has exactly as many significant digits as its length.
  const std::string digits = "123456789123456";
  for (std::size_t length = 1; length <= digits.size(); ++length) {
    const std::string text = digits.substr(0, length);
    EXPECT_EQ(FormatRealNumber(std::stod(text), kComma), text);
    std::string scientific(1, text[0]);
    // Appends the text from its second digit on. A single digit gets no mark, as in "1E20".
    if (length > 1) scientific.append(",").append(text, 1);
    scientific += 'E';
    // Moving the mark behind the first digit adds length - 1 to the exponent 20: 123E20 becomes
    // "1,23E22", and 19 + 3 is 22.
    scientific += std::to_string(19 + length);
    EXPECT_EQ(FormatRealNumber(std::stod(text + "E20"), kComma), scientific) << text;
  }
  // Zeros dropped as trailing digits must come back when they stand before the decimal mark:
  // 10000000 has one significant digit but is written with all eight.
  for (const char* text : {"100000000000001", "10000001", "1000000100000", "100000010000000",
                           "10000000", "1000000", "100000000000000", "900000000000009"}) {
    EXPECT_EQ(FormatRealNumber(std::stod(text), kComma), text);
  }
}

// The fifteen digits are written four at a time (the first group three): every group of four
// digits, with its zeros, in each of the last three places, and every first group. Integers
// below 10^15 are exact throughout, so their text is their decimal digits.
TEST(FormatRealNumber, WritesEveryGroupOfDigitsInEveryPlace) {
  for (std::uint64_t group = 0; group < 10000; ++group) {
    // The factor 100010001 repeats the group in the last three places, and the first group runs
    // through 100 to 999, so there are always fifteen digits. Group 42 gives 142 0042 0042 0042.
    const std::uint64_t value = (100 + group % 900) * 1000000000000u + group * 100010001u;
    // Stops at the first mismatch, as one wrong group would otherwise be reported many times.
    ASSERT_EQ(FormatRealNumber(static_cast<double>(value), kComma), std::to_string(value));
  }
}

TEST(FormatRealNumber, WritesThePointMark) {
  EXPECT_EQ(FormatRealNumber(0.25, kPoint), "0.25");
  // The mark must also follow the settings in scientific notation.
  EXPECT_EQ(FormatRealNumber(1.5e-8, kPoint), "1.5E-8");
}

// Every text of the table, the longest among them, fits the promised kRealNumberTextSize.
TEST(FormatRealNumber, WritesIntoABufferOnlyTheText) {
  for (const auto& c : kFormatCases) {
    std::array<char, kRealNumberTextSize + 8> buffer;
    // No expected text contains '#', so any other character after the end was written by the
    // formatter.
    buffer.fill('#');
    char* end = FormatRealNumber(c.value, kComma, buffer.data());
    EXPECT_EQ(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())),
              c.text)
        << c.name;
    // The longest text, "-1,23456789012346E-100", has 22 characters, so the promised size cannot
    // be smaller.
    EXPECT_LE(end - buffer.data(), static_cast<std::ptrdiff_t>(kRealNumberTextSize)) << c.name;
    EXPECT_TRUE(std::all_of(end, buffer.data() + buffer.size(), [](char b) { return b == '#'; }))
        << c.name;
  }
}

TEST(FormatWholeNumber, PlainDecimal) {
  EXPECT_EQ(FormatWholeNumber(125), "125");
  EXPECT_EQ(FormatWholeNumber(0), "0");
  EXPECT_EQ(FormatWholeNumber(-3), "-3");
  // Its magnitude, 2147483648, is one more than INT32_MAX, so the digits cannot come from a
  // negated 32-bit value.
  EXPECT_EQ(FormatWholeNumber(INT32_MIN), "-2147483648");
  EXPECT_EQ(FormatWholeNumber(INT32_MAX), "2147483647");
}

}  // namespace
}  // namespace calc
