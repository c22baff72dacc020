// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The rounding funnel: RoundPack rounds an exact result once to the 80-bit format or to a
// double, to nearest with ties to even, with the format's subnormals and its overflow. Every
// rounding of the calculation goes through it: the operations of Extended, the short way of
// ScaleByPowerOfTen (through RoundUnbounded, its short way alone) and the narrowing to a
// double.
//
// As SoftFloat's roundPackToF64 does, one test of the exponent sends a result that lies in
// the format's normal range, below its top binade, the short way; there the rounding's carry
// can neither leave the range nor need a look at the edges. Everything else (a subnormal
// result, one in the top binade that may overflow) rounds at the edges, out of line.

#include <cstdint>

namespace calc::rounding {

inline constexpr int kBias = 16383;  // the 80-bit exponent field of 1
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kHalf = kIntegerBit;  // one half of the last place, in `extra`

// A 128-bit unsigned number as two halves.
struct Wide {
  std::uint64_t hi;
  std::uint64_t lo;
};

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
// format's smallest. An overflow has the exponent one above the format's largest and the
// significand 2^63, the pattern of an infinity. So a double packs as
// ((exponent - kMinExponent) << 52) + (significand >> 11), the integer bit counting one up in
// the exponent field, for every result, subnormal, carried and overflowing alike.
struct Rounded {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

namespace detail {

// Rounds significand, with `extra` below it, to the format's bits: to nearest, ties to even,
// with no branch on the bits, whose way is as good as random. A carry out of the top gives
// the next power of two, one exponent up.
template <class Format>
[[gnu::always_inline]] inline void RoundToNearest(int& exponent, std::uint64_t& significand,
                                                  std::uint64_t extra) {
  constexpr int kDropped = 64 - Format::kBits;  // low significand bits that do not fit
  if constexpr (kDropped == 0) {
    // Up above one half, and at one half under an odd last place.
    const bool up = extra > kHalf - (significand & 1);
    significand += up ? 1u : 0u;
    if (significand == 0 && up) [[unlikely]] {  // all ones went up
      significand = kIntegerBit;
      ++exponent;
    }
  } else {
    constexpr std::uint64_t kHalfUnit = std::uint64_t{1} << (kDropped - 1);
    const std::uint64_t rest = significand & ((kHalfUnit << 1) - 1);
    std::uint64_t kept = significand >> kDropped;
    // Up above one half, and at one half with bits beyond `rest` or under an odd last place.
    // The sum carries into the kept bits exactly then, as an addition rather than a branch.
    const std::uint64_t tie_breaker = (kept & 1) | (extra != 0 ? 1u : 0u);
    kept += (rest + tie_breaker + (kHalfUnit - 1)) >> kDropped;
    if ((kept >> Format::kBits) != 0) [[unlikely]] {  // all ones went up
      kept >>= 1;
      ++exponent;
    }
    significand = kept << kDropped;
  }
}

// The results outside the short way: shifted to a subnormal below the range, an overflow
// above it.
template <class Format>
[[gnu::noinline]] Rounded RoundPackAtEdges(bool negative, int exponent, std::uint64_t significand,
                                           std::uint64_t extra) {
  if (exponent < Format::kMinExponent) {
    const Wide shifted = ShiftRightJam(significand, extra, Format::kMinExponent - exponent);
    significand = shifted.hi;
    extra = shifted.lo;
    exponent = Format::kMinExponent;
  }
  RoundToNearest<Format>(exponent, significand, extra);
  if (exponent > Format::kMaxExponent) return {negative, Format::kMaxExponent + 1, kIntegerBit};
  return {negative, exponent, significand};
}

}  // namespace detail

// Whether a result with this exponent takes RoundPack's short way: in the format's normal
// range, below its top binade.
template <class Format>
constexpr bool TakesShortWay(int exponent) {
  return static_cast<unsigned>(exponent - Format::kMinExponent) <
         static_cast<unsigned>(Format::kMaxExponent - Format::kMinExponent);
}

// The exact value is (significand + extra / 2^64) * 2^(exponent - kBias - 63), with the
// integer bit of significand set; any nonzero bits beyond `extra` must be jammed into its
// lowest bit. Rounds it once to Format: to nearest, ties to even, to a subnormal where the
// exponent is below the format's range, to an overflow above it.
template <class Format>
inline Rounded RoundPack(bool negative, int exponent, std::uint64_t significand,
                         std::uint64_t extra) {
  if (!TakesShortWay<Format>(exponent)) [[unlikely]] {
    return detail::RoundPackAtEdges<Format>(negative, exponent, significand, extra);
  }
  detail::RoundToNearest<Format>(exponent, significand, extra);
  return {negative, exponent, significand};
}

// RoundPack's short way without its test of the exponent, for a chain of roundings whose
// exponents move one way only, which the caller tests once, at the end: the exponent is left
// unbounded, a carry out of the top binade going one past the format's largest.
template <class Format>
[[gnu::always_inline]] inline void RoundUnbounded(int& exponent, std::uint64_t& significand,
                                                  std::uint64_t extra) {
  detail::RoundToNearest<Format>(exponent, significand, extra);
}

// The bits of a double that RoundPack<DoubleFormat> gave: a normal, subnormal or zero value,
// or an infinity after an overflow.
inline std::uint64_t DoubleBits(const Rounded& r) {
  const std::uint64_t sign = r.negative ? std::uint64_t{1} << 63 : 0;
  const auto field_less_one = static_cast<std::uint64_t>(r.exponent - DoubleFormat::kMinExponent);
  return sign | ((field_less_one << 52) + (r.significand >> 11));
}

}  // namespace calc::rounding
