// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/line_edits.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

namespace {

// No undo step moves more than about (kMaxUndoableLength / 2)^2 characters.
constexpr qsizetype kMaxUndoableLength = qsizetype{1} << 16;

// QLineEdit keeps this many pixels free on each side of its text inside its contents.
constexpr int kLineEditTextMargin = 2;

// The width a line edit gives its text, in its own pixels.
qreal TextRoom(const QLineEdit* field) {
  QStyleOptionFrame option;
  option.initFrom(field);
  option.rect = field->rect();
  option.lineWidth = field->hasFrame()
                         ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field)
                         : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  const QRect contents = field->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                             .marginsRemoved(field->textMargins());
  return contents.width() - 2 * kLineEditTextMargin;
}

// Whether text, drawn in font, fits in room: the line edit scrolls a text whose advance plus
// the caret's pixel is wider.
bool Fits(const QFont& font, const QString& text, qreal room) {
  return QFontMetricsF(font).horizontalAdvance(text) + 1 <= room;
}

// The font in which the field shows text whole: the inherited one where the text fits, or that
// font with a negative letter spacing, in steps of a sixteenth of a pixel, the least that
// makes it fit.
QFont FontShowingWhole(const QLineEdit* field, const QString& text) {
  const QFont inherited =
      field->parentWidget() != nullptr ? field->parentWidget()->font() : QFont();
  const qreal room = TextRoom(field);
  if (text.isEmpty() || Fits(inherited, text, room)) return inherited;
  constexpr qreal kStep = 1.0 / 16;
  const qreal excess = QFontMetricsF(inherited).horizontalAdvance(text) + 1 - room;
  // Spacing is added after every character; start just short of the estimate and tighten.
  qreal spacing = -std::floor(excess / static_cast<qreal>(text.size()) / kStep) * kStep;
  QFont condensed = inherited;
  for (int step = 0; step < 64; ++step) {
    condensed.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    if (Fits(condensed, text, room)) break;
    spacing -= kStep;
  }
  return condensed;
}

}  // namespace

void ForgetUndoOfLongTexts(QLineEdit* field) {
  auto forget = [field, previous = field->text().size()](const QString& text) mutable {
    const bool long_text = std::max(previous, text.size()) > kMaxUndoableLength;
    previous = text.size();
    if (!long_text || !(field->isUndoAvailable() || field->isRedoAvailable())) return;
    // Setting the same text again clears the history without a new layout; it moves the cursor
    // to the end and drops the selection, so both are restored.
    const int cursor = field->cursorPosition();
    const int start = field->selectionStart();
    const int length = static_cast<int>(field->selectedText().size());
    field->setText(text);
    if (length == 0) {
      field->setCursorPosition(cursor);
    } else if (cursor == start) {
      field->setSelection(start + length, -length);
    } else {
      field->setSelection(start, length);
    }
  };
  QObject::connect(field, &QLineEdit::textChanged, field, forget);
}

void ShowTextFromItsStart(QLineEdit* field, const QString& text) {
  // QLineEdit leaves the caret at the end, and it keeps the horizontal scroll of its last
  // paint, correcting it only when it paints: after a long typed text, a scroll beyond the end
  // of the new text would show that text's tail even with the caret at 0. Drawn once while
  // empty, the field's scroll is back at 0 first.
  field->setText(QString());
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  field->render(&scratch);
  const QFont font = FontShowingWhole(field, text);
  if (font.letterSpacing() == 0) {
    field->setFont(QFont());  // inherits the window's font again
  } else {
    field->setFont(font);
  }
  field->setText(text);
  field->setCursorPosition(0);
}
