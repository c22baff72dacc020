// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ParseRealNumber and FormatRealNumber side by side with the C library and <charconv>, on the
// same values. Every benchmark converts its whole input set once per iteration and counts
// one item per text or value, so the items-per-second figures compare directly.

#include <benchmark/benchmark.h>

#include <charconv>
#include <clocale>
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

void Count(benchmark::State& state, std::size_t per_iteration) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(per_iteration));
}

// Ours: the 80-bit value, narrowed to the double the calculation goes on with.
void BM_Parse_Ours(benchmark::State& state) {
  const auto& texts = Texts(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const auto& text : texts) {
      double value = calc::Narrow(calc::ParseRealNumber(text.comma, kComma)).value;
      benchmark::DoNotOptimize(value);
    }
  }
  Count(state, texts.size());
}

// glibc's correctly rounded long double parser in the "C" locale, narrowed the same way.
void BM_Parse_Strtold(benchmark::State& state) {
  std::setlocale(LC_ALL, "C");
  const auto& texts = Texts(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const auto& text : texts) {
      double value = static_cast<double>(std::strtold(text.point.c_str(), nullptr));
      benchmark::DoNotOptimize(value);
    }
  }
  Count(state, texts.size());
}

void BM_Parse_FromChars(benchmark::State& state) {
  const auto& texts = Texts(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const auto& text : texts) {
      double value = 0;
      std::from_chars(text.point.data(), text.point.data() + text.point.size(), value);
      benchmark::DoNotOptimize(value);
    }
  }
  Count(state, texts.size());
}

// All three write into a buffer, as the calculation hands its results on.
void BM_Format_Ours(benchmark::State& state) {
  const auto& values = Values(static_cast<int>(state.range(0)));
  char buffer[calc::kRealNumberTextSize];
  for (auto _ : state) {
    for (const double value : values) {
      calc::FormatRealNumber(value, kComma, buffer);
      benchmark::DoNotOptimize(buffer);
    }
  }
  Count(state, values.size());
}

void BM_Format_Snprintf(benchmark::State& state) {
  std::setlocale(LC_ALL, "C");
  const auto& values = Values(static_cast<int>(state.range(0)));
  char buffer[32];
  for (auto _ : state) {
    for (const double value : values) {
      std::snprintf(buffer, sizeof buffer, "%.15Lg", static_cast<long double>(value));
      benchmark::DoNotOptimize(buffer);
    }
  }
  Count(state, values.size());
}

void BM_Format_ToChars(benchmark::State& state) {
  const auto& values = Values(static_cast<int>(state.range(0)));
  char buffer[32];
  for (auto _ : state) {
    for (const double value : values) {
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
      benchmark::DoNotOptimize(buffer);
    }
  }
  Count(state, values.size());
}

// Argument 0: the field texts or the shown results; 1: the 17-digit texts or the doubles
// across the whole range.
BENCHMARK(BM_Parse_Ours)->ArgName("set")->Arg(0)->Arg(1);
BENCHMARK(BM_Parse_Strtold)->ArgName("set")->Arg(0)->Arg(1);
BENCHMARK(BM_Parse_FromChars)->ArgName("set")->Arg(0)->Arg(1);
BENCHMARK(BM_Format_Ours)->ArgName("set")->Arg(0)->Arg(1);
BENCHMARK(BM_Format_Snprintf)->ArgName("set")->Arg(0)->Arg(1);
BENCHMARK(BM_Format_ToChars)->ArgName("set")->Arg(0)->Arg(1);

}  // namespace
