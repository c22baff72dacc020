// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/stage.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>

#include "calc/extended.h"
#include "calc/failure.h"
#include "calc/stage_recorder.h"

namespace calc {
namespace {

constexpr NumberSettings kComma{','};

// One run as the hand-overs joined by " | ", and "FAIL=<message>" after them if it failed.
std::string HandOvers(const StageTexts& texts) {
  StageRecorder recorder;
  try {
    CalculateStage(texts, recorder, kComma);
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
  StageTexts texts = Example1();
  change(texts);
  return texts;
}

constexpr const char* kExample1 =
    "Ua=125 | Rk=750 | Ck=2,12206634937531E-5 | Ce=1,59154976203148E-8 | Ra=62500 | TWa=0,25 | "
    "Overload=0 | V=50";
constexpr const char* kExample1SixAndFlag =
    "Ua=125 | Rk=750 | Ck=2,12206634937531E-5 | Ce=1,59154976203148E-8 | Ra=62500 | TWa=0,25 | "
    "Overload=0";

struct StageCase {
  const char* name;
  StageTexts texts;
  std::string expected;
};

const StageCase kStageCases[] = {
    {"worked example 1", Example1(), kExample1},
    {"worked example 2: the cut and the overload",
     {"300", "1,4", "0,002", "0,25", "470000", "10", "100", "10000"},
     "Ua=150 | Rk=699,99 | Ck=4,54734999651846E-5 | Ce=6,77255217885736E-8 | Ra=75000 | "
     "TWa=0,3 | Overload=1 | V=88,23"},
    {"worked example 3: hundredths beyond 32 bits",
     Example1With([](StageTexts& t) { t.Ia = "0,0000001"; }),
     "Ua=125 | Rk=15000000 | Ck=1,06103317468765E-9 | Ce=1,59154976203148E-8 | "
     "Ra=4459484,16 | TWa=1,25E-5 | Overload=0 | V=98,61"},
    {"odd supply truncates", Example1With([](StageTexts& t) { t.Ub = "251"; }), kExample1},
    {"supply 1 gives zeros", Example1With([](StageTexts& t) { t.Ub = "1"; }),
     "Ua=0 | Rk=750 | Ck=2,12206634937531E-5 | Ce=1,59154976203148E-8 | Ra=0 | TWa=0 | "
     "Overload=0 | V=0"},
    {"binary shortfall loses a hundredth", Example1With([](StageTexts& t) {
       t.Ug = "0,29";
       t.Ia = "1";
     }),
     "Ua=125 | Rk=0,28 | Ck=0,0568410629296957 | Ce=1,59154976203148E-8 | Ra=125 | TWa=125 | "
     "Overload=1 | V=0,19"},
    {"gain cut, not rounded",
     {"200", "1,5", "0,005", "1", "1000000", "20", "100", "10000"},
     "Ua=100 | Rk=300 | Ck=5,30516587343827E-5 | Ce=1,59154976203148E-8 | Ra=20000 | TWa=0,5 | "
     "Overload=0 | V=66,66"},
    {"smallest cathode resistor", Example1With([](StageTexts& t) {
       t.Ug = "0,03";
       t.Ia = "3";
     }),
     "Ua=125 | Rk=0,01 | Ck=1,59154976203148 | Ce=1,59154976203148E-8 | Ra=41,66 | TWa=375 | "
     "Overload=1 | V=0,06"},
    {"equal dissipation is no overload", Example1With([](StageTexts& t) { t.Wa = "0,25"; }),
     kExample1},
    {"greater dissipation is", Example1With([](StageTexts& t) { t.Wa = "0,2"; }),
     "Ua=125 | Rk=750 | Ck=2,12206634937531E-5 | Ce=1,59154976203148E-8 | Ra=62500 | TWa=0,25 | "
     "Overload=1 | V=50"},
    {"zero gain factor", Example1With([](StageTexts& t) { t.Mu = "0"; }),
     std::string(kExample1SixAndFlag) + " | V=0"},
    {"hexadecimal whole numbers", Example1With([](StageTexts& t) {
       t.Ub = "$FA";
       t.Fu = "0x14";
       t.Mu = "x64";
     }),
     kExample1},

    // Failures, with what was handed over before them.
    {"empty texts", {}, "FAIL='' ist kein gültiger Integerwert"},
    {"bad real text", Example1With([](StageTexts& t) { t.Ia = "0.002"; }),
     "FAIL='0.002' ist kein gültiger Gleitkommawert"},
    {"zero current", Example1With([](StageTexts& t) { t.Ia = "0"; }),
     "FAIL=Gleitkommadivision durch Null"},
    {"zero over zero", Example1With([](StageTexts& t) {
       t.Ug = "0";
       t.Ia = "0";
     }),
     "FAIL=Ungültige Gleitkommaoperation"},
    {"zero bias makes Rk zero", Example1With([](StageTexts& t) { t.Ug = "0"; }),
     "FAIL=Gleitkommadivision durch Null"},
    {"bias below a hundredth makes Rk zero", Example1With([](StageTexts& t) {
       t.Ug = "0,005";
       t.Ia = "1";
     }),
     "FAIL=Gleitkommadivision durch Null"},
    {"zero frequency", Example1With([](StageTexts& t) { t.Fu = "0"; }),
     "FAIL=Gleitkommadivision durch Null"},
    {"zero grid resistor", Example1With([](StageTexts& t) { t.Rg = "0"; }),
     "FAIL=Gleitkommadivision durch Null"},
    {"Ri + Ra zero", Example1With([](StageTexts& t) { t.Ri = "-62500"; }),
     std::string(kExample1SixAndFlag) + " | FAIL=Gleitkommadivision durch Null"},
    {"Ri + Ra and Mu * Ra zero", Example1With([](StageTexts& t) {
       t.Mu = "0";
       t.Ri = "-62500";
     }),
     std::string(kExample1SixAndFlag) + " | FAIL=Ungültige Gleitkommaoperation"},
    {"supply 1 and Ri 0", Example1With([](StageTexts& t) {
       t.Ub = "1";
       t.Ri = "0";
     }),
     "Ua=0 | Rk=750 | Ck=2,12206634937531E-5 | Ce=1,59154976203148E-8 | Ra=0 | TWa=0 | "
     "Overload=0 | FAIL=Ungültige Gleitkommaoperation"},
    {"negative supply", Example1With([](StageTexts& t) { t.Ub = "-251"; }),
     "Ua=-125 | Rk=750 | Ck=2,12206634937531E-5 | Ce=1,59154976203148E-8 | Ra=-62500 | "
     "TWa=-0,25 | Overload=0 | FAIL=Gleitkommadivision durch Null"},
    {"2 Ce beyond doubles", Example1With([](StageTexts& t) {
       t.Rg = "1E-309";
       t.Fu = "1";
     }),
     "Ua=125 | Rk=750 | Ck=0,000424413269875061 | FAIL=Gleitkommaüberlauf"},
    {"Ce beyond doubles", Example1With([](StageTexts& t) {
       t.Rg = "1E-310";
       t.Fu = "1";
     }),
     "FAIL=Gleitkommaüberlauf"},
    {"dissipation beyond doubles, reported after Ua",
     {"2000000000", "1E300", "1E300", "1", "1000000", "20", "100", "62500"},
     "Ua=1000000000 | FAIL=Gleitkommaüberlauf"},
    {"quotient beyond doubles", Example1With([](StageTexts& t) {
       t.Ug = "1E300";
       t.Ia = "1E-300";
     }),
     "FAIL=Gleitkommaüberlauf"},
    {"hundredfold quotient beyond doubles", Example1With([](StageTexts& t) {
       t.Ug = "1E307";
       t.Ia = "1";
     }),
     "FAIL=Gleitkommaüberlauf"},

    // An input beyond the double range fails as the next real input is read.
    {"Ug overflow wins over a bad Ia", Example1With([](StageTexts& t) {
       t.Ug = "1E400";
       t.Ia = "kaputt";
     }),
     "FAIL=Gleitkommaüberlauf"},
    {"but not over a bad Ub", Example1With([](StageTexts& t) {
       t.Ub = "kaputt";
       t.Ug = "1E400";
     }),
     "FAIL='kaputt' ist kein gültiger Integerwert"},
    {"Wa overflow wins over a bad Rg", Example1With([](StageTexts& t) {
       t.Wa = "1E400";
       t.Rg = "kaputt";
     }),
     "FAIL=Gleitkommaüberlauf"},
    {"a bad Fu wins over the Rg overflow", Example1With([](StageTexts& t) {
       t.Rg = "1E400";
       t.Fu = "20,5";
     }),
     "FAIL='20,5' ist kein gültiger Integerwert"},
    {"a bad Mu wins over the Rg overflow", Example1With([](StageTexts& t) {
       t.Rg = "1E400";
       t.Mu = "";
     }),
     "FAIL='' ist kein gültiger Integerwert"},
    {"Rg overflow wins over a bad Ri", Example1With([](StageTexts& t) {
       t.Rg = "1E400";
       t.Ri = "kaputt";
     }),
     "FAIL=Gleitkommaüberlauf"},
    {"Ri overflow wins over a zero current", Example1With([](StageTexts& t) {
       t.Ia = "0";
       t.Ri = "-1E400";
     }),
     "FAIL=Gleitkommaüberlauf"},
    {"an input below the double range is zero",
     Example1With([](StageTexts& t) { t.Ri = "1E-400"; }),
     "Ua=125 | Rk=750 | Ck=2,12206634937531E-5 | Ce=1,59154976203148E-8 | Ra=62500 | TWa=0,25 | "
     "Overload=0 | V=100"},
};

TEST(CalculateStage, Table) {
  for (const auto& c : kStageCases) EXPECT_EQ(HandOvers(c.texts), c.expected) << c.name;
}

TEST(CalculateStage, ReturnsTheResults) {
  StageRecorder recorder;
  const StageResults r =
      CalculateStage(Example1With([](StageTexts& t) { t.Wa = "0,2"; }), recorder, kComma);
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
  const StageTexts ug_overflow = Example1With([](StageTexts& t) { t.Ug = "1E400"; });
  const std::string invalid = "FAIL=Ungültige Gleitkommaoperation";
  EXPECT_EQ(HandOvers(zero_over_zero), invalid);
  EXPECT_EQ(HandOvers(Example1()), kExample1);
  EXPECT_EQ(HandOvers(zero_over_zero), invalid);
  EXPECT_EQ(HandOvers(ug_overflow), "FAIL=Gleitkommaüberlauf");
  EXPECT_EQ(HandOvers(zero_over_zero), invalid);
  EXPECT_EQ(HandOvers(Example1()), kExample1);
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
  const std::string example2 =
      HandOvers({"300", "1,4", "0,002", "0,25", "470000", "10", "100", "10000"});
#if defined(__wasm__)
  GTEST_SKIP() << "WebAssembly rounds to nearest only: a caller has no other mode to set";
#endif
  ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
#if defined(__x86_64__) || defined(__i386__)
  const std::uint16_t original = ControlWord();
  // 53-bit precision (precision control 10), rounding down (rounding control 01).
  const auto caller_mode = static_cast<std::uint16_t>((original & ~0x0F00) | 0x0200 | 0x0400);
  SetControlWord(caller_mode);
#endif
  std::feclearexcept(FE_ALL_EXCEPT);
  const std::string under_caller_mode = HandOvers(Example1());
  const std::string example2_under_caller_mode =
      HandOvers({"300", "1,4", "0,002", "0,25", "470000", "10", "100", "10000"});
  const std::string failure_under_caller_mode =
      HandOvers(Example1With([](StageTexts& t) { t.Ia = "0"; }));
  const int exception_flags = std::fetestexcept(FE_ALL_EXCEPT);
  const int rounding = std::fegetround();
#if defined(__x86_64__) || defined(__i386__)
  const std::uint16_t after = ControlWord();
  SetControlWord(original);
#endif
  std::fesetround(FE_TONEAREST);

  EXPECT_EQ(under_caller_mode, kExample1);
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
  EXPECT_THROW(TruncateHundredths(1e307), ArithmeticError);
}

}  // namespace
}  // namespace calc
