#pragma once

#include <QImage>
#include <QSize>

#include "ui/black_runs.h"

// Shrinks a black-on-white picture to size, width and height each scaled on their own. A
// target pixel is black when any source pixel it covers is black (IsBlackPixel), so every
// stroke stays visible. The result is opaque: white where the drawing is white.
QImage ScaleAnyBlack(const QImage& source, QSize size);
QImage ScaleAnyBlack(const BlackRuns& source, QSize size);
