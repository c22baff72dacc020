// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The parsers: ParseWholeNumber, and ParseRealNumber with its digit scanner, which gathers
// the digits in an integer while the 80-bit steps would be exact, and its scaling of the
// digits by the power of ten that the text gives. ParseRealNumber takes almost every text the
// short way, whose parts stay in registers; every other text, and every invalid one, it hands
// to the general way, out of line, which scans it again.

#include "calc/number_parsing.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "calc/extended.h"
#include "calc/failure.h"
#include "calc/power_of_ten_scaling.h"

namespace calc {
namespace {

// The value of a digit, and above 9 for every other byte: one subtraction serves both the test
// and the value.
unsigned DigitValue(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }
bool IsDigit(char c) { return DigitValue(c) <= 9; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Throws the failure of a text that is no number, out of line, so that the parsers' own
// code stays as small as the numbers they read.
[[noreturn, gnu::noinline, gnu::cold]] void ThrowInvalid(std::string_view text,
                                                         std::string_view rest) {
  std::string message;
  message.reserve(text.size() + rest.size() + 2);
  message += '\'';
  message += text;
  message += '\'';
  message += rest;
  throw ConversionError(std::move(message));
}

// Whole numbers

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t a = 0;
  for (const char c : digits) {
    if (!IsDigit(c) || a > 214748364u) return std::nullopt;
    a = a * 10 + DigitValue(c);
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
  // Extended::kSignBit for a text with '-': the bit itself, as wide as the field it goes into.
  // A one-byte flag, which the compiler keeps on the stack, was read back 16 bits wide; the
  // processor cannot forward that load from the byte's store, and every parse waited for it.
  std::uint16_t sign = 0;
  std::string_view integer_digits;
  std::string_view fraction_digits;
  std::int64_t e = 0;       // the exponent read, less the number of fraction digits
  std::uint64_t whole = 0;  // all digits as one integer, where `exact`
  bool exact = true;        // at most 19 digits, or more that TakeManyDigits found exact
};

// Each digit makes v = (v * 10) + digit, two 80-bit roundings. While v * 10 + 9 stays below
// 2^64 both are exact, so the digits gather in an integer, with the same result. Up to 19
// digits always do: before the last of them the whole is below 10^18.
constexpr std::uint64_t kWholeLimit = (UINT64_MAX - 9) / 10;
constexpr std::size_t kAlwaysExactDigits = 19;

// Whether all the text bytes in a word (four or eight) are digits. A byte is one exactly when
// neither adding 0x46 nor taking 0x30 from it sets its top bit. Where a byte carries or borrows
// into the next, it is no digit, and neither is any byte that the carry or borrow could hide:
// the lowest byte that is no digit always shows.
template <typename Word>
bool AllAreDigits(Word bytes) {
  constexpr Word kEachByte = static_cast<Word>(~Word{0}) / 0xFF;  // 0x0101...01
  return (((bytes + 0x46 * kEachByte) | (bytes - 0x30 * kEachByte)) & (0x80 * kEachByte)) == 0;
}

// The value of eight digits, the first in the lowest byte.
std::uint64_t EightDigitsValue(std::uint64_t bytes) {
  bytes -= 0x3030303030303030u;
  bytes = (bytes * 10) + (bytes >> 8);  // pairs of digits in every other byte
  bytes = (((bytes & 0x000000FF000000FFu) * 0x000F424000000064u) +
           (((bytes >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >>
          32;
  return bytes & 0xFFFFFFFFu;
}

// The value of four digits, the first in the lowest byte.
std::uint32_t FourDigitsValue(std::uint32_t bytes) {
  bytes -= 0x30303030u;
  bytes = (bytes * 10) + (bytes >> 8);  // pairs of digits in the first and the third byte
  return (bytes & 0xFFu) * 100 + ((bytes >> 16) & 0xFFu);
}

// Gathers the at most three digits from p on, which a byte that is no digit ends within the
// next four, into whole and returns their end; no test of the text's end is needed.
[[gnu::always_inline]] inline const char* TakeFewDigits(const char* p, std::uint64_t& whole) {
  for (int i = 0; i < 3; ++i, ++p) {
    if (!IsDigit(*p)) return p;
    whole = whole * 10 + DigitValue(*p);
  }
  return p;
}

// Gathers the digits from p on into whole and returns the end of the digits: eight at a time
// while eight bytes of text remain and all are digits, then four where four are, then one by
// one. Where the digits end is left to these branches rather than computed from the bytes, so
// that reading the rest of the text need not wait for it. Past 19 digits the whole wraps
// around; the caller then reads them again. Inlined at both calls, so that the whole stays in
// a register.
[[gnu::always_inline]] inline const char* TakeDigits(const char* p, const char* end,
                                                     std::uint64_t& whole) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      std::uint64_t bytes;
      std::memcpy(&bytes, p, 8);
      if (!AllAreDigits(bytes)) {
        // A byte that is no digit ends the digits within these eight. The four-digit step below
        // is written out again here: sharing it through a flag cost 17-digit texts 2 %.
        std::uint32_t four;
        std::memcpy(&four, p, 4);
        if (AllAreDigits(four)) {
          whole = whole * 10000u + FourDigitsValue(four);
          p += 4;
        }
        return TakeFewDigits(p, whole);
      }
      whole = whole * 100000000u + EightDigitsValue(bytes);
      p += 8;
    }
    if (end - p >= 4) {
      std::uint32_t bytes;
      std::memcpy(&bytes, p, 4);
      if (!AllAreDigits(bytes)) return TakeFewDigits(p, whole);
      whole = whole * 10000u + FourDigitsValue(bytes);
      p += 4;
    }
  }
  for (; p != end && IsDigit(*p); ++p) {
    whole = whole * 10 + DigitValue(*p);
  }
  return p;
}

// The whole of more than 19 digits, digit by digit, for as long as it stays exact.
void TakeManyDigits(RealText& parts) {
  parts.whole = 0;
  parts.exact = true;
  for (const std::string_view digits : {parts.integer_digits, parts.fraction_digits}) {
    for (const char c : digits) {
      if (parts.whole > kWholeLimit) {
        parts.exact = false;  // the whole no longer changes
        return;
      }
      parts.whole = parts.whole * 10 + DigitValue(c);
    }
  }
}

// Reads the text's parts in order; false for an invalid text. Past 19 digits the whole has
// wrapped around and `exact` is false: TakeManyDigits makes the whole again.
[[gnu::always_inline]] inline bool ScanRealNumber(std::string_view text, char mark,
                                                  RealText& parts) {
  const char* p = text.data();
  const char* const end = p + text.size();
  if (p != end && !IsDigit(*p)) {  // blanks and a sign, or the mark or no number at all
    while (p != end && *p == ' ') ++p;
    if (p != end && (*p == '+' || *p == '-')) parts.sign = *p++ == '-' ? Extended::kSignBit : 0;
  }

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
  parts.exact = parts.integer_digits.size() + parts.fraction_digits.size() <= kAlwaysExactDigits;
  parts.e = -static_cast<std::int64_t>(parts.fraction_digits.size());

  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool negative_exponent = false;
    if (p != end && (*p == '+' || *p == '-')) negative_exponent = *p++ == '-';
    // At most 4999: a digit after a value of 500 or more stays unread, and fails below. Three
    // digits that end the text, the most a double's exponent has, take no test of the value.
    int x = 0;
    if (end - p == 3 && IsDigit(p[0]) && IsDigit(p[1]) && IsDigit(p[2])) {
      x = static_cast<int>((DigitValue(p[0]) * 10 + DigitValue(p[1])) * 10 + DigitValue(p[2]));
      p = end;
    }
    for (; p != end && IsDigit(*p) && x < 500; ++p) x = x * 10 + static_cast<int>(DigitValue(*p));
    parts.e += negative_exponent ? -x : x;
  }

  while (p != end && *p == ' ') ++p;
  return p == end;
}

// The digits taken one by one in 80-bit steps, for a whole that is no longer exact.
Extended DigitsStepByStep(const RealText& parts) {
  Extended v;
  const Extended ten(10);
  for (const std::string_view digits : {parts.integer_digits, parts.fraction_digits}) {
    for (const char c : digits) v = v * ten + Extended(static_cast<std::int32_t>(DigitValue(c)));
  }
  return v;
}

// The short way, for the texts of almost every number: the digits' integer, exact and not
// zero, is a normal value, and where its scaling ends in the normal range, it took no other
// way. false for every other text.
[[gnu::always_inline]] inline bool EvaluateShortWay(const RealText& parts, Extended& value) {
  // With at most 19 digits and an exponent read of at most 4999, e lies within the tables'
  // range: between -5018 and 4999.
  if (!parts.exact || parts.whole == 0) return false;
  const int shift = std::countl_zero(parts.whole);
  scaling::Normal scaled{Extended::kBias + 63 - shift, parts.whole << shift};
  if (parts.e != 0) scaled = scaling::ScaleWithinRange(scaled, static_cast<int>(parts.e));
  if (!scaled.InRange()) return false;
  value = scaled.WithSign(parts.sign);
  return true;
}

// The value of any scanned text, through the operations of Extended: the integer where it is
// exact, which is always finite, or else the 80-bit steps, scaled the general way. nullopt
// when a step overflows the 80-bit range; a value below it becomes subnormal or zero.
std::optional<Extended> EvaluateInGeneral(const RealText& parts) {
  // A scale far below the tables' range gives zero all the same, and stays an int.
  const auto e = static_cast<int>(std::max<std::int64_t>(parts.e, scaling::kZeroAtOrBelow));
  Extended digits = Extended::FromUint64(parts.whole);
  if (!parts.exact) {
    digits = DigitsStepByStep(parts);
    if (!digits.IsFinite()) return std::nullopt;
  }
  const Extended value = e == 0 ? digits : scaling::ScaleInGeneral(digits, e);
  if (!value.IsFinite()) return std::nullopt;
  return parts.sign != 0 ? -value : value;
}

// Every text that the short way leaves, scanned again from its start: those of more than 19
// digits, of a zero or of a value beyond the normal range, and the invalid ones. Out of line,
// so that the short way makes no call but this one, at its end, and keeps its parts in
// registers.
[[gnu::noinline]] Extended ParseRealNumberInGeneral(std::string_view text, char mark) {
  RealText parts;
  if (ScanRealNumber(text, mark, parts)) {
    if (!parts.exact) TakeManyDigits(parts);
    if (const auto value = EvaluateInGeneral(parts)) return *value;
  }
  ThrowInvalid(text, " ist kein gültiger Gleitkommawert");
}

}  // namespace

std::int32_t ParseWholeNumber(std::string_view text) {
  if (const auto value = TryParseWholeNumber(text)) return *value;
  ThrowInvalid(text, " ist kein gültiger Integerwert");
}

Extended ParseRealNumber(std::string_view text, const NumberSettings& settings) {
  RealText parts;
  Extended value;
  if (ScanRealNumber(text, settings.DecimalMark, parts) && EvaluateShortWay(parts, value))
      [[likely]] {
    return value;
  }
  return ParseRealNumberInGeneral(text, settings.DecimalMark);
}

}  // namespace calc
