// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QKeyEvent;
class QLabel;

// What the program's two windows do alike with their controls.

// A label keeps its left edge and takes the size of its text: one line, or, with word wrap,
// as many lines as its fixed width needs.
void FitLabelToText(QLabel* label);

// Return or the keypad's Enter.
bool IsEnterKey(const QKeyEvent* event);

// Return or Enter with none of Shift, Ctrl, Alt and Meta held (the keypad flag does not count):
// the only Enter that presses a button.
bool IsPlainEnter(const QKeyEvent* event);
