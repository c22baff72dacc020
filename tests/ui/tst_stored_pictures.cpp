#include <QByteArray>
#include <QImage>
#include <QList>
#include <QTest>
#include <QtEndian>
#include <cstring>
#include <functional>

#include "ui/black_runs.h"
#include "ui/raw_picture.h"
#include "ui/resource_init.h"

namespace {

// A picture whose every pixel differs from its neighbours', in the given format.
QImage Pattern(QImage::Format format, int width, int height) {
  QImage argb(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      argb.setPixel(x, y, qRgba(17 * x, 29 * y, 5 * (x + y), 255 - 40 * ((x + y) % 3)));
    }
  }
  if (format == QImage::Format_Mono) {
    QImage mono(width, height, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) mono.setPixel(x, y, (x * 7 + y * 3) % 5 == 0 ? 0u : 1u);
    }
    return mono;
  }
  if (format == QImage::Format_Indexed8) return argb.convertToFormat(format, Qt::ThresholdDither);
  if (format == QImage::Format_RGB888)
    return argb.convertToFormat(QImage::Format_RGB32).convertToFormat(format);
  return argb.convertToFormat(format);
}

QImage Wrap(const QByteArray& bytes) {
  return WrapRawPicture(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}

void Set16(QByteArray& bytes, qsizetype at, int value) {
  qToLittleEndian(static_cast<quint16>(value), bytes.data() + at);
}
void Set32(QByteArray& bytes, qsizetype at, quint32 value) {
  qToLittleEndian(value, bytes.data() + at);
}

using Damage = std::function<void(QByteArray&)>;

}  // namespace

class TestStoredPictures : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InitResources(); }
  void rawRoundTrip_data();
  void rawRoundTrip();
  void rawPaddingDoesNotReachTheBytes();
  void rawSharesAlignedMemoryAndCopiesOtherwise();
  void rawRejectsDamage_data();
  void rawRejectsDamage();
  void runsRoundTrip_data();
  void runsRoundTrip();
  void runsRejectsDamage_data();
  void runsRejectsDamage();
  void compiledInPictures();
};

void TestStoredPictures::rawRoundTrip_data() {
  QTest::addColumn<QImage>("image");
  // Widths that leave part of a byte or of a 4-byte row unused.
  QTest::newRow("one bit, 13 wide") << Pattern(QImage::Format_Mono, 13, 5);
  QTest::newRow("palette with transparency") << Pattern(QImage::Format_Indexed8, 5, 4);
  QTest::newRow("24 bits, 7 wide") << Pattern(QImage::Format_RGB888, 7, 3);
  QTest::newRow("32 bits with alpha") << Pattern(QImage::Format_RGBA8888, 3, 2);
}

void TestStoredPictures::rawRoundTrip() {
  QFETCH(QImage, image);
  const QByteArray bytes = EncodeRawPicture(image);
  const QImage back = Wrap(bytes);
  QCOMPARE(back.format(), image.format());
  QCOMPARE(back.size(), image.size());
  QCOMPARE(back.colorTable(), image.colorTable());
  QCOMPARE(back.convertToFormat(QImage::Format_ARGB32),
           image.convertToFormat(QImage::Format_ARGB32));
}

void TestStoredPictures::rawPaddingDoesNotReachTheBytes() {
  // The same pixels over rows whose unused bytes and bits hold different leftovers.
  for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_RGB888}) {
    const QImage clean = Pattern(format, 13, 3);
    QByteArray dirty_rows(clean.sizeInBytes(), '\xA5');
    QImage dirty(reinterpret_cast<uchar*>(dirty_rows.data()), clean.width(), clean.height(),
                 clean.bytesPerLine(), format);
    dirty.setColorTable(clean.colorTable());
    for (int y = 0; y < clean.height(); ++y) {
      for (int x = 0; x < clean.width(); ++x) {
        dirty.setPixel(x, y,
                       format == QImage::Format_Mono ? static_cast<uint>(clean.pixelIndex(x, y))
                                                     : clean.pixel(x, y));
      }
    }
    QCOMPARE(EncodeRawPicture(dirty), EncodeRawPicture(clean));
  }
}

void TestStoredPictures::rawSharesAlignedMemoryAndCopiesOtherwise() {
  const QByteArray bytes = EncodeRawPicture(Pattern(QImage::Format_Indexed8, 6, 4));
  const qsizetype pixels_at = bytes.size() - 4 * 8;  // 4 rows of 8 bytes
  QByteArray storage(bytes.size() + 8, '\0');
  const auto* base = reinterpret_cast<const uchar*>(storage.constData());
  const auto aligned = static_cast<qsizetype>((4 - reinterpret_cast<quintptr>(base) % 4) % 4);
  for (const qsizetype offset : {aligned, aligned + 1}) {
    std::memcpy(storage.data() + offset, bytes.constData(), static_cast<size_t>(bytes.size()));
    const QImage image = WrapRawPicture(base + offset, bytes.size());
    QCOMPARE(image, Wrap(bytes));
    QCOMPARE(image.constBits() == base + offset + pixels_at, offset == aligned);
  }
}

void TestStoredPictures::rawRejectsDamage_data() {
  QTest::addColumn<Damage>("damage");
  QTest::newRow("empty") << Damage([](QByteArray& b) { b.clear(); });
  QTest::newRow("wrong magic") << Damage([](QByteArray& b) { b[0] = 'X'; });
  QTest::newRow("a byte short") << Damage([](QByteArray& b) { b.chop(1); });
  QTest::newRow("a byte over") << Damage([](QByteArray& b) { b.append('\0'); });
  QTest::newRow("zero width") << Damage([](QByteArray& b) { Set16(b, 4, 0); });
  QTest::newRow("32 bits in host order")
      << Damage([](QByteArray& b) { Set16(b, 8, QImage::Format_RGB32); });
  QTest::newRow("row not a multiple of 4") << Damage([](QByteArray& b) { Set16(b, 10, 6); });
  QTest::newRow("row narrower than the width") << Damage([](QByteArray& b) { Set16(b, 4, 9); });
  QTest::newRow("palette without colours") << Damage([](QByteArray& b) { Set32(b, 12, 0); });
  QTest::newRow("more colours than 256") << Damage([](QByteArray& b) { Set32(b, 12, 257); });
}

void TestStoredPictures::rawRejectsDamage() {
  QFETCH(Damage, damage);
  QByteArray bytes = EncodeRawPicture(Pattern(QImage::Format_Indexed8, 6, 4));
  QVERIFY(!Wrap(bytes).isNull());
  damage(bytes);
  QVERIFY(Wrap(bytes).isNull());
}

void TestStoredPictures::runsRoundTrip_data() {
  QTest::addColumn<QImage>("image");
  QTest::addColumn<qsizetype>("runs");
  QImage strokes(20, 4, QImage::Format_ARGB32);
  strokes.fill(Qt::transparent);  // transparent counts as white
  for (int x = 0; x < 20; ++x) strokes.setPixel(x, 0, qRgb(0, 0, 0));       // a whole row
  for (int x : {0, 2, 19}) strokes.setPixel(x, 2, qRgba(30, 30, 30, 255));  // three dots
  for (int x = 5; x < 9; ++x) strokes.setPixel(x, 3, qRgba(0, 0, 0, 60));   // too faint
  QTest::newRow("runs to the edges, a blank row, faint ink") << strokes << qsizetype{4};
  QTest::newRow("the one-bit test pattern")
      << Pattern(QImage::Format_Mono, 13, 5).convertToFormat(QImage::Format_ARGB32)
      << qsizetype{13};
}

void TestStoredPictures::runsRoundTrip() {
  QFETCH(QImage, image);
  QFETCH(qsizetype, runs);
  const BlackRuns picture = BlackRuns::FromBytes(EncodeBlackRuns(image));
  QVERIFY(!picture.isNull());
  QCOMPARE(picture.runCount(), runs);
  const QImage back = picture.ToImage();
  QCOMPARE(back.size(), image.size());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      QCOMPARE(back.pixelIndex(x, y) == 0, IsBlackPixel(image.pixel(x, y)));
    }
  }
}

void TestStoredPictures::runsRejectsDamage_data() {
  // The picture below is 8 x 2 with runs [1,3) and [5,6) in row 0 and [0,8) in row 1: header
  // 12 bytes, starts 0, 2, 3 at 12, 16, 20, runs at 24, 28, 32.
  QTest::addColumn<Damage>("damage");
  QTest::newRow("wrong magic") << Damage([](QByteArray& b) { b[1] = 'X'; });
  QTest::newRow("a byte short") << Damage([](QByteArray& b) { b.chop(1); });
  QTest::newRow("run count off") << Damage([](QByteArray& b) { Set32(b, 8, 2); });
  QTest::newRow("first start not 0") << Damage([](QByteArray& b) { Set32(b, 12, 1); });
  QTest::newRow("last start not the count") << Damage([](QByteArray& b) { Set32(b, 20, 2); });
  QTest::newRow("start past the count") << Damage([](QByteArray& b) { Set32(b, 16, 4); });
  QTest::newRow("empty run") << Damage([](QByteArray& b) { Set16(b, 26, 1); });
  QTest::newRow("run past the width") << Damage([](QByteArray& b) { Set16(b, 34, 9); });
  QTest::newRow("runs touching") << Damage([](QByteArray& b) { Set16(b, 28, 3); });
  QTest::newRow("runs out of order") << Damage([](QByteArray& b) {
    Set16(b, 28, 0);
    Set16(b, 30, 1);
  });
}

void TestStoredPictures::runsRejectsDamage() {
  QFETCH(Damage, damage);
  QImage image(8, 2, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int x : {1, 2, 5}) image.setPixel(x, 0, qRgb(0, 0, 0));
  for (int x = 0; x < 8; ++x) image.setPixel(x, 1, qRgb(0, 0, 0));
  QByteArray bytes = EncodeBlackRuns(image);
  QCOMPARE(bytes.size(), 36);
  QCOMPARE(BlackRuns::FromBytes(bytes).runCount(), 3);
  damage(bytes);
  QVERIFY(BlackRuns::FromBytes(bytes).isNull());
}

void TestStoredPictures::compiledInPictures() {
  const QImage icon = LoadRawPicture(QStringLiteral(":/mainicon.pic"));
  QCOMPARE(icon.size(), QSize(32, 32));
  QCOMPARE(icon.format(), QImage::Format_Indexed8);
  QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);  // the sky above the buildings is transparent

  const QImage about = LoadRawPicture(QStringLiteral(":/about.pic"));
  QCOMPARE(about.size(), QSize(61, 53));
  QVERIFY(!about.hasAlphaChannel());

  for (const char* glyph : {":/ok_glyph.pic", ":/close_glyph.pic"}) {
    const QImage image = LoadRawPicture(QString::fromLatin1(glyph));
    QCOMPARE(image.size(), QSize(18, 18));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
  }

  const BlackRuns schematic = BlackRuns::FromResource(QStringLiteral(":/schematic.runs"));
  QCOMPARE(QSize(schematic.width(), schematic.height()), QSize(2004, 1788));
  QVERIFY(schematic.runCount() > 1000);

  QVERIFY(LoadRawPicture(QStringLiteral(":/no-such.pic")).isNull());
  QVERIFY(BlackRuns::FromResource(QStringLiteral(":/no-such.runs")).isNull());
  QVERIFY(BlackRuns::FromResource(QStringLiteral(":/about.pic")).isNull());
}

QTEST_MAIN(TestStoredPictures)
#include "tst_stored_pictures.moc"
