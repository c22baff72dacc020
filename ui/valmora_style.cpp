// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/valmora_style.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Two lines on each side of r, as Windows draws its 3-D edges: the outer pair top-left and
// bottom-right, then the inner pair, and fill inside them when given.
void FillShades(QPainter* painter, const QRect& r, const QColor& outer_top_left,
                const QColor& outer_bottom_right, const QColor& inner_top_left,
                const QColor& inner_bottom_right, const QBrush* fill = nullptr) {
  const int x = r.x();
  const int y = r.y();
  const int w = r.width();
  const int h = r.height();
  // Two lines on each side need at least 4 pixels each way; a smaller rectangle gets neither edges
  // nor fill. At exactly 4 the edges take all the room and the fill is empty.
  if (w < 4 || h < 4) return;
  // The upper and left lines stop one pixel short, so the top-right and bottom-left corners belong
  // to the lower-right colour. With w = 10 the top line covers x to x + 8 and the right line takes
  // x + 9; the inner pair repeats this one pixel further in.
  painter->fillRect(x, y, w - 1, 1, outer_top_left);
  painter->fillRect(x, y, 1, h - 1, outer_top_left);
  painter->fillRect(x, y + h - 1, w, 1, outer_bottom_right);
  painter->fillRect(x + w - 1, y, 1, h, outer_bottom_right);
  painter->fillRect(x + 1, y + 1, w - 3, 1, inner_top_left);
  painter->fillRect(x + 1, y + 1, 1, h - 3, inner_top_left);
  painter->fillRect(x + 1, y + h - 2, w - 2, 1, inner_bottom_right);
  painter->fillRect(x + w - 2, y + 1, 1, h - 2, inner_bottom_right);
  if (fill != nullptr) painter->fillRect(x + 2, y + 2, w - 4, h - 4, *fill);
}

// A one-pixel outline just inside r.
void FillOutline(QPainter* painter, const QRect& r, const QColor& color) {
  painter->fillRect(r.x(), r.y(), r.width(), 1, color);
  // QRect's bottom() is y + height - 1, so this is the last row inside r, not the row below it;
  // right() works alike.
  painter->fillRect(r.x(), r.bottom(), r.width(), 1, color);
  painter->fillRect(r.x(), r.y(), 1, r.height(), color);
  painter->fillRect(r.right(), r.y(), 1, r.height(), color);
}

}  // namespace

// The proxy owns the style created here and passes on to it whatever the overrides below don't
// paint themselves.
ValmoraStyle::ValmoraStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

// A case that returns has painted the whole element; one that breaks, for a missing option type or
// a flat group box, leaves it to the base style.
void ValmoraStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
  const QPalette& palette = option->palette;
  switch (element) {
    case PE_FrameLineEdit:
      // As Windows draws a sunken client edge: its inner lower line in the button face.
      FillShades(painter, option->rect, palette.dark().color(), palette.light().color(),
                 palette.shadow().color(), palette.button().color());
      return;
    case PE_FrameGroupBox: {
      const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
      if (frame == nullptr || frame->features.testFlag(QStyleOptionFrame::Flat)) break;
      // Etched: a dark line with a light one below and right of it.
      const QRect r = option->rect;
      // Light goes first because the two outlines cross near the top-right and bottom-left
      // corners, where the dark one must stay unbroken. In a 10 x 10 box they cross at (8, 1) and
      // (1, 8).
      FillOutline(painter, r.adjusted(1, 1, 0, 0), palette.light().color());
      FillOutline(painter, r.adjusted(0, 0, -1, -1), palette.dark().color());
      return;
    }
    case PE_PanelButtonCommand: {
      const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
      if (button == nullptr) break;
      const State state = option->state;
      // Only a button that is on but not held down gets the light dither; pressing it brings back
      // the plain button brush.
      const QBrush fill = !state.testFlag(State_Sunken) && state.testFlag(State_On)
                              ? QBrush(palette.light().color(), Qt::Dense4Pattern)
                              : palette.button();
      // Tested before the general sunken case, which would match as well and give the button 3-D
      // edges.
      if (button->features.testFlag(QStyleOptionButton::DefaultButton) &&
          state.testFlag(State_Sunken)) {
        // A default button held down: flat, in a dark outline.
        painter->fillRect(option->rect, fill);
        FillOutline(painter, option->rect, palette.dark().color());
      } else if (state & (State_Sunken | State_On)) {
        FillShades(painter, option->rect, palette.shadow().color(), palette.light().color(),
                   palette.dark().color(), palette.button().color(), &fill);
      } else if (state.testFlag(State_Raised)) {
        FillShades(painter, option->rect, palette.light().color(), palette.shadow().color(),
                   palette.button().color(), palette.dark().color(), &fill);
      } else {
        painter->fillRect(option->rect, fill);
      }
      return;
    }
    case PE_FrameDefaultButton:
      FillOutline(painter, option->rect, palette.shadow().color());
      return;
    case PE_FrameFocusRect: {
      // Dotted, a dot on every other logical pixel, in the inverse of the background.
      const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option);
      QColor background = focus != nullptr ? focus->backgroundColor : QColor();
      // Without a focus option, or with no colour set in it, the painter's own background colour
      // is inverted instead.
      if (!background.isValid()) background = painter->background().color();
      const QColor dot(background.red() ^ 0xff, background.green() ^ 0xff,
                       background.blue() ^ 0xff);
      const QRect r = option->rect;
      for (int x = r.left(); x <= r.right(); ++x) {
        // A dot falls where the distances from the left and top edges add up to an even number, so
        // the pattern runs on around the corners. In a 5 x 4 rectangle the top row has dots at 0,
        // 2 and 4, the bottom row, 3 further down, at 1 and 3.
        if ((x - r.left()) % 2 == 0) painter->fillRect(x, r.top(), 1, 1, dot);
        if ((x - r.left() + r.height() - 1) % 2 == 0) painter->fillRect(x, r.bottom(), 1, 1, dot);
      }
      // The rows above have already covered the corners, so the columns leave out the first and
      // last pixel.
      for (int y = r.top() + 1; y < r.bottom(); ++y) {
        if ((y - r.top()) % 2 == 0) painter->fillRect(r.left(), y, 1, 1, dot);
        if ((y - r.top() + r.width() - 1) % 2 == 0) painter->fillRect(r.right(), y, 1, 1, dot);
      }
      return;
    }
    default:
      break;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ValmoraStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
  if (element == CE_PushButtonBevel) {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (button != nullptr && button->features.testFlag(QStyleOptionButton::DefaultButton) &&
        !button->features.testFlag(QStyleOptionButton::AutoDefaultButton) &&
        !button->features.testFlag(QStyleOptionButton::Flat)) {
      // Going through proxy() lets a style wrapped around this one still override the parts.
      proxy()->drawPrimitive(PE_FrameDefaultButton, option, painter, widget);
      // The option is const, so a copy carries the smaller rectangle: 75 x 25 becomes 73 x 23,
      // leaving the frame's pixel free on each side. The copy keeps its state and features, so a
      // held-down default button still gets its flat look inside the frame.
      QStyleOptionButton inside = *button;
      inside.rect = button->rect.adjusted(1, 1, -1, -1);
      proxy()->drawPrimitive(PE_PanelButtonCommand, &inside, painter, widget);
      return;
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}
