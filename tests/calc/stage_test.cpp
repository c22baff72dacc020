// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/stage.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "calc/extended.h"
#include "calc/failure.h"
#include "tests/calc/worked_examples.h"
#include "tools/support/stage_recorder.h"

namespace calc {
namespace {

// Runs CalculateStage on eight input texts and compares everything it hands to a recorder, joined
// into one string, so that order, wording and failures are checked together. The expected strings
// of successful runs come from the worked examples' table, which StageRows filters and TableAnswer
// searches. Further tests check the returned numbers, runs following a failed one, and a caller's
// changed floating-point mode. TruncateHundredths is tested separately, with a table of its own.
constexpr NumberSettings kComma{','};

// One run as the hand-overs joined by " | ", and "FAIL=<message>" after them if it failed.
std::string HandOvers(const StageTexts& texts, const NumberSettings& settings = kComma) {
  // Declared outside the try block, so that hand-overs made before a failure still appear in the
  // result.
  StageRecorder recorder;
  try {
    CalculateStage(texts, recorder, settings);
  } catch (const Failure& failure) {
    recorder.calls.push_back("FAIL=" + failure.Message());
  }
  std::string joined;
  for (const auto& call : recorder.calls) {
    if (!joined.empty()) joined += " | ";
    joined += call;
  }
  return joined;
}

// The typical stage; each case changes a few of its texts.
StageTexts Example1() { return {"250", "1,5", "0,002", "1", "1000000", "20", "100", "62500"}; }

template <typename Change>
StageTexts Example1With(Change change) {
  // A fresh copy for each call, so one case's change never reaches another.
  StageTexts texts = Example1();
  change(texts);
  return texts;
}

struct StageRow {
  std::string name;
  char mark;
  StageTexts texts;
  std::string expected;
};

// The stages of the worked examples' table: "stage", the mark, the eight texts. A request the
// driver refuses for its form is left to the driver's check.
std::vector<StageRow> StageRows() {
  std::vector<StageRow> rows;
  for (testing::WorkedExample& c : testing::WorkedExamples("stage")) {
    const std::vector<std::string>& f = c.request;
    // Ten fields: the word, the mark and eight texts. The size is tested first because f[1] may
    // not exist, and the mark must be one byte to fit a char.
    if (f.size() != 10 || f[1].size() != 1) continue;
    rows.push_back({std::move(c.name), f[1][0],
                    StageTexts{f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]},
                    std::move(c.expected)});
  }
  return rows;
}

// The table's answer for texts under the mark ','.
std::string TableAnswer(const StageTexts& texts) {
  for (const StageRow& row : StageRows()) {
    const StageTexts& t = row.texts;
    // Texts are compared as written, not as numbers: "1,5" does not match "1,50".
    if (row.mark == ',' && t.Ub == texts.Ub && t.Ug == texts.Ug && t.Ia == texts.Ia &&
        t.Wa == texts.Wa && t.Rg == texts.Rg && t.Fu == texts.Fu && t.Mu == texts.Mu &&
        t.Ri == texts.Ri) {
      return row.expected;
    }
  }
  ADD_FAILURE() << "the worked examples' table has no such stage under ','";
  return {};
}

TEST(CalculateStage, WorkedExamples) {
  const std::vector<StageRow> rows = StageRows();
  // An empty table would otherwise pass, as the loop would check nothing.
  ASSERT_FALSE(rows.empty()) << "no stage in the worked examples' table";
  for (const StageRow& row : rows) {
    EXPECT_EQ(HandOvers(row.texts, NumberSettings{row.mark}), row.expected) << row.name;
  }
}

TEST(CalculateStage, ReturnsTheResults) {
  StageRecorder recorder;
  const StageResults r =
      CalculateStage(Example1With([](StageTexts& t) { t.Wa = "0,2"; }), recorder, kComma);
  // The comparisons are exact, to the last bit. TWa is 125 * 0.002 = 0.25, above the 0,2 given for
  // Wa, hence the overload.
  EXPECT_EQ(r.Ua, 125);
  EXPECT_EQ(r.Rk, 750.0);
  EXPECT_EQ(r.Ck, 1.061033174687653e-05);
  EXPECT_EQ(r.Ce, 7.957748810157398e-09);
  EXPECT_EQ(r.Ra, 62500.0);
  EXPECT_EQ(r.TWa, 0.25);
  EXPECT_EQ(r.V, 50.0);
  EXPECT_TRUE(r.Overload);
}

TEST(CalculateStage, ARunLeavesNothingBehind) {
  const StageTexts zero_over_zero = Example1With([](StageTexts& t) {
    t.Ug = "0";
    t.Ia = "0";
  });
  // 1E400 fits the 80-bit format but not a double, whose largest value is about 1.8E308.
  const StageTexts ug_overflow = Example1With([](StageTexts& t) { t.Ug = "1E400"; });
  const std::string invalid = "FAIL=Ungültige Gleitkommaoperation";
  const std::string example1 = TableAnswer(Example1());
  EXPECT_EQ(HandOvers(zero_over_zero), invalid);
  EXPECT_EQ(HandOvers(Example1()), example1);
  EXPECT_EQ(HandOvers(zero_over_zero), invalid);
  EXPECT_EQ(HandOvers(ug_overflow), "FAIL=Gleitkommaüberlauf");
  EXPECT_EQ(HandOvers(zero_over_zero), invalid);
  EXPECT_EQ(HandOvers(Example1()), example1);
}

#if defined(__x86_64__) || defined(__i386__)
// The x87's own precision control, which no <cfenv> function reaches.
std::uint16_t ControlWord() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}
void SetControlWord(std::uint16_t word) { asm volatile("fldcw %0" ::"m"(word)); }
#endif

// A caller that changed the floating-point mode changes no digit, and finds its mode and its
// exception flags as it left them: the arithmetic is done on integers.
TEST(CalculateStage, TheCallersModeChangesNothing) {
  // Taken before the mode changes, as the reference for the same texts under the caller's mode.
  const std::string example2 =
      HandOvers({"300", "1,4", "0,002", "0,25", "470000", "10", "100", "10000"});
#if defined(__wasm__)
  GTEST_SKIP() << "WebAssembly rounds to nearest only: a caller has no other mode to set";
#endif
  ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
#if defined(__x86_64__) || defined(__i386__)
  // Read after fesetround, so this word may already round down; restoring it does not by itself
  // bring back rounding to nearest.
  const std::uint16_t original = ControlWord();
  // 53-bit precision (precision control 10), rounding down (rounding control 01).
  const auto caller_mode = static_cast<std::uint16_t>((original & ~0x0F00) | 0x0200 | 0x0400);
  SetControlWord(caller_mode);
#endif
  // Cleared last, so that flags found later were raised by the three runs.
  std::feclearexcept(FE_ALL_EXCEPT);
  const std::string under_caller_mode = HandOvers(Example1());
  const std::string example2_under_caller_mode =
      HandOvers({"300", "1,4", "0,002", "0,25", "470000", "10", "100", "10000"});
  const std::string failure_under_caller_mode =
      HandOvers(Example1With([](StageTexts& t) { t.Ia = "0"; }));
  // Flags and modes are captured before anything is restored, and compared only once the normal
  // mode is back.
  const int exception_flags = std::fetestexcept(FE_ALL_EXCEPT);
  const int rounding = std::fegetround();
#if defined(__x86_64__) || defined(__i386__)
  const std::uint16_t after = ControlWord();
  SetControlWord(original);
#endif
  std::fesetround(FE_TONEAREST);

  EXPECT_EQ(under_caller_mode, TableAnswer(Example1()));
  EXPECT_EQ(example2_under_caller_mode, example2);
  EXPECT_EQ(failure_under_caller_mode, "FAIL=Gleitkommadivision durch Null");
  EXPECT_EQ(exception_flags, 0);
  EXPECT_EQ(rounding, FE_DOWNWARD);
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_EQ(after, caller_mode);
#endif
}

// TruncateHundredths

struct TruncateCase {
  const char* name;
  double q;
  double expected;
};

// The double nearest 0.29 lies slightly below it, so its hundredfold truncates to 28. For 1.25e9,
// p is 125000000000; less 29 * 2^32 that leaves 445948416, hence 4459484.16. For 1e17, p is 1e19,
// no multiple of 2^32, so its 0 is a separate rule and not the low 32 bits.
const TruncateCase kTruncateCases[] = {
    {"whole stays whole", 750.0, 750.0},
    {"binary shortfall loses a hundredth", 0.29, 0.28},
    {"just below 700", 1.4 / 0.002, 699.99},
    {"negative truncates toward zero", -0.29, -0.28},
    {"below a hundredth", 0.005, 0.0},
    {"largest positive hundredths", 21474836.47, 21474836.47},
    {"2^31 hundredths wrap negative", 21474836.48, -21474836.48},
    {"low 32 bits of p", 1.25e9, 4459484.16},
    {"a multiple of 2^32 gives 0", 42949672.96, 0.0},
    {"p of 2^63 or more gives 0", 1e17, 0.0},
};

TEST(TruncateHundredths, Table) {
  for (const auto& c : kTruncateCases) EXPECT_EQ(TruncateHundredths(c.q), c.expected) << c.name;
}

TEST(TruncateHundredths, HundredfoldBeyondDoublesOverflows) {
  // 1e307 is a valid double, but a hundred times it is 1e309, which throws instead of giving 0 as
  // 1e17 does.
  EXPECT_THROW(TruncateHundredths(1e307), ArithmeticError);
}

}  // namespace
}  // namespace calc
