// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>

// The stage's schematic: 2004 x 1788, Format_Mono, colour 0 black and 1 white.
QImage DrawSchematic();

// MAINICON: 32 x 32, Format_Indexed8 whose first 16 colours are the standard VGA palette and
// whose entry 16 is fully transparent; only those 17 entries are used. Another size gives the
// same picture rendered at size x size pixels, every part scaled from the 32-pixel grid, for
// the desktop's larger icons.
QImage DrawMainIcon(int size = 32);

// The larger sizes at which the desktop entry's icon is installed, beside MAINICON's 32.
inline constexpr int kDesktopIconSizes[] = {48, 64, 128, 256};

// The same icon as a Windows .ico file: one 32 x 32 image, 4 bits per pixel with the VGA
// palette, and the 1-bit mask for the transparent pixels.
QByteArray EncodeIco16(const QImage& icon);

// The About box's picture: 61 x 53, 24 bits per pixel (Format_RGB888).
QImage DrawAboutPicture();

// The glyphs of the main window's two buttons, 18 x 18, Format_Indexed8 with VGA colours and
// a transparent entry 0: a green tick for "Berechnen" and an open door for "Schließen".
QImage DrawOkGlyph();
QImage DrawCloseGlyph();
