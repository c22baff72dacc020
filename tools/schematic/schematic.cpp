// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include "drawings.h"

// Every place below is in the picture's own pixels, origin top left, y downward. Boxes given
// as x0, y0, x1, y1 are the outer extent of what is drawn there, pen included.
namespace {

constexpr int kWidth = 2004;
constexpr int kHeight = 1788;
constexpr qreal kStroke = 9;

QRectF Box(qreal x0, qreal y0, qreal x1, qreal y1) { return {x0, y0, x1 - x0, y1 - y0}; }

// A label whose inked outline fills box exactly: the text's own outline is scaled to the box's
// height and, where the sans-serif runs wider or narrower than the box, to its width.
void Label(QPainter& painter, const QString& text, const QRectF& box) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(100);
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF ink = path.boundingRect();
  QTransform fit;
  fit.translate(box.left(), box.top());
  fit.scale(box.width() / ink.width(), box.height() / ink.height());
  fit.translate(-ink.left(), -ink.top());
  painter.fillPath(fit.map(path), Qt::black);
}

// An outlined rectangle whose outer edge, pen included, is box.
void Outline(QPainter& painter, const QRectF& box) {
  const qreal half = kStroke / 2;
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(box.adjusted(half, half, -half, -half));
}

void Filled(QPainter& painter, const QRectF& box) { painter.fillRect(box, Qt::black); }

void Wire(QPainter& painter, std::initializer_list<QPointF> points) {
  painter.drawPolyline(points.begin(), static_cast<int>(points.size()));
}

void DrawStage(QPainter& painter) {
  QPen pen(Qt::black, kStroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  painter.setPen(pen);

  // Supply rail and the wire down to Ra; the rail's left end is the corner at x 830, so its
  // outer edge lies at x 825.
  Wire(painter, {{830, 430}, {830, 330}, {1880, 330}});
  Label(painter, QStringLiteral("+ Ub"), Box(1745, 400, 1935, 470));

  // Anode resistor Ra, then the anode wire down to the anode bar.
  Outline(painter, Box(790, 430, 875, 620));
  Label(painter, QStringLiteral("Ra"), Box(885, 470, 945, 505));
  Wire(painter, {{830, 620}, {830, 950}});

  // The valve: envelope, anode bar, grid dashes and cathode dot.
  painter.drawEllipse(QPointF(830, 1030), 130, 130);
  Filled(painter, Box(775, 945, 890, 960));
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  for (const qreal x0 : {760.0, 817.0, 874.0}) {
    painter.drawLine(QPointF(x0, 1030), QPointF(x0 + 36, 1030));
  }
  pen.setCapStyle(Qt::SquareCap);
  painter.setPen(pen);
  painter.setBrush(Qt::black);
  painter.drawEllipse(QPointF(830, 1110), 20 - kStroke / 2, 20 - kStroke / 2);

  // Input wire from the left edge, coupling capacitor Ce, and on into the grid.
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.drawLine(QPointF(0, 1030), QPointF(70, 1030));
  painter.drawLine(QPointF(155, 1030), QPointF(740, 1030));
  pen.setCapStyle(Qt::SquareCap);
  painter.setPen(pen);
  Filled(painter, Box(70, 980, 100, 1085));
  Filled(painter, Box(120, 980, 155, 1085));
  Label(painter, QStringLiteral("Ce"), Box(75, 925, 135, 960));

  // Grid resistor Rg from the junction on the grid wire down to the ground rail, which it
  // meets at the rail's left end.
  Wire(painter, {{440, 1030}, {440, 1395}});
  Outline(painter, Box(400, 1395, 485, 1585));
  Label(painter, QStringLiteral("Rg"), Box(495, 1430, 555, 1480));

  // Cathode resistor Rk from the cathode dot down to the ground rail.
  Wire(painter, {{830, 1110}, {830, 1395}});
  Outline(painter, Box(790, 1395, 875, 1585));
  Label(painter, QStringLiteral("Rk"), Box(885, 1435, 945, 1470));

  // Cathode capacitor Ck: from the junction at y 1295 right and down to the outlined plate;
  // from the filled plate down to the ground rail.
  Wire(painter, {{830, 1295}, {1040, 1295}, {1040, 1450}});
  Outline(painter, Box(990, 1450, 1100, 1475));
  Filled(painter, Box(990, 1500, 1100, 1530));
  Wire(painter, {{1040, 1530}, {1040, 1760}});
  Label(painter, QStringLiteral("Ck"), Box(1060, 1380, 1120, 1420));

  // Ground rail with the lower ends of Rg and Rk.
  Wire(painter, {{440, 1585}, {440, 1760}, {1840, 1760}});
  Wire(painter, {{830, 1585}, {830, 1760}});
  Label(painter, QStringLiteral("0"), Box(1805, 1625, 1845, 1690));
}

}  // namespace

QImage DrawSchematic() {
  QImage canvas(kWidth, kHeight, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawStage(painter);
  }

  // Half-way grey and darker becomes black: the smoothed edges of circles and letters then
  // land where the exact outline runs.
  QImage mono(kWidth, kHeight, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < kHeight; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    uchar* out = mono.scanLine(y);
    for (int x = 0; x < kWidth; ++x) {
      const uchar bit = static_cast<uchar>(0x80 >> (x & 7));
      if (qGray(in[x]) >= 128) {
        out[x >> 3] = static_cast<uchar>(out[x >> 3] | bit);
      } else {
        out[x >> 3] = static_cast<uchar>(out[x >> 3] & ~bit);
      }
    }
  }
  return mono;
}
