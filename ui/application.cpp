// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/application.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QTranslator>

#include "ui/error_display.h"
#include "ui/qt_translations.h"
#include "ui/regional_settings.h"
#include "ui/resource_init.h"
#include "ui/valmora_style.h"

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

#ifdef VALMORA_CARRIES_FONTS_AND_TRANSLATIONS
// Windows and the browser have no DejaVu Sans Condensed: the program carries its regular and
// bold faces in its resources, so that every label ends before its field as it does on Linux.
void AddCarriedFonts() {
  for (const char* face :
       {":/fonts/DejaVuSansCondensed.ttf", ":/fonts/DejaVuSansCondensed-Bold.ttf"}) {
    QFontDatabase::addApplicationFont(QString::fromLatin1(face));
  }
}
#endif

// The command line Qt is given: the program's path and nothing else. Qt refers to both for the
// application object's lifetime; there is one such object per process.
int program_path_argc = 0;
char* program_path_argv[] = {nullptr, nullptr};

int& ProgramPathOnly(int argc, char** argv) {
  program_path_argc = argc > 0 ? 1 : 0;
  program_path_argv[0] = argc > 0 ? argv[0] : nullptr;
  return program_path_argc;
}

}  // namespace

QFont ValmoraFont() {
  QFont font(QStringLiteral("DejaVu Sans Condensed"), 8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

ValmoraApplication::ValmoraApplication(int& argc, char** argv)
    : QApplication(ProgramPathOnly(argc, argv), program_path_argv) {
  InitResources();
  // Before the font: a new style makes the application take its palette and fonts afresh.
  setStyle(new ValmoraStyle);
#ifdef VALMORA_CARRIES_FONTS_AND_TRANSLATIONS
  AddCarriedFonts();
#endif
  setFont(ValmoraFont());
  setWindowIcon(QIcon(QPixmap::fromImage(ResourcePicture(QStringLiteral(":/mainicon.png")))));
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
