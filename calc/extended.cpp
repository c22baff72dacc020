#include "calc/extended.h"

namespace calc {

#if VALMORA_X87_EXTENDED

namespace {

// The same bits in software, for the operations that only read the bit pattern.
SoftExtended Bits(Extended x) { return SoftExtended::FromBits(x.SignExponent(), x.Significand()); }

}  // namespace

int Extended::BinaryExponent() const { return Bits(*this).BinaryExponent(); }

std::optional<std::int64_t> Extended::TruncatedToInt64() const {
  return Bits(*this).TruncatedToInt64();
}

std::uint64_t Extended::ToUint64() const { return Bits(*this).ToUint64(); }

Extended Extended::RoundedToInteger() const { return Extended(__builtin_rintl(value_)); }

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
