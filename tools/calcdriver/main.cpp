// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The calculation's conformance driver. Reads requests, one a line, from standard input and
// answers each with one line on standard output. Fields are separated by tabs; MARK is the
// DecimalMark of that request.
//
//   whole TEXT                  -> the integer, or ERR:<message>
//   real  MARK TEXT             -> the 80-bit result as 20 hex digits (sign and exponent,
//                                  then the significand), or ERR:<message>
//   fmt   MARK HEX16            -> FormatRealNumber of the double with that bit pattern
//   stage MARK T1 ... T8        -> the hand-overs joined by " | ", then FAIL=<message> if any
//   anything else               -> ERR:bad request
//
// With --check FILE..., each line of the files (but '#' comments) is a request followed by a
// tab and its expected answer; prints the disagreements and "N passed, N failed". A line
// without a tab fails, named by its line number.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/failure.h"
#include "calc/number_formatting.h"
#include "calc/number_parsing.h"
#include "calc/stage.h"
#include "tools/support/stage_recorder.h"

namespace {

std::vector<std::string_view> SplitTabs(std::string_view line, std::size_t max_fields) {
  std::vector<std::string_view> fields;
  while (fields.size() + 1 < max_fields) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) break;
    fields.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  fields.push_back(line);
  return fields;
}

std::optional<calc::NumberSettings> Mark(std::string_view field) {
  if (field.size() != 1) return std::nullopt;
  return calc::NumberSettings{field[0]};
}

std::string Hex(std::uint64_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return text;
}

std::string Whole(std::string_view text) {
  try {
    return std::to_string(calc::ParseWholeNumber(text));
  } catch (const calc::Failure& failure) {
    return "ERR:" + failure.Message();
  }
}

std::string Real(const calc::NumberSettings& settings, std::string_view text) {
  try {
    const calc::Extended value = calc::ParseRealNumber(text, settings);
    return Hex(value.SignExponent(), 4) + Hex(value.Significand(), 16);
  } catch (const calc::Failure& failure) {
    return "ERR:" + failure.Message();
  }
}

std::optional<std::string> Format(const calc::NumberSettings& settings, std::string_view hex) {
  std::uint64_t bits = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
  if (hex.size() != 16 || error != std::errc() || end != hex.data() + hex.size())
    return std::nullopt;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return calc::FormatRealNumber(value, settings);
}

std::string Stage(const calc::NumberSettings& settings, const std::vector<std::string_view>& f) {
  const calc::StageTexts texts{std::string(f[2]), std::string(f[3]), std::string(f[4]),
                               std::string(f[5]), std::string(f[6]), std::string(f[7]),
                               std::string(f[8]), std::string(f[9])};
  calc::StageRecorder recorder;
  std::string failure;
  try {
    calc::CalculateStage(texts, recorder, settings);
  } catch (const calc::Failure& error) {
    failure = "FAIL=" + error.Message();
  }
  if (!failure.empty()) recorder.calls.push_back(failure);
  std::string answer;
  for (const std::string& call : recorder.calls) {
    if (!answer.empty()) answer += " | ";
    answer += call;
  }
  return answer;
}

std::string Answer(std::string_view line) {
  const std::string_view kind = line.substr(0, line.find('\t'));
  if (kind == "whole") {
    const auto f = SplitTabs(line, 2);
    if (f.size() == 2) return Whole(f[1]);
  } else if (kind == "real") {
    const auto f = SplitTabs(line, 3);
    if (f.size() == 3) {
      if (const auto settings = Mark(f[1])) return Real(*settings, f[2]);
    }
  } else if (kind == "fmt") {
    const auto f = SplitTabs(line, 3);
    if (f.size() == 3) {
      if (const auto settings = Mark(f[1])) {
        if (auto text = Format(*settings, f[2])) return *text;
      }
    }
  } else if (kind == "stage") {
    const auto f = SplitTabs(line, 11);
    if (f.size() == 10 && line.find('\t') != std::string_view::npos) {
      if (const auto settings = Mark(f[1])) return Stage(*settings, f);
    }
  }
  return "ERR:bad request";
}

int Check(int argc, char** argv) {
  int passed = 0;
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    std::ifstream file(argv[i]);
    if (!file) {
      std::cerr << "cannot read " << argv[i] << '\n';
      return 2;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
      if (line.empty() || line[0] == '#') continue;
      // A line without a tab holds no expected answer: a file whose tabs became spaces must
      // not pass by checking nothing.
      const std::size_t tab = line.rfind('\t');
      if (tab == std::string::npos) {
        if (++failed <= 20) {
          std::cout << argv[i] << ':' << number << ": no tab before the expected answer\n";
        }
        continue;
      }
      const std::string_view request = std::string_view(line).substr(0, tab);
      const std::string_view expected = std::string_view(line).substr(tab + 1);
      const std::string answer = Answer(request);
      if (answer == expected) {
        ++passed;
        continue;
      }
      if (++failed <= 20) {
        std::cout << argv[i] << ':' << number << ": " << request << "\n  expected: " << expected
                  << "\n  answered: " << answer << '\n';
      }
    }
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 && passed > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "--check") return Check(argc, argv);
  std::ios::sync_with_stdio(false);
  std::string line;
  std::string out;
  while (std::getline(std::cin, line)) {
    out += Answer(line);
    out += '\n';
  }
  std::cout << out << std::flush;
  return 0;
}
