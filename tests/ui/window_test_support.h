// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

// What the window tests share: finding a window's controls by the names of its description,
// and answering a message box from inside its modal run, as a user would.

// The control called name in window; a fatal failure of the test when there is none.
template <typename T = QLineEdit>
T* FindControl(const QWidget& window, const char* name) {
  T* widget = window.findChild<T*>(name);
  if (widget == nullptr) qFatal("no control %s", name);
  return widget;
}

// Runs user with the next message box once it is shown and active, inside the modal run that
// is about to start, then dismisses the box with Enter if user left it open. Arm it before the
// key or click that shows the box. (A box is shown a moment before the window system makes it
// the active window; a key typed in between would go to the window behind it.)
inline void WithNextBox(std::function<void(QMessageBox&)> user) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, qApp, [timer, user = std::move(user)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || QApplication::activeWindow() != box) return;
    timer->stop();
    timer->deleteLater();
    user(*box);
    if (box->isVisible()) QTest::keyClick(box, Qt::Key_Return);
  });
  timer->start();
}
