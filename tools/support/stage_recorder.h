// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A StageOutput without a window: records the calls of a run in their order, as
// "Ua=125", ..., "Overload=0".

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/stage.h"

namespace calc {

class StageRecorder final : public StageOutput {
 public:
  StageRecorder() { calls.reserve(kResultCount + 1); }  // a run makes at most eight calls

  void ShowResult(ResultName result, std::string_view text) override {
    std::string call(NameOf(result));
    call += '=';
    call += text;
    calls.push_back(std::move(call));
  }
  void ShowOverload(bool overload) override {
    calls.push_back(overload ? "Overload=1" : "Overload=0");
  }

  std::vector<std::string> calls;
};

}  // namespace calc
