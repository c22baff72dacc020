// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The cases of tests/data/worked_examples.tsv, the one table of the worked examples that the
// driver and the reference model check too. The build compiles the file in (worked_examples.inc,
// written by tests/calc/CMakeLists.txt), so that a test under an emulator reads no file.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calc::testing {

// The file's text.
inline constexpr std::string_view kWorkedExamplesTsv =
#include "worked_examples.inc"
    ;

struct WorkedExample {
  std::string name;                  // the comment above the case, and its line number
  std::vector<std::string> request;  // the tab-separated fields before the expected answer
  std::string expected;              // the last field
};

// The cases whose first field is kind ("stage"), in the file's order.
inline std::vector<WorkedExample> WorkedExamples(std::string_view kind) {
  std::vector<WorkedExample> cases;
  std::string_view rest = kWorkedExamplesTsv;
  std::string_view heading;
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.empty()) continue;
    if (line.front() == '#') {
      const std::size_t text = line.find_first_not_of("# ");
      heading = text == std::string_view::npos ? std::string_view() : line.substr(text);
      continue;
    }
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
      const std::size_t tab = line.find('\t', from);
      fields.emplace_back(line.substr(from, tab - from));
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    if (fields.size() < 2 || fields.front() != kind) continue;
    std::string expected = std::move(fields.back());
    fields.pop_back();
    cases.push_back({std::string(heading) + " (line " + std::to_string(number) + ")",
                     std::move(fields), std::move(expected)});
  }
  return cases;
}

}  // namespace calc::testing
