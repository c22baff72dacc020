/*
 * Packs a QImage into a flat block of bytes and rebuilds one from such a block. Encoding writes
 * the header, the colour table and the rows; decoding checks the header's fields against each
 * other and against the block's exact size before it builds an image on the pixels. Loading from a
 * resource hands the decoder either the resource's own memory or an unpacked temporary, which
 * decides whether a deep copy is needed.
 */
#include "ui/raw_picture.h"

#include <QList>
#include <QResource>
#include <cstdint>
#include <cstring>

#include "ui/little_endian.h"

namespace {

using little_endian::Get16;
using little_endian::Get32;
using little_endian::Put16;
using little_endian::Put32;

constexpr char kMagic[4] = {'V', 'P', 'I', 'C'};
constexpr qsizetype kHeaderSize = 16;
constexpr int kMaxSide = 0xFFFF;
constexpr std::uint32_t kMaxColours = 256;

// Takes a plain int so that a number read from the header can be tested before it is cast to
// QImage::Format.
bool IsStoredFormat(int format) {
  switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB888:
    case QImage::Format_RGBA8888:
      return true;
    default:
      return false;
  }
}

// Both callers have passed IsStoredFormat first, so the default case stands for RGBA8888.
int BitsPerPixel(QImage::Format format) {
  switch (format) {
    case QImage::Format_Mono:
      return 1;
    case QImage::Format_Indexed8:
      return 8;
    case QImage::Format_RGB888:
      return 24;
    default:
      return 32;
  }
}

}  // namespace

QByteArray EncodeRawPicture(const QImage& image) {
  // The row length has its own limit because it too goes into a 16-bit field: an RGBA8888 row
  // reaches 65532 bytes at 16383 pixels.
  if (image.isNull() || !IsStoredFormat(image.format()) || image.width() > kMaxSide ||
      image.height() > kMaxSide || image.bytesPerLine() > kMaxSide) {
    return {};
  }
  const QList<QRgb> colours = image.colorTable();
  QByteArray out;
  out.reserve(kHeaderSize + 4 * colours.size() + image.sizeInBytes());
  out.append(kMagic, sizeof kMagic);
  Put16(out, image.width());
  Put16(out, image.height());
  Put16(out, image.format());
  Put16(out, static_cast<int>(image.bytesPerLine()));
  Put32(out, static_cast<std::uint32_t>(colours.size()));
  for (const QRgb colour : colours) Put32(out, colour);
  // Only the pixels are copied; the padding at the end of each row, which QImage leaves
  // uninitialised, is written as zero bits so that the same picture always gives the same bytes.
  const qsizetype bits = static_cast<qsizetype>(image.width()) * BitsPerPixel(image.format());
  const qsizetype whole_bytes = bits / 8;
  const int spare_bits = static_cast<int>(bits % 8);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const char*>(image.constScanLine(y));
    QByteArray row(image.bytesPerLine(), '\0');
    std::memcpy(row.data(), line, static_cast<std::size_t>(whole_bytes));
    if (spare_bits != 0) {
      // Keeps the leftmost spare_bits pixels of a Mono row's last, partly used byte. With 3 spare
      // bits, 0xFF00 >> 3 is 0x1FE0, whose low byte 0xE0 masks the top three bits.
      row[whole_bytes] = static_cast<char>(line[whole_bytes] & (0xFF00 >> spare_bits));
    }
    out.append(row);
  }
  return out;
}

QImage WrapRawPicture(const uchar* bytes, qsizetype size) {
  // The size is tested before the magic and the header fields are read, so a short block is never
  // read past its end.
  if (bytes == nullptr || size < kHeaderSize || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
    return {};
  }
  const int width = Get16(bytes + 4);
  const int height = Get16(bytes + 6);
  const int format_number = Get16(bytes + 8);
  const int bytes_per_line = Get16(bytes + 10);
  const std::uint32_t colour_count = Get32(bytes + 12);
  if (!IsStoredFormat(format_number) || width == 0 || height == 0 || bytes_per_line % 4 != 0 ||
      colour_count > kMaxColours) {
    return {};
  }
  const auto format = static_cast<QImage::Format>(format_number);
  const bool indexed = format == QImage::Format_Mono || format == QImage::Format_Indexed8;
  // An indexed format needs a colour table and a direct one must have none.
  if (indexed != (colour_count > 0) || (format == QImage::Format_Mono && colour_count != 2)) {
    return {};
  }
  // Rounded up to whole bytes: a Mono row of 10 pixels needs (10 + 7) / 8 = 2.
  const qsizetype min_bytes_per_line =
      (static_cast<qsizetype>(width) * BitsPerPixel(format) + 7) / 8;
  const qsizetype pixels_at = kHeaderSize + 4 * static_cast<qsizetype>(colour_count);
  if (bytes_per_line < min_bytes_per_line ||
      size != pixels_at + static_cast<qsizetype>(height) * bytes_per_line) {
    return {};
  }

  const uchar* pixels = bytes + pixels_at;
  QImage image(pixels, width, height, bytes_per_line, format);
  // QImage reads its rows a word at a time in places; unaligned rows get a copy of their own.
  if (reinterpret_cast<std::uintptr_t>(pixels) % 4 != 0) image = image.copy();
  if (indexed) {
    QList<QRgb> colours(static_cast<qsizetype>(colour_count));
    for (qsizetype i = 0; i < colours.size(); ++i) colours[i] = Get32(bytes + kHeaderSize + 4 * i);
    image.setColorTable(colours);
  }
  return image;
}

QImage LoadRawPicture(const QString& path) {
  const QResource resource(path);
  if (!resource.isValid()) return {};
  if (resource.compressionAlgorithm() == QResource::NoCompression) {
    return WrapRawPicture(resource.data(), resource.size());
  }
  // The unpacked bytes die with this function, so the image is deep-copied before it returns.
  const QByteArray unpacked = resource.uncompressedData();
  return WrapRawPicture(reinterpret_cast<const uchar*>(unpacked.constData()), unpacked.size())
      .copy();
}
