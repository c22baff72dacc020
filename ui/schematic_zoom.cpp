// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/schematic_zoom.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QSizeF>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "ui/black_runs.h"
#include "ui/picture_scaling.h"

QSize SchematicZoom::ZoomedSize(QSize area) {
  const qint64 room_w = std::max(0, area.width() - 2);
  const qint64 room_h = std::max(0, area.height() - 2);
  const qint64 full_w = kZoomedSchematicSize.width();
  const qint64 full_h = kZoomedSchematicSize.height();
  if (room_w >= full_w && room_h >= full_h) return kZoomedSchematicSize;
  // The side that runs out of room first sets the size; the other follows, rounded down.
  if (room_h * full_w < room_w * full_h) {
    return {static_cast<int>(room_h * full_w / full_h), static_cast<int>(room_h)};
  }
  return {static_cast<int>(room_w), static_cast<int>(room_w * full_h / full_w)};
}

SchematicZoom::SchematicZoom(QLabel* box, QString runs_path)
    : QObject(box), box_(box), runs_path_(std::move(runs_path)) {
  box_->installEventFilter(this);
}

SchematicZoom::~SchematicZoom() = default;

bool SchematicZoom::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_) {
    switch (event->type()) {
      case QEvent::ToolTip:
        Show(static_cast<QHelpEvent*>(event)->globalPos());
        return true;
      case QEvent::Leave:
        // The window system reports a leave when the tooltip opens over the pointer.
        if (!PointerOnBox()) Hide();
        break;
      case QEvent::Hide:
        Hide();
        break;
      default:
        break;
    }
    return false;
  }
  // While the tooltip is up, the application's events pass here too.
  switch (event->type()) {
    case QEvent::MouseMove:
      if (!PointerOnBox()) Hide();
      break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
      Hide();
      break;
    default:
      break;
  }
  return false;
}

bool SchematicZoom::PointerOnBox() const {
  return box_->isVisible() && box_->rect().contains(box_->mapFromGlobal(QCursor::pos()));
}

void SchematicZoom::Show(QPoint global_position) {
  QScreen* screen = QGuiApplication::screenAt(global_position);
  if (screen == nullptr) screen = box_->screen();
  const qreal ratio = screen->devicePixelRatio();
  const BlackRuns picture = BlackRuns::FromResource(runs_path_);
  if (picture.isNull()) return;

  if (!tip_) {
    tip_ = std::make_unique<QLabel>(
        nullptr, Qt::ToolTip | Qt::WindowTransparentForInput | Qt::BypassGraphicsProxyWidget);
    tip_->setObjectName(QStringLiteral("SchematicTip"));
    tip_->setAttribute(Qt::WA_ShowWithoutActivating);
    tip_->setFocusPolicy(Qt::NoFocus);
    tip_->setFrameStyle(QFrame::Box | QFrame::Plain);
    tip_->setLineWidth(1);
    tip_->setAccessibleName(box_->accessibleName());
    tip_->setAccessibleDescription(box_->accessibleDescription());
  }
  const QRect area = screen->availableGeometry();
  const QSize size = ZoomedSize(area.size());
  if (size.isEmpty()) return;
  QPixmap pixmap = QPixmap::fromImage(ScaleAnyBlack(picture, (QSizeF(size) * ratio).toSize()));
  pixmap.setDevicePixelRatio(ratio);
  tip_->setPixmap(pixmap);
  tip_->resize(size + QSize(2, 2));

  // Below and right of the pointer, as Qt places its tooltips, moved up and left as far as
  // the screen needs. On a small screen it may then cover the pointer: it lets the mouse
  // through to the picture, which keeps the hover until the pointer leaves it.
  QPoint place = global_position + QPoint(2, 16);
  place.setX(std::max(area.left(), std::min(place.x(), area.right() + 1 - tip_->width())));
  place.setY(std::max(area.top(), std::min(place.y(), area.bottom() + 1 - tip_->height())));
  tip_->move(place);
  if (tip_->screen() != screen) tip_->setScreen(screen);
  tip_->show();
  qApp->installEventFilter(this);
}

void SchematicZoom::Hide() {
  qApp->removeEventFilter(this);
  if (tip_) tip_->hide();
}
