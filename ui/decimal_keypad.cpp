// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/decimal_keypad.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>

#include "calc/number_settings.h"

bool DecimalKeypadFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<const QKeyEvent*>(event);
  // With Num Lock off the same key is the keypad's Delete (Qt::Key_Delete), which stays.
  const bool decimal_key = key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma;
  if (qobject_cast<QLineEdit*>(watched) == nullptr || !decimal_key ||
      (key->modifiers() & Qt::KeypadModifier) == 0) {
    return QObject::eventFilter(watched, event);
  }
  // The field gets the key as if an ordinary key with the mark on it had been pressed, so the
  // field's own rules for typing apply: the mark replaces a selection, one undo step takes it
  // back, and with Ctrl held nothing is typed.
  QKeyEvent ordinary(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::KeypadModifier,
                     QString(QLatin1Char(calc::TheNumberSettings().DecimalMark)),
                     key->isAutoRepeat(), static_cast<quint16>(key->count()));
  QCoreApplication::sendEvent(watched, &ordinary);
  return true;
}
