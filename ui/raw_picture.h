#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The program's compiled-in pictures are stored in the layout a QImage has in memory, so that
// start-up wraps them where they lie instead of decoding a compressed file: no image reader,
// no image-format plugins, no copy. The layout, all numbers little-endian:
//
//   offset  size  field
//        0     4  "VPIC"
//        4     2  width in pixels
//        6     2  height in pixels
//        8     2  QImage::Format: Mono, Indexed8, RGB888 or RGBA8888, whose rows are bytes
//                 in a fixed order on every machine
//       10     2  bytes per line, a multiple of 4 and at least what the width needs
//       12     4  number of colour-table entries (0 to 256; 2 for Mono)
//       16   4*n  the colour table, one QRgb (0xAARRGGBB) each
//        …  h*bpl the rows, top first, exactly as QImage::constScanLine holds them
//
// Everything after the header is 4-byte aligned relative to its start, so a picture that the
// resource compiler leaves uncompressed and 4-byte aligned is used in place.

// The picture in the stored layout. image must be of one of the formats above and at most
// 65535 pixels each way; otherwise the result is empty.
QByteArray EncodeRawPicture(const QImage& image);

// The picture that bytes holds, sharing bytes' memory (read-only) where it is 4-byte aligned
// and copying it otherwise; the caller keeps bytes alive as long as the image or any copy of it
// exists. A null image when bytes is not a whole picture in the stored layout.
QImage WrapRawPicture(const uchar* bytes, qsizetype size);

// The picture stored in the resource at path (":/schematic.pic"). A compiled-in, uncompressed
// resource lives as long as the program, so the image normally shares its memory; a compressed
// one is unpacked into a copy. A null image when the resource is missing or malformed.
QImage LoadRawPicture(const QString& path);
