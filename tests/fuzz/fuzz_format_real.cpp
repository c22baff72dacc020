// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// FormatRealNumber for any double bit pattern (the first eight input bytes, little-endian;
// the ninth chooses "," or "." as the DecimalMark), under any x87 mode the caller left:
//   - at most 22 characters; "NAN", "INF", "-INF" and "0" for the special values;
//   - the text that Expected builds from the exact decimal expansion (glibc's printf), wherever
//     the value is not so near a half-way point of the 15th digit that the formatter's first
//     rounding, to 18 digits in 80-bit arithmetic, may decide it;
//   - for every normal double, the text parsed back (same mark) and narrowed formats to the
//     same text. The few largest doubles are the exception: their text, "1,79769313486232E308",
//     lies beyond the largest double, so narrowing it overflows.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "calc/extended.h"
#include "calc/failure.h"
#include "calc/number_formatting.h"
#include "calc/number_parsing.h"
#include "tests/calc/test_support.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The text for |value| = 0.D * 10^k with D the 15-digit rounding of the exact value, or empty
// where the decimal digits 16 to 19 lie within 4950 to 5050: there the two roundings of the
// formatter, not the exact value, decide the last digit.
std::string Expected(double value, char mark) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.40e", std::fabs(value));  // d.ddd...e+XX, exact
  std::string digits(1, buffer[0]);
  const char* p = buffer + 2;
  while (*p != 'e') digits += *p++;
  int k = std::atoi(p + 1) + 1;

  const std::uint64_t next_four = std::stoull(digits.substr(15, 4));
  if (next_four >= 4950 && next_four <= 5050) return {};
  std::uint64_t first15 = std::stoull(digits.substr(0, 15));
  if (next_four > 5000) ++first15;
  if (first15 == 1000000000000000u) {
    first15 = 100000000000000u;
    ++k;
  }
  std::string d = std::to_string(first15);
  d.erase(d.find_last_not_of('0') + 1);
  const int count = static_cast<int>(d.size());

  std::string text = value < 0 ? "-" : "";
  if (k >= 1 && k <= 15) {
    if (count <= k) {
      text += d + std::string(static_cast<std::size_t>(k - count), '0');
    } else {
      text +=
          d.substr(0, static_cast<std::size_t>(k)) + mark + d.substr(static_cast<std::size_t>(k));
    }
  } else if (k >= -3 && k <= 0) {
    text += std::string("0") + mark + std::string(static_cast<std::size_t>(-k), '0') + d;
  } else {
    text += d.substr(0, 1);
    if (count > 1) text += mark + d.substr(1);
    text += "E" + std::to_string(k - 1);
  }
  return text;
}

std::string Hex(double value) { return calc::testing::DoubleHex(value); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, size < 8 ? size : 8);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  const calc::NumberSettings settings{size > 8 && (data[8] & 1) != 0 ? '.' : ','};

  // Written into a heap block of exactly the promised size, so that the sanitizer reports
  // any byte beyond it.
  const auto buffer = std::make_unique<char[]>(calc::kRealNumberTextSize);
  std::string text;
  {
    const fuzz::HostileCaller caller(size + (bits >> 60));
    text.assign(buffer.get(), calc::FormatRealNumber(value, settings, buffer.get()));
  }
  const std::string shown = Hex(value) + " gave " + fuzz::Shown(text);
  FUZZ_CHECK(text.size() <= calc::kRealNumberTextSize, shown);
  FUZZ_CHECK(text == calc::FormatRealNumber(value, settings), shown);

  if (std::isnan(value)) {
    FUZZ_CHECK(text == "NAN", shown);
    return 0;
  }
  if (std::isinf(value)) {
    FUZZ_CHECK(text == (value < 0 ? "-INF" : "INF"), shown);
    return 0;
  }
  if (value == 0) {
    FUZZ_CHECK(text == "0", shown);
    return 0;
  }
  const std::string expected = Expected(value, settings.DecimalMark);
  if (!expected.empty())
    FUZZ_CHECK(text == expected, shown + ", expected " + fuzz::Shown(expected));

  if (!std::isnormal(value)) return 0;
  calc::Narrowed back{};
  try {
    const calc::Extended parsed = calc::ParseRealNumber(text, settings);
    back = calc::Narrow(parsed);
  } catch (const calc::Failure& failure) {
    fuzz::Fail(__FILE__, __LINE__, "the text parses back", shown + ": " + failure.Message());
  }
  if (back.overflow) {
    FUZZ_CHECK(std::fabs(value) >= 1.797693134862315e308, shown + " overflows when parsed back");
    return 0;
  }
  const std::string again = calc::FormatRealNumber(back.value, settings);
  FUZZ_CHECK(again == text,
             shown + ", parsed back " + Hex(back.value) + " gave " + fuzz::Shown(again));
  return 0;
}
