/*
 * Checks the two automatic fits against golden parameter codes worked out from the response model.
 * Fit builds Target and Target2 records on side 0 with a fixed gain slope and checks that fitted
 * codes stay within param_limit. FitSloped adds a receiver response rising across the grid, so the
 * channels' output levels and limit codes differ. Each case sets the target, configuration and
 * ceiling before calling the fit, then compares band gains, matrix gain, limit codes, ratios and
 * reserve gain.
 */
#include <cmath>

#include "fixture.h"



using namespace veltra8;

namespace {

class Fit : public V8Core {
 protected:
  Veltra8_Target2& t2() { return s().target2[0]; }
  // sng80 lies 10 below sng50, which the fit reads as ratio 30 / 20 = 1.5; each channel's MPO
  // target is 110.
  void sloping_target2() {
    Veltra8_Target2 t{};
    const float g[11] = {10, 12, 15, 20, 25, 28, 30, 32, 30, 28, 25};
    for (int i = 0; i < 11; ++i) {
      t.sng50[i] = g[i];
      t.sng80[i] = g[i] - 10;
      if (i < 8) t.MPO[i] = 110;
    }
    t.SpeechTK = 65;
    t2() = t;
  }
  // A 15 dB gap between sng50 and sng80 gives ratio 30 / 15 = 2.0.
  void sloping_target() {
    Veltra8_Target t{};
    const float g[11] = {10, 12, 15, 20, 25, 28, 30, 32, 30, 28, 25};
    for (int i = 0; i < 11; ++i) {
      t.sng50[i] = g[i];
      t.sng80[i] = g[i] - 15;
    }
    t.MPO = 110;
    t.ResGain = 10;
    s().target[0] = t;
  }
  void expect_slot0_in_range() {
    for (int k = 0; k < kParamCount; ++k) {
      EXPECT_GE(prm(k), 0) << k;
      EXPECT_LE(prm(k), v8::param_limit(k)) << k;
    }
  }
};

// auto_fit fits program 0, makes it active and leaves programs 1-4 as they were.
TEST_F(Fit, AutoFitGolden) {
  sloping_target();
  s().active_program[0] = 3;
  const Veltra8_Params before = params();
  v8::auto_fit(0);
  EXPECT_EQ(s().active_program[0], 0);
  EXPECT_EQ(s().target[0].ResGain, 0);  // VC_Enable 0
  // sng80 = sng50 - 15 everywhere: ratio 30/15 = 2.0 -> ladder code 10.
  for (int c = 0; c < 8; ++c) EXPECT_EQ(prm(P_C1_Ratio + c), 10) << c;
  for (int c = 0; c < 8; ++c) EXPECT_EQ(prm(P_C1_TK + c), 2) << c;
  const int16_t golden_beq[12] = {8, 9, 14, 16, 17, 17, 18, 17, 17, 16, 16, 14};
  for (int b = 0; b < 12; ++b) EXPECT_EQ(prm(P_BEQ1_gain + b), golden_beq[b]) << b;
  EXPECT_EQ(prm(P_matrix_gain), 34);
  const int16_t golden_mpo[8] = {3, 3, 3, 3, 3, 3, 3, 3};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(prm(P_C1_MPO + c), golden_mpo[c]) << c;
  expect_slot0_in_range();
  for (int p = 1; p < 5; ++p)
    for (int k = 0; k < kParamCount; ++k) EXPECT_EQ(prm(k, p), v8::param(before, k, p));
}

TEST_F(Fit, AutoFitReserveGain) {
  sloping_target();
  config().VC_Enable = 1;
  config().VC_Mode = 1;
  config().VC_Digital_Stepsize = 2;
  config().VC_pos = 7;
  v8::auto_fit(0);
  // Digital steps of 3 dB: the fit gives a reserve of 9 dB (three steps) and leaves the volume
  // position alone.
  EXPECT_EQ(s().target[0].ResGain, 9);
  EXPECT_EQ(config().VC_pos, 7);
}

TEST_F(Fit, AutoFit2Options) {
  sloping_target2();
  v8::auto_fit2(0);
  // Speech threshold 65 gives codes that fall from 5 to 2 across the channels.
  const int16_t speech65[8] = {5, 5, 4, 4, 3, 3, 2, 2};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(prm(P_C1_TK + c), speech65[c]);
  // Each of the top two bands lies at least 2 codes below the one before, or at 0.
  EXPECT_LE(prm(P_BEQ1_gain + 10), std::max(0, prm(P_BEQ1_gain + 9) - 2));
  EXPECT_LE(prm(P_BEQ1_gain + 11), std::max(0, prm(P_BEQ1_gain + 10) - 2));
  expect_slot0_in_range();

  sloping_target2();
  t2().SpeechTK = -55;
  v8::auto_fit2(0);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(prm(P_C1_TK + c), 3);

  sloping_target2();
  // CR 2.15 rounds to 2.22 (code 11), and keep thresholds leaves the preset threshold code 6.
  t2().Use_CR = kUseCrRatios | kUseCrKeepThresholds;
  for (float& r : t2().CR) r = 2.15f;
  for (int c = 0; c < 8; ++c) prm(P_C1_TK + c) = 6;
  v8::auto_fit2(0);
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(prm(P_C1_Ratio + c), 11);
    EXPECT_EQ(prm(P_C1_TK + c), 6);
  }
  sloping_target2();
  // With the floor option, 2.15 takes the entry below, 2.0 (code 10).
  t2().Use_CR = kUseCrRatios | kUseCrRatioFloor;
  for (float& r : t2().CR) r = 2.15f;
  v8::auto_fit2(0);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(prm(P_C1_Ratio + c), 10);
}

TEST_F(Fit, Target2EvenedOut) {
  sloping_target2();
  t2().sng50[8] = 40;
  t2().sng50[9] = 45;
  t2().sng50[0] = 30;  // above sng50[1]
  v8::even_out_target2(0);
  EXPECT_EQ(t2().sng50[9], 38);
  EXPECT_EQ(t2().sng50[10], 34);
  EXPECT_EQ(t2().sng50[0], 30);
  // Only earmold 1 lowers element 0 to element 1's value.
  v8::even_out_target2(1);
  EXPECT_EQ(t2().sng50[0], 12);  // lowered to sng50[1]
}

TEST_F(Fit, AutoFit2CeilingAndSpread) {
  for (int ceiling : {0, 30, 47}) {
    sloping_target2();
    s().autofit_ceiling[0] = static_cast<int16_t>(ceiling);
    v8::auto_fit2(1);
    EXPECT_GE(prm(P_matrix_gain), ceiling);
    EXPECT_EQ(prm(P_C1_MPO), prm(P_C1_MPO + 2));  // earmold: channels 1, 2 take channel 3's
  }
}

TEST_F(Fit, AutoFit2SpreadLimitsTheStepBelowTheCeiling) {
  // At matrix gain 47 and flat bands the response at 50 dB is about 73.9 dB everywhere;
  // targets of 84 dB at indexes 2..8 give a shortfall of 10 and a matrix gain of 37, whose
  // excess over ceiling 0 comes down by 8 (spread below 35), 40 - spread, or 0 (40 or more).
  struct Case { float s1; int mg; };
  // The spread is 34 - s1: at 34 the gain 37 drops 8 to 29, at 37 it drops 3 to 34, and at 40 or
  // more it stays at 37.
  const Case cases[] = {{0.0f, 29}, {-3.0f, 34}, {-6.0f, 37}, {-11.0f, 37}};
  for (const auto& c : cases) {
    sloping_target2();
    for (int j = 2; j <= 8; ++j) t2().sng50[j] = 34.0f;
    t2().sng50[1] = c.s1;
    v8::auto_fit2(0);
    EXPECT_EQ(prm(P_matrix_gain), c.mg) << c.s1;
  }
}


// Golden codes worked out from the model and fit steps independently of this code. A
// receiver response rising 0.25 dB per grid point makes every channel's output level, and
// so every output-limit code, different.
class FitSloped : public Fit {
 protected:
  void SetUp() override {
    Fit::SetUp();
    // Receiver response rises 0.25 dB per point, from 100 at point 0 to 116 at point 64.
    for (int p = 0; p < kGridPoints; ++p) s().rec_response[0][p] = 100.0f + 0.25f * p;
  }
  void sloped_target2(int16_t resgain, int16_t use_cr) {
    Veltra8_Target2 t{};
    const float g[11] = {10, 12, 15, 20, 25, 28, 30, 32, 30, 28, 25};
    for (int i = 0; i < 11; ++i) {
      t.sng50[i] = g[i];
      t.sng80[i] = g[i] - 10;  // ratio 30 / 20 = 1.5 -> nearest entry 1.54, code 7
    }
    // MPO targets rise 2 dB per channel.
    const int16_t mpo[8] = {100, 102, 104, 106, 108, 110, 112, 114};
    for (int c = 0; c < 8; ++c) t.MPO[c] = mpo[c];
    t.SpeechTK = 65;
    t.ResGain = resgain;
    t.Use_CR = use_cr;
    t2() = t;
  }
  void expect_codes(const int16_t beq[12], int mg, const int16_t mpo[8]) {
    for (int b = 0; b < 12; ++b) EXPECT_EQ(prm(P_BEQ1_gain + b), beq[b]) << "BEQ" << b + 1;
    EXPECT_EQ(prm(P_matrix_gain), mg);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(prm(P_C1_MPO + c), mpo[c]) << "C" << c + 1 << "_MPO";
  }
};

TEST_F(FitSloped, AutoFitGolden) {
  sloping_target();
  s().target[0].MPO = 100;
  v8::auto_fit(0);
  const int16_t beq[12] = {12, 13, 17, 17, 18, 18, 18, 17, 16, 15, 14, 12};
  const int16_t mpo[8] = {4, 5, 7, 8, 8, 9, 10, 11};
  expect_codes(beq, 36, mpo);
}

TEST_F(FitSloped, AutoFit2Golden) {
  struct Case {
    int16_t earmold, vc_enable, use_cr, ceiling;
    int16_t beq[12];
    int mg;
    int16_t mpo[8];
    int16_t resgain;
  };
  // Volume control with 3 dB steps turns the 10 dB reserve into 9, and the matrix gain drops from
  // 33 to 24; a ceiling of 35 holds it at 35.
  const Case cases[] = {
      {0, 0, 0, 0, {13, 12, 15, 16, 16, 16, 16, 15, 15, 14, 12, 10}, 33, {4, 4, 5, 5, 4, 4, 4, 4}, 0},
      {1, 0, 0, 0, {11, 13, 15, 16, 16, 16, 16, 15, 15, 14, 12, 10}, 33, {5, 5, 5, 5, 4, 4, 4, 4}, 0},
      // Reserve gain 10 dB at 3 dB a step: position 3, 9 dB.
      {0, 1, 0, 0, {13, 12, 15, 16, 16, 16, 16, 15, 15, 14, 12, 10}, 24, {4, 4, 5, 5, 4, 4, 4, 4}, 9},
      {0, 1, 0, 35, {18, 17, 20, 20, 20, 20, 20, 20, 20, 19, 17, 15}, 35, {4, 4, 4, 4, 4, 4, 4, 4}, 9},
      // Bit 3: the reserve shrinks to what fits above the ceiling (6 dB), or to nothing.
      {0, 1, kUseCrTrimReserve, 35, {16, 16, 19, 20, 20, 20, 20, 19, 19, 18, 16, 14}, 35,
       {4, 4, 5, 5, 4, 4, 4, 4}, 6},
      {0, 1, kUseCrTrimReserve, 45, {18, 18, 20, 20, 20, 20, 20, 20, 20, 20, 18, 16}, 45,
       {3, 3, 4, 4, 3, 4, 3, 3}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "earmold " << c.earmold << " VC " << c.vc_enable
                                    << " Use_CR " << c.use_cr << " ceiling " << c.ceiling);
    sloped_target2(10, c.use_cr);
    config().VC_Enable = c.vc_enable;
    config().VC_Mode = 1;
    config().VC_Digital_Stepsize = 2;
    config().VC_pos = 5;
    s().autofit_ceiling[0] = c.ceiling;
    v8::auto_fit2(c.earmold);
    expect_codes(c.beq, c.mg, c.mpo);
    EXPECT_EQ(t2().ResGain, c.resgain);
    EXPECT_EQ(config().VC_pos, 5);
    // Every case keeps ratio code 7 and the preset volume position 5.
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(prm(P_C1_Ratio + ch), 7);
  }
}

}  // namespace
