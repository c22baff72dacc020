// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <string_view>

#include "calc/stage.h"

class QShowEvent;

namespace Ui {
class TForm1;
}

// The main window "Valmora": the input box "Eingaben" with eight fields, the result box
// "Ausgaben" with seven, the schematic between them, and the buttons "Berechnen" (BitBtn3)
// and "Schließen" (BitBtn4). The controls keep their places at 96 dpi; a window smaller than
// their extent scrolls. As the calculation's StageOutput it writes the results into the
// result fields.
//
// Keys: Enter presses the active button, which is the focused button or else "Berechnen"; Alt+C
// anywhere, and C on a button, presses "Schließen" (ButtonKeyFilter); Space presses the focused
// button; Escape does nothing. A control that takes the focus scrolls wholly into view. Hovering
// over the schematic shows it large in a tooltip.
class TForm1 : public QWidget, public calc::StageOutput {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Runs the calculation on the eight input texts, EdUb, EdUg, EdIa, EdWa, EdRg, EdFu, Edu
  // and EdRi, with this window receiving the results. Throws the calculation's failures; the
  // results handed over before a failure stay in their fields.
  void BitBtn1Click(QObject* Sender);

  // Replaces the whole text of the field that shows the result.
  void ShowResult(calc::ResultName result, std::string_view text) override;
  // Sets EdTWa's text colour: pure red when overload is set, the window-text colour if not.
  void ShowOverload(bool overload) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The steps of building the window after the description's, each needing none of the others.
  void NameTheProgramInTheCredit();
  void FitLabelsToTheirTexts();
  void NameFieldsForScreenReaders();
  void InstallKeyHandling();
  void SetGlyphs();
  void ConnectButtons();
  void ScrollTheFocusIntoView();
  void SizeWindow();  // the outer size of the description, frame included
  void ShowSchematicAtEachScreensScale();

  void ShowSchematic();

  std::unique_ptr<Ui::TForm1> ui_;
  bool placed_ = false;
};
