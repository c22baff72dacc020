// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The internals of Extended, shared by its operations and the power-of-ten scaling: the wide
// integer arithmetic and the products and quotients of significands, which hand their exact
// results to RoundPack (round_pack.h), the one function through which every rounding goes.

#include <bit>
#include <cstdint>

#include "calc/extended.h"
#include "calc/round_pack.h"

namespace calc {
inline namespace VALMORA_EXTENDED_NAMESPACE {
namespace extended_internal {

constexpr int kBias = Extended::kBias;
constexpr std::uint64_t kIntegerBit = Extended::kIntegerBit;
constexpr std::uint64_t kHalf = kIntegerBit;  // one half of the last place, in `extra`
static_assert(kBias == rounding::kBias && kIntegerBit == rounding::kIntegerBit);
static_assert(Extended::kMaxExponent == rounding::ExtendedFormat::kMaxExponent);

using rounding::DoubleFormat;
using rounding::ExtendedFormat;
using rounding::Rounded;
using rounding::RoundPack;
using rounding::ShiftRightJam;
using rounding::Wide;

// A normal value of a supported encoding, the case every fast path handles.
inline bool IsOrdinary(Extended x) {
  const auto field = static_cast<std::uint16_t>(x.SignExponent() & Extended::kExponentField);
  return static_cast<std::uint16_t>(field - 1) < Extended::kMaxExponent &&
         (x.Significand() & kIntegerBit) != 0;
}

#if VALMORA_WIDE_INT128
__extension__ typedef unsigned __int128 Uint128;
#endif

// The exact product a * b.
inline Wide MultiplyWide(std::uint64_t a, std::uint64_t b) {
#if VALMORA_WIDE_INT128
  const Uint128 p = static_cast<Uint128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  const std::uint64_t a1 = a >> 32, a0 = a & 0xFFFFFFFF;
  const std::uint64_t b1 = b >> 32, b0 = b & 0xFFFFFFFF;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // The middle column is below 3 * 2^32, far from overflowing.
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFF)};
#endif
}

// The quotient of (hi:lo) / d and its remainder. Requires hi < d, so that the quotient fits.
inline std::uint64_t DivideWide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                std::uint64_t& remainder) {
#if VALMORA_WIDE_INT128 && defined(__x86_64__) && defined(__GNUC__)
  // One instruction: the compiler cannot know that the quotient fits 64 bits and would call
  // its general 128-bit division.
  std::uint64_t q;
  asm("divq %4" : "=a"(q), "=d"(remainder) : "a"(lo), "d"(hi), "rm"(d));
  return q;
#elif VALMORA_WIDE_INT128
  const Uint128 n = (static_cast<Uint128>(hi) << 64) | lo;
  const auto q = static_cast<std::uint64_t>(n / d);
  remainder = lo - q * d;  // the true remainder is below 2^64, so modular arithmetic is exact
  return q;
#else
  // Long division in base 2^32 with the divisor normalized (Knuth, algorithm D, two digits).
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const int shift = std::countl_zero(d);
  d <<= shift;
  const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFF;
  const std::uint64_t n32 = shift == 0 ? hi : (hi << shift) | (lo >> (64 - shift));
  const std::uint64_t n10 = lo << shift;
  const std::uint64_t n1 = n10 >> 32, n0 = n10 & 0xFFFFFFFF;

  std::uint64_t q1 = n32 / d1;
  std::uint64_t rest = n32 - q1 * d1;
  while (q1 >= kBase || q1 * d0 > ((rest << 32) | n1)) {
    --q1;
    rest += d1;
    if (rest >= kBase) break;
  }
  const std::uint64_t n21 = (n32 << 32) + n1 - q1 * d;  // below d, computed modulo 2^64

  std::uint64_t q0 = n21 / d1;
  rest = n21 - q0 * d1;
  while (q0 >= kBase || q0 * d0 > ((rest << 32) | n0)) {
    --q0;
    rest += d1;
    if (rest >= kBase) break;
  }
  remainder = ((n21 << 32) + n0 - q0 * d) >> shift;
  return (q1 << 32) | q0;
#endif
}

// Rounds through the funnel to the extended format and packs the bits: an overflow becomes
// an infinity, a subnormal result (or zero) gets the exponent field 0.
inline Extended Pack(bool negative, int exponent, std::uint64_t significand, std::uint64_t extra) {
  const Rounded r = RoundPack<ExtendedFormat>(negative, exponent, significand, extra);
  const std::uint16_t sign = negative ? Extended::kSignBit : 0;
  if (r.exponent > ExtendedFormat::kMaxExponent) {
    return Extended::FromBits(static_cast<std::uint16_t>(sign | Extended::kExponentField),
                              kIntegerBit);
  }
  const int field = (r.significand & kIntegerBit) != 0 ? r.exponent : 0;
  return Extended::FromBits(static_cast<std::uint16_t>(sign | field), r.significand);
}

// A product or quotient of two significands with their integer bits, ready for RoundPack:
// the 64 bits from the top one on, what lies below them as `extra`, and how far the exponent
// moves from the sum (or difference) of the operands' exponents.
struct SignificandResult {
  std::uint64_t significand;
  std::uint64_t extra;
  int exponent_step;
};

// The product of two values in [1, 2) lies in [1, 4): shifted to [1, 2), with the exponent one
// up where it reached 2. No branch on the product's top bit, which is as good as random.
inline SignificandResult MultiplySignificands(std::uint64_t a, std::uint64_t b) {
  const Wide p = MultiplyWide(a, b);
  const auto top = static_cast<unsigned>(p.hi >> 63);
  const unsigned shift = top ^ 1;
  return {(p.hi << shift) | ((p.lo >> 63) & shift), p.lo << shift, static_cast<int>(top)};
}

// 64 quotient bits: of a * 2^63 where a/b lies in [1, 2), else of a * 2^64 with the exponent
// one down. The remainder tells where the rest of the quotient lies: zero, below, at or above
// half of the last place, given as none, a quarter, a half or three quarters of it. That is
// all RoundPack needs, also after shifting to a subnormal.
inline SignificandResult DivideSignificands(std::uint64_t a, std::uint64_t b) {
  const bool at_least_one = a >= b;
  std::uint64_t remainder;
  const std::uint64_t quotient =
      DivideWide(at_least_one ? a >> 1 : a, at_least_one ? a << 63 : 0, b, remainder);
  const std::uint64_t rest = b - remainder;  // what is left to the next multiple of b
  const std::uint64_t quarters =
      remainder == 0 ? 0 : 1 + std::uint64_t{remainder >= rest} + std::uint64_t{remainder > rest};
  return {quotient, quarters * (kHalf >> 1), at_least_one ? 0 : -1};
}

}  // namespace extended_internal
}  // namespace VALMORA_EXTENDED_NAMESPACE
}  // namespace calc
