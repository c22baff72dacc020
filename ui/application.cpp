#include "ui/application.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QTranslator>

#include "ui/error_display.h"
#include "ui/qt_translations.h"
#include "ui/regional_settings.h"
#include "ui/resource_init.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
// Reads the number settings again when Windows broadcasts a change of the user's settings
// (WM_SETTINGCHANGE, whatever section it names) or a restarted shell ("TaskbarCreated").
class SettingsChangeFilter final : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) override {
    if (event_type != "windows_generic_MSG") return false;
    static const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
    const UINT id = static_cast<const MSG*>(message)->message;
    if (id == WM_SETTINGCHANGE || (taskbar_created != 0 && id == taskbar_created)) {
      ReadRegionalSettings();
    }
    return false;
  }
};
#endif

}  // namespace

QFont ValmoraFont() {
  QFont font(QStringLiteral("DejaVu Sans Condensed"), 8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

ValmoraApplication::ValmoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InitResources();
  setFont(ValmoraFont());
  setWindowIcon(QIcon(QStringLiteral(":/mainicon.png")));
  // The installed org.valmora.Valmora.desktop gives the taskbar entry its name and icon.
  setDesktopFileName(QStringLiteral("org.valmora.Valmora"));
  qt_translator_ = InstallQtTranslations();
#ifdef Q_OS_WIN
  settings_change_filter_ = std::make_unique<SettingsChangeFilter>();
  installNativeEventFilter(settings_change_filter_.get());
#endif
}

ValmoraApplication::~ValmoraApplication() {
  if (settings_change_filter_) removeNativeEventFilter(settings_change_filter_.get());
}

bool ValmoraApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentFailure();
    return false;
  }
}

bool ValmoraApplication::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) ReadRegionalSettings();
  return QApplication::event(event);
}
