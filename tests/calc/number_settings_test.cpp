// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/number_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/extended.h"
#include "calc/failure.h"
#include "calc/number_parsing.h"

namespace calc {
namespace {

struct SeparatorCase {
  const char* name;
  const char* separator;
  char mark;
};

constexpr SeparatorCase kSeparatorCases[] = {
    {"German comma", ",", ','},
    {"English point", ".", '.'},
    {"other single character", ";", ';'},
    {"apostrophe", "'", '\''},
    {"slash", "/", '/'},
    {"a letter other than E", "d", 'd'},
    {"two characters fall back", ",,", '.'},
    {"empty falls back", "", '.'},
    {"non-ASCII character falls back", "\xD9\xAB", '.'},   // U+066B Arabic decimal separator
    {"single byte beyond ASCII falls back", "\xB7", '.'},  // a code page's middle dot
    {"space falls back", " ", '.'},
    {"control character falls back", "\t", '.'},
    {"line feed falls back", "\n", '.'},
    {"DEL falls back", "\x7F", '.'},
    {"digit zero falls back", "0", '.'},
    {"digit five falls back", "5", '.'},
    {"digit nine falls back", "9", '.'},
    {"plus falls back", "+", '.'},
    {"minus falls back", "-", '.'},
    {"exponent E falls back", "E", '.'},
    {"exponent e falls back", "e", '.'},
};

TEST(ReadNumberSettings, AppliesTheOneCharacterRule) {
  for (const auto& c : kSeparatorCases) {
    NumberSettings settings{'x'};
    ReadNumberSettings(c.separator, settings);
    EXPECT_EQ(settings.DecimalMark, c.mark) << c.name;
  }
}

// A NUL byte is a separator of one character too (a separator of zero characters read as its
// terminator), and falls back.
TEST(ReadNumberSettings, NulFallsBack) {
  NumberSettings settings{'x'};
  ReadNumberSettings(std::string_view("\0", 1), settings);
  EXPECT_EQ(settings.DecimalMark, '.');
}

double Parsed(const std::string& text, const NumberSettings& settings) {
  return Narrow(ParseRealNumber(text, settings)).value;
}

// Whatever one byte the system reports, the mark taken reads as the decimal point wherever a
// user may put it: before the digits, after them, between them and before an exponent, after
// a sign; and the exponent's letters keep their meaning beside it. A digit, a sign, "E", "e"
// or a blank as the mark would each break one of these.
TEST(ReadNumberSettings, EveryMarkTakenReadsAsTheDecimalPoint) {
  for (int byte = 0; byte < 256; ++byte) {
    NumberSettings settings;
    ReadNumberSettings(std::string(1, static_cast<char>(byte)), settings);
    const std::string m(1, settings.DecimalMark);
    SCOPED_TRACE("byte " + std::to_string(byte) + ", mark '" + m + "'");
    try {
      EXPECT_EQ(Parsed(m + "5", settings), 0.5);
      EXPECT_EQ(Parsed("2" + m, settings), 2.0);
      EXPECT_EQ(Parsed(" -" + m + "25 ", settings), -0.25);
      EXPECT_EQ(Parsed("+1" + m + "5E1", settings), 15.0);
      EXPECT_EQ(Parsed("1" + m + "25e-1", settings), 0.125);
      EXPECT_EQ(Parsed("2E1", settings), 20.0);
      EXPECT_EQ(Parsed("2e1", settings), 20.0);
    } catch (const ConversionError& error) {
      ADD_FAILURE() << error.Message();
    }
  }
}

}  // namespace
}  // namespace calc
