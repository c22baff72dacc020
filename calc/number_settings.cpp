// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/number_settings.h"

namespace calc {

NumberSettings& TheNumberSettings() {
  static NumberSettings settings;
  return settings;
}

void ReadNumberSettings(std::string_view separator, NumberSettings& settings) {
  const bool one_printable_byte =
      separator.size() == 1 && separator[0] > ' ' && separator[0] < 0x7F;
  settings.DecimalMark = one_printable_byte ? separator[0] : '.';
}

}  // namespace calc
