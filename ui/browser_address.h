// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// In the browser the page's address carries the stage of the main window form as a link
// (ui/stage_link.h), so that copying the address shares the stage shown:
// - once the event loop runs, a link in the address fills the fields and calculates;
// - so does every later change of the fragment (a pasted link, the browser's Back), after the
//   error box, if one is up, has been dismissed;
// - every press of "Berechnen", also one that ends in the error box, writes the stage into
//   the address in place (history.replaceState: no new history entry, and no "hashchange", so
//   no second calculation). An address the browser refuses as too long loses its fragment
//   rather than keep naming another stage.
// Call once, after the window is created.
void KeepTheStageInTheAddress(QWidget& form);
