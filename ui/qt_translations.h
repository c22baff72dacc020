// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>

class QTranslator;

// Loads Qt's own German texts (the OK of the message box, the edit fields' context menu
// "Rückgängig", "Ausschneiden", "Kopieren", "Einfügen", "Alles auswählen", the key names in
// it such as "Strg+C") from the translations that Debian installs with qt6-translations-l10n
// (on Windows, from the copy of qtbase_de.qm in the program's resources), and installs them in
// the application, whatever the user's language: the program's own texts are German
// throughout. Only the qtbase catalogue is loaded, not the qt_de meta-catalogue with its
// modules the program does not use. Returns the installed translator, which must outlive its
// use; null where the catalogue is missing, and then Qt's English texts stay.
std::unique_ptr<QTranslator> InstallQtTranslations();
