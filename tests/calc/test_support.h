#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/extended.h"

namespace calc::testing {

// An 80-bit value as "SEXP:SIGNIFICAND" in hex, so that a failing comparison shows the bits.
inline std::string Bits(Extended x) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(x.SignExponent()),
                static_cast<unsigned long long>(x.Significand()));
  return text;
}

inline double DoubleFromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }
inline std::uint64_t BitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// A double's bits in hex.
inline std::string DoubleHex(double value) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(BitsOf(value)));
  return text;
}

#if LDBL_MANT_DIG == 64
// The long double with these bits, for comparisons with the processor's own arithmetic.
inline long double X87FromBits(std::uint16_t sign_exponent, std::uint64_t significand) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}
#endif

}  // namespace calc::testing
