// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QList>
#include <QRect>
#include <QtEndian>
#include <array>
#include <cstdint>

#include "drawings.h"

namespace {

// The standard 16-colour VGA palette in its Windows order.
constexpr std::array<QRgb, 16> kVga = {
    0xFF000000, 0xFF000080, 0xFF008000, 0xFF008080, 0xFF800000, 0xFF800080, 0xFF808000, 0xFFC0C0C0,
    0xFF808080, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF};
constexpr int kNavy = 1;
constexpr int kSilver = 7;
constexpr int kGray = 8;
constexpr int kBlue = 9;
constexpr int kYellow = 14;
constexpr int kTransparent = 16;
constexpr int kSize = 32;

// The picture is laid out on the 32 x 32 grid of MAINICON. A larger rendering maps grid line g
// to pixel g * size / 32, rounded down, so every cell, outline and window keeps its place and
// proportion, and at 32 the grid is the pixels themselves.
int ToPixel(int grid, int size) { return grid * size / kSize; }

void Fill(QImage& image, const QRect& r, int index) {
  const int size = image.width();
  const int left = ToPixel(r.left(), size);
  const int top = ToPixel(r.top(), size);
  const int right = ToPixel(r.right() + 1, size);
  const int bottom = ToPixel(r.bottom() + 1, size);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) image.setPixel(x, y, static_cast<uint>(index));
  }
}

// A blue high-rise with a navy outline and a grid of one-by-two windows, most of them lit.
// seed varies which windows stay dark.
void HighRise(QImage& image, const QRect& r, int seed) {
  Fill(image, r, kNavy);
  Fill(image, r.adjusted(1, 1, -1, -1), kBlue);
  int n = seed;
  for (int y = r.top() + 2; y + 1 <= r.bottom() - 2; y += 3) {
    for (int x = r.left() + 2; x <= r.right() - 2; x += 2) {
      n = (n * 5 + 3) % 11;
      Fill(image, QRect(x, y, 1, 2), n < 2 ? kNavy : kYellow);
    }
  }
}

void Put16(QByteArray& out, int v) {
  const auto le = qToLittleEndian(static_cast<quint16>(v));
  out.append(reinterpret_cast<const char*>(&le), 2);
}
void Put32(QByteArray& out, qint64 v) {
  const auto le = qToLittleEndian(static_cast<quint32>(v));
  out.append(reinterpret_cast<const char*>(&le), 4);
}

}  // namespace

QImage DrawMainIcon(int size) {
  QImage icon(size, size, QImage::Format_Indexed8);
  QList<QRgb> table(kVga.begin(), kVga.end());
  table.append(qRgba(0, 0, 0, 0));
  icon.setColorTable(table);
  icon.fill(static_cast<uint>(kTransparent));

  // Four towers of different heights, the tallest with a mast, standing on the bottom edge.
  HighRise(icon, QRect(0, 13, 8, 19), 1);
  HighRise(icon, QRect(8, 4, 8, 28), 4);
  Fill(icon, QRect(11, 0, 1, 4), kGray);
  Fill(icon, QRect(12, 2, 1, 2), kSilver);
  HighRise(icon, QRect(17, 8, 7, 24), 7);
  HighRise(icon, QRect(24, 17, 8, 15), 2);
  return icon;
}

QByteArray EncodeIco16(const QImage& icon) {
  constexpr int kXorRow = kSize / 2;  // 4 bits a pixel
  constexpr int kAndRow = kSize / 8;  // 1 bit a pixel, already a multiple of 4 bytes
  constexpr int kImageBytes = 40 + 16 * 4 + kSize * (kXorRow + kAndRow);

  QByteArray out;
  Put16(out, 0);  // directory: reserved, type icon, one image
  Put16(out, 1);
  Put16(out, 1);
  out.append(static_cast<char>(kSize));
  out.append(static_cast<char>(kSize));
  out.append(static_cast<char>(16));  // colours
  out.append('\0');
  Put16(out, 1);  // planes
  Put16(out, 4);  // bits a pixel
  Put32(out, kImageBytes);
  Put32(out, 6 + 16);

  Put32(out, 40);  // BITMAPINFOHEADER; the height counts the colour rows and the mask rows
  Put32(out, kSize);
  Put32(out, 2 * kSize);
  Put16(out, 1);
  Put16(out, 4);
  Put32(out, 0);
  Put32(out, kSize * (kXorRow + kAndRow));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 16);
  Put32(out, 0);
  for (const QRgb c : kVga) {
    out.append(static_cast<char>(qBlue(c)));
    out.append(static_cast<char>(qGreen(c)));
    out.append(static_cast<char>(qRed(c)));
    out.append('\0');
  }
  // Rows bottom up; a transparent pixel is colour 0 with its mask bit set.
  for (int y = kSize - 1; y >= 0; --y) {
    for (int x = 0; x < kSize; x += 2) {
      int hi = icon.pixelIndex(x, y);
      int lo = icon.pixelIndex(x + 1, y);
      if (hi == kTransparent) hi = 0;
      if (lo == kTransparent) lo = 0;
      out.append(static_cast<char>((hi << 4) | lo));
    }
  }
  for (int y = kSize - 1; y >= 0; --y) {
    for (int x = 0; x < kSize; x += 8) {
      int bits = 0;
      for (int i = 0; i < 8; ++i) {
        if (icon.pixelIndex(x + i, y) == kTransparent) bits |= 0x80 >> i;
      }
      out.append(static_cast<char>(bits));
    }
  }
  return out;
}
