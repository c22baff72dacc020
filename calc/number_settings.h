// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The one regional setting the number conversions depend on, and the one piece of state the
// calculation library holds: the process-wide instance that TheNumberSettings returns. The
// window's regional-settings code (ui/regional_settings.cpp) writes it through
// ReadNumberSettings at start-up and when the user's settings change; the window hands it to
// CalculateStage, which passes it on to the conversions. Everything else in the library
// keeps no state: the conversions and the calculation read only the settings they are given.

#include <string_view>

namespace calc {

struct NumberSettings {
  // The decimal separator, one byte: "," on a German system.
  char DecimalMark = '.';
};

// The process-wide settings. Written by ReadNumberSettings at start-up and when the user's
// regional settings change, read by the window (its calculation and its decimal key); all on the
// user-interface thread, so nothing is locked.
NumberSettings& TheNumberSettings();

// Whether c can serve as the DecimalMark: a printable ASCII character that no number text reads
// as anything else (not a digit, "+", "-", "E", "e" or the blank). Every DecimalMark is one.
bool CanBeDecimalMark(char c);

// Takes the decimal separator that the platform reports for the user's locale, as UTF-8.
// A separator of exactly one printable ASCII character becomes the DecimalMark, unless the
// number texts already give that character a meaning: a digit, "+", "-", "E" or "e". Anything
// else (empty, two or more characters, a blank, a control character, a character outside
// ASCII, a character with a meaning of its own) gives the default ".". The one rule for every
// platform.
void ReadNumberSettings(std::string_view separator, NumberSettings& settings);

}  // namespace calc
