#pragma once

// The one regional setting the number conversions depend on.

#include <string_view>

namespace calc {

struct NumberSettings {
  // The decimal separator, one byte: "," on a German system.
  char DecimalMark = '.';
};

// The process-wide settings. Written by ReadNumberSettings at start-up and when the user's
// regional settings change, read by the calculation; all on the user-interface thread.
NumberSettings& TheNumberSettings();

// Takes the decimal separator that the platform reports for the user's locale, as UTF-8.
// A separator of exactly one printable ASCII character becomes the DecimalMark; anything
// else (empty, two or more characters, a character outside ASCII) gives ".".
void ReadNumberSettings(std::string_view separator, NumberSettings& settings);

}  // namespace calc
