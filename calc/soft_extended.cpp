#include "calc/soft_extended.h"

#include <bit>

namespace calc {
#if VALMORA_SOFT_INT128
inline namespace soft_int128 {
#else
inline namespace soft_portable {
#endif
namespace {

using soft_detail::kBias;
using soft_detail::kIntegerBit;

constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// The x87's answer to an invalid operation with the exception masked.
constexpr SoftExtended kDefaultNaN = SoftExtended::FromBits(0xFFFF, 0xC000000000000000);

enum class Kind { kZero, kFinite, kInfinity, kNaN, kUnsupported };

// A value taken apart. For a finite nonzero value the significand has its integer bit set,
// and the exponent is lowered below 1 as far as a subnormal needs.
struct Parts {
  Kind kind;
  bool negative;
  int exponent;
  std::uint64_t significand;
};

Parts Unpack(SoftExtended x) {
  const int field = x.SignExponent() & 0x7FFF;
  std::uint64_t significand = x.Significand();
  Parts parts{Kind::kFinite, x.IsNegative(), field, significand};
  const bool integer_bit = (significand >> 63) != 0;
  if (field == 0x7FFF) {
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

SoftExtended Quiet(SoftExtended x) {
  return SoftExtended::FromBits(x.SignExponent(), x.Significand() | kQuietBit);
}

// The NaN that an operation with a NaN operand gives: a signalling NaN loses to a quiet one;
// between two NaNs of the same kind the larger significand wins, then the positive one.
// The result is made quiet.
SoftExtended PropagateNaN(SoftExtended a, const Parts& pa, SoftExtended b, const Parts& pb) {
  if (pa.kind != Kind::kNaN) return Quiet(b);
  if (pb.kind != Kind::kNaN) return Quiet(a);
  const bool a_signalling = IsSignalling(pa), b_signalling = IsSignalling(pb);
  if (a_signalling != b_signalling) return Quiet(a_signalling ? b : a);
  const std::uint64_t a_magnitude = a.Significand() & ~kIntegerBit;
  const std::uint64_t b_magnitude = b.Significand() & ~kIntegerBit;
  if (a_magnitude != b_magnitude) return Quiet(a_magnitude > b_magnitude ? a : b);
  return Quiet(a.SignExponent() <= b.SignExponent() ? a : b);
}

SoftExtended Infinity(bool negative) {
  return SoftExtended::FromBits(negative ? 0xFFFF : 0x7FFF, kIntegerBit);
}

SoftExtended Zero(bool negative) { return SoftExtended::FromBits(negative ? 0x8000 : 0, 0); }

bool IsNaNOrUnsupported(const Parts& p) {
  return p.kind == Kind::kNaN || p.kind == Kind::kUnsupported;
}

// The result of an operation with a NaN or unsupported operand: unsupported wins.
SoftExtended NaNResult(SoftExtended a, const Parts& pa, SoftExtended b, const Parts& pb) {
  if (pa.kind == Kind::kUnsupported || pb.kind == Kind::kUnsupported) return kDefaultNaN;
  return PropagateNaN(a, pa, b, pb);
}

}  // namespace

SoftExtended SoftExtended::AddSpecial(SoftExtended a, SoftExtended b) {
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (IsNaNOrUnsupported(pa) || IsNaNOrUnsupported(pb)) return NaNResult(a, pa, b, pb);
  if (pa.kind == Kind::kInfinity) {
    return pb.kind == Kind::kInfinity && pa.negative != pb.negative ? kDefaultNaN : a;
  }
  if (pb.kind == Kind::kInfinity) return b;
  if (pa.kind == Kind::kZero) {
    if (pb.kind == Kind::kZero) return Zero(pa.negative && pb.negative);
    return SoftExtendedAccess::Pack(pb.negative, pb.exponent, pb.significand, 0);
  }
  if (pb.kind == Kind::kZero) {
    return SoftExtendedAccess::Pack(pa.negative, pa.exponent, pa.significand, 0);
  }
  return SoftExtendedAccess::Add(pa.negative, pa.exponent, pa.significand, pb.negative, pb.exponent,
                                 pb.significand);
}

SoftExtended SoftExtended::MultiplySpecial(SoftExtended a, SoftExtended b) {
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (IsNaNOrUnsupported(pa) || IsNaNOrUnsupported(pb)) return NaNResult(a, pa, b, pb);
  const bool negative = pa.negative != pb.negative;
  if (pa.kind == Kind::kInfinity || pb.kind == Kind::kInfinity) {
    return pa.kind == Kind::kZero || pb.kind == Kind::kZero ? kDefaultNaN : Infinity(negative);
  }
  if (pa.kind == Kind::kZero || pb.kind == Kind::kZero) return Zero(negative);
  return SoftExtendedAccess::Multiply(negative, pa.exponent, pa.significand, pb.exponent,
                                      pb.significand);
}

SoftExtended SoftExtended::DivideSpecial(SoftExtended a, SoftExtended b) {
  const Parts pa = Unpack(a), pb = Unpack(b);
  if (IsNaNOrUnsupported(pa) || IsNaNOrUnsupported(pb)) return NaNResult(a, pa, b, pb);
  const bool negative = pa.negative != pb.negative;
  if (pa.kind == Kind::kInfinity) {
    return pb.kind == Kind::kInfinity ? kDefaultNaN : Infinity(negative);
  }
  if (pb.kind == Kind::kInfinity) return Zero(negative);
  if (pb.kind == Kind::kZero) return pa.kind == Kind::kZero ? kDefaultNaN : Infinity(negative);
  if (pa.kind == Kind::kZero) return Zero(negative);
  return SoftExtendedAccess::Divide(negative, pa.exponent, pa.significand, pb.exponent,
                                    pb.significand);
}

// Zeros, subnormals, infinities and NaNs of a double.
SoftExtended SoftExtended::FromDoubleSpecial(std::uint64_t bits) {
  const bool negative = (bits >> 63) != 0;
  const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFF;
  const std::uint16_t sign = negative ? 0x8000 : 0;
  if ((bits & 0x7FF0000000000000) != 0) {  // an infinity, or a NaN (made quiet, as on loading)
    const std::uint64_t significand =
        fraction == 0 ? kIntegerBit : kIntegerBit | kQuietBit | (fraction << 11);
    return SoftExtended(static_cast<std::uint16_t>(sign | 0x7FFF), significand);
  }
  if (fraction == 0) return Zero(negative);
  // A subnormal double, fraction * 2^-1074, is a normal extended value.
  const int shift = std::countl_zero(fraction);
  return SoftExtended(static_cast<std::uint16_t>(sign | (kBias + 63 - 1074 - shift)),
                      fraction << shift);
}

Narrowed Narrow(SoftExtended x) {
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
      using soft_detail::DoubleFormat;
      const soft_detail::Rounded r =
          soft_detail::RoundPack<DoubleFormat>(p.negative, p.exponent, p.significand, 0);
      if (r.exponent > DoubleFormat::kMaxExponent) {
        bits |= 0x7FF0000000000000;
        overflow = true;
      } else if ((r.significand >> 63) == 0) {  // subnormal: exponent is the smallest normal's
        bits |= r.significand >> 11;
      } else {
        const auto field = static_cast<std::uint64_t>(r.exponent - kBias + 1023);
        bits |= (field << 52) | ((r.significand >> 11) & 0xFFFFFFFFFFFFF);
      }
      break;
    }
  }
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return {value, overflow};
}

SoftExtended SoftExtended::RoundedToInteger() const {
  const Parts p = Unpack(*this);
  switch (p.kind) {
    case Kind::kZero:
    case Kind::kInfinity:
      return *this;
    case Kind::kNaN:
      return Quiet(*this);
    case Kind::kUnsupported:
      return kDefaultNaN;
    case Kind::kFinite:
      break;
  }
  // The nearest integer always has an exact 80-bit value: only the bits below the binary
  // point are dropped, rounding to nearest with ties to even.
  const int exponent = p.exponent - kBias;
  if (exponent >= 63) return *this;  // already an integer
  std::uint64_t integer = 0;
  if (exponent >= 0) {
    const int shift = 63 - exponent;
    integer = p.significand >> shift;
    const std::uint64_t rest = p.significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (integer & 1) != 0)) ++integer;
  } else if (exponent == -1) {
    integer = p.significand > kIntegerBit ? 1 : 0;  // exactly one half is a tie, to even 0
  }
  const SoftExtended magnitude = FromUint64(integer);
  return p.negative ? -magnitude : magnitude;
}

int SoftExtended::BinaryExponent() const {
  const int field = sign_exponent_ & 0x7FFF;
  if (field != 0) return field - kBias;
  // A subnormal: the value is significand * 2^(1 - bias - 63).
  return 1 - kBias - std::countl_zero(significand_);
}

std::optional<std::int64_t> SoftExtended::TruncatedToInt64() const {
  if (!IsFinite()) return std::nullopt;
  if (IsZero() || (sign_exponent_ & 0x7FFF) < kBias) return 0;  // |x| < 1
  const int exponent = BinaryExponent();
  if (exponent >= 63) return std::nullopt;
  const auto magnitude = static_cast<std::int64_t>(significand_ >> (63 - exponent));
  return IsNegative() ? -magnitude : magnitude;
}

std::uint64_t SoftExtended::ToUint64() const {
  if (IsZero()) return 0;
  return significand_ >> (63 - BinaryExponent());
}

#if VALMORA_SOFT_INT128
}  // inline namespace soft_int128
#else
}  // inline namespace soft_portable
#endif
}  // namespace calc
