#include "calc/number_conversions.h"

#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "calc/extended.h"
#include "calc/extended_internal.h"
#include "calc/failure.h"

namespace calc {
namespace {

struct PowerOfTen {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
};

#include "calc/power_tables.inc"

Extended Power(const PowerOfTen& power) {
  return Extended::FromBits(power.sign_exponent, power.significand);
}

// A positive normal 80-bit value taken apart: the exponent field and the significand with its
// integer bit.
struct Normal {
  int exponent;
  std::uint64_t significand;
};

// One step of Scale on a normal value, rounded by the funnel of Extended. A result
// below the normal range is left unrounded with its exponent below 1: the exponent only falls
// from there, so Scale sees it at the end and takes the general way.
void RoundStep(Normal& x, int exponent, const extended_internal::SignificandResult& exact) {
  if (exponent < 1) [[unlikely]] {
    x.exponent = exponent;
    return;
  }
  const extended_internal::Rounded rounded =
      extended_internal::RoundPack<extended_internal::ExtendedFormat>(
          false, exponent, exact.significand, exact.extra);
  x = {rounded.exponent, rounded.significand};
}

struct MultiplyStep {
  void operator()(Normal& x, const PowerOfTen& power) const {
    const auto exact = extended_internal::MultiplySignificands(x.significand, power.significand);
    RoundStep(x, x.exponent + power.sign_exponent - Extended::kBias + exact.exponent_step, exact);
  }
};

struct DivideStep {
  void operator()(Normal& x, const PowerOfTen& power) const {
    const auto exact = extended_internal::DivideSignificands(x.significand, power.significand);
    RoundStep(x, x.exponent - power.sign_exponent + Extended::kBias + exact.exponent_step, exact);
  }
};

// Applies the factors of the three tables to x, smallest first, each one rounded step.
template <typename Step, typename Value>
Value ApplyFactors(Value x, unsigned magnitude, Step step) {
  step(x, kPowersA[magnitude % 32]);
  const unsigned m = magnitude / 32;
  if (m % 16 != 0) step(x, kPowersB[m % 16 - 1]);
  if (m / 16 != 0) step(x, kPowersC[m / 16 - 1]);
  return x;
}

// x * 10^e for the values that Scale cannot take the short way.
Extended ScaleInGeneral(Extended x, int e) {
  if (e <= -5120) return Extended();
  const bool divide = e < 0;
  const unsigned magnitude = divide ? 0u - static_cast<unsigned>(e) : static_cast<unsigned>(e);
  const auto step = [divide](Extended& value, const PowerOfTen& power) {
    value = divide ? value / Power(power) : value * Power(power);
  };
  return ApplyFactors(x, magnitude, step);
}

// x * 10^e: the factors of the three tables, smallest first, each one rounded step. The short
// way is inlined into the parser and the formatter; the general way stays out of line.
[[gnu::always_inline]] inline Extended Scale(Extended x, int e) {
  assert(e < 5120);
  if (e == 0) return x;
  // A normal x whose steps all stay normal goes the short way. Every factor is at least one,
  // so the exponent moves one way only: where the last step ends in the normal range, so did
  // every step before it.
  if (e > -5120 && extended_internal::IsOrdinary(x)) {
    const bool divide = e < 0;
    const unsigned magnitude = divide ? 0u - static_cast<unsigned>(e) : static_cast<unsigned>(e);
    const Normal start{x.SignExponent() & Extended::kExponentField, x.Significand()};
    const Normal end = divide ? ApplyFactors(start, magnitude, DivideStep())
                              : ApplyFactors(start, magnitude, MultiplyStep());
    if (end.exponent >= 1 && end.exponent <= Extended::kMaxExponent) {
      const auto sign = static_cast<unsigned>(x.SignExponent() & Extended::kSignBit);
      return Extended::FromBits(
          static_cast<std::uint16_t>(sign | static_cast<unsigned>(end.exponent)), end.significand);
    }
  }
  // Zeros, subnormals, infinities, NaNs and steps beyond the normal range.
  return ScaleInGeneral(x, e);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int DigitValue(char c) { return c - '0'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Quoted(std::string_view text, std::string_view rest) {
  std::string message;
  message.reserve(text.size() + rest.size() + 2);
  message += '\'';
  message += text;
  message += '\'';
  message += rest;
  return message;
}

// Whole numbers

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t a = 0;
  for (const char c : digits) {
    if (!IsDigit(c) || a > 214748364u) return std::nullopt;
    a = a * 10 + static_cast<std::uint32_t>(DigitValue(c));
  }
  if (!negative) {
    if (a > 2147483647u) return std::nullopt;
    return static_cast<std::int32_t>(a);
  }
  if (a > 2147483648u) return std::nullopt;
  return static_cast<std::int32_t>(0u - a);  // two's complement, so 2^31 gives INT32_MIN
}

std::optional<std::int32_t> ParseHexadecimal(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t a = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0 || a > 0x0FFFFFFFu) return std::nullopt;
    a = a * 16 + static_cast<std::uint32_t>(digit);
  }
  return static_cast<std::int32_t>(a);  // 0x80000000 and up read as negative
}

std::optional<std::int32_t> TryParseWholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return std::nullopt;

  const std::string_view rest = text.substr(i);
  const bool zero_then_x = rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X');
  switch (rest[0]) {
    case '-':
      return ParseDecimal(rest.substr(1), /*negative=*/true);
    case '+':
      return ParseDecimal(rest.substr(1), /*negative=*/false);
    case '$':
    case 'x':
    case 'X':
      return ParseHexadecimal(rest.substr(1));
    default:
      if (zero_then_x) return ParseHexadecimal(rest.substr(2));
      if (rest == "0") return 0;
      return ParseDecimal(rest, /*negative=*/false);
  }
}

// Real numbers

// The parts of a real-number text, read without any arithmetic on reals.
struct RealText {
  bool negative = false;
  std::string_view integer_digits;
  std::string_view fraction_digits;
  std::int64_t e = 0;       // the exponent read, less the number of fraction digits
  std::uint64_t whole = 0;  // all digits as one integer, while `exact`
  bool exact = true;        // no digit came after whole exceeded (2^64 - 1 - 9) / 10
};

// Each digit makes v = (v * 10) + digit, two 80-bit roundings. While v * 10 + 9 stays below
// 2^64 both are exact, so the digits gather in an integer, with the same result. Up to 19
// digits always do: before the last of them the whole is below 10^18.
constexpr std::uint64_t kWholeLimit = (UINT64_MAX - 9) / 10;
constexpr std::size_t kAlwaysExactDigits = 19;

constexpr std::uint64_t kPowersOfTenUpTo8[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};

// How many of eight text bytes, the first in the lowest byte, are digits before the first
// that is not: 0 to 8.
int LeadingDigitCount(std::uint64_t bytes) {
  // Zero exactly in the bytes of '0' to '9': the high nibble 3, and still 3 after adding 6.
  // A carry out of a byte comes only from one that is no digit, and only reaches later bytes.
  const std::uint64_t not_digits = ((bytes & 0xF0F0F0F0F0F0F0F0u) |
                                    (((bytes + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) ^
                                   0x3333333333333333u;
  return std::countr_zero(not_digits) / 8;  // 64 / 8 when all are digits
}

// The value of the first `count` (1 to 8) of eight text bytes, all of them digits, the first
// in the lowest byte.
std::uint64_t LeadingDigitsValue(std::uint64_t bytes, int count) {
  // The bytes after the digits are shifted out, with whatever borrow they took; zero digits
  // take their place in front.
  bytes = (bytes - 0x3030303030303030u) << (8 * (8 - count));
  bytes = (bytes * 10) + (bytes >> 8);  // pairs of digits in every other byte
  bytes = (((bytes & 0x000000FF000000FFu) * 0x000F424000000064u) +
           (((bytes >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >>
          32;
  return bytes & 0xFFFFFFFFu;
}

// Gathers the digits from p on into whole and returns the end of the digits: up to eight at
// a time while eight bytes of text remain, then one by one. Past 19 digits the whole wraps
// around; the caller then reads them again. Inlined at both calls: there the whole stays in a
// register, and a parse takes a fifth less.
[[gnu::always_inline]] inline const char* TakeDigits(const char* p, const char* end,
                                                     std::uint64_t& whole) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      std::uint64_t bytes;
      std::memcpy(&bytes, p, 8);
      const int count = LeadingDigitCount(bytes);
      if (count == 8) {  // p moves on by a constant: the next load need not wait for the count
        whole = whole * 100000000u + LeadingDigitsValue(bytes, 8);
        p += 8;
        continue;
      }
      if (count == 0) return p;
      whole = whole * kPowersOfTenUpTo8[count] + LeadingDigitsValue(bytes, count);
      return p + count;
    }
  }
  for (; p != end && IsDigit(*p); ++p) {
    whole = whole * 10 + static_cast<std::uint64_t>(DigitValue(*p));
  }
  return p;
}

// The whole of more than 19 digits, digit by digit, for as long as it stays exact.
void TakeManyDigits(RealText& parts) {
  parts.whole = 0;
  for (const std::string_view digits : {parts.integer_digits, parts.fraction_digits}) {
    for (const char c : digits) {
      if (parts.whole > kWholeLimit) {
        parts.exact = false;  // and stays so: the whole no longer changes
        return;
      }
      parts.whole = parts.whole * 10 + static_cast<std::uint64_t>(DigitValue(c));
    }
  }
}

// Reads the text's parts in order; false for an invalid text.
bool ScanRealNumber(std::string_view text, char mark, RealText& parts) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && *p == ' ') ++p;

  if (p != end && (*p == '+' || *p == '-')) parts.negative = *p++ == '-';

  const char* const integer_begin = p;
  p = TakeDigits(p, end, parts.whole);
  parts.integer_digits = {integer_begin, static_cast<std::size_t>(p - integer_begin)};
  bool consumed = p != integer_begin;
  if (p != end && *p == mark) {
    consumed = true;
    const char* const fraction_begin = ++p;
    p = TakeDigits(p, end, parts.whole);
    parts.fraction_digits = {fraction_begin, static_cast<std::size_t>(p - fraction_begin)};
  }
  if (!consumed) return false;  // a mark alone is a valid zero, nothing at all is not
  if (parts.integer_digits.size() + parts.fraction_digits.size() > kAlwaysExactDigits) {
    TakeManyDigits(parts);
  }
  parts.e = -static_cast<std::int64_t>(parts.fraction_digits.size());

  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool negative_exponent = false;
    if (p != end && (*p == '+' || *p == '-')) negative_exponent = *p++ == '-';
    // At most 4999: a digit after a value of 500 or more stays unread, and fails below.
    int x = 0;
    for (; p != end && IsDigit(*p) && x < 500; ++p) x = x * 10 + DigitValue(*p);
    parts.e += negative_exponent ? -x : x;
  }

  while (p != end && *p == ' ') ++p;
  return p == end;
}

// The digits as one value: the integer where it is exact, else the 80-bit steps digit by digit.
Extended DigitsValue(const RealText& parts) {
  if (parts.exact) return Extended::FromUint64(parts.whole);
  Extended v;
  const Extended ten(10);
  for (const std::string_view digits : {parts.integer_digits, parts.fraction_digits}) {
    for (const char c : digits) v = v * ten + Extended(DigitValue(c));
  }
  return v;
}

// The value of a scanned text; nullopt when a step overflows the 80-bit range. A value below
// it becomes subnormal or zero.
std::optional<Extended> EvaluateRealNumber(const RealText& parts) {
  const Extended digits = DigitsValue(parts);
  if (!digits.IsFinite()) return std::nullopt;
  const Extended value = Scale(digits, static_cast<int>(parts.e < -5120 ? -5120 : parts.e));
  if (!value.IsFinite()) return std::nullopt;
  return parts.negative ? -value : value;
}

// The formatter's decimal digits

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
    const Extended s = Scale(x, 18 - k).RoundedToInteger();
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

std::int32_t ParseWholeNumber(std::string_view text) {
  if (const auto value = TryParseWholeNumber(text)) return *value;
  throw ConversionError(Quoted(text, " ist kein gültiger Integerwert"));
}

Extended ParseRealNumber(std::string_view text, const NumberSettings& settings) {
  RealText parts;
  if (ScanRealNumber(text, settings.DecimalMark, parts)) {
    if (const auto value = EvaluateRealNumber(parts)) return *value;
  }
  throw ConversionError(Quoted(text, " ist kein gültiger Gleitkommawert"));
}

Extended ScaleByPowerOfTen(Extended x, int e) { return Scale(x, e); }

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
