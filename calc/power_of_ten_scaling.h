// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// ScaleByPowerOfTen, the scaling that the real-number parser and formatter share: x * 10^e in
// at most three rounded 80-bit steps by the entries of three tables (10^i, 10^(32*i) and
// 10^(512*i)), the smallest factor first, dividing for a negative e.
//
// It goes one of two ways, with the same result. A normal value whose steps all stay normal
// takes the short way, ScaleWithinRange, on the bare significand, rounded through the funnel of
// Extended; the parser and the formatter call it inline on their values' parts. Everything
// else (zeros, subnormals, infinities, NaNs, steps beyond the normal range) goes the general
// way out of line, ScaleInGeneral, through the operations of Extended. ScaleByPowerOfTen
// chooses the way for any value.

#include <cassert>
#include <cstdint>

#include "calc/extended.h"
#include "calc/extended_internal.h"

namespace calc::scaling {

// An entry of the tables: the bits of the 80-bit value nearest to the power.
struct PowerOfTen {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
};

#include "calc/power_tables.inc"

// From here down the result is zero: the three tables reach 10^5119, and a smaller power
// would need a fourth factor.
constexpr int kZeroAtOrBelow = -5120;

// x * 10^e for e <= -5120 (zero) and for the values the short way cannot take.
Extended ScaleInGeneral(Extended x, int e);

// A positive normal 80-bit value taken apart: the exponent field and the significand with its
// integer bit.
struct Normal {
  int exponent;
  std::uint64_t significand;

  // Whether the exponent, which the short way leaves unbounded, lies in the normal range.
  bool InRange() const { return exponent >= 1 && exponent <= Extended::kMaxExponent; }
  // The value with the sign bit given (Extended::kSignBit or 0), for an exponent in the range.
  Extended WithSign(std::uint16_t sign) const {
    return Extended::FromBits(static_cast<std::uint16_t>(sign | exponent), significand);
  }
};

// One step of the short way, rounded as the funnel of Extended rounds a normal result, with
// the exponent unbounded: every factor is at least one, so the exponent moves one way only,
// and one test at the end tells whether every step stayed in the normal range. Where one did
// not, the general way computes the value again.
inline void RoundStep(Normal& x, int exponent, const extended_internal::SignificandResult& exact) {
  std::uint64_t significand = exact.significand;
  rounding::RoundUnbounded<extended_internal::ExtendedFormat>(exponent, significand, exact.extra);
  x = {exponent, significand};
}

struct MultiplyStep {
  void operator()(Normal& x, const PowerOfTen& power) const {
    const auto exact = extended_internal::MultiplySignificands(x.significand, power.significand);
    RoundStep(x, x.exponent + power.sign_exponent - Extended::kBias + exact.exponent_step, exact);
  }
};

struct DivideStep {
  void operator()(Normal& x, const PowerOfTen& power) const {
    const auto exact = extended_internal::DivideSignificands(x.significand, power.significand);
    RoundStep(x, x.exponent - power.sign_exponent + Extended::kBias + exact.exponent_step, exact);
  }
};

// Applies the factors of the three tables for 10^magnitude to x, smallest first, each one
// rounded step. Inlined, also into the parser's short way, which then calls nothing.
template <typename Step, typename Value>
[[gnu::always_inline]] inline Value ApplyFactors(Value x, unsigned magnitude, Step step) {
  step(x, kPowersA[magnitude % 32]);
  const unsigned m = magnitude / 32;
  if (m % 16 != 0) step(x, kPowersB[m % 16 - 1]);
  if (m / 16 != 0) step(x, kPowersC[m / 16 - 1]);
  return x;
}

// x * 10^e for e < 5120 the short way alone, as ScaleByPowerOfTen gives it for a value that
// ends in the normal range: for a caller that knows it does. Every factor is at least one, so
// the exponent moves one way only: where the last step ends in the normal range, so did every
// step before it.
[[gnu::always_inline]] inline Normal ScaleWithinRange(Normal x, int e) {
  const bool divide = e < 0;
  const unsigned magnitude = divide ? 0u - static_cast<unsigned>(e) : static_cast<unsigned>(e);
  return divide ? ApplyFactors(x, magnitude, DivideStep())
                : ApplyFactors(x, magnitude, MultiplyStep());
}

}  // namespace calc::scaling

namespace calc {

// x * 10^e for e < 5120, rounded in at most three multiplications (or divisions for a
// negative e) by the table entries, the smallest first; zero for e <= -5120. A step beyond
// the 80-bit range gives an infinity, which the parser turns into its failure; a step below
// it gives a subnormal or zero.
[[gnu::always_inline]] inline Extended ScaleByPowerOfTen(Extended x, int e) {
  assert(e < 5120);
  if (e == 0) return x;
  if (e > scaling::kZeroAtOrBelow && extended_internal::IsOrdinary(x)) {
    const scaling::Normal end = scaling::ScaleWithinRange(
        {x.SignExponent() & Extended::kExponentField, x.Significand()}, e);
    if (end.InRange()) return end.WithSign(x.SignExponent() & Extended::kSignBit);
  }
  return scaling::ScaleInGeneral(x, e);
}

}  // namespace calc
