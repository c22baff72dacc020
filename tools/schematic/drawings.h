#pragma once

#include <QByteArray>
#include <QImage>

// The stage's schematic: 2004 x 1788, Format_Mono, colour 0 black and 1 white.
QImage DrawSchematic();

// MAINICON: 32 x 32, Format_Indexed8 whose first 16 colours are the standard VGA palette and
// whose entry 16 is fully transparent; only those 17 entries are used.
QImage DrawMainIcon();

// The same icon as a Windows .ico file: one 32 x 32 image, 4 bits per pixel with the VGA
// palette, and the 1-bit mask for the transparent pixels.
QByteArray EncodeIco16(const QImage& icon);

// The About box's picture: 61 x 53, 24 bits per pixel (Format_RGB888).
QImage DrawAboutPicture();
