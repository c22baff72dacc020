// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One CalculateStage of the first worked example, from the eight field texts to the eight
// recorded hand-overs.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calc/stage.h"
#include "calc/stage_recorder.h"

namespace {

const calc::StageTexts kExample1{"250", "1,5", "0,002", "1", "1000000", "20", "100", "62500"};
const std::vector<std::string> kExample1Calls{"Ua=125",
                                              "Rk=750",
                                              "Ck=2,12206634937531E-5",
                                              "Ce=1,59154976203148E-8",
                                              "Ra=62500",
                                              "TWa=0,25",
                                              "Overload=0",
                                              "V=50"};

void BM_Stage(benchmark::State& state) {
  const calc::NumberSettings settings{','};
  {
    calc::StageRecorder check;
    calc::CalculateStage(kExample1, check, settings);
    if (check.calls != kExample1Calls) {
      state.SkipWithError("example 1 does not give its texts");
      return;
    }
  }
  for (auto _ : state) {
    calc::StageRecorder recorder;
    calc::StageResults results = calc::CalculateStage(kExample1, recorder, settings);
    benchmark::DoNotOptimize(results);
    benchmark::DoNotOptimize(recorder.calls.data());
  }
}
BENCHMARK(BM_Stage);

}  // namespace
