// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Extended against the processor's x87 arithmetic on long double, bit for bit, on operands
// taken from the input: two 80-bit patterns a and b (ten bytes each, little-endian), a double
// (eight bytes) and a 32-bit integer (four bytes), then a shape byte and a distance byte;
// missing bytes are zero. Unless the shape's bit 0 is set, the integer bits are made to agree
// with the exponents, so that most operands are numbers rather than unsupported encodings.
// Bit 1 moves b's exponent to within the distance byte (signed) of a's, where sums cancel and
// round at ties. Compared: +, *, / (both orders), negation, comparison, IsZero, IsNegative,
// IsFinite, Narrow, and the exact constructions from the double, the integer and a 64-bit
// integer.
//
// Built twice: on the 128-bit integer path of Extended, and with
// VALMORA_PORTABLE_WIDE_ARITHMETIC on its portable path.

#include <compare>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/extended.h"
#include "tests/calc/test_support.h"
#include "tests/fuzz/fuzz_support.h"

#if !VALMORA_X87_ORACLE
#error "the comparison needs long double to be the x87 format"
#endif

namespace {

using calc::Extended;
using calc::testing::FromX87;
using calc::testing::X87FromBits;

struct Bits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  bool operator==(const Bits&) const = default;
};

template <class T>
Bits BitsOf(T x) {
  return {x.SignExponent(), x.Significand()};
}

std::string Shown(Bits x) {
  char text[24];
  std::snprintf(text, sizeof text, "%04X:%016llX", x.sign_exponent,
                static_cast<unsigned long long>(x.significand));
  return text;
}

std::string Shown(double x) { return calc::testing::DoubleHex(x); }

const char* Shown(std::partial_ordering order) {
  if (order == std::partial_ordering::less) return "less";
  if (order == std::partial_ordering::greater) return "greater";
  if (order == std::partial_ordering::equivalent) return "equivalent";
  return "unordered";
}

// The results of one side.
struct Results {
  Bits sum, product, quotient, reverse_quotient, negated;
  Bits from_double, from_int32, from_uint64;
  std::partial_ordering order;
  bool equal, is_zero, is_negative, is_finite;
  double narrowed;
  bool overflow;
};

Results ComputeSoft(Bits a_bits, Bits b_bits, double d, std::int32_t i, std::uint64_t u) {
  const auto a = Extended::FromBits(a_bits.sign_exponent, a_bits.significand);
  const auto b = Extended::FromBits(b_bits.sign_exponent, b_bits.significand);
  const calc::Narrowed narrowed = Narrow(a);
  return {BitsOf(a + b),
          BitsOf(a * b),
          BitsOf(a / b),
          BitsOf(b / a),
          BitsOf(-a),
          BitsOf(Extended(d)),
          BitsOf(Extended(i)),
          BitsOf(Extended::FromUint64(u)),
          a <=> b,
          a == b,
          a.IsZero(),
          a.IsNegative(),
          a.IsFinite(),
          narrowed.value,
          narrowed.overflow};
}

// The same on the x87, under the mode whose results Extended reproduces. An overflow is a
// finite value that narrows to an infinity.
Results ComputeX87(Bits a_bits, Bits b_bits, double d, std::int32_t i, std::uint64_t u) {
  const calc::testing::X87CalculationMode mode;
  const long double a = X87FromBits(a_bits.sign_exponent, a_bits.significand);
  const long double b = X87FromBits(b_bits.sign_exponent, b_bits.significand);
  const auto bits = [](long double x) { return BitsOf(FromX87(x)); };
  const auto narrowed = static_cast<double>(a);
  return {bits(a + b),
          bits(a * b),
          bits(a / b),
          bits(b / a),
          bits(-a),
          bits(static_cast<long double>(d)),
          bits(static_cast<long double>(i)),
          bits(static_cast<long double>(u)),
          a <=> b,
          a == b,
          a == 0.0L,
          __builtin_signbit(a) != 0,
          __builtin_isfinite(a) != 0,
          narrowed,
          __builtin_isinf(narrowed) != 0 && __builtin_isfinite(a) != 0};
}

// Empty when the two agree in every bit.
std::string Difference(const Results& x87, const Results& soft) {
  std::string text;
  const auto bits = [&](const char* name, Bits x, Bits s) {
    if (!(x == s)) text += std::string(name) + ": x87 " + Shown(x) + ", soft " + Shown(s) + "\n";
  };
  const auto flag = [&](const char* name, bool x, bool s) {
    if (x != s)
      text += std::string(name) + ": x87 " + (x ? "true" : "false") + ", soft " +
              (s ? "true" : "false") + "\n";
  };
  bits("a + b", x87.sum, soft.sum);
  bits("a * b", x87.product, soft.product);
  bits("a / b", x87.quotient, soft.quotient);
  bits("b / a", x87.reverse_quotient, soft.reverse_quotient);
  bits("-a", x87.negated, soft.negated);
  bits("from the double", x87.from_double, soft.from_double);
  bits("from the int32", x87.from_int32, soft.from_int32);
  bits("from the uint64", x87.from_uint64, soft.from_uint64);
  if (x87.order != soft.order) {
    text += std::string("a <=> b: x87 ") + Shown(x87.order) + ", soft " + Shown(soft.order) + "\n";
  }
  flag("a == b", x87.equal, soft.equal);
  flag("IsZero(a)", x87.is_zero, soft.is_zero);
  flag("IsNegative(a)", x87.is_negative, soft.is_negative);
  flag("IsFinite(a)", x87.is_finite, soft.is_finite);
  if (std::memcmp(&x87.narrowed, &soft.narrowed, sizeof(double)) != 0) {
    text += "Narrow(a): x87 " + Shown(x87.narrowed) + ", soft " + Shown(soft.narrowed) + "\n";
  }
  flag("Narrow(a) overflow", x87.overflow, soft.overflow);
  return text;
}

Bits Canonical(Bits x) {
  const std::uint64_t integer_bit = std::uint64_t{1} << 63;
  if ((x.sign_exponent & 0x7FFF) == 0) {
    x.significand &= ~integer_bit;
  } else {
    x.significand |= integer_bit;
  }
  return x;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[32 + 2] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  Bits a, b;
  std::memcpy(&a.significand, bytes, 8);
  std::memcpy(&a.sign_exponent, bytes + 8, 2);
  std::memcpy(&b.significand, bytes + 10, 8);
  std::memcpy(&b.sign_exponent, bytes + 18, 2);
  double d;
  std::int32_t i;
  std::memcpy(&d, bytes + 20, 8);
  std::memcpy(&i, bytes + 28, 4);
  const std::uint8_t shape = bytes[32];
  const auto distance = static_cast<std::int8_t>(bytes[33]);

  if ((shape & 2) != 0) {
    int exponent = (a.sign_exponent & 0x7FFF) + distance;
    exponent = exponent < 0 ? 0 : exponent > 0x7FFF ? 0x7FFF : exponent;
    b.sign_exponent = static_cast<std::uint16_t>((b.sign_exponent & 0x8000) | exponent);
  }
  if ((shape & 1) == 0) {
    a = Canonical(a);
    b = Canonical(b);
  }
  const std::uint64_t u = a.significand ^ b.significand;

  const Results x87 = ComputeX87(a, b, d, i, u);
  const Results soft = ComputeSoft(a, b, d, i, u);
  const std::string difference = Difference(x87, soft);
  if (!difference.empty()) {
    fuzz::Fail(__FILE__, __LINE__, "Extended agrees with the x87",
               "a " + Shown(a) + ", b " + Shown(b) + ", d " + Shown(d) + ", i " +
                   std::to_string(i) + ", u " + std::to_string(u) + "\n" + difference);
  }
  return 0;
}
