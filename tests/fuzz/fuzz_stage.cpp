// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CalculateStage on eight texts cut from the input, "MARK<TAB>Ub<TAB>Ug<TAB>Ia<TAB>Wa<TAB>Rg<TAB>
// Fu<TAB>Mu<TAB>Ri" (missing texts are empty; further tabs stay in the last text). MARK stands
// for the decimal separator a system reports, any bytes: ReadNumberSettings takes the
// DecimalMark from it as the program does, and the mark it takes reads as the decimal point
// in every place a user may put it (so no digit, sign, "E", "e" or blank). A run either
// makes exactly the eight hand-overs in their fixed order, or throws a calc::Failure after a
// prefix of that order that the calculation allows (nothing; Ua; Ua, Rk, Ck; the six results
// and the flag), and no other exception. Also:
//   - the reading failure, if any, is the one the texts call for in field order, with the
//     late report of an overflowing real input (Expectation);
//   - the texts handed over are those of the returned results, Ua = Ub / 2, the flag is
//     TWa > Wa, and Rk, Ra and V show whole hundredths;
//   - a zero Ia fails before anything is handed over;
//   - a second run, from the x87 mode a hostile caller left, makes the very same calls.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/extended.h"
#include "calc/failure.h"
#include "calc/number_formatting.h"
#include "calc/number_parsing.h"
#include "calc/number_settings.h"
#include "calc/stage.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/support/stage_recorder.h"

namespace {

constexpr std::array<std::string_view, 8> kOrder = {
    "Ua=", "Rk=", "Ck=", "Ce=", "Ra=", "TWa=", "Overload=", "V="};
constexpr std::string_view kOverflow = "Gleitkommaüberlauf";
constexpr std::string_view kZeroDivide = "Gleitkommadivision durch Null";
constexpr std::string_view kInvalid = "Ungültige Gleitkommaoperation";

struct Run {
  std::vector<std::string> calls;
  std::optional<calc::StageResults> results;  // on success
  bool conversion_error = false;
  std::string message;  // on failure
};

Run Calculate(const calc::StageTexts& texts, const calc::NumberSettings& settings,
              std::size_t caller_mode) {
  Run run;
  calc::StageRecorder recorder;
  {
    const fuzz::HostileCaller caller(caller_mode);
    try {
      run.results = calc::CalculateStage(texts, recorder, settings);
    } catch (const calc::ConversionError& error) {
      run.conversion_error = true;
      run.message = error.Message();
    } catch (const calc::Failure& error) {
      run.message = error.Message();
    } catch (const std::exception& error) {
      fuzz::Fail(__FILE__, __LINE__, "only calc::Failure", error.what());
    }
  }
  run.calls = std::move(recorder.calls);
  return run;
}

// What reading the texts gives: the inputs, or the failure of the first text in field order
// that is not a number of its kind. A real input beyond the double range fails only as the
// next real input is about to be read (after Fu and Mu for Rg), or after Ri before anything
// is computed.
struct Expectation {
  calc::StageInputs inputs;
  std::optional<std::string> failure;
  bool conversion_error = false;
};

Expectation ReadInputs(const calc::StageTexts& texts, const calc::NumberSettings& settings) {
  Expectation expected;
  bool overflow_pending = false;
  const auto whole = [&](const std::string& text, std::int32_t& value) {
    try {
      value = calc::ParseWholeNumber(text);
      return true;
    } catch (const calc::ConversionError&) {
      expected.failure = "'" + text + "' ist kein gültiger Integerwert";
      expected.conversion_error = true;
      return false;
    }
  };
  const auto real = [&](const std::string& text, double& value) {
    if (overflow_pending) {
      expected.failure = std::string(kOverflow);
      return false;
    }
    try {
      const calc::Extended parsed = calc::ParseRealNumber(text, settings);
      const calc::Narrowed narrowed = calc::Narrow(parsed);
      value = narrowed.value;
      overflow_pending = narrowed.overflow;
      return true;
    } catch (const calc::ConversionError&) {
      expected.failure = "'" + text + "' ist kein gültiger Gleitkommawert";
      expected.conversion_error = true;
      return false;
    }
  };
  calc::StageInputs& in = expected.inputs;
  if (whole(texts.Ub, in.Ub) && real(texts.Ug, in.Ug) && real(texts.Ia, in.Ia) &&
      real(texts.Wa, in.Wa) && real(texts.Rg, in.Rg) && whole(texts.Fu, in.Fu) &&
      whole(texts.Mu, in.Mu) && real(texts.Ri, in.Ri) && overflow_pending) {
    expected.failure = std::string(kOverflow);
  }
  return expected;
}

// A whole number of hundredths as the formatter shows it: digits, and at most two after the
// mark, the last of them not zero.
bool ShowsHundredths(std::string_view text, char mark) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  const std::size_t at = text.find(mark);
  const std::string_view whole = text.substr(0, at);
  if (whole.empty() || whole.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  if (at == std::string_view::npos) return true;
  const std::string_view fraction = text.substr(at + 1);
  return !fraction.empty() && fraction.size() <= 2 &&
         fraction.find_first_not_of("0123456789") == std::string_view::npos &&
         fraction.back() != '0';
}

// The mark as a user types it: before the digits, after them, between them before an
// exponent, after a sign and blanks; and the exponent's letters keep their meaning beside it.
bool ReadsAsTheDecimalPoint(const calc::NumberSettings& settings) {
  const std::string m(1, settings.DecimalMark);
  const auto parsed = [&](const std::string& text) {
    return calc::Narrow(calc::ParseRealNumber(text, settings)).value;
  };
  try {
    return parsed(m + "5") == 0.5 && parsed("2" + m) == 2.0 && parsed(" -" + m + "25") == -0.25 &&
           parsed("+1" + m + "5E1") == 15.0 && parsed("1" + m + "25e-1") == 0.125 &&
           parsed("2E1") == 20.0 && parsed("2e1") == 20.0;
  } catch (const calc::ConversionError&) {
    return false;
  }
}

std::string Describe(const Run& run) {
  std::string text;
  for (const std::string& call : run.calls) text += fuzz::Shown(call) + " ";
  if (!run.results) text += "FAIL=" + fuzz::Shown(run.message);
  return text;
}

void CheckSuccess(const Run& run, const calc::StageInputs& in, const calc::NumberSettings& settings,
                  const std::string& shown) {
  const calc::StageResults& r = *run.results;
  FUZZ_CHECK(run.calls.size() == 8, shown);
  const auto real = [&](double value) { return calc::FormatRealNumber(value, settings); };
  const std::array<std::string, 8> texts = {calc::FormatWholeNumber(r.Ua),
                                            real(r.Rk),
                                            real(2 * r.Ck),
                                            real(2 * r.Ce),
                                            real(r.Ra),
                                            real(r.TWa),
                                            r.Overload ? "1" : "0",
                                            real(r.V)};
  for (std::size_t i = 0; i < 8; ++i) {
    FUZZ_CHECK(run.calls[i] == std::string(kOrder[i]) + texts[i], shown);
  }
  FUZZ_CHECK(r.Ua == in.Ub / 2, shown);
  FUZZ_CHECK(r.Overload == (r.TWa > in.Wa), shown);
  FUZZ_CHECK(r.Rk != 0, shown);
  FUZZ_CHECK(in.Ia != 0 && in.Fu != 0 && in.Rg != 0, shown);
  for (const std::size_t i : {std::size_t{1}, std::size_t{4}, std::size_t{7}}) {
    FUZZ_CHECK(ShowsHundredths(texts[i], settings.DecimalMark), shown);
  }
}

void CheckFailure(const Run& run, const calc::StageInputs& in, const std::string& shown) {
  FUZZ_CHECK(!run.conversion_error, shown);
  FUZZ_CHECK(run.message == kOverflow || run.message == kZeroDivide || run.message == kInvalid,
             shown);
  const std::size_t made = run.calls.size();
  FUZZ_CHECK(made == 0 || made == 1 || made == 3 || made == 7, shown);
  for (std::size_t i = 0; i < made; ++i) {
    FUZZ_CHECK(run.calls[i].starts_with(kOrder[i]), shown);
  }
  if (made >= 1) FUZZ_CHECK(run.calls[0] == "Ua=" + calc::FormatWholeNumber(in.Ub / 2), shown);
  if (made == 1 || made == 3) FUZZ_CHECK(run.message == kOverflow, shown);
  if (in.Ia == 0) {
    FUZZ_CHECK(made == 0 && run.message == (in.Ug == 0 ? kInvalid : kZeroDivide), shown);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = fuzz::AsText(data, size);
  std::array<std::string, 9> fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t tab = i + 1 < fields.size() ? input.find('\t') : std::string_view::npos;
    fields[i] = std::string(input.substr(0, tab));
    if (tab == std::string_view::npos) break;
    input.remove_prefix(tab + 1);
  }
  calc::NumberSettings settings;
  calc::ReadNumberSettings(fields[0], settings);
  FUZZ_CHECK(
      ReadsAsTheDecimalPoint(settings),
      "separator " + fuzz::Shown(fields[0]) + " gives the mark '" + settings.DecimalMark + "'");
  const calc::StageTexts texts{fields[1], fields[2], fields[3], fields[4],
                               fields[5], fields[6], fields[7], fields[8]};

  const Run run = Calculate(texts, settings, 0);
  const std::string shown = std::string("mark '") + settings.DecimalMark + "': " + Describe(run);

  const Expectation expected = ReadInputs(texts, settings);
  if (expected.failure) {
    FUZZ_CHECK(!run.results && run.calls.empty() && run.message == *expected.failure &&
                   run.conversion_error == expected.conversion_error,
               shown + " expected FAIL=" + fuzz::Shown(*expected.failure));
  } else if (run.results) {
    CheckSuccess(run, expected.inputs, settings, shown);
  } else {
    CheckFailure(run, expected.inputs, shown);
  }

  const Run again = Calculate(texts, settings, 1 + size);
  FUZZ_CHECK(again.calls == run.calls && again.message == run.message &&
                 again.results.has_value() == run.results.has_value(),
             shown + " then, from another caller's mode, " + Describe(again));
  return 0;
}
