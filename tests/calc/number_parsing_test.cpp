// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/number_parsing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "calc/extended.h"
#include "calc/failure.h"
#include "calc/power_of_ten_scaling.h"
#include "tests/calc/test_support.h"

namespace calc {
namespace {

using testing::Bits;

constexpr NumberSettings kComma{','};
constexpr NumberSettings kPoint{'.'};

// ParseWholeNumber

struct WholeCase {
  const char* text;
  std::optional<std::int32_t> value;  // nullopt: invalid
};

constexpr WholeCase kWholeCases[] = {
    {"250", 250},
    {"  250", 250},
    {"007", 7},
    {"+250", 250},
    {"-0", 0},
    {"+0", 0},
    {"0", 0},
    {"  0", 0},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"00000000000000000000042", 42},
    {"$FF", 255},
    {"0xff", 255},
    {"0XfF", 255},
    {"x1F", 31},
    {"X1f", 31},
    {"$FFFFFFFF", -1},
    {"$80000000", INT32_MIN},
    {"$7FFFFFFF", 2147483647},
    {"$000000001", 1},
    {"  $10", 16},
    {"250 ", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"- 5", std::nullopt},
    {"+-5", std::nullopt},
    {"--5", std::nullopt},
    {"12a", std::nullopt},
    {"0 ", std::nullopt},
    {"00x10", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"4294967296", std::nullopt},  // wraps to 0 in 32 bits: must not be taken
    {"99999999999", std::nullopt},
    {"$100000000", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"x", std::nullopt},
    {"-$10", std::nullopt},
    {"-0x10", std::nullopt},
    {"+$10", std::nullopt},
    {"$-1", std::nullopt},
    {"$FG", std::nullopt},
    {"20,5", std::nullopt},
    {"20.5", std::nullopt},
    {"1E3", std::nullopt},
    {"1 000", std::nullopt},
    {"\t5", std::nullopt},
    {"\xEF\xBC\x95", std::nullopt},  // a full-width digit five is no digit
};

TEST(ParseWholeNumber, Table) {
  for (const auto& c : kWholeCases) {
    if (c.value) {
      EXPECT_EQ(ParseWholeNumber(c.text), *c.value) << '"' << c.text << '"';
    } else {
      EXPECT_THROW(ParseWholeNumber(c.text), ConversionError) << '"' << c.text << '"';
    }
  }
}

TEST(ParseWholeNumber, MessageQuotesTheWholeText) {
  const auto message = [](const std::string& text) {
    try {
      ParseWholeNumber(text);
    } catch (const ConversionError& error) {
      return error.Message();
    }
    return std::string("no failure");
  };
  EXPECT_EQ(message("250 "), "'250 ' ist kein gültiger Integerwert");
  EXPECT_EQ(message(""), "'' ist kein gültiger Integerwert");
  EXPECT_EQ(message("%s%n"), "'%s%n' ist kein gültiger Integerwert");
  const std::string with_nul(
      "1\0"
      "2",
      3);
  EXPECT_EQ(message(with_nul), "'" + with_nul + "' ist kein gültiger Integerwert");
  const std::string long_text(100000, '7');
  EXPECT_EQ(message(long_text), "'" + long_text + "' ist kein gültiger Integerwert");
}

// ParseRealNumber

struct RealCase {
  const char* text;
  const char* bits;  // nullptr: invalid
};

// With "," as the mark. Expected bit patterns of single-rounding results were checked against
// an exact rational computation.
constexpr RealCase kRealCases[] = {
    {"1,5", "3FFF:C000000000000000"},
    {"  12,5  ", "4002:C800000000000000"},
    {"-3", "C000:C000000000000000"},
    {",5", "3FFE:8000000000000000"},
    {"5,", "4001:A000000000000000"},
    {"+,5", "3FFE:8000000000000000"},
    {",", "0000:0000000000000000"},
    {"-,", "8000:0000000000000000"},
    {"-0", "8000:0000000000000000"},
    {"1E0000000000005", "400F:C350000000000000"},
    {"1E", "3FFF:8000000000000000"},
    {"1E+", "3FFF:8000000000000000"},
    {"1E-", "3FFF:8000000000000000"},
    {",E5", "0000:0000000000000000"},
    {"83E25", "4058:ABA3D58A1F1A9C00"},  // 830000000000000000033554432 exactly
    {"1E-4999", "0000:0000000000000000"},
    {"-1E-4999", "8000:0000000000000000"},
    {"1E4931", "7FFB:AC23C22116CBF8A3"},
    {"1.5", nullptr},
    {"", nullptr},
    {"   ", nullptr},
    {"+", nullptr},
    {"-", nullptr},
    {"- 1", nullptr},
    {"E5", nullptr},
    {"1,5 E3", nullptr},
    {"1,5E 3", nullptr},
    {"1,5,5", nullptr},
    {"1E5E5", nullptr},
    {"1.000", nullptr},
    {"1 000", nullptr},
    {"1,000,000", nullptr},
    {"INF", nullptr},
    {"NAN", nullptr},
    {"0x10", nullptr},
    {"$10", nullptr},
    {"1E4999", nullptr},
    {"1E5000", nullptr},
    {"1E-5000", nullptr},
    {"1\t", nullptr},
    {"1,5\xC2\xA0", nullptr},  // a no-break space is no blank
};

TEST(ParseRealNumber, Table) {
  for (const auto& c : kRealCases) {
    if (c.bits) {
      EXPECT_EQ(Bits(ParseRealNumber(c.text, kComma)), c.bits) << '"' << c.text << '"';
    } else {
      EXPECT_THROW(ParseRealNumber(c.text, kComma), ConversionError) << '"' << c.text << '"';
    }
  }
}

TEST(ParseRealNumber, OnlyTheDecimalMarkSeparates) {
  EXPECT_EQ(Bits(ParseRealNumber("1.5", kPoint)), "3FFF:C000000000000000");
  EXPECT_THROW(ParseRealNumber("1,5", kPoint), ConversionError);
  try {
    ParseRealNumber("1.5", kComma);
    FAIL() << "no failure";
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.Message(), "'1.5' ist kein gültiger Gleitkommawert");
  }
}

TEST(ParseRealNumber, NarrowsToTheDoublesOfTheDescription) {
  EXPECT_EQ(Narrow(ParseRealNumber("0,002", kComma)).value, 0.002);
  // Two roundings per digit and one per power: one unit in the last place above the nearest.
  EXPECT_EQ(Narrow(ParseRealNumber("83E25", kComma)).value, 830000000000000068753031168.0);
  EXPECT_EQ(Narrow(ParseRealNumber("99265,3793064079", kComma)).value,
            99265.37930640790727920830249786376953125);
  const Narrowed huge = Narrow(ParseRealNumber("1E400", kComma));
  EXPECT_TRUE(huge.overflow);
  const Narrowed tiny = Narrow(ParseRealNumber("1E-400", kComma));
  EXPECT_FALSE(tiny.overflow);
  EXPECT_EQ(tiny.value, 0.0);
}

TEST(ParseRealNumber, LongTextsOfDigits) {
  // A million digits, each with two roundings: the value saturates, then the scale applies.
  const std::string ones(1000000, '1');
  EXPECT_THROW(ParseRealNumber(ones, kComma), ConversionError);  // beyond the 80-bit range
  const std::string fraction = "," + std::string(1000000, '0') + "1";
  EXPECT_EQ(Bits(ParseRealNumber(fraction, kComma)), "0000:0000000000000000");
  EXPECT_EQ(Bits(ParseRealNumber("0000000000000000000000000000000000000001", kComma)),
            "3FFF:8000000000000000");
}

// The digits taken step by step in 80-bit arithmetic, two roundings each, as a reference for
// the parser's integer shortcut.
Extended DigitsStepByStep(std::string_view digits) {
  Extended v;
  for (const char c : digits) v = v * Extended(10) + Extended(c - '0');
  return v;
}

TEST(ParseRealNumber, DigitsMatchTheRoundedStepsAroundTwoToThe64) {
  std::vector<std::string> texts = {
      "1844674407370955160",      "1844674407370955161",
      "18446744073709551609",     "18446744073709551615",
      "18446744073709551616",     "18446744073709551617",
      "184467440737095516159",    "99999999999999999999",
      "999999999999999999999999", "123456789012345678901234567890123456789",
  };
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 2000; ++i) {
    std::string digits(static_cast<std::size_t>(1 + random() % 40), '0');
    for (char& c : digits) c = static_cast<char>('0' + random() % 10);
    texts.push_back(digits);
  }
  for (const std::string& digits : texts) {
    EXPECT_EQ(Bits(ParseRealNumber(digits, kComma)), Bits(DigitsStepByStep(digits))) << digits;
  }
}

// The digits are read eight and four at a time where they can be. Every byte value in every
// place of such words (among them those that carry or borrow into the next byte in the test
// of a word) reads as a digit exactly when it is one: a digit gives the digits' value, and any
// other byte that is valid nowhere makes the text invalid.
TEST(ParseRealNumber, EveryByteInEveryPlaceOfTheDigits) {
  // Digits, the mark, the exponent, signs and blanks are valid in some places.
  const std::string_view kValidElsewhere = "0123456789,Ee+- ";
  for (const std::string digits : {"1234567", "123456789012", "1234567890123456"}) {
    for (std::size_t place = 0; place < digits.size(); ++place) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text = digits;
        text[place] = static_cast<char>(byte);
        if (byte >= '0' && byte <= '9') {
          EXPECT_EQ(Bits(ParseRealNumber(text, kComma)), Bits(DigitsStepByStep(text))) << text;
        } else if (kValidElsewhere.find(static_cast<char>(byte)) == std::string_view::npos) {
          EXPECT_THROW(ParseRealNumber(text, kComma), ConversionError) << place << ": " << byte;
        }
      }
    }
  }
}

// Three exponent digits that end the text are read at once; any other exponent digit by digit.
TEST(ParseRealNumber, ExponentDigitsAtTheEndAndElsewhere) {
  const struct {
    const char* text;
    int exponent;
  } cases[] = {{"7E123", 123},   {"7E-123", -123}, {"7E+050", 50}, {"7E999", 999},
               {"7E-999", -999}, {"7E123 ", 123},  {"7E12", 12},   {"7E1234", 1234},
               {"7E0999", 999},  {"7E00005", 5},   {"-7E123", 123}};
  for (const auto& c : cases) {
    const Extended seven = c.text[0] == '-' ? -Extended(7) : Extended(7);
    EXPECT_EQ(Bits(ParseRealNumber(c.text, kComma)), Bits(ScaleByPowerOfTen(seven, c.exponent)))
        << c.text;
  }
  for (const char* text : {"7E12a", "7E1a3", "7E-1 3", "7E5000"}) {
    EXPECT_THROW(ParseRealNumber(text, kComma), ConversionError) << text;
  }
}

// A value whose scaling leaves the normal range is read again the general way: a subnormal or
// zero value with its sign, an infinite one as an invalid text.
TEST(ParseRealNumber, ValuesBeyondTheNormalRange) {
  const struct {
    const char* text;
    const char* digits;
    int exponent;
  } cases[] = {{"7E-4940", "7", -4940},
               {"-7E-4945", "7", -4945},
               {"12345678901234567E-4960", "12345678901234567", -4960},
               {"-1234,5678E-4935", "12345678", -4939},
               {"7E-4960", "7", -4960}};
  for (const auto& c : cases) {
    const Extended digits = DigitsStepByStep(c.digits);
    const Extended value = ScaleByPowerOfTen(c.text[0] == '-' ? -digits : digits, c.exponent);
    ASSERT_EQ(value.SignExponent() & Extended::kExponentField, 0) << c.text;  // subnormal or zero
    EXPECT_EQ(Bits(ParseRealNumber(c.text, kComma)), Bits(value)) << c.text;
  }
  for (const char* text : {"7E4932", "-1,5E4932", "99999999999999999999E4913"}) {
    EXPECT_THROW(ParseRealNumber(text, kComma), ConversionError) << text;
  }
}

// The digits are read eight, four and one at a time: the mark in every place of runs that end
// at each of those steps, with and without an exponent after them, gives the digits taken
// step by step, scaled by the power of the digits after the mark.
TEST(ParseRealNumber, MarkInEveryPlace) {
  for (const std::string digits :
       {"7", "1234", "1234567", "12345678901", "12345678901234567", "98765432109876543210987"}) {
    for (std::size_t mark = 0; mark <= digits.size(); ++mark) {
      const std::string text = digits.substr(0, mark) + "," + digits.substr(mark);
      const int after = static_cast<int>(digits.size() - mark);
      EXPECT_EQ(Bits(ParseRealNumber(text, kComma)),
                Bits(ScaleByPowerOfTen(DigitsStepByStep(digits), -after)))
          << text;
      EXPECT_EQ(Bits(ParseRealNumber(text + "E-12", kComma)),
                Bits(ScaleByPowerOfTen(DigitsStepByStep(digits), -after - 12)))
          << text << "E-12";
    }
  }
}

}  // namespace
}  // namespace calc
