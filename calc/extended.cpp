#include "calc/extended.h"

#include <bit>

namespace calc {
namespace {

constexpr int kExponentBias = 16383;

int BiasedExponent(Extended x) { return x.SignExponent() & 0x7FFF; }

}  // namespace

// These read the bit pattern only, so both backings share them.

int Extended::BinaryExponent() const {
  const int biased = BiasedExponent(*this);
  if (biased != 0) return biased - kExponentBias;
  // A subnormal: the value is significand * 2^(1 - bias - 63).
  return 1 - kExponentBias - std::countl_zero(Significand());
}

std::optional<std::int64_t> Extended::TruncatedToInt64() const {
  if (!IsFinite()) return std::nullopt;
  if (IsZero() || BiasedExponent(*this) < kExponentBias) return 0;  // |x| < 1
  const int exponent = BinaryExponent();
  if (exponent >= 63) return std::nullopt;
  const auto magnitude = static_cast<std::int64_t>(Significand() >> (63 - exponent));
  return IsNegative() ? -magnitude : magnitude;
}

std::uint64_t Extended::ToUint64() const {
  if (IsZero()) return 0;
  return Significand() >> (63 - BinaryExponent());
}

#if VALMORA_X87_EXTENDED

Extended Extended::RoundedToInteger() const { return Extended(__builtin_rintl(value_)); }

Narrowed Narrow(Extended x) {
  const auto value = static_cast<double>(x.value_);
  return {value, x.IsFinite() && (value == __builtin_inf() || value == -__builtin_inf())};
}

namespace {

// x87 control word: exception masks in bits 0-5, precision control in bits 8-9 (11: a 64-bit
// significand), rounding control in bits 10-11 (00: to nearest, ties to even).
constexpr std::uint16_t kModeBits = 0x0F3F;
constexpr std::uint16_t kCalculationMode = 0x033F;

}  // namespace

ExtendedMode::ExtendedMode() {
  std::uint16_t control_word;
  asm volatile("fnstcw %0" : "=m"(control_word)::"memory");
  saved_control_word_ = control_word;
  control_word = static_cast<std::uint16_t>((control_word & ~kModeBits) | kCalculationMode);
  asm volatile("fnclex\n\tfldcw %0" ::"m"(control_word) : "memory");
}

ExtendedMode::~ExtendedMode() {
  asm volatile("fnclex\n\tfldcw %0" ::"m"(saved_control_word_) : "memory");
}

#else

ExtendedMode::ExtendedMode() = default;
ExtendedMode::~ExtendedMode() = default;

#endif

}  // namespace calc
