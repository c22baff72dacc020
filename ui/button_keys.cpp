// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/button_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcutEvent>
#include <QWidget>

#include "ui/controls.h"

namespace {

// Alt without Ctrl: a mnemonic or menu key. Ctrl+Alt is left alone, as Windows reports AltGr,
// which types characters such as "@" on a German keyboard, as Ctrl+Alt.
bool IsAltKey(const QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  return modifiers.testFlag(Qt::AltModifier) &&
         (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) == 0;
}

}  // namespace

ButtonKeyFilter::ButtonKeyFilter(QWidget* window, QPushButton* default_button,
                                 QPushButton* close_button)
    : QObject(window),
      window_(window),
      default_button_(default_button),
      close_button_(close_button) {
  for (QPushButton* button : {default_button_, close_button_}) button->setAutoDefault(false);
  SetActiveButton(default_button_);
}

void ButtonKeyFilter::Watch(QWidget* widget) { widget->installEventFilter(this); }

bool ButtonKeyFilter::TakeAltKey(const QKeyEvent* key) {
  if (!IsAltKey(key)) return false;
  if (key->key() == Qt::Key_C) {
    close_button_->click();
    return true;
  }
  return !key->text().isEmpty() && key->text().front().isPrint();
}

bool ButtonKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (TakeAltKey(key)) return true;
    // An edit field lets Enter pass to its window after its returnPressed; Qt's default
    // buttons work only in dialogs, so the window's Enter presses the active button here. The
    // focus stays where it is.
    if (watched == window_ && IsPlainEnter(key)) {
      (close_button_->isDefault() ? close_button_ : default_button_)->click();
      return true;
    }
  }
  // Compared, not cast: a button being destroyed, already no QPushButton, still sends events.
  if (watched == default_button_ || watched == close_button_) return FilterButton(watched, event);
  return false;
}

bool ButtonKeyFilter::FilterButton(const QObject* button, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      // While the window is inactive its focus widget stays, and so does the active button.
      SetActiveButton(window_->focusWidget() == close_button_ ? close_button_ : default_button_);
      break;
    case QEvent::Shortcut:
      // The mnemonic (Alt+C) presses at once, as the C key on a button does. Qt's own press is
      // animated and lands 100 ms later, after keys and clicks typed ahead: a "Berechnen" right
      // after Alt+C would calculate first and the window would close under its error box.
      if (button == close_button_ && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        close_button_->click();
        return true;
      }
      break;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Only a plain Enter presses a button; the button handles that one itself.
      if (IsEnterKey(key) && !IsPlainEnter(key)) return true;
      // C, either case, presses the close button while a button has the focus, as its
      // mnemonic does from anywhere with Alt.
      if (key->key() == Qt::Key_C &&
          (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0) {
        close_button_->click();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return false;
}

void ButtonKeyFilter::SetActiveButton(QPushButton* button) {
  // Outside a dialog the default flag only draws the default frame; the keys are handled above.
  default_button_->setDefault(button == default_button_);
  close_button_->setDefault(button == close_button_);
}
