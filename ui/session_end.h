// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Ends the program as the close box does when the session ends under it: SIGTERM (a log-off or
// a shutdown), SIGHUP (its terminal closed) and SIGINT (Ctrl+C in that terminal). The signal
// handler only writes a byte into a socket pair; the event loop reads it and calls close, so
// the windows close and the process exits with 0 as after any close. Where these signals do
// not exist (Windows, the browser) the object does nothing. Where the socket pair or a
// signal's handler cannot be set up, one line on standard error says so, and the program runs
// on without it: such a signal acts as before. One object per process.
class SessionEnd : public QObject {
  Q_OBJECT

 public:
  explicit SessionEnd(std::function<void()> close, QObject* parent = nullptr);
  ~SessionEnd() override;

 private:
  void Close();

  std::function<void()> close_;
  QSocketNotifier* notifier_ = nullptr;
};

// Whether the program can show a window at all, judged from the environment before the
// application object exists: on Linux and the other X11 and Wayland systems a display named by
// DISPLAY or WAYLAND_DISPLAY, or a platform chosen by QT_QPA_PLATFORM (offscreen included).
// Where it cannot, it says so in German on standard error. Elsewhere (Windows, macOS, the
// browser) always true.
bool CheckForADisplay();

// Until the application object exists, a fatal message of Qt, which ends the process (such as
// a display named but not reachable), ends it with exit code 1 and a German note on standard
// error instead of an English abort.
void SayInGermanWhenNoDisplayCanBeOpened();
void StopSayingWhenNoDisplayCanBeOpened();
