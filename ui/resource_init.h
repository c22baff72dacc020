// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

class QString;

// Registers the program's compiled-in pictures (":/schematic.runs", ":/mainicon.png",
// ":/about.png", ":/ok_glyph.png", ":/close_glyph.png"; on Windows and in the browser also the
// carried fonts under ":/fonts/" and Qt's German texts under ":/translations/"). A resource linked
// from a static library is not registered by itself; call this before the first picture is loaded.
// Calling it again does nothing.
void InitResources();

// One of those pictures, read as the PNG it is by Qt's built-in reader. A reader left to find
// the format itself first asks every image-format plugin (GIF, ICO, JPEG) whether it can read
// "png", loading each plugin and libjpeg at start-up for nothing. A null image when the path
// names no picture.
QImage ResourcePicture(const QString& path);
