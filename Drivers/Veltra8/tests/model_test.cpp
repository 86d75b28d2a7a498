/*
 * Checks compute_response, which fills the 65 points of s().response from program 0's settings and
 * the band weights in s().weights. The linear case is compared with a closed form; compression,
 * MPO limiting, the directional term and volume control are then checked as offsets from it. The
 * conversion helpers between codes and physical values are tested last. linear() sums fixed dB
 * terms with matrix gain, the common band gain, the input level and the summed band weight at the
 * point. It therefore holds only while compression and limiting stay inactive.
 */
#include <cmath>

#include "fixture.h"

using namespace veltra8;

namespace {

class Model : public V8Core {
 protected:
  // Band weights summed at point p.
  double band_weight(int p) {
    double w = 0;
    // Rows 8..19 of weights are the twelve band rows summed at point p.
    for (int b = 0; b < 12; ++b) w += s().weights[8 + b][p];
    return w;
  }
  // Uncompressed, unlimited response from the settings of program 0 (closed form).
  double linear(int p, int level) {
    // The band gain is 2 dB per code step from -40 dB, so code 0 gives -40 dB and code 20 gives 0
    // dB.
    const double band = -40 + 2 * prm(P_BEQ1_gain);  // every band equal in these tests
    const double P = 21;                              // preamp code 4
    return 58 - prm(P_matrix_gain) + band + (-53 - 74 + level) + 120 + P +
           20 * std::log10(band_weight(p)) - 20 * std::log10(32000.0) + 110 - 21;
  }
};

TEST_F(Model, DefaultsGiveTheClosedFormResponse) {
  v8::compute_response(60);
  for (int p : {0, 16, 28, 44, 52, 64})
    EXPECT_NEAR(s().response[p], linear(p, 60), 2e-3) << p;
  // One absolute value is pinned, so an error shared by linear() and compute_response cannot pass
  // unnoticed.
  EXPECT_NEAR(s().response[44], 111.8970, 2e-3);
}

TEST_F(Model, CompressionAndLimitingPerChannel) {
  // Channel 6 (level points 46-51, bands 7 and 8, output points 45-50): ratio 2.0,
  // threshold 40 dB.
  prm(P_C1_Ratio + 5) = 10;
  prm(P_C1_TK + 5) = 0;
  v8::compute_response(60);
  const double u = std::pow(10.0, -67 / 20.0) * 1e6 * std::pow(10.0, 21 / 20.0);
  const double level = 20 * std::log10(u * (6 + 59e-6) / 6 / 504.75174);
  // At ratio code 10 (2.0, matching ratio_to_index below), the level above threshold is halved, so
  // point 48 drops by half the computed channel level.
  EXPECT_NEAR(s().response[48], linear(48, 60) - level / 2, 2e-3);
  EXPECT_NEAR(s().response[44], linear(44, 60), 2e-3);  // channel 5, untouched
  // MPO code 15 (-28 dB) limits channel 8's points to the saturation level - 28 dB.
  prm(P_C1_MPO + 7) = 15;
  v8::compute_response(60);
  const double limited = 20 * std::log10(883883.0 * std::pow(10.0, -28 / 20.0) / 32000) + 89;
  // Every point from 58 to 64 sits at the same limited level. Point 57 lies outside channel 8 and
  // stays more than 10 dB above it.
  for (int p = 58; p <= 64; ++p) EXPECT_NEAR(s().response[p], limited, 1e-3) << p;
  EXPECT_GT(s().response[57], limited + 10);
}

TEST_F(Model, DirectionalTermOnlyForOwnPlatform) {
  v8::compute_response(60);
  const float flat = s().response[30];
  prm(P_input_mux) = 4;
  // Input mux 4 leaves point 30 flat on platform id 20 and lowers it by more than 10 dB only on
  // platform 23.
  s().platform_id[0] = 20;
  v8::compute_response(60);
  EXPECT_FLOAT_EQ(s().response[30], flat);
  s().platform_id[0] = 23;
  v8::compute_response(60);
  EXPECT_LT(s().response[30], flat - 10);
}

TEST_F(Model, VolumeControlLowersOutput) {
  v8::compute_response(60);
  const float base = s().response[20];
  config().VC_Enable = 1;
  config().VC_Mode = 1;
  config().VC_Digital_Stepsize = 2;
  config().VC_pos = 4;
  v8::compute_response(60);
  // Digital mode with step size 2 at position 4 lowers the output by 12 dB. Analog range 2 at
  // position 10 lowers it by 9.375 dB, the same figure vc_position_to_db gives.
  EXPECT_NEAR(s().response[20], base - 12, 1e-3);
  config().VC_Mode = 0;
  config().VC_Analog_Range = 2;
  config().VC_pos = 10;
  v8::compute_response(60);
  EXPECT_NEAR(s().response[20], base - 9.375, 1e-3);
}

TEST_F(Model, Conversions) {
  struct R { float r; int16_t nearest, floor; };
  const R rs[] = {{1.02f, 0, 0}, {1.03f, 1, 0}, {5.0f, 15, 15}, {1.04f, 1, 0},
                  {1.05f, 1, 1}, {0.9f, 0, 0},  {4.5f, 15, 15}, {2.15f, 11, 10},
                  {2.0f, 10, 10}};
  // Nearest and floor indexes differ near the steps. 1.03 rounds to 1 but floors to 0, 1.05 gives
  // 1 either way, 2.15 gives 11 and 10, and 4.5 and 5.0 both give the top index, 15.
  for (const auto& r : rs) {
    EXPECT_EQ(v8::ratio_to_index(r.r), r.nearest) << r.r;
    EXPECT_EQ(v8::ratio_floor_index(r.r), r.floor) << r.r;
  }
  // Infinity clamps to index 15 and a negative ratio to 0.
  EXPECT_EQ(v8::ratio_to_index(INFINITY), 15);
  EXPECT_EQ(v8::ratio_to_index(-3.0f), 0);
  EXPECT_EQ(v8::threshold_to_code(50), 2);
  EXPECT_EQ(v8::threshold_to_code(53), 3);
  EXPECT_EQ(v8::threshold_to_code(80), 7);
  EXPECT_EQ(v8::threshold_to_code(0), 0);
  EXPECT_EQ(v8::vc_db_to_position(10, 0, 2, 0), 10);
  EXPECT_FLOAT_EQ(v8::vc_position_to_db(10, 0, 2, 0), 9.375f);
  EXPECT_EQ(v8::vc_db_to_position(10, 1, 0, 2), 3);
  EXPECT_EQ(v8::vc_db_to_position(10, 0, 7, 0), 0);
  EXPECT_FLOAT_EQ(v8::vc_step_db(), 50.0f / 31.0f);
}

}  // namespace
