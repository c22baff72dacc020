// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QKeyEvent;
class QPushButton;
class QWidget;

// The keys of a window with a default button and a close button, outside a dialog, where Qt
// gives neither its role:
// - Enter (without Shift, Ctrl or Alt) presses the active button, which is the focused button
//   or else the default one, and which is drawn with the default button's frame; an Enter with
//   a modifier presses nothing;
// - Alt+C anywhere (either case, with Shift or Caps Lock), and C on a button, press the close
//   button at once; any other Alt key with a printable text types nothing.
// Watch() the window, each field and both buttons. Installed on a field after another filter,
// it sees that field's keys first.
class ButtonKeyFilter : public QObject {
  Q_OBJECT

 public:
  ButtonKeyFilter(QWidget* window, QPushButton* default_button, QPushButton* close_button);

  void Watch(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Alt+C presses the close button: its mnemonic matches only Alt+C itself, not Alt+Shift+C.
  // Any other Alt key with a printable text is a mnemonic or menu key and types nothing.
  // Returns whether the key was taken.
  bool TakeAltKey(const QKeyEvent* key);
  bool FilterButton(const QObject* button, QEvent* event);
  void SetActiveButton(QPushButton* button);

  QWidget* window_;
  QPushButton* default_button_;
  QPushButton* close_button_;
};
