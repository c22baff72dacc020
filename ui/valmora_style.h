// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProxyStyle>

// Qt's "Windows" style, with its 3-D edges drawn as filled rectangles one logical pixel wide:
// the sunken border of an edit field, the etched frame of a group box, the raised and pressed
// edges of a push button, the default button's frame and the dotted focus rectangle, whose
// dots are logical pixels. Qt draws these with lines and patterns of one device pixel, which
// on screens at 150 % and 200 % come out thin and leave gaps in the edge.
// A default button that is not an automatic default (the main window's buttons) is drawn as
// Windows draws one: a dark frame around a smaller raised button, where Qt's "Windows" style
// would paint its edges over the frame.
class ValmoraStyle : public QProxyStyle {
  Q_OBJECT

 public:
  ValmoraStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};
