// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "ui/window_placement.h"

namespace {

// The parts of the client area, in the column's order from the top.
constexpr const char* kParts[] = {"GroupBox3", "Image2",  "GroupBox4",
                                  "BitBtn3",   "BitBtn4", "Label4"};

// Around the column and between its parts; the buttons stand this far apart, as in the window.
constexpr int kMargin = 8;
constexpr int kButtonGap = 31;

}  // namespace

// The window must already hold the scroll area, its client area and the parts named in kParts.
// Their sizes, places and alignment are recorded here before anything is moved, because
// TakeDescribedPlaces restores them from these records.
ScreenFit::ScreenFit(QWidget* window, bool touch_screen)
    : QObject(window),
      window_(window),
      scroll_box_(window->findChild<QScrollArea*>(QStringLiteral("ScrollBox"))),
      client_area_(scroll_box_->widget()),
      described_client_size_(client_area_->size()),
      described_alignment_(scroll_box_->alignment()),
      touch_screen_(touch_screen) {
  // The order of kParts becomes the index into places_, which StandInOneColumn relies on.
  for (const char* name : kParts) {
    auto* part = client_area_->findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    places_.push_back({part, part->geometry()});
  }
  if (touch_screen) {
    // A drag that starts on a control scrolls as well; a tap still reaches the control.
    QScroller::grabGesture(scroll_box_->viewport(), QScroller::LeftMouseButtonGesture);
    // The properties come as a copy, so they take effect when set back on the scroller. Without
    // overshoot the content stops at its edges.
    QScrollerProperties properties =
        QScroller::scroller(scroll_box_->viewport())->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QScrollerProperties::OvershootAlwaysOff);
    QScroller::scroller(scroll_box_->viewport())->setScrollerProperties(properties);
  }
  window->installEventFilter(this);
  // Asking for the id creates the native window; until then windowHandle() may be null, and both
  // the connection below and FitTo use it.
  window->winId();
  connect(window->windowHandle(), &QWindow::screenChanged, this, &ScreenFit::FollowScreen);
  // The signal reports later changes of screen, so the present one is followed by hand.
  FollowScreen(window->windowHandle()->screen());
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
  // Placed again once shown, after the window's own first placement, which knows only the
  // described size.
  if (watched == window_ && event->type() == QEvent::Show) {
    // Queued, so that it runs after the show event has been dealt with.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (const QScreen* screen = window_->screen()) FitTo(screen->availableGeometry());
        },
        Qt::QueuedConnection);
  }
  return false;
}

// Drops the connection to the previous screen first, so that a screen the window has left no
// longer resizes it. With no screen the window stays as it is.
void ScreenFit::FollowScreen(QScreen* screen) {
  disconnect(screen_connection_);
  if (screen == nullptr) return;
  screen_connection_ = connect(screen, &QScreen::availableGeometryChanged, this, &ScreenFit::FitTo);
  FitTo(screen->availableGeometry());
}

void ScreenFit::FitTo(const QRect& available) {
  const bool one_column = available.width() < kMainWindowOuterSize.width();
  // The parts are moved when the layout changes, not on every fit. The flag starts false, matching
  // the described places, so a first fit on a wide enough screen leaves them alone.
  if (one_column != in_one_column_) {
    if (one_column) {
      StandInOneColumn();
    } else {
      TakeDescribedPlaces();
    }
    in_one_column_ = one_column;
  }
  // Outside the column layout the width already fits, so boundedTo can cut the height alone.
  const QSize outer =
      one_column ? available.size() : kMainWindowOuterSize.boundedTo(available.size());
  // outer includes the window frame but resize() sets the size without it, so the margins come
  // off. move() places the frame's corner, offset by where the available area starts.
  window_->resize(outer.shrunkBy(window_->windowHandle()->frameMargins()));
  window_->move(available.topLeft() + FirstPlacement(available.size(), outer));
  // Once the scroll area has taken its new size.
  QMetaObject::invokeMethod(
      this,
      [this] {
        QWidget* focus = QApplication::focusWidget();
        // The focus may be nowhere or in another window, and then nothing is scrolled.
        if (focus != nullptr && client_area_->isAncestorOf(focus)) {
          scroll_box_->ensureWidgetVisible(focus, kMargin, kMargin);
        }
      },
      Qt::QueuedConnection);
}

// The column is as wide as its widest part or the button pair, whichever is wider. Parts are moved
// but keep their sizes; top runs down the column and ends as the client area's height.
void ScreenFit::StandInOneColumn() {
  const auto part = [this](int index) { return places_[static_cast<std::size_t>(index)].part; };
  QWidget* const calculate = part(3);
  QWidget* const close = part(4);
  const int buttons_width = calculate->width() + kButtonGap + close->width();
  int column_width = buttons_width;
  for (const Place& place : places_) column_width = std::max(column_width, place.part->width());

  // Gives the left edge for something of this width. Two 75-pixel buttons make a pair of 75 + 31 +
  // 75 = 181; in a column of 301 the pair starts at 8 + 60 = 68 and the second button at 68 + 75 +
  // 31 = 174.
  const auto centred = [&](int width) { return kMargin + (column_width - width) / 2; };
  int top = kMargin;
  for (const int index : {0, 1, 2}) {
    QWidget* const box = part(index);
    box->move(centred(box->width()), top);
    top += box->height() + kMargin;
  }
  // The loop has already left one margin, so this makes the gap above the buttons two margins, the
  // same as below them.
  top += kMargin;
  calculate->move(centred(buttons_width), top);
  close->move(calculate->x() + calculate->width() + kButtonGap, top);
  top += std::max(calculate->height(), close->height()) + 2 * kMargin;
  QWidget* const credit = part(5);
  credit->move(centred(credit->width()), top);
  top += credit->height() + kMargin;

  client_area_->resize(column_width + 2 * kMargin, top);
  scroll_box_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // The viewport can still be dragged by the gesture grabbed in the constructor.
  if (touch_screen_) {
    scroll_box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
}

// Undoes each change StandInOneColumn makes. The scroll bar policies are not recorded by the
// constructor but set back to ScrollBarAsNeeded.
void ScreenFit::TakeDescribedPlaces() {
  for (const Place& place : places_) place.part->setGeometry(place.described);
  client_area_->resize(described_client_size_);
  scroll_box_->setAlignment(described_alignment_);
  scroll_box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}
