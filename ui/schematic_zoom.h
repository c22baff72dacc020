// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>

class QEvent;
class QLabel;
class QWidget;

// Shows a black-on-white picture large in a tooltip while the mouse rests on the small box that
// shows it: the whole drawing at kZoomedSchematicSize, or smaller where the screen's available
// area needs it (ZoomedSize), reduced by the any-black rule for the real pixels of the screen
// the tooltip opens on, so that its labels can be read at every scale. The tooltip takes no focus
// and no input, not even the mouse: it closes when the pointer leaves the box, on any key or click,
// and when the window stops being active.
class SchematicZoom : public QObject {
  Q_OBJECT

 public:
  // A third of the 2004 x 1788 schematic: its labels come out about as tall as the window's
  // text.
  static constexpr QSize kZoomedSchematicSize{668, 596};

  // The picture's size in a tooltip on a screen whose available area is area (both in logical
  // pixels): the largest with the proportions of kZoomedSchematicSize, and no larger, that
  // fits in area with the tooltip's frame of one pixel on each side. Empty where nothing fits.
  static QSize ZoomedSize(QSize area);

  // Watches box, which shows the picture in the resource at runs_path (a BlackRuns picture).
  SchematicZoom(QLabel* box, QString runs_path);
  ~SchematicZoom() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show(QPoint global_position);
  void Hide();
  bool PointerOnBox() const;

  QLabel* box_;
  QString runs_path_;
  std::unique_ptr<QLabel> tip_;  // the tooltip window, named "SchematicTip"; made when first shown
};
