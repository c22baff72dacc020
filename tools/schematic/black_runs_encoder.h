// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>

// Writes a picture in the stored layout of ui/black_runs.h, which the program reads at start-up:
// the generator of ui/resources/schematic.runs, and the tests of the reading side, use it.

// Whether a pixel counts as black: laid over white, it is darker than middle grey.
bool IsBlackPixel(QRgb pixel);

// The stored layout of a picture's black pixels (IsBlackPixel). Empty for a null image or one
// wider or taller than 65535 pixels.
QByteArray EncodeBlackRuns(const QImage& image);
