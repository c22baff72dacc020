// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "drawings.h"

// A small triode glowing in the dark: glass envelope, grey anode, orange heater glow, black
// base with pins.
QImage DrawAboutPicture() {
  QImage canvas(61, 53, QImage::Format_RGB32);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, 53);
  sky.setColorAt(0, QColor(18, 28, 70));
  sky.setColorAt(1, QColor(4, 6, 20));
  p.fillRect(canvas.rect(), sky);

  QRadialGradient halo(30.5, 26, 26);
  halo.setColorAt(0, QColor(255, 150, 40, 120));
  halo.setColorAt(1, QColor(255, 150, 40, 0));
  p.fillRect(canvas.rect(), halo);

  // The glass: a dome on a straight body.
  QPainterPath glass;
  glass.moveTo(19, 41);
  glass.lineTo(19, 15);
  glass.cubicTo(19, 2, 42, 2, 42, 15);
  glass.lineTo(42, 41);
  glass.closeSubpath();
  QLinearGradient glass_fill(19, 0, 42, 0);
  glass_fill.setColorAt(0, QColor(150, 180, 210, 110));
  glass_fill.setColorAt(0.3, QColor(220, 235, 250, 150));
  glass_fill.setColorAt(1, QColor(90, 120, 160, 90));
  p.setPen(QPen(QColor(200, 220, 240), 1.2));
  p.setBrush(glass_fill);
  p.drawPath(glass);

  // Anode plate with the glowing heater inside.
  p.setPen(QPen(QColor(60, 60, 66), 1));
  p.setBrush(QColor(120, 120, 128));
  p.drawRect(QRectF(24.5, 17.5, 12, 18));
  QRadialGradient glow(30.5, 27, 6);
  glow.setColorAt(0, QColor(255, 230, 120));
  glow.setColorAt(0.5, QColor(255, 120, 20));
  glow.setColorAt(1, QColor(120, 40, 10));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawRect(QRectF(28, 19, 5, 15));
  p.setPen(QPen(QColor(255, 200, 90), 1));
  p.drawLine(QPointF(30.5, 12), QPointF(30.5, 17.5));

  // Getter silvering at the top of the dome.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(190, 195, 205, 160));
  p.drawEllipse(QRectF(25, 7, 11, 4));

  // Base and pins.
  QLinearGradient base(19, 0, 42, 0);
  base.setColorAt(0, QColor(40, 30, 25));
  base.setColorAt(0.4, QColor(95, 75, 60));
  base.setColorAt(1, QColor(25, 18, 15));
  p.setBrush(base);
  p.drawRoundedRect(QRectF(18, 40, 25, 7), 1.5, 1.5);
  p.setBrush(QColor(200, 190, 150));
  for (const qreal x : {22.0, 27.5, 33.0, 38.5}) p.drawRect(QRectF(x - 0.5, 47, 1.5, 4));
  p.end();

  return canvas.convertToFormat(QImage::Format_RGB888);
}
