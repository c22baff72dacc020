// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the program's pictures into the folder given as the first argument: the schematic as
// schematic.runs (ui/black_runs.h), which start-up reads in place; mainicon.png, about.png,
// ok_glyph.png and close_glyph.png; and mainicon.ico for the Windows executable.
// Given a second folder, it also writes the icon at the desktop's larger sizes there, as
// <size>x<size>/org.valmora.Valmora.png for the hicolor icon theme.
//
// With --check first, it writes nothing and instead compares what it would write with the files
// in those folders: exit 0 when every file holds the same picture, 1 otherwise, naming each
// file that differs. PNG files are compared by their pictures (size, format, colours, pixels),
// so that another version of the PNG encoder cannot fail the check; the others byte for byte.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "drawings.h"
#include "tools/schematic/black_runs_encoder.h"

namespace {

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  return image.save(&buffer, "PNG") ? bytes : QByteArray();
}

// One output file: its path below an output folder and its content.
struct Output {
  QString name;
  QByteArray bytes;
  bool png;
};

std::vector<Output> Pictures() {
  const QImage icon = DrawMainIcon();
  return {
      {QStringLiteral("schematic.runs"), EncodeBlackRuns(DrawSchematic()), false},
      {QStringLiteral("mainicon.png"), Png(icon), true},
      {QStringLiteral("mainicon.ico"), EncodeIco16(icon), false},
      {QStringLiteral("about.png"), Png(DrawAboutPicture()), true},
      {QStringLiteral("ok_glyph.png"), Png(DrawOkGlyph()), true},
      {QStringLiteral("close_glyph.png"), Png(DrawCloseGlyph()), true},
  };
}

std::vector<Output> DesktopIcons() {
  std::vector<Output> icons;
  for (const int size : kDesktopIconSizes) {
    icons.push_back(
        {QStringLiteral("%1x%1/org.valmora.Valmora.png").arg(size), Png(DrawMainIcon(size)), true});
  }
  return icons;
}

bool Write(const Output& output, const QDir& dir) {
  const QString path = dir.filePath(output.name);
  QFile file(path);
  if (!output.bytes.isEmpty() && dir.mkpath(QFileInfo(output.name).path()) &&
      file.open(QIODevice::WriteOnly) && file.write(output.bytes) == output.bytes.size()) {
    return true;
  }
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

bool SamePicture(const QByteArray& a, const QByteArray& b) {
  const QImage left = QImage::fromData(a, "PNG");
  const QImage right = QImage::fromData(b, "PNG");
  return !left.isNull() && left.format() == right.format() && left == right;
}

bool Matches(const Output& output, const QDir& dir) {
  const QString path = dir.filePath(output.name);
  QFile file(path);
  const bool same =
      file.open(QIODevice::ReadOnly) && !output.bytes.isEmpty() &&
      (output.png ? SamePicture(file.readAll(), output.bytes) : file.readAll() == output.bytes);
  if (!same) std::fprintf(stderr, "%s differs from what schematic_gen writes\n", qPrintable(path));
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
  const int folders = argc - 1 - (check ? 1 : 0);
  if (folders != 1 && folders != 2) {
    std::fprintf(stderr,
                 "usage: schematic_gen [--check] <picture folder> [<desktop icon folder>]\n");
    return 2;
  }
  // Text needs the font system, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const auto folder = [&](int i) { return QDir(QString::fromLocal8Bit(argv[argc - folders + i])); };

  const std::function<bool(const Output&, const QDir&)> act = check ? Matches : Write;
  bool ok = true;
  for (const Output& output : Pictures()) ok = act(output, folder(0)) && ok;
  if (folders == 2) {
    for (const Output& output : DesktopIcons()) ok = act(output, folder(1)) && ok;
  }
  return ok ? 0 : 1;
}
