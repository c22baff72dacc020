#pragma once

// The 80-bit extended value that every real-number step of the calculation uses.
//
// An x87 double-extended value: sign, 15-bit exponent, 64-bit significand with an explicit
// integer bit. Every arithmetic operation rounds its exact result once to a 64-bit
// significand, to nearest with ties to even, with the format's subnormals; a result beyond
// the largest finite value becomes an infinity of its sign, and 0/0 a NaN. The callers test
// for those; nothing here throws.
//
// Where long double is the x87 format (g++ and clang++ on x86), the processor does the work
// under the mode that ExtendedMode sets. Elsewhere, or with VALMORA_SOFT_EXTENDED, Extended
// is SoftExtended, the same operations in software, and ExtendedMode does nothing.

#include <cfloat>
#include <compare>
#include <cstdint>
#include <optional>

#include "calc/soft_extended.h"

#if !defined(VALMORA_SOFT_EXTENDED) && (defined(__x86_64__) || defined(__i386__)) && \
    LDBL_MANT_DIG == 64
#define VALMORA_X87_EXTENDED 1
#else
#define VALMORA_X87_EXTENDED 0
#endif

#if VALMORA_X87_EXTENDED
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
static_assert(sizeof(long double) >= 10 && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "the x87 backing needs long double to be the 80-bit format");
#endif

namespace calc {

#if VALMORA_X87_EXTENDED

class Extended {
 public:
  constexpr Extended() = default;  // +0

  explicit Extended(std::int32_t value);            // exact
  explicit Extended(double value);                  // exact
  static Extended FromUint64(std::uint64_t value);  // exact
  static Extended FromBits(std::uint16_t sign_exponent, std::uint64_t significand);

  // The bit pattern: sign and 15-bit biased exponent; the significand with its integer bit.
  std::uint16_t SignExponent() const;
  std::uint64_t Significand() const;

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  Extended operator-() const;  // exact: flips the sign, so -(+0) is -0

  // IEEE comparison: +0 equals -0, and a NaN is unordered with everything.
  friend bool operator==(Extended a, Extended b);
  friend std::partial_ordering operator<=>(Extended a, Extended b);

  bool IsZero() const;
  bool IsNegative() const;  // the sign bit, so also true for -0
  bool IsFinite() const;    // neither an infinity nor a NaN

  // E such that 2^E <= |x| < 2^(E+1). Only for finite nonzero values.
  int BinaryExponent() const;

  // The nearest integer, ties to even (the value stays an Extended).
  Extended RoundedToInteger() const;

  // Truncated toward zero; empty when |trunc(x)| >= 2^63 or x is not finite.
  std::optional<std::int64_t> TruncatedToInt64() const;

  // For an integral value with 0 <= x < 2^64: that integer.
  std::uint64_t ToUint64() const;

  friend Narrowed Narrow(Extended x);

 private:
  explicit Extended(long double value) : value_(value) {}
  long double value_ = 0.0L;
};

// Nearest double, ties to even, with subnormals; the overflow flag as described at Narrowed.
inline Narrowed Narrow(Extended x);

#else

using Extended = SoftExtended;  // with its Narrow

#endif

// Holds the arithmetic mode the x87 backing needs (64-bit significand, nearest, every
// exception masked) for its lifetime, whatever mode the caller had set. On the way out it
// restores the caller's control word and clears the exception flags, on success and failure
// alike. Nests freely. The software backing has no mode, and this does nothing there.
class ExtendedMode {
 public:
  ExtendedMode();
  ~ExtendedMode();
  ExtendedMode(const ExtendedMode&) = delete;
  ExtendedMode& operator=(const ExtendedMode&) = delete;

 private:
  [[maybe_unused]] std::uint16_t saved_control_word_ = 0;
};

#if VALMORA_X87_EXTENDED

inline Extended::Extended(std::int32_t value) : value_(value) {}
inline Extended::Extended(double value) : value_(value) {}
inline Extended Extended::FromUint64(std::uint64_t value) {
  return Extended(static_cast<long double>(value));
}

inline Extended Extended::FromBits(std::uint16_t sign_exponent, std::uint64_t significand) {
  long double value;
#if defined(__SSE2__)
  // One 16-byte store: the processor hands it straight on to the 80-bit load. Two narrower
  // stores would make that load wait until both reach the cache.
  const __m128i bytes = _mm_set_epi64x(sign_exponent, static_cast<long long>(significand));
  std::memcpy(&value, &bytes, sizeof value);
#else
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  std::memcpy(&value, bytes, sizeof value);
#endif
  return Extended(value);
}

inline std::uint64_t Extended::Significand() const {
  std::uint64_t significand;
  std::memcpy(&significand, &value_, 8);
  return significand;
}

inline std::uint16_t Extended::SignExponent() const {
  std::uint16_t sign_exponent;
  std::memcpy(&sign_exponent, reinterpret_cast<const unsigned char*>(&value_) + 8, 2);
  return sign_exponent;
}

inline Extended operator+(Extended a, Extended b) { return Extended(a.value_ + b.value_); }
inline Extended operator*(Extended a, Extended b) { return Extended(a.value_ * b.value_); }
inline Extended operator/(Extended a, Extended b) { return Extended(a.value_ / b.value_); }
inline Extended Extended::operator-() const { return Extended(-value_); }
inline bool operator==(Extended a, Extended b) { return a.value_ == b.value_; }
inline std::partial_ordering operator<=>(Extended a, Extended b) { return a.value_ <=> b.value_; }

inline bool Extended::IsZero() const { return value_ == 0.0L; }
// These look at the value in its register: reading its bytes back right after a store would
// stall the processor.
inline bool Extended::IsNegative() const { return __builtin_signbit(value_); }
inline bool Extended::IsFinite() const { return __builtin_isfinite(value_); }

inline Narrowed Narrow(Extended x) {
  const auto value = static_cast<double>(x.value_);
  return {value, __builtin_isinf(value) && __builtin_isfinite(x.value_)};
}

#endif

}  // namespace calc
