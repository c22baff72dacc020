// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/number_settings.h"

#include <gtest/gtest.h>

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
    {"two characters fall back", ",,", '.'},
    {"empty falls back", "", '.'},
    {"non-ASCII character falls back", "\xD9\xAB", '.'},  // U+066B Arabic decimal separator
    {"space falls back", " ", '.'},
    {"control character falls back", "\t", '.'},
};

TEST(ReadNumberSettings, AppliesTheOneCharacterRule) {
  for (const auto& c : kSeparatorCases) {
    NumberSettings settings{'x'};
    ReadNumberSettings(c.separator, settings);
    EXPECT_EQ(settings.DecimalMark, c.mark) << c.name;
  }
}

}  // namespace
}  // namespace calc
