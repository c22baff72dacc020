#include <memory>

#include "ui/application.h"
#include "ui/error_display.h"
#include "ui/regional_settings.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

// Takes nothing from the command line and always exits with 0, also after a failure during
// start-up, which is shown in the error box first.
int main(int argc, char* argv[]) {
  ValmoraApplication app(argc, argv);
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TAboutBox> about_box;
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
