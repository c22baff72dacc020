// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The calculation's three hot paths timed by a plain loop, with nothing but the standard
// library, so that the same program runs natively and under node (WebAssembly) and the two
// can be compared: one CalculateStage of the first worked example, ParseRealNumber of the
// texts people type into the fields, FormatRealNumber of the values the window shows.
//
// Usage: calc_timing [--repetitions N] [--seconds S] [--only stage|parse|format]
// Prints one line: "stage_ns=… parse_ns=… format_ns=…", each the fastest repetition's time
// per call in nanoseconds (the fastest is the one least disturbed by the rest of the machine);
// with --only just that one, for a profiler.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "calc/bit_cast.h"
#include "calc/extended.h"
#include "calc/number_formatting.h"
#include "calc/number_parsing.h"
#include "calc/number_settings.h"
#include "calc/stage.h"
#include "tools/support/stage_recorder.h"

namespace {

constexpr calc::NumberSettings kComma{','};

// Where every loop leaves a trace of its results, so that the compiler keeps the work.
volatile std::uint64_t sink;

using Clock = std::chrono::steady_clock;

// One pass of the loop does `calls` calls; returns the nanoseconds per call of the fastest
// of `repetitions` runs of about `seconds` each.
template <class Pass>
double FastestNsPerCall(Pass pass, std::size_t calls, int repetitions, double seconds) {
  // Enough passes for the time asked, from a short trial.
  std::uint64_t passes = 1;
  for (;;) {
    const auto start = Clock::now();
    for (std::uint64_t i = 0; i < passes; ++i) pass();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (elapsed >= seconds / 10) {
      passes = static_cast<std::uint64_t>(static_cast<double>(passes) * seconds / elapsed) + 1;
      break;
    }
    passes *= 2;
  }
  double best = 0;
  for (int r = 0; r < repetitions; ++r) {
    const auto start = Clock::now();
    for (std::uint64_t i = 0; i < passes; ++i) pass();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(passes * calls);
    if (r == 0 || ns < best) best = ns;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 5;
  double seconds = 0.2;
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--repetitions") == 0) {
      repetitions = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--seconds") == 0) {
      seconds = std::atof(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--only") == 0) {
      only = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: %s [--repetitions N] [--seconds S] [--only NAME]\n", argv[0]);
      return 2;
    }
  }
  if (repetitions < 1 || !(seconds > 0)) {
    std::fprintf(stderr, "calc_timing: repetitions and seconds must be positive\n");
    return 2;
  }

  // What is timed must be right first.
  {
    calc::StageRecorder check;
    calc::CalculateStage(bench::Example1(), check, kComma);
    if (check.calls != bench::Example1Calls()) {
      std::fprintf(stderr, "calc_timing: example 1 does not give its texts\n");
      return 1;
    }
  }

  const char* separator = "";
  const auto report = [&](const char* name, double ns) {
    std::printf("%s%s_ns=%.1f", separator, name, ns);
    separator = " ";
  };

  if (only.empty() || only == "stage") {
    report("stage", FastestNsPerCall(
                        [] {
                          calc::StageRecorder recorder;
                          const calc::StageResults results =
                              calc::CalculateStage(bench::Example1(), recorder, kComma);
                          sink =
                              sink + static_cast<std::uint64_t>(results.Ua) + recorder.calls.size();
                        },
                        1, repetitions, seconds));
  }

  if (only.empty() || only == "parse") {
    const std::vector<bench::ParseText> texts = bench::FieldTexts();
    report("parse", FastestNsPerCall(
                        [&texts] {
                          std::uint64_t sum = 0;
                          for (const auto& text : texts) {
                            const double value =
                                calc::Narrow(calc::ParseRealNumber(text.comma, kComma)).value;
                            sum += calc::BitCast<std::uint64_t>(value);
                          }
                          sink = sink + sum;
                        },
                        texts.size(), repetitions, seconds));
  }

  if (only.empty() || only == "format") {
    const std::vector<double> values = bench::ResultValues();
    report("format", FastestNsPerCall(
                         [&values] {
                           char buffer[calc::kRealNumberTextSize];
                           std::uint64_t sum = 0;
                           for (const double value : values) {
                             const char* end = calc::FormatRealNumber(value, kComma, buffer);
                             sum += static_cast<std::uint64_t>(end - buffer);
                             sum += static_cast<unsigned char>(buffer[0]);
                           }
                           sink = sink + sum;
                         },
                         values.size(), repetitions, seconds));
  }
  std::printf("\n");
  return 0;
}
