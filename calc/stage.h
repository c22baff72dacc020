// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The stage calculation: from the eight texts of a common-cathode triode stage to its seven
// result texts and the overload flag.
//
//   Ua = Ub / 2                   (32-bit integers, truncated)
//   Rk = Ug / Ia                  cut to hundredths
//   Ck = 1 / (2 * 3.141592 * Fu * Rk)      shown doubled
//   Ce = 1 / (2 * 3.141592 * Rg * Fu)      shown doubled
//   Ra = Ua / Ia                  cut to hundredths
//   TWa = Ua * Ia, Overload = TWa > Wa
//   V = Mu * Ra / (Ri + Ra)       cut to hundredths
//
// Each real operation is one rounded 80-bit step in exactly the order the brackets give;
// values become doubles only where they are stored.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/number_settings.h"

namespace calc {

// The texts of the input fields, as they stand.
struct StageTexts {
  std::string Ub;  // supply voltage, V, whole
  std::string Ug;  // grid bias as a magnitude, V, real
  std::string Ia;  // anode current, A, real
  std::string Wa;  // the valve's maximum anode dissipation, W, real
  std::string Rg;  // grid resistor, Ohm, real
  std::string Fu;  // lowest frequency to pass, Hz, whole
  std::string Mu;  // amplification factor, whole
  std::string Ri;  // internal resistance, Ohm, real
};

struct StageInputs {
  std::int32_t Ub = 0;
  double Ug = 0;
  double Ia = 0;
  double Wa = 0;
  double Rg = 0;
  std::int32_t Fu = 0;
  std::int32_t Mu = 0;
  double Ri = 0;
};

struct StageResults {
  std::int32_t Ua = 0;  // V
  double Rk = 0;        // Ohm, whole hundredths
  double Ck = 0;        // F, as computed (shown doubled)
  double Ce = 0;        // F, as computed (shown doubled)
  double Ra = 0;        // Ohm, whole hundredths
  double TWa = 0;       // W
  double V = 0;         // whole hundredths
  bool Overload = false;
};

// The results, in the order in which a calculation hands them over.
enum class ResultName { Ua, Rk, Ck, Ce, Ra, TWa, V };
inline constexpr std::size_t kResultCount = 7;
std::string_view NameOf(ResultName result);  // "Ua", "Rk", ...

// Receives a run's results as they are handed over.
class StageOutput {
 public:
  virtual ~StageOutput() = default;
  virtual void ShowResult(ResultName result, std::string_view text) = 0;
  virtual void ShowOverload(bool overload) = 0;
};

// q cut to whole hundredths: p = q * 100 stored, truncated toward zero, reduced modulo 2^32
// into the signed 32-bit range (0 when |p| >= 2^63), then times 0.01 and stored. Keeps what
// binary arithmetic delivers: 0.29 gives 0.28. Throws ArithmeticError::Overflow when p is
// beyond the double range.
double TruncateHundredths(double q);

// One run. On success it makes exactly eight calls on output, in this order: ShowResult for
// Ua, Rk, Ck, Ce, Ra and TWa, ShowOverload, ShowResult for V; and returns the results.
// A text that is not a number throws its ConversionError, an arithmetic fault its
// ArithmeticError; the calls made before a failure stand, and none follows it. Keeps no
// state. The arithmetic is done on integers (Extended), so the caller's floating-point mode
// changes no digit and is left as it was.
StageResults CalculateStage(const StageTexts& texts, StageOutput& output,
                            const NumberSettings& settings);

}  // namespace calc
