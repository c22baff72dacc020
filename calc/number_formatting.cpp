// The formatters: FormatWholeNumber, and FormatRealNumber with its two roundings to decimal
// digits (to 18 digits in 80-bit arithmetic, then half up to 15) and the layout of the text.

#include "calc/number_formatting.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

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

// Writes the `count` lowest decimal digits of value to out, with leading zeros.
void WriteDigits(std::uint32_t value, char* out, int count) {
  for (; count >= 2; count -= 2, value /= 100) {
    std::memcpy(out + count - 2, &kDigitPairs[2 * (value % 100)], 2);
  }
  if (count == 1) out[0] = static_cast<char>('0' + value % 10);
}

// Writes the magnitude's decimal digits D, 1 to 15 of them with the first nonzero, and
// returns k with |d| = 0.D * 10^k, as the formatter's two roundings give them.
int DecimalDigits(Extended x, char* digits, int& count) {
  static_assert((-1 >> 1) == -1, "right shift must round toward minus infinity");
  int k = ((x.BinaryExponent() * 19728) >> 16) + 1;  // never more than one too low

  // First rounding: to an 18-digit integer in 80-bit arithmetic. The estimate of k can be one
  // too high only far below 1E-200; one retry then settles it. A rounded s lies below 10^19,
  // so it compares as the integer it is.
  constexpr std::uint64_t k10To17 = 100000000000000000u;
  constexpr std::uint64_t k10To18 = 1000000000000000000u;
  std::uint64_t n = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Extended s = ScaleByPowerOfTen(x, 18 - k).RoundedToInteger();
    assert(s.BinaryExponent() < 64);
    n = s.ToUint64();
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
  if ((n / 100) % 10 >= 5) ++first15;
  if (first15 == k10To18 / 1000) {
    first15 /= 10;
    ++k;
  }

  // 10^14 <= first15 < 10^15: exactly 15 digits, the first nonzero. Written as two halves,
  // whose chains of divisions the processor runs side by side.
  WriteDigits(static_cast<std::uint32_t>(first15 / 100000000), digits, 7);
  WriteDigits(static_cast<std::uint32_t>(first15 % 100000000), digits + 7, 8);
  count = 15;
  while (digits[count - 1] == '0') --count;
  return k;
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
    std::memcpy(out, from, static_cast<std::size_t>(length));
    out += length;
  };
  if (std::isnan(value)) {
    put("NAN", 3);
    return out;
  }
  if (value < 0) *out++ = '-';  // never for -0, which shows as "0"
  if (std::isinf(value)) {
    put("INF", 3);
    return out;
  }
  if (value == 0) {
    *out++ = '0';
    return out;
  }

  char digits[15];
  int count = 0;
  const int k = DecimalDigits(Extended(std::fabs(value)), digits, count);
  const char mark = settings.DecimalMark;
  const auto zeros = [&out](int length) {
    std::memset(out, '0', static_cast<std::size_t>(length));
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
    *out++ = 'E';
    const auto [end, error] = std::to_chars(out, out + 4, k - 1);
    assert(error == std::errc());
    out = end;
  }
  return out;
}

std::string FormatRealNumber(double value, const NumberSettings& settings) {
  char text[kRealNumberTextSize];
  return std::string(text, FormatRealNumber(value, settings, text));
}

}  // namespace calc
