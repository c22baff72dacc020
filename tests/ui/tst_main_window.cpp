// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <memory>

#include "calc/number_settings.h"
#include "focus_outline.h"
#include "tests/ui/window_test_support.h"
#include "ui/application.h"
#include "ui/black_runs.h"
#include "ui/picture_scaling.h"
#include "ui/resource_init.h"
#include "ui/schematic_zoom.h"
#include "ui/unit1.h"
#include "ui/window_placement.h"
#include "valmora_version.h"

namespace {

// The scale the test runs at (QT_SCALE_FACTOR, set by the test's registration): 1, 1.5 or 2.
qreal ScaleFactor() {
  return qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
             : 1.0;
}

// The right edge, in device pixels from the label's left edge, of the ink of a label's text
// drawn at the screen's real resolution, with room to spare on the right so nothing is cut.
int TextInkRight(const QLabel* label, qreal ratio) {
  // The canvas is 100 logical pixels wider than the label. Its size in device pixels rounds up so
  // that a part pixel still gets a column: a room of 221 at 1.5 is 331.5 and becomes 332.
  const int room = label->width() + 100;
  QImage canvas(QSize(qCeil(room * ratio), qCeil(label->height() * ratio)),
                QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(ratio);
  // QImage starts with undefined contents. On a transparent ground a non-zero alpha below means
  // ink, whatever the text colour, and the faint edge pixels of smoothed letters count too.
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setFont(label->font());
  painter.drawText(QRect(0, 0, room, label->height()), int(label->alignment()), label->text());
  painter.end();
  int right = -1;
  for (int y = 0; y < canvas.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    // Scans from the right and stops at the best column so far, so a row can only move the edge
    // outward.
    for (int x = canvas.width() - 1; x > right; --x) {
      if (qAlpha(line[x]) != 0) right = x;
    }
  }
  // An exclusive edge: ink up to column 9 gives 10, a text without ink gives 0.
  // labelsEndBeforeTheControlToTheirRight() can thus compare it directly with a width.
  return right + 1;
}

// TypeInputs() pairs these with its texts by index, so the order is that of kExampleOne and the
// other input lists.
const char* const kInputs[] = {"EdUb", "EdUg", "EdIa", "EdWa", "EdRg", "EdFu", "Edu", "EdRi"};
// ResultTexts() reads in this order; expected lists such as kExampleOneResults follow it, and
// failureAfterSixHandOversKeepsThem() counts on EdV at index 5.
const char* const kResults[] = {"EdUa", "EdRk", "EdCk", "EdCe", "EdRa", "EdV", "EdTWa"};

// What the next message box showed; filled by AnswerNextBox.
struct SeenBox {
  bool seen = false;
  QString caption;
  QString text;
};

// Waits, inside the modal run that is about to start, for the next message box, notes what it
// shows and dismisses it with Enter, as a user would.
std::shared_ptr<SeenBox> AnswerNextBox() {
  // The callback runs after this function has returned, so it holds the record through its own
  // shared pointer. The caller reads seen after the key press that brought up the box.
  auto seen = std::make_shared<SeenBox>();
  WithNextBox([seen](QMessageBox& box) {
    seen->seen = true;
    seen->caption = box.windowTitle();
    seen->text = box.text();
  });
  return seen;
}

}  // namespace

// Drives the real main window through keys, pointer moves and grabbed pictures. init() gives each
// test function, and each data row, a new form under the decimal comma, and cleanup() destroys it.
// The helpers build on one another: TypeInputs() fills the input fields through Type(),
// PressEnterIn() starts the calculation, ResultTexts() collects the outcome. Tests of errors call
// AnswerNextBox() or WithNextBox() before the key that fails, because the box runs inside that key
// press. The picture tests work in device pixels, at the scale of the run.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void controlsStandWhereTheLayoutPutsThem_data();
  void controlsStandWhereTheLayoutPutsThem();
  void windowFontIsTheBoldStandIn();
  void labelsEndBeforeTheControlToTheirRight();
  void wrappedLabelsShowAllTheirLines();
  void creditNamesTheProgramAndItsVersion();
  void accessibleNamesCarryLabelAndUnit_data();
  void accessibleNamesCarryLabelAndUnit();
  void firstPlacement_data();
  void firstPlacement();
  void windowOpensAtItsSizeAndPlace();
  void smallWindowScrollsAndControlsStay();
  void schematicFillsItsBox();
  void windowIsDrawnAtTheScreensScale();

  void exampleOneTypedAndEnterInEdRi();
  void exampleTwoTurnsTheDissipationRedAndAClearRunBack();
  void emptyFieldsShowTheBoxAndChangeNoField();
  void failureAfterSixHandOversKeepsThem();
  void focusStartsInEdUb();
  void tabCycle();
  void backtabCycle();
  void enteringAFieldByTabSelectsItsText();
  void activeButtonFollowsTheFocus();
  void enterOnBerechnenCalculates();
  void modifiedEnterPressesNothing();
  void spacePressesTheFocusedButton();
  void inertKeys_data();
  void inertKeys();
  void cOnAButtonCloses();
  void cInAFieldIsTyped();
  void enterOnSchliessenCloses();

  void resultsShownFromTheirStart_data();
  void resultsShownFromTheirStart();
  void altCInEitherCaseCloses_data();
  void altCInEitherCaseCloses();
  void otherAltKeysTypeNothing_data();
  void otherAltKeysTypeNothing();
  void activeButtonIsDrawnWithTheDefaultFrame();
  void focusedButtonShowsAFocusRectangle_data();
  void focusedButtonShowsAFocusRectangle();
  void groupBoxCaptionsStandOnTheFrameLine_data();
  void groupBoxCaptionsStandOnTheFrameLine();
  void editFieldsHaveASunkenBorder();
  void windowAdvertisesNoMinimumSize();
  void longFieldTextShowsItsStartEndAndSentence();
  void hoveringTheSchematicShowsItLarge();
  void zoomedSchematicFitsTheScreen_data();
  void zoomedSchematicFitsTheScreen();
  void schematicHasAnAccessibleNameAndDescription();
  void resultsShowWhole_data();
  void resultsShowWhole();
  void fittingResultsKeepTheWindowsFont();
  void tabShowsTheWholeField();
  void schematicFollowsTheWindowToAnotherScreen();

 private:
  template <typename T = QLineEdit>
  T* Find(const char* name) const {
    return FindControl<T>(*form_, name);
  }
  // Replaces a field's text by keys: Ctrl+A, then the characters.
  void Type(const char* field, const QString& text);
  void TypeInputs(const QStringList& texts);
  void PressEnterIn(const char* field);
  QStringList ResultTexts() const;

  std::unique_ptr<TForm1> form_;
};

void MainWindowTest::initTestCase() {
  QApplication::setApplicationDisplayName(QStringLiteral("Valmora"));
  // Several tests close the form and go on working with it; without this line closing the last
  // window would ask the application to quit.
  QApplication::setQuitOnLastWindowClosed(false);
}

void MainWindowTest::init() {
  // Expected texts such as "1,5" and "0,25" hold under the decimal comma, which is set here
  // whatever the locale of the run.
  calc::ReadNumberSettings(",", calc::TheNumberSettings());
  form_ = std::make_unique<TForm1>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void MainWindowTest::cleanup() { form_.reset(); }

void MainWindowTest::Type(const char* field, const QString& text) {
  QLineEdit* edit = Find(field);
  edit->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  // Needed when text is empty: keyClicks() then sends nothing, and the selected old text would
  // stay.
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
  // A mismatch leaves Type() and marks the test failed, but the caller carries on with its next
  // step.
  QCOMPARE(edit->text(), text);
}

void MainWindowTest::TypeInputs(const QStringList& texts) {
  for (int i = 0; i < 8; ++i) Type(kInputs[i], texts[i]);
}

void MainWindowTest::PressEnterIn(const char* field) {
  QLineEdit* edit = Find(field);
  edit->setFocus(Qt::MouseFocusReason);
  // Return in a field stands for the active button, which is "Berechnen" as long as the focus is
  // in a field; activeButtonFollowsTheFocus() checks that.
  QTest::keyClick(edit, Qt::Key_Return);
}

QStringList MainWindowTest::ResultTexts() const {
  QStringList texts;
  for (const char* name : kResults) texts << Find(name)->text();
  return texts;
}

// Example 1 of the worked examples, with the decimal comma.
const QStringList kExampleOne = {"250", "1,5", "0,002", "1", "1000000", "20", "100", "62500"};
// Results in the order of kResults: Ua, Rk, Ck, Ce, Ra, V, TWa.
const QStringList kExampleOneResults = {
    "125", "750", "2,12206634937531E-5", "1,59154976203148E-8", "62500", "50", "0,25"};

// The row's name is the control's object name, which the test reads back with currentDataTag().
// The rectangle is relative to the parent. fromUtf8() turns nullptr into a null string, which
// tells the test to skip the text of Label4; creditNamesTheProgramAndItsVersion() checks that one.
void MainWindowTest::controlsStandWhereTheLayoutPutsThem_data() {
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("caption");
  const auto row = [](const char* name, const char* parent, QRect rect, const char* caption) {
    QTest::newRow(name) << QString(parent) << rect << QString::fromUtf8(caption);
  };
  // Labels size themselves to their text: for them only the height is checked with the place.
  row("Image2", "ClientArea", {320, 24, 121, 121}, "");
  row("Label4", "ClientArea", {664, 336, 125, 52}, nullptr);
  row("GroupBox3", "ClientArea", {0, 0, 313, 321}, "Eingaben");
  row("GroupBox4", "ClientArea", {448, 0, 345, 321}, "Ausgaben");
  row("BitBtn3", "ClientArea", {264, 360, 121, 25}, "Berechnen");
  row("BitBtn4", "ClientArea", {416, 360, 121, 25}, "S&chließen");
  row("Label27", "GroupBox3", {16, 32, 122, 13}, "Betriebsspannung Ub");
  row("Label28", "GroupBox3", {16, 65, 111, 13}, "Gitterspannung -Ug");
  row("Label29", "GroupBox3", {16, 99, 89, 13}, "Anodenstrom Ia");
  row("Label30", "GroupBox3", {16, 132, 102, 13}, "max. Leistung Wa");
  row("Label31", "GroupBox3", {16, 166, 113, 13}, "Gitterwiderstand Rg");
  row("Label32", "GroupBox3", {16, 200, 87, 13}, "gewünschte Fu");
  row("Label33", "GroupBox3", {272, 32, 9, 13}, "V");
  row("Label34", "GroupBox3", {272, 65, 13, 13}, "-V");
  row("Label35", "GroupBox3", {272, 99, 9, 13}, "A");
  row("Label36", "GroupBox3", {272, 132, 13, 13}, "W");
  row("Label37", "GroupBox3", {272, 166, 26, 13}, "Ohm");
  row("Label38", "GroupBox3", {272, 200, 16, 13}, "Hz");
  row("Label1", "GroupBox3", {16, 232, 119, 13}, "Verstärkungsfaktor \u00b5");
  row("Label2", "GroupBox3", {16, 264, 110, 13}, "Innenwiderstand Ri");
  row("Label3", "GroupBox3", {272, 264, 26, 13}, "Ohm");
  row("EdUb", "GroupBox3", {144, 32, 121, 21}, "");
  row("EdUg", "GroupBox3", {144, 65, 121, 21}, "");
  row("EdIa", "GroupBox3", {144, 98, 121, 21}, "");
  row("EdWa", "GroupBox3", {144, 131, 121, 21}, "");
  row("EdRg", "GroupBox3", {144, 164, 121, 21}, "");
  row("EdFu", "GroupBox3", {144, 197, 121, 21}, "");
  row("Edu", "GroupBox3", {144, 230, 121, 21}, "");
  row("EdRi", "GroupBox3", {144, 264, 121, 21}, "");
  row("Label39", "GroupBox4", {8, 32, 119, 13}, "Anodenspannung Ua");
  row("Label40", "GroupBox4", {8, 68, 136, 13}, "Kathodenwiderstand Rk");
  row("Label41", "GroupBox4", {8, 105, 144, 13}, "Kathodenkondensator Ck");
  row("Label42", "GroupBox4", {8, 142, 129, 13}, "Koppelkondensator Ce");
  row("Label43", "GroupBox4", {8, 179, 121, 13}, "Arbeitswiderstand Ra");
  row("Label44", "GroupBox4", {8, 216, 143, 13}, "Valmora V");
  row("Label45", "GroupBox4", {304, 32, 9, 13}, "V");
  row("Label46", "GroupBox4", {304, 68, 26, 13}, "Ohm");
  row("Label47", "GroupBox4", {304, 105, 8, 13}, "F");
  row("Label48", "GroupBox4", {304, 142, 8, 13}, "F");
  row("Label49", "GroupBox4", {304, 179, 26, 13}, "Ohm");
  row("Label50", "GroupBox4", {8, 248, 145, 13}, "tatsächliche Leistung Wa");
  row("Label51", "GroupBox4", {304, 248, 13, 13}, "W");
  row("Label52", "GroupBox4", {8, 280, 289, 26},
      "Für Widerstände und Kondensatoren den nächsten Normwert benutzen.");
  row("EdUa", "GroupBox4", {160, 32, 137, 21}, "");
  row("EdRk", "GroupBox4", {160, 68, 137, 21}, "");
  row("EdCk", "GroupBox4", {160, 104, 137, 21}, "");
  row("EdCe", "GroupBox4", {160, 140, 137, 21}, "");
  row("EdRa", "GroupBox4", {160, 176, 137, 21}, "");
  row("EdV", "GroupBox4", {160, 212, 137, 21}, "");
  row("EdTWa", "GroupBox4", {160, 248, 137, 21}, "");
}

void MainWindowTest::controlsStandWhereTheLayoutPutsThem() {
  QFETCH(QString, parent);
  QFETCH(QRect, geometry);
  QFETCH(QString, caption);
  const QByteArray name = QTest::currentDataTag();
  auto* widget = Find<QWidget>(name.constData());
  QCOMPARE(widget->parentWidget()->objectName(), parent);
  QCOMPARE(widget->pos(), geometry.topLeft());

  // Labels leave here early because their width follows the font. A wrapped label is not held to
  // the row's height either: wrappedLabelsShowAllTheirLines() checks that. Image2 is a QLabel too
  // but falls through to the exact size of 121 x 121.
  if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && name != "Image2") {
    if (!caption.isNull()) QCOMPARE(label->text(), caption);
    if (!label->wordWrap()) QCOMPARE(label->height(), geometry.height());
    return;
  }
  QCOMPARE(widget->size(), geometry.size());
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    QVERIFY(edit->text().isEmpty());
    QVERIFY(!edit->isReadOnly());
    QVERIFY(edit->maxLength() >= 1 << 30);  // no practical limit: a 1 MB text fits
    QCOMPARE(edit->focusPolicy(), Qt::StrongFocus);
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->iconSize(), QSize(18, 18));
    QVERIFY(!button->icon().isNull());
  } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
    QCOMPARE(box->title(), caption);
    QCOMPARE(box->focusPolicy(), Qt::NoFocus);
  }
}

void MainWindowTest::windowFontIsTheBoldStandIn() {
  QCOMPARE(form_->windowTitle(), QStringLiteral("Valmora"));
  const QFont font = Find<QWidget>("EdUb")->font();
  QCOMPARE(font.pointSize(), 8);
  QVERIFY(font.bold());
  // QFontInfo tells which font is really drawn, so a substitute for a missing family shows up
  // here; QFont would just repeat the request.
  const QFontInfo info(font);
  QCOMPARE(info.family(), QStringLiteral("DejaVu Sans Condensed"));  // installed, not a fallback
  // The labels' 13 pixel height in the layout rows, and 26 and 52 for two and four wrapped lines,
  // rest on this.
  QCOMPARE(QFontMetrics(font).height(), 13);
}

// Each label's text ends before the control to its right; a unit label ends inside its box.
void MainWindowTest::labelsEndBeforeTheControlToTheirRight() {
  // A null field marks a unit label, which has no control to its right and is held to the inner
  // right edge of its group box instead.
  const std::pair<const char*, const char*> rows[] = {
      {"Label27", "EdUb"},  {"Label28", "EdUg"},  {"Label29", "EdIa"},  {"Label30", "EdWa"},
      {"Label31", "EdRg"},  {"Label32", "EdFu"},  {"Label1", "Edu"},    {"Label2", "EdRi"},
      {"Label39", "EdUa"},  {"Label40", "EdRk"},  {"Label41", "EdCk"},  {"Label42", "EdCe"},
      {"Label43", "EdRa"},  {"Label44", "EdV"},   {"Label50", "EdTWa"}, {"Label33", nullptr},
      {"Label34", nullptr}, {"Label35", nullptr}, {"Label36", nullptr}, {"Label37", nullptr},
      {"Label38", nullptr}, {"Label3", nullptr},  {"Label45", nullptr}, {"Label46", nullptr},
      {"Label47", nullptr}, {"Label48", nullptr}, {"Label49", nullptr}, {"Label51", nullptr},
  };
  for (const auto& [label_name, field_name] : rows) {
    const auto* label = Find<QLabel>(label_name);
    // First in logical pixels: the text must fit the label's own width, and it must end before the
    // field. Label27 starts at 16 and EdUb at 144, which leaves 128.
    const int text_width = QFontMetrics(label->font()).horizontalAdvance(label->text());
    const int text_right = label->x() + text_width;
    QVERIFY2(text_width <= label->width(), label_name);
    const int limit = field_name != nullptr ? Find(field_name)->x()
                                            : label->parentWidget()->contentsRect().right();
    QVERIFY2(
        text_right <= limit,
        qPrintable(
            QStringLiteral("%1 ends at %2, beyond %3").arg(label_name).arg(text_right).arg(limit)));
    // The same in the device pixels of the screen, where a larger font may run wider.
    const qreal ratio = form_->devicePixelRatioF();
    const int ink_right = TextInkRight(label, ratio);
    QVERIFY2(ink_right <= qFloor(label->width() * ratio),
             qPrintable(QStringLiteral("%1 text of %2 device pixels cut at %3")
                            .arg(label_name)
                            .arg(ink_right)
                            .arg(qFloor(label->width() * ratio))));
    // The label's left edge is rounded to a device pixel, the limit is rounded down. At 1.5
    // Label27 starts at 24 and EdUb at 216, so its ink may run 192 pixels at most.
    QVERIFY2(qRound(label->x() * ratio) + ink_right <= qFloor(limit * ratio),
             qPrintable(QStringLiteral("%1 ink ends at device x %2, beyond %3")
                            .arg(label_name)
                            .arg(qRound(label->x() * ratio) + ink_right)
                            .arg(qFloor(limit * ratio))));
  }
}

// The same credit as the About box's: free software under the licence's short name.
void MainWindowTest::creditNamesTheProgramAndItsVersion() {
  const QString credit = Find<QLabel>("Label4")->text();
  // The name and the version come from macros, so a new version needs no change here; the rest of
  // the sentence is fixed text.
  const QString expected = QStringLiteral(VALMORA_PRODUCT_NAME " " VALMORA_VERSION) +
                           QStringLiteral(
                               ": Rechner für Trioden-Vorstufen. Freie Software, "
                               "GPL-3.0-or-later.");
  QCOMPARE(credit, expected);
  // The second word is a stem, so longer forms of it are caught as well, in upper or lower case.
  for (const char* word : {"Freeware", "propriet"}) {
    QVERIFY2(!credit.contains(QLatin1String(word), Qt::CaseInsensitive), word);
  }
}

void MainWindowTest::wrappedLabelsShowAllTheirLines() {
  struct Wrapped {
    const char* name;
    int width;
    int designed_height;
  };
  for (const auto& [name, width, designed_height] :
       {Wrapped{"Label52", 289, 26}, Wrapped{"Label4", 125, 52}}) {
    const auto* label = Find<QLabel>(name);
    QVERIFY(label->wordWrap());
    QCOMPARE(label->width(), width);
    // The label is exactly as tall as its wrapped text needs, so no line is cut; the check after
    // it keeps that height within the design: two lines of 13 in Label52, four in Label4.
    QCOMPARE(label->height(), label->heightForWidth(label->width()));
    // No more lines than designed, and no word cut off at the right edge.
    QVERIFY2(label->height() <= designed_height, name);
    const QFontMetrics metrics(label->font());
    // A word wider than the label would run past its edge, since wrapping breaks between words.
    for (const QString& word : label->text().split(u' ')) {
      QVERIFY2(metrics.horizontalAdvance(word) <= label->width(), qPrintable(word));
    }
  }
}

// The name is the label's text with the unit in brackets; Edu and EdV have no unit label and so no
// brackets. The row names are object names here too.
void MainWindowTest::accessibleNamesCarryLabelAndUnit_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("EdUb") << "Betriebsspannung Ub (V)";
  QTest::newRow("EdUg") << "Gitterspannung -Ug (-V)";
  QTest::newRow("EdIa") << "Anodenstrom Ia (A)";
  QTest::newRow("EdWa") << "max. Leistung Wa (W)";
  QTest::newRow("EdRg") << "Gitterwiderstand Rg (Ohm)";
  QTest::newRow("EdFu") << "gewünschte Fu (Hz)";
  QTest::newRow("Edu") << "Verstärkungsfaktor \u00b5";
  QTest::newRow("EdRi") << "Innenwiderstand Ri (Ohm)";
  QTest::newRow("EdUa") << "Anodenspannung Ua (V)";
  QTest::newRow("EdRk") << "Kathodenwiderstand Rk (Ohm)";
  QTest::newRow("EdCk") << "Kathodenkondensator Ck (F)";
  QTest::newRow("EdCe") << "Koppelkondensator Ce (F)";
  QTest::newRow("EdRa") << "Arbeitswiderstand Ra (Ohm)";
  QTest::newRow("EdV") << "Valmora V";
  QTest::newRow("EdTWa") << "tatsächliche Leistung Wa (W)";
}

void MainWindowTest::accessibleNamesCarryLabelAndUnit() {
  QFETCH(QString, name);
  QCOMPARE(Find(QTest::currentDataTag())->accessibleName(), name);
}

// The window of 811 x 436 is centred and the halves round down: (1024 - 811) / 2 = 106.5 gives
// 106, (768 - 436) / 2 = 166. A desktop smaller than the window gives 0, not a negative place: 640
// - 811 = -171 becomes 0. Two screens side by side count as one desktop.
void MainWindowTest::firstPlacement_data() {
  QTest::addColumn<QSize>("desktop");
  QTest::addColumn<QPoint>("expected");
  QTest::newRow("1024 x 768") << QSize(1024, 768) << QPoint(106, 166);
  QTest::newRow("odd difference rounds down") << QSize(1920, 1081) << QPoint(554, 322);
  QTest::newRow("exactly the window") << QSize(811, 436) << QPoint(0, 0);
  QTest::newRow("one pixel narrower") << QSize(810, 768) << QPoint(0, 166);
  QTest::newRow("narrower than the window") << QSize(640, 480) << QPoint(0, 22);
  QTest::newRow("smaller both ways") << QSize(320, 200) << QPoint(0, 0);
  QTest::newRow("two screens side by side") << QSize(3840, 1080) << QPoint(1514, 322);
}

void MainWindowTest::firstPlacement() {
  QFETCH(QSize, desktop);
  QFETCH(QPoint, expected);
  QCOMPARE(FirstPlacement(desktop), expected);
}

void MainWindowTest::windowOpensAtItsSizeAndPlace() {
  // Offscreen there is no frame: the outer size is the client size.
  QCOMPARE(form_->frameGeometry().size(), QSize(811, 436));
  // virtualSize() spans the whole desktop, the same measure the rows of firstPlacement() use for
  // two screens.
  QCOMPARE(form_->frameGeometry().topLeft(), FirstPlacement(form_->screen()->virtualSize()));
  // Shown again after the user moved it, it stays where the user put it.
  form_->move(10, 20);
  form_->hide();
  form_->show();
  // The placement belongs to the first show(); a second one must not centre the window again.
  QCOMPARE(form_->pos(), QPoint(10, 20));
}

void MainWindowTest::smallWindowScrollsAndControlsStay() {
  auto* scroll = Find<QScrollArea>("ScrollBox");
  auto* group = Find<QWidget>("GroupBox4");
  // Measured in the form's coordinates before the window changes, so a control that moved or
  // stretched with the window would differ below.
  const QPoint before = group->mapTo(form_.get(), QPoint(0, 0));
  QVERIFY(!scroll->horizontalScrollBar()->isVisible());
  QVERIFY(!scroll->verticalScrollBar()->isVisible());

  form_->resize(400, 200);
  // The scroll bars follow the resize through the event loop, so the first check polls.
  QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
  QVERIFY(scroll->verticalScrollBar()->isVisible());
  QCOMPARE(group->mapTo(form_.get(), QPoint(0, 0)), before);
  QCOMPARE(group->size(), QSize(345, 321));

  // Larger than the 811 x 436 design as well: the group box must not be centred or stretched into
  // the extra room.
  form_->resize(1200, 800);
  QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible());
  QVERIFY(!scroll->verticalScrollBar()->isVisible());
  QCOMPARE(group->mapTo(form_.get(), QPoint(0, 0)), before);
  QCOMPARE(group->size(), QSize(345, 321));
}

void MainWindowTest::schematicFillsItsBox() {
  // One pixmap pixel to each pixel of the screen: 121 x 121 at 100 %, 182 x 182 at 150 %,
  // 242 x 242 at 200 %, each reduced from the picture by the any-black rule.
  const QPixmap pixmap = Find<QLabel>("Image2")->pixmap();
  const qreal ratio = form_->devicePixelRatioF();
  QCOMPARE(pixmap.devicePixelRatio(), ratio);
  const QSize device_size = (QSizeF(121, 121) * ratio).toSize();
  QCOMPARE(pixmap.size(), device_size);
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
  InitResources();
  QImage expected =
      ScaleAnyBlack(BlackRuns::FromResource(QStringLiteral(":/schematic.runs")), device_size)
          .convertToFormat(QImage::Format_RGB32);
  // The ratio is set after scaling, because ScaleAnyBlack is given device pixels, while the
  // picture taken from the pixmap carries the ratio.
  expected.setDevicePixelRatio(ratio);
  QCOMPARE(image, expected);
  int black = 0;
  int white = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      // Counting both colours and comparing the sum with the area finds even a single grey pixel,
      // which a smoothly resampled picture would have.
      black += pixel == qRgb(0, 0, 0) ? 1 : 0;
      white += pixel == qRgb(255, 255, 255) ? 1 : 0;
    }
  }
  // An opaque black-on-white drawing: nothing but black and white, and some of each.
  QCOMPARE(black + white, image.width() * image.height());
  QVERIFY(black > 0 && white > black);
}

// The registration runs this test at 100 %, 150 % and 200 %: the window takes that scale as a
// whole, and the schematic lands on the screen's pixels as it was reduced, not resampled again.
void MainWindowTest::windowIsDrawnAtTheScreensScale() {
  const qreal ratio = ScaleFactor();
  QCOMPARE(form_->devicePixelRatioF(), ratio);
  const QImage shot = form_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(shot.size(), (QSizeF(form_->size()) * ratio).toSize());

  const auto* image2 = Find<QLabel>("Image2");
  const QPoint origin = (QPointF(image2->mapTo(form_.get(), QPoint(0, 0))) * ratio).toPoint();
  // The whole device pixels inside the box; at 150 % its last half pixel is left out.
  const QSize inside(qFloor(121 * ratio), qFloor(121 * ratio));
  const QImage drawn = shot.copy(QRect(origin, inside));
  const QImage reduced = image2->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  // At 1.5 this compares 181 of the pixmap's 182 columns and rows. Equality pixel for pixel shows
  // that the label put the picture on whole device pixels; a shift of a fraction would have
  // blended neighbours into greys.
  QCOMPARE(drawn, reduced.copy(QRect(QPoint(0, 0), inside)));
}

void MainWindowTest::exampleOneTypedAndEnterInEdRi() {
  TypeInputs(kExampleOne);
  PressEnterIn("EdRi");
  QCOMPARE(ResultTexts(), kExampleOneResults);
  QCOMPARE(QApplication::focusWidget(), Find("EdRi"));
  // 0,25 in EdTWa lies below the 1 entered in EdWa, so the text keeps the window's colour; the
  // next test has the opposite case.
  QCOMPARE(Find("EdTWa")->palette().color(QPalette::Text),
           Find("EdTWa")->palette().color(QPalette::WindowText));
  // Pressed again on the same inputs: the same results, the window still open.
  PressEnterIn("EdRi");
  QCOMPARE(ResultTexts(), kExampleOneResults);
  QVERIFY(form_->isVisible());
}

void MainWindowTest::exampleTwoTurnsTheDissipationRedAndAClearRunBack() {
  QLineEdit* twa = Find("EdTWa");
  const QColor window_text = twa->palette().color(QPalette::WindowText);
  QCOMPARE(twa->palette().color(QPalette::Text), window_text);

  // With 0,25 in EdWa the resulting 0,3 in EdTWa is too much, and the text turns red. The
  // background must stay that of the other fields.
  TypeInputs({"300", "1,4", "0,002", "0,25", "470000", "10", "100", "10000"});
  PressEnterIn("EdWa");
  QCOMPARE(ResultTexts(), QStringList({"150", "699,99", "4,54734999651846E-5",
                                       "6,77255217885736E-8", "75000", "88,23", "0,3"}));
  QCOMPARE(twa->palette().color(QPalette::Text), QColor(255, 0, 0));
  QCOMPARE(twa->palette().color(QPalette::Base), Find("EdV")->palette().color(QPalette::Base));

  // Typing into the field keeps its colour.
  Type("EdTWa", "7");
  QCOMPARE(twa->palette().color(QPalette::Text), QColor(255, 0, 0));

  TypeInputs(kExampleOne);
  // Back to 0,25 against a limit of 1: this run has to take the red away, though the field kept it
  // through typing.
  PressEnterIn("EdUb");
  QCOMPARE(ResultTexts(), kExampleOneResults);
  QCOMPARE(twa->palette().color(QPalette::Text), window_text);
}

void MainWindowTest::emptyFieldsShowTheBoxAndChangeNoField() {
  // A text that no calculation yields, so that a field cleared or overwritten on the failing run
  // would show.
  for (const char* name : kResults) Type(name, "alt");
  const QStringList before = ResultTexts();
  Find("EdFu")->setFocus(Qt::MouseFocusReason);

  // Armed before the key press, which comes back after the box has been answered; hence seen can
  // be checked without polling.
  const auto box = AnswerNextBox();
  QTest::keyClick(Find("EdFu"), Qt::Key_Return);
  QVERIFY(box->seen);
  QCOMPARE(box->caption, QStringLiteral("Valmora"));
  // The quotes are empty because the offending field is; the closing full stop is the one
  // fullStopRule() in the error display tests expects.
  QCOMPARE(box->text, QStringLiteral("'' ist kein gültiger Integerwert."));
  QCOMPARE(ResultTexts(), before);
  // Afterwards the window is usable and the focus is back where it was.
  QTRY_COMPARE(QApplication::activeWindow(), form_.get());
  QCOMPARE(QApplication::focusWidget(), Find("EdFu"));
  for (const char* name : kInputs) QVERIFY(Find(name)->text().isEmpty());

  // A second failing press shows a second box in the same way.
  const auto second = AnswerNextBox();
  QTest::keyClick(Find("EdFu"), Qt::Key_Return);
  QVERIFY(second->seen);
  QCOMPARE(second->text, box->text);
  QTRY_COMPARE(QApplication::focusWidget(), Find("EdFu"));
}

void MainWindowTest::failureAfterSixHandOversKeepsThem() {
  for (const char* name : kResults) Type(name, "alt");
  QStringList inputs = kExampleOne;
  // Example 1 has 62500 in EdRa, so Ri = -62500 makes Ri + Ra zero, the divisor of the gain. The
  // other six results do not depend on it and are in their fields when the box has closed.
  inputs[7] = "-62500";
  TypeInputs(inputs);

  const auto box = AnswerNextBox();
  PressEnterIn("EdRi");
  QVERIFY(box->seen);
  QCOMPARE(box->text, QStringLiteral("Gleitkommadivision durch Null."));
  QStringList expected = kExampleOneResults;
  expected[5] = "alt";  // EdV: the gain is the one result not handed over
  QCOMPARE(ResultTexts(), expected);
  QCOMPARE(Find("EdRi")->text(), QStringLiteral("-62500"));
  QTRY_COMPARE(QApplication::focusWidget(), Find("EdRi"));
}

void MainWindowTest::focusStartsInEdUb() { QCOMPARE(QApplication::focusWidget(), Find("EdUb")); }

// Field and button names in the order Tab visits them. The table has 17 entries, a number both
// cycle tests and tabShowsTheWholeField() count on.
const char* const kTabCycle[] = {"EdUb", "EdUg", "EdIa",  "EdWa",    "EdRg",   "EdFu",
                                 "Edu",  "EdRi", "EdUa",  "EdRk",    "EdCk",   "EdCe",
                                 "EdRa", "EdV",  "EdTWa", "BitBtn3", "BitBtn4"};

void MainWindowTest::tabCycle() {
  QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("EdUb"));
  for (int step = 1; step <= 17; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Step 17 wraps to index 0, so the last press has to lead from BitBtn4 back to EdUb.
    QCOMPARE(QApplication::focusWidget()->objectName(), QString(kTabCycle[step % 17]));
  }
}

void MainWindowTest::backtabCycle() {
  // Starts from EdUb, where init() leaves the focus: the first Shift+Tab wraps to index 16,
  // BitBtn4, and the last one reaches EdUb again.
  for (int step = 16; step >= 0; --step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString(kTabCycle[step]));
  }
}

void MainWindowTest::enteringAFieldByTabSelectsItsText() {
  Type("EdUg", "1,5");
  Type("EdCk", "abc");
  // The focus is set on the neighbour with a mouse reason, so the selection seen afterwards can
  // come from the Tab press alone.
  Find("EdUb")->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(Find("EdUb"), Qt::Key_Tab);
  QCOMPARE(Find("EdUg")->selectedText(), QStringLiteral("1,5"));
  Find("EdCe")->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(Find("EdCe"), Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(Find("EdCk")->selectedText(), QStringLiteral("abc"));
}

void MainWindowTest::activeButtonFollowsTheFocus() {
  auto* calculate = Find<QPushButton>("BitBtn3");
  auto* close = Find<QPushButton>("BitBtn4");
  // The default button is the one Return presses from a field. "Schließen" takes the role while it
  // has the focus and gives it back to "Berechnen" once a field takes over.
  QVERIFY(calculate->isDefault());
  QVERIFY(!close->isDefault());
  close->setFocus(Qt::TabFocusReason);
  QVERIFY(close->isDefault());
  QVERIFY(!calculate->isDefault());
  Find("EdV")->setFocus(Qt::TabFocusReason);
  QVERIFY(calculate->isDefault());
  QVERIFY(!close->isDefault());
}

void MainWindowTest::enterOnBerechnenCalculates() {
  TypeInputs(kExampleOne);
  Find("EdTWa")->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(Find("EdTWa"), Qt::Key_Tab);
  auto* calculate = Find<QPushButton>("BitBtn3");
  QCOMPARE(QApplication::focusWidget(), calculate);
  QTest::keyClick(calculate, Qt::Key_Return);
  QCOMPARE(ResultTexts(), kExampleOneResults);
  QVERIFY(form_->isVisible());
  QCOMPARE(QApplication::focusWidget(), calculate);
}

void MainWindowTest::modifiedEnterPressesNothing() {
  TypeInputs(kExampleOne);
  for (const char* name : {"EdRi", "BitBtn3", "BitBtn4"}) {
    auto* widget = Find<QWidget>(name);
    widget->setFocus(Qt::TabFocusReason);
    // Both Enter keys are tried, since the keypad's one arrives as Key_Enter with the keypad
    // modifier. The results stay empty if nothing calculated, and the window stays open if BitBtn4
    // was not pressed.
    for (auto modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
      QTest::keyClick(widget, Qt::Key_Return, modifier);
      QTest::keyClick(widget, Qt::Key_Enter, modifier | Qt::KeypadModifier);
    }
  }
  QTest::qWait(200);  // long enough for a button's animated click to land
  for (const QString& text : ResultTexts()) QVERIFY(text.isEmpty());
  QVERIFY(form_->isVisible());
}

void MainWindowTest::spacePressesTheFocusedButton() {
  TypeInputs(kExampleOne);
  auto* calculate = Find<QPushButton>("BitBtn3");
  calculate->setFocus(Qt::TabFocusReason);
  QTest::keyClick(calculate, Qt::Key_Space);
  QCOMPARE(ResultTexts(), kExampleOneResults);
  QVERIFY(form_->isVisible());

  auto* close = Find<QPushButton>("BitBtn4");
  close->setFocus(Qt::TabFocusReason);
  QTest::keyClick(close, Qt::Key_Space);
  // The close may come after keyClick() has returned, so the window is polled; the calculation
  // above is checked at once.
  QTRY_VERIFY(!form_->isVisible());
}

void MainWindowTest::inertKeys_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");
  // Five places for the focus and two keys make ten rows: the first and the last input, a result
  // field and both buttons.
  for (const char* focus : {"EdUb", "EdRi", "EdTWa", "BitBtn3", "BitBtn4"}) {
    QTest::addRow("Escape in %s", focus) << QString(focus) << int(Qt::Key_Escape);
    QTest::addRow("F1 in %s", focus) << QString(focus) << int(Qt::Key_F1);
  }
}

void MainWindowTest::inertKeys() {
  QFETCH(QString, focus);
  QFETCH(int, key);
  TypeInputs(kExampleOne);
  auto* widget = Find<QWidget>(focus.toLatin1().constData());
  widget->setFocus(Qt::TabFocusReason);
  QTest::keyClick(widget, Qt::Key(key));
  // An inert key has nothing to wait for, so a fixed pause gives a late reaction time to show.
  QTest::qWait(200);
  QVERIFY(form_->isVisible());
  QCOMPARE(QApplication::activeWindow(), form_.get());
  QCOMPARE(QApplication::focusWidget(), widget);
  QCOMPARE(QApplication::topLevelWidgets().count(), 1);  // no help window came up
  for (const QString& text : ResultTexts()) QVERIFY(text.isEmpty());
  QCOMPARE(Find("EdUb")->text(), kExampleOne[0]);
}

void MainWindowTest::cOnAButtonCloses() {
  for (const char* name : {"BitBtn3", "BitBtn4"}) {
    for (auto modifier : {Qt::NoModifier, Qt::ShiftModifier}) {
      // Closing hides the form but keeps the object, so each round shows it again. C closes from
      // "Berechnen" as well as from "Schließen", with and without Shift.
      form_->show();
      QVERIFY(QTest::qWaitForWindowActive(form_.get()));
      auto* button = Find<QPushButton>(name);
      button->setFocus(Qt::TabFocusReason);
      QTest::keyClick(button, Qt::Key_C, modifier);
      QTRY_VERIFY(!form_->isVisible());
    }
  }
}

void MainWindowTest::cInAFieldIsTyped() {
  Find("EdUa")->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(Find("EdUa"), "cC");
  QCOMPARE(Find("EdUa")->text(), QStringLiteral("cC"));
  QVERIFY(form_->isVisible());
}

void MainWindowTest::enterOnSchliessenCloses() {
  TypeInputs(kExampleOne);
  auto* close = Find<QPushButton>("BitBtn4");
  close->setFocus(Qt::TabFocusReason);
  QTest::keyClick(close, Qt::Key_Return);
  QTRY_VERIFY(!form_->isVisible());
  // Enter on this button closes without calculating first, although the inputs are complete.
  for (const QString& text : ResultTexts()) QVERIFY(text.isEmpty());
}

// Inputs whose capacitors come out negative (Ug -1,5 and Fu -1000): a result that reads as
// positive when its first character is hidden.
const QStringList kNegativeCapacitors = {"250",       "-1,5",  "0,002", "1",
                                         "100000000", "-1000", "100",   "62500"};

void MainWindowTest::resultsShownFromTheirStart_data() {
  QTest::addColumn<QStringList>("inputs");
  QTest::addColumn<QString>("enter_in");
  QTest::addColumn<QString>("ce");
  QTest::newRow("negative capacitors, Enter in EdRi") << kNegativeCapacitors << "EdRi"
                                                      << "-3,18309952406296E-12";
  // Here the field with the focus is itself overwritten, so the caret must go to the start even
  // where the user stands.
  QTest::newRow("example 1, Enter in the result field EdCe")
      << kExampleOne << "EdCe" << kExampleOneResults[3];
}

void MainWindowTest::resultsShownFromTheirStart() {
  QFETCH(QStringList, inputs);
  QFETCH(QString, enter_in);
  QFETCH(QString, ce);
  // Each result field first shows a long typed text from its end, with the caret there.
  for (const char* name : kResults) Type(name, QString(60, u'8'));
  TypeInputs(inputs);
  // Painting makes the line edit scroll to its caret, so the fields really stand scrolled to the
  // end before the results arrive.
  form_->grab();
  PressEnterIn(enter_in.toLatin1().constData());
  QCOMPARE(Find("EdCe")->text(), ce);
  form_->grab();  // paints the fields as the screen shows them, which places their texts
  for (const char* name : kResults) {
    const QLineEdit* field = Find(name);
    QVERIFY2(field->text() != QString(60, u'8'), name);
    QVERIFY2(field->cursorPosition() == 0, name);
    QVERIFY2(!field->hasSelectedText(), name);
    // The caret at the start of the text shows at the field's left: the text is not scrolled.
    const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // A quarter of the 137 wide field is 34 pixels. In a field still scrolled to its end, the
    // caret at the start of the text would lie to the left of the field, outside this range.
    QVERIFY2(caret.center().x() >= 0 && caret.center().x() < field->width() / 4,
             qPrintable(QStringLiteral("%1 caret at %2").arg(name).arg(caret.center().x())));
  }
  QCOMPARE(QApplication::focusWidget()->objectName(), enter_in);
}

void MainWindowTest::altCInEitherCaseCloses_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<char>("letter");
  QTest::addColumn<int>("modifiers");
  // Letter case and Shift are crossed on purpose: 'C' with Alt alone is what Caps Lock makes of
  // the key, 'c' with Shift is Caps Lock undone by Shift. Four forms in four places make 16 rows.
  for (const char* focus : {"EdRg", "EdCe", "BitBtn3", "BitBtn4"}) {
    QTest::addRow("Alt+c in %s", focus) << QString(focus) << 'c' << int(Qt::AltModifier);
    QTest::addRow("Alt+Shift+C in %s", focus)
        << QString(focus) << 'C' << int(Qt::AltModifier | Qt::ShiftModifier);
    QTest::addRow("Alt+C with Caps Lock in %s", focus)
        << QString(focus) << 'C' << int(Qt::AltModifier);
    QTest::addRow("Alt+Shift+c with Caps Lock in %s", focus)
        << QString(focus) << 'c' << int(Qt::AltModifier | Qt::ShiftModifier);
  }
}

void MainWindowTest::altCInEitherCaseCloses() {
  QFETCH(QString, focus);
  QFETCH(char, letter);
  QFETCH(int, modifiers);
  Type("EdRg", "470000");
  auto* widget = Find<QWidget>(focus.toLatin1().constData());
  // A Tab reason selects the text of a field. In EdRg a stray 'c' would therefore replace 470000,
  // which the check after closing would find.
  widget->setFocus(Qt::TabFocusReason);
  QTest::keyClick(widget, letter, Qt::KeyboardModifiers(modifiers));
  QTRY_VERIFY(!form_->isVisible());
  QCOMPARE(Find("EdRg")->text(), QStringLiteral("470000"));
  for (const QString& text : ResultTexts()) QVERIFY(text.isEmpty());
}

void MainWindowTest::otherAltKeysTypeNothing_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<char>("character");
  QTest::addColumn<int>("modifiers");
  // character is what the key yields under the modifiers, such as '%' for Shift+5, so the test can
  // send the same character without Alt and expect it in the text.
  struct Key {
    const char* name;
    char character;
    Qt::KeyboardModifiers modifiers;
  };
  const Key keys[] = {
      {"Alt+x", 'x', Qt::AltModifier},
      {"Alt+Shift+X", 'X', Qt::AltModifier | Qt::ShiftModifier},
      {"Alt+X with Caps Lock", 'X', Qt::AltModifier},
      {"Alt+5", '5', Qt::AltModifier},
      {"Alt+Shift+5", '%', Qt::AltModifier | Qt::ShiftModifier},
      {"Alt+keypad 5", '5', Qt::AltModifier | Qt::KeypadModifier},
      {"Alt+keypad decimal", ',', Qt::AltModifier | Qt::KeypadModifier},
      {"Alt+minus", '-', Qt::AltModifier},
      {"Alt+Space", ' ', Qt::AltModifier},
  };
  // Nine keys in four places make 36 rows; c is absent because altCInEitherCaseCloses() gives it a
  // meaning.
  for (const char* focus : {"EdUb", "EdTWa", "BitBtn3", "BitBtn4"}) {
    for (const Key& key : keys) {
      QTest::newRow((QByteArray(key.name) + " in " + focus).constData())
          << QString(focus) << key.character << int(key.modifiers);
    }
  }
}

void MainWindowTest::otherAltKeysTypeNothing() {
  QFETCH(QString, focus);
  QFETCH(char, character);
  QFETCH(int, modifiers);
  TypeInputs(kExampleOne);
  // EdTWa gets a text so that it has something to lose: with the focus set by Tab, its "7" is
  // selected and a stray character would replace it.
  Type("EdTWa", "7");
  auto* widget = Find<QWidget>(focus.toLatin1().constData());
  widget->setFocus(Qt::TabFocusReason);
  QTest::keyClick(widget, character, Qt::KeyboardModifiers(modifiers));
  QTest::qWait(200);  // long enough for a button's animated click to land
  QVERIFY(form_->isVisible());
  QCOMPARE(QApplication::focusWidget(), widget);
  for (int i = 0; i < 8; ++i) QCOMPARE(Find(kInputs[i])->text(), kExampleOne[i]);
  QCOMPARE(ResultTexts(), QStringList({"", "", "", "", "", "", "7"}));
  // Without Alt the same key types as before; Ctrl+Alt, which is AltGr on Windows, too.
  if (auto* field = qobject_cast<QLineEdit*>(widget)) {
    // End drops the selection that Tab made, so the two characters are appended. For Alt+x in
    // EdUb, "250" becomes "250x" and then "250x@".
    QTest::keyClick(field, Qt::Key_End);
    const QString before = field->text();
    QTest::keyClick(field, character, Qt::KeyboardModifiers(modifiers) & ~Qt::AltModifier);
    QTest::keyClick(field, '@', Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(field->text(), before + QChar::fromLatin1(character) + u'@');
  }
}

// The middle of each of the four outermost lines of a button's picture: dark all round for
// the frame of a default button, light at the top and left for a plain raised button.
QList<int> EdgeGreys(QPushButton* button) {
  const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int w = image.width();
  const int h = image.height();
  // The order is top, left, bottom, right; raised() in activeButtonIsDrawnWithTheDefaultFrame()
  // relies on the top coming first.
  return {qGray(image.pixel(w / 2, 0)), qGray(image.pixel(0, h / 2)),
          qGray(image.pixel(w / 2, h - 1)), qGray(image.pixel(w - 1, h / 2))};
}

void MainWindowTest::activeButtonIsDrawnWithTheDefaultFrame() {
  auto* calculate = Find<QPushButton>("BitBtn3");
  auto* close = Find<QPushButton>("BitBtn4");
  const auto framed = [](QPushButton* button) {
    const QList<int> greys = EdgeGreys(button);
    const int shadow = qGray(button->palette().color(QPalette::Shadow).rgb());
    // The four middles must have exactly the grey of the palette's shadow colour, while a raised
    // button is known by a light top line, above 192 of 255.
    return std::all_of(greys.begin(), greys.end(), [shadow](int grey) { return grey == shadow; });
  };
  const auto raised = [](QPushButton* button) { return EdgeGreys(button)[0] > 192; };
  // The focus in a field: "Berechnen" is the active button.
  QVERIFY(framed(calculate));
  QVERIFY(raised(close));
  // Tab from EdTWa to "Berechnen" and on to "Schließen": the frame follows the focus.
  Find("EdTWa")->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(Find("EdTWa"), Qt::Key_Tab);
  QVERIFY(framed(calculate));
  QVERIFY(raised(close));
  QTest::keyClick(calculate, Qt::Key_Tab);
  QVERIFY(framed(close));
  QVERIFY(raised(calculate));
}

void MainWindowTest::focusedButtonShowsAFocusRectangle_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("from");
  QTest::newRow("Berechnen, Tab from EdTWa") << "BitBtn3"
                                             << "EdTWa";
  QTest::newRow("Schließen, Tab from Berechnen") << "BitBtn4"
                                                 << "BitBtn3";
}

void MainWindowTest::focusedButtonShowsAFocusRectangle() {
  QFETCH(QString, button);
  QFETCH(QString, from);
  auto* pressed = Find<QPushButton>(button.toLatin1().constData());
  auto* start = Find<QWidget>(from.toLatin1().constData());
  start->setFocus(Qt::MouseFocusReason);
  // Without the focus the button shows no outline, also where it is drawn as the default
  // button.
  QCOMPARE(FocusOutlineInk(pressed), 0);
  // Being default and having the focus are separated here: the frame alone must add no outline.
  // The old state is put back, so that the isDefault() check further down speaks for the focus and
  // not for this call.
  const bool was_default = pressed->isDefault();
  pressed->setDefault(true);
  QCOMPARE(FocusOutlineInk(pressed), 0);
  pressed->setDefault(was_default);

  QTest::keyClick(start, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), pressed);
  QVERIFY(pressed->isDefault());  // the active button keeps the default frame
  const int ink = FocusOutlineInk(pressed);
  QVERIFY2(ink >= 10, qPrintable(QStringLiteral("%1 outline pixels").arg(ink)));
}

void MainWindowTest::groupBoxCaptionsStandOnTheFrameLine_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("Eingaben") << "GroupBox3";
  QTest::newRow("Ausgaben") << "GroupBox4";
}

// Where a group box's frame and caption are drawn, found in its picture at the screen's scale.
void MainWindowTest::groupBoxCaptionsStandOnTheFrameLine() {
  QFETCH(QString, name);
  auto* box = Find<QGroupBox>(name.toLatin1().constData());
  const qreal ratio = box->devicePixelRatioF();
  const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb face = form_->palette().color(QPalette::Window).rgb();
  QCOMPARE(box->palette().color(QPalette::Window).rgb(), face);
  // Dark means more than 40 grey levels below the window's face colour, so faint smoothing at the
  // edges of letters does not count.
  const auto ink = [&](int x, int y) { return qGray(image.pixel(x, y)) < qGray(face) - 40; };

  // The frame's top line: the first row, from the top, dark across the right half.
  int line = -1;
  for (int y = 0; y < image.height() / 4 && line < 0; ++y) {
    int dark = 0;
    // Looks at the right half, away from the caption, and leaves out the last 4 logical pixels. In
    // GroupBox3, 313 wide at 100 %, 153 columns are looked at and more than 148 must be dark.
    for (int x = image.width() / 2; x < image.width() - qCeil(4 * ratio); ++x) dark += ink(x, y);
    if (dark > image.width() / 2 - qCeil(8 * ratio)) line = y;
  }
  // Row 0 would leave no room for the caption's upper part, and -1 means that no line was found.
  QVERIFY2(line > 0, "no frame line below the box's top");
  // The caption's ink above the line; nothing else is drawn there.
  QRect caption;
  for (int y = 0; y < line; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Grows the rectangle around each dark pixel; uniting with the initial null rectangle yields
      // the pixel itself.
      if (ink(x, y)) caption |= QRect(x, y, 1, 1);
    }
  }
  QVERIFY(!caption.isEmpty());
  // It goes on below the line, inside the frame, where the rows begin further down.
  bool below = false;
  // Starts 2 logical pixels below the line so that the line itself is not taken for the caption,
  // and stays within the columns the caption covers above it.
  for (int y = line + qCeil(2 * ratio); y < line + qCeil(8 * ratio); ++y) {
    for (int x = caption.left(); x <= caption.right(); ++x) below = below || ink(x, y);
  }
  QVERIFY2(below, "the caption does not cross the frame line");
  // Indented from the frame's left edge, which is the box's left edge.
  QVERIFY2(caption.left() >= qRound(4 * ratio), qPrintable(QString::number(caption.left())));
  QVERIFY(ink(0, line + qCeil(4 * ratio)));
  // The inside of the box, below its rows, has the window's face colour.
  QCOMPARE(image.pixel(image.width() / 2, image.height() - qCeil(6 * ratio)), face);
  // 4 logical pixels in lies between the frame and the labels, which begin at 8 or 16.
  QCOMPARE(image.pixel(qCeil(4 * ratio), image.height() / 2), face);
}

void MainWindowTest::editFieldsHaveASunkenBorder() {
  for (const char* name : {"EdUb", "EdRi", "EdUa", "EdTWa"}) {
    QLineEdit* field = Find(name);
    const qreal ratio = field->devicePixelRatioF();
    const QImage image = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb base = field->palette().color(QPalette::Base).rgb();
    const int w = image.width();
    const int h = image.height();
    // Two lines on each side: dark above and left, light below and right, the window colour
    // inside.
    const int mid_x = w / 2;
    const int mid_y = h / 2;
    // The second border line lies one logical pixel in, rounded up: device row 1 at 100 %, row 2
    // at 150 % and 200 %.
    const int step = qCeil(ratio);
    QVERIFY2(qGray(image.pixel(mid_x, 0)) < qGray(image.pixel(mid_x, h - 1)), name);
    QVERIFY2(qGray(image.pixel(0, mid_y)) < qGray(image.pixel(w - 1, mid_y)), name);
    QVERIFY2(qGray(image.pixel(mid_x, step)) < qGray(image.pixel(mid_x, h - 1 - step)), name);
    QVERIFY2(qGray(image.pixel(step, mid_y)) < qGray(image.pixel(w - 1 - step, mid_y)), name);
    QVERIFY2(image.pixel(mid_x, 0) != base && image.pixel(mid_x, step) != base, name);
    // Past both lines: row 3 at 100 %, row 5 at the larger scales. Halfway along an empty field
    // there is no text in the way.
    QCOMPARE(image.pixel(mid_x, 2 * step + 1), base);
    QCOMPARE(field->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
  }
}

void MainWindowTest::windowAdvertisesNoMinimumSize() {
  QCOMPARE(form_->minimumSize(), QSize(0, 0));
  // The window system learns the limit from the window handle, not from the widget, so both are
  // checked. QWIDGETSIZE_MAX is Qt's value for no upper limit.
  QCOMPARE(form_->windowHandle()->minimumSize(), QSize(0, 0));
  QCOMPARE(form_->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  // Shrunk to a sliver, it stays that small and scrolls.
  form_->resize(20, 20);
  QTRY_COMPARE(form_->size(), QSize(20, 20));
}

void MainWindowTest::longFieldTextShowsItsStartEndAndSentence() {
  // 100 kB pasted into EdUb: a start and an end that differ from the digits between.
  const QString field_text =
      QStringLiteral("1234") + QString(100 * 1024, u'5') + QStringLiteral("6789");
  // Pasting brings 102408 characters in with one key press; typing them would take as many key
  // events.
  QGuiApplication::clipboard()->setText(field_text);
  QLineEdit* ub = Find("EdUb");
  ub->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(ub, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(ub->text(), field_text);

  const QString message = u'\'' + field_text + QStringLiteral("' ist kein gültiger Integerwert.");
  QString shown;
  QRect box_geometry;
  WithNextBox([&](QMessageBox& box) {
    // The shown text is shortened and carries wrap marks, which are removed before comparing;
    // Ctrl+C copies the box while it is up.
    shown = box.text().remove(QChar(0x200B));
    box_geometry = box.frameGeometry();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
  });
  QTest::keyClick(ub, Qt::Key_Return);

  QVERIFY(shown.startsWith(QStringLiteral("'12345555")));
  QVERIFY(shown.endsWith(QStringLiteral("55556789' ist kein gültiger Integerwert.")));
  QVERIFY(shown.contains(QChar(0x2026)));
  QVERIFY2(
      box_geometry.width() <= 1024 && box_geometry.height() <= 768,
      qPrintable(QStringLiteral("%1 x %2").arg(box_geometry.width()).arg(box_geometry.height())));
  // The clipboard still held the bare digits from the paste. Finding the whole sentence there
  // shows that the box wrote its full message, not the shortened one.
  QVERIFY(QGuiApplication::clipboard()->text().contains(message));
}

namespace {

// The tooltip that shows the schematic large, while it is up.
QLabel* VisibleSchematicTip() {
  // The tip is a window of its own, so it is looked up by name among the top-level windows. One
  // that exists but is hidden gives nullptr, which lets callers poll for its appearance.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == QStringLiteral("SchematicTip") && window->isVisible()) {
      return qobject_cast<QLabel*>(window);
    }
  }
  return nullptr;
}

}  // namespace

void MainWindowTest::hoveringTheSchematicShowsItLarge() {
  // Puts the focus and a "1" into EdRa: later checks want the focus unmoved and the next key
  // appended, giving "12".
  Type("EdRa", "1");
  auto* image2 = Find<QLabel>("Image2");
  // Through the window, as the pointer moves: the picture is entered, and later left.
  const auto point_at = [this](const QWidget* widget, QPoint place) {
    QTest::mouseMove(form_->windowHandle(), widget->mapTo(form_.get(), place));
  };
  point_at(image2, QPoint(60, 60));
  point_at(image2, QPoint(61, 60));
  QTRY_VERIFY(VisibleSchematicTip() != nullptr);
  QLabel* tip = VisibleSchematicTip();
  QVERIFY(tip->isVisible());
  QVERIFY(tip->windowFlags().testFlag(Qt::ToolTip));
  QVERIFY(tip->windowFlags().testFlag(Qt::WindowTransparentForInput));
  QCOMPARE(tip->focusPolicy(), Qt::NoFocus);
  // The whole drawing at a third of its size, or as large as fits the screen (the offscreen
  // screen of 800 x 800 pixels is 533 x 533 at 150 % and 400 x 400 at 200 %), reduced by the
  // any-black rule for the screen's real pixels.
  const QPixmap pixmap = tip->pixmap();
  const qreal ratio = tip->devicePixelRatioF();
  QCOMPARE(pixmap.devicePixelRatio(), ratio);
  const QRect area = tip->screen()->availableGeometry();
  // (A tooltip has no frame from the window system; the offscreen platform adds one to every
  // window, which moves its client area.)
  QVERIFY2(area.contains(QRect(tip->pos(), tip->size())),
           qPrintable(QStringLiteral("tooltip %1 x %2 at %3, %4 on a screen of %5 x %6")
                          .arg(tip->width())
                          .arg(tip->height())
                          .arg(tip->x())
                          .arg(tip->y())
                          .arg(area.width())
                          .arg(area.height())));
  // The expected size comes from the same function that zoomedSchematicFitsTheScreen() pins with
  // numbers; the two extra pixels are a frame of one on each side.
  const QSize shown = SchematicZoom::ZoomedSize(area.size());
  QCOMPARE(tip->size(), shown + QSize(2, 2));
  // 668 x 596 and the frame need 670 x 598. On a smaller screen one direction has to fill the area
  // exactly: 533 x 533 gives a width of 531.
  if (area.width() >= 670 && area.height() >= 598) {
    QCOMPARE(shown, SchematicZoom::kZoomedSchematicSize);
  } else {
    QVERIFY(shown.width() == area.width() - 2 || shown.height() == area.height() - 2);
  }
  const QSize device_size = (QSizeF(shown) * ratio).toSize();
  QCOMPARE(pixmap.size(), device_size);
  InitResources();
  QImage expected =
      ScaleAnyBlack(BlackRuns::FromResource(QStringLiteral(":/schematic.runs")), device_size)
          .convertToFormat(QImage::Format_RGB32);
  expected.setDevicePixelRatio(ratio);
  QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_RGB32), expected);
  // Shown without taking the focus or the activation; the box keeps its small picture.
  QCOMPARE(QApplication::activeWindow(), form_.get());
  QCOMPARE(QApplication::focusWidget(), Find("EdRa"));
  QCOMPARE(image2->pixmap().size(), (QSizeF(121, 121) * form_->devicePixelRatioF()).toSize());

  // A key closes it and types as usual.
  QTest::keyClick(Find("EdRa"), Qt::Key_2);
  // tip is still used after closing and must come up again below: the label is hidden, not
  // destroyed.
  QVERIFY(!tip->isVisible());
  QCOMPARE(Find("EdRa")->text(), QStringLiteral("12"));
  // Shown again, leaving the picture closes it.
  point_at(image2, QPoint(30, 30));
  point_at(image2, QPoint(31, 30));
  QTRY_VERIFY(tip->isVisible());
  point_at(Find("EdRa"), QPoint(5, 5));
  QTRY_VERIFY(!tip->isVisible());
}

// The frame takes 2 from each side length, then the drawing shrinks in proportion and is cut to
// whole pixels. For 640 x 512 the height is 510 and the width 510 * 668 / 596 = 571.6, so 571. For
// 500 x 1000 the width binds: 498, and 498 * 596 / 668 = 444.3 gives 444. At 2 x 2 nothing is
// left.
void MainWindowTest::zoomedSchematicFitsTheScreen_data() {
  QTest::addColumn<QSize>("area");
  QTest::addColumn<QSize>("shown");
  QTest::newRow("1024 x 768: a third of the drawing") << QSize(1024, 768) << QSize(668, 596);
  QTest::newRow("just room for a third and the frame") << QSize(670, 598) << QSize(668, 596);
  QTest::newRow("1280 x 1024 at 200 %") << QSize(640, 512) << QSize(571, 510);
  QTest::newRow("800 x 600 at 200 %") << QSize(400, 300) << QSize(334, 298);
  QTest::newRow("one pixel short in height") << QSize(1024, 597) << QSize(666, 595);
  QTest::newRow("narrow and tall") << QSize(500, 1000) << QSize(498, 444);
  QTest::newRow("nothing fits") << QSize(2, 2) << QSize(0, 0);
}

void MainWindowTest::zoomedSchematicFitsTheScreen() {
  QFETCH(QSize, area);
  QFETCH(QSize, shown);
  QCOMPARE(SchematicZoom::ZoomedSize(area), shown);
}

void MainWindowTest::schematicHasAnAccessibleNameAndDescription() {
  // Asks through Qt's accessibility layer, as a screen reader would, instead of reading the
  // widget's properties.
  QAccessibleInterface* image2 = QAccessible::queryAccessibleInterface(Find<QLabel>("Image2"));
  QVERIFY(image2 != nullptr);
  QCOMPARE(image2->text(QAccessible::Name), QStringLiteral("Schaltbild der Triodenstufe"));
  const QString description = image2->text(QAccessible::Description);
  QVERIFY2(description.size() >= 40 && description.size() <= 200, qPrintable(description));
  for (const char* part : {"Triode", "Ra", "Rk", "Ck", "Ce", "Rg"}) {
    QVERIFY2(description.contains(QLatin1String(part)), part);
  }
}

namespace {

// The rightmost device column of dark ink between a line edit's borders (two pixels each side,
// at the screen's scale) in the middle rows of its picture; -1 without ink.
int TextInkRight(const QImage& image, qreal ratio) {
  // The border is two logical pixels, 3 device pixels at 150 %. Rows from a quarter to three
  // quarters of the height keep clear of the upper and lower border lines.
  const int border = qCeil(2 * ratio);
  int right = -1;
  for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
    // Stops at the border or at the best column so far, whichever lies further right, so a row can
    // only extend the result.
    for (int x = image.width() - border - 1; x > std::max(right, border - 1); --x) {
      if (qGray(image.pixel(x, y)) < 128) right = x;
    }
  }
  // The last inked column itself, unlike the overload for labels, which returns one past it.
  return right;
}

}  // namespace

// The longest form has 22 characters: a minus sign, 15 digits with a comma, and an exponent of E,
// sign and three digits. The enum goes through the table as an int and is cast back in the test.
void MainWindowTest::resultsShowWhole_data() {
  QTest::addColumn<int>("result");
  QTest::addColumn<QString>("field_name");
  QTest::addColumn<QString>("text");
  const auto row = [](const char* name, calc::ResultName result, const char* field,
                      const char* text) {
    QTest::newRow(name) << int(result) << QString::fromLatin1(field) << QString::fromLatin1(text);
  };
  row("the longest form in EdCk", calc::ResultName::Ck, "EdCk", "-1,23456789012346E-100");
  row("the longest form in EdTWa", calc::ResultName::TWa, "EdTWa", "-1,23456789012346E-100");
  row("21 characters in EdCe", calc::ResultName::Ce, "EdCe", "-4,54728503437566E298");
  row("a large positive exponent in EdV", calc::ResultName::V, "EdV", "1,79769313486232E308");
  row("a negative capacitor", calc::ResultName::Ce, "EdCe", "-3,18309952406296E-12");
  row("example 1's Ck", calc::ResultName::Ck, "EdCk", "2,12206634937531E-5");
}

// The text's last character lies inside the field: the field shows the same pixels as the text
// drawn in a field wide enough for it, up to the end of its ink, which ends before the border.
void MainWindowTest::resultsShowWhole() {
  QFETCH(int, result);
  QFETCH(QString, field_name);
  QFETCH(QString, text);
  // Hands the text straight to the field, since these values need not come from inputs that can be
  // typed.
  form_->ShowResult(calc::ResultName(result), text.toStdString());
  QLineEdit* field = Find(field_name.toLatin1().constData());
  QCOMPARE(field->text(), text);
  QCOMPARE(field->size(), QSize(137, 21));
  const qreal ratio = field->devicePixelRatioF();
  const QImage shown = field->grab().toImage().convertToFormat(QImage::Format_RGB32);

  QLineEdit wide;
  // Takes over the field's font after ShowResult() has set it, so a tightened letter spacing is
  // the same in both pictures; with another font the comparison below could not hold.
  wide.setFont(field->font());
  wide.resize(600, field->height());
  wide.setText(text);
  wide.setCursorPosition(0);
  const QImage whole = wide.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int ink_right = TextInkRight(whole, ratio);
  QVERIFY(ink_right > 0);
  // 135 at 100 %: the 137 wide field less its right border.
  const int inside = shown.width() - qCeil(2 * ratio);
  QVERIFY2(ink_right < inside,
           qPrintable(QStringLiteral("the text ends at device x %1, the field's border at %2")
                          .arg(ink_right)
                          .arg(inside)));
  // ink_right is the last inked column, hence the + 1. Further right the pictures may differ,
  // since the narrow field has its border there.
  const QRect text_area(0, 0, ink_right + 1, shown.height());
  QCOMPARE(shown.copy(text_area), whole.copy(text_area));
}

void MainWindowTest::fittingResultsKeepTheWindowsFont() {
  TypeInputs(kExampleOne);
  PressEnterIn("EdRi");
  QCOMPARE(ResultTexts(), kExampleOneResults);
  for (const char* name : kResults) {
    // Example 1's longest results, 19 characters in EdCk and EdCe, still fit without tightening.
    QVERIFY2(Find(name)->font() == form_->font(), name);
  }
  // A text that needs it is drawn closer, by less than a pixel a character, in the same face.
  form_->ShowResult(calc::ResultName::Ck, "-1,23456789012346E-100");
  const QFont condensed = Find("EdCk")->font();
  QCOMPARE(condensed.family(), form_->font().family());
  QCOMPARE(condensed.pointSize(), form_->font().pointSize());
  QCOMPARE(condensed.bold(), form_->font().bold());
  // Negative spacing draws the letters closer; above -1, the 22 characters give up less than 22
  // pixels in total.
  QVERIFY(condensed.letterSpacing() < 0 && condensed.letterSpacing() > -1);
  // The next calculation's text fits again, in the window's font.
  PressEnterIn("EdRi");
  // The inputs are untouched, so the same calculation runs again and must set the font back along
  // with the text.
  QCOMPARE(Find("EdCk")->font(), form_->font());
}

// In a window shrunk below its size, Tab and Shift+Tab bring each control that takes the focus
// wholly into view.
void MainWindowTest::tabShowsTheWholeField() {
  auto* scroll = Find<QScrollArea>("ScrollBox");
  form_->resize(400, 200);
  QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
  const auto check_focus = [scroll] {
    QWidget* focus = QApplication::focusWidget();
    // The control's rectangle in the coordinates of the visible part; contains() wants it inside
    // on all four sides, so a half-shown field fails.
    const QRect shown(focus->mapTo(scroll->viewport(), QPoint(0, 0)), focus->size());
    QVERIFY2(scroll->viewport()->rect().contains(shown),
             qPrintable(QStringLiteral("%1 at %2, %3 in a view of %4 x %5")
                            .arg(focus->objectName())
                            .arg(shown.x())
                            .arg(shown.y())
                            .arg(scroll->viewport()->width())
                            .arg(scroll->viewport()->height())));
  };
  // 17 presses go once round the tab order, so the controls are visited in both directions,
  // including the wrap between the last and the first.
  for (int step = 0; step < 17; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    check_focus();
  }
  for (int step = 0; step < 17; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    check_focus();
  }
}

// Run on two screens of 100 % and 200 % (the registration's offscreen configuration): moved to
// the other screen, the window reduces its schematic again for that screen's pixels.
void MainWindowTest::schematicFollowsTheWindowToAnotherScreen() {
  QScreen* other = nullptr;
  for (QScreen* screen : QGuiApplication::screens()) {
    // A screen of the same scale would prove nothing, since the pixmap would stay right without
    // being reduced again.
    if (screen->devicePixelRatio() != form_->screen()->devicePixelRatio()) other = screen;
  }
  if (other == nullptr) QSKIP("needs a second screen of another scale");
  const auto* image2 = Find<QLabel>("Image2");
  QCOMPARE(image2->pixmap().devicePixelRatio(), form_->screen()->devicePixelRatio());
  form_->windowHandle()->setScreen(other);
  // setScreen() assigns the screen; the move puts the window's place inside it as well.
  form_->move(other->geometry().topLeft() + QPoint(10, 10));
  QTRY_COMPARE(form_->screen(), other);
  QTRY_COMPARE(image2->pixmap().devicePixelRatio(), other->devicePixelRatio());
  QCOMPARE(image2->pixmap().size(), (QSizeF(121, 121) * other->devicePixelRatio()).toSize());
}

int main(int argc, char* argv[]) {
  ValmoraApplication app(argc, argv);
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_main_window.moc"
