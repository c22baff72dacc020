// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/unit2.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>

#include "ui/controls.h"
#include "ui/resource_init.h"
#include "ui/window_placement.h"
#include "ui_unit2.h"
#include "valmora_version.h"

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TAboutBox>()) {
  ui_->setupUi(this);
  // The name and version are the build's (the project's in CMake).
  ui_->ProductName->setText(QStringLiteral(VALMORA_PRODUCT_NAME));
  ui_->Version->setText(QStringLiteral("Version " VALMORA_VERSION));
  InitResources();
  ui_->ProgramIcon->setPixmap(QPixmap::fromImage(ResourcePicture(QStringLiteral(":/about.png"))));
  ui_->OKButton->installEventFilter(this);
}

TAboutBox::~TAboutBox() = default;

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  // A focused QPushButton clicks on Enter whatever modifiers are held; only a plain Enter
  // (the keypad's included) is to press OK.
  if (watched == ui_->OKButton && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (IsEnterKey(key) && !IsPlainEnter(key)) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TAboutBox::showEvent(QShowEvent* event) {
  // The labels take the sizes of their texts only now, before the first paint: measuring the
  // texts costs start-up, where the dialog is created hidden, a noticeable share of its time.
  if (!labels_fitted_) {
    labels_fitted_ = true;
    for (QLabel* label :
         {ui_->ProductName, ui_->Version, ui_->Copyright, ui_->Comments, ui_->Label1}) {
      FitLabelToText(label);
    }
  }
  if (!placed_ && !event->spontaneous()) {
    placed_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      // The frame is known only where the window system has reported it; until then the
      // outer size is taken as the client size. The position is relative to the primary
      // screen's own corner.
      const QSize outer = frameGeometry().size().expandedTo(size());
      const QRect area = screen->geometry();
      move(area.topLeft() + FirstPlacement(area.size(), outer));
    }
  }
  QDialog::showEvent(event);
}
