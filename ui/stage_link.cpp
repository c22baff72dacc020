// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/stage_link.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

#include "calc/number_settings.h"

namespace {

// ReadStageLink and WriteStageLink share this key; it must differ from every key in
// kStageLinkFields, as the reader tests each part against both.
constexpr std::string_view kMarkKey = "dm";

// Gives 0 to 15 for a hex digit of either case and -1 for anything else, so callers must test the
// sign before they calculate with it.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The URL standard's percent-decode: "%" and two hex digits give their byte; everything else,
// a "%" without them included, stays.
QByteArray PercentDecoded(std::string_view text) {
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The length test comes first, so neither digit is read past the end: "%2C" gives 2 * 16 + 12
    // = 44, the comma, while a trailing "%2" stays as it is.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

bool StandsForItself(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == ',';
}

bool IsAlphanumeric(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// With last set, the final byte stands for itself only if it is a letter or digit: "1,5" stays,
// but "1," becomes "1%2C".
void AppendPercentEncoded(std::string& out, const QByteArray& bytes, bool last) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const bool at_end = last && i + 1 == bytes.size();
    if (at_end ? IsAlphanumeric(c) : StandsForItself(c)) {
      out += c;
    } else {
      // Unsigned, because a negative char would shift to a negative index into kHex; byte 0xC2
      // gives "%C2".
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
}

// text with the characters from and to exchanged, every other one kept.
QString Swapped(QString text, char from, char to) {
  const QChar a = QLatin1Char(from);
  const QChar b = QLatin1Char(to);
  for (QChar& c : text) {
    // One pass with either-or branches, so a character just exchanged is not turned back: "1.5,"
    // becomes "1,5.".
    if (c == a) {
      c = b;
    } else if (c == b) {
      c = a;
    }
  }
  return text;
}

QLineEdit* Field(const QWidget& form, const StageLinkField& field) {
  return form.findChild<QLineEdit*>(QLatin1String(field.field));
}

}  // namespace

StageLinkTexts ReadStageLink(std::string_view fragment, char reader_mark) {
  if (!fragment.empty() && fragment.front() == '#') fragment.remove_prefix(1);
  // These views point into the caller's fragment. An unset entry means the key was absent; a set
  // but empty one ("Ub=") empties the field.
  std::array<std::optional<std::string_view>, kStageLinkFieldCount> values;
  std::optional<std::string_view> mark_value;
  while (true) {
    const std::size_t end = fragment.find('&');
    const std::string_view part = fragment.substr(0, end);
    const std::size_t equals = part.find('=');
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1);
    const QByteArray key = PercentDecoded(part.substr(0, equals));
    if (key == QByteArrayView(kMarkKey)) mark_value = value;
    for (std::size_t i = 0; i < kStageLinkFieldCount; ++i) {
      if (key == QByteArrayView(kStageLinkFields[i].key)) values[i] = value;
    }
    // Must leave before the removal below: npos + 1 wraps to 0, which would remove nothing and
    // repeat the last part forever.
    if (end == std::string_view::npos) break;
    fragment.remove_prefix(end + 1);
  }

  // Evaluated only after the whole split, since "dm" may follow the fields it applies to.
  const QByteArray mark = mark_value ? PercentDecoded(*mark_value) : QByteArray();
  const bool translate =
      mark.size() == 1 && calc::CanBeDecimalMark(mark[0]) && mark[0] != reader_mark;
  StageLinkTexts texts;
  for (std::size_t i = 0; i < kStageLinkFieldCount; ++i) {
    if (!values[i]) continue;
    QString text = QString::fromUtf8(PercentDecoded(*values[i]));
    // Swapping after decoding also catches a mark written as "%2C".
    if (translate && kStageLinkFields[i].real)
      text = Swapped(std::move(text), mark[0], reader_mark);
    texts[i] = std::move(text);
  }
  return texts;
}

std::string WriteStageLink(const std::array<QString, kStageLinkFieldCount>& texts, char mark) {
  std::string fragment(kMarkKey);
  fragment += '=';
  AppendPercentEncoded(fragment, QByteArray(1, mark), false);
  for (std::size_t i = 0; i < kStageLinkFieldCount; ++i) {
    fragment += '&';
    fragment += kStageLinkFields[i].key;
    fragment += '=';
    AppendPercentEncoded(fragment, texts[i].toUtf8(), i + 1 == kStageLinkFieldCount);
  }
  return fragment;
}

bool OpenStageLink(QWidget& form, std::string_view fragment) {
  const StageLinkTexts texts = ReadStageLink(fragment, calc::TheNumberSettings().DecimalMark);
  if (std::none_of(texts.begin(), texts.end(), [](const auto& text) { return text.has_value(); })) {
    return false;
  }
  for (std::size_t i = 0; i < kStageLinkFieldCount; ++i) {
    QLineEdit* field = Field(form, kStageLinkFields[i]);
    // A field the link does not name keeps its present text, which then enters the calculation
    // too.
    if (texts[i] && field != nullptr) field->setText(*texts[i]);
  }
  // Clicked only once all fields are filled, because click() runs the connected calculation before
  // it returns.
  if (auto* calculate = form.findChild<QPushButton*>(QStringLiteral("BitBtn3"))) calculate->click();
  return true;
}

std::string StageLinkOf(const QWidget& form) {
  std::array<QString, kStageLinkFieldCount> texts;
  // A field not found in the form leaves its text empty, and its key is still written.
  for (std::size_t i = 0; i < kStageLinkFieldCount; ++i) {
    if (const QLineEdit* field = Field(form, kStageLinkFields[i])) texts[i] = field->text();
  }
  return WriteStageLink(texts, calc::TheNumberSettings().DecimalMark);
}
