// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QList>
#include <QRgb>
#include <array>

#include "drawings.h"

namespace {

constexpr int kGlyphSize = 18;
using Rows = std::array<const char*, kGlyphSize>;

// '.' is transparent; the letters are colours of the standard 16-colour VGA palette.
struct Ink {
  char key;
  QRgb colour;
};
constexpr std::array<Ink, 7> kInks = {{
    {'.', 0x00000000},
    {'k', 0xFF000000},  // black
    {'g', 0xFF008000},  // green
    {'l', 0xFF00FF00},  // lime
    {'n', 0xFF000080},  // navy
    {'o', 0xFF808000},  // olive
    {'y', 0xFFFFFF00},  // yellow
}};

// A green tick, lit along its upper edge.
constexpr Rows kTick = {
    "..................",  //
    "..................",  //
    "..................",  //
    "..............l...",  //
    ".............lgg..",  //
    "............lggg..",  //
    "...........lggg...",  //
    "..........lggg....",  //
    "...l.....lggg.....",  //
    "..lgg...lggg......",  //
    "..gggg.lggg.......",  //
    "...gggglggg.......",  //
    "....ggggggg.......",  //
    ".....ggggg........",  //
    "......ggg.........",  //
    ".......g..........",  //
    "..................",  //
    "..................",  //
};

// An open door: the dark doorway in its frame, and the olive leaf with its yellow knob swung
// out towards the viewer on the left.
constexpr Rows kOpenDoor = {
    "..................",  //
    "......kkkkkkkkkk..",  //
    "....kkknnnnnnnnk..",  //
    "..kkookknnnnnnnk..",  //
    "..koookknnnnnnnk..",  //
    "..koookknnnnnnnk..",  //
    "..koookknnnnnnnk..",  //
    "..koookknnnnnnnk..",  //
    "..koookknnnnnnnk..",  //
    "..kyookknnnnnnnk..",  //
    "..kyookknnnnnnnk..",  //
    "..koookknnnnnnnk..",  //
    "..koookknnnnnnnk..",  //
    "..koookknnnnnnnk..",  //
    "..koookknnnnnnnk..",  //
    "..koookkkkkkkkkk..",  //
    "..kkookk..........",  //
    "....kkk...........",  //
};

QImage FromRows(const Rows& rows) {
  QImage glyph(kGlyphSize, kGlyphSize, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (const Ink& ink : kInks) table.append(ink.colour);
  glyph.setColorTable(table);
  for (int y = 0; y < kGlyphSize; ++y) {
    for (int x = 0; x < kGlyphSize; ++x) {
      uint index = 0;
      for (uint i = 0; i < kInks.size(); ++i) {
        if (kInks[i].key == rows[static_cast<std::size_t>(y)][x]) index = i;
      }
      glyph.setPixel(x, y, index);
    }
  }
  return glyph;
}

}  // namespace

QImage DrawOkGlyph() { return FromRows(kTick); }

QImage DrawCloseGlyph() { return FromRows(kOpenDoor); }
