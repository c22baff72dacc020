// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

#include "ui/black_runs.h"

// A stored black-runs picture as Format_Mono, colour 0 black and 1 white, pixel for pixel: what
// the tests compare the stored schematic and the scaled pictures with. Null for a null picture.
inline QImage ImageOf(const BlackRuns& runs) {
  if (runs.isNull()) return {};
  QImage image(runs.width(), runs.height(), QImage::Format_Mono);
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  image.fill(1u);
  for (int y = 0; y < runs.height(); ++y) {
    for (qsizetype i = runs.RowBegin(y); i < runs.RowEnd(y); ++i) {
      const BlackRuns::Run run = runs.run(i);
      for (int x = run.begin; x < run.end; ++x) image.setPixel(x, y, 0u);
    }
  }
  return image;
}
