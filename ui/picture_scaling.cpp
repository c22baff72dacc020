// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/picture_scaling.h"

#include <QRgb>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The work is done on packed one-bit rows, most significant bit first, a set bit meaning black.
// For every target row the runs of the source rows it covers are set as bit ranges in one such
// row; each target pixel then only asks whether any bit of its column range is set in that one
// merged row. A reduction thus reads every source row once and makes one short range test per
// target pixel.
namespace {

// Sets the bits [begin, end) of the packed row; begin < end.
void SetBits(std::vector<std::uint8_t>& row, int begin, int end) {
  const int first_byte = begin >> 3;
  const int last_byte = (end - 1) >> 3;
  const auto head = static_cast<std::uint8_t>(0xFFu >> (begin & 7));
  const auto tail = static_cast<std::uint8_t>(0xFFu << (7 - ((end - 1) & 7)));
  const auto at = [&row](int i) -> std::uint8_t& { return row[static_cast<std::size_t>(i)]; };
  if (first_byte == last_byte) {
    at(first_byte) = static_cast<std::uint8_t>(at(first_byte) | (head & tail));
    return;
  }
  at(first_byte) = static_cast<std::uint8_t>(at(first_byte) | head);
  if (last_byte > first_byte + 1) {
    std::memset(&at(first_byte + 1), 0xFF, static_cast<std::size_t>(last_byte - first_byte - 1));
  }
  at(last_byte) = static_cast<std::uint8_t>(at(last_byte) | tail);
}

// The picture's rows as packed bits.
class RunRows {
 public:
  explicit RunRows(const BlackRuns& runs) : runs_(runs) {}

  int width() const { return runs_.width(); }
  int height() const { return runs_.height(); }
  std::size_t bytes_per_line() const { return (static_cast<std::size_t>(width()) + 7) / 8; }

  // Sets the black pixels of source row y in row, which holds bytes_per_line() bytes.
  void OrRowInto(int y, std::vector<std::uint8_t>& row) const {
    for (qsizetype i = runs_.RowBegin(y); i < runs_.RowEnd(y); ++i) {
      const BlackRuns::Run run = runs_.run(i);
      SetBits(row, run.begin, run.end);
    }
  }

 private:
  const BlackRuns& runs_;
};

// Whether any bit in [begin, end) of the packed row is set; begin < end.
bool AnySet(const std::vector<std::uint8_t>& row, int begin, int end) {
  const int first_byte = begin >> 3;
  const int last_byte = (end - 1) >> 3;
  const auto head = static_cast<std::uint8_t>(0xFFu >> (begin & 7));
  const auto tail = static_cast<std::uint8_t>(0xFFu << (7 - ((end - 1) & 7)));
  const auto at = [&row](int i) { return row[static_cast<std::size_t>(i)]; };
  if (first_byte == last_byte) return (at(first_byte) & head & tail) != 0;
  if ((at(first_byte) & head) != 0 || (at(last_byte) & tail) != 0) return true;
  for (int i = first_byte + 1; i < last_byte; ++i) {
    if (at(i) != 0) return true;
  }
  return false;
}

// Target cell i of n over a source length of len covers [i*len/n, (i+1)*len/n), at least one
// source pixel. The products are taken in 64 bits so that no size can overflow them.
int CellBegin(int i, int n, int len) {
  return static_cast<int>(static_cast<std::int64_t>(i) * len / n);
}
int CellEnd(int i, int n, int len) {
  return std::max(static_cast<int>(static_cast<std::int64_t>(i + 1) * len / n),
                  CellBegin(i, n, len) + 1);
}

// The any-black reduction of the picture's rows.
QImage ScaleRows(const RunRows& rows, QSize size) {
  const int src_w = rows.width();
  const int src_h = rows.height();
  const int w = size.width();
  const int h = size.height();
  QImage result(size, QImage::Format_RGB32);

  std::vector<int> col_begin(static_cast<std::size_t>(w));
  std::vector<int> col_end(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x) {
    col_begin[static_cast<std::size_t>(x)] = CellBegin(x, w, src_w);
    col_end[static_cast<std::size_t>(x)] = CellEnd(x, w, src_w);
  }

  std::vector<std::uint8_t> merged(rows.bytes_per_line());
  for (int y = 0; y < h; ++y) {
    std::fill(merged.begin(), merged.end(), std::uint8_t{0});
    const int row_end = CellEnd(y, h, src_h);
    for (int sy = CellBegin(y, h, src_h); sy < row_end; ++sy) rows.OrRowInto(sy, merged);
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const auto i = static_cast<std::size_t>(x);
      out[x] = AnySet(merged, col_begin[i], col_end[i]) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
  }
  return result;
}

}  // namespace

QImage ScaleAnyBlack(const BlackRuns& source, QSize size) {
  if (source.isNull() || size.isEmpty()) return {};
  return ScaleRows(RunRows(source), size);
}
