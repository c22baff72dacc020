// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/extended.h"
#include "calc/failure.h"
#include "calc/number_parsing.h"
#include "calc/number_settings.h"
#include "tests/ui/window_test_support.h"
#include "ui/application.h"
#include "ui/stage_link.h"
#include "ui/unit1.h"

using Texts = std::array<QString, kStageLinkFieldCount>;

namespace {

// A field the link does not name, in the tables' lists.
const QString kNone = QStringLiteral("(none)");

// A field that the link leaves out shows as "(none)" and a field that it empties shows as "", so a
// comparison of two lists keeps these cases apart.
QStringList Listed(const StageLinkTexts& texts) {
  QStringList list;
  for (const auto& text : texts) list << text.value_or(kNone);
  return list;
}

// The eight texts, the rest of the list standing for fields the link does not name.
QStringList Fields(QStringList named) {
  while (named.size() < static_cast<qsizetype>(kStageLinkFieldCount)) named << kNone;
  return named;
}

// The order is that of the link's fields: Ub, Ug, Ia, Wa, Rg, Fu, u, Ri. The lists are matched by
// position, so a change of that order must be made here too. The two examples differ only in the
// mark of Ug and Ia.
const QStringList kExampleOneComma = {"250", "1,5", "0,002", "1", "1000000", "20", "100", "62500"};
const QStringList kExampleOnePoint = {"250", "1.5", "0.002", "1", "1000000", "20", "100", "62500"};
constexpr std::string_view kExampleOneLink =
    "dm=,&Ub=250&Ug=1,5&Ia=0,002&Wa=1&Rg=1000000&Fu=20&u=100&Ri=62500";

Texts AsTexts(const QStringList& list) {
  Texts texts;
  for (std::size_t i = 0; i < kStageLinkFieldCount; ++i) {
    // value() gives an empty text past the end of the list, so {"1"} becomes "1" followed by seven
    // empty texts.
    texts[i] = list.value(static_cast<qsizetype>(i));
  }
  return texts;
}

// What a parser makes of a text: the value's bits, or none for an invalid text.
std::optional<std::pair<std::uint16_t, std::uint64_t>> RealOutcome(const QString& text, char mark) {
  try {
    // The bits are compared, not a rounded or printed value, so two texts count as the same number
    // only if sign, exponent and significand all agree. Only ConversionError means "no number";
    // another exception would leave the function.
    const calc::Extended value = calc::ParseRealNumber(text.toStdString(), {mark});
    return std::pair{value.SignExponent(), value.Significand()};
  } catch (const calc::ConversionError&) {
    return std::nullopt;
  }
}

std::optional<std::int32_t> WholeOutcome(const QString& text) {
  try {
    return calc::ParseWholeNumber(text.toStdString());
  } catch (const calc::ConversionError&) {
    return std::nullopt;
  }
}

}  // namespace

// The link's functions are tested first on plain texts: reading, writing, the round trip, and the
// parsers' outcomes under two marks. The last two slots then open links in a real window. A slot
// ending in _data supplies the rows for the slot of the same name.
class StageLinkTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();

  void readsWhatTheLinkGivesEachField_data();
  void readsWhatTheLinkGivesEachField();
  void writesTheStage_data();
  void writesTheStage();
  void readsBackWhatItWrote();
  void givesTheAuthorsOutcomeUnderEitherMark();

  void openingFillsTheNamedFieldsAndCalculates();
  void openingABadValueShowsTheBox();
};

void StageLinkTest::initTestCase() {
  QApplication::setApplicationDisplayName(QStringLiteral("Valmora"));
  // The form tests each create and destroy a window; without this, the closing of one could ask
  // the application to quit while later tests still need it.
  QApplication::setQuitOnLastWindowClosed(false);
}

void StageLinkTest::readsWhatTheLinkGivesEachField_data() {
  QTest::addColumn<QByteArray>("fragment");
  QTest::addColumn<char>("reader");
  QTest::addColumn<QStringList>("texts");
  const auto row = [](const char* name, QByteArray fragment, char reader, QStringList texts) {
    QTest::newRow(name) << fragment << reader << Fields(std::move(texts));
  };
  const QByteArray example(kExampleOneLink.data(), kExampleOneLink.size());
  row("example 1 under its own mark", "#" + example, ',', kExampleOneComma);
  row("example 1 under the point", "#" + example, '.', kExampleOnePoint);
  row("without the #", example, '.', kExampleOnePoint);
  row("example 1 written under the point, read under the comma",
      "dm=.&Ub=250&Ug=1.5&Ia=0.002&Wa=1&Rg=1000000&Fu=20&u=100&Ri=62500", ',', kExampleOneComma);

  // The two marks change places: what was invalid for the author stays invalid.
  row("the reader's mark in an author's text", "dm=,&Ug=1.5&Ia=1,5.5&Wa=.,", '.',
      {kNone, "1,5", "1.5,5", ",."});
  // Ub, Fu and u are whole numbers, which have no decimal mark, so the exchange of marks passes
  // them by.
  row("whole numbers stay as written", "dm=,&Ub=1,5&Fu=1.5&u=2,", '.',
      {"1,5", kNone, kNone, kNone, kNone, "1.5", "2,"});
  // With x and the comma changing places, Ug's 1x5 becomes 1,5 and Ia's 1,5 becomes 1x5, while the
  // x in Ub is left alone.
  row("a letter for a mark: hexadecimal whole numbers keep it", "dm=x&Ub=x1F&Ug=1x5&Ia=1,5", ',',
      {"x1F", "1,5", "1x5"});
  row("a percent-encoded mark", "dm=%2C&Ug=1,5", '.', {kNone, "1.5"});
  // When both marks are the same nothing is exchanged, so 1,5 stays a text that the point does not
  // make a number.
  row("the reader's own mark", "dm=.&Ug=1.5&Ia=1,5", '.', {kNone, "1.5", "1,5"});

  // A dm that no DecimalMark can be: the texts as they stand.
  row("no dm", "Ug=1,5&Ia=1.5", '.', {kNone, "1,5", "1.5"});
  row("dm of two characters", "dm=,,&Ug=1,5", '.', {kNone, "1,5"});
  row("empty dm", "dm=&Ug=1,5", '.', {kNone, "1,5"});
  // An exchange of E and the point would turn 1E5 into 1.5, a different number.
  row("dm the exponent's E", "dm=E&Ug=1E5", '.', {kNone, "1E5"});
  row("dm a digit", "dm=5&Ug=1.5", ',', {kNone, "1.5"});
  // An exchange here would make the number 1.5 out of a text with a blank in the middle.
  row("dm a blank", "dm=%20&Ug=1 5", '.', {kNone, "1 5"});
  row("dm beyond ASCII", "dm=%C2%B7&Ug=1%C2%B75&Ia=1.5", ',', {kNone, "1\u00b75", "1.5"});
  // Had the first dm counted, it would equal the reader's mark and Ug would stay 1,5.
  row("the last dm counts", "dm=.&dm=,&Ug=1,5", '.', {kNone, "1.5"});

  row("some fields", "Ub=300&Ri=1", ',', {"300", kNone, kNone, kNone, kNone, kNone, kNone, "1"});
  row("keys as written, others ignored", "ub=1&UB=2&EdUb=3&U=4&u=5&x&=6", ',',
      {kNone, kNone, kNone, kNone, kNone, kNone, "5"});
  row("the last of a key counts", "Ub=1&Ub=2", ',', {"2"});
  row("a key without = empties its field", "Ub&Ug=", ',', {"", ""});
  row("= in a value", "Ub==5=", ',', {"=5="});
  row("a percent-encoded key", "%55b=7", ',', {"7"});
  // The fragment is split at & and = before the values are decoded, so an encoded & or = belongs
  // to the text. Decoding runs once: %2525 gives %25, not %.
  row("percent-encoded values", "Ub=%2B250%20&Ug=%261%3D%23&Ri=6%2525", ',',
      {"+250 ", "&1=#", kNone, kNone, kNone, kNone, kNone, "6%25"});
  row("+ is a plus sign", "Ub=+250&Ug=1E+3", ',', {"+250", "1E+3"});
  // In %%41 the first % is followed by %4, which is no hex pair, so it stays; reading goes on at
  // the next character, where %41 gives A.
  row("a % without two hex digits stays", "Ub=%zz%4&Ug=%&Ia=%%41", ',', {"%zz%4", "%", "%A"});
  row("UTF-8", "u=%C2%B5%F0%9F%94%A5", ',',
      {kNone, kNone, kNone, kNone, kNone, kNone, "\u00b5\U0001F525"});
  row("bytes that are not UTF-8", "Ub=%C3%28%FF&Ug=%C3", ',', {"\ufffd(\ufffd", "\ufffd"});
  // The zero character is appended separately because a C string literal would end at it.
  row("a control character", "Ub=1%0A2%00", ',', {QString("1\n2") + QChar(0)});
  row("empty", "", ',', {});
  row("# alone", "#", ',', {});
  row("& alone", "&&&", ',', {});
  row("thousands of &", QByteArray(5000, '&') + "Ub=250" + QByteArray(5000, '&'), ',', {"250"});
  row("a megabyte", "Ub=" + QByteArray(1 << 20, '9'), ',', {QString(1 << 20, u'9')});
}

void StageLinkTest::readsWhatTheLinkGivesEachField() {
  QFETCH(QByteArray, fragment);
  QFETCH(char, reader);
  QFETCH(QStringList, texts);
  const StageLinkTexts read =
      ReadStageLink(std::string_view(fragment.constData(), fragment.size()), reader);
  QCOMPARE(Listed(read), texts);
}

void StageLinkTest::writesTheStage_data() {
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<char>("mark");
  QTest::addColumn<QByteArray>("fragment");
  QTest::newRow("example 1") << kExampleOneComma << ','
                             << QByteArray(kExampleOneLink.data(), kExampleOneLink.size());
  QTest::newRow("example 1 under the point")
      << kExampleOnePoint << '.'
      << QByteArray("dm=.&Ub=250&Ug=1.5&Ia=0.002&Wa=1&Rg=1000000&Fu=20&u=100&Ri=62500");
  // A blank is written as %20, not as +, since the reader takes + for a plus sign. An empty text
  // still gets its key, so opening the link empties that field.
  QTest::newRow("characters that would end or change a value")
      << QStringList{"+250 ", "a&b=c#d%e", "\u00b5", "", "'1'", "$FF", "-~_", "1E-3"} << ','
      << QByteArray(
             "dm=,&Ub=%2B250%20&Ug=a%26b%3Dc%23d%25e&Ia=%C2%B5&Wa=&Rg=%271%27&Fu=%24FF"
             "&u=-~_&Ri=1E-3");
  QTest::newRow("a mark that is encoded")
      << QStringList{"1"} << '/' << QByteArray("dm=%2F&Ub=1&Ug=&Ia=&Wa=&Rg=&Fu=&u=&Ri=");
  // Only a comma that ends the link is encoded; those in dm=, and in 1,5 stand as they are.
  QTest::newRow("no punctuation at the end")
      << QStringList{"", "", "", "", "", "", "", "62500,"} << ','
      << QByteArray("dm=,&Ub=&Ug=&Ia=&Wa=&Rg=&Fu=&u=&Ri=62500%2C");
}

void StageLinkTest::writesTheStage() {
  QFETCH(QStringList, texts);
  QFETCH(char, mark);
  QFETCH(QByteArray, fragment);
  QCOMPARE(QByteArray::fromStdString(WriteStageLink(AsTexts(texts), mark)), fragment);
}

void StageLinkTest::readsBackWhatItWrote() {
  const Texts texts = AsTexts(
      {"+1 ", "%41%", "a&b=c", "#", "\u00b5\U0001F525", "", QString("\t\n") + QChar(0), "1,5.5x"});
  // Writer and reader share the mark, so no exchange takes place and only the encoding is tested.
  // The last text holds all three marks, and %41% must not come back as A%.
  for (const char mark : {',', '.', 'x'}) {
    const StageLinkTexts read = ReadStageLink(WriteStageLink(texts, mark), mark);
    for (std::size_t i = 0; i < kStageLinkFieldCount; ++i) {
      QCOMPARE(read[i].value_or(kNone), texts[i]);
    }
  }
}

// Every text of up to four characters from those that matter to the parsers, written under
// one mark and read under another, is a number of the same value, or no number, for both.
void StageLinkTest::givesTheAuthorsOutcomeUnderEitherMark() {
  const QString alphabet = QStringLiteral("15 -E,.x$F/");
  std::vector<QString> texts = {QString()};
  for (std::size_t begin = 0, length = 1; length <= 4; ++length) {
    // Each pass extends only the texts of the previous length, from begin to end. The end is fixed
    // first because the vector grows in the loop. With 11 characters this gives 1 + 11 + 121 +
    // 1331 + 14641 = 16105 texts.
    const std::size_t end = texts.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (const QChar c : alphabet) texts.push_back(texts[i] + c);
    }
    begin = end;
  }
  const std::pair<char, char> marks[] = {{',', '.'}, {'.', ','}, {'x', ','},
                                         {'$', '.'}, {'/', ','}, {',', ','}};
  int valid = 0;
  for (const auto& [author, reader] : marks) {
    for (const QString& text : texts) {
      const Texts written = {text, text};  // Ub (whole) and Ug (real)
      const StageLinkTexts read = ReadStageLink(WriteStageLink(written, author), reader);
      const auto real = RealOutcome(text, author);
      // For 1,5 written under the comma and read under the point, Ug becomes 1.5 with the same
      // bits, and Ub stays 1,5, invalid before and after. Reading through the optionals relies on
      // the writer naming every field, even an empty one.
      if (WholeOutcome(*read[0]) != WholeOutcome(text) || RealOutcome(*read[1], reader) != real) {
        QFAIL(qPrintable(QStringLiteral("'%1' under '%2' read as '%3' / '%4' under '%5'")
                             .arg(text, QChar(author), *read[0], *read[1], QChar(reader))));
      }
      valid += real.has_value();
    }
  }
  QVERIFY(valid > 1000);  // the texts are not all invalid
}

void StageLinkTest::openingFillsTheNamedFieldsAndCalculates() {
  // The number settings are shared by the whole program and outlast a test, so each form test sets
  // its own mark before it builds the form.
  calc::ReadNumberSettings(",", calc::TheNumberSettings());
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  const auto text = [&form](const char* name) { return FindControl(form, name)->text(); };

  // Ua is a result, not a field of the link: its 9 is ignored, and EdUa below shows the calculated
  // 125.
  QVERIFY(OpenStageLink(form,
                        "#dm=.&Ub=250&Ug=1.5&Ia=0.002&Wa=1&Rg=1000000&Fu=20&u=100&Ri=62500&Ua=9"));
  QStringList inputs;
  for (const StageLinkField& field : kStageLinkFields) inputs << text(field.field);
  QCOMPARE(inputs, kExampleOneComma);
  QCOMPARE(text("EdUa"), QStringLiteral("125"));
  QCOMPARE(text("EdCk"), QStringLiteral("2,12206634937531E-5"));
  QCOMPARE(text("EdV"), QStringLiteral("50"));
  // The link came in under the point, but the form's own link is written under the program's mark,
  // the comma.
  QCOMPARE(StageLinkOf(form), std::string(kExampleOneLink));

  // A link of one field changes that one; the others keep their texts.
  QVERIFY(OpenStageLink(form, "Ub=300&x=1"));
  QCOMPARE(text("EdUb"), QStringLiteral("300"));
  QCOMPARE(text("EdUg"), QStringLiteral("1,5"));
  QCOMPARE(text("EdUa"), QStringLiteral("150"));

  // A fragment that names no field is no link: nothing changes.
  FindControl(form, "EdUb")->setText(QStringLiteral("400"));
  // A dm alone does not make a link. EdUa still shows 150, the result for 300, so no calculation
  // has run on the 400.
  QVERIFY(!OpenStageLink(form, "#x=1&&dm=,"));
  QCOMPARE(text("EdUb"), QStringLiteral("400"));
  QCOMPARE(text("EdUa"), QStringLiteral("150"));
}

void StageLinkTest::openingABadValueShowsTheBox() {
  calc::ReadNumberSettings(".", calc::TheNumberSettings());
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  // The callback lives in a timer that keeps running if no box appears, so it holds a share of the
  // text instead of a reference to a local variable.
  auto shown = std::make_shared<QString>();
  // This must come before OpenStageLink, which does not return until the box is dismissed.
  WithNextBox([shown](QMessageBox& box) { *shown = box.text(); });
  // The result is true although the calculation fails: it tells that the link named a field, not
  // that its values were valid. Under the author's comma 1.5 was no number, and the exchange turns
  // it into 1,5, which is none under the point.
  QVERIFY(OpenStageLink(form, "dm=,&Ub=250&Ug=1.5"));
  QCOMPARE(*shown, QStringLiteral("'1,5' ist kein gültiger Gleitkommawert."));
  // The texts from the link stay in the fields after the failure.
  QCOMPARE(StageLinkOf(form), std::string("dm=.&Ub=250&Ug=1,5&Ia=&Wa=&Rg=&Fu=&u=&Ri="));
}

int main(int argc, char* argv[]) {
  // The application object must exist before the tests create any widget.
  ValmoraApplication app(argc, argv);
  StageLinkTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_stage_link.moc"
