#include <QApplication>
#include <QWidget>
#include <memory>

#include "ui/application.h"
#include "ui/error_display.h"
#include "ui/regional_settings.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#ifdef Q_OS_WASM
#include <emscripten.h>

namespace {

// The program's end in the browser, once: the page hears of it (the event "valmora-ended" on
// its window), says that Valmora has ended and offers to start it again. The runtime itself
// stays, idle, until the page is left or loaded again.
void EndInTheBrowser() {
  static bool ended = false;
  if (ended) return;
  ended = true;
  EM_ASM(window.dispatchEvent(new Event("valmora-ended")));
}

}  // namespace
#endif

// Takes nothing from the command line and always exits with 0, also after a failure during
// start-up, which is shown in the error box first.
int main(int argc, char* argv[]) {
  ValmoraApplication app(argc, argv);
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TAboutBox> about_box;
  // The windows go last created first, before the application object.
  const auto destroy_windows = [&] {
    about_box.reset();
    form1.reset();
  };
#ifdef Q_OS_WASM
  // In the browser the event loop is the page's own: exec() hands control to it and never
  // comes back, and main's frame stays in place. The end comes when the last window has been
  // closed (the main window, or the box of a failed start), after the event that closed it:
  // the windows go, and the page is told.
  QObject::connect(
      &app, &QGuiApplication::lastWindowClosed, &app,
      [&destroy_windows] {
        destroy_windows();
        EndInTheBrowser();
      },
      Qt::QueuedConnection);
#endif
  try {
    ReadRegionalSettings();
    ValmoraApplication::setApplicationDisplayName(QStringLiteral("Valmora"));
    form1 = std::make_unique<TForm1>();
    about_box = std::make_unique<TAboutBox>();
    form1->show();
#ifndef Q_OS_WASM
    ValmoraApplication::exec();
#endif
  } catch (...) {
    ShowCurrentFailure();
#ifdef Q_OS_WASM
    // The box is up and the program ends once it is dismissed.
    destroy_windows();
    if (QWidget* box = QApplication::activeModalWidget()) {
      QObject::connect(box, &QObject::destroyed, &app, &EndInTheBrowser, Qt::QueuedConnection);
    } else {
      EndInTheBrowser();
    }
#endif
  }
#ifdef Q_OS_WASM
  ValmoraApplication::exec();
#endif
  destroy_windows();
  return 0;
}
