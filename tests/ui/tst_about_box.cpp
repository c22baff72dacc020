// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

#include "focus_outline.h"
#include "ui/application.h"
#include "ui/resource_init.h"
#include "ui/unit2.h"
#include "valmora_version.h"

namespace {

// Runs the dialog modally and, once it is the active modal window, does what a user does in
// it. Returns the run's result; -1 when the run did not start as a modal one.
int RunModal(TAboutBox& box, const std::function<void()>& user) {
  // The zero timer fires once exec() below has started its event loop. A direct call here would
  // run before the box is shown, and one after exec() would come too late, as exec() blocks until
  // the dialog ends. With &box as context the callback is dropped if the box is gone.
  QTimer::singleShot(0, &box, [&box, user] {
    if (!QTest::qWaitForWindowActive(&box) || QApplication::activeModalWidget() != &box) {
      // Ends exec() with -1, which is neither Rejected (0) nor Accepted (1), so a caller comparing
      // the result fails rather than waits.
      box.done(-1);
      return;
    }
    // The action has to lead to the dialog's end, by key, click, close() or accept(); exec() does
    // not return before that.
    user();
  });
  return box.exec();
}

// Searches the whole child tree by object name and type, and gives null when nothing matches. The
// box keeps ownership of the button.
QPushButton* OkButton(TAboutBox& box) { return box.findChild<QPushButton*>("OKButton"); }

// A key as the user types it: to the focused control, or to the dialog when none has focus.
void Type(TAboutBox& box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Looked up at each key, since an earlier key may have moved the focus. A key the focused
  // control ignores travels on to its parents, so the dialog's own key handling is reached as
  // well.
  QWidget* focused = QApplication::focusWidget();
  QTest::keyClick(focused ? focused : &box, key, modifiers);
}

}  // namespace

// QtTest runs the private slots in the order declared, with initTestCase first, and calls a slot
// once for each row of the slot of the same name ending in _data. Each test builds its own
// TAboutBox, so no dialog state passes from one test to the next.
class TestAboutBox : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void dialogFrame();
  void controls_data();
  void controls();
  void labelsShowTheirWholeText();
  void onlyOkTakesFocus();
  void placedCentredOnThePrimaryScreen();
  void enterPressesOk_data();
  void enterPressesOk();
  void modifiedEnterDoesNothing_data();
  void modifiedEnterDoesNothing();
  void spaceAndClickPressOk();
  void closingGivesCancel();
  void escapeLeavesItOpen();
  void creditsSayFreeSoftware();
  void okShowsItsFocus();
};

// Runs once, after main has made the application object and before the first dialog is built.
void TestAboutBox::initTestCase() { InitResources(); }

void TestAboutBox::dialogFrame() {
  TAboutBox box;
  QVERIFY(!box.isVisible());
  QCOMPARE(box.windowTitle(), QStringLiteral("Info"));
  // Size, minimum and maximum are equal, which is what keeps the user from resizing the dialog.
  QCOMPARE(box.size(), QSize(298, 213));
  QCOMPARE(box.minimumSize(), QSize(298, 213));
  QCOMPARE(box.maximumSize(), QSize(298, 213));

  const Qt::WindowFlags flags = box.windowFlags();
  // The type is compared under its mask because the type values share bits: Qt::Tool contains all
  // bits of Qt::Dialog, so testFlag(Qt::Dialog) would accept a tool window too.
  QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  // An implication: a system menu hint is accepted only together with CustomizeWindowHint; without
  // the hint the line holds at once.
  QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint) || flags.testFlag(Qt::CustomizeWindowHint));

  const QFont font = box.font();
  QCOMPARE(font.family(), QStringLiteral("DejaVu Sans Condensed"));
  QCOMPARE(font.pointSize(), 8);
  QVERIFY(!font.bold());
  // The search is recursive, so the labels inside the panel are compared as well as the dialog's
  // direct children.
  for (const QWidget* child : box.findChildren<QWidget*>()) {
    QCOMPARE(child->font(), font);
  }
}

void TestAboutBox::controls_data() {
  // Each row below must give its values in the order of these columns; controls() fetches them by
  // these names.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QPoint>("place");
  QTest::addColumn<QString>("text");

  // An empty text: a credit line of the program's own, checked for presence only.
  QTest::newRow("Panel1") << "Panel1"
                          << "TAboutBox" << QPoint(8, 8) << QString();
  // Places are relative to the parent: the icon at (8, 8) in a panel at (8, 8) lies at (16, 16) in
  // the dialog.
  QTest::newRow("ProgramIcon") << "ProgramIcon"
                               << "Panel1" << QPoint(8, 8) << QString();
  QTest::newRow("ProductName") << "ProductName"
                               << "Panel1" << QPoint(88, 16) << "Valmora";
  // VALMORA_VERSION has to be a string literal, as it is joined to "Version " at compile time.
  QTest::newRow("Version") << "Version"
                           << "Panel1" << QPoint(88, 40)
                           << QStringLiteral("Version " VALMORA_VERSION);
  QTest::newRow("Copyright") << "Copyright"
                             << "Panel1" << QPoint(8, 80) << QString();
  QTest::newRow("Comments") << "Comments"
                            << "Panel1" << QPoint(8, 104) << QString();
  QTest::newRow("Label1") << "Label1"
                          << "Panel1" << QPoint(8, 136) << QString();
  // Centred in the dialog's width of 298: (298 - 75) / 2 gives 111. The button ends at 180 + 25 =
  // 205, 8 above the lower edge.
  QTest::newRow("OKButton") << "OKButton"
                            << "TAboutBox" << QPoint(111, 180) << "OK";
}

void TestAboutBox::controls() {
  QFETCH(QString, name);
  QFETCH(QString, parent);
  QFETCH(QPoint, place);
  QFETCH(QString, text);

  TAboutBox box;
  const QWidget* widget = box.findChild<QWidget*>(name);
  QVERIFY(widget);
  QCOMPARE(widget->parentWidget()->objectName(), parent);
  QCOMPARE(widget->pos(), place);
  // ProgramIcon is a label too, but shows a pixmap instead of text, so it is left out here;
  // labelsShowTheirWholeText checks it.
  if (const auto* label = qobject_cast<const QLabel*>(widget); label && name != "ProgramIcon") {
    if (text.isEmpty()) {
      QVERIFY(!label->text().trimmed().isEmpty());
    } else {
      QCOMPARE(label->text(), text);
    }
    QVERIFY(label->alignment().testFlag(Qt::AlignLeft));
  }
  if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
    QCOMPARE(button->text(), text);
    QCOMPARE(button->size(), QSize(75, 25));
    QVERIFY(button->isDefault());
    QVERIFY(button->autoDefault());
    QVERIFY(button->icon().isNull());
  }
}

void TestAboutBox::labelsShowTheirWholeText() {
  TAboutBox box;
  box.show();  // the labels take their sizes on the first show
  const auto* panel = box.findChild<QFrame*>("Panel1");
  QVERIFY(panel);
  QCOMPARE(panel->size(), QSize(281, 161));
  QCOMPARE(panel->frameShape(), QFrame::Box);  // etched: a sunken line inside a raised one
  QCOMPARE(panel->frameShadow(), QFrame::Sunken);
  QCOMPARE(panel->lineWidth(), 1);
  QCOMPARE(panel->midLineWidth(), 0);

  const auto* icon = box.findChild<QLabel*>("ProgramIcon");
  QVERIFY(icon);
  QCOMPARE(icon->size(), QSize(65, 57));
  QVERIFY(icon->hasScaledContents());
  QCOMPARE(icon->pixmap().size(), QSize(61, 53));
  QCOMPARE(icon->pixmap().toImage().hasAlphaChannel(), false);

  // Labels size themselves to their text and stay inside the panel's bevels.
  const QRect inside = panel->rect().adjusted(2, 2, -2, -2);
  for (const char* name : {"ProductName", "Version", "Copyright", "Comments", "Label1"}) {
    const auto* label = box.findChild<QLabel*>(name);
    QVERIFY(label);
    // Both rectangles are in the panel's coordinates, as the labels are its children. The 281x161
    // panel less 2 on each side leaves 277x157 starting at (2, 2).
    QVERIFY2(inside.contains(label->geometry()), name);
    const QFontMetrics metrics(label->font());
    if (label->wordWrap()) {
      QCOMPARE(label->width(), 81);
      // Wrapping breaks the text between words, so a single word wider than the label would be cut
      // off.
      for (const QString& word : label->text().split(QLatin1Char(' '))) {
        QVERIFY2(metrics.horizontalAdvance(word) <= label->width(), qPrintable(word));
      }
      QCOMPARE(label->height(), label->heightForWidth(label->width()));
      // At least two line heights shows that the text really wraps; with the limit of 26 below, a
      // line may be at most 13 high.
      QVERIFY(label->height() >= 2 * metrics.height());
      QVERIFY2(label->height() <= 26, name);  // the two lines it is designed for
    } else {
      QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), name);
      QVERIFY2(metrics.height() <= label->height(), name);
    }
  }
}

void TestAboutBox::onlyOkTakesFocus() {
  TAboutBox box;
  for (const QWidget* child : box.findChildren<QWidget*>()) {
    if (child->objectName() == QStringLiteral("OKButton")) {
      // Tests the one bit, so a policy such as StrongFocus, which includes TabFocus, passes too.
      QVERIFY(child->focusPolicy() & Qt::TabFocus);
    } else {
      QVERIFY2(!(child->focusPolicy() & Qt::TabFocus), qPrintable(child->objectName()));
    }
  }
  // The focus is noted during the run and compared after it, because a failing QCOMPARE inside the
  // lambda would leave just the lambda. If the run never becomes modal, this stays null and the
  // comparison fails.
  QWidget* focused = nullptr;
  RunModal(box, [&box, &focused] {
    focused = QApplication::focusWidget();
    box.accept();
  });
  QCOMPARE(focused, OkButton(box));
}

void TestAboutBox::placedCentredOnThePrimaryScreen() {
  TAboutBox box;
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect outer = box.frameGeometry();
  // The frame counts in the centring. On an 800x600 screen, a frameless 298x213 box goes to (251,
  // 193). The maximum with 0 keeps a box larger than the screen at the screen's top left corner.
  QCOMPARE(outer.left() - screen.left(), std::max(0, (screen.width() - outer.width()) / 2));
  QCOMPARE(outer.top() - screen.top(), std::max(0, (screen.height() - outer.height()) / 2));

  // Only the first show places it.
  box.hide();
  // A place far from the centre, so that a second centring would show. move() sets the frame's
  // corner, hence the comparison with frameGeometry().
  box.move(screen.topLeft() + QPoint(5, 7));
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  QCOMPARE(box.frameGeometry().topLeft(), screen.topLeft() + QPoint(5, 7));
}

void TestAboutBox::enterPressesOk_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TestAboutBox::enterPressesOk() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  TAboutBox box;
  // The action does not close the box itself, so the run ends with Accepted only if the key
  // pressed OK.
  const int result =
      RunModal(box, [&box, key, modifiers] { Type(box, static_cast<Qt::Key>(key), modifiers); });
  QCOMPARE(result, int(QDialog::Accepted));
  QVERIFY(!box.isVisible());

  // The dialog lives on and runs again.
  QCOMPARE(RunModal(box, [&box] { box.close(); }), int(QDialog::Rejected));
}

void TestAboutBox::modifiedEnterDoesNothing_data() {
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::newRow("Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier);
  QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier);
  QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier);
}

void TestAboutBox::modifiedEnterDoesNothing() {
  QFETCH(Qt::KeyboardModifiers, modifiers);
  TAboutBox box;
  bool open_after_key = false;
  const int result = RunModal(box, [&box, &open_after_key, modifiers] {
    Type(box, Qt::Key_Return, modifiers);
    Type(box, Qt::Key_Enter, modifiers | Qt::KeypadModifier);
    // Noted before close(), which hides the box in any case. Had a key pressed OK, this would be
    // false and the result Accepted.
    open_after_key = box.isVisible();
    if (open_after_key) box.close();
  });
  QVERIFY(open_after_key);
  QCOMPARE(result, int(QDialog::Rejected));
}

void TestAboutBox::spaceAndClickPressOk() {
  TAboutBox box;
  // Relies on OK having the focus when the run starts, since Type sends the key to the focused
  // control.
  QCOMPARE(RunModal(box, [&box] { Type(box, Qt::Key_Space); }), int(QDialog::Accepted));
  QCOMPARE(RunModal(box, [&box] { QTest::mouseClick(OkButton(box), Qt::LeftButton); }),
           int(QDialog::Accepted));
}

void TestAboutBox::closingGivesCancel() {
  TAboutBox box;
  QCOMPARE(RunModal(box, [&box] { box.close(); }), int(QDialog::Rejected));
  QVERIFY(!box.isVisible());
}

void TestAboutBox::escapeLeavesItOpen() {
  TAboutBox box;
  // Connected before the run, so that a rejection at any point in it is counted.
  QSignalSpy rejected(&box, &QDialog::rejected);
  bool open_after_escape = false;
  const int result = RunModal(box, [&box, &open_after_escape] {
    Type(box, Qt::Key_Escape);
    // Sent straight to the dialog as well, in case the focused control used up the first Escape.
    QTest::keyClick(&box, Qt::Key_Escape);
    open_after_escape = box.isVisible();
    if (open_after_escape) Type(box, Qt::Key_Return);
  });
  QVERIFY(open_after_escape);
  QCOMPARE(rejected.count(), 0);
  QCOMPARE(result, int(QDialog::Accepted));
}

void TestAboutBox::creditsSayFreeSoftware() {
  TAboutBox box;
  QStringList texts;
  for (const QLabel* label : box.findChildren<QLabel*>()) texts << label->text();
  const QString all = texts.join(u' ');
  // The licence in one label, as the main window's credit says it.
  QVERIFY2(texts.contains(QStringLiteral("Freie Software, GPL-3.0-or-later")), qPrintable(all));
  // The stem "propriet" catches German and English forms alike, whatever their ending or case.
  for (const char* word : {"Freeware", "propriet"}) {
    QVERIFY2(!all.contains(QLatin1String(word), Qt::CaseInsensitive), qPrintable(all));
  }
}

void TestAboutBox::okShowsItsFocus() {
  TAboutBox box;
  // The ink count starts at 0 and only grows, so -1 marks a measurement that never took place and
  // fails both checks below.
  int unfocused_ink = -1;
  int focused_ink = -1;
  bool still_default = false;
  RunModal(box, [&] {
    QPushButton* ok = OkButton(box);
    // The run gives OK the focus; a Tab keeps it there, as it is the only tab stop.
    Type(box, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
    focused_ink = FocusOutlineInk(ok);
    still_default = ok->isDefault();
    // Measuring the same button without focus gives the baseline: with 0 dark pixels there, the 10
    // or more counted before come from the focus indication and not from the button's border or
    // caption.
    ok->clearFocus();
    unfocused_ink = FocusOutlineInk(ok);
    box.accept();
  });
  QCOMPARE(unfocused_ink, 0);
  QVERIFY2(focused_ink >= 10, qPrintable(QString::number(focused_ink)));
  QVERIFY(still_default);
}

// The About box as the program shows it, in the application's style and font.
int main(int argc, char* argv[]) {
  // Has to exist before any widget is made. qExec returns the number of failed tests, so the
  // process ends with 0 when all pass.
  ValmoraApplication app(argc, argv);
  TestAboutBox test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_about_box.moc"
