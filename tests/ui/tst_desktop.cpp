// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <string_view>

#include "calc/number_settings.h"
#include "tests/ui/window_test_support.h"
#include "ui/application.h"
#include "ui/error_display.h"
#include "ui/unit1.h"

// The program at home on a desktop whatever the user's language and keyboard: Qt's own texts
// in German and the keypad's decimal key. Runs with the real application object, under an
// English (C) locale.
namespace {

// The order matters: the eight inputs come first, the seven results after them.
// keypadTypedInputsCalculate pairs its eight numbers with the first eight names by index, so a
// name moved or inserted there would receive another field's number.
const char* const kFields[] = {"EdUb", "EdUg", "EdIa", "EdWa", "EdRg", "EdFu", "Edu",  "EdRi",
                               "EdUa", "EdRk", "EdCk", "EdCe", "EdRa", "EdV",  "EdTWa"};

// A menu entry as the user reads it: without the mnemonic's "&" and the shortcut after the tab.
QString Visible(const QAction* action) {
  // The tab and what follows it go first, then the "&": a "&Kopieren" with "Strg+C" after the tab
  // comes out as "Kopieren". A text without a tab passes through section() whole.
  QString text = action->text().section(u'\t', 0, 0);
  text.remove(u'&');
  return text;
}

}  // namespace

// Runs each test on a fresh form: init() sets the decimal comma and shows a new window, the field
// tests send keys or a right click to fields found by name, and cleanup() destroys the window. The
// number settings outlive the form, so what a data row changes there lasts until the next init().
class DesktopTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void desktopEntryNamesTheProgram();
  void keypadDecimalKeyTypesTheDecimalMark_data();
  void keypadDecimalKeyTypesTheDecimalMark();
  void keypadDecimalKeyInEveryField();
  void keypadDecimalKeyReplacesTheSelectionAndUndoes();
  void keypadTypedInputsCalculate();
  void contextMenuOfAFieldIsGerman();
  void errorBoxButtonReadsOk();

 private:
  QLineEdit* Field(const char* name) const {
    // A missing name ends the program through qFatal, so callers use the result without a null
    // check. The pointer belongs to form_ and is dead after cleanup().
    auto* field = form_->findChild<QLineEdit*>(name);
    if (field == nullptr) qFatal("no field %s", name);
    return field;
  }

  std::unique_ptr<TForm1> form_;
};

void DesktopTest::init() {
  // Set before the form is built, and again for each test, because rows of
  // keypadDecimalKeyTypesTheDecimalMark leave the decimal point behind in these shared settings.
  calc::ReadNumberSettings(",", calc::TheNumberSettings());
  form_ = std::make_unique<TForm1>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void DesktopTest::cleanup() { form_.reset(); }

void DesktopTest::desktopEntryNamesTheProgram() {
  QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.valmora.Valmora"));
}

void DesktopTest::keypadDecimalKeyTypesTheDecimalMark_data() {
  QTest::addColumn<QString>("mark");
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<QString>("typed");
  const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  // The keypad's key gives "." on a US layout and "," on a German one.
  QTest::newRow("keypad . with decimal comma") << "," << int(Qt::Key_Period) << keypad << "1,";
  QTest::newRow("keypad , with decimal comma") << "," << int(Qt::Key_Comma) << keypad << "1,";
  QTest::newRow("keypad . with decimal point") << "." << int(Qt::Key_Period) << keypad << "1.";
  QTest::newRow("keypad , with decimal point") << "." << int(Qt::Key_Comma) << keypad << "1.";
  QTest::newRow("ordinary . stays with comma") << "," << int(Qt::Key_Period) << none << "1.";
  QTest::newRow("ordinary , stays with point") << "." << int(Qt::Key_Comma) << none << "1,";
  QTest::newRow("ordinary , with comma") << "," << int(Qt::Key_Comma) << none << "1,";
  QTest::newRow("Ctrl+keypad . types nothing")
      << "," << int(Qt::Key_Period) << (keypad | Qt::ControlModifier) << "1";
  QTest::newRow("Ctrl+Shift+keypad , types nothing")
      << "." << int(Qt::Key_Comma) << (keypad | Qt::ControlModifier | Qt::ShiftModifier) << "1";
  // Num Lock off: the same key is the keypad's Delete, which deletes as ever.
  QTest::newRow("keypad Delete deletes") << "," << int(Qt::Key_Delete) << keypad << "";
}

void DesktopTest::keypadDecimalKeyTypesTheDecimalMark() {
  QFETCH(QString, mark);
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(QString, typed);
  // The form already exists and was built under the comma, so the rows with a point pass only if
  // the key handling looks up the mark when the key arrives.
  calc::ReadNumberSettings(mark.toStdString(), calc::TheNumberSettings());
  QLineEdit* field = Field("EdUg");
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(field, Qt::Key_1);
  // Home puts the cursor before the "1". At the end of the text Delete would have nothing to
  // remove, and the row's empty text could not come about.
  if (key == Qt::Key_Delete) QTest::keyClick(field, Qt::Key_Home);
  QTest::keyClick(field, Qt::Key(key), modifiers);
  QCOMPARE(field->text(), typed);
}

void DesktopTest::keypadDecimalKeyInEveryField() {
  for (const char* name : kFields) {
    QLineEdit* field = Field(name);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_2);
    QTest::keyClick(field, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(field, Qt::Key_5, Qt::KeypadModifier);
    // The ordinary key must stay a point even after a keypad mark in the same field: 2, keypad
    // point, 5, point gives "2,5.".
    QTest::keyClick(field, Qt::Key_Period);
    QCOMPARE(field->text(), QStringLiteral("2,5."));
  }
}

void DesktopTest::keypadDecimalKeyReplacesTheSelectionAndUndoes() {
  QLineEdit* field = Field("EdRi");
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(field, QStringLiteral("62500"));
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Comma, Qt::KeypadModifier);
  QCOMPARE(field->text(), QStringLiteral(","));
  // One Ctrl+Z has to bring back the whole "62500", so removing the selection and inserting the
  // mark must form a single undo step.
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(field->text(), QStringLiteral("62500"));
}

// A German user on a US keyboard types worked example 1 with the keypad's "." key.
void DesktopTest::keypadTypedInputsCalculate() {
  const char* const inputs[] = {"250", "1.5", "0.002", "1", "1000000", "20", "100", "62500"};
  for (int i = 0; i < 8; ++i) {
    QLineEdit* field = Field(kFields[i]);
    field->setFocus(Qt::TabFocusReason);
    for (const char c : std::string_view(inputs[i])) {
      // Qt's digit keys are consecutive, so '7' becomes Key_0 + 7. The point goes out as the
      // keypad's period, which turns "1.5" into "1,5" in EdUg.
      const auto key = c == '.' ? Qt::Key_Period : Qt::Key(Qt::Key_0 + (c - '0'));
      QTest::keyClick(field, key, Qt::KeypadModifier);
    }
  }
  QCOMPARE(Field("EdUg")->text(), QStringLiteral("1,5"));
  QTest::keyClick(Field("EdRi"), Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(Field("EdCk")->text(), QStringLiteral("2,12206634937531E-5"));
  QCOMPARE(Field("EdTWa")->text(), QStringLiteral("0,25"));
}

void DesktopTest::contextMenuOfAFieldIsGerman() {
  QLineEdit* field = Field("EdUb");
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(field, QStringLiteral("250"));
  // A right click on the window opens the field's own menu, as it does for the user.
  QTest::mouseClick(form_->windowHandle(), Qt::RightButton, Qt::NoModifier,
                    field->mapTo(form_.get(), QPoint(10, 10)));
  // The click goes through the window system and the menu may come up later, hence the polling
  // before the pointer is fetched.
  QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QStringList entries;
  QString copy_shortcut;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    entries << Visible(action);
    if (Visible(action) == QStringLiteral("Kopieren")) {
      copy_shortcut = action->text().section(u'\t', 1);
    }
  }
  QCOMPARE(entries, QStringList({"Rückgängig", "Wiederherstellen", "Ausschneiden", "Kopieren",
                                 "Einfügen", "Löschen", "Alles auswählen"}));
  QCOMPARE(copy_shortcut, QStringLiteral("Strg+C"));
  // An open popup would keep taking the input meant for the next test.
  menu->close();
}

void DesktopTest::errorBoxButtonReadsOk() {
  QString button_text;
  // Armed before the call, because ShowErrorMessage comes back after the box is closed; the text
  // is read inside the callback while the button still exists.
  WithNextBox(
      [&button_text](QMessageBox& box) { button_text = box.button(QMessageBox::Ok)->text(); });
  ShowErrorMessage("Gleitkommaüberlauf");
  QCOMPARE(button_text, QStringLiteral("OK"));
}

int main(int argc, char* argv[]) {
  ValmoraApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Valmora"));
  // cleanup() takes away the last window after each test; without this line its closing could end
  // the application between tests.
  QApplication::setQuitOnLastWindowClosed(false);
  DesktopTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"
