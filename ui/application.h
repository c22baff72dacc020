// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <memory>

class QAbstractNativeEventFilter;
class QTranslator;

// The one application object of the process. It sets what every window shares (font, icon,
// Qt's own texts in German, the desktop entry that names the program on the taskbar),
// keeps the number settings in step with the user's regional settings, and is the last net
// for a failure that escapes the handling of an event: such a failure is shown in the error
// box instead of unwinding through Qt, and the event loop goes on.
//
// The program takes nothing from its command line: Qt is handed the program's path alone, so
// none of Qt's own options (-reverse, -geometry, -style, -platform, ...) has an effect, and
// argc and argv are left as they were. The environment variables Qt reads stay in force.
// Every window is drawn in ValmoraStyle, Qt's "Windows" style: group box captions on the
// frame's top line, sunken edit fields, and a focus rectangle in the focused push button.
class ValmoraApplication : public QApplication {
  Q_OBJECT

 public:
  ValmoraApplication(int& argc, char** argv);
  ~ValmoraApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  bool event(QEvent* event) override;

 private:
  std::unique_ptr<QAbstractNativeEventFilter> settings_change_filter_;
  std::unique_ptr<QTranslator> qt_translator_;
};

// The font of every window: the stand-in for "MS Sans Serif" at 8 points (a text height of 13
// pixels at 96 dpi), regular weight; the main window sets it bold. DejaVu Sans Condensed is the
// narrowest of Debian's sans-serif faces whose text height is 13 pixels, so each label's text
// ends before the field to its right. Linux has it installed; on Windows and in the browser the
// program carries it in its resources.
QFont ValmoraFont();
