// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The smallest Qt Widgets program with a window: the yardstick for the program's start-up
// time and memory. Shows an empty top-level window and runs the message loop until it closes.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Valmora");
  window.show();
  return app.exec();
}
