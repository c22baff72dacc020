// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A stage as a link: the fragment of a web address that names the eight input texts and the
// decimal mark they were written with,
//
//   dm=,&Ub=250&Ug=1,5&Ia=0,002&Wa=1&Rg=1000000&Fu=20&u=100&Ri=62500
//
// "dm" is the author's DecimalMark; each field's key is its name without "Ed". The values are
// UTF-8, percent-encoded where needed. The form is fixed, so that links stay valid across
// versions.
//
// Reading is as lenient as typing: any text reaches its field as it stands, and the calculation
// then reports what is not a number. A link written under one DecimalMark gives the same results
// under the other (ReadStageLink says how).

#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

struct StageLinkField {
  const char* key;    // in the link
  const char* field;  // the input field's name in the window
  bool real;          // read by the real-number parser, which alone depends on the DecimalMark
};

// The input fields, in the order in which the calculation takes them.
inline constexpr std::size_t kStageLinkFieldCount = 8;
inline constexpr std::array<StageLinkField, kStageLinkFieldCount> kStageLinkFields{{
    {"Ub", "EdUb", false},
    {"Ug", "EdUg", true},
    {"Ia", "EdIa", true},
    {"Wa", "EdWa", true},
    {"Rg", "EdRg", true},
    {"Fu", "EdFu", false},
    {"u", "Edu", false},
    {"Ri", "EdRi", true},
}};

// Per field, in the order of kStageLinkFields: the text the link gives it, or none.
using StageLinkTexts = std::array<std::optional<QString>, kStageLinkFieldCount>;

// The texts that a fragment (with or without its "#") gives the fields, for a reader whose
// DecimalMark is reader_mark.
//
// The fragment is split at every "&" into parts "key=value" (a part without "=" has an empty
// value); keys and values are percent-decoded as the URL standard decodes: "%" with two hex
// digits is that byte, any other "%" stays, and "+" is a plus sign, not a blank. Bytes that are
// not UTF-8 become U+FFFD. Unknown keys and empty parts are ignored; of a key given twice the
// last counts. Linear in the fragment's length.
//
// The mark: where "dm" is a character that can be a DecimalMark (calc::CanBeDecimalMark) other
// than reader_mark, the texts of the real-number fields have the two marks swapped character
// for character: the author's mark becomes the reader's and the reader's the author's. The real
// parser classifies each character as blank, sign, digit, "E"/"e", the DecimalMark or anything
// else, and neither mark is any of the first four; so the swapped text under the reader's mark
// is read step for step as the author's text under the author's mark: the same value, or
// invalid where it was invalid ("1.5" under "," becomes "1,5" under "."). The whole-number
// parser takes no DecimalMark, so those texts stay as they are. A link without "dm", or with one
// that is no possible DecimalMark (empty, two characters, a digit, "E", ...), is read in the
// reader's own mark: only this program writes "dm", and always a valid one, so such a link was
// made by hand, and its texts are shown as they stand.
StageLinkTexts ReadStageLink(std::string_view fragment, char reader_mark);

// The fragment, without "#", of the eight texts (in the order of kStageLinkFields) under mark:
// "dm" first, then every field. ASCII only: letters, digits, "-", ".", "_", "~" and "," stand
// for themselves, every other byte of the UTF-8 text is percent-encoded ("+" too, so that a
// reader who takes "+" for a blank reads the same). A fragment never ends in punctuation, which
// mail and chat programs take for the end of a sentence and cut from a link.
std::string WriteStageLink(const std::array<QString, kStageLinkFieldCount>& texts, char mark);

// Fills the input fields of the main window form that the link names, with the process's
// DecimalMark as the reader's, and presses "Berechnen" as a user would: the results, or the
// error box, follow. A link that names no field changes nothing; false then. A field keeps the
// length limit it has.
bool OpenStageLink(QWidget& form, std::string_view fragment);

// The fragment of the stage in form's input fields, under the process's DecimalMark.
std::string StageLinkOf(const QWidget& form);
