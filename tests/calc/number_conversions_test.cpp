/*
 * Checks the conversions between text and numbers in both directions. Tables pair an input with
 * its expected result, or with none where the parser must throw ConversionError, and one loop per
 * table runs them. Parsed reals are compared as 80-bit patterns through Bits, so a wrong last bit
 * or a lost sign of zero shows up. Where no table would reach far enough, the tests compute a
 * reference of their own: digits taken one at a time, powers of ten from strtold, and scaling done
 * factor by factor.
 */
#include "calc/number_conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "calc/failure.h"
#include "tests/calc/test_support.h"

namespace calc {
namespace {

using testing::Bits;
using testing::DoubleFromBits;

// The mark is an argument of each call, so both settings can be used side by side. The tables are
// written for the comma.
constexpr NumberSettings kComma{','};
constexpr NumberSettings kPoint{'.'};

// ParseWholeNumber

struct WholeCase {
  // Ends at the first NUL, so a text with a NUL inside cannot stand in this table;
  // MessageQuotesTheWholeText builds one as a std::string.
  const char* text;
  std::optional<std::int32_t> value;  // nullopt: invalid
};

// Blanks may lead but not follow, and a sign goes only with decimal digits. Hexadecimal is read as
// a 32-bit pattern, so $FFFFFFFF is -1, while decimal 2147483648 is out of range. The range
// depends on the value and not on the length: $000000001 and $100000000 both have nine digits, but
// only the first is valid.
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
  // Turns the outcome into a string: a parse that wrongly succeeds yields "no failure", which then
  // shows up in the comparison. The parameter is a std::string so that its length, including any
  // NUL, reaches the parser.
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
  // Percent signs must come back unchanged, which they would not if the text were used as a format
  // string.
  EXPECT_EQ(message("%s%n"), "'%s%n' ist kein gültiger Integerwert");
  // The literal is split because "\02" would be a single octal escape. The length 3 is given
  // because the constructor would otherwise stop at the NUL.
  const std::string with_nul(
      "1\0"
      "2",
      3);
  EXPECT_EQ(message(with_nul), "'" + with_nul + "' ist kein gültiger Integerwert");
  // The message must not be cut to a fixed buffer size, however long the text is.
  const std::string long_text(100000, '7');
  EXPECT_EQ(message(long_text), "'" + long_text + "' ist kein gültiger Integerwert");
}

// ParseRealNumber

struct RealCase {
  const char* text;
  // Sign and exponent field, a colon, then the significand with its leading one stored. For 1,5
  // the field 3FFF stands for 2^0 and C000000000000000 is binary 1.1, which is 1.5.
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

// An exponent without digits counts as zero, so "1E" is 1, and a lone mark is zero. "1E-4999"
// underflows quietly to zero, while "1E-5000" is refused for its exponent although its value would
// be just as small.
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
    // Reached only if the parse returns; without it the test would pass when nothing is thrown.
    FAIL() << "no failure";
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.Message(), "'1.5' ist kein gültiger Gleitkommawert");
  }
}

TEST(ParseRealNumber, NarrowsToTheDoublesOfTheDescription) {
  EXPECT_EQ(Narrow(ParseRealNumber("0,002", kComma)).value, 0.002);
  // Two roundings per digit and one per power: one unit in the last place above the nearest.
  EXPECT_EQ(Narrow(ParseRealNumber("83E25", kComma)).value, 830000000000000068753031168.0);
  // The text lies about 0.49978 of a step above the lower of two neighbouring doubles. Rounded to
  // 80 bits, with eleven more bits, it becomes exactly half a step, and narrowing takes that tie
  // to the even neighbour, the upper one. A direct conversion to double would give the lower one.
  EXPECT_EQ(Narrow(ParseRealNumber("99265,3793064079", kComma)).value,
            99265.37930640790727920830249786376953125);
  // 1E400 fits the 80-bit range, so the parse succeeds and only Narrow reports the overflow.
  // Underflow is no failure: 1E-400 becomes zero with the flag clear.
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
  // The digits amount to 1, scaled down by more than a million places. That gives zero and no
  // failure, unlike a written exponent of such a size.
  const std::string fraction = "," + std::string(1000000, '0') + "1";
  EXPECT_EQ(Bits(ParseRealNumber(fraction, kComma)), "0000:0000000000000000");
  EXPECT_EQ(Bits(ParseRealNumber("0000000000000000000000000000000000000001", kComma)),
            "3FFF:8000000000000000");
}

// The digits taken step by step in 80-bit arithmetic, two roundings each, as a reference for
// the parser's integer shortcut.
Extended DigitsStepByStep(std::string_view digits) {
  Extended v;
  // Needs v to start at zero. The product and the sum are each rounded to 64 bits, so the steps
  // are exact while the value stays below 2^64 and can differ from a single rounding after that.
  for (const char c : digits) v = v * Extended(10) + Extended(c - '0');
  return v;
}

TEST(ParseRealNumber, DigitsMatchTheRoundedStepsAroundTwoToThe64) {
  // 2^64 is 18446744073709551616. The fixed texts lie just below, at and above it, and around a
  // tenth of it, where one more digit decides whether the value still fits 64 bits.
  std::vector<std::string> texts = {
      "1844674407370955160",      "1844674407370955161",
      "18446744073709551609",     "18446744073709551615",
      "18446744073709551616",     "18446744073709551617",
      "184467440737095516159",    "99999999999999999999",
      "999999999999999999999999", "123456789012345678901234567890123456789",
  };
  // The fixed seed gives the same texts on every run, so a mismatch can be repeated.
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

// ScaleByPowerOfTen and its tables

// The tables' entries come out of a scaling of one; glibc's correctly rounded strtold is the
// independent computation of the nearest 80-bit value, where long double is that format.
TEST(ScaleByPowerOfTen, TablesHoldTheNearestValues) {
#if !VALMORA_X87_ORACLE
  GTEST_SKIP() << "long double is not the x87 format";
#else
  // One exponent for each single factor: 0 to 31, multiples of 32 up to 480, and multiples of 512
  // up to 4608. Scaling one by such an exponent brings out the table entry itself.
  std::vector<int> exponents;
  for (int i = 0; i < 32; ++i) exponents.push_back(i);
  for (int i = 1; i < 16; ++i) exponents.push_back(32 * i);
  for (int i = 1; i < 10; ++i) exponents.push_back(512 * i);
  for (const int e : exponents) {
    const long double expected = std::strtold(("1E" + std::to_string(e)).c_str(), nullptr);
    EXPECT_EQ(Bits(ScaleByPowerOfTen(Extended(1), e)), Bits(testing::FromX87(expected)))
        << "1E" << e;
  }
#endif
}

TEST(ScaleByPowerOfTen, AppliesTheFactorsSmallestFirst) {
  const Extended three(3);
  EXPECT_EQ(Bits(ScaleByPowerOfTen(three, 0)), Bits(three));
  EXPECT_EQ(Bits(ScaleByPowerOfTen(three, -5120)), "0000:0000000000000000");
  // 4932 splits into 4, 320 and 4608, so the steps are 1E4, 1E324 and 1E4932, all within range.
  EXPECT_TRUE(ScaleByPowerOfTen(Extended(1), 4932).IsFinite());  // 1E4932 < 1.19E4932
  EXPECT_FALSE(ScaleByPowerOfTen(Extended(1), 4933).IsFinite());
  EXPECT_FALSE(ScaleByPowerOfTen(Extended(1), 4999).IsFinite());
}

// Every factor applied as one Extended operation of its own, against ScaleByPowerOfTen, which
// takes a shorter way while the steps stay normal. The values aim at the edges of the normal
// range, where it must hand over to the general operations: subnormal and overflowing steps,
// first and last steps, and negative, zero and subnormal values to scale.
TEST(ScaleByPowerOfTen, EqualsTheFactorsAppliedOneByOne) {
  std::mt19937_64 random(20261215);
  const auto below = [&random](std::uint64_t n) { return random() % n; };
  for (int i = 0; i < 300000; ++i) {
    // One draw in eight takes a field of 0, 1 or 2, the subnormal edge. 0x7FFF is never drawn, so
    // x is neither infinite nor NaN.
    const auto field = static_cast<int>(below(8) == 0 ? below(3) : 1 + below(0x7FFE));
    // A normal value needs its leading bit set; with field 0 the significand stays as drawn.
    std::uint64_t significand = random() | (field == 0 ? 0 : std::uint64_t{1} << 63);
    // The shift is at most 63, so the leading bit of a normal value survives.
    if (below(4) == 0) significand &= ~std::uint64_t{0} << below(64);  // fewer bits to round
    const auto sign = static_cast<std::uint16_t>(below(8) == 0 ? 0x8000 : 0);
    const Extended x = Extended::FromBits(static_cast<std::uint16_t>(sign | field), significand);

    // An exponent that takes x to a random place, or near the bottom or top of the range.
    const int kind = static_cast<int>(below(3));
    const int target = kind == 0   ? static_cast<int>(below(0x7FFF))
                       : kind == 1 ? static_cast<int>(below(140)) - 70
                                   : 0x7FFE + static_cast<int>(below(140)) - 70;
    // 0.30103 is log10(2) and turns a distance in binary exponents into one in decimal: 100 gives
    // 30, then up to 2 is added or taken away. Field 0 has the same scale as field 1, hence the
    // max.
    int e = static_cast<int>(std::lround((target - std::max(field, 1)) * 0.30103)) +
            static_cast<int>(below(5)) - 2;
    // 5119 is 31 + 480 + 4608, the largest exponent the three factors can make up.
    e = std::clamp(e, -5119, 5119);

    Extended expected = x;  // e = 0 leaves x as it is
    const unsigned magnitude = static_cast<unsigned>(std::abs(e));
    // For 1234 the parts are 18, 192 and 1024. The order matters, because each step rounds and may
    // overflow or become subnormal.
    for (const unsigned part : {magnitude % 32, magnitude / 32 % 16 * 32, magnitude / 512 * 512}) {
      if (e == 0) break;
      const Extended factor = ScaleByPowerOfTen(Extended(1), static_cast<int>(part));
      // A negative exponent divides by the positive power, since negative powers of ten have no
      // exact binary form.
      expected = e < 0 ? expected / factor : expected * factor;
    }
    ASSERT_EQ(Bits(ScaleByPowerOfTen(x, e)), Bits(expected)) << Bits(x) << " * 1E" << e;
  }
}

// FormatRealNumber

struct FormatCase {
  const char* name;
  double value;
  const char* text;
};

// Fifteen significant digits at most, fixed notation from 0.0001 to below 1E15, and scientific
// outside that. The notation follows the rounded value: 999999999999999.875 rounds up to 1E15 and
// is written so. Zero and NaN lose their sign.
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

TEST(FormatRealNumber, WritesThePointMark) {
  EXPECT_EQ(FormatRealNumber(0.25, kPoint), "0.25");
  EXPECT_EQ(FormatRealNumber(1.5e-8, kPoint), "1.5E-8");
}

// Every text of the table, the longest among them, fits the promised kRealNumberTextSize.
TEST(FormatRealNumber, WritesIntoABufferOnlyTheText) {
  for (const auto& c : kFormatCases) {
    // The eight extra characters catch a write past the promised size without leaving the array.
    std::array<char, kRealNumberTextSize + 8> buffer;
    buffer.fill('#');
    // The returned pointer is one past the last character. No NUL may follow, as the check for '#'
    // below would find it.
    char* end = FormatRealNumber(c.value, kComma, buffer.data());
    EXPECT_EQ(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())),
              c.text)
        << c.name;
    EXPECT_LE(end - buffer.data(), static_cast<std::ptrdiff_t>(kRealNumberTextSize)) << c.name;
    EXPECT_TRUE(std::all_of(end, buffer.data() + buffer.size(), [](char b) { return b == '#'; }))
        << c.name;
  }
}

TEST(FormatWholeNumber, PlainDecimal) {
  EXPECT_EQ(FormatWholeNumber(125), "125");
  EXPECT_EQ(FormatWholeNumber(0), "0");
  EXPECT_EQ(FormatWholeNumber(-3), "-3");
  // The magnitude of INT32_MIN does not fit a signed 32-bit integer, so plain negation would
  // overflow.
  EXPECT_EQ(FormatWholeNumber(INT32_MIN), "-2147483648");
  EXPECT_EQ(FormatWholeNumber(INT32_MAX), "2147483647");
}

}  // namespace
}  // namespace calc
