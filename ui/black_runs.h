// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A black-on-white line drawing stored as the runs of black pixels in each row: the form in
// which the program keeps its schematic. A 2004 x 1788 drawing of thin strokes holds some
// 5000 runs, 26 KB against 450 KB of packed one-bit rows, so start-up reads and keeps resident
// a fraction of the memory, and the any-black scaling marks whole runs instead of ORing words.
//
// The stored layout, all numbers little-endian:
//
//   offset      size  field
//        0         4  "VRUN"
//        4         2  width in pixels
//        6         2  height in pixels
//        8         4  number of runs, n
//       12  4*(h+1)  row starts: row y's runs are runs[start[y]] up to runs[start[y+1]];
//                     start[0] is 0 and start[h] is n, and the starts never decrease
//        …       4*n  the runs, each two uint16: first black pixel, one past the last; within a
//                     row ascending, not touching, and inside the width
//
// The program only reads this layout; tools/schematic writes it (black_runs_encoder.h).
class BlackRuns {
 public:
  struct Run {
    int begin;
    int end;
  };

  // The layout's first four bytes, and the size of the fields before the row starts.
  static constexpr char kMagic[4] = {'V', 'R', 'U', 'N'};
  static constexpr qsizetype kHeaderSize = 12;

  // A null picture.
  BlackRuns() = default;

  // The picture in bytes, sharing them (QByteArray is implicitly shared; one made with
  // QByteArray::fromRawData must outlive this). Null unless bytes hold a whole picture in the
  // stored layout that keeps every rule above.
  static BlackRuns FromBytes(const QByteArray& bytes);

  // The picture in the resource at path (":/schematic.runs"), read in place when the resource
  // is stored uncompressed and unpacked otherwise. Null when missing or malformed.
  static BlackRuns FromResource(const QString& path);

  bool isNull() const { return bytes_.isEmpty(); }
  int width() const { return width_; }
  int height() const { return height_; }
  qsizetype runCount() const { return run_count_; }

  // The runs of row y, 0 <= y < height(): indices [RowBegin(y), RowEnd(y)) for run().
  qsizetype RowBegin(int y) const;
  qsizetype RowEnd(int y) const { return RowBegin(y + 1); }
  Run run(qsizetype index) const;

 private:
  QByteArray bytes_;
  int width_ = 0;
  int height_ = 0;
  qsizetype run_count_ = 0;
};
