// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/extended.h"

#include <bit>
#include <cstring>
#include <utility>

#include "calc/extended_internal.h"

namespace calc {
inline namespace VALMORA_EXTENDED_NAMESPACE {
namespace {

using extended_internal::IsOrdinary;
using extended_internal::kBias;
using extended_internal::kIntegerBit;
using extended_internal::Pack;

constexpr std::uint16_t kSignBit = Extended::kSignBit;
constexpr std::uint16_t kExponentField = Extended::kExponentField;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// The x87's answer to an invalid operation with the exception masked.
constexpr Extended kDefaultNaN = Extended::FromBits(kSignBit | kExponentField, 0xC000000000000000);

int ExponentField(Extended x) { return x.SignExponent() & kExponentField; }

// The sum of two finite nonzero values given as sign, exponent and a significand with its
// integer bit set (an exponent may lie below 1 for a subnormal operand).
Extended AddFinite(bool a_negative, int a_exponent, std::uint64_t a_significand, bool b_negative,
                   int b_exponent, std::uint64_t b_significand) {
  if (a_exponent < b_exponent ||
      (a_exponent == b_exponent && a_significand < b_significand)) {  // make |a| >= |b|
    std::swap(a_negative, b_negative);
    std::swap(a_exponent, b_exponent);
    std::swap(a_significand, b_significand);
  }
  int exponent = a_exponent;
  const int distance = a_exponent - b_exponent;
  const extended_internal::Wide b = extended_internal::ShiftRightJam(b_significand, 0, distance);
  if (a_negative == b_negative) {
    std::uint64_t hi = a_significand + b.hi;
    std::uint64_t lo = b.lo;
    if (hi < a_significand) {  // carry: one bit more, shifted back into 128 bits
      lo = (hi << 63) | (lo >> 1) | (lo & 1);
      hi = (hi >> 1) | kIntegerBit;
      ++exponent;
    }
    return Pack(a_negative, exponent, hi, lo);
  }
  // A difference. Where b was shifted by two places or more, at most one bit cancels and the
  // jammed bit stays far below the rounding place; otherwise b was shifted exactly.
  std::uint64_t lo = 0 - b.lo;
  std::uint64_t hi = a_significand - b.hi - (b.lo != 0 ? 1u : 0u);
  if (hi == 0) {
    if (lo == 0) return Extended();  // x + (-x) is +0 when rounding to nearest
    hi = lo;
    lo = 0;
    exponent -= 64;
  }
  const int shift = std::countl_zero(hi);
  if (shift != 0) {
    hi = (hi << shift) | (lo >> (64 - shift));
    lo <<= shift;
    exponent -= shift;
  }
  return Pack(a_negative, exponent, hi, lo);
}

Extended MultiplyFinite(bool negative, int a_exponent, std::uint64_t a_significand, int b_exponent,
                        std::uint64_t b_significand) {
  const extended_internal::SignificandResult p =
      extended_internal::MultiplySignificands(a_significand, b_significand);
  return Pack(negative, a_exponent + b_exponent - kBias + p.exponent_step, p.significand, p.extra);
}

Extended DivideFinite(bool negative, int a_exponent, std::uint64_t a_significand, int b_exponent,
                      std::uint64_t b_significand) {
  const extended_internal::SignificandResult q =
      extended_internal::DivideSignificands(a_significand, b_significand);
  return Pack(negative, a_exponent - b_exponent + kBias + q.exponent_step, q.significand, q.extra);
}

enum class Kind { kZero, kFinite, kInfinity, kNaN, kUnsupported };

// A value taken apart. For a finite nonzero value the significand has its integer bit set,
// and the exponent is lowered below 1 as far as a subnormal needs.
struct Parts {
  Kind kind;
  bool negative;
  int exponent;
  std::uint64_t significand;
};

Parts Unpack(Extended x) {
  const int field = ExponentField(x);
  std::uint64_t significand = x.Significand();
  Parts parts{Kind::kFinite, x.IsNegative(), field, significand};
  const bool integer_bit = (significand & kIntegerBit) != 0;
  if (field == kExponentField) {
    parts.kind = !integer_bit                 ? Kind::kUnsupported
                 : significand == kIntegerBit ? Kind::kInfinity
                                              : Kind::kNaN;
  } else if (field == 0) {
    if (significand == 0) {
      parts.kind = Kind::kZero;
    } else {  // a subnormal, or a pseudo-denormal, scaled as the exponent 1
      const int shift = std::countl_zero(significand);
      parts.exponent = 1 - shift;
      parts.significand = significand << shift;
    }
  } else if (!integer_bit) {
    parts.kind = Kind::kUnsupported;
  }
  return parts;
}

bool IsSignalling(const Parts& p) {
  return p.kind == Kind::kNaN && (p.significand & kQuietBit) == 0;
}

Extended Quiet(Extended x) {
  return Extended::FromBits(x.SignExponent(), x.Significand() | kQuietBit);
}

// The NaN that an operation with a NaN operand gives: a signalling NaN loses to a quiet one;
// between two NaNs of the same kind the larger significand wins, then the positive one.
// The result is made quiet.
Extended PropagateNaN(Extended a, const Parts& pa, Extended b, const Parts& pb) {
  if (pa.kind != Kind::kNaN) return Quiet(b);
  if (pb.kind != Kind::kNaN) return Quiet(a);
  const bool a_signalling = IsSignalling(pa), b_signalling = IsSignalling(pb);
  if (a_signalling != b_signalling) return Quiet(a_signalling ? b : a);
  const std::uint64_t a_magnitude = a.Significand() & ~kIntegerBit;
  const std::uint64_t b_magnitude = b.Significand() & ~kIntegerBit;
  if (a_magnitude != b_magnitude) return Quiet(a_magnitude > b_magnitude ? a : b);
  return Quiet(a.SignExponent() <= b.SignExponent() ? a : b);
}

std::uint16_t SignOf(bool negative) { return negative ? kSignBit : 0; }

Extended Infinity(bool negative) {
  return Extended::FromBits(static_cast<std::uint16_t>(SignOf(negative) | kExponentField),
                            kIntegerBit);
}

Extended Zero(bool negative) { return Extended::FromBits(SignOf(negative), 0); }

bool IsNaNOrUnsupported(const Parts& p) {
  return p.kind == Kind::kNaN || p.kind == Kind::kUnsupported;
}

// The result of an operation with a NaN or unsupported operand: unsupported wins.
Extended NaNResult(Extended a, const Parts& pa, Extended b, const Parts& pb) {
  if (pa.kind == Kind::kUnsupported || pb.kind == Kind::kUnsupported) return kDefaultNaN;
  return PropagateNaN(a, pa, b, pb);
}

// The operations where an operand is zero, subnormal, infinite, a NaN or unsupported; out of
// line, so that the usual operands' way stays short.
[[gnu::noinline]] Extended AddSpecial(Extended a, Extended b) {
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (IsNaNOrUnsupported(pa) || IsNaNOrUnsupported(pb)) return NaNResult(a, pa, b, pb);
  if (pa.kind == Kind::kInfinity) {
    return pb.kind == Kind::kInfinity && pa.negative != pb.negative ? kDefaultNaN : a;
  }
  if (pb.kind == Kind::kInfinity) return b;
  if (pa.kind == Kind::kZero) {
    if (pb.kind == Kind::kZero) return Zero(pa.negative && pb.negative);
    return Pack(pb.negative, pb.exponent, pb.significand, 0);
  }
  if (pb.kind == Kind::kZero) return Pack(pa.negative, pa.exponent, pa.significand, 0);
  return AddFinite(pa.negative, pa.exponent, pa.significand, pb.negative, pb.exponent,
                   pb.significand);
}

[[gnu::noinline]] Extended MultiplySpecial(Extended a, Extended b) {
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (IsNaNOrUnsupported(pa) || IsNaNOrUnsupported(pb)) return NaNResult(a, pa, b, pb);
  const bool negative = pa.negative != pb.negative;
  if (pa.kind == Kind::kInfinity || pb.kind == Kind::kInfinity) {
    return pa.kind == Kind::kZero || pb.kind == Kind::kZero ? kDefaultNaN : Infinity(negative);
  }
  if (pa.kind == Kind::kZero || pb.kind == Kind::kZero) return Zero(negative);
  return MultiplyFinite(negative, pa.exponent, pa.significand, pb.exponent, pb.significand);
}

[[gnu::noinline]] Extended DivideSpecial(Extended a, Extended b) {
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (IsNaNOrUnsupported(pa) || IsNaNOrUnsupported(pb)) return NaNResult(a, pa, b, pb);
  const bool negative = pa.negative != pb.negative;
  if (pa.kind == Kind::kInfinity) {
    return pb.kind == Kind::kInfinity ? kDefaultNaN : Infinity(negative);
  }
  if (pb.kind == Kind::kInfinity) return Zero(negative);
  if (pb.kind == Kind::kZero) return pa.kind == Kind::kZero ? kDefaultNaN : Infinity(negative);
  if (pa.kind == Kind::kZero) return Zero(negative);
  return DivideFinite(negative, pa.exponent, pa.significand, pb.exponent, pb.significand);
}

}  // namespace

Extended Extended::FromDoubleSpecial(std::uint64_t bits) {
  const bool negative = (bits >> 63) != 0;
  const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFF;
  if ((bits & 0x7FF0000000000000) != 0) {  // an infinity, or a NaN (made quiet, as on loading)
    const std::uint64_t significand =
        fraction == 0 ? kIntegerBit : kIntegerBit | kQuietBit | (fraction << 11);
    return Extended::FromBits(static_cast<std::uint16_t>(SignOf(negative) | kExponentField),
                              significand);
  }
  if (fraction == 0) return Zero(negative);
  // A subnormal double, fraction * 2^-1074, is a normal extended value.
  const int shift = std::countl_zero(fraction);
  return Extended::FromBits(
      static_cast<std::uint16_t>(SignOf(negative) | (kBias + 63 - 1074 - shift)),
      fraction << shift);
}

namespace {

// A NaN, or an unsupported encoding, which compares like one.
bool IsUnordered(Extended x) {
  const int field = ExponentField(x);
  if (field == kExponentField) return x.Significand() != kIntegerBit;  // all but infinity
  return field != 0 && (x.Significand() & kIntegerBit) == 0;           // an unnormal
}

// Orders the magnitudes of supported, non-NaN encodings together with the significand: an
// exponent field of 0 reads as 1, so that subnormals, pseudo-denormals and normals compare.
int ExponentKey(Extended x) {
  const int field = ExponentField(x);
  return field == 0 ? 1 : field;
}

}  // namespace

Extended operator+(Extended a, Extended b) {
  if (!IsOrdinary(a) || !IsOrdinary(b)) [[unlikely]] {
    return AddSpecial(a, b);
  }
  return AddFinite(a.IsNegative(), ExponentField(a), a.significand_, b.IsNegative(),
                   ExponentField(b), b.significand_);
}

Extended operator*(Extended a, Extended b) {
  if (!IsOrdinary(a) || !IsOrdinary(b)) [[unlikely]] {
    return MultiplySpecial(a, b);
  }
  return MultiplyFinite(a.IsNegative() != b.IsNegative(), ExponentField(a), a.significand_,
                        ExponentField(b), b.significand_);
}

Extended operator/(Extended a, Extended b) {
  if (!IsOrdinary(a) || !IsOrdinary(b)) [[unlikely]] {
    return DivideSpecial(a, b);
  }
  return DivideFinite(a.IsNegative() != b.IsNegative(), ExponentField(a), a.significand_,
                      ExponentField(b), b.significand_);
}

std::partial_ordering operator<=>(Extended a, Extended b) {
  if (IsUnordered(a) || IsUnordered(b)) return std::partial_ordering::unordered;
  // Without NaNs and unsupported encodings, a zero significand means a zero.
  const std::uint64_t a_significand = a.Significand(), b_significand = b.Significand();
  if (a_significand == 0 && b_significand == 0) return std::partial_ordering::equivalent;
  if (a.IsNegative() != b.IsNegative()) {
    return a.IsNegative() ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  const int a_key = ExponentKey(a), b_key = ExponentKey(b);
  const std::partial_ordering magnitude =
      a_key != b_key ? a_key <=> b_key : a_significand <=> b_significand;
  return a.IsNegative() ? 0 <=> magnitude : magnitude;
}

bool operator==(Extended a, Extended b) { return (a <=> b) == 0; }

Narrowed NarrowInGeneral(Extended x) {
  const Parts p = Unpack(x);
  const std::uint64_t sign = p.negative ? std::uint64_t{1} << 63 : 0;
  std::uint64_t bits = sign;
  bool overflow = false;
  switch (p.kind) {
    case Kind::kZero:
      break;
    case Kind::kInfinity:
      bits |= 0x7FF0000000000000;
      break;
    case Kind::kNaN:  // the payload's top bits, made quiet
      bits |= 0x7FF8000000000000 | ((p.significand >> 11) & 0xFFFFFFFFFFFFF);
      break;
    case Kind::kUnsupported:
      bits = 0xFFF8000000000000;  // the default NaN of a double
      break;
    case Kind::kFinite: {
      using extended_internal::DoubleFormat;
      const extended_internal::Rounded r =
          extended_internal::RoundPack<DoubleFormat>(p.negative, p.exponent, p.significand, 0);
      bits = rounding::DoubleBits(r);
      overflow = r.exponent > DoubleFormat::kMaxExponent;
      break;
    }
  }
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return {value, overflow};
}

std::optional<std::int64_t> Extended::TruncatedToInt64() const {
  if (!IsFinite()) return std::nullopt;
  if (IsZero() || ExponentField(*this) < kBias) return 0;  // |x| < 1
  const int exponent = BinaryExponent();
  if (exponent >= 63) return std::nullopt;
  const auto magnitude = static_cast<std::int64_t>(significand_ >> (63 - exponent));
  return IsNegative() ? -magnitude : magnitude;
}

}  // namespace VALMORA_EXTENDED_NAMESPACE
}  // namespace calc
