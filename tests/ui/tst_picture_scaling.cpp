// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QImage>
#include <QList>
#include <QStringList>
#include <QTest>

#include "tests/ui/picture_support.h"
#include "tools/schematic/black_runs_encoder.h"
#include "ui/black_runs.h"
#include "ui/picture_scaling.h"
#include "ui/resource_init.h"

namespace {

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// A one-bit picture drawn as text: '#' black, anything else white. Colour 0 is black and 1 is
// white, as in the program's schematic.
QImage FromRows(const QStringList& rows) {
  QImage image(static_cast<int>(rows.first().size()), static_cast<int>(rows.size()),
               QImage::Format_Mono);
  image.setColorTable({kBlack, kWhite});
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, rows[y][x] == QLatin1Char('#') ? 0u : 1u);
    }
  }
  return image;
}

// The picture as text; a pixel that is neither pure black nor pure white shows as '?'.
QStringList ToRows(const QImage& image) {
  QStringList rows;
  for (int y = 0; y < image.height(); ++y) {
    QString row;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      row += p == qRgb(0, 0, 0) ? QLatin1Char('#')
             : p == kWhite      ? QLatin1Char('.')
                                : QLatin1Char('?');
    }
    rows << row;
  }
  return rows;
}

// The target pixel along one axis whose cell [i*len/n, (i+1)*len/n) holds source pixel s,
// for a reduction (n <= len): the largest i with i*len/n <= s.
int CellOf(int s, int n, int len) { return ((s + 1) * n - 1) / len; }

BlackRuns Schematic() {
  InitResources();
  return BlackRuns::FromResource(QStringLiteral(":/schematic.runs"));
}

BlackRuns Runs(const QImage& image) { return BlackRuns::FromBytes(EncodeBlackRuns(image)); }

}  // namespace

class TestPictureScaling : public QObject {
  Q_OBJECT

 private slots:
  void cellRule_data();
  void cellRule();
  void blackInEveryFormat_data();
  void blackInEveryFormat();
  void thinLineSurvivesWherePlainScalingLosesIt();
  void nothingToScale();
  void schematicIsTheStoredOneBitPicture();
  void schematicKeepsEveryStroke_data();
  void schematicKeepsEveryStroke();
};

void TestPictureScaling::cellRule_data() {
  QTest::addColumn<QStringList>("source");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QStringList>("expected");

  // 20 across 3: cells [0,6), [6,13), [13,20).
  QTest::newRow("one-pixel column in the middle cell")
      << QStringList{".........#..........", "...................."} << QSize(3, 1)
      << QStringList{".#."};
  // 7 across 3: [0,2), [2,4), [4,7); 5 down 2: [0,2), [2,5).
  QTest::newRow("last pixel lands in the last cell")
      << QStringList{".......", ".......", ".......", ".......", "......#"} << QSize(3, 2)
      << QStringList{"...", "..#"};
  QTest::newRow("a cell boundary splits neighbours")
      << QStringList{".#......", "..#....."} << QSize(4, 2) << QStringList{"#...", ".#.."};
  QTest::newRow("width and height scale on their own")
      << QStringList{"#.....", ".....#"} << QSize(3, 2) << QStringList{"#..", "..#"};
  QTest::newRow("uneven cells 5 across 2")
      << QStringList{"#....", "....#", ".#..."} << QSize(2, 1) << QStringList{"##"};
  QTest::newRow("same size copies")
      << QStringList{"#.#", ".#.", "..#"} << QSize(3, 3) << QStringList{"#.#", ".#.", "..#"};
  QTest::newRow("enlarging repeats pixels")
      << QStringList{"#.", ".#"} << QSize(4, 4) << QStringList{"##..", "##..", "..##", "..##"};
  QTest::newRow("white stays white") << QStringList{"........", "........", "........"}
                                     << QSize(3, 2) << QStringList{"...", "..."};
  QTest::newRow("everything black")
      << QStringList{"####", "####"} << QSize(1, 1) << QStringList{"#"};
  // One cell over five bytes: the black pixel sits in a byte wholly inside the cell.
  QTest::newRow("pixel inside a wide cell")
      << QStringList{QString(12, QLatin1Char('.')) + QLatin1Char('#') +
                     QString(27, QLatin1Char('.'))}
      << QSize(1, 1) << QStringList{"#"};
  QTest::newRow("pixel beyond the first word")
      << QStringList{QString(69, QLatin1Char('.')) + QLatin1Char('#') +
                     QString(5, QLatin1Char('.'))}
      << QSize(3, 1) << QStringList{"..#"};
  // A run over many bytes, its ends inside bytes, ending just before the last cell [50, 75).
  QTest::newRow("long run across byte edges")
      << QStringList{QString(3, QLatin1Char('.')) + QString(47, QLatin1Char('#')) +
                     QString(25, QLatin1Char('.'))}
      << QSize(3, 1) << QStringList{"##."};
}

void TestPictureScaling::cellRule() {
  QFETCH(QStringList, source);
  QFETCH(QSize, size);
  QFETCH(QStringList, expected);

  const QImage result = ScaleAnyBlack(Runs(FromRows(source)), size);
  QCOMPARE(result.size(), size);
  QVERIFY(!result.hasAlphaChannel());
  QCOMPARE(ToRows(result), expected);
}

// Whatever the format of the drawing the schematic is made from, its black pixels are the ones
// kept and scaled.
void TestPictureScaling::blackInEveryFormat_data() {
  QTest::addColumn<QImage>("source");

  const QImage mono = FromRows(
      {"..........", "..#.......", "..........", ".......#..", "..........", "#........."});
  QImage swapped(mono.size(), QImage::Format_Mono);
  swapped.setColorTable({kWhite, kBlack});
  for (int y = 0; y < mono.height(); ++y) {
    for (int x = 0; x < mono.width(); ++x) {
      swapped.setPixel(x, y, mono.pixelIndex(x, y) == 0 ? 1u : 0u);
    }
  }
  // Transparent counts as white, whatever colour it carries.
  QImage clear_background(mono.size(), QImage::Format_ARGB32);
  clear_background.fill(qRgba(0, 0, 0, 0));
  for (int y = 0; y < mono.height(); ++y) {
    for (int x = 0; x < mono.width(); ++x) {
      if (mono.pixelIndex(x, y) == 0) clear_background.setPixel(x, y, qRgba(20, 20, 20, 255));
    }
  }

  QTest::newRow("one bit, 0 black") << mono;
  QTest::newRow("one bit, 0 white") << swapped;
  QTest::newRow("one bit, least significant first") << mono.convertToFormat(QImage::Format_MonoLSB);
  QTest::newRow("true colour") << mono.convertToFormat(QImage::Format_RGB32);
  QTest::newRow("grey scale") << mono.convertToFormat(QImage::Format_Grayscale8);
  QTest::newRow("transparent background") << clear_background;
}

void TestPictureScaling::blackInEveryFormat() {
  QFETCH(QImage, source);
  QCOMPARE(ToRows(ScaleAnyBlack(Runs(source), QSize(4, 3))), (QStringList{".#..", "...#", "#..."}));
}

void TestPictureScaling::thinLineSurvivesWherePlainScalingLosesIt() {
  // A cross of one-pixel lines at 8 in a 20 x 20 picture, shrunk to 3 x 3: the lines fall
  // between the sample points of nearest-neighbour scaling (3, 9 and 16) and are averaged
  // away by smooth scaling, but stay whole under the any-black rule.
  QStringList rows(20, QString(20, QLatin1Char('.')));
  rows[8] = QString(20, QLatin1Char('#'));
  for (QString& row : rows) row[8] = QLatin1Char('#');
  const QImage source = FromRows(rows);

  QCOMPARE(ToRows(ScaleAnyBlack(Runs(source), QSize(3, 3))), (QStringList{".#.", "###", ".#."}));

  const QImage nearest = source.convertToFormat(QImage::Format_RGB32)
                             .scaled(3, 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  const QImage smooth = source.convertToFormat(QImage::Format_RGB32)
                            .scaled(3, 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QVERIFY2(qGray(nearest.pixel(1, 0)) >= 128, "nearest-neighbour scaling kept the line");
  QVERIFY2(qGray(smooth.pixel(1, 0)) >= 128, "smooth scaling kept the line dark");
}

void TestPictureScaling::nothingToScale() {
  QVERIFY(ScaleAnyBlack(BlackRuns(), QSize(4, 4)).isNull());
  const BlackRuns source = Runs(FromRows({"#."}));
  QVERIFY(ScaleAnyBlack(source, QSize(0, 4)).isNull());
  QVERIFY(ScaleAnyBlack(source, QSize(4, -1)).isNull());
}

void TestPictureScaling::schematicIsTheStoredOneBitPicture() {
  const BlackRuns runs = Schematic();
  QVERIFY(!runs.isNull());
  QCOMPARE(QSize(runs.width(), runs.height()), QSize(2004, 1788));
  const QImage schematic = ImageOf(runs);
  QCOMPARE(schematic.size(), QSize(2004, 1788));
  QCOMPARE(schematic.depth(), 1);
  QCOMPARE(schematic.colorTable(), (QList<QRgb>{kBlack, kWhite}));
}

void TestPictureScaling::schematicKeepsEveryStroke_data() {
  QTest::addColumn<QSize>("size");
  QTest::newRow("100 %") << QSize(121, 121);
  QTest::newRow("150 %") << QSize(182, 182);
  QTest::newRow("200 %") << QSize(242, 242);
}

void TestPictureScaling::schematicKeepsEveryStroke() {
  QFETCH(QSize, size);
  const BlackRuns runs = Schematic();
  const QImage source = ImageOf(runs);
  const int sw = source.width();
  const int sh = source.height();
  const QImage result = ScaleAnyBlack(runs, size);
  QCOMPARE(result.size(), size);
  QCOMPARE(result.format(), QImage::Format_RGB32);

  // Every black pixel of the drawing makes its target pixel black; and each black target
  // pixel has a black source pixel in its cell, so white stays white.
  QImage reached(size, QImage::Format_Mono);
  reached.fill(0u);
  qsizetype black_source = 0;
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < sw; ++x) {
      if (source.pixelIndex(x, y) != 0) continue;
      ++black_source;
      const int tx = CellOf(x, size.width(), sw);
      const int ty = CellOf(y, size.height(), sh);
      if (result.pixel(tx, ty) != kBlack) {
        QFAIL(qPrintable(
            QStringLiteral("black at %1,%2 lost in %3,%4").arg(x).arg(y).arg(tx).arg(ty)));
      }
      reached.setPixel(tx, ty, 1u);
    }
  }
  QVERIFY(black_source > 0);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const QRgb p = result.pixel(x, y);
      QVERIFY(p == kBlack || p == kWhite);
      QCOMPARE(p == kBlack, reached.pixelIndex(x, y) == 1);
    }
  }
}

QTEST_MAIN(TestPictureScaling)
#include "tst_picture_scaling.moc"
