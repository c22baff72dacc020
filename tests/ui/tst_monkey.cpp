// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window under hostile use: a monkey with a fixed seed types, clicks and pastes at
// the real window through the window system's input path, every error box is answered as it
// comes up, and afterwards the window must still work and calculate example 1 exactly.
// VALMORA_LONG_TESTS makes the run ten times longer.

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "calc/number_settings.h"
#include "tests/ui/window_test_support.h"
#include "ui/application.h"
#include "ui/error_display.h"
#include "ui/unit1.h"

namespace {

// The megabyte episodes take most of the time: every key in a field that holds a megabyte
// takes Qt a few tenths of a second to lay the line out again.
#ifdef VALMORA_LONG_TESTS
constexpr int kActions = 40000;
constexpr int kHugeEpisodes = 30;
constexpr bool kAllHugeTexts = true;
#else
constexpr int kActions = 4000;
constexpr int kHugeEpisodes = 3;
constexpr bool kAllHugeTexts = false;
#endif
constexpr std::uint64_t kSeed = 0x56616c6d6f7261;  // "Valmora"

// A text this long makes every key in its field take tenths of a second (Qt lays the whole
// line out again), so the monkey keeps such texts to its few megabyte episodes.
constexpr qsizetype kLongField = 100000;
constexpr qsizetype kMegabyte = qsizetype{1} << 20;

const char* const kInputs[] = {"EdUb", "EdUg", "EdIa", "EdWa", "EdRg", "EdFu", "Edu", "EdRi"};
const char* const kResults[] = {"EdUa", "EdRk", "EdCk", "EdCe", "EdRa", "EdV", "EdTWa"};
// Which inputs are read as whole numbers, in the order of kInputs.
constexpr bool kWholeInput[] = {true, false, false, false, false, true, true, false};
const char* const kArithmeticMessages[] = {"Gleitkommadivision durch Null",
                                           "Ungültige Gleitkommaoperation", "Gleitkommaüberlauf"};

// Example 1 with the decimal comma, and its results in the order of kResults.
const QStringList kExampleOne = {"250", "1,5", "0,002", "1", "1000000", "20", "100", "62500"};
const QStringList kExampleOneResults = {
    "125", "750", "2,12206634937531E-5", "1,59154976203148E-8", "62500", "50", "0,25"};

// The same sequence with every standard library, unlike std::uniform_int_distribution; the
// modulo bias is negligible for the small ranges used here.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : engine_(seed) {}
  int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
  bool Percent(int chance) { return Below(100) < chance; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }

 private:
  std::mt19937_64 engine_;
};

QString Repeated(const QString& piece, qsizetype length) {
  QString text;
  text.reserve(length);
  while (text.size() < length) text += piece;
  text.truncate(length);
  return text;
}

QString WithNul(const QString& before, const QString& after) {
  return before + QChar(u'\0') + after;
}

// Texts pasted into the fields: format directives, control characters, bidirectional marks,
// combining characters, emoji, NULs, endless exponents, both decimal marks, and neighbours of
// the limits of the number formats.
std::vector<QString> HostileTexts() {
  QString controls;
  for (char16_t c = 1; c < 0x20; ++c) controls += QChar(c);
  controls += QChar(0x7f);
  return {
      "%s%n%x%p",
      "'%1",
      "%1%2%3%%",
      "%s%s%s%s%s%s%s%s%s%s%s%s",
      "%99999999d%n",
      "'",
      "''",
      "\"",
      controls,
      "\t250",
      "250\r\n",
      "\x1b[31m1,5",
      WithNul("25", "0"),
      WithNul("", ""),
      WithNul("1,5", ""),
      QStringLiteral("\u200f250"),
      QStringLiteral("\u202e052"),
      QStringLiteral("1\u200f,5"),
      QStringLiteral("\u2067250\u2069"),
      QStringLiteral("\u0662\u0665\u0660"),
      QStringLiteral("\u05d0\u05d1\u05d2 1,5"),
      QStringLiteral("1\u0301,5\u0308"),
      QStringLiteral("\u0301"),
      QStringLiteral("2\u03355\u03360"),
      QStringLiteral("e") + Repeated(QStringLiteral("\u0301\u0336"), 600),
      QStringLiteral("\U0001F525"),
      QStringLiteral("250\U0001F525"),
      QStringLiteral("\U0001F468\u200d\U0001F469\u200d\U0001F467\u200d\U0001F466"),
      QStringLiteral("\U0001F1E9\U0001F1EA"),
      QStringLiteral("1\ufe0f\u20e3"),
      "1E99999999",
      "1E-99999999",
      "-1E99999999",
      "1,5E99999999",
      "0E99999999",
      "1E2147483648",
      "1E-2147483649",
      "1E" + QString(10000, u'9'),
      "1E" + QString(10000, u'0') + "1",
      "1," + QString(20000, u'3'),
      "0," + QString(5000, u'0') + "1",
      QString(20000, u'9'),
      "1,5",
      "1.5",
      "0,002",
      "0.002",
      "1.000,5",
      "1,000.5",
      ",5",
      "5,",
      ",",
      ".",
      "1,,5",
      "-,5",
      "+1,5",
      "1,5E",
      "E5",
      "1e5",
      "0x10",
      "2147483647",
      "2147483648",
      "-2147483648",
      "-2147483649",
      "99999999999999999999",
      "00000000000000000000001",
      "-0",
      "",
      " ",
      " 250",
      "250 ",
      QStringLiteral("\u00a0250"),
      QStringLiteral("\uff12\uff15\uff10"),
      QStringLiteral("\ufeff250"),
      QStringLiteral("\u200b"),
      "inf",
      "NaN",
      "--1",
      "1,7976931348623158E308",
      "1,8E308",
      "4,9E-324",
      "2,4E-324",
      "1,18973149535723176502E4932",
  };
}

// The megabyte texts of the episodes. The last one, with its bidirectional marks and combining
// characters, takes Qt over a second a key, so only the long run has it.
std::vector<QString> HugeTexts() {
  std::vector<QString> texts = {
      Repeated("1234567890", kMegabyte),
      Repeated("abcdefghijklmnopqrstuvwxyz", kMegabyte),
      "0," + Repeated("142857", kMegabyte - 2),
      "1E" + QString(kMegabyte - 2, u'9'),
  };
  if (kAllHugeTexts) texts.push_back(Repeated(QStringLiteral("12 \u200f\u0301"), kMegabyte));
  return texts;
}

// What one key of the keyboard types; a pair of UTF-16 units is one key.
std::vector<QString> TypedCharacters() {
  std::vector<QString> typed;
  for (char c : std::string_view("0123456789012345678901234567890123456789,,,..--+eEEaZcCx ")) {
    typed.push_back(QString(QChar::fromLatin1(c)));
  }
  for (const char16_t* text : {u"ä", u"ß", u"µ", u"€", u"\u0301", u"\u200f", u"\U0001F525"}) {
    typed.push_back(QString::fromUtf16(text));
  }
  return typed;
}

// Values that let a calculation get past the conversions, so that the arithmetic and its
// faults (division by zero, invalid operation, overflow) and the red dissipation are reached.
const std::vector<std::vector<QString>> kPlausible = {
    {"250", "300", "0", "-250", "1", "2147483647"},         // Ub
    {"1,5", "1,4", "0", "-1,5", "1E308", "1E-320"},         // Ug
    {"0,002", "0", "-0,002", "1E-300", "1E300", "0,5"},     // Ia
    {"1", "0,25", "0", "-1", "1E-320"},                     // Wa
    {"1000000", "470000", "0", "-1", "1E308"},              // Rg
    {"20", "10", "0", "-20", "2147483647"},                 // Fu
    {"100", "0", "1", "-1", "2147483647"},                  // Edu
    {"62500", "10000", "0", "-62500", "1E308", "4,9E-324"}  // Ri
};

QString KeyName(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  return QKeySequence(QKeyCombination(modifiers, key)).toString();
}

// A text for the action log: its start, with every character outside printable ASCII as
// \uXXXX, and its length when it is long.
QString Sample(const QString& text) {
  QString sample = QStringLiteral("\"");
  for (const QChar unit : text.left(24)) {
    if (unit.unicode() >= 0x20 && unit.unicode() < 0x7f) {
      sample += unit;
    } else {
      sample += QStringLiteral("\\u%1").arg(unit.unicode(), 4, 16, QChar(u'0'));
    }
  }
  sample += u'"';
  if (text.size() > 24) sample += QStringLiteral("... (%1 characters)").arg(text.size());
  return sample;
}

Qt::Key KeyFor(const QString& typed) {
  const char16_t unit = typed.size() == 1 ? typed[0].toUpper().unicode() : 0;
  return unit >= 0x20 && unit <= 0xff ? Qt::Key(unit) : Qt::Key_unknown;
}

// Keeps the window open: the monkey presses "Schließen" and Alt+C like any other key, and
// each close request is counted and refused here.
class CloseCatcher : public QObject {
 public:
  using QObject::QObject;
  int requests = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      ++requests;
      event->ignore();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

// Whether a message box was shown, and painted once shown.
class BoxWatch : public QObject {
 public:
  using QObject::QObject;
  bool shown = false;
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Paint) &&
        watched->isWidgetType() &&
        qobject_cast<const QMessageBox*>(static_cast<QWidget*>(watched)->window()) != nullptr) {
      if (event->type() == QEvent::Show) shown = true;
      if (event->type() == QEvent::Paint && shown) painted = true;
    }
    return QObject::eventFilter(watched, event);
  }
};

void ClickAt(QWidget* widget, QPoint local, Qt::MouseButton button = Qt::LeftButton,
             bool twice = false) {
  QWidget* window = widget->window();
  const QPoint at = widget->mapTo(window, local);
  if (twice) {
    QTest::mouseDClick(window->windowHandle(), button, {}, at);
  } else {
    QTest::mouseClick(window->windowHandle(), button, {}, at);
  }
}

QtMessageHandler test_log = nullptr;

// The offscreen platform notes each menu and box it cannot raise or give the keyboard to;
// those notes are no finding of the monkey and are dropped.
void DropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QStringLiteral("This plugin does not support"))) {
    return;
  }
  test_log(type, context, text);
}

}  // namespace

class MonkeyTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void randomUseLeavesTheWindowWorking();
  void megabyteInEdUbShowsAPromptBoxThatFits_data();
  void megabyteInEdUbShowsAPromptBoxThatFits();
  void longTextsKeepNoUndoHistory();
  void doubleClickOnBerechnenGivesTheWindowBack();
  void altCThenBerechnenClosesFirst();

 private:
  template <typename T = QLineEdit>
  T* Find(const char* name) const {
    return FindControl<T>(*form_, name);
  }
  QWindow* Window() const { return form_->windowHandle(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Window(), key, modifiers);
  }
  void Type(const QString& text);
  // Clicks into a field and replaces its text by keys, as a user would.
  void Retype(const char* field, const QString& text);
  // Clicks into a field and pastes text with Ctrl+V, in place of the field's text if replace
  // is set or the field would grow long.
  void Paste(QLineEdit* field, const QString& text, bool replace);
  QStringList FieldTexts() const;
  QStringList ResultTexts() const;

  // The monkey's moves; each returns a line for the action log.
  QString RandomAction(Dice& dice);
  QString HugeEpisode(Dice& dice);
  void ShrinkLongFields();
  // Answers the box that is up, after checking its text and poking at the blocked window.
  void AnswerBox(QMessageBox* box, Dice& dice);
  void Problem(const QString& what);

  std::unique_ptr<TForm1> form_;
  CloseCatcher* close_catcher_ = nullptr;
  std::vector<QString> hostile_;
  std::vector<QString> huge_;
  std::vector<QString> typed_;
  std::deque<QString> log_;
  QStringList problems_;
  int boxes_ = 0;
  int conversion_boxes_ = 0;
  int menus_ = 0;
  int actions_ = 0;
};

void MonkeyTest::initTestCase() {
  QApplication::setApplicationDisplayName(QStringLiteral("Valmora"));
  QApplication::setQuitOnLastWindowClosed(false);
  hostile_ = HostileTexts();
  huge_ = HugeTexts();
  typed_ = TypedCharacters();
  test_log = qInstallMessageHandler(DropPlatformNotes);
}

void MonkeyTest::cleanupTestCase() { qInstallMessageHandler(test_log); }

void MonkeyTest::init() {
  calc::ReadNumberSettings(",", calc::TheNumberSettings());
  form_ = std::make_unique<TForm1>();
  close_catcher_ = new CloseCatcher(form_.get());
  form_->installEventFilter(close_catcher_);
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  log_.clear();
  problems_.clear();
}

void MonkeyTest::cleanup() {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  form_.reset();
}

void MonkeyTest::Type(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString key = text.mid(i, units);
    QTest::sendKeyEvent(QTest::Click, Window(), KeyFor(key), key, Qt::NoModifier);
    i += units - 1;
  }
}

void MonkeyTest::Retype(const char* field, const QString& text) {
  QLineEdit* edit = Find(field);
  ClickAt(edit, edit->rect().center());
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  Type(text);
}

void MonkeyTest::Paste(QLineEdit* field, const QString& text, bool replace) {
  ClickAt(field, QPoint(1 + static_cast<int>(text.size() % 100), field->height() / 2));
  if (replace || field->text().size() + text.size() > kLongField) {
    Key(Qt::Key_A, Qt::ControlModifier);
  }
  QGuiApplication::clipboard()->setText(text);
  Key(Qt::Key_V, Qt::ControlModifier);
}

QStringList MonkeyTest::FieldTexts() const {
  QStringList texts;
  for (const char* name : kInputs) texts << Find(name)->text();
  return texts + ResultTexts();
}

QStringList MonkeyTest::ResultTexts() const {
  QStringList texts;
  for (const char* name : kResults) texts << Find(name)->text();
  return texts;
}

void MonkeyTest::Problem(const QString& what) {
  if (problems_.size() >= 20) return;
  QString entry = what + QStringLiteral("\n    during action %1, after:").arg(actions_);
  for (const QString& line : log_) entry += QStringLiteral("\n      ") + line;
  problems_ << entry;
}

void MonkeyTest::AnswerBox(QMessageBox* box, Dice& dice) {
  ++boxes_;
  // The whole message, as Ctrl+C copies it, must be one the calculation can raise: a
  // conversion message quoting the whole text of an input field of that kind, or one of the
  // arithmetic messages; and the box shows it as its visible part.
  QTest::keyClick(box->windowHandle(), Qt::Key_C, Qt::ControlModifier);
  const QString copied = QGuiApplication::clipboard()->text();
  const QStringList inputs = FieldTexts().mid(0, 8);
  QString matched;
  for (int i = 0; i < 8 && matched.isNull(); ++i) {
    const QString message =
        u'\'' + inputs[i] +
        (kWholeInput[i] ? QStringLiteral("' ist kein gültiger Integerwert.")
                        : QStringLiteral("' ist kein gültiger Gleitkommawert."));
    if (copied == MessageBoxCopyText(QStringLiteral("Valmora"), message)) {
      matched = message;
      ++conversion_boxes_;
    }
  }
  for (const char* arithmetic : kArithmeticMessages) {
    const QString message = QString::fromUtf8(arithmetic) + u'.';
    if (matched.isNull() && copied == MessageBoxCopyText(QStringLiteral("Valmora"), message)) {
      matched = message;
    }
  }
  if (matched.isNull()) {
    Problem(QStringLiteral("a box whose message the calculation cannot raise: ") +
            copied.left(300));
  } else if (box->text() != VisibleMessageText(matched)) {
    Problem(QStringLiteral("the box shows other than its message: ") + box->text().left(300));
  }
  if (box->windowTitle() != QStringLiteral("Valmora") || box->icon() != QMessageBox::Critical) {
    Problem(QStringLiteral("box caption or icon: ") + box->windowTitle());
  }
  if (!box->screen()->availableGeometry().contains(box->frameGeometry())) {
    Problem(QStringLiteral("the box does not fit on the screen"));
  }

  // While the box is up, keys and clicks in the main window change nothing.
  if (dice.Percent(30)) {
    const QStringList before = FieldTexts();
    auto* close = Find<QPushButton>("BitBtn4");
    const std::vector<std::pair<const char*, std::function<void()>>> pokes = {
        {"a click on Berechnen", [&] { ClickAt(Find<QPushButton>("BitBtn3"), QPoint(10, 10)); }},
        {"a click on Schließen", [&] { ClickAt(close, QPoint(10, 10)); }},
        {"the key 9", [&] { QTest::keyClick(Window(), Qt::Key_9); }},
        {"Enter", [&] { QTest::keyClick(Window(), Qt::Key_Return); }},
        {"Alt+C", [&] { QTest::keyClick(Window(), Qt::Key_C, Qt::AltModifier); }},
    };
    for (const auto& [what, poke] : pokes) {
      const int closes = close_catcher_->requests;
      const bool active = QApplication::activeWindow() == form_.get();
      poke();
      if (FieldTexts() != before) {
        Problem(QStringLiteral("%1 changed a field while the box was up").arg(what));
      }
      if (close_catcher_->requests != closes || close->isDown()) {
        Problem(QStringLiteral("%1 pressed Schließen while the box was up (the window %2 active)")
                    .arg(what, active ? "still" : "not"));
      }
    }
    if (QApplication::activeModalWidget() != box) {
      Problem(QStringLiteral("another modal window came up over the box"));
      return;
    }
  }
  // Keys that must leave the box as it is.
  if (dice.Percent(20)) {
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_X, Qt::Key_Tab, Qt::Key_Backtab}) {
      QTest::keyClick(box->windowHandle(), key);
    }
    if (!box->isVisible()) {
      Problem(QStringLiteral("a key other than Enter, Escape or Space closed the box"));
    }
  }
  if (!box->isVisible()) return;

  QAbstractButton* ok = box->button(QMessageBox::Ok);
  switch (dice.Below(4)) {
    case 0:
      QTest::keyClick(box->windowHandle(), Qt::Key_Return);
      break;
    case 1:
      QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
      break;
    case 2:
      if (QApplication::focusWidget() == ok) QTest::keyClick(box->windowHandle(), Qt::Key_Space);
      break;
    default:
      ClickAt(ok, ok->rect().center());
      break;
  }
  if (box->isVisible()) QTest::keyClick(box->windowHandle(), Qt::Key_Return);
  if (box->isVisible()) {
    Problem(QStringLiteral("the box did not close"));
    box->done(QMessageBox::Ok);
  }
}

// Housekeeping that keeps the run short, not a user's action: a key in a long field costs
// tenths of a second, so a long text is cleared as soon as the monkey is done with it.
void MonkeyTest::ShrinkLongFields() {
  for (QLineEdit* field : form_->findChildren<QLineEdit*>()) {
    if (field->text().size() > kLongField) field->clear();
  }
  if (QGuiApplication::clipboard()->text().size() > kLongField) {
    QGuiApplication::clipboard()->setText(QStringLiteral("1,5"));
  }
}

QString MonkeyTest::HugeEpisode(Dice& dice) {
  const int which = dice.Below(static_cast<int>(huge_.size()));
  const int input = dice.Below(8);
  QLineEdit* field = Find(kInputs[input]);
  QString line = QStringLiteral("paste %1 into %2")
                     .arg(Sample(huge_[static_cast<std::size_t>(which)]), kInputs[input]);
  // Sometimes in front of the text that is there, sometimes in place of it.
  const bool replace = dice.Percent(50);
  ClickAt(field, QPoint(2, 2));
  Key(Qt::Key_Home);
  QGuiApplication::clipboard()->setText(huge_[static_cast<std::size_t>(which)]);
  if (replace) Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  for (int i = dice.Below(3); i > 0; --i) {
    static const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> kKeys = {
        {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_End, Qt::NoModifier},    {Qt::Key_Left, Qt::ShiftModifier},
        {Qt::Key_7, Qt::NoModifier},      {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Return, Qt::NoModifier},
    };
    const auto& [key, modifiers] = dice.Pick(kKeys);
    line += QStringLiteral(", key ") + KeyName(key, modifiers);
    Key(key, modifiers);
  }
  ClickAt(Find<QPushButton>("BitBtn3"), QPoint(60, 12));
  ShrinkLongFields();
  return line;
}

QString MonkeyTest::RandomAction(Dice& dice) {
  static const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> kKeys = {
      {Qt::Key_Tab, Qt::NoModifier},
      {Qt::Key_Backtab, Qt::ShiftModifier},
      {Qt::Key_Return, Qt::NoModifier},
      {Qt::Key_Enter, Qt::KeypadModifier},
      {Qt::Key_Return, Qt::ShiftModifier},
      {Qt::Key_Return, Qt::ControlModifier},
      {Qt::Key_Escape, Qt::NoModifier},
      {Qt::Key_Space, Qt::NoModifier},
      {Qt::Key_F1, Qt::NoModifier},
      {Qt::Key_F1, Qt::ShiftModifier},
      {Qt::Key_C, Qt::AltModifier},
      {Qt::Key_F4, Qt::AltModifier},
      {Qt::Key_Left, Qt::NoModifier},
      {Qt::Key_Right, Qt::NoModifier},
      {Qt::Key_Up, Qt::NoModifier},
      {Qt::Key_Down, Qt::NoModifier},
      {Qt::Key_Home, Qt::ShiftModifier},
      {Qt::Key_End, Qt::NoModifier},
      {Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier},
      {Qt::Key_Backspace, Qt::NoModifier},
      {Qt::Key_Delete, Qt::NoModifier},
      {Qt::Key_Insert, Qt::ShiftModifier},
      {Qt::Key_A, Qt::ControlModifier},
      {Qt::Key_C, Qt::ControlModifier},
      {Qt::Key_V, Qt::ControlModifier},
      {Qt::Key_X, Qt::ControlModifier},
      {Qt::Key_Z, Qt::ControlModifier},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
      {Qt::Key_Y, Qt::ControlModifier},
      {Qt::Key_Comma, Qt::KeypadModifier},
      {Qt::Key_Period, Qt::KeypadModifier},
      {Qt::Key_Menu, Qt::NoModifier},
  };
  static const std::vector<const char*> kControls = {
      "EdUb",    "EdUg",    "EdIa",    "EdWa",    "EdRg",    "EdFu",      "Edu",
      "EdRi",    "EdUa",    "EdRk",    "EdCk",    "EdCe",    "EdRa",      "EdV",
      "EdTWa",   "BitBtn4", "Label27", "Label4",  "Image2",  "GroupBox3", "GroupBox4",
      "Label52", "BitBtn3", "BitBtn3", "BitBtn3", "BitBtn3", "BitBtn3",   "BitBtn3"};

  const int roll = dice.Below(100);
  if (roll < 30) {
    const QString& typed = dice.Pick(typed_);
    Type(typed);
    return QStringLiteral("type ") + Sample(typed);
  }
  if (roll < 62) {
    const auto& [key, modifiers] = dice.Pick(kKeys);
    if (key == Qt::Key_V || key == Qt::Key_Insert) {
      // Pasting the clipboard at the cursor: a field grows with every paste, so a long one is
      // replaced instead, to keep the run short.
      auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      if (field != nullptr &&
          field->text().size() + QGuiApplication::clipboard()->text().size() > kLongField) {
        Key(Qt::Key_A, Qt::ControlModifier);
      }
    }
    Key(key, modifiers);
    return QStringLiteral("key ") + KeyName(key, modifiers);
  }
  if (roll < 84) {
    const char* name = dice.Pick(kControls);
    auto* widget = Find<QWidget>(name);
    // One draw a statement: the order in which a call's arguments are evaluated is open, and
    // the run must be the same with every compiler and processor.
    const int x = dice.Below(widget->width());
    const int y = dice.Below(widget->height());
    const QPoint local(x, y);
    const int how = dice.Below(10);
    const Qt::MouseButton button = how == 0 ? Qt::RightButton : Qt::LeftButton;
    ClickAt(widget, local, button, how == 1);
    return QStringLiteral("%1 click on %2 at %3,%4")
        .arg(how == 0   ? "right"
             : how == 1 ? "double"
                        : "left",
             name)
        .arg(local.x())
        .arg(local.y());
  }
  if (roll < 97) {
    const int which = dice.Below(static_cast<int>(hostile_.size()));
    const char* name = dice.Pick(kControls);
    auto* field = form_->findChild<QLineEdit*>(name);
    if (field == nullptr) field = Find(kInputs[dice.Below(8)]);
    const bool replace = dice.Percent(60);
    Paste(field, hostile_[static_cast<std::size_t>(which)], replace);
    if (dice.Percent(40)) Key(Qt::Key_Return);
    return QStringLiteral("paste %1 into %2%3")
        .arg(Sample(hostile_[static_cast<std::size_t>(which)]), field->objectName(),
             replace ? " in place of its text" : "");
  }
  // A whole set of plausible inputs, then Enter.
  QString line = QStringLiteral("inputs");
  for (int i = 0; i < 8; ++i) {
    const QString& value = dice.Pick(kPlausible[static_cast<std::size_t>(i)]);
    Retype(kInputs[i], value);
    line += u' ' + value;
  }
  Key(Qt::Key_Return);
  return line;
}

void MonkeyTest::randomUseLeavesTheWindowWorking() {
  Dice dice(kSeed);
  Dice box_dice(kSeed + 1);
  QTimer answerer;
  answerer.setInterval(0);
  bool answering = false;
  connect(&answerer, &QTimer::timeout, this, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || answering || !modal->isVisible()) return;
    answering = true;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      AnswerBox(box, box_dice);
    } else {
      Problem(QStringLiteral("an unexpected modal window: ") + modal->metaObject()->className());
      modal->close();
    }
    answering = false;
  });
  answerer.start();

  // The megabyte episodes are spread evenly over the run.
  const int episode_every = kActions / kHugeEpisodes;
  QElapsedTimer clock;
  clock.start();
  for (actions_ = 1; actions_ <= kActions; ++actions_) {
    const qsizetype problems_before = problems_.size();
    const bool episode = (actions_ + episode_every / 2) % episode_every == 0;
    QString line = episode ? HugeEpisode(dice) : RandomAction(dice);
    QCoreApplication::processEvents();
    for (qsizetype i = problems_before; i < problems_.size(); ++i) {
      problems_[i] += QStringLiteral("\n    action %1: %2").arg(actions_).arg(line);
    }
    if (QApplication::activePopupWidget() != nullptr) ++menus_;
    log_.push_back(QStringLiteral("%1: %2").arg(actions_).arg(line));
    if (log_.size() > 25) log_.pop_front();
    if (!form_->isVisible()) {
      Problem(QStringLiteral("the window is no longer visible"));
      break;
    }
    // After every box the window is active again, with the focus on one of its controls.
    if (QApplication::activePopupWidget() == nullptr) {
      const QWidget* focus = QApplication::focusWidget();
      if (QApplication::activeWindow() != form_.get() || focus == nullptr ||
          !form_->isAncestorOf(focus)) {
        Problem(QStringLiteral("the window is not active, or the focus is not in it"));
      }
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top != form_.get() && qobject_cast<QMenu*>(top) == nullptr) {
        Problem(QStringLiteral("an unexpected window: ") + top->metaObject()->className());
        top->close();
      }
    }
    ShrinkLongFields();
  }
  const qint64 elapsed = clock.elapsed();
  answerer.stop();
  qInfo(
      "monkey: %d actions in %.1f s: %d error boxes (%d conversion), %d close requests "
      "refused, %d actions with a context menu open",
      kActions, static_cast<double>(elapsed) / 1000.0, boxes_, conversion_boxes_,
      close_catcher_->requests, menus_);
  for (const QString& problem : problems_) qWarning("%s", qPrintable(problem));
  QVERIFY2(problems_.isEmpty(), "the monkey found the problems above");
  // The monkey did reach the boxes and the close button.
  QVERIFY(boxes_ > 0);
  QVERIFY(close_catcher_->requests > 0);

  // The window is still there, active, with the focus in it, and a key still types.
  while (QApplication::activePopupWidget() != nullptr) {
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  }
  QVERIFY(form_->isVisible());
  QTRY_COMPARE(QApplication::activeWindow(), form_.get());
  QWidget* focus = QApplication::focusWidget();
  QVERIFY(focus != nullptr && form_->isAncestorOf(focus));
  Retype("EdUb", "7");
  QCOMPARE(Find("EdUb")->text(), QStringLiteral("7"));

  // Example 1 still gives its exact texts and leaves the dissipation in the window-text colour.
  const int boxes_before = boxes_;
  answerer.start();
  for (int i = 0; i < 8; ++i) {
    Retype(kInputs[i], kExampleOne[i]);
    QCOMPARE(Find(kInputs[i])->text(), kExampleOne[i]);
  }
  Key(Qt::Key_Return);
  answerer.stop();
  QCOMPARE(boxes_, boxes_before);
  QCOMPARE(ResultTexts(), kExampleOneResults);
  const QPalette palette = Find("EdTWa")->palette();
  QCOMPARE(palette.color(QPalette::Text), palette.color(QPalette::WindowText));
  QCOMPARE(QApplication::focusWidget(), Find("EdRi"));
}

void MonkeyTest::megabyteInEdUbShowsAPromptBoxThatFits_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("digits") << Repeated("1234567890", kMegabyte);
  QTest::newRow("letters") << Repeated("abcdefghijklmnopqrstuvwxyz", kMegabyte);
  QTest::newRow("words") << Repeated("123456789 ", kMegabyte);
}

void MonkeyTest::megabyteInEdUbShowsAPromptBoxThatFits() {
  QFETCH(QString, text);
  for (int i = 0; i < 8; ++i) Retype(kInputs[i], kExampleOne[i]);
  Key(Qt::Key_Return);
  QCOMPARE(ResultTexts(), kExampleOneResults);
  Paste(Find("EdUb"), text, true);
  QCOMPARE(Find("EdUb")->text().size(), text.size());
  const QStringList before = FieldTexts();
  const QColor colour = Find("EdTWa")->palette().color(QPalette::Text);

  BoxWatch watch;
  qApp->installEventFilter(&watch);
  QRect frame;
  QRect available;
  QString copied;
  QTimer answerer;
  answerer.setInterval(0);
  connect(&answerer, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    answerer.stop();
    frame = box->frameGeometry();
    available = box->screen()->availableGeometry();
    QTest::keyClick(box->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    copied = QGuiApplication::clipboard()->text();
    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
  });
  answerer.start();
  auto* calculate = Find<QPushButton>("BitBtn3");
  ClickAt(calculate, calculate->rect().center());
  qApp->removeEventFilter(&watch);

  QVERIFY(watch.shown);
  QVERIFY(watch.painted);
  QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("box %1 x %2 at %3, %4")
                                                     .arg(frame.width())
                                                     .arg(frame.height())
                                                     .arg(frame.x())
                                                     .arg(frame.y())));
  // The copy holds the whole text, quoted, with the message and the box's caption and button.
  const QString expected = "---------------------------\nValmora\n---------------------------\n'" +
                           text +
                           "' ist kein gültiger Integerwert.\n---------------------------\n"
                           "OK   \n---------------------------\n";
  QVERIFY2(copied == expected, qPrintable(QStringLiteral("%1 characters copied, %2 expected")
                                              .arg(copied.size())
                                              .arg(expected.size())));
  // Nothing else changed, and the focus is back on the button.
  QVERIFY(FieldTexts() == before);
  QCOMPARE(Find("EdTWa")->palette().color(QPalette::Text), colour);
  QTRY_COMPARE(QApplication::focusWidget(), calculate);
}

// Qt's line edit undoes an edit one character at a time, moving the rest of the text each
// time: undoing a megabyte pasted in front of another took over a minute. A field with a long
// text keeps no undo history; a short one keeps it.
void MonkeyTest::longTextsKeepNoUndoHistory() {
  QLineEdit* field = Find("EdRg");
  Retype("EdRg", "470000");
  QVERIFY(field->isUndoAvailable());
  Key(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(field->text(), QString());
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(field->text(), QStringLiteral("470000"));

  const QString megabyte = Repeated("1234567890", kMegabyte);
  Key(Qt::Key_End);
  QGuiApplication::clipboard()->setText(megabyte);
  Key(Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(field->text(), "470000" + megabyte);
  QVERIFY(!field->isUndoAvailable());
  QCOMPARE(field->cursorPosition(), field->text().size());

  // In front of the text: the cursor stays behind what was pasted.
  Key(Qt::Key_Home);
  Key(Qt::Key_V, Qt::ControlModifier);
  QVERIFY(!field->isUndoAvailable());
  QCOMPARE(field->cursorPosition(), megabyte.size());
  Key(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(field->text().size(), 2 * megabyte.size() + 6);

  // Replaced by a short text, the long one cannot come back by undo.
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("5");
  QCOMPARE(field->text(), QStringLiteral("5"));
  QVERIFY(!field->isUndoAvailable());
  Key(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(field->text(), QStringLiteral("5"));
  Type("6");
  QVERIFY(field->isUndoAvailable());
  Key(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(field->text(), QStringLiteral("5"));
}

// Each click of a double click fails and shows a box. The second press comes before the window
// system has handed the activation back to the window after the first box, so no window is
// active when the second failure is shown; it still returns to the window.
void MonkeyTest::doubleClickOnBerechnenGivesTheWindowBack() {
  Retype("EdUb", "x");
  auto* calculate = Find<QPushButton>("BitBtn3");
  int boxes = 0;
  QWidget* parent = nullptr;
  QTimer answerer;
  answerer.setInterval(0);
  connect(&answerer, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    ++boxes;
    parent = box->parentWidget();
    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
  });
  answerer.start();
  ClickAt(calculate, calculate->rect().center(), Qt::LeftButton, true);
  answerer.stop();
  QCOMPARE(boxes, 2);
  QCOMPARE(parent, form_.get());
  QTRY_COMPARE(QApplication::activeWindow(), form_.get());
  QCOMPARE(QApplication::focusWidget(), calculate);
}

// Alt+C and then, typed ahead, a click on "Berechnen": the window is asked to close before the
// calculation runs, not under its error box.
void MonkeyTest::altCThenBerechnenClosesFirst() {
  Retype("EdUb", "x");
  int closes_before_the_box = -1;
  QTimer answerer;
  answerer.setInterval(0);
  connect(&answerer, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    closes_before_the_box = close_catcher_->requests;
    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
  });
  answerer.start();
  Key(Qt::Key_C, Qt::AltModifier);
  auto* calculate = Find<QPushButton>("BitBtn3");
  ClickAt(calculate, calculate->rect().center());
  answerer.stop();
  QCOMPARE(closes_before_the_box, 1);
  QTest::qWait(200);  // long enough for an animated press to land
  QCOMPARE(close_catcher_->requests, 1);
}

int main(int argc, char* argv[]) {
  ValmoraApplication app(argc, argv);
  MonkeyTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_monkey.moc"
