// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window fitted to screens of a phone's and a tablet's size, as the program in the
// browser fits it to the page's canvas.

#include <QApplication>
#include <QLineEdit>
#include <QRect>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <map>
#include <memory>

#include "calc/number_settings.h"
#include "tests/ui/window_test_support.h"
#include "ui/application.h"
#include "ui/screen_fit.h"
#include "ui/unit1.h"
#include "ui/window_placement.h"

namespace {

const char* const kParts[] = {"GroupBox3", "Image2", "GroupBox4", "BitBtn3", "BitBtn4", "Label4"};
const char* const kTabOrder[] = {"EdUb", "EdUg", "EdIa",  "EdWa",    "EdRg",   "EdFu",
                                 "Edu",  "EdRi", "EdUa",  "EdRk",    "EdCk",   "EdCe",
                                 "EdRa", "EdV",  "EdTWa", "BitBtn3", "BitBtn4"};

// A phone held upright and turned, at the scale the page gives it (0.78: 360 x 640 CSS pixels
// are 461 x 820 of Qt's), and the window's own size.
const QRect kPhoneUpright(0, 0, 461, 820);
const QRect kPhoneTurned(0, 0, 820, 461);
const QRect kKeyboardUp(0, 0, 461, 200);

}  // namespace

class ScreenFitTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void describedScreenKeepsTheWindow();
  void narrowScreenStandsThePartsInOneColumn();
  void turningBackRestoresEveryPlace();
  void lowScreenKeepsThePlacesAndScrolls();
  void textsAndTabOrderSurviveTurns();
  void focusedFieldStaysInViewAboveTheKeyboard();

 private:
  QWidget* Part(const char* name) const { return FindControl<QWidget>(*form_, name); }
  std::map<QString, QRect> Places() const;

  std::unique_ptr<TForm1> form_;
  ScreenFit* fit_ = nullptr;
  std::map<QString, QRect> described_;
};

std::map<QString, QRect> ScreenFitTest::Places() const {
  std::map<QString, QRect> places;
  for (const char* name : kParts) places[name] = Part(name)->geometry();
  return places;
}

void ScreenFitTest::init() {
  calc::ReadNumberSettings(",", calc::TheNumberSettings());
  form_ = std::make_unique<TForm1>();
  described_ = Places();
  fit_ = new ScreenFit(form_.get(), /*touch_screen=*/true);
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void ScreenFitTest::cleanup() { form_.reset(); }

void ScreenFitTest::describedScreenKeepsTheWindow() {
  fit_->FitTo(QRect(0, 0, 1024, 768));
  QVERIFY(!fit_->InOneColumn());
  QCOMPARE(form_->frameGeometry().size(), kMainWindowOuterSize);
  QCOMPARE(form_->frameGeometry().topLeft(), FirstPlacement(QSize(1024, 768)));
  QVERIFY(Places() == described_);
}

void ScreenFitTest::narrowScreenStandsThePartsInOneColumn() {
  fit_->FitTo(kPhoneUpright);
  QVERIFY(fit_->InOneColumn());
  QCOMPARE(form_->frameGeometry(), kPhoneUpright);

  // Top to bottom without overlap, the two buttons side by side; every part within the
  // column, which fits the screen's width; every part keeps its size.
  const auto* client = FindControl<QWidget>(*form_, "ClientArea");
  QVERIFY(client->width() <= kPhoneUpright.width());
  const std::map<QString, QRect> places = Places();
  for (const char* name : kParts) {
    QCOMPARE(places.at(name).size(), described_.at(name).size());
    QVERIFY2(client->rect().contains(places.at(name)), name);
  }
  const auto below = [&](const char* upper, const char* lower) {
    return places.at(upper).bottom() < places.at(lower).top();
  };
  QVERIFY(below("GroupBox3", "Image2"));
  QVERIFY(below("Image2", "GroupBox4"));
  QVERIFY(below("GroupBox4", "BitBtn3"));
  QCOMPARE(places.at("BitBtn4").top(), places.at("BitBtn3").top());
  QVERIFY(places.at("BitBtn3").right() < places.at("BitBtn4").left());
  QVERIFY(below("BitBtn3", "Label4"));
  // The column is centred.
  const int middle = client->width() / 2;
  for (const char* name : {"GroupBox3", "Image2", "GroupBox4", "Label4"}) {
    QVERIFY2(qAbs(places.at(name).center().x() - middle) <= 1, name);
  }
  QVERIFY(qAbs((places.at("BitBtn3").left() + places.at("BitBtn4").right()) / 2 - middle) <= 1);

  // Held sideways the same phone shows the window whole at the page's scale.
  fit_->FitTo(kPhoneTurned);
  QVERIFY(!fit_->InOneColumn());
  QCOMPARE(form_->frameGeometry().size(), QSize(811, 436));
}

void ScreenFitTest::turningBackRestoresEveryPlace() {
  auto* scroll = FindControl<QScrollArea>(*form_, "ScrollBox");
  fit_->FitTo(kPhoneUpright);
  // On a touch screen the column scrolls by the finger, without bars.
  QCOMPARE(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  fit_->FitTo(QRect(0, 0, 1024, 768));
  QCOMPARE(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  QCOMPARE(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  QVERIFY(Places() == described_);
  QCOMPARE(FindControl<QWidget>(*form_, "ClientArea")->size(), QSize(793, 388));
  QCOMPARE(scroll->alignment(), Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
}

void ScreenFitTest::lowScreenKeepsThePlacesAndScrolls() {
  // A tablet held sideways with its keyboard up: as wide as the window, but low.
  fit_->FitTo(QRect(0, 0, 1024, 300));
  QVERIFY(!fit_->InOneColumn());
  QCOMPARE(form_->frameGeometry(), QRect(106, 0, 811, 300));
  QVERIFY(Places() == described_);
}

void ScreenFitTest::textsAndTabOrderSurviveTurns() {
  FindControl(*form_, "EdUb")->setText(QStringLiteral("250"));
  FindControl(*form_, "EdUa")->setText(QStringLiteral("125"));
  for (const QRect& screen : {kPhoneUpright, kPhoneTurned, kPhoneUpright}) fit_->FitTo(screen);
  QCOMPARE(FindControl(*form_, "EdUb")->text(), QStringLiteral("250"));
  QCOMPARE(FindControl(*form_, "EdUa")->text(), QStringLiteral("125"));

  QWidget* focus = Part("EdUb");
  focus->setFocus();
  for (const char* name : kTabOrder) {
    QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QCOMPARE(QApplication::focusWidget(), Part("EdUb"));
}

void ScreenFitTest::focusedFieldStaysInViewAboveTheKeyboard() {
  fit_->FitTo(kPhoneUpright);
  QWidget* field = Part("EdRi");
  field->setFocus();
  // The keyboard takes the lower part of the screen: the field in focus stays within what
  // is left.
  fit_->FitTo(kKeyboardUp);
  const auto* scroll = FindControl<QScrollArea>(*form_, "ScrollBox");
  const auto field_in_view = [&] {
    const QRect place(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
    return scroll->viewport()->rect().contains(place);
  };
  QTRY_VERIFY(field_in_view());
  QVERIFY(Part("EdUb")->mapTo(scroll->viewport(), QPoint(0, 0)).y() < 0);
}

int main(int argc, char* argv[]) {
  ValmoraApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ScreenFitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_screen_fit.moc"
