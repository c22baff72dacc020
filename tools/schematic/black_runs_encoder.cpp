// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/schematic/black_runs_encoder.h"

#include <QtEndian>
#include <cstdint>
#include <vector>

#include "ui/black_runs.h"

namespace {

// Turns an image into the bytes BlackRuns::FromBytes accepts. One pass over the rows gathers the
// black runs and the running total after each row; header, totals and runs are joined afterwards,
// because the header holds the final count.
void Put16(QByteArray& out, int value) {
  const auto le = qToLittleEndian(static_cast<quint16>(value));
  out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

void Put32(QByteArray& out, std::uint32_t value) {
  const auto le = qToLittleEndian(static_cast<quint32>(value));
  out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

constexpr int kMaxSide = 0xFFFF;  // a side is a uint16

}  // namespace

// Opaque grey 127 is black and 128 is not; pure black at alpha 127 blends to 128, so it counts as
// white.
bool IsBlackPixel(QRgb pixel) {
  const int alpha = qAlpha(pixel);
  const int over_white = (qGray(pixel) * alpha + 255 * (255 - alpha)) / 255;
  return over_white < 128;
}

QByteArray EncodeBlackRuns(const QImage& image) {
  if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) return {};
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  std::vector<std::uint32_t> starts{0};
  QByteArray runs;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    int x = 0;
    while (x < argb.width()) {
      if (!IsBlackPixel(line[x])) {
        ++x;
        continue;
      }
      // Taking the longest stretch keeps runs in a row from touching, which the reader requires.
      const int begin = x;
      while (x < argb.width() && IsBlackPixel(line[x])) ++x;
      Put16(runs, begin);
      Put16(runs, x);
    }
    // A blank row repeats the previous total, so starts ends with height + 1 entries.
    starts.push_back(static_cast<std::uint32_t>(runs.size() / 4));
  }
  QByteArray out;
  out.append(BlackRuns::kMagic, sizeof BlackRuns::kMagic);
  Put16(out, argb.width());
  Put16(out, argb.height());
  Put32(out, starts.back());
  for (const std::uint32_t start : starts) Put32(out, start);
  out.append(runs);
  return out;
}
