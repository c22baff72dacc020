// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QSize>

#include "ui/black_runs.h"

// Scales a black-on-white picture to size, width and height each on their own. Target pixel
// (x, y) covers the source columns [x*W/w, (x+1)*W/w) and rows [y*H/h, (y+1)*H/h), at least
// one of each (so an enlargement repeats pixels); it is black when any source pixel it covers
// is black, so every stroke stays visible. The result is opaque (Format_RGB32): white where
// the drawing is white. Null for a null picture or an empty size.
QImage ScaleAnyBlack(const BlackRuns& source, QSize size);
