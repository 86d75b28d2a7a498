/*
 * Google Test checks of the three exports, which share one process-wide state, so the tests depend
 * on their order. The first test must see no audiogram set yet, and the reserve test uses whatever
 * audiogram the test before it left. Fill results are checked indirectly: tar50 is recomputed from
 * the expected filled thresholds, and MPO from the filled point 4 while the UCL is below 50.
 */
#include "KVO_TargetCalc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Thresholds = std::array<int16_t, 11>;

KVO_Audiogram audiogram(const Thresholds& t, int16_t ucl = 0) {
  KVO_Audiogram a{};
  for (int i = 0; i < 11; ++i) a.element[i] = t[i];
  a.speechUCL = ucl;
  return a;
}

// kC minus 15 at each point, e.g. -5 - 15 = -20.
constexpr float kC15[11] = {-20, -16, -6, -3, 1, 0, -1, 0, -2, -17, -32};

// The filled thresholds show through tar50 only in combination; recover them from a
// target whose common term is known. Simpler: check them through MPO and tar80 tables
// would hide faults, so compare tar50 against the formula with the expected H.
void expect_targets_for(const Thresholds& H, const KVO_Target& t) {
  // Uses the same double expression and float cast as Calculate_Target, so matching thresholds
  // give matching floats.
  const int X = H[2] + H[4] + H[6];
  for (int i = 0; i < 11; ++i) {
    const float expected = static_cast<float>(0.05 * X + 0.31 * H[i] + kC15[i]);
    EXPECT_FLOAT_EQ(t.tar50[i], expected) << "point " << i;
  }
}

}  // namespace

// Runs first in its process: nothing was set yet.
TEST(TargetCalc, TargetBeforeAnyAudiogram) {
  KVO_Target t{};
  ASSERT_EQ(Calculate_Target(&t), tarOK);
  for (int i = 0; i < 11; ++i) {
    // Zero thresholds make X and the H term 0, leaving kC15. Index 0 of all three tables is 0, so
    // CR is 1 and tar80 equals tar50. MPO is 115/2 + 15 = 72.
    EXPECT_FLOAT_EQ(t.tar50[i], kC15[i]);
    EXPECT_FLOAT_EQ(t.tar80[i], t.tar50[i]);
  }
  EXPECT_EQ(t.MPO, 72);
  EXPECT_EQ(t.ResGain, 10);
}

TEST(TargetCalc, FillRule) {
  struct Case {
    const char* name;
    Thresholds in;
    Thresholds filled;
  };
  // Truncated step: (25-10)/2 = 7 gives 17 and 24, and the adjacent 30 is copied. Negative step:
  // (43-50)/3 = -2 gives 48, 46 and 44. -10 counts as unmeasured, while -9 counts as measured.
  const std::vector<Case> cases = {
      {"gaps interpolated",
       {20, -20, 30, -20, -20, 45, -20, -20, -20, -20, 60},
       {20, 25, 30, 35, 40, 45, 48, 51, 54, 57, 60}},
      {"truncated step walks on",
       {10, -20, 25, 30, -20, -20, -20, -20, -20, -20, -20},
       {10, 17, 24, 30, 30, 30, 30, 30, 30, 30, 30}},
      {"first and last copied outward",
       {-20, -20, -20, 35, -20, -20, -20, 55, -20, -20, -20},
       {35, 35, 35, 35, 40, 45, 50, 55, 55, 55, 55}},
      {"negative step truncates toward zero",
       {50, -20, -20, 43, 43, 43, 43, 43, 43, 43, 43},
       {50, 48, 46, 44, 43, 43, 43, 43, 43, 43, 43}},
      {"one point", {-20, -20, -20, -20, -20, 70, -20, -20, -20, -20, -20},
       {70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70}},
      {"none", {-10, -20, -15, -10, -10, -10, -10, -10, -10, -10, -20},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"all eleven", {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, -9},
       {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, -9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KVO_Audiogram a = audiogram(c.in);
    ASSERT_EQ(Set_Aud_Data(&a), tarOK);
    KVO_Target t{};
    ASSERT_EQ(Calculate_Target(&t), tarOK);
    expect_targets_for(c.filled, t);
    // UCL is 0 here, so MPO follows the filled point 4.
    EXPECT_EQ(t.MPO, (c.filled[4] + 115) / 2 + 15);
  }
}

TEST(TargetCalc, WorkedExampleAllForty) {
  const KVO_Audiogram a = audiogram({40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40});
  ASSERT_EQ(Set_Aud_Data(&a), tarOK);
  KVO_Target t{};
  ASSERT_EQ(Calculate_Target(&t), tarOK);
  const float tar50[11] = {-1.6f, 2.4f, 12.4f, 15.4f, 19.4f, 18.4f,
                           17.4f, 18.4f, 16.4f, 1.4f, -13.6f};
  for (int i = 0; i < 11; ++i) {
    EXPECT_NEAR(t.tar50[i], tar50[i], 1e-5) << i;
    // Index 8 holds 16.8, 12 and 6, so CR is about 1.569 and the gap is 15 × 0.3625 = 5.4375.
    EXPECT_NEAR(t.tar50[i] - t.tar80[i], 5.4375, 1e-4) << i;
  }
  EXPECT_EQ(t.MPO, 92);
  EXPECT_EQ(t.ResGain, 10);
}

TEST(TargetCalc, LowThresholdsGiveLinearLoudTarget) {
  // Thresholds -9..24 fall in the table's zero entries (the -9..-5 band included).
  for (int16_t h : {-9, -5, -4, 0, 12, 24}) {
    // -9/5 truncates to -1 and is clamped to 0; 24/5 is 4, the last zero entry.
    const KVO_Audiogram a = audiogram({h, h, h, h, h, h, h, h, h, h, h});
    ASSERT_EQ(Set_Aud_Data(&a), tarOK);
    KVO_Target t{};
    ASSERT_EQ(Calculate_Target(&t), tarOK);
    for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(t.tar80[i], t.tar50[i]) << h << " @" << i;
  }
}

TEST(TargetCalc, TopOfRangeUsesLastTableEntries) {
  const KVO_Audiogram a = audiogram({120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120});
  ASSERT_EQ(Set_Aud_Data(&a), tarOK);
  KVO_Target t{};
  ASSERT_EQ(Calculate_Target(&t), tarOK);
  // Index 24 of kS, kM and kL holds 70, 74 and 58.
  const float A = 1.0f / (1.0f - (70.0f - 74.0f) / 15.0f);
  const float B = 1.0f / (1.0f - (74.0f - 58.0f) / 15.0f);
  const float CR = (A + B) / 2.0f;
  EXPECT_FLOAT_EQ(t.tar80[0], t.tar50[0] - 15.0f * (1.0f - 1.0f / CR));
}

TEST(TargetCalc, MaximumOutput) {
  struct Case {
    int16_t ucl;
    int16_t h4;
    int16_t mpo;
  } cases[] = {{49, 40, 92}, {50, 40, 65}, {130, 0, 145}, {0, 0, 72}, {0, 5, 75}};
  for (const auto& c : cases) {
    const KVO_Audiogram a = audiogram({-20, -20, -20, -20, c.h4, -20, -20, -20, -20, -20, -20}, c.ucl);
    ASSERT_EQ(Set_Aud_Data(&a), tarOK);
    KVO_Target t{};
    ASSERT_EQ(Calculate_Target(&t), tarOK);
    EXPECT_EQ(t.MPO, c.mpo) << "ucl " << c.ucl << " h4 " << c.h4;
  }
}

TEST(TargetCalc, BadArgumentsKeepPreviousAudiogram) {
  const KVO_Audiogram good = audiogram({40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40});
  ASSERT_EQ(Set_Aud_Data(&good), tarOK);
  KVO_Target before{};
  ASSERT_EQ(Calculate_Target(&before), tarOK);

  // Each record breaks one range: a threshold below -20, a threshold above 120, a UCL above 130, a
  // UCL below 0.
  std::vector<KVO_Audiogram> bad = {
      audiogram({-21, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40}),
      audiogram({40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 121}),
      audiogram({10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, 131),
      audiogram({10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, -1),
  };
  for (const auto& a : bad) EXPECT_EQ(Set_Aud_Data(&a), tarBadArgument);
  EXPECT_EQ(Set_Aud_Data(nullptr), tarBadArgument);
  EXPECT_EQ(Calculate_Target(nullptr), tarBadArgument);

  KVO_Target after{};
  ASSERT_EQ(Calculate_Target(&after), tarOK);
  // Byte equality shows that no rejected call changed the stored state.
  EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
}

TEST(TargetCalc, ReserveGainIsFixed) {
  // ResGain stays 10 whatever reserve is passed; the audiogram in use is the one the previous test
  // left set.
  EXPECT_EQ(Set_Reserve_Gain(25), 0);
  KVO_Target t{};
  ASSERT_EQ(Calculate_Target(&t), tarOK);
  EXPECT_EQ(t.ResGain, 10);
}
