#include "ui/unit1.h"

#include <QColor>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QShowEvent>
#include <QSizeF>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstddef>

#include "ui/black_runs.h"
#include "ui/controls.h"
#include "ui/decimal_keypad.h"
#include "ui/error_display.h"
#include "ui/picture_scaling.h"
#include "ui/resource_init.h"
#include "ui/schematic_zoom.h"
#include "ui/window_placement.h"
#include "valmora_version.h"
#include "ui_unit1.h"

namespace {

// Alt without Ctrl: a mnemonic or menu key. Ctrl+Alt is left alone, as Windows reports AltGr,
// which types characters such as "@" on a German keyboard, as Ctrl+Alt.
bool IsAltKey(const QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  return modifiers.testFlag(Qt::AltModifier) &&
         (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) == 0;
}

// Qt's line edit undoes and redoes an edit one character at a time, each step moving the text
// behind it: undoing a megabyte pasted in front of another took over a minute. So a field whose
// text is longer than kMaxUndoableLength before or after an edit forgets its undo history, and
// no undo step moves more than about (kMaxUndoableLength / 2)^2 characters.
constexpr qsizetype kMaxUndoableLength = qsizetype{1} << 16;

void ForgetUndoOfLongTexts(QLineEdit* field) {
  auto forget = [field, previous = field->text().size()](const QString& text) mutable {
    const bool long_text = std::max(previous, text.size()) > kMaxUndoableLength;
    previous = text.size();
    if (!long_text || !(field->isUndoAvailable() || field->isRedoAvailable())) return;
    // Setting the same text again clears the history without a new layout; it moves the cursor
    // to the end and drops the selection, so both are restored.
    const int cursor = field->cursorPosition();
    const int start = field->selectionStart();
    const int length = static_cast<int>(field->selectedText().size());
    field->setText(text);
    if (length == 0) {
      field->setCursorPosition(cursor);
    } else if (cursor == start) {
      field->setSelection(start + length, -length);
    } else {
      field->setSelection(start, length);
    }
  };
  QObject::connect(field, &QLineEdit::textChanged, field, forget);
}

// Replaces a field's text and shows it as an edit control shows a text set into it: from its
// first character, with the caret at its start. QLineEdit leaves the caret at the end, and it
// keeps the horizontal scroll of its last paint, correcting it only when it paints: after a
// long typed text, a scroll beyond the end of the new text would show that text's tail even
// with the caret at 0. Drawn once while empty, the field's scroll is back at 0 first.
void ReplaceTextShownFromItsStart(QLineEdit* field, const QString& text) {
  field->setText(QString());
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  field->render(&scratch);
  field->setText(text);
  field->setCursorPosition(0);
}

// A button glyph from the resources: 18 x 18 pixel art, and the same doubled pixel for pixel
// for screens at 200 %. The glyphs are the program's own rather than the style's standard
// icons, which are looked up in the desktop's icon theme first: that search alone took longer
// than building the whole window.
QIcon Glyph(const QString& path) {
  const QImage glyph(path);
  QIcon icon(QPixmap::fromImage(glyph));
  icon.addPixmap(QPixmap::fromImage(
      glyph.scaled(glyph.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  return icon;
}

// A field with its row label and its unit label (none for µ and V), from which a screen reader
// names it.
struct FieldRow {
  QLineEdit* field;
  const QLabel* label;
  const QLabel* unit;
};

std::array<FieldRow, 8> InputRows(const Ui::TForm1& ui) {
  return {{
      {ui.EdUb, ui.Label27, ui.Label33},
      {ui.EdUg, ui.Label28, ui.Label34},
      {ui.EdIa, ui.Label29, ui.Label35},
      {ui.EdWa, ui.Label30, ui.Label36},
      {ui.EdRg, ui.Label31, ui.Label37},
      {ui.EdFu, ui.Label32, ui.Label38},
      {ui.Edu, ui.Label1, nullptr},
      {ui.EdRi, ui.Label2, ui.Label3},
  }};
}

// Indexed by calc::ResultName.
std::array<FieldRow, calc::kResultCount> ResultRows(const Ui::TForm1& ui) {
  return {{
      {ui.EdUa, ui.Label39, ui.Label45},
      {ui.EdRk, ui.Label40, ui.Label46},
      {ui.EdCk, ui.Label41, ui.Label47},
      {ui.EdCe, ui.Label42, ui.Label48},
      {ui.EdRa, ui.Label43, ui.Label49},
      {ui.EdTWa, ui.Label50, ui.Label51},
      {ui.EdV, ui.Label44, nullptr},
  }};
}

// Every field, inputs first.
std::array<FieldRow, 15> FieldRows(const Ui::TForm1& ui) {
  std::array<FieldRow, 15> rows;
  const auto inputs = InputRows(ui);
  const auto results = ResultRows(ui);
  std::copy(results.begin(), results.end(), std::copy(inputs.begin(), inputs.end(), rows.begin()));
  return rows;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()) {
  InitResources();
  ui_->setupUi(this);
  NameTheProgramInTheCredit();
  FitLabelsToTheirTexts();
  NameFieldsForScreenReaders();
  InstallKeyHandling();
  SetGlyphs();
  ConnectButtons();
  ui_->EdUb->setFocus();
  SizeWindow();
  ShowSchematic();
  connect(windowHandle(), &QWindow::screenChanged, this, [this] { ShowSchematic(); });
  new SchematicZoom(ui_->Image2, QStringLiteral(":/schematic.runs"));
}

TForm1::~TForm1() = default;

void TForm1::BitBtn1Click([[maybe_unused]] QObject* Sender) {
  const calc::StageTexts texts{
      ui_->EdUb->text().toStdString(), ui_->EdUg->text().toStdString(),
      ui_->EdIa->text().toStdString(), ui_->EdWa->text().toStdString(),
      ui_->EdRg->text().toStdString(), ui_->EdFu->text().toStdString(),
      ui_->Edu->text().toStdString(),  ui_->EdRi->text().toStdString(),
  };
  calc::CalculateStage(texts, *this, calc::TheNumberSettings());
}

void TForm1::ShowResult(calc::ResultName result, std::string_view text) {
  ReplaceTextShownFromItsStart(ResultRows(*ui_).at(static_cast<std::size_t>(result)).field,
                               QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TForm1::ShowOverload(bool overload) {
  QPalette palette = ui_->EdTWa->palette();
  palette.setColor(QPalette::Text,
                   overload ? QColor(255, 0, 0) : palette.color(QPalette::WindowText));
  ui_->EdTWa->setPalette(palette);
}

bool TForm1::TakeAltKey(const QKeyEvent* key) {
  if (!IsAltKey(key)) return false;
  if (key->key() == Qt::Key_C) {
    ui_->BitBtn4->click();
    return true;
  }
  return !key->text().isEmpty() && key->text().front().isPrint();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && TakeAltKey(static_cast<QKeyEvent*>(event))) {
    return true;
  }
  if (watched != ui_->BitBtn3 && watched != ui_->BitBtn4) {
    return QWidget::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      // While the window is inactive its focus widget stays, and so does the active button.
      SetActiveButton(focusWidget() == ui_->BitBtn4 ? ui_->BitBtn4 : ui_->BitBtn3);
      break;
    case QEvent::Shortcut:
      // The mnemonic (Alt+C) presses at once, as the C key on a button does. Qt's own press is
      // animated and lands 100 ms later, after keys and clicks typed ahead: a "Berechnen" right
      // after Alt+C would calculate first and the window would close under its error box.
      if (watched == ui_->BitBtn4 && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        ui_->BitBtn4->click();
        return true;
      }
      break;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Only a plain Enter presses a button; the button handles that one itself.
      if (IsEnterKey(key) && !IsPlainEnter(key)) return true;
      // C, either case, presses "Schließen" while a button has the focus, as its mnemonic
      // does from anywhere with Alt.
      if (key->key() == Qt::Key_C &&
          (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0) {
        ui_->BitBtn4->click();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  if (TakeAltKey(event)) return;
  // An edit field lets Enter pass after its returnPressed; Qt's default buttons work only in
  // dialogs, so the window presses its active button here. The focus stays where it is.
  if (IsPlainEnter(event)) {
    (ui_->BitBtn4->isDefault() ? ui_->BitBtn4 : ui_->BitBtn3)->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
  if (!placed_ && !event->spontaneous()) {
    placed_ = true;
    move(FirstPlacement(screen()->virtualSize()));
  }
  QWidget::showEvent(event);
}

// The credit names the program and its version as the build sets them, like the About box.
void TForm1::NameTheProgramInTheCredit() {
  ui_->Label4->setText(ui_->Label4->text().arg(QStringLiteral(VALMORA_PRODUCT_NAME),
                                               QStringLiteral(VALMORA_VERSION)));
}

void TForm1::FitLabelsToTheirTexts() {
  for (QLabel* label : ui_->ClientArea->findChildren<QLabel*>()) {
    if (label != ui_->Image2) FitLabelToText(label);
  }
}

void TForm1::NameFieldsForScreenReaders() {
  for (const FieldRow& row : FieldRows(*ui_)) {
    QString name = row.label->text();
    if (row.unit != nullptr) name += QStringLiteral(" (") + row.unit->text() + u')';
    row.field->setAccessibleName(name);
  }
}

void TForm1::InstallKeyHandling() {
  // The keypad's decimal key types the DecimalMark of the regional settings in every field.
  auto* keypad = new DecimalKeypadFilter(this);
  for (const FieldRow& row : FieldRows(*ui_)) {
    row.field->installEventFilter(keypad);
    // Installed after the keypad's filter, so that this window sees an Alt key first.
    row.field->installEventFilter(this);
    ForgetUndoOfLongTexts(row.field);
  }
  for (QPushButton* button : {ui_->BitBtn3, ui_->BitBtn4}) {
    button->setAutoDefault(false);
    button->installEventFilter(this);
  }
  SetActiveButton(ui_->BitBtn3);
}

void TForm1::SetGlyphs() {
  ui_->BitBtn3->setIcon(Glyph(QStringLiteral(":/ok_glyph.png")));
  ui_->BitBtn4->setIcon(Glyph(QStringLiteral(":/close_glyph.png")));
}

void TForm1::ConnectButtons() {
  // The calculation's failures end here, shown in the error box: none unwinds into Qt.
  connect(ui_->BitBtn3, &QPushButton::clicked, this,
          [this] { ShowFailuresOf([this] { BitBtn1Click(ui_->BitBtn3); }); });
  connect(ui_->BitBtn4, &QPushButton::clicked, this, &QWidget::close);
}

void TForm1::SizeWindow() {
  // The native window exists from here on, so that where the window system reports its frame
  // beforehand (Windows), the outer size comes out at 811 x 436. Without a frame the client
  // area takes the whole size.
  winId();
  const QMargins frame = windowHandle()->frameMargins();
  resize(kMainWindowOuterSize.shrunkBy(frame));
}

void TForm1::SetActiveButton(QPushButton* button) {
  // Outside a dialog the default flag only draws the default frame; the keys are handled above.
  ui_->BitBtn3->setDefault(button == ui_->BitBtn3);
  ui_->BitBtn4->setDefault(button == ui_->BitBtn4);
}

void TForm1::ShowSchematic() {
  // Scaled for the screen's real pixels, so the strokes stay crisp at 150 % and 200 %.
  const qreal ratio = devicePixelRatioF();
  const BlackRuns schematic = BlackRuns::FromResource(QStringLiteral(":/schematic.runs"));
  QPixmap pixmap =
      QPixmap::fromImage(ScaleAnyBlack(schematic, (QSizeF(ui_->Image2->size()) * ratio).toSize()));
  pixmap.setDevicePixelRatio(ratio);
  ui_->Image2->setPixmap(pixmap);
}
