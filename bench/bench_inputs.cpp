// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/bench_inputs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>

#include "calc/bit_cast.h"

namespace bench {
namespace {

// Builds the input sets the benchmarks time: fixed lists of texts and values, sets drawn at
// random, visiting orders, and the first worked example with its expected calls. Each drawing
// function starts its own generator from the one seed, so a result doesn't depend on which
// functions ran before. Texts are composed with a comma, and Both derives the point form from
// that, which keeps the two spellings the same number.
constexpr std::size_t kDrawn = 1024;
constexpr std::uint64_t kSeed = 20240521;

std::string WithPoint(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

// WithPoint works on its own copy, so the comma text survives beside the point one.
ParseText Both(std::string comma) {
  ParseText text{comma, WithPoint(comma)};
  return text;
}

}  // namespace

std::vector<ParseText> FieldTexts() {
  std::vector<ParseText> texts;
  for (const char* text : {"0,002", "62500", "1,5", "470000", "250", "1000000", "1", "0,25", "1,4",
                           "10000", "0,0000001", "100000", "2,2", "0,005", "1500", "0,5"}) {
    texts.push_back(Both(text));
  }
  return texts;
}

std::vector<ParseText> SeventeenDigitTexts() {
  std::mt19937_64 random(kSeed);
  std::uniform_int_distribution<int> digit(0, 9);
  // No leading zero, so all 17 digits are significant.
  std::uniform_int_distribution<int> first_digit(1, 9);
  // The mark falls before digit 1 to 16, counting from 0, so a digit stands on either side of it.
  std::uniform_int_distribution<int> mark_after(1, 16);
  // With 1 to 16 digits before the mark, values run from 1E-290 to just under 1E306, clear of
  // subnormals and overflow.
  std::uniform_int_distribution<int> exponent(-290, 290);
  std::vector<ParseText> texts;
  for (std::size_t i = 0; i < kDrawn; ++i) {
    std::string text(1, static_cast<char>('0' + first_digit(random)));
    const int mark = mark_after(random);
    for (int d = 1; d < 17; ++d) {
      if (d == mark) text += ',';
      text += static_cast<char>('0' + digit(random));
    }
    text += 'E';
    text += std::to_string(exponent(random));
    texts.push_back(Both(text));
  }
  return texts;
}

std::vector<double> ResultValues() {
  // Example 1, example 2 and example 3 of the worked examples, in the order they are shown,
  // and a few further shown values (the doubled capacitors as the calculation stores them).
  return {125,
          750,
          2.12206634937531e-5,
          1.59154976203148e-8,
          62500,
          0.25,
          50,
          150,
          699.99,
          4.54734999651846e-5,
          6.77255217885736e-8,
          75000,
          0.3,
          88.23,
          15000000,
          1.06103317468765e-9,
          4459484.16,
          1.25e-5,
          98.61,
          66.66,
          20000,
          0.28,
          0.000424413269875061,
          -62500,
          -0.25,
          1000000000};
}

std::vector<double> WholeRangeValues() {
  std::mt19937_64 random(kSeed);
  std::vector<double> values;
  while (values.size() < kDrawn) {
    const double value = calc::BitCast<double>(random());
    // Infinities and NaNs are dropped and drawn again, so the set still reaches kDrawn values.
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

// Only whole passes are appended, so the length is a multiple of set_size and a caller can step by
// set_size and wrap at the end. A set of 26 gives 2521 passes, 65546 visits. set_size must be at
// least 1, since empty passes would never end the loop.
std::vector<std::uint32_t> ShuffledPasses(std::size_t set_size) {
  constexpr std::size_t kLeastVisits = 65536;
  std::mt19937_64 random(kSeed);
  std::vector<std::uint32_t> pass(set_size);
  std::iota(pass.begin(), pass.end(), 0u);
  std::vector<std::uint32_t> passes;
  while (passes.size() < kLeastVisits) {
    std::shuffle(pass.begin(), pass.end(), random);
    passes.insert(passes.end(), pass.begin(), pass.end());
  }
  return passes;
}

// Built on the first call and returned by reference, so timed loops don't pay for constructing the
// strings.
const calc::StageTexts& Example1() {
  static const calc::StageTexts texts{"250", "1,5", "0,002", "1", "1000000", "20", "100", "62500"};
  return texts;
}

// Callers compare the whole vector with the recorded calls, so spelling and order must both match.
const std::vector<std::string>& Example1Calls() {
  static const std::vector<std::string> calls{"Ua=125",
                                              "Rk=750",
                                              "Ck=2,12206634937531E-5",
                                              "Ce=1,59154976203148E-8",
                                              "Ra=62500",
                                              "TWa=0,25",
                                              "Overload=0",
                                              "V=50"};
  return calls;
}

}  // namespace bench
