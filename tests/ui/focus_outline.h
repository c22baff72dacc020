// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtMath>

// The dark pixels of a push button's picture that lie on the outline of the rectangle where
// the style draws its focus indication, left and right of the glyph and caption.
inline int FocusOutlineInk(QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.features = QStyleOptionButton::None;
  if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
  if (button->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
  const QRect outline =
      button->style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, button);
  const qreal ratio = button->devicePixelRatioF();
  const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor face = button->palette().color(QPalette::Button);
  int ink = 0;
  // Only the ends of the outline's rows and its two columns: glyph and caption sit between.
  const int x_left = qRound(outline.left() * ratio);
  const int x_right = qRound(outline.right() * ratio);
  const int y_top = qRound(outline.top() * ratio);
  const int y_bottom = qRound(outline.bottom() * ratio);
  const auto dark = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
           qGray(image.pixel(x, y)) < qGray(face.rgb()) - 60;
  };
  for (int y = y_top; y <= y_bottom; ++y) {
    for (int dx = 0; dx < qCeil(ratio); ++dx) {
      ink += (dark(x_left + dx, y) ? 1 : 0) + (dark(x_right - dx, y) ? 1 : 0);
    }
  }
  for (int x = x_left; x < x_left + qRound(12 * ratio); ++x) {
    ink += (dark(x, y_top) ? 1 : 0) + (dark(x, y_bottom) ? 1 : 0);
  }
  return ink;
}
