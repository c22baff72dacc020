// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ParseRealNumber and FormatRealNumber side by side with the C library and <charconv>, on the
// same values in the same orders. Every benchmark converts its whole input set once per
// iteration and counts one item per text or value, so the items-per-second figures compare
// directly.
//
// Each runs twice over its set: in the same order on every pass, and in a new order on every
// pass, the orders repeating only after 65536 visits (bench::ShuffledPasses). The processor
// learns the first, the ways of the branches on the digits included; the second shows what
// the branches cost where the inputs are new to it.

#include <benchmark/benchmark.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "calc/extended.h"
#include "calc/number_formatting.h"
#include "calc/number_parsing.h"
#include "calc/number_settings.h"

namespace {

constexpr calc::NumberSettings kComma{','};

const std::vector<bench::ParseText>& Texts(int set) {
  static const std::vector<bench::ParseText> field = bench::FieldTexts();
  static const std::vector<bench::ParseText> seventeen = bench::SeventeenDigitTexts();
  return set == 0 ? field : seventeen;
}

const std::vector<double>& Values(int set) {
  static const std::vector<double> results = bench::ResultValues();
  static const std::vector<double> whole_range = bench::WholeRangeValues();
  return set == 0 ? results : whole_range;
}

// Converts set once per iteration, in the order of range(1): 0, the same on every pass; 1, the
// next of its shuffled passes.
template <typename Input, typename Convert>
void Run(benchmark::State& state, const std::vector<Input>& set, Convert convert) {
  if (state.range(1) == 0) {
    for (auto _ : state) {
      for (const Input& input : set) convert(input);
    }
  } else {
    const std::vector<std::uint32_t> order = bench::ShuffledPasses(set.size());
    std::size_t pass = 0;
    for (auto _ : state) {
      for (std::size_t i = pass; i != pass + set.size(); ++i) convert(set[order[i]]);
      pass = (pass + set.size()) % order.size();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.size()));
}

// Ours: the 80-bit value, narrowed to the double the calculation goes on with.
void BM_Parse_Ours(benchmark::State& state) {
  Run(state, Texts(static_cast<int>(state.range(0))), [](const bench::ParseText& text) {
    double value = calc::Narrow(calc::ParseRealNumber(text.comma, kComma)).value;
    benchmark::DoNotOptimize(value);
  });
}

// glibc's correctly rounded long double parser in the "C" locale, narrowed the same way.
void BM_Parse_Strtold(benchmark::State& state) {
  std::setlocale(LC_ALL, "C");
  Run(state, Texts(static_cast<int>(state.range(0))), [](const bench::ParseText& text) {
    double value = static_cast<double>(std::strtold(text.point.c_str(), nullptr));
    benchmark::DoNotOptimize(value);
  });
}

void BM_Parse_FromChars(benchmark::State& state) {
  Run(state, Texts(static_cast<int>(state.range(0))), [](const bench::ParseText& text) {
    double value = 0;
    std::from_chars(text.point.data(), text.point.data() + text.point.size(), value);
    benchmark::DoNotOptimize(value);
  });
}

// All three write into a buffer, as the calculation hands its results on.
void BM_Format_Ours(benchmark::State& state) {
  char buffer[calc::kRealNumberTextSize];
  Run(state, Values(static_cast<int>(state.range(0))), [&buffer](double value) {
    calc::FormatRealNumber(value, kComma, buffer);
    benchmark::DoNotOptimize(buffer);
  });
}

void BM_Format_Snprintf(benchmark::State& state) {
  std::setlocale(LC_ALL, "C");
  char buffer[32];
  Run(state, Values(static_cast<int>(state.range(0))), [&buffer](double value) {
    std::snprintf(buffer, sizeof buffer, "%.15Lg", static_cast<long double>(value));
    benchmark::DoNotOptimize(buffer);
  });
}

void BM_Format_ToChars(benchmark::State& state) {
  char buffer[32];
  Run(state, Values(static_cast<int>(state.range(0))), [&buffer](double value) {
    std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    benchmark::DoNotOptimize(buffer);
  });
}

// Argument "set" 0: the field texts or the shown results; 1: the 17-digit texts or the
// doubles across the whole range. Argument "shuffled": the order of the passes, as Run takes it.
void InputSets(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"set", "shuffled"})->ArgsProduct({{0, 1}, {0, 1}});
}

BENCHMARK(BM_Parse_Ours)->Apply(InputSets);
BENCHMARK(BM_Parse_Strtold)->Apply(InputSets);
BENCHMARK(BM_Parse_FromChars)->Apply(InputSets);
BENCHMARK(BM_Format_Ours)->Apply(InputSets);
BENCHMARK(BM_Format_Snprintf)->Apply(InputSets);
BENCHMARK(BM_Format_ToChars)->Apply(InputSets);

}  // namespace
