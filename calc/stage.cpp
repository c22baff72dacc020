// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/stage.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "calc/extended.h"
#include "calc/failure.h"
#include "calc/number_formatting.h"
#include "calc/number_parsing.h"

namespace calc {
namespace {

// The circle constant is the decimal 3.141592 (not pi), as the nearest double.
constexpr double kCircleConstant = 3.141592;

// The 80-bit value nearest to 0.01.
Extended OneHundredth() { return Extended::FromBits(0x3FF8, 0xA3D70A3D70A3D70A); }

// A stored value: narrowed to a double, failing at once when it is beyond the double range.
double Store(Extended x) {
  const Narrowed narrowed = Narrow(x);
  if (narrowed.overflow) throw ArithmeticError::Overflow();
  return narrowed.value;
}

Extended Quotient(Extended dividend, Extended divisor) {
  if (divisor.IsZero()) {
    throw dividend.IsZero() ? ArithmeticError::InvalidOperation() : ArithmeticError::ZeroDivide();
  }
  return dividend / divisor;
}

// Reads the real inputs. A parsed value beyond the double range does not fail where it is
// narrowed: the overflow is reported as the next real input is about to be read, or, for the
// last one, before the first computation. A bad whole-number text in between wins over it.
class RealReader {
 public:
  explicit RealReader(const NumberSettings& settings) : settings_(settings) {}

  double Read(std::string_view text) {
    ReportOverflow();
    const Narrowed narrowed = Narrow(ParseRealNumber(text, settings_));
    overflow_pending_ = narrowed.overflow;
    return narrowed.value;
  }

  void ReportOverflow() const {
    if (overflow_pending_) throw ArithmeticError::Overflow();
  }

 private:
  const NumberSettings& settings_;
  bool overflow_pending_ = false;
};

}  // namespace

std::string_view NameOf(ResultName result) {
  static constexpr std::array<std::string_view, kResultCount> kNames = {"Ua", "Rk",  "Ck", "Ce",
                                                                        "Ra", "TWa", "V"};
  return kNames.at(static_cast<std::size_t>(result));
}

double TruncateHundredths(double q) {
  const double p = Store(Extended(q) * Extended(100));
  // A magnitude of 2^63 or more gives 0; otherwise the low 32 bits as a signed number.
  const std::int64_t t = Extended(p).TruncatedToInt64().value_or(0);
  const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(t));
  return Store(Extended(n) * OneHundredth());
}

StageResults CalculateStage(const StageTexts& texts, StageOutput& output,
                            const NumberSettings& settings) {
  // Reading, in field order; each text is parsed completely before the next.
  StageInputs in;
  RealReader reader(settings);
  in.Ub = ParseWholeNumber(texts.Ub);
  in.Ug = reader.Read(texts.Ug);
  in.Ia = reader.Read(texts.Ia);
  in.Wa = reader.Read(texts.Wa);
  in.Rg = reader.Read(texts.Rg);
  in.Fu = ParseWholeNumber(texts.Fu);
  in.Mu = ParseWholeNumber(texts.Mu);
  in.Ri = reader.Read(texts.Ri);
  reader.ReportOverflow();

  // The components, all before anything is shown.
  const Extended one(1);
  const Extended two_pi = Extended(2) * Extended(kCircleConstant);  // 6.283184, exact
  StageResults r;
  r.Ua = in.Ub / 2;
  r.Rk = TruncateHundredths(Store(Quotient(Extended(in.Ug), Extended(in.Ia))));
  r.Ck = Store(Quotient(one, (two_pi * Extended(in.Fu)) * Extended(r.Rk)));
  r.Ce = Store(Quotient(one, (two_pi * Extended(in.Rg)) * Extended(in.Fu)));
  r.Ra = TruncateHundredths(Store(Quotient(Extended(r.Ua), Extended(in.Ia))));
  const Narrowed dissipation = Narrow(Extended(r.Ua) * Extended(in.Ia));
  r.TWa = dissipation.value;

  // Handing over. An overflowing dissipation is reported only once Ua stands.
  const auto show = [&](ResultName name, double value) {
    char text[kRealNumberTextSize];
    const char* end = FormatRealNumber(value, settings, text);
    output.ShowResult(name, {text, static_cast<std::size_t>(end - text)});
  };
  output.ShowResult(ResultName::Ua, FormatWholeNumber(r.Ua));
  if (dissipation.overflow) throw ArithmeticError::Overflow();
  show(ResultName::Rk, r.Rk);
  show(ResultName::Ck, Store(Extended(2) * Extended(r.Ck)));
  show(ResultName::Ce, Store(Extended(2) * Extended(r.Ce)));
  show(ResultName::Ra, r.Ra);
  show(ResultName::TWa, r.TWa);
  r.Overload = r.TWa > in.Wa;
  output.ShowOverload(r.Overload);

  // The gain, from the cut Ra; the sum stays 80-bit up to the division.
  const double g =
      Store(Quotient(Extended(in.Mu) * Extended(r.Ra), Extended(in.Ri) + Extended(r.Ra)));
  r.V = TruncateHundredths(g);
  show(ResultName::V, r.V);
  return r;
}

}  // namespace calc
