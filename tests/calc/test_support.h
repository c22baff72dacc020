// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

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

// For an integral value with 0 <= x < 2^64: that integer.
inline std::uint64_t ToUint64(Extended x) {
  return x.IsZero() ? 0 : x.Significand() >> (63 - x.BinaryExponent());
}

inline double DoubleFromBits(std::uint64_t bits) { return calc::BitCast<double>(bits); }
inline std::uint64_t BitsOf(double value) { return calc::BitCast<std::uint64_t>(value); }

// A double's bits in hex.
inline std::string DoubleHex(double value) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(BitsOf(value)));
  return text;
}

// The processor's x87 arithmetic is the oracle that Extended is checked against, where long
// double is the x87 format; elsewhere the tests that need it skip.
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define VALMORA_X87_ORACLE 1

// The long double with these bits.
inline long double X87FromBits(std::uint16_t sign_exponent, std::uint64_t significand) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

inline long double ToX87(Extended x) { return X87FromBits(x.SignExponent(), x.Significand()); }

// The Extended with the bits of a long double.
inline Extended FromX87(long double x) {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, &x, 8);
  std::memcpy(&sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return Extended::FromBits(sign_exponent, significand);
}

// Holds the x87 for its lifetime in the mode whose results Extended reproduces: 64-bit
// significand, to nearest with ties to even, every exception masked. On the way out it
// clears the exception flags and restores the control word it found.
class X87CalculationMode {
 public:
  X87CalculationMode() {
    asm volatile("fnstcw %0" : "=m"(saved_) : : "memory");
    // Exception masks in bits 0-5, precision control in bits 8-9 (11: a 64-bit significand),
    // rounding control in bits 10-11 (00: to nearest).
    const auto mode = static_cast<std::uint16_t>((saved_ & ~0x0F3F) | 0x033F);
    asm volatile("fnclex\n\tfldcw %0" : : "m"(mode) : "memory");
  }
  ~X87CalculationMode() { asm volatile("fnclex\n\tfldcw %0" : : "m"(saved_) : "memory"); }
  X87CalculationMode(const X87CalculationMode&) = delete;
  X87CalculationMode& operator=(const X87CalculationMode&) = delete;

 private:
  std::uint16_t saved_ = 0;
};

#else
#define VALMORA_X87_ORACLE 0
#endif

}  // namespace calc::testing
