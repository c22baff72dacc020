// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QLineEdit;
class QString;

// What the window's line edits need beyond Qt's QLineEdit.

// Qt's line edit undoes and redoes an edit one character at a time, each step moving the text
// behind it: undoing a megabyte pasted in front of another took over a minute. So a field whose
// text is longer than 64 Ki characters before or after an edit forgets its undo history.
void ForgetUndoOfLongTexts(QLineEdit* field);

// Replaces a field's text and shows it as an edit control shows a text set into it: from its
// first character, with the caret at its start. A text wider than the field is drawn with its
// characters moved closer together, just enough that its last character shows too: a result
// cut after "E29" would read as another magnitude. The field keeps its size; a text that fits
// is drawn in the font the field inherits.
void ShowTextFromItsStart(QLineEdit* field, const QString& text);
