// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/controls.h"

#include <QKeyEvent>
#include <QLabel>

void FitLabelToText(QLabel* label) {
  if (label->wordWrap()) {
    label->resize(label->width(), label->heightForWidth(label->width()));
  } else {
    // One pixel wider than the text's advance in whole pixels: on a screen scaled by 150 % the
    // glyphs, placed on the finer grid, reach up to a device pixel beyond it and would lose
    // their last column.
    label->resize(label->sizeHint() + QSize(1, 0));
  }
}

bool IsEnterKey(const QKeyEvent* event) {
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool IsPlainEnter(const QKeyEvent* event) {
  constexpr Qt::KeyboardModifiers kCommandModifiers =
      Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  return IsEnterKey(event) && (event->modifiers() & kCommandModifiers) == 0;
}
