// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QByteArray>
#include <QImage>
#include <QTest>
#include <QtEndian>
#include <functional>

#include "tests/ui/picture_support.h"
#include "tools/schematic/black_runs_encoder.h"
#include "ui/black_runs.h"
#include "ui/resource_init.h"

namespace {

// A one-bit picture whose black pixels fall on a diagonal pattern, some alone, some in runs.
QImage Pattern(int width, int height) {
  QImage mono(width, height, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < height; ++y) {
    // In a one-bit image setPixel takes an index into the colour table, so 0 is black. Black
    // pixels in a row lie five columns apart: 13 x 5 pixels have them at 0, 5, 10 in row 0 and at
    // 3, 8 in row 3, and 3 + 3 + 3 + 2 + 2 makes the 13 runs expected below.
    for (int x = 0; x < width; ++x) mono.setPixel(x, y, (x * 7 + y * 3) % 5 == 0 ? 0u : 1u);
  }
  return mono;
}

// Writes two bytes in place, low byte first. The offset is not checked, so the caller must keep it
// within the array.
void Set16(QByteArray& bytes, qsizetype at, int value) {
  qToLittleEndian(static_cast<quint16>(value), bytes.data() + at);
}
void Set32(QByteArray& bytes, qsizetype at, quint32 value) {
  qToLittleEndian(value, bytes.data() + at);
}

using Damage = std::function<void(QByteArray&)>;

}  // namespace

// Pictures are encoded, read back and compared pixel by pixel; then one valid encoding is damaged
// in one way per row and must be refused; last, the pictures built into the program are loaded.
class TestStoredPictures : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InitResources(); }
  void runsRoundTrip_data();
  void runsRoundTrip();
  void runsRejectsDamage_data();
  void runsRejectsDamage();
  void compiledInPictures();
};

void TestStoredPictures::runsRoundTrip_data() {
  QTest::addColumn<QImage>("image");
  QTest::addColumn<qsizetype>("runs");
  QImage strokes(20, 4, QImage::Format_ARGB32);
  strokes.fill(Qt::transparent);  // transparent counts as white
  for (int x = 0; x < 20; ++x) strokes.setPixel(x, 0, qRgb(0, 0, 0));       // a whole row
  for (int x : {0, 2, 19}) strokes.setPixel(x, 2, qRgba(30, 30, 30, 255));  // three dots
  for (int x = 5; x < 9; ++x) strokes.setPixel(x, 3, qRgba(0, 0, 0, 60));   // too faint
  // Row 0 is one run and row 2 has three; rows 1 and 3 have none, which makes four.
  QTest::newRow("runs to the edges, a blank row, faint ink") << strokes << qsizetype{4};
  QTest::newRow("the one-bit test pattern")
      << Pattern(13, 5).convertToFormat(QImage::Format_ARGB32) << qsizetype{13};
}

void TestStoredPictures::runsRoundTrip() {
  QFETCH(QImage, image);
  QFETCH(qsizetype, runs);
  const BlackRuns picture = BlackRuns::FromBytes(EncodeBlackRuns(image));
  QVERIFY(!picture.isNull());
  QCOMPARE(picture.runCount(), runs);
  const QImage back = ImageOf(picture);
  QCOMPARE(back.size(), image.size());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The source is judged by IsBlackPixel, so its transparent and faint pixels must come back
      // as white.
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
  // The starts have one entry more than there are rows; the last one closes the last row and must
  // equal the run count, 3.
  QTest::newRow("last start not the count") << Damage([](QByteArray& b) { Set32(b, 20, 2); });
  QTest::newRow("start past the count") << Damage([](QByteArray& b) { Set32(b, 16, 4); });
  // A run is stored as its start and the column after its end, two bytes each. Byte 26 is the
  // first run's end, so it becomes [1,1).
  QTest::newRow("empty run") << Damage([](QByteArray& b) { Set16(b, 26, 1); });
  QTest::newRow("run past the width") << Damage([](QByteArray& b) { Set16(b, 34, 9); });
  // The second run becomes [3,6), directly after [1,3); pixels that adjoin must form a single run.
  QTest::newRow("runs touching") << Damage([](QByteArray& b) { Set16(b, 28, 3); });
  // Both ends are set, giving [0,1): not empty and within the width, so only its place after [1,3)
  // is wrong.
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
  // 12 bytes of header, three starts of 4 bytes and three runs of 4 bytes. The offsets in the rows
  // above depend on this layout.
  QCOMPARE(bytes.size(), 36);
  // The undamaged bytes must be accepted first, or the null picture below would not show that the
  // damage caused it.
  QCOMPARE(BlackRuns::FromBytes(bytes).runCount(), 3);
  damage(bytes);
  QVERIFY(BlackRuns::FromBytes(bytes).isNull());
}

void TestStoredPictures::compiledInPictures() {
  const QImage icon(QStringLiteral(":/mainicon.png"));
  // A picture that cannot be loaded has the size 0 x 0, so the size check also finds a missing
  // resource.
  QCOMPARE(icon.size(), QSize(32, 32));
  QCOMPARE(icon.format(), QImage::Format_Indexed8);
  QVERIFY(icon.colorCount() <= 17);       // the 16 VGA colours and transparency
  QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);  // the sky above the buildings is transparent

  const QImage about(QStringLiteral(":/about.png"));
  QCOMPARE(about.size(), QSize(61, 53));
  QVERIFY(!about.hasAlphaChannel());
  QCOMPARE(about.depth(), 32);  // true colour

  for (const char* glyph : {":/ok_glyph.png", ":/close_glyph.png"}) {
    const QImage image{QString::fromLatin1(glyph)};
    QCOMPARE(image.size(), QSize(18, 18));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
  }

  const BlackRuns schematic = BlackRuns::FromResource(QStringLiteral(":/schematic.runs"));
  QCOMPARE(QSize(schematic.width(), schematic.height()), QSize(2004, 1788));
  QVERIFY(schematic.runCount() > 1000);

  QVERIFY(BlackRuns::FromResource(QStringLiteral(":/no-such.runs")).isNull());
  // This resource exists but holds a PNG, so it must be refused for its contents.
  QVERIFY(BlackRuns::FromResource(QStringLiteral(":/about.png")).isNull());
}

QTEST_MAIN(TestStoredPictures)
#include "tst_stored_pictures.moc"
