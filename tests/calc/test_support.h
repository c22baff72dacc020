#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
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

}  // namespace calc::testing
