// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ParseRealNumber on any text: the first input byte gives the DecimalMark, the rest is the
// text. It returns a finite value or throws ConversionError with exactly "'<text>' ist kein
// gültiger Gleitkommawert", whatever x87 mode the caller left, which it leaves in place.
// Beyond that, the text's form is read again independently (Reference), and
//   - a text of the wrong form is rejected,
//   - a value clearly inside the 80-bit range is accepted and one clearly beyond it rejected,
//   - the sign bit is that of the text, and e <= -5120 gives a zero,
//   - where long double is the x87 format, the value lies within the accumulated rounding
//     error of the exactly rounded one (glibc's strtold), which catches a wrong table entry or
//     a misplaced exponent.

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/extended.h"
#include "calc/failure.h"
#include "calc/number_parsing.h"
#include "tests/calc/test_support.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Form {
  bool valid = false;
  bool negative = false;
  std::string digits;  // every digit of the mantissa, integer and fraction digits in order
  std::int64_t e = 0;  // the power of ten the digits are scaled by
};

// The steps of the parser, without any arithmetic: what the text says.
Form Reference(std::string_view text, char mark) {
  Form form;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) form.negative = text[i++] == '-';
  bool consumed = false;
  while (i < n && IsDigit(text[i])) {
    form.digits += text[i++];
    consumed = true;
  }
  if (i < n && text[i] == mark) {
    ++i;
    consumed = true;
    while (i < n && IsDigit(text[i])) {
      form.digits += text[i++];
      --form.e;
    }
  }
  if (!consumed) return form;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative_exponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    int x = 0;
    while (i < n && IsDigit(text[i]) && x < 500) x = x * 10 + (text[i++] - '0');
    form.e += negative_exponent ? -x : x;
  }
  while (i < n && text[i] == ' ') ++i;
  form.valid = i == n;
  return form;
}

std::string Bits(calc::Extended x) {
  char text[24];
  std::snprintf(text, sizeof text, "%04X:%016llX", x.SignExponent(),
                static_cast<unsigned long long>(x.Significand()));
  return text;
}

// log10(2^16384), the top of the 80-bit range, and how near a decimal magnitude may come to
// it before the few roundings of the parser may fall either way.
constexpr double kLog10Top = 4932.0754489586679;
constexpr double kMargin = 1e-9;

enum class Range { kInside, kBeyond, kEitherWay };

// Where the digits, and the digits scaled by 10^e, lie against the top of the 80-bit range.
Range RangeOf(const std::string& significant, std::int64_t e) {
  if (significant.empty()) return Range::kInside;
  // log10 of the digits from the count and the leading seventeen of them.
  const std::string lead = significant.substr(0, 17);
  const double log10_digits = static_cast<double>(significant.size() - lead.size()) +
                              std::log10(std::strtod(lead.c_str(), nullptr));
  double highest = log10_digits;
  if (e > 0 && e < 5120) highest += static_cast<double>(e);
  if (highest > kLog10Top + kMargin) return Range::kBeyond;
  if (highest < kLog10Top - kMargin) return Range::kInside;
  return Range::kEitherWay;
}

void CheckValue(std::string_view text, const Form& form, const std::string& significant,
                calc::Extended value) {
  const std::string shown = fuzz::Shown(text) + " gave " + Bits(value);
  FUZZ_CHECK(value.IsFinite(), shown);
  FUZZ_CHECK(value.IsNegative() == form.negative, shown);
  if (significant.empty() || form.e <= -5120) {
    FUZZ_CHECK(value.IsZero(), shown);
    return;
  }
#if VALMORA_X87_ORACLE
  const std::string exact_text = significant + "e" + std::to_string(form.e);
  errno = 0;
  const long double exact = std::strtold(exact_text.c_str(), nullptr);
  if (std::isinf(exact)) return;
  // Two roundings per digit and at most six in the scaling, each within 2^-64 of the value,
  // and the few roundings that land on subnormals.
  const long double relative =
      static_cast<long double>(2 * significant.size() + 16) * std::ldexp(1.0L, -64);
  const long double tolerance = relative * exact + 8 * LDBL_TRUE_MIN;
  const long double got = std::fabs(calc::testing::ToX87(value));
  FUZZ_CHECK(std::fabs(got - exact) <= tolerance,
             shown + ", exact " + exact_text + " is " + std::to_string(static_cast<double>(exact)));
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const calc::NumberSettings settings{fuzz::MarkFrom(data[0])};
  const std::string text(fuzz::AsText(data + 1, size - 1));

  bool accepted = false;
  calc::Extended value;
  {
    const fuzz::HostileCaller caller(size);
    try {
      value = calc::ParseRealNumber(text, settings);
      accepted = true;
    } catch (const calc::ConversionError& error) {
      FUZZ_CHECK(error.Message() == "'" + text + "' ist kein gültiger Gleitkommawert",
                 fuzz::Shown(error.Message()));
    } catch (const std::exception& error) {
      fuzz::Fail(__FILE__, __LINE__, "only ConversionError", error.what());
    }
  }

  const Form form = Reference(text, settings.DecimalMark);
  const std::string mark_shown = std::string(" with mark '") + settings.DecimalMark + "'";
  if (!form.valid) {
    FUZZ_CHECK(!accepted, fuzz::Shown(text) + mark_shown + " accepted, but its form is wrong");
    return 0;
  }
  const std::size_t first = form.digits.find_first_not_of('0');
  const std::string significant = first == std::string::npos ? "" : form.digits.substr(first);
  const Range range = RangeOf(significant, form.e);
  if (range == Range::kInside) {
    FUZZ_CHECK(accepted, fuzz::Shown(text) + mark_shown + " rejected inside the range");
  } else if (range == Range::kBeyond) {
    FUZZ_CHECK(!accepted, fuzz::Shown(text) + mark_shown + " accepted beyond the range");
  }
  if (accepted) CheckValue(text, form, significant, value);
  return 0;
}
