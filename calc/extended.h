// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The 80-bit extended value that every real-number step of the calculation uses.
//
// A value is the bit pattern of the x87 double-extended format: sign, 15-bit biased exponent,
// 64-bit significand with an explicit integer bit. The arithmetic is done on integers, so
// every processor gives the same bits and no floating-point mode of the caller changes one.
// The operations give the x87's results bit for bit under its calculation mode (64-bit
// significand, to nearest with ties to even, every exception masked):
// - +, * and / round the exact result once to a 64-bit significand, with the format's
//   subnormals (gradual underflow) and overflow to an infinity of the result's sign;
// - 0/0, inf-inf, 0*inf and inf/inf give the default NaN (sign set, significand
//   C000000000000000); x/0 gives an infinity; a NaN operand is passed on, made quiet;
// - Narrow rounds once to a double, with its subnormals, and flags the overflow.
// Every rounding of a result to a format goes through one function, RoundPack in
// round_pack.h. Nothing here throws: the callers test the results.
//
// Pseudo-denormals (exponent 0 with the integer bit set) are read as the value they stand
// for. Unnormals, pseudo-infinities and pseudo-NaNs (integer bit clear under a nonzero
// exponent) are unsupported operands as on the x87: arithmetic and narrowing give the default
// NaN, comparisons are unordered.
//
// The wide products and quotients use the compiler's 128-bit integer type where it has one,
// and pairs of 64-bit integers elsewhere or with VALMORA_PORTABLE_WIDE_ARITHMETIC. The two
// builds live in different inline namespaces, so that one program (a test) may hold both.

#include <bit>
#include <compare>
#include <cstdint>
#include <optional>

#include "calc/bit_cast.h"
#include "calc/round_pack.h"

#if defined(__SIZEOF_INT128__) && !defined(VALMORA_PORTABLE_WIDE_ARITHMETIC)
#define VALMORA_WIDE_INT128 1
#define VALMORA_EXTENDED_NAMESPACE wide_int128
#else
#define VALMORA_WIDE_INT128 0
#define VALMORA_EXTENDED_NAMESPACE wide_portable
#endif

namespace calc {

// An extended value narrowed to a double: nearest, ties to even, with subnormals. overflow
// is set when the rounded magnitude of a finite value exceeds the largest finite double;
// value is then an infinity. The overflow is data, so that the calculation can report it
// where it must.
struct Narrowed {
  double value;
  bool overflow;
};

inline namespace VALMORA_EXTENDED_NAMESPACE {

class Extended {
 public:
  // The fields of the bit pattern.
  static constexpr std::uint16_t kSignBit = 0x8000;
  static constexpr std::uint16_t kExponentField = 0x7FFF;  // all ones: an infinity or a NaN
  static constexpr int kMaxExponent = 0x7FFE;              // the largest of a finite value
  static constexpr int kBias = 16383;                      // the exponent field of 1
  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

  constexpr Extended() = default;  // +0

  explicit Extended(std::int32_t value);            // exact
  explicit Extended(double value);                  // exact; a signalling NaN is made quiet
  static Extended FromUint64(std::uint64_t value);  // exact
  static constexpr Extended FromBits(std::uint16_t sign_exponent, std::uint64_t significand) {
    return Extended(sign_exponent, significand);
  }

  // The bit pattern: sign and 15-bit biased exponent; the significand with its integer bit.
  std::uint16_t SignExponent() const { return static_cast<std::uint16_t>(sign_exponent_); }
  std::uint64_t Significand() const { return significand_; }

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  Extended operator-() const {  // exact: flips the sign, so -(+0) is -0
    return Extended(static_cast<std::uint16_t>(SignExponent() ^ kSignBit), significand_);
  }

  // IEEE comparison: +0 equals -0, and a NaN is unordered with everything.
  friend bool operator==(Extended a, Extended b);
  friend std::partial_ordering operator<=>(Extended a, Extended b);

  bool IsZero() const { return (SignExponent() & kExponentField) == 0 && significand_ == 0; }
  bool IsNegative() const { return (SignExponent() & kSignBit) != 0; }  // also for -0
  // Neither an infinity nor a NaN; an unsupported encoding counts as a NaN, as on the x87.
  bool IsFinite() const {
    const int field = SignExponent() & kExponentField;
    return field != kExponentField && (field == 0 || (significand_ & kIntegerBit) != 0);
  }

  // E such that 2^E <= |x| < 2^(E+1). Only for finite nonzero values.
  int BinaryExponent() const {
    const int field = SignExponent() & kExponentField;
    if (field != 0) return field - kBias;
    // A subnormal: the value is significand * 2^(1 - bias - 63).
    return 1 - kBias - std::countl_zero(significand_);
  }

  // Truncated toward zero; empty when |trunc(x)| >= 2^63 or x is not finite.
  std::optional<std::int64_t> TruncatedToInt64() const;

 private:
  constexpr Extended(std::uint16_t sign_exponent, std::uint64_t significand)
      : sign_exponent_(sign_exponent), significand_(significand) {}

  // Zeros, subnormals, infinities and NaNs of a double, given as its bits.
  static Extended FromDoubleSpecial(std::uint64_t bits);

  // A whole word for its 16 bits. A value is returned in two registers; where the compiler
  // builds one in memory first, a 16-bit field would be stored alone and loaded back as a
  // whole word, a load that cannot be served from the pending store and waits for it.
  std::uint64_t sign_exponent_ = 0;
  std::uint64_t significand_ = 0;
};

// The nearest double, ties to even, with subnormals; an overflow as Narrowed describes it.
inline Narrowed Narrow(Extended x);

// Narrow for every value, the way for zeros, subnormal 80-bit values, infinities and NaNs.
Narrowed NarrowInGeneral(Extended x);

// The exact constructions are inline: the parser and the formatter make one for each number.

inline Extended::Extended(std::int32_t value) {
  if (value == 0) return;
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const int shift = std::countl_zero(magnitude);
  significand_ = magnitude << shift;
  sign_exponent_ = static_cast<std::uint16_t>((negative ? kSignBit : 0) | (kBias + 63 - shift));
}

inline Extended Extended::FromUint64(std::uint64_t value) {
  if (value == 0) return Extended();
  const int shift = std::countl_zero(value);
  return Extended(static_cast<std::uint16_t>(kBias + 63 - shift), value << shift);
}

inline Extended::Extended(double value) {
  const auto bits = BitCast<std::uint64_t>(value);
  const auto field = static_cast<int>((bits >> 52) & 0x7FF);
  if (field == 0 || field == 0x7FF) [[unlikely]] {
    *this = FromDoubleSpecial(bits);
    return;
  }
  significand_ = kIntegerBit | (bits << 11);
  sign_exponent_ =
      static_cast<std::uint16_t>(((bits >> 63) != 0 ? kSignBit : 0) | (field - 1023 + kBias));
}

// Inline for a normal 80-bit value whose double is normal and below the largest binade, the
// usual case, which the funnel rounds on its short way; the rest (zeros, subnormal and
// overflowing results, infinities, NaNs, unsupported encodings) go the general way.
inline Narrowed Narrow(Extended x) {
  using rounding::DoubleFormat;
  const std::uint64_t significand = x.Significand();
  const int field = x.SignExponent() & Extended::kExponentField;
  if (!rounding::TakesShortWay<DoubleFormat>(field) || (significand & Extended::kIntegerBit) == 0)
      [[unlikely]] {
    return NarrowInGeneral(x);
  }
  const rounding::Rounded r =
      rounding::RoundPack<DoubleFormat>(x.IsNegative(), field, significand, 0);
  return {BitCast<double>(rounding::DoubleBits(r)), r.exponent > DoubleFormat::kMaxExponent};
}

}  // namespace VALMORA_EXTENDED_NAMESPACE
}  // namespace calc
