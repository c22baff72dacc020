#include <QCoreApplication>
#include <memory>

#include "ui/application.h"
#include "ui/error_display.h"
#include "ui/regional_settings.h"
#include "ui/session_end.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

// Takes nothing from the command line and exits with 0, also after a failure during start-up,
// which is shown in the error box first, and when the session ends under it. Only without any
// display to show a window on does it end at once, with 1 and a note on standard error.
int main(int argc, char* argv[]) {
  if (!CheckForADisplay()) return 1;
  SayInGermanWhenNoDisplayCanBeOpened();
  ValmoraApplication app(argc, argv);
  StopSayingWhenNoDisplayCanBeOpened();
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TAboutBox> about_box;
  // A log-off, a closed terminal or Ctrl+C closes the main window as its close box does, and
  // ends the loop also while a message box runs its own.
  const SessionEnd session_end([&form1] {
    if (form1) form1->close();
    QCoreApplication::quit();
  });
  try {
    ReadRegionalSettings();
    ValmoraApplication::setApplicationDisplayName(QStringLiteral("Valmora"));
    form1 = std::make_unique<TForm1>();
    about_box = std::make_unique<TAboutBox>();
    form1->show();
    ValmoraApplication::exec();
  } catch (...) {
    ShowCurrentFailure();
  }
  about_box.reset();
  form1.reset();
  return 0;
}
