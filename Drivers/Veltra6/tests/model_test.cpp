// Response model and automatic fit.
#include <gtest/gtest.h>

#include <cmath>

#include "model.h"
#include "views.h"

using namespace veltra6;

namespace {

// Each test starts from init_defaults; eval fills r with the side-0 response for one input level
// in dB.
struct ModelFixture : ::testing::Test {
  State st;
  Side &side = st.side[0];
  float r[kPoints];
  void SetUp() override { init_defaults(st); }
  void eval(int level) { compute_response(side, level, r); }
};

// Flat defaults at 50 dB: input 10^((-53-74+50)/20) uV times the 21 dB preamp, bands at
// -4 dB, matrix -15 dB, receiver 110 dB.
double flat_default_at(int point_weight_terms) {
  const double u_db = -77.0 + 120.0 + 21.0;
  // The other eleven bands each leak 0.000001 in amplitude into a point that lies in one band
  // only.
  const double h_db = -4.0 + 20.0 * std::log10(1.0 + point_weight_terms * 0.000001);
  // 20 log10(32000) is about 90.103. At 11 leak terms the total is 64 + 58 - 15 - 4 - 90.103 + 110
  // - 21 = 101.897.
  return u_db + 58.0 - 15.0 + h_db - 20.0 * std::log10(32000.0) + 110.0 - 21.0;
}

}  // namespace

TEST_F(ModelFixture, FlatDefaultsGolden) {
  eval(50);
  // Point 16 lies in band 2 only (weight 1, eleven other bands at 0.000001).
  EXPECT_NEAR(r[16], flat_default_at(11), 0.002);
  EXPECT_NEAR(r[16], 101.897, 0.002);
  // Point 47 lies in band 7 only.
  EXPECT_NEAR(r[47], flat_default_at(11), 0.002);
  // Ratio 1.0 and no expansion: the response moves with the input.
  float r60[kPoints];
  compute_response(side, 60, r60);
  for (int p = 0; p < kPoints; ++p) EXPECT_NEAR(r60[p] - r[p], 10.0f, 0.002f) << p;
}

TEST_F(ModelFixture, CompressionAndExpansion) {
  eval(50);
  float base[kPoints];
  std::copy(r, r + kPoints, base);
  // 64 is the input in dB from flat_default_at, and 20 log10(159.62773) is about 44.06.
  const double level = 20.0 * std::log10(std::pow(10.0, 64.0 / 20.0) / 159.62773);  // ~19.94 dB
  for (int c = 0; c < kChannels; ++c) side.params.Ratio(c, 0) = 2.0f;
  eval(50);
  // Ratio 2 halves the level above the threshold, so point 16 drops by (19.94 - 4) / 2, about 7.97
  // dB.
  EXPECT_NEAR(r[16] - base[16], -(30 - 34 + level) * 0.5, 0.01);
  for (int c = 0; c < kChannels; ++c) {
    side.params.Ratio(c, 0) = 1.0f;
    side.params.ExpTK[c][0] = 15;  // 58 dB
  }
  eval(50);
  // An expansion threshold of 58 dB lies above the level, so point 40 falls by (19.94 - 28) x
  // 1.25, about 10.07 dB.
  EXPECT_NEAR(r[40] - base[40], (30 - 58 + level) * 1.25, 0.01);
}

TEST_F(ModelFixture, OutputLimitAndVolumeControl) {
  eval(50);
  float base[kPoints];
  std::copy(r, r + kPoints, base);
  side.rec_saturation = 1000.0f;  // far below the output
  eval(50);
  // MPO code 1 (the default) is 0 dB.
  const double limited = 20.0 * std::log10(1000.0 / 32000.0) + 110.0 - 21.0;
  EXPECT_NEAR(r[10], limited, 0.002);
  side.rec_saturation = 883883.0f;
  side.config.VC_Enable = 1;
  side.config.VC_Mode = 1;
  side.config.VC_DigitalStepSize = 1;
  side.params.VcPosition = 3;
  eval(50);
  // With saturation restored, point 30 is not limited, and digital VC at step size 1 and position
  // 3 takes off exactly 6 dB.
  EXPECT_NEAR(r[30] - base[30], -6.0, 0.002);
  side.config.VC_Mode = 0;
  side.config.VC_AnalogRange = 9;
  eval(50);
  // In analog mode the same position with range 9 takes off only 0.9375 dB.
  EXPECT_NEAR(r[30] - base[30], -0.9375, 0.002);
}

TEST_F(ModelFixture, DirectionalInputOnlyFor4To6) {
  eval(50);
  float base[kPoints];
  std::copy(r, r + kPoints, base);
  for (int mux : {7, 8, 9}) {
    side.params.tail[kInputMux][0] = static_cast<int16_t>(mux);
    eval(50);
    // Input mux codes 7-9 leave the response unchanged, so only mux codes 4-6 apply the
    // directional spacing.
    EXPECT_FLOAT_EQ(r[20], base[20]) << mux;
  }
  side.params.tail[kInputMux][0] = 4;
  eval(50);
  EXPECT_LT(r[0], base[0]);  // a closely spaced pair loses low frequencies
}

TEST_F(ModelFixture, OutOfTableCodesAndBadRatiosStayFinite) {
  // Every code here is outside its table or range; the test only requires that the response stays
  // finite, and it does not check any particular clamping.
  side.params.tail[kPreampGain0][0] = 40;
  side.params.MPO[0][0] = -3;
  side.params.BEQ_gain[2][0] = 99;
  side.params.tail[kExpRatio][0] = 9;
  side.config.Dir_Spacing = 12;
  side.active_program = 9;
  side.params.Ratio(1, 0) = std::numeric_limits<float>::infinity();
  eval(50);
  for (float v : r) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(ModelFixture, SidesAreIndependent) {
  st.side[1].rec_response[5] = 120.0f;
  float left[kPoints], right[kPoints];
  compute_response(st.side[0], 50, left);
  compute_response(st.side[1], 50, right);
  // Raising side 1's receiver curve by 10 dB at point 5 moves only side 1's result.
  EXPECT_NEAR(right[5] - left[5], 10.0f, 0.001f);
}

namespace {
// sng50 is flat at 25 and sng80 is lower by `slope`, so the slope is the gain the fit must shed
// between the two targets.
Veltra6_Target target_with_slope(float slope) {
  Veltra6_Target t{};
  for (int j = 0; j < 11; ++j) {
    t.sng50[j] = 25.0f;
    t.sng80[j] = 25.0f - slope;
  }
  t.MPO = 110;
  t.ResGain = 6;
  return t;
}
}  // namespace

TEST_F(ModelFixture, AutoFitInvariants) {
  side.active_program = 3;
  side.config.VC_Enable = 0;
  side.params.VcPosition = 4;
  for (int c = 0; c < kChannels; ++c) side.params.ExpTK[c][0] = static_cast<int16_t>(c);
  const NativeParams before = side.params;
  side.target = target_with_slope(15.0f);
  auto_fit(side, false);
  const NativeParams &n = side.params;
  // The fit writes into program 0 and selects it. It keeps the VC enable, the VC position and the
  // expansion thresholds, and it sets TK to 8 and channel gain to 0.
  EXPECT_EQ(side.active_program, 0);
  EXPECT_EQ(side.config.VC_Enable, 0);
  EXPECT_EQ(n.VcPosition, 4);
  for (int c = 0; c < kChannels; ++c) {
    EXPECT_EQ(n.ExpTK[c][0], c);
    EXPECT_EQ(n.TK[c][0], 8);
    EXPECT_EQ(n.Gain[c][0], 0);
    EXPECT_GE(n.MPO[c][0], 1);
    EXPECT_LE(n.MPO[c][0], 11);
    EXPECT_FLOAT_EQ(n.Ratio(c, 0), 2.0f);
  }
  EXPECT_GE(n.tail[kMatrixGain][0], 0);
  EXPECT_LE(n.tail[kMatrixGain][0], 47);
  for (int b = 0; b < kBands; ++b) {
    EXPECT_GE(n.BEQ_gain[b][0], 0);
    EXPECT_LE(n.BEQ_gain[b][0], 20);
  }
  // Programs 1-4 come out of the fit unchanged.
  for (int p = 1; p < kPrograms; ++p) {
    EXPECT_EQ(n.BEQ_gain[4][p], before.BEQ_gain[4][p]);
    EXPECT_EQ(n.tail[kMatrixGain][p], before.tail[kMatrixGain][p]);
  }
}

TEST_F(ModelFixture, AutoFitRatiosByView) {
  struct Case { float slope; bool highlow; float ratio; };
  // The high/low view's ratio is 30 / (30 - slope), clamped to 1..8; for example, slope 24 gives
  // 30/6 = 5 and slope 30 clamps to 8. The classic view lands on other values, such as 1.18 for
  // slope 5 and 4.0 for slope 24.
  const Case cases[] = {{15.0f, false, 2.0f}, {0.0f, false, 1.0f}, {-10.0f, false, 1.0f},
                        {5.0f, false, 1.18f}, {5.0f, true, 1.2f},  {24.0f, false, 4.0f},
                        {24.0f, true, 5.0f},  {30.0f, true, 8.0f}};
  for (const Case &c : cases) {
    side.target = target_with_slope(c.slope);
    fit_ratios(side, c.highlow);
    for (int ch = 0; ch < kChannels; ++ch) EXPECT_FLOAT_EQ(side.params.Ratio(ch, 0), c.ratio) << c.slope;
  }
}

TEST_F(ModelFixture, GainCeiling) {
  side.params.tail[kMatrixGain][0] = 11;
  for (int b = 0; b < kBands; ++b) side.params.BEQ_gain[b][0] = static_cast<int16_t>(b + 8);
  side.autofit_ceiling = 20;
  // With ceiling 20, matrix gain 11 rises to 20 and every band rises by (20 - 11) / 2 = 4, rounded
  // down from 4.5. Band 0 goes from 8 to 12, and band 11 goes from 19 to 23, which is capped at
  // 20.
  apply_gain_ceiling(side);
  EXPECT_EQ(side.params.tail[kMatrixGain][0], 20);
  EXPECT_EQ(side.params.BEQ_gain[0][0], 12);
  EXPECT_EQ(side.params.BEQ_gain[11][0], 20);
  // A ceiling of 0 leaves the gains as they are.
  side.autofit_ceiling = 0;
  apply_gain_ceiling(side);
  EXPECT_EQ(side.params.tail[kMatrixGain][0], 20);
}

TEST_F(ModelFixture, AutoFitReserveGainSetsVcPosition) {
  // The fit runs at the reserve-gain VC position; a flat target is met more closely with
  // the reserve taken off than without, so the fitted bands differ.
  side.config.VC_Enable = 1;
  side.config.VC_Mode = 1;
  side.config.VC_DigitalStepSize = 1;
  side.target = target_with_slope(15.0f);
  side.target.ResGain = 0;
  auto_fit(side, false);
  const NativeParams without = side.params;
  side.target.ResGain = 12;
  auto_fit(side, false);
  // Although the fit runs at the reserve-gain position, the stored VC position ends up the same
  // for both reserves.
  EXPECT_EQ(side.params.VcPosition, without.VcPosition);
  int differing = 0;
  for (int b = 0; b < kBands; ++b) differing += side.params.BEQ_gain[b][0] != without.BEQ_gain[b][0];
  differing += side.params.tail[kMatrixGain][0] != without.tail[kMatrixGain][0];
  EXPECT_GT(differing, 0);
}

namespace {
// Program slot 2 with directional input, analog VC, compression, expansion and output limits
// in different channels, sloped transducer curves.
void mixed_settings(Side &side) {
  NativeParams &n = side.params;
  const int k = 2;
  side.active_program = k;
  n.tail[kInputMux][k] = 5;
  n.tail[kPreampGain0][k] = 3;
  n.tail[kPreampGain1][k] = 6;
  n.tail[kExpRatio][k] = 2;
  n.tail[kMatrixGain][k] = 7;
  n.VcPosition = 4;
  const int16_t tk[6] = {0, 3, 6, 2, 10, 15}, exptk[6] = {0, 15, 5, 9, 1, 12};
  const int16_t gain[6] = {0, 3, 12, 5, 10, 1}, mpo[6] = {1, 0, 4, 11, 2, 7};
  const float ratio[6] = {1.0f, 2.0f, 1.43f, 3.33f, 8.0f, 1.25f};
  const int16_t beq[12] = {10, 12, 14, 16, 18, 20, 19, 17, 15, 13, 11, 9};
  for (int c = 0; c < kChannels; ++c) {
    n.TK[c][k] = tk[c];
    n.ExpTK[c][k] = exptk[c];
    n.Gain[c][k] = gain[c];
    n.MPO[c][k] = mpo[c];
    n.Ratio(c, k) = ratio[c];
  }
  for (int b = 0; b < kBands; ++b) n.BEQ_gain[b][k] = beq[b];
  side.config.Dir_Spacing = 3;
  side.config.VC_Enable = 1;
  side.config.VC_Mode = 0;
  side.config.VC_AnalogRange = 2;
  for (int p = 0; p < kPoints; ++p) {
    side.mic_response[p] = -60.0f + 0.25f * static_cast<float>(p);
    // The receiver curve is a parabola that peaks at point 25 (0.5 - 0.02p = 0), reaching 106.25
    // dB.
    side.rec_response[p] = 100.0f + 0.5f * static_cast<float>(p) - 0.01f * static_cast<float>(p * p);
  }
  side.rec_saturation = 200000.0f;
}
}  // namespace

// Values worked out independently from the model's description (double precision).
TEST_F(ModelFixture, MixedSettingsGolden) {
  mixed_settings(side);
  const int points[11] = {0, 10, 16, 23, 30, 40, 47, 50, 55, 60, 64};
  struct Case { int level; float value[11]; };
  const Case cases[] = {
      {40, {22.7813f, 36.9451f, 43.2220f, 43.2811f, 9.1209f, 77.4497f, 65.5507f, 62.3960f, 60.2251f, 66.9786f, 63.0256f}},
      {65, {59.4289f, 73.5927f, 79.8697f, 80.8102f, 72.0077f, 92.9176f, 76.3276f, 74.9176f, 72.5355f, 76.9176f, 73.9576f}},
      {90, {84.4288f, 98.5927f, 100.3576f, 101.1276f, 95.6327f, 92.9176f, 76.3276f, 74.9176f, 75.6729f, 76.9176f, 73.9576f}},
  };
  for (const Case &c : cases) {
    eval(c.level);
    // At 65 and 90 dB, points 40, 47, 50, 60 and 64 give identical values, because the channel
    // output limits hold them there.
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(r[points[i]], c.value[i], 0.01) << c.level << " dB, point " << points[i];
  }
}

// A fit worked out independently from the description: sloped transducers, analog VC with a
// reserve gain, a sloping target; both views, then with a matrix-gain ceiling.
TEST_F(ModelFixture, AutoFitGolden) {
  for (int p = 0; p < kPoints; ++p) {
    side.mic_response[p] = -58.0f + 0.15f * static_cast<float>(p);
    side.rec_response[p] = 104.0f + 0.2f * static_cast<float>(p);
  }
  side.config.VC_Enable = 1;
  side.config.VC_AnalogRange = 3;
  side.params.VcPosition = 3;
  for (int c = 0; c < kChannels; ++c) side.params.ExpTK[c][0] = static_cast<int16_t>(c);
  const float s50[11] = {5, 8, 12, 15, 18, 22, 25, 28, 30, 26, 20};
  const float s80[11] = {3, 5, 6, 8, 10, 12, 14, 15, 16, 14, 10};
  std::copy(s50, s50 + 11, side.target.sng50);
  std::copy(s80, s80 + 11, side.target.sng80);
  side.target.MPO = 105;
  side.target.ResGain = 10;  // (10 x 32) / 20 = position 16 during the fit
  const Side start = side;

  const int16_t beq[12] = {14, 15, 16, 17, 18, 18, 18, 18, 18, 17, 15, 12};
  const int16_t mpo[6] = {4, 6, 7, 8, 8, 9};
  const float classic_ratio[6] = {1.18f, 1.43f, 1.54f, 1.82f, 1.82f, 1.54f};
  const float highlow_ratio[6] = {30.0f / 25.5f, 30.0f / 21.0f, 30.0f / 19.0f,
                                  30.0f / 17.0f, 30.0f / 16.0f, 30.0f / 19.0f};
  for (bool highlow : {false, true}) {
    side = start;
    // The bands and matrix gain come out the same in both views; only the ratios differ.
    auto_fit(side, highlow);
    const NativeParams &n = side.params;
    for (int b = 0; b < kBands; ++b) EXPECT_EQ(n.BEQ_gain[b][0], beq[b]) << "band " << b + 1;
    EXPECT_EQ(n.tail[kMatrixGain][0], 34);
    for (int c = 0; c < kChannels; ++c) {
      EXPECT_EQ(n.MPO[c][0], mpo[c]) << "channel " << c + 1;
      EXPECT_FLOAT_EQ(n.Ratio(c, 0), highlow ? highlow_ratio[c] : classic_ratio[c]) << c + 1;
      // Expansion thresholds survive the fit, and the VC position returns to 3 after the fit has
      // run at position 16.
      EXPECT_EQ(n.ExpTK[c][0], c);
    }
    EXPECT_EQ(n.VcPosition, 3);
  }

  side = start;
  side.autofit_ceiling = 40;  // (40 - 34) / 2 = 3 more in every band, at most 20
  auto_fit(side, false);
  // Each band from the earlier fit gains 3 and is capped at 20; for example, 18 becomes 20 rather
  // than 21.
  const int16_t raised[12] = {17, 18, 19, 20, 20, 20, 20, 20, 20, 20, 18, 15};
  for (int b = 0; b < kBands; ++b) EXPECT_EQ(side.params.BEQ_gain[b][0], raised[b]) << "band " << b + 1;
  EXPECT_EQ(side.params.tail[kMatrixGain][0], 40);
}
