#include "ui/schematic_zoom.h"

#include <QApplication>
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
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut:
      Hide();
      break;
    default:
      break;
  }
  return false;
}

void SchematicZoom::Show(QPoint global_position) {
  QScreen* screen = QGuiApplication::screenAt(global_position);
  if (screen == nullptr) screen = box_->screen();
  const qreal ratio = screen->devicePixelRatio();
  const BlackRuns picture = BlackRuns::FromResource(runs_path_);
  if (picture.isNull()) return;

  if (!tip_) {
    tip_ = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
    tip_->setObjectName(QStringLiteral("SchematicTip"));
    tip_->setAttribute(Qt::WA_ShowWithoutActivating);
    tip_->setFocusPolicy(Qt::NoFocus);
    tip_->setFrameStyle(QFrame::Box | QFrame::Plain);
    tip_->setLineWidth(1);
    tip_->setAccessibleName(box_->accessibleName());
  }
  QPixmap pixmap =
      QPixmap::fromImage(ScaleAnyBlack(picture, (QSizeF(kZoomedSchematicSize) * ratio).toSize()));
  pixmap.setDevicePixelRatio(ratio);
  tip_->setPixmap(pixmap);
  tip_->resize(kZoomedSchematicSize + QSize(2, 2));

  // Below and right of the pointer, as Qt places its tooltips, kept on the screen; above the
  // pointer where there is no room below.
  const QRect area = screen->availableGeometry();
  QPoint place = global_position + QPoint(2, 16);
  if (place.y() + tip_->height() > area.bottom() + 1) {
    place.setY(global_position.y() - 4 - tip_->height());
  }
  place.setX(
      std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - tip_->width())));
  place.setY(std::max(place.y(), area.top()));
  tip_->move(place);
  if (tip_->screen() != screen) tip_->setScreen(screen);
  tip_->show();
  qApp->installEventFilter(this);
}

void SchematicZoom::Hide() {
  qApp->removeEventFilter(this);
  if (tip_) tip_->hide();
}
