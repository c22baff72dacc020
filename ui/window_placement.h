// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>
#include <QSize>

// The main window's outer size (frame and title bar included), in pixels at 96 dpi.
inline constexpr QSize kMainWindowOuterSize(811, 436);

// Where the main window's outer top-left corner goes when it is first shown: centred on a
// desktop of the given size, (desktop - window) / 2 on each axis, the division rounding
// toward zero and a negative result becoming 0. Only the desktop's size counts, not its
// origin. A 1024 x 768 desktop gives (106, 166).
QPoint FirstPlacement(QSize desktop, QSize window = kMainWindowOuterSize);
