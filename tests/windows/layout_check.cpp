// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opens the main window as the program does and checks, with the font engine of the platform
// it runs on, that the window's font is the carried DejaVu Sans Condensed with a text height
// of 13 pixels, and that every label's text fits: a one-line label's text ends within the label,
// before the control to its right in the same row, or inside its group box where none follows;
// each word of a wrapped label fits the label's width. Prints one line for each label that does
// not fit and exits with 1 then, else with 0.
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTextStream>
#include <QWidget>
#include <cstdio>

#include "ui/application.h"
#include "ui/regional_settings.h"
#include "ui/unit1.h"

namespace {

// The left edge of the nearest sibling to the right of the label that shares rows with it, or
// the right edge of the parent's contents where there is none.
int RightLimit(const QLabel& label) {
  const QWidget* parent = label.parentWidget();
  int limit = parent->contentsRect().right() + 1;
  for (const QObject* child : parent->children()) {
    const auto* sibling = qobject_cast<const QWidget*>(child);
    if (sibling == nullptr || sibling == &label || sibling->isWindow()) continue;
    const QRect other = sibling->geometry();
    const bool same_rows =
        other.top() < label.geometry().bottom() && label.geometry().top() < other.bottom();
    if (same_rows && other.left() >= label.x() && other.left() < limit) limit = other.left();
  }
  return limit;
}

}  // namespace

int main(int argc, char* argv[]) {
  ValmoraApplication app(argc, argv);
  ReadRegionalSettings();
  TForm1 form;
  form.show();
  ValmoraApplication::processEvents();

  QTextStream out(stdout);
  int failures = 0;
  const auto fail = [&](const QString& what) {
    out << "FAIL: " << what << '\n';
    ++failures;
  };

  const QFont font = form.findChild<QLineEdit*>(QStringLiteral("EdUb"))->font();
  const QFontInfo info(font);
  if (info.family() != QStringLiteral("DejaVu Sans Condensed") || !info.bold()) {
    fail(QStringLiteral("window font is %1%2").arg(info.family(), info.bold() ? " bold" : ""));
  }
  if (QFontMetrics(font).height() != 13) {
    fail(QStringLiteral("text height %1, not 13").arg(QFontMetrics(font).height()));
  }

  int checked = 0;
  for (const QLabel* label : form.findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    ++checked;
    const QFontMetrics metrics(label->font());
    if (label->wordWrap()) {
      for (const QString& word : label->text().split(u' ')) {
        if (metrics.horizontalAdvance(word) > label->width()) {
          fail(QStringLiteral("%1: word '%2' wider than %3")
                   .arg(label->objectName(), word)
                   .arg(label->width()));
        }
      }
      continue;
    }
    const int text_width = metrics.horizontalAdvance(label->text());
    const int limit = RightLimit(*label);
    if (text_width > label->width() || label->x() + text_width > limit) {
      fail(QStringLiteral("%1 '%2': %3 pixels wide in a label of %4 at x %5, room up to %6")
               .arg(label->objectName(), label->text())
               .arg(text_width)
               .arg(label->width())
               .arg(label->x())
               .arg(limit));
    }
  }
  out << checked << " labels in " << info.family() << ", text height "
      << QFontMetrics(font).height() << ": " << (failures == 0 ? "all fit" : "some do not fit")
      << '\n';
  return failures == 0 ? 0 : 1;
}
