// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The schematic's any-black reduction from its stored runs, at the sizes the window shows it:
// 121 x 121 in the window at 100 % and 200 %, and the enlarged drawing of its tooltip.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QSize>
#include <QString>

#include "ui/black_runs.h"
#include "ui/picture_scaling.h"
#include "ui/resource_init.h"

namespace {

void BM_ScaleSchematic(benchmark::State& state) {
  InitResources();
  const BlackRuns schematic = BlackRuns::FromResource(QStringLiteral(":/schematic.runs"));
  const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QImage result = ScaleAnyBlack(schematic, size);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ScaleSchematic)->Arg(121)->Arg(242)->Arg(480);

}  // namespace
