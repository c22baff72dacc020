// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/resource_init.h"

#include <QtCore/qglobal.h>

#include <QImageReader>
#include <QString>

// Q_INIT_RESOURCE declares its function in the enclosing scope, which must not be a namespace.
static bool RegisterResources() {
  Q_INIT_RESOURCE(resources);
#ifdef VALMORA_CARRIES_FONTS_AND_TRANSLATIONS
  Q_INIT_RESOURCE(fonts_and_translations);
#endif
  return true;
}

void InitResources() {
  static const bool registered = RegisterResources();
  static_cast<void>(registered);
}

QImage ResourcePicture(const QString& path) {
  InitResources();
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}
