// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The formatters: FormatWholeNumber, and FormatRealNumber with its two roundings to decimal
// digits (to 18 digits in 80-bit arithmetic, then half up to 15) and the layout of the text.

#include "calc/number_formatting.h"

#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "calc/bit_cast.h"
#include "calc/extended.h"
#include "calc/power_of_ten_scaling.h"

namespace calc {
namespace {

// "00", "01", ..., "99".
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The nearest integer to s, ties to even, for 1 <= s < 2^64: only the bits below the binary
// point are dropped, so that it is exact.
std::uint64_t NearestInteger(scaling::Normal s) {
  const int shift = 63 - (s.exponent - Extended::kBias);
  assert(shift >= 0 && shift <= 63);
  const std::uint64_t significand = s.significand;
  if (shift == 0) return significand;
  const std::uint64_t kept = significand >> shift;
  const std::uint64_t rest = significand & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  // Up above one half, and at one half under an odd last place: the sum carries exactly then.
  return kept + ((rest + (kept & 1) + (half - 1)) >> shift);
}

#if defined(__SSE2__)
// The sixteen decimal digits of value < 10^16, with leading zeros, as byte values 0 to 9, the
// first digit in the lowest byte. Its four groups of four digits come from three independent
// divisions by constants. Then, in 16-bit lanes, every group is divided by 1000, 100, 10 and
// 1 at once: times four, times about 2^23 / 1000, 2^19 / 100, 2^17 / 10 and 2^15 keeping the
// high half, and times 2^7, 2^11, 2^13 and 2^15 keeping the high half again, which is exact
// for every group. Each digit is its quotient less ten times the quotient before it.
__m128i SixteenDigitValues(std::uint64_t value) {
  const std::uint64_t q12 = value / 1000000000000u;
  const std::uint64_t q8 = value / 100000000u;
  const std::uint64_t q4 = value / 10000u;
  const __m128i kDivisors = _mm_set_epi16(-32768, 13108, 5243, 8389, -32768, 13108, 5243, 8389);
  const __m128i kShifts = _mm_set_epi16(-32768, 8192, 2048, 128, -32768, 8192, 2048, 128);
  const auto digits = [&](std::uint64_t first, std::uint64_t second) {
    constexpr std::uint64_t kFourLanesTimesFour = 0x0004000400040004u;
    const __m128i groups = _mm_set_epi64x(static_cast<long long>(second * kFourLanesTimesFour),
                                          static_cast<long long>(first * kFourLanesTimesFour));
    const __m128i quotients = _mm_mulhi_epu16(_mm_mulhi_epu16(groups, kDivisors), kShifts);
    const __m128i tens = _mm_slli_epi64(_mm_mullo_epi16(quotients, _mm_set1_epi16(10)), 16);
    return _mm_sub_epi16(quotients, tens);
  };
  return _mm_packus_epi16(digits(q12, q8 - q12 * 10000),
                          digits(q4 - q8 * 10000, value - q4 * 10000));
}
#else
// The eight decimal digits of value < 10^8, with leading zeros, as text in a word, the first
// digit in the lowest byte. The pairs of digits come off the top of value / 10^6 as a binary
// fraction with 57 bits below the point, one multiplication by 100 apart, so that no step waits
// for a division. The fraction is rounded up by less than one in its last place: after the
// three multiplications that error is below 10^-3, and the digits' fraction is a whole number
// of hundredths, so no pair ever rounds into the next.
std::uint64_t EightDigitText(std::uint32_t value) {
  constexpr int kPoint = 57;
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << kPoint) - 1;
  std::uint64_t fraction = value * ((std::uint64_t{1} << kPoint) / 1000000 + 1);
  std::uint64_t text = 0;
  for (int pair = 0; pair < 4; ++pair) {
    std::uint16_t digits;
    std::memcpy(&digits, &kDigitPairs[2 * (fraction >> kPoint)], 2);
    text |= std::uint64_t{digits} << (16 * pair);
    fraction = (fraction & kFraction) * 100;
  }
  return text;
}

// Writes the `count` lowest decimal digits of value to out, with leading zeros: the way of
// processors whose words are not little-endian.
void WriteDigits(std::uint64_t value, char* out, int count) {
  for (; count >= 2; count -= 2, value /= 100) {
    std::memcpy(out + count - 2, &kDigitPairs[2 * (value % 100)], 2);
  }
  if (count == 1) out[0] = static_cast<char>('0' + value % 10);
}
#endif

// Writes the 15 digits of value, 10^14 <= value < 10^15, to digits, which has room for 16, and
// returns how many remain once the trailing zeros are dropped. Most values end in a digit
// other than zero; for them the count is known without waiting for the digits.
int WriteFifteenDigits(std::uint64_t value, char* digits) {
#if defined(__SSE2__)
  // Sixteen digits, of which the first is the zero in front of value, moved down by one.
  const __m128i values = SixteenDigitValues(value);
  const __m128i text = _mm_add_epi8(_mm_srli_si128(values, 1), _mm_set1_epi8('0'));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(digits), text);
  if ((_mm_extract_epi16(values, 7) >> 8) != 0) return 15;  // the last digit, in the top byte
  const auto zeros =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(values, _mm_setzero_si128())));
  return 15 - std::countl_zero(static_cast<std::uint16_t>(~zeros));
#else
  if constexpr (std::endian::native == std::endian::little) {
    // Sixteen digits, of which the first is the zero in front of value, moved down by one.
    const std::uint64_t high = EightDigitText(static_cast<std::uint32_t>(value / 100000000));
    const std::uint64_t low = EightDigitText(static_cast<std::uint32_t>(value % 100000000));
    const std::uint64_t text[2] = {(high >> 8) | (low << 56), low >> 8};
    std::memcpy(digits, text, 16);
    if (value % 10 != 0) return 15;
    // The last digit lies in the highest byte: the leading zero digits are the trailing zeros.
    constexpr std::uint64_t kZeros = 0x3030303030303030u;
    if (low != kZeros) return 15 - std::countl_zero(low - kZeros) / 8;
    return 7 - std::countl_zero(high - kZeros) / 8;
  } else {
    WriteDigits(value, digits, 15);
    int count = 15;
    while (digits[count - 1] == '0') --count;
    return count;
  }
#endif
}

// Writes the decimal digits D of a finite magnitude above zero, 1 to 15 of them with the first
// nonzero, and returns k with magnitude = 0.D * 10^k, as the formatter's two roundings give
// them.
int DecimalDigits(double magnitude, char* digits, int& count) {
  static_assert((-1 >> 1) == -1, "right shift must round toward minus infinity");
  // Every double, subnormals too, is a normal 80-bit value, and so is every step of its
  // scaling to 18 digits, which lies between the double and 10^19: the scaling takes the
  // short way alone.
  const auto bits = BitCast<std::uint64_t>(magnitude);
  const auto field = static_cast<int>(bits >> 52);
  scaling::Normal x{field - 1023 + Extended::kBias, (bits << 11) | Extended::kIntegerBit};
  if (field == 0) [[unlikely]] {  // a subnormal double
    const Extended normal(magnitude);
    x = {normal.SignExponent(), normal.Significand()};
  }
  int k = (((x.exponent - Extended::kBias) * 19728) >> 16) + 1;  // never more than one too low

  // First rounding: to an 18-digit integer in 80-bit arithmetic. The estimate of k can be one
  // too high only far below 1E-200; one retry then settles it. The scaled value lies between
  // 10^16 and 10^19, so its nearest integer fits 64 bits.
  constexpr std::uint64_t k10To17 = 100000000000000000u;
  constexpr std::uint64_t k10To18 = 1000000000000000000u;
  std::uint64_t n = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    n = NearestInteger(scaling::ScaleWithinRange(x, 18 - k));
    if (n >= k10To18) {
      // round(s / 10), in integers: s / 10 lies below 2^61, so its 80-bit value keeps three
      // bits below the point, too many for any tenth but five to round onto a half. Only
      // r = 5 is a tie, to even.
      const std::uint64_t q = n / 10, r = n % 10;
      n = q + (r > 5 || (r == 5 && (q & 1) != 0) ? 1 : 0);
      ++k;
    } else if (n < k10To17) {
      --k;
      continue;
    }
    break;
  }
  if (n >= k10To18) {  // 10^18 after the last rounding: the same value in 18 digits
    n /= 10;
    ++k;
  }

  // Second rounding: half up from 18 digits to 15.
  std::uint64_t first15 = n / 1000;
  if (n - first15 * 1000 >= 500) ++first15;
  if (first15 == k10To18 / 1000) {
    first15 /= 10;
    ++k;
  }

  // 10^14 <= first15 < 10^15: exactly 15 digits, the first nonzero.
  count = WriteFifteenDigits(first15, digits);
  return k;
}

// Writes the decimal exponent, 0 to 999, without leading zeros.
char* WriteExponent(unsigned exponent, char* out) {
  if (exponent >= 100) {
    *out++ = static_cast<char>('0' + exponent / 100);
    exponent %= 100;
  } else if (exponent < 10) {
    *out++ = static_cast<char>('0' + exponent);
    return out;
  }
  std::memcpy(out, &kDigitPairs[2 * exponent], 2);
  return out + 2;
}

// Copies 0 to 15 characters without a call: two overlapping words of eight or of four, or the
// first, middle and last of up to three.
void CopyShort(char* out, const char* from, int length) {
  if (length >= 8) {
    std::memcpy(out, from, 8);
    std::memcpy(out + length - 8, from + length - 8, 8);
  } else if (length >= 4) {
    std::memcpy(out, from, 4);
    std::memcpy(out + length - 4, from + length - 4, 4);
  } else if (length > 0) {
    out[0] = from[0];
    out[length / 2] = from[length / 2];
    out[length - 1] = from[length - 1];
  }
}

}  // namespace

std::string FormatWholeNumber(std::int32_t value) {
  char buffer[12];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  assert(error == std::errc());
  return std::string(buffer, end);
}

char* FormatRealNumber(double value, const NumberSettings& settings, char* out) {
  const auto put = [&out](const char* from, int length) {
    CopyShort(out, from, length);
    out += length;
  };
  if (std::isnan(value)) {
    std::memcpy(out, "NAN", 3);
    return out + 3;
  }
  if (value == 0) {  // -0 too: no sign
    *out = '0';
    return out + 1;
  }
  // The sign is as good as random across the values: it moves the text on without a branch,
  // and the digits overwrite the '-' of a positive value.
  *out = '-';
  out += std::signbit(value) ? 1 : 0;
  if (std::isinf(value)) {
    std::memcpy(out, "INF", 3);
    return out + 3;
  }

  char digits[16];
  int count = 0;
  const int k = DecimalDigits(std::fabs(value), digits, count);
  const char mark = settings.DecimalMark;
  static constexpr char kZeros[] = "000000000000000";
  const auto zeros = [&out](int length) {
    CopyShort(out, kZeros, length);
    out += length;
  };
  if (k >= 1 && k <= 15) {  // fixed: 1 <= |d| < 10^15
    if (count <= k) {
      put(digits, count);
      zeros(k - count);
    } else {
      put(digits, k);
      *out++ = mark;
      put(digits + k, count - k);
    }
  } else if (k >= -3 && k <= 0) {  // fixed: 0.0001 <= |d| < 1
    *out++ = '0';
    *out++ = mark;
    zeros(-k);
    put(digits, count);
  } else {  // scientific: the exponent has one to three digits
    *out++ = digits[0];
    if (count > 1) {
      *out++ = mark;
      put(digits + 1, count - 1);
    }
    out[0] = 'E';  // the exponent's sign, as good as random too, the same way
    out[1] = '-';
    out += k - 1 < 0 ? 2 : 1;
    out = WriteExponent(static_cast<unsigned>(k - 1 < 0 ? 1 - k : k - 1), out);
  }
  return out;
}

std::string FormatRealNumber(double value, const NumberSettings& settings) {
  char text[kRealNumberTextSize];
  return std::string(text, FormatRealNumber(value, settings, text));
}

}  // namespace calc
