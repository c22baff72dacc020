// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/number_settings.h"

namespace calc {

// A digit, a sign, the exponent's "E" or "e" and the blank each have a place of their own in the
// texts ("-5" would be a negative number, not minus a half, under "-"); control characters
// cannot be seen or typed.
bool CanBeDecimalMark(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte <= ' ' || byte >= 0x7F) return false;  // blank, control characters, beyond ASCII
  if (byte >= '0' && byte <= '9') return false;
  return byte != '+' && byte != '-' && byte != 'E' && byte != 'e';
}

NumberSettings& TheNumberSettings() {
  static NumberSettings settings;
  return settings;
}

void ReadNumberSettings(std::string_view separator, NumberSettings& settings) {
  const bool usable = separator.size() == 1 && CanBeDecimalMark(separator[0]);
  settings.DecimalMark = usable ? separator[0] : NumberSettings{}.DecimalMark;
}

}  // namespace calc
