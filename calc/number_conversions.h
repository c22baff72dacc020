#pragma once

// The conversions between the texts of the fields and numbers. Pure functions of their
// arguments: no state, no locale of the C library, no window.
//
// Texts are UTF-8. Only ASCII bytes take part in a number: any other character is never a
// digit, blank or mark, and so makes the text invalid. A failure message quotes the whole
// text unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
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
// with two roundings, v = (v * 10) + digit, and the power of ten is applied in at most three
// rounded steps. A value beyond the 80-bit range makes the text invalid; one below it
// becomes subnormal or zero.
// Throws ConversionError "'<text>' ist kein gültiger Gleitkommawert".
Extended ParseRealNumber(std::string_view text, const NumberSettings& settings);

// Plain signed decimal: "125", "-3", "0".
std::string FormatWholeNumber(std::int32_t value);

// 15 significant digits, rounded twice (to 18 digits in 80-bit arithmetic, then half up to
// 15), trailing zeros dropped. Fixed notation from 0.0001 up to below 10^15 ("0,25",
// "62500", "0,00012"), scientific otherwise ("1,5E-8", "1E15"); "INF", "-INF", "NAN".
// At most kRealNumberTextSize characters.
std::string FormatRealNumber(double value, const NumberSettings& settings);

// The longest text of FormatRealNumber, as in "-1,23456789012345E-308".
inline constexpr std::size_t kRealNumberTextSize = 22;

// The same text, written to out, which has room for kRealNumberTextSize characters, with no
// allocation; returns the end of the text.
char* FormatRealNumber(double value, const NumberSettings& settings, char* out);

// x * 10^e for -5120 < e < 5120, rounded in at most three multiplications (or divisions for
// a negative e) by exact-as-possible powers of ten, the smallest first; zero for e <= -5120.
// Overflow shows as an infinite result.
Extended ScaleByPowerOfTen(Extended x, int e);

}  // namespace calc
