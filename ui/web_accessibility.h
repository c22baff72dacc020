// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// In the browser, whose Qt has no accessibility of its own, the page's canvas is a picture to a
// screen reader. The program therefore keeps a mirror of its windows in the page: HTML elements
// that are invisible and let every pointer through to the canvas, but that a screen reader
// finds, names and focuses, each over its widget's place:
// - the main window's group boxes as fieldsets with their titles as legends, its input fields
//   as text inputs and its result fields as read-only ones, each named by the widget's
//   accessible name and holding its text; its buttons; the schematic as an image with the
//   widget's accessible name and description; the hint and the credit as text; all in the
//   window's tab order;
// - an error box, while it is up, as an alert dialog named by its caption, described by its
//   text, with its button, the main window's mirror inert behind it.
// Focus agrees both ways: the element of the widget with Qt's focus has the page's focus while
// the canvas or another element of the mirror had it (not on touch screens, whose soft keyboard
// has a field of its own), and an element focused by a screen reader, or by Tab from the
// browser, focuses its widget. Keys pressed in an element go to Qt as if pressed on the canvas;
// text set into a field's element by assistive technology becomes the widget's text, and the
// widget's text is the element's value. After each calculation a polite live region says the
// results once, the anode voltage first, and whether the valve is overloaded.
//
// Call once, when the application object exists and before any window is shown.
void MirrorTheWindowsForScreenReaders();
