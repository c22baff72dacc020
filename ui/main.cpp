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

// Exits the runtime with 0, once; the page then says that the program has ended.
void ExitInTheBrowser() {
  static bool exited = false;
  if (exited) return;
  exited = true;
  emscripten_force_exit(0);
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
  // the windows go, and the runtime exits with 0, which tells the page that the program ended.
  QObject::connect(
      &app, &QGuiApplication::lastWindowClosed, &app,
      [&destroy_windows] {
        destroy_windows();
        ExitInTheBrowser();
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
      QObject::connect(box, &QObject::destroyed, &app, &ExitInTheBrowser, Qt::QueuedConnection);
    } else {
      ExitInTheBrowser();
    }
#endif
  }
#ifdef Q_OS_WASM
  ValmoraApplication::exec();
#endif
  destroy_windows();
  return 0;
}
