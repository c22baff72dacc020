// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/window_placement.h"

#include <algorithm>

QPoint FirstPlacement(QSize desktop, QSize window) {
  // C++ integer division already rounds toward zero, also for a negative difference.
  const int left = (desktop.width() - window.width()) / 2;
  const int top = (desktop.height() - window.height()) / 2;
  return QPoint(std::max(left, 0), std::max(top, 0));
}
