// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The one place where the program shows a failure: a modal error box with the application's
// title as caption, the message, one OK button and the stop icon.

#include <QString>
#include <string>

// The message as the box shows it: a "." is appended when the text is not empty and its last
// byte, compared unsigned, is greater than "." (0x2E). So letters, digits, ":" and "?" get a
// full stop, while "", a text ending in "." and one ending in a control character, space,
// "!", "'", ")", "," or "-" stay as they are. Every byte of a UTF-8 sequence is 0x80 or more,
// so a text ending in a non-ASCII character always gets one.
std::string WithFullStop(std::string message);

// The part of a message that the box's label shows: at most kMaxVisibleCharacters UTF-16
// units and kMaxVisibleLines lines, shortened in the middle: a longer text keeps its first and
// last kMaxVisibleCharacters / 2 units with "…" between them, and a text of more lines keeps
// its first and last (kMaxVisibleLines - 1) / 2 lines with a line "…" between them. A zero-width
// space follows every kMaxUnbrokenRun characters without a space, where the label may wrap. So
// a message quoting a field of megabytes shows the start and the end of the field text and the
// whole sentence around it, in a box that fits the screen. The clipboard copy keeps the whole
// text.
inline constexpr qsizetype kMaxVisibleCharacters = 1000;
inline constexpr qsizetype kMaxVisibleLines = 25;
inline constexpr qsizetype kMaxUnbrokenRun = 40;
QString VisibleMessageText(const QString& text);

// What Ctrl+C in the box puts on the clipboard, laid out as Windows does for its message
// boxes: dashed lines around the caption, the text and the button.
QString MessageBoxCopyText(const QString& caption, const QString& text);

// Shows a message (UTF-8) with the full-stop rule. While the box is up every other window of
// the application is blocked; once it is dismissed the window that was active is active again
// and the focus is back on the control that had it. The text is shown literally: never as a
// format, never as rich text. On the desktop the call returns when the user has dismissed the
// box; in the browser, which has no modal run, it returns as soon as the box is shown.
void ShowErrorMessage(const std::string& message);

// Shows the exception being handled; call it only inside a catch block. A calc::Failure shows
// its message; anything else thrown shows an empty message. Throws nothing.
void ShowCurrentFailure() noexcept;

// Runs action and shows a failure that escapes it, so that no exception unwinds into Qt.
template <typename Action>
void ShowFailuresOf(Action&& action) noexcept {
  try {
    action();
  } catch (...) {
    ShowCurrentFailure();
  }
}
