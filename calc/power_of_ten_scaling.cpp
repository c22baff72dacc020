// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The general way of ScaleByPowerOfTen: through the operations of Extended, for the values
// whose steps do not all stay normal.

#include "calc/power_of_ten_scaling.h"

namespace calc::scaling {

Extended ScaleInGeneral(Extended x, int e) {
  if (e <= kZeroAtOrBelow) return Extended();
  const bool divide = e < 0;
  const unsigned magnitude = divide ? 0u - static_cast<unsigned>(e) : static_cast<unsigned>(e);
  const auto step = [divide](Extended& value, const PowerOfTen& power) {
    const Extended factor = Extended::FromBits(power.sign_exponent, power.significand);
    value = divide ? value / factor : value * factor;
  };
  return ApplyFactors(x, magnitude, step);
}

}  // namespace calc::scaling
