// Writes the program's pictures into the folder given as the only argument:
// schematic.png, mainicon.png, mainicon.ico and about.png.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <cstdio>

#include "drawings.h"

namespace {

bool Save(const QImage& image, const QDir& dir, const char* name) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  if (image.save(path, "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: schematic_gen <output folder>\n");
    return 2;
  }
  // Text needs the font system, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir dir(QString::fromLocal8Bit(argv[1]));

  const QImage icon = DrawMainIcon();
  bool ok = Save(DrawSchematic(), dir, "schematic.png") && Save(icon, dir, "mainicon.png") &&
            Save(DrawAboutPicture(), dir, "about.png");
  QFile ico(dir.filePath(QStringLiteral("mainicon.ico")));
  ok = ok && ico.open(QIODevice::WriteOnly) && ico.write(EncodeIco16(icon)) > 0;
  return ok ? 0 : 1;
}
