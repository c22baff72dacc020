#pragma once

// The x87 80-bit extended format in software, in portable standard C++.
//
// A value is the bit pattern of the x87 format: sign, 15-bit biased exponent, 64-bit
// significand with an explicit integer bit. The operations give the x87's results bit for
// bit under its calculation mode (64-bit significand, to nearest with ties to even, every
// exception masked):
// - +, * and / round the exact result once to a 64-bit significand, with the format's
//   subnormals (gradual underflow) and overflow to an infinity of the result's sign;
// - 0/0, inf-inf, 0*inf and inf/inf give the default NaN (sign set, significand
//   C000000000000000); x/0 gives an infinity; a NaN operand is passed on, made quiet;
// - Narrow rounds once to a double, with its subnormals, and flags the overflow.
// Every rounding of a result to a format goes through the one function soft_detail::RoundPack;
// RoundedToInteger only drops the bits below the binary point, whose result is always exact.
//
// Pseudo-denormals (exponent 0 with the integer bit set) are read as the value they stand
// for. Unnormals, pseudo-infinities and pseudo-NaNs (integer bit clear under a nonzero
// exponent) are unsupported operands as on the x87: arithmetic and narrowing give the default
// NaN, comparisons are unordered.
//
// Where the compiler has a 128-bit integer type, wide products and quotients use it; the
// portable path on 64-bit integers is used elsewhere or with
// VALMORA_PORTABLE_WIDE_ARITHMETIC. The two paths live in different inline namespaces, so
// that one program (a test) may hold both.

#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#if defined(__SIZEOF_INT128__) && !defined(VALMORA_PORTABLE_WIDE_ARITHMETIC)
#define VALMORA_SOFT_INT128 1
#else
#define VALMORA_SOFT_INT128 0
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

#if VALMORA_SOFT_INT128
inline namespace soft_int128 {
#else
inline namespace soft_portable {
#endif

class SoftExtended {
 public:
  constexpr SoftExtended() = default;  // +0

  explicit SoftExtended(std::int32_t value);            // exact
  explicit SoftExtended(double value);                  // exact; a signalling NaN is made quiet
  static SoftExtended FromUint64(std::uint64_t value);  // exact
  static constexpr SoftExtended FromBits(std::uint16_t sign_exponent, std::uint64_t significand) {
    return SoftExtended(sign_exponent, significand);
  }

  // The bit pattern: sign and 15-bit biased exponent; the significand with its integer bit.
  std::uint16_t SignExponent() const { return sign_exponent_; }
  std::uint64_t Significand() const { return significand_; }

  friend SoftExtended operator+(SoftExtended a, SoftExtended b);
  friend SoftExtended operator*(SoftExtended a, SoftExtended b);
  friend SoftExtended operator/(SoftExtended a, SoftExtended b);
  SoftExtended operator-() const {  // exact: flips the sign, so -(+0) is -0
    return SoftExtended(static_cast<std::uint16_t>(sign_exponent_ ^ 0x8000), significand_);
  }

  // IEEE comparison: +0 equals -0, and a NaN is unordered with everything.
  friend bool operator==(SoftExtended a, SoftExtended b);
  friend std::partial_ordering operator<=>(SoftExtended a, SoftExtended b);

  bool IsZero() const { return (sign_exponent_ & 0x7FFF) == 0 && significand_ == 0; }
  bool IsNegative() const { return (sign_exponent_ & 0x8000) != 0; }  // also for -0
  // Neither an infinity nor a NaN; an unsupported encoding counts as a NaN, as on the x87.
  bool IsFinite() const {
    const int field = sign_exponent_ & 0x7FFF;
    return field != 0x7FFF && (field == 0 || (significand_ >> 63) != 0);
  }

  // E such that 2^E <= |x| < 2^(E+1). Only for finite nonzero values.
  int BinaryExponent() const;

  // The nearest integer, ties to even, keeping the sign (-0.3 gives -0).
  SoftExtended RoundedToInteger() const;

  // Truncated toward zero; empty when |trunc(x)| >= 2^63 or x is not finite.
  std::optional<std::int64_t> TruncatedToInt64() const;

  // For an integral value with 0 <= x < 2^64: that integer.
  std::uint64_t ToUint64() const;

  friend Narrowed Narrow(SoftExtended x);

 private:
  friend struct SoftExtendedAccess;

  constexpr SoftExtended(std::uint16_t sign_exponent, std::uint64_t significand)
      : sign_exponent_(sign_exponent), significand_(significand) {}

  // A normal value of a supported encoding, the case every fast path handles.
  bool IsOrdinary() const {
    return static_cast<std::uint16_t>((sign_exponent_ & 0x7FFF) - 1) < 0x7FFE &&
           (significand_ >> 63) != 0;
  }
  // A NaN, or an unsupported encoding, which compares like one.
  bool IsUnordered() const {
    const int field = sign_exponent_ & 0x7FFF;
    if (field == 0x7FFF) return significand_ != std::uint64_t{1} << 63;  // all but infinity
    return field != 0 && (significand_ >> 63) == 0;                      // an unnormal
  }

  static SoftExtended AddSpecial(SoftExtended a, SoftExtended b);
  static SoftExtended MultiplySpecial(SoftExtended a, SoftExtended b);
  static SoftExtended DivideSpecial(SoftExtended a, SoftExtended b);
  static SoftExtended FromDoubleSpecial(std::uint64_t bits);

  std::uint16_t sign_exponent_ = 0;
  std::uint64_t significand_ = 0;
};

Narrowed Narrow(SoftExtended x);

namespace soft_detail {

constexpr int kBias = 16383;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kHalf = kIntegerBit;  // one half of the last place, in `extra`

// A 128-bit unsigned number as two halves.
struct Wide {
  std::uint64_t hi;
  std::uint64_t lo;
};

#if VALMORA_SOFT_INT128
__extension__ typedef unsigned __int128 Uint128;
#endif

// The exact product a * b.
inline Wide MultiplyWide(std::uint64_t a, std::uint64_t b) {
#if VALMORA_SOFT_INT128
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
#if VALMORA_SOFT_INT128 && defined(__x86_64__) && defined(__GNUC__)
  // One instruction: the compiler cannot know that the quotient fits 64 bits and would call
  // its general 128-bit division.
  std::uint64_t q;
  asm("divq %4" : "=a"(q), "=d"(remainder) : "a"(lo), "d"(hi), "rm"(d));
  return q;
#elif VALMORA_SOFT_INT128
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

// (hi:lo) shifted right by count, every bit shifted out ORed into the lowest bit ("jammed"),
// so that the result is still known to be inexact.
inline Wide ShiftRightJam(std::uint64_t hi, std::uint64_t lo, int count) {
  if (count == 0) return {hi, lo};
  if (count < 64) {
    const std::uint64_t lost = lo << (64 - count);
    return {hi >> count, (hi << (64 - count)) | (lo >> count) | (lost != 0 ? 1u : 0u)};
  }
  if (count == 64) return {0, hi | (lo != 0 ? 1u : 0u)};
  if (count < 128) {
    const std::uint64_t lost = (hi << (128 - count)) | lo;
    return {0, (hi >> (count - 64)) | (lost != 0 ? 1u : 0u)};
  }
  return {0, (hi | lo) != 0 ? 1u : 0u};
}

// The target formats of rounding, with exponents biased as in the 80-bit format.
struct ExtendedFormat {
  static constexpr int kBits = 64;
  static constexpr int kMinExponent = 1;
  static constexpr int kMaxExponent = 0x7FFE;
};
struct DoubleFormat {
  static constexpr int kBits = 53;
  static constexpr int kMinExponent = kBias - 1022;
  static constexpr int kMaxExponent = kBias + 1023;
};

// A rounded value: `significand` has its integer bit at bit 63 for a normal value of the
// target format, and is below 2^63 for a subnormal one (or zero), whose exponent is then the
// format's smallest. An exponent above the format's largest means an overflow to infinity.
struct Rounded {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

// The rounding funnel. The exact value is (significand + extra / 2^64) * 2^(exponent - kBias
// - 63), with the integer bit of significand set; any nonzero bits beyond `extra` must be
// jammed into its lowest bit. Rounds it once to Format: to nearest, ties to even, to a
// subnormal where the exponent is below the format's range, to an overflow above it.
template <class Format>
inline Rounded RoundPack(bool negative, int exponent, std::uint64_t significand,
                         std::uint64_t extra) {
  constexpr int kDropped = 64 - Format::kBits;  // low significand bits that do not fit
  if (exponent < Format::kMinExponent) [[unlikely]] {
    const Wide shifted = ShiftRightJam(significand, extra, Format::kMinExponent - exponent);
    significand = shifted.hi;
    extra = shifted.lo;
    exponent = Format::kMinExponent;
  }
  bool up;
  if constexpr (kDropped == 0) {
    up = extra > kHalf || (extra == kHalf && (significand & 1) != 0);
    significand += up ? 1u : 0u;
  } else {
    constexpr std::uint64_t kUnit = std::uint64_t{1} << kDropped;
    constexpr std::uint64_t kMask = kUnit - 1;
    constexpr std::uint64_t kHalfUnit = kUnit >> 1;
    const std::uint64_t rest = significand & kMask;
    up = rest > kHalfUnit || (rest == kHalfUnit && (extra != 0 || (significand & kUnit) != 0));
    significand = (significand & ~kMask) + (up ? kUnit : 0u);
  }
  if (up && significand == 0) {  // carried out of the top: the next power of two
    significand = kIntegerBit;
    ++exponent;
  }
  if (exponent > Format::kMaxExponent) [[unlikely]] {
    exponent = Format::kMaxExponent + 1;
  }
  return {negative, exponent, significand};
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

}  // namespace soft_detail

// Internal access for the inline operations.
struct SoftExtendedAccess {
  static SoftExtended Make(std::uint16_t sign_exponent, std::uint64_t significand) {
    return SoftExtended(sign_exponent, significand);
  }

  // Rounds through the funnel to the extended format and packs the bits.
  static SoftExtended Pack(bool negative, int exponent, std::uint64_t significand,
                           std::uint64_t extra) {
    const soft_detail::Rounded r =
        soft_detail::RoundPack<soft_detail::ExtendedFormat>(negative, exponent, significand, extra);
    const std::uint16_t sign = negative ? 0x8000 : 0;
    if (r.exponent > soft_detail::ExtendedFormat::kMaxExponent) {
      return SoftExtended(static_cast<std::uint16_t>(sign | 0x7FFF), soft_detail::kIntegerBit);
    }
    // A subnormal (or zero) result has the exponent field 0.
    const int field = (r.significand >> 63) != 0 ? r.exponent : 0;
    return SoftExtended(static_cast<std::uint16_t>(sign | field), r.significand);
  }

  // The sum of two finite nonzero values given as sign, exponent and a significand with its
  // integer bit set (an exponent may lie below 1 for a subnormal operand).
  static SoftExtended Add(bool a_negative, int a_exponent, std::uint64_t a_significand,
                          bool b_negative, int b_exponent, std::uint64_t b_significand) {
    if (a_exponent < b_exponent ||
        (a_exponent == b_exponent && a_significand < b_significand)) {  // make |a| >= |b|
      std::swap(a_negative, b_negative);
      std::swap(a_exponent, b_exponent);
      std::swap(a_significand, b_significand);
    }
    int exponent = a_exponent;
    const int distance = a_exponent - b_exponent;
    const soft_detail::Wide b = soft_detail::ShiftRightJam(b_significand, 0, distance);
    if (a_negative == b_negative) {
      std::uint64_t hi = a_significand + b.hi;
      std::uint64_t lo = b.lo;
      if (hi < a_significand) {  // carry: one bit more, shifted back into 128 bits
        lo = (hi << 63) | (lo >> 1) | (lo & 1);
        hi = (hi >> 1) | soft_detail::kIntegerBit;
        ++exponent;
      }
      return Pack(a_negative, exponent, hi, lo);
    }
    // A difference. Where b was shifted by two places or more, at most one bit cancels and the
    // jammed bit stays far below the rounding place; otherwise b was shifted exactly.
    std::uint64_t lo = 0 - b.lo;
    std::uint64_t hi = a_significand - b.hi - (b.lo != 0 ? 1u : 0u);
    if (hi == 0) {
      if (lo == 0) return SoftExtended();  // x + (-x) is +0 when rounding to nearest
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

  static SoftExtended Multiply(bool negative, int a_exponent, std::uint64_t a_significand,
                               int b_exponent, std::uint64_t b_significand) {
    const soft_detail::SignificandResult p =
        soft_detail::MultiplySignificands(a_significand, b_significand);
    return Pack(negative, a_exponent + b_exponent - soft_detail::kBias + p.exponent_step,
                p.significand, p.extra);
  }

  static SoftExtended Divide(bool negative, int a_exponent, std::uint64_t a_significand,
                             int b_exponent, std::uint64_t b_significand) {
    const soft_detail::SignificandResult q =
        soft_detail::DivideSignificands(a_significand, b_significand);
    return Pack(negative, a_exponent - b_exponent + soft_detail::kBias + q.exponent_step,
                q.significand, q.extra);
  }

  // Orders the magnitudes of supported, non-NaN encodings together with the significand: an
  // exponent field of 0 reads as 1, so that subnormals, pseudo-denormals and normals compare.
  static int ExponentKey(SoftExtended x) {
    const int field = x.sign_exponent_ & 0x7FFF;
    return field == 0 ? 1 : field;
  }
};

inline SoftExtended::SoftExtended(std::int32_t value) {
  if (value == 0) return;
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const int shift = std::countl_zero(magnitude);
  significand_ = magnitude << shift;
  sign_exponent_ =
      static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (soft_detail::kBias + 63 - shift));
}

inline SoftExtended SoftExtended::FromUint64(std::uint64_t value) {
  if (value == 0) return SoftExtended();
  const int shift = std::countl_zero(value);
  return SoftExtended(static_cast<std::uint16_t>(soft_detail::kBias + 63 - shift), value << shift);
}

inline SoftExtended::SoftExtended(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const auto field = static_cast<int>((bits >> 52) & 0x7FF);
  if (field == 0 || field == 0x7FF) [[unlikely]] {
    *this = FromDoubleSpecial(bits);
    return;
  }
  significand_ = soft_detail::kIntegerBit | (bits << 11);
  sign_exponent_ = static_cast<std::uint16_t>(
      ((bits >> 48) & 0x8000) | static_cast<std::uint64_t>(field - 1023 + soft_detail::kBias));
}

inline SoftExtended operator+(SoftExtended a, SoftExtended b) {
  if (!a.IsOrdinary() || !b.IsOrdinary()) [[unlikely]] {
    return SoftExtended::AddSpecial(a, b);
  }
  return SoftExtendedAccess::Add(a.IsNegative(), a.sign_exponent_ & 0x7FFF, a.significand_,
                                 b.IsNegative(), b.sign_exponent_ & 0x7FFF, b.significand_);
}

inline SoftExtended operator*(SoftExtended a, SoftExtended b) {
  if (!a.IsOrdinary() || !b.IsOrdinary()) [[unlikely]] {
    return SoftExtended::MultiplySpecial(a, b);
  }
  return SoftExtendedAccess::Multiply(a.IsNegative() != b.IsNegative(), a.sign_exponent_ & 0x7FFF,
                                      a.significand_, b.sign_exponent_ & 0x7FFF, b.significand_);
}

inline SoftExtended operator/(SoftExtended a, SoftExtended b) {
  if (!a.IsOrdinary() || !b.IsOrdinary()) [[unlikely]] {
    return SoftExtended::DivideSpecial(a, b);
  }
  return SoftExtendedAccess::Divide(a.IsNegative() != b.IsNegative(), a.sign_exponent_ & 0x7FFF,
                                    a.significand_, b.sign_exponent_ & 0x7FFF, b.significand_);
}

inline std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) {
  if (a.IsUnordered() || b.IsUnordered()) return std::partial_ordering::unordered;
  // Without NaNs and unsupported encodings, a zero significand means a zero.
  const std::uint64_t a_significand = a.Significand(), b_significand = b.Significand();
  if (a_significand == 0 && b_significand == 0) return std::partial_ordering::equivalent;
  if (a.IsNegative() != b.IsNegative()) {
    return a.IsNegative() ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  const int a_key = SoftExtendedAccess::ExponentKey(a);
  const int b_key = SoftExtendedAccess::ExponentKey(b);
  const std::partial_ordering magnitude =
      a_key != b_key ? a_key <=> b_key : a_significand <=> b_significand;
  return a.IsNegative() ? 0 <=> magnitude : magnitude;
}

inline bool operator==(SoftExtended a, SoftExtended b) { return (a <=> b) == 0; }

#if VALMORA_SOFT_INT128
}  // inline namespace soft_int128
#else
}  // inline namespace soft_portable
#endif
}  // namespace calc
