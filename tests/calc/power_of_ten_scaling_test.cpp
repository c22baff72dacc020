// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/power_of_ten_scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "calc/extended.h"
#include "tests/calc/test_support.h"

namespace calc {
namespace {

using testing::Bits;

// The tables' entries come out of a scaling of one; glibc's correctly rounded strtold is the
// independent computation of the nearest 80-bit value, where long double is that format.
TEST(ScaleByPowerOfTen, TablesHoldTheNearestValues) {
#if !VALMORA_X87_ORACLE
  GTEST_SKIP() << "long double is not the x87 format";
#else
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
    const auto field = static_cast<int>(below(8) == 0 ? below(3) : 1 + below(0x7FFE));
    std::uint64_t significand = random() | (field == 0 ? 0 : std::uint64_t{1} << 63);
    if (below(4) == 0) significand &= ~std::uint64_t{0} << below(64);  // fewer bits to round
    const auto sign = static_cast<std::uint16_t>(below(8) == 0 ? 0x8000 : 0);
    const Extended x = Extended::FromBits(static_cast<std::uint16_t>(sign | field), significand);

    // An exponent that takes x to a random place, or near the bottom or top of the range.
    const int kind = static_cast<int>(below(3));
    const int target = kind == 0   ? static_cast<int>(below(0x7FFF))
                       : kind == 1 ? static_cast<int>(below(140)) - 70
                                   : 0x7FFE + static_cast<int>(below(140)) - 70;
    int e = static_cast<int>(std::lround((target - std::max(field, 1)) * 0.30103)) +
            static_cast<int>(below(5)) - 2;
    e = std::clamp(e, -5119, 5119);

    Extended expected = x;  // e = 0 leaves x as it is
    const unsigned magnitude = static_cast<unsigned>(std::abs(e));
    for (const unsigned part : {magnitude % 32, magnitude / 32 % 16 * 32, magnitude / 512 * 512}) {
      if (e == 0) break;
      const Extended factor = ScaleByPowerOfTen(Extended(1), static_cast<int>(part));
      expected = e < 0 ? expected / factor : expected * factor;
    }
    ASSERT_EQ(Bits(ScaleByPowerOfTen(x, e)), Bits(expected)) << Bits(x) << " * 1E" << e;
  }
}

}  // namespace
}  // namespace calc
