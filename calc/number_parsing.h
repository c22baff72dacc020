// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The parsers of the input fields: text to a whole number or to an 80-bit value. Pure
// functions of the text and, for real numbers, of the NumberSettings passed in; no locale of
// the C library, no window.
//
// Texts are UTF-8. Only ASCII bytes take part in a number: any other character is never a
// digit, blank or mark, and so makes the text invalid. A failure message quotes the whole
// text unchanged.

#include <cstdint>
#include <string_view>

#include "calc/extended.h"
#include "calc/number_settings.h"

namespace calc {

// A 32-bit signed integer in decimal ("-250", "+7", "007") or hexadecimal ("$FF", "0xff",
// "x1F", no sign). Leading spaces are skipped; nothing may follow the digits.
// Throws ConversionError "'<text>' ist kein gültiger Integerwert".
std::int32_t ParseWholeNumber(std::string_view text);

// A decimal number with optional sign, the DecimalMark as the only separator and an optional
// exponent ("1,5", ",5", "2,5E-3", "1E"), surrounded by spaces at will. Each digit is taken
// with two roundings, v = (v * 10) + digit, and the power of ten is applied by
// ScaleByPowerOfTen. A value beyond the 80-bit range makes the text invalid; one below it
// becomes subnormal or zero.
// Throws ConversionError "'<text>' ist kein gültiger Gleitkommawert".
Extended ParseRealNumber(std::string_view text, const NumberSettings& settings);

}  // namespace calc
