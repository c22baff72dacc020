// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QWidget>
#include <memory>

#include "ui/application.h"
#include "ui/error_display.h"
#include "ui/regional_settings.h"
#include "ui/session_end.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#ifdef Q_OS_WASM
#include <emscripten.h>

#include "ui/browser_address.h"
#include "ui/screen_fit.h"
#include "ui/web_accessibility.h"
#endif

namespace {

// What the process holds from its start to its end: the application object, and the two
// windows it owns.
struct Program {
  Program(int& argc, char** argv) : app(argc, argv) {}

  // The start-up sequence up to the event loop; a failure leaves it as an exception.
  void Start() {
    ReadRegionalSettings();
    ValmoraApplication::setApplicationDisplayName(QStringLiteral("Valmora"));
    form1 = std::make_unique<TForm1>();
    about_box = std::make_unique<TAboutBox>();
#ifdef Q_OS_WASM
    // The page's canvas may be a phone's screen.
    new ScreenFit(form1.get(), EM_ASM_INT(return navigator.maxTouchPoints > 0) != 0);
#endif
    form1->show();
  }

  // The last created first, before the application object.
  void DestroyWindows() {
    about_box.reset();
    form1.reset();
  }

  ValmoraApplication app;
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TAboutBox> about_box;
};

#ifdef Q_OS_WASM
// The program's end in the browser, once: the windows go, and the page hears of it (the event
// "valmora-ended" on its window), says that Valmora has ended and offers to start it again.
// The runtime itself stays, idle, until the page is left or loaded again.
void EndInTheBrowser(Program& program) {
  static bool ended = false;
  if (ended) return;
  ended = true;
  program.DestroyWindows();
  EM_ASM(window.dispatchEvent(new Event("valmora-ended")));
}
#endif

}  // namespace

// Takes nothing from the command line and exits with 0, also after a failure during start-up,
// which is shown in the error box first, and when the session ends under it. Only without any
// display to show a window on does it end at once, with 1 and a note on standard error.
int main(int argc, char* argv[]) {
#ifdef Q_OS_WASM
  // In the browser the event loop is the page's own: exec() hands control to it by a JavaScript
  // exception that leaves main's frame for good. On its way it would run the clean-ups of
  // main's objects, so what lives for the whole run is kept off the stack. The end comes when
  // the last window has been closed (the main window, or the box of a failed start), after the
  // event that closed it.
  Program& program = *new Program(argc, argv);
  QObject::connect(
      &program.app, &QGuiApplication::lastWindowClosed, &program.app,
      [&program] { EndInTheBrowser(program); }, Qt::QueuedConnection);
  // Every window, the error box of a failed start too, is mirrored in the page.
  MirrorTheWindowsForScreenReaders();
  try {
    program.Start();
    KeepTheStageInTheAddress(*program.form1);
  } catch (...) {
    // The box is up, without a modal run; the program ends once it is dismissed.
    ShowCurrentFailure();
    if (QWidget* box = QApplication::activeModalWidget()) {
      QObject::connect(
          box, &QObject::destroyed, &program.app, [&program] { EndInTheBrowser(program); },
          Qt::QueuedConnection);
    } else {
      EndInTheBrowser(program);
    }
  }
  ValmoraApplication::exec();
  return 0;
#else
  if (!CheckForADisplay()) return 1;
  SayInGermanWhenNoDisplayCanBeOpened();
  Program program(argc, argv);
  StopSayingWhenNoDisplayCanBeOpened();
  // A log-off, a closed terminal or Ctrl+C closes the main window as its close box does, and
  // ends the loop also while a message box runs its own.
  const SessionEnd session_end([&program] {
    if (program.form1) program.form1->close();
    QCoreApplication::quit();
  });
  try {
    program.Start();
    ValmoraApplication::exec();
  } catch (...) {
    ShowCurrentFailure();
  }
  program.DestroyWindows();
  return 0;
#endif
}
