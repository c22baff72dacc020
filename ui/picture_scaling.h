#pragma once

#include <QImage>
#include <QSize>

// Shrinks a black-on-white picture to size, width and height each scaled on their own. A
// target pixel is black when any source pixel it covers is black, so every stroke stays
// visible. The result is opaque: white where the drawing is white.
QImage ScaleAnyBlack(const QImage& source, QSize size);
