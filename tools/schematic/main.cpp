// Writes the program's pictures into the folder given as the first argument, in the stored
// layouts the program reads in place without decoding: schematic.runs (ui/black_runs.h), and
// mainicon.pic, about.pic, ok_glyph.pic and close_glyph.pic (ui/raw_picture.h); and, for the
// desktop and for Windows, mainicon.png and mainicon.ico.
// Given a second folder, it also writes the icon at the desktop's larger sizes there, as
// <size>x<size>/org.valmora.Valmora.png for the hicolor icon theme.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <cstdio>

#include "drawings.h"
#include "ui/black_runs.h"
#include "ui/raw_picture.h"

namespace {

bool Write(const QByteArray& bytes, const QDir& dir, const char* name) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
    return true;
  }
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

bool SavePng(const QImage& image, const QDir& dir, const char* name) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  if (image.save(path, "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: schematic_gen <output folder> [<desktop icon folder>]\n");
    return 2;
  }
  // Text needs the font system, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir dir(QString::fromLocal8Bit(argv[1]));

  const QImage icon = DrawMainIcon();
  const bool ok = Write(EncodeBlackRuns(DrawSchematic()), dir, "schematic.runs") &&
                  Write(EncodeRawPicture(icon), dir, "mainicon.pic") &&
                  Write(EncodeRawPicture(DrawAboutPicture()), dir, "about.pic") &&
                  Write(EncodeRawPicture(DrawOkGlyph()), dir, "ok_glyph.pic") &&
                  Write(EncodeRawPicture(DrawCloseGlyph()), dir, "close_glyph.pic") &&
                  SavePng(icon, dir, "mainicon.png") &&
                  Write(EncodeIco16(icon), dir, "mainicon.ico");
  if (!ok) return 1;
  if (argc == 3) {
    const QDir icons(QString::fromLocal8Bit(argv[2]));
    for (const int size : kDesktopIconSizes) {
      const QString sub = QStringLiteral("%1x%1").arg(size);
      const QByteArray name = (sub + QStringLiteral("/org.valmora.Valmora.png")).toLatin1();
      if (!icons.mkpath(sub) || !SavePng(DrawMainIcon(size), icons, name.constData())) return 1;
    }
  }
  return 0;
}
