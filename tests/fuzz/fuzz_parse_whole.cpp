// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ParseWholeNumber on any bytes: it returns a value or throws ConversionError whose message is
// exactly "'<text>' ist kein gültiger Integerwert", and its answer agrees with Reference, an
// independent reading of the rules. The first four bytes, as an int32, also go through
// FormatWholeNumber and back.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "calc/failure.h"
#include "calc/number_formatting.h"
#include "calc/number_parsing.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) {
  return IsDecimalDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The rules restated by what they accept rather than by the accumulator: after leading
// spaces, a sign with decimal digits, or "$", "x", "X" or "0x" with hexadecimal digits, or
// bare decimal digits; nothing else anywhere. The accumulator's limits come to this: a
// decimal magnitude up to 2^31 - 1 (2^31 after "-"), and at most eight hexadecimal digits
// after the leading zeros, read as a 32-bit pattern.
std::optional<std::int32_t> Reference(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view digits = text.substr(start);

  bool negative = false;
  bool hexadecimal = false;
  if (digits[0] == '-' || digits[0] == '+') {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  } else if (digits[0] == '$' || digits[0] == 'x' || digits[0] == 'X') {
    hexadecimal = true;
    digits.remove_prefix(1);
  } else if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    hexadecimal = true;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (!(hexadecimal ? IsHexDigit(c) : IsDecimalDigit(c))) return std::nullopt;
  }

  const std::size_t first_significant = digits.find_first_not_of('0');
  const std::string_view significant = first_significant == std::string_view::npos
                                           ? std::string_view()
                                           : digits.substr(first_significant);
  if (hexadecimal) {
    if (significant.size() > 8) return std::nullopt;
    std::uint32_t pattern = 0;
    for (const char c : significant) {
      const int digit = IsDecimalDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
      pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
    }
    std::int32_t value;
    std::memcpy(&value, &pattern, sizeof value);
    return value;
  }
  if (significant.size() > 10) return std::nullopt;
  std::int64_t magnitude = 0;
  for (const char c : significant) magnitude = magnitude * 10 + (c - '0');
  if (magnitude > (negative ? 2147483648 : 2147483647)) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

void CheckFormatRoundTrip(std::int32_t value) {
  const std::string text = calc::FormatWholeNumber(value);
  FUZZ_CHECK(text.size() <= 11, fuzz::Shown(text));
  FUZZ_CHECK(text == std::to_string(value), fuzz::Shown(text) + " for " + std::to_string(value));
  FUZZ_CHECK(calc::ParseWholeNumber(text) == value, fuzz::Shown(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::AsText(data, size));
  const std::optional<std::int32_t> expected = Reference(text);
  try {
    const std::int32_t value = calc::ParseWholeNumber(text);
    FUZZ_CHECK(expected.has_value(), fuzz::Shown(text) + " accepted as " + std::to_string(value));
    FUZZ_CHECK(value == *expected, fuzz::Shown(text) + " gave " + std::to_string(value) +
                                       ", expected " + std::to_string(*expected));
  } catch (const calc::ConversionError& error) {
    FUZZ_CHECK(error.Message() == "'" + text + "' ist kein gültiger Integerwert",
               fuzz::Shown(error.Message()));
    FUZZ_CHECK(!expected.has_value(),
               fuzz::Shown(text) + " rejected, expected " + std::to_string(*expected));
  } catch (const std::exception& error) {
    fuzz::Fail(__FILE__, __LINE__, "only ConversionError", error.what());
  }

  if (size >= 4) {
    std::int32_t value;
    std::memcpy(&value, data, sizeof value);
    CheckFormatRoundTrip(value);
  }
  return 0;
}
