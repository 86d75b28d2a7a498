// Corrections of the configuration and of both parameter views.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "validate.h"

using namespace veltra6;

namespace {

// The 21- and 101-character buffers fit the 20-character name limit and the 100-character text
// limit, each with a terminator.
std::vector<std::pair<std::string, std::string>> drain(ParamErrorList &list) {
  std::vector<std::pair<std::string, std::string>> out;
  char n[21], t[101];
  while (list.pop(n, t)) out.emplace_back(n, t);
  return out;
}

// A Classic record inside every range.
Veltra6_ParamsClassic good_classic() {
  Veltra6_ParamsClassic v{};
  for (int p = 0; p < 5; ++p) {
    v.C1_TK[p] = v.C2_TK[p] = v.C3_TK[p] = v.C4_TK[p] = v.C5_TK[p] = v.C6_TK[p] = 5;
  }
  return v;
}

Veltra6_ParamsHighLowGain good_highlow() {
  // Bands are set to 15 because the high/low view raises a band gain of 5 to 10; a zero-filled
  // record would not pass.
  Veltra6_ParamsHighLowGain v{};
  int16_t(*beq[])[5] = {&v.BEQ1_gain, &v.BEQ2_gain, &v.BEQ3_gain, &v.BEQ4_gain, &v.BEQ5_gain, &v.BEQ6_gain,
                        &v.BEQ7_gain, &v.BEQ8_gain, &v.BEQ9_gain, &v.BEQ10_gain, &v.BEQ11_gain, &v.BEQ12_gain};
  for (auto b : beq)
    for (int p = 0; p < 5; ++p) (*b)[p] = 15;
  return v;
}

}  // namespace

TEST(ExpansionLevels, LevelToCode) {
  // Code 1 covers every level from 1 to 30, including negative ones, and code 15 covers 57 dB and
  // above.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {30, 1}, {-5, 1}, {31, 2}, {32, 2}, {33, 3},
                                       {38, 5}, {56, 14}, {57, 15}, {90, 15}};
  for (auto [level, code] : cases) EXPECT_EQ(level_to_exptk(level), code) << level;
  EXPECT_EQ(exptk_level(0), 0);
  EXPECT_EQ(exptk_level(5), 38);
  // -60 is the same minimum that the high/low check applies to high gain at TK 0 and low gain -20.
  EXPECT_EQ(highgain_min(-20, 0, 80), -60);
}

TEST(ValidateConfig, CorrectsInOrderAndKeepsLastCode) {
  ParamErrorList list;
  Veltra6_Config c{};
  c.Mic_Cal = 40;
  c.Switch_Mode = -1;
  c.Dir_Spacing = 9;
  // Each value is clamped to the nearest bound, and the errors are listed in checking order rather
  // than in the order the fields were set.
  EXPECT_EQ(validate_config(c, list), zkConfigParameterOutOfRange);
  EXPECT_EQ(c.Mic_Cal, 31);
  EXPECT_EQ(c.Switch_Mode, 0);
  EXPECT_EQ(c.Dir_Spacing, 7);
  const auto e = drain(list);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0], std::make_pair(std::string("Dir_Spacing"), std::string("set too high")));
  EXPECT_EQ(e[1], std::make_pair(std::string("Mic_Cal"), std::string("set too high")));
  EXPECT_EQ(e[2], std::make_pair(std::string("Switch_Mode"), std::string("set too low")));
}

TEST(ValidateConfig, VcStartUpAgainstVcSettings) {
  ParamErrorList list;
  Veltra6_Config c{};
  c.VC_Mode = 1;
  c.VC_DigitalNumSteps = 2;
  c.VC_StartUp = 20;
  EXPECT_EQ(validate_config(c, list), zkConfigParameterOutOfRange);
  // In digital mode with 2 steps, start-up 20 is lowered to 15, while analog mode accepts 31.
  EXPECT_EQ(c.VC_StartUp, 15);
  auto e = drain(list);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].second, "set too high for current VC settings");
  c.VC_Mode = 0;
  c.VC_StartUp = 31;
  EXPECT_EQ(validate_config(c, list), 0);
  EXPECT_TRUE(list.empty());
}

TEST(ValidateClassic, ExpansionThresholdAtCompressionThreshold) {
  ParamErrorList list;
  bool corrected = false;
  Veltra6_ParamsClassic v = good_classic();
  v.C1_TK[0] = 2;
  v.C1_ExpTK[0] = 5;
  EXPECT_EQ(validate_classic(v, list, corrected), zkProgramParameterOutOfRange);
  EXPECT_TRUE(corrected);
  // An expansion threshold above the compression threshold is pulled down to code 4, which also
  // sets `corrected`; plain range clamps in the next test leave it false.
  EXPECT_EQ(v.C1_ExpTK[0], 4);
  auto e = drain(list);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0], std::make_pair(std::string("C1_ExpTK"), std::string("set above C1 comp thresh")));

  corrected = false;
  // A corrected record passes a second run without changes.
  EXPECT_EQ(validate_classic(v, list, corrected), 0);
  EXPECT_FALSE(corrected);
}

TEST(ValidateClassic, RangesPerProgram) {
  ParamErrorList list;
  bool corrected = false;
  Veltra6_ParamsClassic v = good_classic();
  v.C2_ExpTK[1] = -1;
  v.BEQ7_gain[3] = 25;
  v.BEQ7_gain[4] = 21;
  v.C4_Ratio[2] = 16;
  v.C1_ExpTK[0] = 3;
  EXPECT_EQ(validate_classic(v, list, corrected), zkProgramParameterOutOfRange);
  EXPECT_FALSE(corrected);
  EXPECT_EQ(v.C2_ExpTK[1], 0);
  // ExpTK 3 with TK 5 is accepted.
  EXPECT_EQ(v.C1_ExpTK[0], 3);
  EXPECT_EQ(v.BEQ7_gain[3], 20);
  EXPECT_EQ(v.C4_Ratio[2], 15);
  auto e = drain(list);
  ASSERT_EQ(e.size(), 4u);
  // Errors follow program order: program 1, 2, 3 and then 4.
  EXPECT_EQ(e[0], std::make_pair(std::string("C2_ExpTK"), std::string("set too low")));
  EXPECT_EQ(e[1].first, "C4_Ratio");
  EXPECT_EQ(e[2], std::make_pair(std::string("BEQ7_gain"), std::string("set too high")));
  EXPECT_EQ(e[3].first, "BEQ7_gain");
}

TEST(ValidateHighLow, LowGainEvenAndHighGainLimits) {
  ParamErrorList list;
  bool corrected = false;
  Veltra6_ParamsHighLowGain v = good_highlow();
  v.C1_LowGain[0] = -3;
  v.C1_HighGain[0] = -6;
  // An odd low gain is rounded down to the even value below it; this is reported but does not
  // change the return code.
  EXPECT_EQ(validate_highlow(v, 80, list, corrected), 0);
  EXPECT_EQ(v.C1_LowGain[0], -4);
  auto e = drain(list);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0], std::make_pair(std::string("C1_LowGain"), std::string("must be an even value")));

  v.C1_LowGain[0] = -10;
  v.C1_HighGain[0] = -6;
  EXPECT_EQ(validate_highlow(v, 80, list, corrected), zkHighLow_HighGainSetHigherThanLowGain);
  // A high gain above the low gain is lowered to the low gain.
  EXPECT_EQ(v.C1_HighGain[0], -10);
  e = drain(list);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0], std::make_pair(std::string("C1_HighGain"), std::string("can't be set higher than C1_LowGain")));

  v.C1_LowGain[0] = -20;
  v.C1_HighGain[0] = -70;
  EXPECT_EQ(validate_highlow(v, 80, list, corrected), zkHighLow_HighGainSetTooLow);
  EXPECT_EQ(v.C1_HighGain[0], -60);
  // Clamping high gain to its minimum also stores that minimum in C1_HighGainMin.
  EXPECT_EQ(v.C1_HighGainMin[0], -60);
  e = drain(list);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0], std::make_pair(std::string("C1_HighGain"), std::string("set too low")));
}

TEST(ValidateHighLow, LastCorrectionWins) {
  ParamErrorList list;
  bool corrected = false;
  Veltra6_ParamsHighLowGain v = good_highlow();
  v.C2_LowGain[0] = -10;
  v.C2_HighGain[0] = -4;
  v.TimeConstants1[4] = 9;
  v.BEQ1_gain[1] = 5;
  // Programs are checked from 0 to 4, so program 4's TimeConstants1 is corrected last, and its
  // range code replaces the high-gain code from program 0.
  EXPECT_EQ(validate_highlow(v, 80, list, corrected), zkProgramParameterOutOfRange);
  // In the high/low view, band gain 5 is raised to 10.
  EXPECT_EQ(v.BEQ1_gain[1], 10);
  EXPECT_EQ(v.TimeConstants1[4], 8);
  EXPECT_EQ(list.size(), 3u);
}

// Within a program: bands, MPO, TK, low gains, high gains (against the corrected TK and low
// gain), expansion thresholds, the rest; the result is the last correction's code (101 after
// the low gain's 90).
TEST(ValidateHighLow, OrderWithinAProgram) {
  ParamErrorList list;
  bool corrected = false;
  Veltra6_ParamsHighLowGain v = good_highlow();
  v.C1_HighGain[2] = -70;
  v.C1_LowGain[2] = -22;
  v.C1_TK[2] = 20;
  v.C1_MPO[2] = 12;
  v.BEQ12_gain[2] = 21;
  // TK 15 (64 dB): minimum -20 - 16 x 0.875 = -34.
  EXPECT_EQ(validate_highlow(v, 80, list, corrected), zkHighLow_HighGainSetTooLow);
  EXPECT_EQ(v.C1_HighGain[2], -34);
  EXPECT_EQ(v.C1_HighGainMin[2], -34);
  const auto e = drain(list);
  const std::vector<std::string> names = {"BEQ12_gain", "C1_MPO", "C1_TK", "C1_LowGain", "C1_HighGain"};
  ASSERT_EQ(e.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(e[i].first, names[i]) << i;
  // Low gain -22 is raised to -20, and TK 20 becomes 15 before the high-gain minimum is computed.
  EXPECT_EQ(e[3].second, "set too low");
}

TEST(ParamErrorList, RefusesOverlongEntries) {
  ParamErrorList list;
  EXPECT_FALSE(list.push("a_name_longer_than_twenty", "x"));
  EXPECT_FALSE(list.push("ok", std::string(101, 'x').c_str()));
  EXPECT_TRUE(list.push("twenty_chars_exactly", std::string(100, 'x').c_str()));
  // Rejected entries are not stored; exactly 20 name characters and 100 text characters are
  // accepted.
  EXPECT_EQ(list.size(), 1u);
}
