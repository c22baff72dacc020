// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The inputs every conversion benchmark and its peers share: the same values, written once
// with the program's decimal comma (for ParseRealNumber) and once with a point (for the C
// library and std::from_chars, which know no other mark).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/stage.h"

namespace bench {

struct ParseText {
  std::string comma;  // "1,5"
  std::string point;  // "1.5"
};

// What people type into the fields: "0,002", "62500", "1,5", "470000" and their kind.
std::vector<ParseText> FieldTexts();

// 17 significant digits with a decimal mark and an exponent, the value inside the normal
// double range ("4,7351902847561203E-127"); drawn with a fixed seed.
std::vector<ParseText> SeventeenDigitTexts();

// The results the calculation shows for the worked examples: 125, 750, 2 * Ck, 0.25, ...
std::vector<double> ResultValues();

// Finite doubles drawn uniformly over their bit patterns with a fixed seed, so that every
// binary exponent, subnormals included, is about equally likely.
std::vector<double> WholeRangeValues();

// An order for visiting a set of this size again and again: pass after pass over the whole
// set, each pass shuffled anew, at least 65536 visits before the order repeats. Visited in the
// same order on every pass, a thousand inputs are few enough for the processor's branch
// predictor to learn the way of every branch for every input, the branches on the digits too,
// which no caller can foresee.
std::vector<std::uint32_t> ShuffledPasses(std::size_t set_size);

// The first worked example as typed with a decimal comma, and the eight calls it makes to the
// output, in order: what a stage benchmark runs, and checks once before it times.
const calc::StageTexts& Example1();
const std::vector<std::string>& Example1Calls();

}  // namespace bench
