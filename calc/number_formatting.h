// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The formatters of the result fields: a whole number or a double to text. Pure functions of
// the number and, for real numbers, of the NumberSettings passed in; no locale of the C
// library, no window. Texts are ASCII.

#include <cstddef>
#include <cstdint>
#include <string>

#include "calc/number_settings.h"

namespace calc {

// Plain signed decimal: "125", "-3", "0".
std::string FormatWholeNumber(std::int32_t value);

// 15 significant digits, rounded twice (to 18 digits in 80-bit arithmetic, by way of
// ScaleByPowerOfTen, then half up to 15), trailing zeros dropped. Fixed notation from 0.0001
// up to below 10^15 ("0,25", "62500", "0,00012"), scientific otherwise ("1,5E-8", "1E15");
// "INF", "-INF", "NAN". At most kRealNumberTextSize characters.
std::string FormatRealNumber(double value, const NumberSettings& settings);

// The longest text of FormatRealNumber, as in "-1,23456789012345E-308".
inline constexpr std::size_t kRealNumberTextSize = 22;

// The same text, written to out, which has room for kRealNumberTextSize characters, with no
// allocation; returns the end of the text.
char* FormatRealNumber(double value, const NumberSettings& settings, char* out);

}  // namespace calc
