// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaObject>
#include <QObject>
#include <QRect>
#include <Qt>
#include <vector>

class QEvent;
class QScreen;
class QScrollArea;
class QWidget;

// The main window on a screen of any size: in the browser, whose screen is the page's canvas,
// which a phone or a turned tablet makes smaller than the window.
//
// Where the screen is as wide as the window's outer size, the window keeps it and its controls
// keep their places; on a lower screen it takes the screen's height and scrolls. On a narrower
// screen the window takes the whole screen, and its five parts stand centred in one column: the
// input box, the schematic, the result box, the two buttons side by side and the credit. The
// controls, their texts and the tab order stay as they are. The window is fitted again whenever
// the screen's available area changes (a turn, a soft keyboard), and the control with the focus
// stays in view. On a touch screen a finger's drag scrolls the window, with kinetic scrolling,
// and the column has no scroll bars, as a phone's pages have none.
class ScreenFit : public QObject {
  Q_OBJECT

 public:
  // Fits window (the main window, built from its description) to its screen, now and on every
  // change of the screen.
  ScreenFit(QWidget* window, bool touch_screen);

  // Fits the window to a screen whose available area is available, in Qt's pixels.
  void FitTo(const QRect& available);

  bool InOneColumn() const { return in_one_column_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Place {
    QWidget* part;
    QRect described;
  };

  void FollowScreen(QScreen* screen);
  void StandInOneColumn();
  void TakeDescribedPlaces();

  QWidget* window_;
  QScrollArea* scroll_box_;
  QWidget* client_area_;
  QSize described_client_size_;
  Qt::Alignment described_alignment_;
  std::vector<Place> places_;
  QMetaObject::Connection screen_connection_;
  bool touch_screen_;
  bool in_one_column_ = false;
};
