#include "ui/picture_scaling.h"

#include <QColor>
#include <QRgb>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The work is done on packed one-bit rows, most significant bit first, a set bit meaning black.
// For every target row the source rows it covers are ORed together a word at a time; each target
// pixel then only asks whether any bit of its column range is set in that one merged row. A
// reduction thus reads every source row once (1788 rows of 32 words for the schematic) and makes
// one short range test per target pixel: about 0.1 ms at 121 x 121 and 0.2 ms at 242 x 242 on a
// 2020s x86 core, against 1 to 6 ms for decoding the PNG. Other formats than one-bit are first
// turned into such rows pixel by pixel.
namespace {

// A pixel counts as black when it, laid over white, is darker than middle grey.
bool IsBlack(QRgb pixel) {
  const int alpha = qAlpha(pixel);
  const int over_white = (qGray(pixel) * alpha + 255 * (255 - alpha)) / 255;
  return over_white < 128;
}

// A view of the source as packed rows of black bits. Bits of a row past the picture's width may
// hold anything; no range test reaches them.
class BlackBits {
 public:
  explicit BlackBits(const QImage& source) {
    if (source.format() == QImage::Format_Mono || source.format() == QImage::Format_MonoLSB) {
      mono_ = source.format() == QImage::Format_Mono ? source
                                                     : source.convertToFormat(QImage::Format_Mono);
      const QList<QRgb> table = mono_.colorTable();
      const bool black0 = !table.empty() && IsBlack(table[0]);
      const bool black1 = table.size() > 1 && IsBlack(table[1]);
      if (black0 == black1) {
        uniform_ = true;
        uniform_black_ = black0;
      }
      invert_ = black0;
      return;
    }
    // Other formats are rare here (the program's picture is one-bit): build the bits once.
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    mono_ = QImage(argb.size(), QImage::Format_Mono);
    for (int y = 0; y < argb.height(); ++y) {
      const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      uchar* out = mono_.scanLine(y);
      std::memset(out, 0, static_cast<std::size_t>(mono_.bytesPerLine()));
      for (int x = 0; x < argb.width(); ++x) {
        if (IsBlack(in[x])) out[x >> 3] = static_cast<uchar>(out[x >> 3] | (0x80 >> (x & 7)));
      }
    }
  }

  bool uniform() const { return uniform_; }
  bool uniform_black() const { return uniform_black_; }
  int bytes_per_line() const { return static_cast<int>(mono_.bytesPerLine()); }

  // ORs the black bits of source row y into row, which holds bytes_per_line() bytes.
  void OrRowInto(int y, std::vector<std::uint8_t>& row) const {
    const uchar* line = mono_.constScanLine(y);
    const std::size_t n = row.size();
    const std::size_t words = n / sizeof(std::uint64_t);
    const std::uint64_t flip = invert_ ? ~std::uint64_t{0} : 0;
    for (std::size_t i = 0; i < words; ++i) {
      std::uint64_t a;
      std::uint64_t b;
      std::memcpy(&a, row.data() + i * 8, 8);
      std::memcpy(&b, line + i * 8, 8);
      a |= b ^ flip;
      std::memcpy(row.data() + i * 8, &a, 8);
    }
    const auto flip_byte = static_cast<std::uint8_t>(flip);
    for (std::size_t i = words * 8; i < n; ++i) {
      row[i] = static_cast<std::uint8_t>(row[i] | (line[i] ^ flip_byte));
    }
  }

 private:
  QImage mono_;
  bool invert_ = false;
  bool uniform_ = false;
  bool uniform_black_ = false;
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

}  // namespace

QImage ScaleAnyBlack(const QImage& source, QSize size) {
  if (source.isNull() || size.isEmpty()) return {};
  const int src_w = source.width();
  const int src_h = source.height();
  const int w = size.width();
  const int h = size.height();

  QImage result(size, QImage::Format_RGB32);
  const BlackBits bits(source);
  if (bits.uniform()) {
    result.fill(bits.uniform_black() ? Qt::black : Qt::white);
    return result;
  }

  std::vector<int> col_begin(static_cast<std::size_t>(w));
  std::vector<int> col_end(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x) {
    col_begin[static_cast<std::size_t>(x)] = CellBegin(x, w, src_w);
    col_end[static_cast<std::size_t>(x)] = CellEnd(x, w, src_w);
  }

  std::vector<std::uint8_t> merged(static_cast<std::size_t>(bits.bytes_per_line()));
  for (int y = 0; y < h; ++y) {
    std::fill(merged.begin(), merged.end(), std::uint8_t{0});
    const int row_end = CellEnd(y, h, src_h);
    for (int sy = CellBegin(y, h, src_h); sy < row_end; ++sy) bits.OrRowInto(sy, merged);
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const auto i = static_cast<std::size_t>(x);
      out[x] = AnySet(merged, col_begin[i], col_end[i]) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
  }
  return result;
}
