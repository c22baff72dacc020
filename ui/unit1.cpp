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

#include "ui/black_runs.h"
#include "ui/decimal_keypad.h"
#include "ui/error_display.h"
#include "ui/picture_scaling.h"
#include "ui/resource_init.h"
#include "ui/window_placement.h"
#include "ui_unit1.h"

namespace {

// A label keeps its left edge and takes the size of its text: one line, or, with word wrap,
// as many lines as its fixed width needs. A one-line label is one pixel wider than its text's
// advance in whole pixels: on a screen scaled by 150 % the glyphs, placed on the finer grid,
// reach up to a device pixel beyond it and would lose their last column.
void FitLabelToText(QLabel* label) {
  if (label->wordWrap()) {
    label->resize(label->width(), label->heightForWidth(label->width()));
  } else {
    label->resize(label->sizeHint() + QSize(1, 0));
  }
}

bool IsEnterKey(const QKeyEvent* event) {
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Shift, Ctrl or Alt held; the keypad flag of the keypad's Enter does not count.
bool HasCommandModifiers(const QKeyEvent* event) {
  return (event->modifiers() &
          (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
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

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()) {
  InitResources();
  ui_->setupUi(this);

  for (QLabel* label : ui_->ClientArea->findChildren<QLabel*>()) {
    if (label != ui_->Image2) FitLabelToText(label);
  }

  // A screen reader announces a field by its row label and, where there is one, its unit.
  struct Row {
    QLineEdit* field;
    const QLabel* label;
    const QLabel* unit;
  };
  const Row rows[] = {
      {ui_->EdUb, ui_->Label27, ui_->Label33},  {ui_->EdUg, ui_->Label28, ui_->Label34},
      {ui_->EdIa, ui_->Label29, ui_->Label35},  {ui_->EdWa, ui_->Label30, ui_->Label36},
      {ui_->EdRg, ui_->Label31, ui_->Label37},  {ui_->EdFu, ui_->Label32, ui_->Label38},
      {ui_->Edu, ui_->Label1, nullptr},         {ui_->EdRi, ui_->Label2, ui_->Label3},
      {ui_->EdUa, ui_->Label39, ui_->Label45},  {ui_->EdRk, ui_->Label40, ui_->Label46},
      {ui_->EdCk, ui_->Label41, ui_->Label47},  {ui_->EdCe, ui_->Label42, ui_->Label48},
      {ui_->EdRa, ui_->Label43, ui_->Label49},  {ui_->EdV, ui_->Label44, nullptr},
      {ui_->EdTWa, ui_->Label50, ui_->Label51},
  };
  for (const Row& row : rows) {
    QString name = row.label->text();
    if (row.unit != nullptr) name += QStringLiteral(" (") + row.unit->text() + u')';
    row.field->setAccessibleName(name);
  }
  // The keypad's decimal key types the DecimalMark of the regional settings in every field.
  auto* keypad = new DecimalKeypadFilter(this);
  for (const Row& row : rows) row.field->installEventFilter(keypad);
  for (const Row& row : rows) ForgetUndoOfLongTexts(row.field);

  ui_->BitBtn3->setIcon(Glyph(QStringLiteral(":/ok_glyph.png")));
  ui_->BitBtn4->setIcon(Glyph(QStringLiteral(":/close_glyph.png")));
  for (QPushButton* button : {ui_->BitBtn3, ui_->BitBtn4}) {
    button->setAutoDefault(false);
    button->installEventFilter(this);
  }
  SetActiveButton(ui_->BitBtn3);

  // The calculation's failures end here, shown in the error box: none unwinds into Qt.
  connect(ui_->BitBtn3, &QPushButton::clicked, this,
          [this] { ShowFailuresOf([this] { BitBtn1Click(ui_->BitBtn3); }); });
  connect(ui_->BitBtn4, &QPushButton::clicked, this, &QWidget::close);

  ui_->EdUb->setFocus();

  // The native window exists from here on, so that where the window system reports its frame
  // beforehand (Windows), the outer size comes out at 811 x 436. Without a frame the client
  // area takes the whole size.
  winId();
  const QMargins frame = windowHandle()->frameMargins();
  resize(kMainWindowOuterSize.shrunkBy(frame));
  connect(windowHandle(), &QWindow::screenChanged, this, [this] { ShowSchematic(); });
  ShowSchematic();
}

TForm1::~TForm1() = default;

void TForm1::BitBtn1Click([[maybe_unused]] QObject* Sender) {
  const calc::StageTexts texts{
      ui_->EdUb->text().toStdString(), ui_->EdUg->text().toStdString(),
      ui_->EdIa->text().toStdString(), ui_->EdWa->text().toStdString(),
      ui_->EdRg->text().toStdString(), ui_->EdFu->text().toStdString(),
      ui_->Edu->text().toStdString(),  ui_->EdRi->text().toStdString(),
  };
  calc::CalculateStage(texts, *this);
}

void TForm1::ShowResult(calc::ResultName result, std::string_view text) {
  QLineEdit* field = nullptr;
  switch (result) {
    case calc::ResultName::Ua:
      field = ui_->EdUa;
      break;
    case calc::ResultName::Rk:
      field = ui_->EdRk;
      break;
    case calc::ResultName::Ck:
      field = ui_->EdCk;
      break;
    case calc::ResultName::Ce:
      field = ui_->EdCe;
      break;
    case calc::ResultName::Ra:
      field = ui_->EdRa;
      break;
    case calc::ResultName::TWa:
      field = ui_->EdTWa;
      break;
    case calc::ResultName::V:
      field = ui_->EdV;
      break;
  }
  if (field != nullptr)
    field->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TForm1::ShowOverload(bool overload) {
  QPalette palette = ui_->EdTWa->palette();
  palette.setColor(QPalette::Text,
                   overload ? QColor(255, 0, 0) : palette.color(QPalette::WindowText));
  ui_->EdTWa->setPalette(palette);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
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
      if (IsEnterKey(key) && HasCommandModifiers(key)) return true;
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
  // An edit field lets Enter pass after its returnPressed; Qt's default buttons work only in
  // dialogs, so the window presses its active button here. The focus stays where it is.
  if (IsEnterKey(event) && !HasCommandModifiers(event)) {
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
