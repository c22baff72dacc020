#include "calc/number_settings.h"

#ifdef _WIN32
#include <windows.h>
#endif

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

#ifdef _WIN32
void ReadNumberSettings(NumberSettings& settings) {
  SetThreadLocale(LOCALE_USER_DEFAULT);
  // Two bytes hold exactly one character and its terminator: a longer separator fails the
  // call, and the mark falls back to ".".
  char buffer[2] = {};
  if (GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, buffer, sizeof buffer) == 0) {
    settings.DecimalMark = '.';
    return;
  }
  ReadNumberSettings(std::string_view(buffer, 1), settings);
}
#endif

}  // namespace calc
