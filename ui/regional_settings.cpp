// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/regional_settings.h"

#include <QtGlobal>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QLocale>
#include <QString>
#endif

#include "calc/number_settings.h"

namespace {

// The decimal separator of the user's regional settings, as UTF-8.
std::string DecimalSeparator() {
#ifdef Q_OS_WIN
  // The thread's locale becomes the user's default one first, so that a change made while
  // the program runs is read. Two bytes hold exactly one character and its terminator: a
  // longer separator fails the call, and the empty text then gives ".".
  SetThreadLocale(LOCALE_USER_DEFAULT);
  char buffer[2] = {};
  if (GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, buffer, sizeof buffer) == 0) return {};
  return std::string(buffer, 1);
#else
  return QLocale::system().decimalPoint().toStdString();
#endif
}

}  // namespace

void ReadRegionalSettings() {
  calc::ReadNumberSettings(DecimalSeparator(), calc::TheNumberSettings());
}
