// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One CalculateStage of the first worked example, from the eight field texts to the eight
// recorded hand-overs.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "calc/stage.h"
#include "tools/support/stage_recorder.h"

namespace {

void BM_Stage(benchmark::State& state) {
  const calc::NumberSettings settings{','};
  {
    calc::StageRecorder check;
    calc::CalculateStage(bench::Example1(), check, settings);
    if (check.calls != bench::Example1Calls()) {
      state.SkipWithError("example 1 does not give its texts");
      return;
    }
  }
  for (auto _ : state) {
    calc::StageRecorder recorder;
    calc::StageResults results = calc::CalculateStage(bench::Example1(), recorder, settings);
    benchmark::DoNotOptimize(results);
    benchmark::DoNotOptimize(recorder.calls.data());
  }
}
BENCHMARK(BM_Stage);

}  // namespace
