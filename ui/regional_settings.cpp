#include "ui/regional_settings.h"

#include <QLocale>
#include <QString>

#include "calc/number_settings.h"

void ReadRegionalSettings() {
#ifdef Q_OS_WIN
  calc::ReadNumberSettings();
#else
  calc::ReadNumberSettings(QLocale::system().decimalPoint().toStdString());
#endif
}
