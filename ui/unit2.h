// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <memory>

class QEvent;
class QKeyEvent;
class QObject;
class QShowEvent;

namespace Ui {
class TAboutBox;
}

// The About dialog "Info". Created hidden at start-up; nothing in the program shows it. Its
// labels take the sizes of their texts when it is first shown.
class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  ~TAboutBox() override;

 private:
  // Keeps Enter with Shift, Ctrl or Alt from pressing OK.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape must not end a modal run: the dialog has no cancel button.
  void keyPressEvent(QKeyEvent* event) override;
  // The first show fits the labels to their texts and centres the dialog on the primary screen.
  void showEvent(QShowEvent* event) override;

  std::unique_ptr<Ui::TAboutBox> ui_;
  bool placed_ = false;
  bool labels_fitted_ = false;
};
