// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Extended against known bits, and against the processor's x87 arithmetic bit for bit over
// random operands drawn to meet the hard places of rounding: both zeros, 80-bit and double
// subnormals, the edges of the 80-bit and double ranges, exact ties and their neighbours, huge
// exponent differences and cancellations in sums, infinities, NaNs and unsupported encodings.
//
// The same source is built twice: on the 128-bit integer path of the software type, and with
// VALMORA_PORTABLE_WIDE_ARITHMETIC on its portable path. VALMORA_LONG_TESTS sets the long
// sweep of 10^8 cases per operation.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "calc/extended.h"
#include "calc/extended_internal.h"
#include "tests/calc/test_support.h"

namespace calc {
namespace {

// Named cases with known bits, for the software type alone: these also run where there is
// no x87 to compare with.
struct ArithmeticCase {
  const char* name;
  char operation;  // '+', '*' or '/'
  std::uint16_t a_sign_exponent;
  std::uint64_t a_significand;
  std::uint16_t b_sign_exponent;
  std::uint64_t b_significand;
  std::uint16_t sign_exponent;
  std::uint64_t significand;
};

constexpr ArithmeticCase kArithmeticCases[] = {
    {"a tie rounds down to even", '+', 0x3FFF, 0x8000000000000000, 0x3FBF, 0x8000000000000000,
     0x3FFF, 0x8000000000000000},
    {"a tie rounds up to even", '+', 0x3FFF, 0x8000000000000001, 0x3FBF, 0x8000000000000000, 0x3FFF,
     0x8000000000000002},
    {"just above a tie rounds up", '+', 0x3FFF, 0x8000000000000000, 0x3FBF, 0x8000000000000001,
     0x3FFF, 0x8000000000000001},
    {"a far smaller addend only rounds", '+', 0x3FFF, 0x8000000000000000, 0x0001,
     0x8000000000000000, 0x3FFF, 0x8000000000000000},
    {"cancellation to one unit", '+', 0x3FFF, 0x8000000000000001, 0xBFFF, 0x8000000000000000,
     0x3FC0, 0x8000000000000000},
    {"x plus minus x is +0", '+', 0xC000, 0xC000000000000000, 0x4000, 0xC000000000000000, 0x0000,
     0},
    {"-0 plus -0 is -0", '+', 0x8000, 0, 0x8000, 0, 0x8000, 0},
    {"a subnormal sum carries into the normals", '+', 0x0000, 0x7FFFFFFFFFFFFFFF, 0x0000, 1, 0x0001,
     0x8000000000000000},
    {"infinity minus infinity is the default NaN", '+', 0x7FFF, 0x8000000000000000, 0xFFFF,
     0x8000000000000000, 0xFFFF, 0xC000000000000000},
    {"1.5 times an odd significand is a tie", '*', 0x3FFF, 0xC000000000000000, 0x3FFF,
     0x8000000000000001, 0x3FFF, 0xC000000000000002},
    {"the largest doubled overflows", '*', 0x7FFE, 0xFFFFFFFFFFFFFFFF, 0x4000, 0x8000000000000000,
     0x7FFF, 0x8000000000000000},
    {"half the smallest subnormal is a tie to zero", '*', 0x0000, 1, 0x3FFE, 0x8000000000000000,
     0x0000, 0},
    {"three halves of it is a tie to two", '*', 0x0000, 3, 0x3FFE, 0x8000000000000000, 0x0000, 2},
    {"zero times infinity is the default NaN", '*', 0x0000, 0, 0x7FFF, 0x8000000000000000, 0xFFFF,
     0xC000000000000000},
    {"one third", '/', 0x3FFF, 0x8000000000000000, 0x4000, 0xC000000000000000, 0x3FFD,
     0xAAAAAAAAAAAAAAAB},
    {"zero by zero is the default NaN", '/', 0x0000, 0, 0x8000, 0, 0xFFFF, 0xC000000000000000},
    {"one by zero is infinity", '/', 0x3FFF, 0x8000000000000000, 0x0000, 0, 0x7FFF,
     0x8000000000000000},
    {"one by -0 is -infinity", '/', 0x3FFF, 0x8000000000000000, 0x8000, 0, 0xFFFF,
     0x8000000000000000},
    {"a quotient below the normals is subnormal", '/', 0x0001, 0x8000000000000000, 0x4001,
     0x8000000000000000, 0x0000, 0x2000000000000000},
};

TEST(ExtendedTest, ArithmeticTable) {
  for (const ArithmeticCase& c : kArithmeticCases) {
    const auto a = Extended::FromBits(c.a_sign_exponent, c.a_significand);
    const auto b = Extended::FromBits(c.b_sign_exponent, c.b_significand);
    const Extended result = c.operation == '+' ? a + b : c.operation == '*' ? a * b : a / b;
    EXPECT_EQ(result.SignExponent(), c.sign_exponent) << c.name;
    EXPECT_EQ(result.Significand(), c.significand) << c.name;
  }
}

struct NarrowCase {
  const char* name;
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  std::uint64_t double_bits;
  bool overflow;
};

constexpr NarrowCase kNarrowCases[] = {
    {"1 + 2^-53 is a tie down to 1", 0x3FFF, 0x8000000000000400, 0x3FF0000000000000, false},
    {"1 + 3 * 2^-53 is a tie up", 0x3FFF, 0x8000000000000C00, 0x3FF0000000000002, false},
    {"just above the tie rounds up", 0x3FFF, 0x8000000000000401, 0x3FF0000000000001, false},
    {"-1 + 2^-53 is a tie down", 0xBFFF, 0x8000000000000400, 0xBFF0000000000000, false},
    {"the carry moves on to 2", 0x3FFF, 0xFFFFFFFFFFFFFC00, 0x4000000000000000, false},
    {"the smallest normal double", 0x3C01, 0x8000000000000000, 0x0010000000000000, false},
    {"just below it rounds up to it", 0x3C00, 0xFFFFFFFFFFFFFC00, 0x0010000000000000, false},
    {"the largest binade stays finite", 0x43FE, 0x8000000000000000, 0x7FE0000000000000, false},
    {"one binade lower carries into it", 0x43FD, 0xFFFFFFFFFFFFFC00, 0x7FE0000000000000, false},
    {"an unnormal is the default NaN", 0x3FFF, 0x4000000000000000, 0xFFF8000000000000, false},
    {"2^-1075 is a tie to zero", 0x3BCC, 0x8000000000000000, 0, false},
    {"3 * 2^-1075 is a tie to two units", 0x3BCD, 0xC000000000000000, 2, false},
    {"the largest double plus half a unit overflows", 0x43FE, 0xFFFFFFFFFFFFFC00,
     0x7FF0000000000000, true},
    {"just below that stays finite", 0xC3FE, 0xFFFFFFFFFFFFFBFF, 0xFFEFFFFFFFFFFFFF, false},
    {"an infinity is no overflow", 0xFFFF, 0x8000000000000000, 0xFFF0000000000000, false},
    {"the default NaN", 0xFFFF, 0xC000000000000000, 0xFFF8000000000000, false},
};

TEST(ExtendedTest, NarrowTable) {
  for (const NarrowCase& c : kNarrowCases) {
    const Narrowed narrowed = Narrow(Extended::FromBits(c.sign_exponent, c.significand));
    std::uint64_t bits;
    std::memcpy(&bits, &narrowed.value, sizeof bits);
    EXPECT_EQ(bits, c.double_bits) << c.name;
    EXPECT_EQ(narrowed.overflow, c.overflow) << c.name;
  }
}

}  // namespace
}  // namespace calc

#if VALMORA_X87_ORACLE

namespace calc {
namespace {

using testing::ToX87;

#ifdef VALMORA_LONG_TESTS
constexpr std::uint64_t kCases = 100'000'000;
#else
constexpr std::uint64_t kCases = 1'000'000;
#endif
constexpr std::uint64_t kSeed = 0x56414C4D4F5241;  // fixed, so that every run sees the same cases
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr int kBias = 16383;
constexpr int kMaxReported = 8;

#if VALMORA_WIDE_INT128
constexpr const char* kPath = "int128";
#else
constexpr const char* kPath = "portable";
#endif

// The ten bytes of an 80-bit value, without the padding of long double.
struct Pattern {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  bool operator==(const Pattern&) const = default;
};

Pattern PatternOf(Extended x) { return {x.SignExponent(), x.Significand()}; }
Pattern PatternOf(long double x) {
  Pattern p{};
  std::memcpy(&p.significand, &x, 8);
  std::memcpy(&p.sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return p;
}

std::string Hex(Pattern p) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(p.sign_exponent),
                static_cast<unsigned long long>(p.significand));
  return text;
}
std::string Hex(Extended x) { return Hex(PatternOf(x)); }
std::string Hex(double d) { return testing::DoubleHex(d); }

// Counts the cases and the disagreements of one operation, reports the first few in full.
class Tally {
 public:
  explicit Tally(std::string name) : name_(std::move(name)) {}
  ~Tally() {
    std::printf("[  cases   ] %-18s %s path: %llu cases, %llu disagreements\n", name_.c_str(),
                kPath, static_cast<unsigned long long>(cases_),
                static_cast<unsigned long long>(failures_));
    EXPECT_EQ(failures_, 0u) << name_;
  }
  template <class Describe>
  void Check(bool agree, Describe describe) {
    ++cases_;
    if (agree) return;
    if (++failures_ <= kMaxReported) ADD_FAILURE() << name_ << ": " << describe();
  }

 private:
  std::string name_;
  std::uint64_t cases_ = 0;
  std::uint64_t failures_ = 0;
};

// Random operands with a fixed seed, shaped toward the places where rounding goes wrong.
class Operands {
 public:
  explicit Operands(std::uint64_t salt, bool unsupported = true)
      : random_(kSeed ^ salt), unsupported_(unsupported) {}

  std::uint64_t Bits() { return random_(); }
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  std::uint16_t Sign() { return Below(2) != 0 ? 0x8000 : 0; }

  // A significand with its integer bit.
  std::uint64_t Significand() {
    const std::uint64_t random = kTop | Bits();
    switch (Below(8)) {
      case 0: {  // few significant bits: their products and sums meet exact ties
        const int kept = 1 + Below(24);
        return (random >> (64 - kept)) << (64 - kept);
      }
      case 1: {  // the last 1 to 12 bits zero but one: ties of a sum or quotient when scaled
        const int zeros = 1 + Below(12);
        return ((random >> zeros) << zeros) | (std::uint64_t{1} << (zeros - 1));
      }
      case 2:  // a tie of the narrowing to 53 bits, or one unit either side
        return (random & ~std::uint64_t{0x7FF}) + 0x3FF + static_cast<std::uint64_t>(Below(3));
      case 3:  // at the ends of the binade
        return Below(2) != 0 ? ~std::uint64_t{0} - static_cast<std::uint64_t>(Below(4))
                             : kTop + static_cast<std::uint64_t>(Below(4));
      case 4: {  // a run of ones or zeros at a random place
        const int at = Below(63);
        const std::uint64_t run = (~std::uint64_t{0} >> Below(64)) << at;
        return kTop | (Below(2) != 0 ? random | run : random & ~run);
      }
      default:
        return random;
    }
  }

  // A biased exponent of a normal value.
  int Exponent() {
    switch (Below(6)) {
      case 0:
        return 1 + Below(0x7FFE);
      case 1:
        return kBias - 70 + Below(141);  // around 1
      case 2:
        return 1 + Below(140);  // the bottom of the 80-bit range
      case 3:
        return 0x7FFE - Below(140);  // the top of the 80-bit range
      case 4:
        return kBias - 1022 - 70 + Below(141);  // around the double subnormals
      default:
        return kBias + 1023 - 70 + Below(141);  // around the double overflow
    }
  }

  double Double() {
    switch (Below(6)) {
      case 0:
      case 1:
        return testing::DoubleFromBits(Bits());
      case 2:  // subnormal
        return testing::DoubleFromBits((Bits() & kTop) | (Bits() >> (12 + Below(52))));
      case 3: {
        constexpr std::uint64_t kSpecials[] = {0,
                                               0x7FF0000000000000,
                                               0x7FF8000000000000,
                                               0x7FF0000000000001,
                                               0x7FF4000000000000,
                                               0x0010000000000000,
                                               0x7FEFFFFFFFFFFFFF};
        return testing::DoubleFromBits((Bits() & kTop) | kSpecials[Below(7)] |
                                       (Below(4) == 0 ? Bits() & 0xFFFFFFFFFFFFF : 0));
      }
      default: {  // near the ends of the range or around 1
        const int exponents[] = {1 + Below(60), 2046 - Below(60), 1023 - 30 + Below(61)};
        const auto field = static_cast<std::uint64_t>(exponents[Below(3)]);
        return testing::DoubleFromBits((Bits() & kTop) | (field << 52) |
                                       (Significand() >> 11 & 0xFFFFFFFFFFFFF));
      }
    }
  }

  Extended Value() {
    const std::uint16_t sign = Sign();
    const int kind = Below(100);
    if (kind < 3) return Extended::FromBits(sign, 0);
    if (kind < 5) return Extended::FromBits(sign | 0x7FFF, kTop);
    if (kind < 8) {  // NaN, quiet or signalling
      std::uint64_t significand;
      do significand = kTop | (Bits() >> Below(64)) >> 1;
      while (significand == kTop);
      return Extended::FromBits(sign | 0x7FFF, significand);
    }
    if (kind < 9 && unsupported_) {  // unnormal, pseudo-infinity or pseudo-NaN
      const int exponent = Below(4) == 0 ? 0x7FFF : Exponent();
      return Extended::FromBits(static_cast<std::uint16_t>(sign | exponent),
                                Bits() >> (1 + Below(63)));
    }
    if (kind < 10) return Extended::FromBits(sign, Significand());  // pseudo-denormal
    if (kind < 18) return Extended::FromBits(sign, Significand() >> (1 + Below(63)));
    if (kind < 28) return Extended(Double());
    if (kind < 32) return Extended(static_cast<std::int32_t>(Bits() >> (32 + Below(32))));
    return Extended::FromBits(static_cast<std::uint16_t>(sign | Exponent()), Significand());
  }

  // Normal values next to x, and its negation, for equalities and cancellations.
  Extended Neighbour(Extended x) {
    const std::uint64_t significand = x.Significand() + static_cast<std::uint64_t>(Below(5)) - 2;
    const auto sign_exponent = static_cast<std::uint16_t>(x.SignExponent() ^ Sign());
    if ((significand >> 63) == 0) return Extended::FromBits(sign_exponent, x.Significand());
    return Extended::FromBits(sign_exponent, significand);
  }

  // The second operand of a sum: the same magnitude nearly, or a given exponent distance.
  Extended Addend(Extended a) {
    const int a_exponent = a.SignExponent() & 0x7FFF;
    if (a_exponent == 0 || a_exponent == 0x7FFF || Below(4) == 0) return Value();
    if (Below(4) == 0) return Neighbour(a);
    const int distances[] = {Below(3), 62 + Below(5), Below(131), Below(0x7FFF)};
    const int b_exponent = a_exponent - distances[Below(4)];
    if (b_exponent < 1) return Extended::FromBits(Sign(), Significand() >> (1 + Below(63)));
    return Extended::FromBits(static_cast<std::uint16_t>(Sign() | b_exponent), Significand());
  }

  // The second operand of a product (sign +1) or quotient (-1): the result's exponent lands
  // in one of the regions of Exponent() or among the subnormals.
  Extended Factor(Extended a, int sign) {
    const int a_exponent = a.SignExponent() & 0x7FFF;
    if (a_exponent == 0 || a_exponent == 0x7FFF || Below(4) == 0) return Value();
    if (sign < 0 && Below(8) == 0) return Neighbour(a);
    // A quarter of the results lie within 70 binades of the smallest normal, either side.
    const int target = Below(4) == 0 ? Below(141) - 70 : Exponent();
    const int b_exponent = sign * (target - a_exponent) + kBias + Below(3) - 1;
    if (b_exponent < 1 || b_exponent > 0x7FFE) return Value();
    std::uint64_t significand = Significand();
    const int shape = Below(8);
    if (shape < 2) {  // 1 to 6 significant bits: a product is a tie once in 2 to 64 cases
      const int kept = 1 + Below(6);
      significand = (significand >> (64 - kept)) << (64 - kept);
    } else if (shape == 2) {  // a power of two: a subnormal result is a shift, often a tie
      significand = kTop;
    }
    return Extended::FromBits(static_cast<std::uint16_t>(Sign() | b_exponent), significand);
  }

 private:
  std::mt19937_64 random_;
  bool unsupported_;
};

// Runs one binary operation over kCases pairs that `draw` makes.
template <class Draw, class Soft, class Native>
void CompareBinary(const char* name, std::uint64_t salt, Draw draw, Soft soft, Native native) {
  const testing::X87CalculationMode mode;
  Operands operands(salt);
  Tally tally(name);
  for (std::uint64_t i = 0; i < kCases; ++i) {
    const std::pair<Extended, Extended> pair = draw(operands);
    const Extended a = pair.first, b = pair.second;
    const Extended mine = soft(a, b);
    const long double theirs = native(ToX87(a), ToX87(b));
    tally.Check(PatternOf(mine) == PatternOf(theirs), [&] {
      return Hex(a) + ", " + Hex(b) + ": soft " + Hex(mine) + ", x87 " + Hex(PatternOf(theirs));
    });
  }
}

// Runs one operation over kCases arguments that `draw` makes. `agree` compares the two
// results; `describe` shows them when they differ.
template <class Draw, class Agree, class Describe>
void CompareUnary(const char* name, std::uint64_t salt, Draw draw, Agree agree, Describe describe,
                  bool unsupported = true) {
  const testing::X87CalculationMode mode;
  Operands operands(salt, unsupported);
  Tally tally(name);
  for (std::uint64_t i = 0; i < kCases; ++i) {
    const auto x = draw(operands);
    tally.Check(agree(x), [&] { return describe(x); });
  }
}

std::pair<Extended, Extended> Summands(Operands& o) {
  const Extended a = o.Value();
  const Extended b = o.Addend(a);
  if (o.Below(2) != 0) return {b, a};
  return {a, b};
}

TEST(ExtendedDifferentialTest, Add) {
  CompareBinary(
      "add", 1, Summands, [](Extended a, Extended b) { return a + b; },
      [](long double a, long double b) { return a + b; });
}

// A difference is a sum with the negated operand (there is no binary minus). The x87 side
// flips the sign in the bit pattern: the compiler would turn `a + -b` into a subtraction,
// which passes a NaN b on with its sign unflipped.
TEST(ExtendedDifferentialTest, Subtract) {
  CompareBinary(
      "subtract", 2, Summands, [](Extended a, Extended b) { return a + -b; },
      [](long double a, long double b) {
        unsigned char bytes[sizeof b];
        std::memcpy(bytes, &b, sizeof b);
        bytes[9] ^= 0x80;
        std::memcpy(&b, bytes, sizeof b);
        return a + b;
      });
}

TEST(ExtendedDifferentialTest, Multiply) {
  std::uint64_t ties = 0;
  const auto factors = [&ties](Operands& o) {
    Extended a = o.Value();
    Extended b = o.Factor(a, 1);
    if (o.Below(2) != 0) std::swap(a, b);
    // An exact tie of a normal product: its bits below the kept 64 are 100...0.
    const extended_internal::Wide p =
        extended_internal::MultiplyWide(a.Significand(), b.Significand());
    if ((p.hi >> 63) != 0 ? p.lo == kTop : p.lo == kTop >> 1) ++ties;
    return std::pair{a, b};
  };
  CompareBinary(
      "multiply", 3, factors, [](Extended a, Extended b) { return a * b; },
      [](long double a, long double b) { return a * b; });
  std::printf("[  cases   ] multiply: %llu exact ties\n", static_cast<unsigned long long>(ties));
  EXPECT_GT(ties, kCases / 200);
}

TEST(ExtendedDifferentialTest, Divide) {
  std::uint64_t subnormal = 0;
  const auto operands = [&subnormal](Operands& o) {
    const Extended a = o.Value();
    const Extended b = o.Factor(a, -1);
    const Extended q = a / b;
    if ((q.SignExponent() & 0x7FFF) == 0 && q.Significand() != 0) ++subnormal;
    return std::pair{a, b};
  };
  CompareBinary(
      "divide", 4, operands, [](Extended a, Extended b) { return a / b; },
      [](long double a, long double b) { return a / b; });
  std::printf("[  cases   ] divide: %llu subnormal quotients\n",
              static_cast<unsigned long long>(subnormal));
  EXPECT_GT(subnormal, kCases / 200);
}

// The draws of the tests on single values.
Extended AnyValue(Operands& o) { return o.Value(); }

// Half the values have a few bits below the binary point, where the ties of rounding are.
Extended NearIntegers(Operands& o) {
  if (o.Below(2) != 0) return o.Value();
  return Extended::FromBits(static_cast<std::uint16_t>(o.Sign() | (kBias - 2 + o.Below(68))),
                            o.Significand());
}

TEST(ExtendedDifferentialTest, Negate) {
  CompareUnary(
      "negate", 5, AnyValue, [](Extended x) { return PatternOf(-x) == PatternOf(-ToX87(x)); },
      [](Extended x) {
        return Hex(x) + ": soft " + Hex(-x) + ", x87 " + Hex(PatternOf(-ToX87(x)));
      });
}

TEST(ExtendedDifferentialTest, FromDouble) {
  CompareUnary(
      "from double", 6, [](Operands& o) { return o.Double(); },
      [](double d) { return PatternOf(Extended(d)) == PatternOf(static_cast<long double>(d)); },
      [](double d) {
        return Hex(d) + ": soft " + Hex(Extended(d)) + ", x87 " +
               Hex(PatternOf(static_cast<long double>(d)));
      });
}

TEST(ExtendedDifferentialTest, FromInt32) {
  CompareUnary(
      "from int32", 7,
      [](Operands& o) {
        constexpr std::int32_t kEdges[] = {0, 1, -1, INT32_MAX, INT32_MIN, INT32_MIN + 1};
        if (o.Below(8) == 0) return kEdges[o.Below(6)];
        return static_cast<std::int32_t>(o.Bits() >> (32 + o.Below(32)));
      },
      [](std::int32_t n) {
        return PatternOf(Extended(n)) == PatternOf(static_cast<long double>(n));
      },
      [](std::int32_t n) {
        return std::to_string(n) + ": soft " + Hex(Extended(n)) + ", x87 " +
               Hex(PatternOf(static_cast<long double>(n)));
      });
}

TEST(ExtendedDifferentialTest, FromAndToUint64) {
  CompareUnary(
      "uint64 round trip", 8,
      [](Operands& o) { return o.Below(16) == 0 ? std::uint64_t{0} : o.Bits() >> o.Below(64); },
      [](std::uint64_t n) {
        const Extended mine = Extended::FromUint64(n);
        return PatternOf(mine) == PatternOf(static_cast<long double>(n)) &&
               testing::ToUint64(mine) == n;
      },
      [](std::uint64_t n) {
        const Extended mine = Extended::FromUint64(n);
        return std::to_string(n) + ": soft " + Hex(mine) + ", x87 " +
               Hex(PatternOf(static_cast<long double>(n))) + ", back " +
               std::to_string(testing::ToUint64(mine));
      });
}

// The processor's narrowing, and the overflow flag as Narrow defines it.
Narrowed NarrowX87(Extended x) {
  const long double wide = ToX87(x);
  const auto value = static_cast<double>(wide);
  return {value, std::isfinite(wide) && std::isinf(value)};
}

TEST(ExtendedDifferentialTest, Narrow) {
  CompareUnary(
      "narrow", 9, AnyValue,
      [](Extended x) {
        const Narrowed mine = Narrow(x), theirs = NarrowX87(x);
        return testing::BitsOf(mine.value) == testing::BitsOf(theirs.value) &&
               mine.overflow == theirs.overflow;
      },
      [](Extended x) {
        const Narrowed mine = Narrow(x), theirs = NarrowX87(x);
        return Hex(x) + ": soft " + Hex(mine.value) + (mine.overflow ? " overflow" : "") +
               ", x87 " + Hex(theirs.value) + (theirs.overflow ? " overflow" : "");
      });
}

std::optional<std::int64_t> TruncatedX87(Extended x) {
  const long double t = __builtin_truncl(ToX87(x));
  if (!std::isfinite(t) || std::fabs(t) >= 0x1p63L) return std::nullopt;
  return static_cast<std::int64_t>(t);
}

std::string Show(std::optional<std::int64_t> n) { return n ? std::to_string(*n) : "none"; }

// Truncation and the exponent read the bits: only supported encodings have a meaning there.
TEST(ExtendedDifferentialTest, TruncatedToInt64) {
  CompareUnary(
      "truncate to int64", 11, NearIntegers,
      [](Extended x) { return x.TruncatedToInt64() == TruncatedX87(x); },
      [](Extended x) {
        return Hex(x) + ": soft " + Show(x.TruncatedToInt64()) + ", x87 " + Show(TruncatedX87(x));
      },
      false);
}

TEST(ExtendedDifferentialTest, BinaryExponent) {
  CompareUnary(
      "binary exponent", 12,
      [](Operands& o) {
        Extended x;
        do x = o.Value();
        while (!x.IsFinite() || x.IsZero());
        return x;
      },
      [](Extended x) { return x.BinaryExponent() == std::ilogb(ToX87(x)); },
      [](Extended x) {
        return Hex(x) + ": soft " + std::to_string(x.BinaryExponent()) + ", x87 " +
               std::to_string(std::ilogb(ToX87(x)));
      },
      false);
}

const char* Show(std::partial_ordering o) {
  return o == 0 ? "equivalent" : o < 0 ? "less" : o > 0 ? "greater" : "unordered";
}

TEST(ExtendedDifferentialTest, Compare) {
  using Pair = std::pair<Extended, Extended>;
  CompareUnary(
      "compare", 13,
      [](Operands& o) {
        const Extended a = o.Value();
        switch (o.Below(4)) {
          case 0:
            return Pair{a, a};
          case 1:
            return Pair{a, -a};
          case 2:
            return Pair{a, o.Neighbour(a)};
          default:
            return Pair{a, o.Value()};
        }
      },
      [](Pair p) {
        const auto [a, b] = p;
        const long double x = ToX87(a), y = ToX87(b);
        return (a <=> b) == (x <=> y) && (a == b) == (x == y) && (a != b) == (x != y) &&
               (a < b) == (x < y) && (a <= b) == (x <= y) && (a > b) == (x > y) &&
               (a >= b) == (x >= y);
      },
      [](Pair p) {
        const auto [a, b] = p;
        return Hex(a) + " <=> " + Hex(b) + ": soft " + Show(a <=> b) + ", x87 " +
               Show(ToX87(a) <=> ToX87(b));
      });
}

}  // namespace
}  // namespace calc

#else

TEST(ExtendedDifferentialTest, NeedsTheX87) { GTEST_SKIP() << "long double is not the x87 format"; }

#endif
