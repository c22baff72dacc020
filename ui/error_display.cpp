// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/error_display.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QWidget>
#include <exception>

#include "calc/failure.h"

namespace {

// The window that the last box handed the activation back to. The window system activates it a
// moment later; a failure shown before then (the second click of a double click) belongs to
// that window as well.
QPointer<QWidget>& ReturningWindow() {
  static QPointer<QWidget> window;
  return window;
}

}  // namespace

std::string WithFullStop(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > 0x2E) {
    message.push_back('.');
  }
  return message;
}

QString VisibleMessageText(const QString& text) {
  QString visible = text;
  // The middle gives way: a field text quoted in a message keeps its start and its end, and
  // the sentence around it stays whole.
  if (visible.size() > kMaxVisibleCharacters) {
    qsizetype head = kMaxVisibleCharacters / 2;
    qsizetype tail = kMaxVisibleCharacters - head;
    // Never split a character that takes two UTF-16 units.
    if (visible[head - 1].isHighSurrogate()) --head;
    if (visible[visible.size() - tail].isLowSurrogate()) --tail;
    visible = visible.left(head) + QChar(0x2026) + visible.right(tail);
  }
  if (visible.count(u'\n') >= kMaxVisibleLines) {
    // The first and the last lines, and a line "…" for those between.
    constexpr qsizetype kKeptLines = (kMaxVisibleLines - 1) / 2;
    qsizetype head_end = -1;
    for (qsizetype i = 0; i < kKeptLines; ++i) head_end = visible.indexOf(u'\n', head_end + 1);
    qsizetype tail_start = visible.size();
    for (qsizetype i = 0; i < kKeptLines; ++i) {
      tail_start = visible.lastIndexOf(u'\n', tail_start - 1);
    }
    visible = visible.left(head_end + 1) + QChar(0x2026) + visible.mid(tail_start);
  }
  // The box wraps its text only between words: a long run without a space gets a break
  // opportunity (a zero-width space) after every kMaxUnbrokenRun characters.
  QString wrapped;
  wrapped.reserve(visible.size() + visible.size() / kMaxUnbrokenRun);
  qsizetype run = 0;
  for (const QChar unit : visible) {
    if (!unit.isLowSurrogate()) {  // a character begins here
      run = unit.isSpace() ? 0 : run + 1;
      if (run > kMaxUnbrokenRun) {
        wrapped += QChar(0x200B);
        run = 1;
      }
    }
    wrapped += unit;
  }
  return wrapped;
}

QString MessageBoxCopyText(const QString& caption, const QString& text) {
  const QString rule = QStringLiteral("---------------------------\n");
  return rule + caption + u'\n' + rule + text + u'\n' + rule + QStringLiteral("OK   \n") + rule;
}

void ShowErrorMessage(const std::string& message) {
  // A press that was under way (a held mouse button) ends here, as the box takes the input.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();

  const QString text = QString::fromStdString(WithFullStop(message));
  QPointer<QWidget> active_window = QApplication::activeWindow();
  if (active_window == nullptr && ReturningWindow() && ReturningWindow()->isVisible()) {
    active_window = ReturningWindow();
  }
  const QPointer<QWidget> focus_widget = active_window ? active_window->focusWidget() : nullptr;

  // Parented to the active window, so that the box opens centred on that window's screen.
  auto* box = new QMessageBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                              VisibleMessageText(text), QMessageBox::Ok, active_window);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  box->setDefaultButton(QMessageBox::Ok);
  auto* copy = new QShortcut(QKeySequence::Copy, box);
  QObject::connect(copy, &QShortcut::activated, box, [box, text] {
    QGuiApplication::clipboard()->setText(MessageBoxCopyText(box->windowTitle(), text));
  });
  // Once the box is dismissed (and hidden), the window behind it takes the input again.
  QObject::connect(box, &QDialog::finished, [active_window, focus_widget] {
    if (!active_window) return;
    ReturningWindow() = active_window;
    active_window->activateWindow();
    // The reason is that of a window becoming active again: an edit field keeps its cursor
    // and selection instead of selecting all, as it would when entered by Tab.
    if (focus_widget && focus_widget->window() == active_window) {
      focus_widget->setFocus(Qt::ActiveWindowFocusReason);
    }
  });
#ifdef Q_OS_WASM
  // The browser's event loop cannot be entered again from inside an event: the box is shown
  // and the event that failed ends; being application-modal, the box blocks every other
  // window until it is dismissed, exactly as its modal run does on the desktop.
  box->show();
#else
  box->exec();
#endif
}

void ShowCurrentFailure() noexcept {
  std::string message;
  try {
    throw;
  } catch (const calc::Failure& failure) {
    message = failure.Message();
  } catch (...) {
    // Not a failure of the program: shown as a failure without a message.
  }
  try {
    ShowErrorMessage(message);
  } catch (...) {
    // Nothing is left to show a failure of the box itself; the program goes on.
  }
}
