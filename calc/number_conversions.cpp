#include "calc/number_conversions.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <optional>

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

// v = (v * 10) + digit for each digit, each step rounded to 80 bits. While v * 10 + 9 stays
// below 2^64 both roundings are exact, so the digits gather in an integer until then, with
// the same result as the 80-bit steps and at a fraction of their cost.
class DigitAccumulator {
 public:
  void Take(int digit) {
    if (!wide_) {
      if (whole_ <= (UINT64_MAX - 9) / 10) {
        whole_ = whole_ * 10 + static_cast<std::uint64_t>(digit);
        return;
      }
      wide_ = true;
      value_ = Extended::FromUint64(whole_);
    }
    value_ = value_ * Extended(10) + Extended(digit);
  }

  Extended Value() const { return wide_ ? value_ : Extended::FromUint64(whole_); }

 private:
  std::uint64_t whole_ = 0;
  bool wide_ = false;
  Extended value_;
};

// Reads the text's parts in order; nullopt for an invalid text. Runs under ExtendedMode.
std::optional<Extended> TryParseRealNumber(std::string_view text, char mark) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // Integer and fraction digits alike make v = (v * 10) + digit, two roundings each.
  DigitAccumulator v;
  bool consumed = false;
  std::int64_t e = 0;
  for (; i < n && IsDigit(text[i]); ++i, consumed = true) v.Take(DigitValue(text[i]));
  if (i < n && text[i] == mark) {
    consumed = true;
    for (++i; i < n && IsDigit(text[i]); ++i, --e) v.Take(DigitValue(text[i]));
  }
  if (!consumed) return std::nullopt;

  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative_exponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    // At most 4999: a digit after a value of 500 or more stays unread, and fails below.
    int x = 0;
    while (i < n && IsDigit(text[i]) && x < 500) x = x * 10 + DigitValue(text[i++]);
    e += negative_exponent ? -x : x;
  }

  while (i < n && text[i] == ' ') ++i;
  if (i != n) return std::nullopt;

  const Extended digits = v.Value();
  if (!digits.IsFinite()) return std::nullopt;  // the digits alone overflowed
  const Extended value = ScaleByPowerOfTen(digits, static_cast<int>(e < -5120 ? -5120 : e));
  if (!value.IsFinite()) return std::nullopt;
  return negative ? -value : value;
}

// Writes the magnitude's shortest decimal digits D, 1 to 15 of them with the first nonzero,
// and returns k with |d| = 0.D * 10^k, as the two roundings of FormatRealNumber give them.
int DecimalDigits(Extended x, char* digits, int& count) {
  static_assert((-1 >> 1) == -1, "right shift must round toward minus infinity");
  int k = ((x.BinaryExponent() * 19728) >> 16) + 1;  // never more than one too low

  // First rounding: to an 18-digit integer in 80-bit arithmetic. The estimate of k can be one
  // too high only far below 1E-200; one retry then settles it.
  std::uint64_t n = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    Extended s = ScaleByPowerOfTen(x, 18 - k).RoundedToInteger();
    if (s >= Power(kPowersA[18])) {
      s = s / Extended(10);
      ++k;
    }
    if (s < Power(kPowersA[17])) {
      --k;
      continue;
    }
    n = s.RoundedToInteger().ToUint64();
    break;
  }
  if (n >= 1000000000000000000u) {  // 10^18 after the last rounding: the same value in 18 digits
    n /= 10;
    ++k;
  }

  // Second rounding: half up from 18 digits to 15.
  std::uint64_t first15 = n / 1000;
  if ((n / 100) % 10 >= 5) ++first15;
  if (first15 == 1000000000000000u) {
    first15 /= 10;
    ++k;
  }
  while (first15 % 10 == 0) first15 /= 10;

  const auto [end, error] = std::to_chars(digits, digits + 15, first15);
  assert(error == std::errc());
  count = static_cast<int>(end - digits);
  return k;
}

}  // namespace

std::int32_t ParseWholeNumber(std::string_view text) {
  if (const auto value = TryParseWholeNumber(text)) return *value;
  throw ConversionError(Quoted(text, " ist kein gültiger Integerwert"));
}

Extended ParseRealNumber(std::string_view text, const NumberSettings& settings) {
  std::optional<Extended> value;
  {
    const ExtendedMode mode;
    value = TryParseRealNumber(text, settings.DecimalMark);
  }
  if (value) return *value;
  throw ConversionError(Quoted(text, " ist kein gültiger Gleitkommawert"));
}

Extended ScaleByPowerOfTen(Extended x, int e) {
  assert(e < 5120);
  if (e == 0) return x;
  if (e <= -5120) return Extended();
  const bool divide = e < 0;
  const unsigned magnitude = divide ? 0u - static_cast<unsigned>(e) : static_cast<unsigned>(e);
  const auto apply = [&](const PowerOfTen& power) {
    x = divide ? x / Power(power) : x * Power(power);
  };

  apply(kPowersA[magnitude % 32]);
  const unsigned m = magnitude / 32;
  if (m % 16 != 0) apply(kPowersB[m % 16 - 1]);
  if (m / 16 != 0) apply(kPowersC[m / 16 - 1]);
  return x;
}

std::string FormatWholeNumber(std::int32_t value) {
  char buffer[12];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  assert(error == std::errc());
  return std::string(buffer, end);
}

std::string FormatRealNumber(double value, const NumberSettings& settings) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  char digits[15];
  int count = 0;
  int k;
  {
    const ExtendedMode mode;
    k = DecimalDigits(Extended(std::fabs(value)), digits, count);
  }
  const std::string_view d(digits, static_cast<std::size_t>(count));
  const char mark = settings.DecimalMark;

  std::string text;
  text.reserve(22);
  if (value < 0) text += '-';
  if (k >= 1 && k <= 15) {
    if (count <= k) {
      text += d;
      text.append(static_cast<std::size_t>(k - count), '0');
    } else {
      text += d.substr(0, static_cast<std::size_t>(k));
      text += mark;
      text += d.substr(static_cast<std::size_t>(k));
    }
  } else if (k >= -3 && k <= 0) {
    text += '0';
    text += mark;
    text.append(static_cast<std::size_t>(-k), '0');
    text += d;
  } else {
    text += d[0];
    if (count > 1) {
      text += mark;
      text += d.substr(1);
    }
    text += 'E';
    char exponent[8];
    const auto [end, error] = std::to_chars(exponent, exponent + sizeof exponent, k - 1);
    assert(error == std::errc());
    text.append(exponent, end);
  }
  return text;
}

}  // namespace calc
