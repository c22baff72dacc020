// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/black_runs.h"

#include <QResource>
#include <QtEndian>
#include <cstdint>
#include <cstring>

namespace {

// Reads a picture stored as runs of black pixels. FromResource finds the bytes and passes them to
// FromBytes, which either rejects them with a null picture or keeps them as they are; RowBegin and
// run then decode numbers from those bytes on each call, without bounds checks of their own.
int Get16(const void* at) { return qFromLittleEndian<quint16>(at); }
std::uint32_t Get32(const void* at) { return qFromLittleEndian<quint32>(at); }

}  // namespace

BlackRuns BlackRuns::FromBytes(const QByteArray& bytes) {
  const char* data = bytes.constData();
  if (bytes.size() < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) return {};
  const int width = Get16(data + 4);
  const int height = Get16(data + 6);
  const std::uint32_t runs = Get32(data + 8);
  const qsizetype starts_at = kHeaderSize;
  const qsizetype runs_at = starts_at + 4 * (static_cast<qsizetype>(height) + 1);
  // The size must match exactly, which keeps the reads below inside the buffer: height 2 with 3
  // runs needs 12 + 12 + 12 = 36 bytes.
  if (width == 0 || height == 0 || bytes.size() != runs_at + 4 * static_cast<qsizetype>(runs)) {
    return {};
  }
  // Every rule is checked once here, so that reading a run later needs no check.
  if (Get32(data + starts_at) != 0 || Get32(data + runs_at - 4) != runs) return {};
  std::uint32_t row_start = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t row_end = Get32(data + starts_at + 4 * (static_cast<qsizetype>(y) + 1));
    if (row_end < row_start || row_end > runs) return {};
    int previous_end = -1;
    for (std::uint32_t i = row_start; i < row_end; ++i) {
      const char* run = data + runs_at + 4 * static_cast<qsizetype>(i);
      const int begin = Get16(run);
      const int end = Get16(run + 2);
      // Starting previous_end at -1 lets a row's first run begin at 0; afterwards a run beginning
      // where the last ended is refused as touching.
      if (begin <= previous_end || begin >= end || end > width) return {};
      previous_end = end;
    }
    row_start = row_end;
  }

  BlackRuns picture;
  picture.bytes_ = bytes;
  picture.width_ = width;
  picture.height_ = height;
  picture.run_count_ = static_cast<qsizetype>(runs);
  return picture;
}

BlackRuns BlackRuns::FromResource(const QString& path) {
  const QResource resource(path);
  if (!resource.isValid()) return {};
  // The uncompressed bytes are wrapped without a copy, so the resource must stay registered while
  // the picture is in use.
  if (resource.compressionAlgorithm() == QResource::NoCompression) {
    return FromBytes(
        QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size()));
  }
  return FromBytes(resource.uncompressedData());
}

// Also valid for y == height(), the closing entry that RowEnd reads for the last row.
qsizetype BlackRuns::RowBegin(int y) const {
  return static_cast<qsizetype>(Get32(bytes_.constData() + kHeaderSize + 4 * y));
}

BlackRuns::Run BlackRuns::run(qsizetype index) const {
  const char* at =
      bytes_.constData() + kHeaderSize + 4 * (static_cast<qsizetype>(height_) + 1) + 4 * index;
  return {Get16(at), Get16(at + 2)};
}
