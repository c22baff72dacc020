// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

// Makes the numeric keypad's decimal key type the current DecimalMark into the line edits it
// watches. Keyboard layouts give that key a "." (US) or a "," (German); without this filter a
// German user on a US keyboard, or the reverse, would type a mark the number parser rejects.
// Only the keypad key is changed, into the ordinary key of the mark: the ordinary "." and ","
// keys still type themselves, and with Ctrl held the keypad key types nothing, as they do.
class DecimalKeypadFilter : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
