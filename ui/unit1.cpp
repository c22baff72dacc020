// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/unit1.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QSizeF>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstddef>

#include "ui/black_runs.h"
#include "ui/button_keys.h"
#include "ui/controls.h"
#include "ui/decimal_keypad.h"
#include "ui/error_display.h"
#include "ui/line_edits.h"
#include "ui/picture_scaling.h"
#include "ui/resource_init.h"
#include "ui/schematic_zoom.h"
#include "ui/window_placement.h"
#include "ui_unit1.h"
#include "valmora_version.h"

namespace {

// A button glyph from the resources: 18 x 18 pixel art, and the same doubled pixel for pixel
// for screens at 200 %. The glyphs are the program's own rather than the style's standard
// icons, which are looked up in the desktop's icon theme first: that search alone took longer
// than building the whole window.
QIcon Glyph(const QString& path) {
  const QImage glyph = ResourcePicture(path);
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
  ScrollTheFocusIntoView();
  ui_->EdUb->setFocus();
  SizeWindow();
  ShowSchematicAtEachScreensScale();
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
  ShowTextFromItsStart(ResultRows(*ui_).at(static_cast<std::size_t>(result)).field,
                       QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TForm1::ShowOverload(bool overload) {
  QPalette palette = ui_->EdTWa->palette();
  palette.setColor(QPalette::Text,
                   overload ? QColor(255, 0, 0) : palette.color(QPalette::WindowText));
  ui_->EdTWa->setPalette(palette);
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
  auto* button_keys = new ButtonKeyFilter(this, ui_->BitBtn3, ui_->BitBtn4);
  button_keys->Watch(this);
  for (const FieldRow& row : FieldRows(*ui_)) {
    row.field->installEventFilter(keypad);
    // Watched after the keypad's filter, so that an Alt key is taken first.
    button_keys->Watch(row.field);
    ForgetUndoOfLongTexts(row.field);
  }
  for (QPushButton* button : {ui_->BitBtn3, ui_->BitBtn4}) button_keys->Watch(button);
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

// A control that takes the focus, by Tab or otherwise, shows whole in a window scrolled or
// shrunk below its size. (The scroll area itself only brings a line edit's caret into view.)
void TForm1::ScrollTheFocusIntoView() {
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == nullptr || !ui_->ClientArea->isAncestorOf(now)) return;
    const QRect place(now->mapTo(ui_->ClientArea, QPoint(0, 0)), now->size());
    const QPoint centre = place.center();
    ui_->ScrollBox->ensureVisible(centre.x(), centre.y(), centre.x() - place.left() + 1,
                                  centre.y() - place.top() + 1);
  });
}

void TForm1::SizeWindow() {
  // The native window exists from here on, so that where the window system reports its frame
  // beforehand (Windows), the outer size comes out at 811 x 436. Without a frame the client
  // area takes the whole size.
  winId();
  const QMargins frame = windowHandle()->frameMargins();
  resize(kMainWindowOuterSize.shrunkBy(frame));
}

// The schematic is reduced for the real pixels of the screen the window is on, and again when
// the window moves to another screen.
void TForm1::ShowSchematicAtEachScreensScale() {
  winId();
  connect(windowHandle(), &QWindow::screenChanged, this, [this] { ShowSchematic(); });
  ShowSchematic();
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
