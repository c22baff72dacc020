// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>
#include <string>

#include "calc/failure.h"
#include "tests/ui/window_test_support.h"
#include "ui/application.h"
#include "ui/error_display.h"

// Tests the path from a failure to the message box the user sees: ShowFailuresOf catches what a
// callable throws, ShowErrorMessage opens the modal box, and WithFullStop and VisibleMessageText
// shape its text. The two text rules are checked directly from data tables. The box tests register
// a callback with WithNextBox and then start the modal call, in that order, since the call returns
// after the box has closed. What a callback sees goes into locals captured by reference, which are
// checked afterwards.
class ErrorDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();

  void fullStopRule_data();
  void fullStopRule();
  void visibleText_data();
  void visibleText();

  void boxShowsCaptionTextStopIconAndOneOk();
  void textIsShownLiterally();
  void ctrlCCopiesCaptionAndText();
  void f1InTheBoxChangesNothing();
  void hugeMessageKeepsTheBoxOnTheScreen();
  void focusComesBackAfterTheBox();
  void otherWindowsTakeNoInputWhileTheBoxIsUp();
  void failuresShowTheirMessageAndOthersAnEmptyOne_data();
  void failuresShowTheirMessageAndOthersAnEmptyOne();
};

void ErrorDisplayTest::initTestCase() {
  // The caption and clipboard tests expect this name in the box's title.
  QApplication::setApplicationDisplayName(QStringLiteral("Valmora"));
}

// The last byte decides, taken as unsigned: above '.' (0x2E) a full stop is added, at or below it
// the text stays. '/' is 0x2F and gets one, '-' is 0x2D and does not. An 'ä' ends in byte 0xA4,
// which a signed comparison would see as negative and leave bare. Empty text stays empty.
void ErrorDisplayTest::fullStopRule_data() {
  QTest::addColumn<QByteArray>("message");
  QTest::addColumn<QByteArray>("shown");
  const auto row = [](const char* name, QByteArray message, QByteArray shown) {
    QTest::newRow(name) << message << shown;
  };
  row("arithmetic failure", "Gleitkommadivision durch Null", "Gleitkommadivision durch Null.");
  row("conversion failure", "'' ist kein gültiger Integerwert",
      "'' ist kein gültiger Integerwert.");
  row("empty", "", "");
  row("already a full stop", "Ende.", "Ende.");
  row("digit", "Wert 7", "Wert 7.");
  row("upper-case letter", "Ab", "Ab.");
  row("slash, just above the full stop", "a/", "a/.");
  row("colon", "Achtung:", "Achtung:.");
  row("question mark", "Warum?", "Warum?.");
  row("tilde", "a~", "a~.");
  row("DEL", QByteArray("a\x7f"), QByteArray("a\x7f."));
  row("umlaut (two bytes)", "Überlauf ä", "Überlauf ä.");
  row("micro sign", "\xc2\xb5", "\xc2\xb5.");
  row("three-byte character", "Preis \xe2\x82\xac", "Preis \xe2\x82\xac.");
  row("four-byte character", "\xf0\x9f\x94\xa5", "\xf0\x9f\x94\xa5.");
  row("lone lead byte", "a\xc3", "a\xc3.");
  row("hyphen-minus, just below", "a-", "a-");
  row("comma", "a,", "a,");
  row("plus", "a+", "a+");
  row("asterisk", "a*", "a*");
  row("closing parenthesis", "(a)", "(a)");
  row("opening parenthesis", "a(", "a(");
  row("apostrophe", "'1,5'", "'1,5'");
  row("ampersand", "a&", "a&");
  row("percent", "100%", "100%");
  row("dollar", "a$", "a$");
  row("number sign", "a#", "a#");
  row("quotation mark", "\"a\"", "\"a\"");
  row("exclamation mark", "Halt!", "Halt!");
  row("space", "a ", "a ");
  row("line feed", "a\n", "a\n");
  row("tab", "a\t", "a\t");
  row("only a full stop", ".", ".");
  row("only a letter", "x", "x.");
  // The length is given because a literal alone would stop at the NUL; with 0 as the last byte no
  // full stop follows.
  row("NUL at the end", QByteArray("a\0", 2), QByteArray("a\0", 2));
  row("format directives stay text", "%s%d%n", "%s%d%n.");
}

void ErrorDisplayTest::fullStopRule() {
  QFETCH(QByteArray, message);
  QFETCH(QByteArray, shown);
  const std::string result = WithFullStop(message.toStdString());
  QCOMPARE(QByteArray::fromStdString(result), shown);
}

void ErrorDisplayTest::visibleText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("visible");
  const QString ellipsis(QChar(0x2026));
  const QString full(kMaxVisibleCharacters, u'x');
  QTest::newRow("short") << "Gleitkommaüberlauf."
                         << "Gleitkommaüberlauf.";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("exactly the limit") << full << full;
  // Half the limit is kept on either side of the ellipsis. For 'a' plus a full length of x, that
  // is 'a' and kHalf - 1 x, the ellipsis, then kHalf x: one unit dropped and the ellipsis added,
  // so the result is kMaxVisibleCharacters + 1 long.
  constexpr qsizetype kHalf = kMaxVisibleCharacters / 2;
  QTest::newRow("one over the limit: the middle gives way")
      << u'a' + full << u'a' + QString(kHalf - 1, u'x') + ellipsis + QString(kHalf, u'x');
  const QString sentence = QStringLiteral("' ist kein gültiger Integerwert.");
  // The start keeps the quote, "12" and kHalf - 3 fives; the end keeps the sentence, "89" and as
  // many fives as fill up its half. The sentence thus counts against the end's share.
  const QString quoted =
      u'\'' + QStringLiteral("12") + QString(100 * 1024, u'5') + QStringLiteral("89") + sentence;
  QTest::newRow("100 kB field text keeps its start, its end and the sentence")
      << quoted
      << u'\'' + QStringLiteral("12") + QString(kHalf - 3, u'5') + ellipsis +
             QString(kHalf - 2 - sentence.size(), u'5') + QStringLiteral("89") + sentence;
  QString lines;
  for (int i = 1; i <= 30; ++i) lines += QStringLiteral("Zeile %1\n").arg(i);
  QString kept;
  for (int i = 1; i <= 12; ++i) kept += QStringLiteral("Zeile %1\n").arg(i);
  kept += ellipsis;
  for (int i = 20; i <= 30; ++i) kept += QStringLiteral("\nZeile %1").arg(i);
  kept += u'\n';
  QTest::newRow("too many lines: the middle ones give way") << lines << kept;
  QString at_limit;
  // One line feed fewer than lines: a feed after the last "Zeile" would open a further line and go
  // over the limit.
  for (int i = 1; i < kMaxVisibleLines; ++i) at_limit += QStringLiteral("Zeile\n");
  at_limit += QStringLiteral("Zeile");
  QTest::newRow("exactly the lines") << at_limit << at_limit;
  QString pairs;
  // Pairs of UTF-16 units: 100 characters are 200 units. In visibleText() a pair counts as one
  // character of the run, and a break between its halves fails.
  for (int i = 0; i < 100; ++i) pairs += QStringLiteral("\U0001F525");
  QTest::newRow("long run of two-unit characters") << pairs << pairs;
  QTest::newRow("long word") << QString(300, u'7') << QString(300, u'7');
  // A character of two UTF-16 units straddling a cut is dropped whole.
  const QString fire = QStringLiteral("\U0001F525");
  // The text is one unit over the limit, and the cut after kHalf units falls between the halves of
  // the pair. The first half is dropped from the start, the second lies before the kept end, so
  // neither survives.
  QTest::newRow("surrogate pair at the end of the start")
      << QString(kHalf - 1, u'x') + fire + QString(kHalf, u'y')
      << QString(kHalf - 1, u'x') + ellipsis + QString(kHalf, u'y');
  // Here the last kHalf units would begin with the pair's second half; it is dropped and the end
  // is kHalf - 1 units long.
  QTest::newRow("surrogate pair at the start of the end")
      << QString(kHalf + 1, u'x') + fire + QString(kHalf - 1, u'y')
      << QString(kHalf, u'x') + ellipsis + QString(kHalf - 1, u'y');
}

void ErrorDisplayTest::visibleText() {
  QFETCH(QString, text);
  QFETCH(QString, visible);
  const QString shown = VisibleMessageText(text);
  // 0x200B is the zero-width space that marks where the label may wrap. It is taken out before the
  // comparison, since the expected texts hold none.
  QCOMPARE(QString(shown).remove(QChar(0x200B)), visible);
  // No run of more than kMaxUnbrokenRun characters without a place where the label may wrap,
  // and no break inside a character of two UTF-16 units.
  qsizetype run = 0;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    if (shown[i] == QChar(0x200B)) {
      // A break right after a high surrogate would tear the pair apart. The i == 0 test keeps
      // shown[i - 1] inside the string.
      QVERIFY(i == 0 || !shown[i - 1].isHighSurrogate());
      run = 0;
    } else if (!shown[i].isLowSurrogate()) {
      // Low surrogates are skipped, so a pair adds one to the run; white space, where a line can
      // wrap anyway, starts it anew.
      run = shown[i].isSpace() ? 0 : run + 1;
      QVERIFY(run <= kMaxUnbrokenRun);
    }
  }
}

void ErrorDisplayTest::boxShowsCaptionTextStopIconAndOneOk() {
  // QCOMPARE in a callback leaves the callback, not the test function. The flag shows that a box
  // came at all; without it a missing box would pass.
  bool seen = false;
  WithNextBox([&seen](QMessageBox& box) {
    seen = true;
    QCOMPARE(box.windowTitle(), QStringLiteral("Valmora"));
    QCOMPARE(box.text(), QStringLiteral("Gleitkommadivision durch Null."));
    QCOMPARE(box.icon(), QMessageBox::Critical);
    QCOMPARE(box.buttons().size(), 1);
    QCOMPARE(box.standardButtons(), QMessageBox::Ok);
    QCOMPARE(box.windowModality(), Qt::ApplicationModal);
    QCOMPARE(box.textFormat(), Qt::PlainText);
  });
  ShowErrorMessage("Gleitkommadivision durch Null");
  QVERIFY(seen);
}

void ErrorDisplayTest::textIsShownLiterally() {
  // A field text quoted in a message is the user's own: no format, no markup.
  const std::string message = "'<b>%s%n%1</b>' ist kein gültiger Gleitkommawert";
  QString shown;
  WithNextBox([&shown](QMessageBox& box) {
    // Reads the label by the object name Qt gives it, so the text is what the widget holds, not
    // just what the box was told.
    shown = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
    QCOMPARE(box.textFormat(), Qt::PlainText);
  });
  ShowErrorMessage(message);
  QCOMPARE(shown, QString::fromStdString(message + "."));
}

void ErrorDisplayTest::ctrlCCopiesCaptionAndText() {
  QGuiApplication::clipboard()->clear();
  WithNextBox([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier); });
  ShowErrorMessage("'abc' ist kein gültiger Integerwert");
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QStringLiteral("---------------------------\n"
                          "Valmora\n"
                          "---------------------------\n"
                          "'abc' ist kein gültiger Integerwert.\n"
                          "---------------------------\n"
                          "OK   \n"
                          "---------------------------\n"));
}

void ErrorDisplayTest::f1InTheBoxChangesNothing() {
  bool still_open = false;
  WithNextBox([&still_open](QMessageBox& box) {
    QTest::keyClick(&box, Qt::Key_F1);
    QTest::qWait(50);
    still_open = box.isVisible() && QApplication::activeModalWidget() == &box;
  });
  ShowErrorMessage("x");
  QVERIFY(still_open);
}

void ErrorDisplayTest::hugeMessageKeepsTheBoxOnTheScreen() {
  // A megabyte typed into a field, quoted by its conversion message; once with spaces (many
  // wrapped lines) and once without (one endless word).
  for (const char filler : {'7', ' '}) {
    std::string field(1 << 20, '1');
    // Places 0, 10, 20 and so on are replaced. With '7' the megabyte stays one word; with a space
    // it falls into words of nine digits.
    for (std::size_t i = 0; i < field.size(); i += 10) field[i] = filler;
    const std::string message = "'" + field + "' ist kein gültiger Gleitkommawert";
    QRect box_geometry;
    QRect screen_geometry;
    qsizetype shown_length = 0;
    QString shown_text;
    WithNextBox([&](QMessageBox& box) {
      box_geometry = box.frameGeometry();
      screen_geometry = box.screen()->availableGeometry();
      shown_text = QString(box.text()).remove(QChar(0x200B));
      shown_length = shown_text.size();
      QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    });
    ShowErrorMessage(message);
    QVERIFY(!box_geometry.isEmpty());
    QVERIFY2(
        screen_geometry.contains(box_geometry),
        qPrintable(
            QStringLiteral("box %1 x %2").arg(box_geometry.width()).arg(box_geometry.height())));
    QCOMPARE(shown_length, kMaxVisibleCharacters + 1);
    // The start and the end of the field text, and the sentence around it.
    QVERIFY(shown_text.startsWith(QString::fromStdString(message.substr(0, 20))));
    // The last 60 bytes are the 35 of the sentence with its quote and 25 of the field, so the cut
    // misses the two-byte 'ü'.
    QVERIFY(shown_text.endsWith(QString::fromStdString(message.substr(message.size() - 60) + ".")));
    // The copy keeps the whole message.
    QVERIFY(QGuiApplication::clipboard()->text().contains(QString::fromStdString(message + ".")));
  }
}

void ErrorDisplayTest::focusComesBackAfterTheBox() {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* first = new QLineEdit(&window);
  auto* second = new QLineEdit(QStringLiteral("1,5"), &window);
  layout->addWidget(first);
  layout->addWidget(second);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  second->setFocus(Qt::MouseFocusReason);
  // Between "1" and ",": focus given back as if by Tab would select the text and move the cursor,
  // which the last two checks would notice.
  second->setCursorPosition(1);

  bool box_had_the_focus = false;
  WithNextBox([&box_had_the_focus](QMessageBox& box) {
    box_had_the_focus =
        QApplication::focusWidget() != nullptr && QApplication::focusWidget()->window() == &box;
  });
  ShowErrorMessage("x");
  QVERIFY(box_had_the_focus);
  QTRY_COMPARE(QApplication::activeWindow(), &window);
  QCOMPARE(QApplication::focusWidget(), second);
  // The field was not entered anew: cursor and (empty) selection are as they were.
  QCOMPARE(second->cursorPosition(), 1);
  QVERIFY(!second->hasSelectedText());
}

void ErrorDisplayTest::otherWindowsTakeNoInputWhileTheBoxIsUp() {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* field = new QLineEdit(&window);
  auto* button = new QPushButton(QStringLiteral("Berechnen"), &window);
  layout->addWidget(field);
  layout->addWidget(button);
  int clicks = 0;
  connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  field->setFocus();

  WithNextBox([&](QMessageBox& box) {
    QVERIFY(box.parentWidget() == &window);  // so it opens over the active window
    // Through the window system, as a user's input comes, to the blocked window.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      button->mapTo(&window, button->rect().center()));
    QTest::keyClick(window.windowHandle(), Qt::Key_1);
  });
  ShowErrorMessage("x");
  QCOMPARE(clicks, 0);
  QVERIFY(field->text().isEmpty());
  // The same input after the box reaches the window.
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                    button->mapTo(&window, button->rect().center()));
  // The counterpart to the zero above: the same click now lands, which shows that its position was
  // right and the box had held it back.
  QCOMPARE(clicks, 1);
}

void ErrorDisplayTest::failuresShowTheirMessageAndOthersAnEmptyOne_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("shown");
  QTest::newRow("conversion") << 0 << "'x' ist kein gültiger Integerwert.";
  QTest::newRow("arithmetic") << 1 << "Gleitkommaüberlauf.";
  QTest::newRow("failure without a message") << 2 << "";
  QTest::newRow("standard exception") << 3 << "";
  QTest::newRow("not an exception") << 4 << "";
}

void ErrorDisplayTest::failuresShowTheirMessageAndOthersAnEmptyOne() {
  QFETCH(int, kind);
  QFETCH(QString, shown);
  // A start value none of the rows expects, so that the empty text of the last three is told apart
  // from no box at all.
  QString text = QStringLiteral("no box");
  WithNextBox([&text](QMessageBox& box) { text = box.text(); });
  ShowFailuresOf([kind] {
    // A thrown type cannot be a table column, so the row passes a number and the throw happens
    // inside the callable. The default branch serves row 4, a thrown int.
    switch (kind) {
      case 0:
        throw calc::ConversionError("'x' ist kein gültiger Integerwert");
      case 1:
        throw calc::ArithmeticError::Overflow();
      case 2:
        throw calc::Failure("");
      case 3:
        throw std::runtime_error("intern");
      default:
        throw 42;
    }
  });
  QCOMPARE(text, shown);
}

int main(int argc, char* argv[]) {
  ValmoraApplication app(argc, argv);
  ErrorDisplayTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_error_display.moc"
