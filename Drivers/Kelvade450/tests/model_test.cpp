// Kelvade450 response model and AutoFit: the shared model with the Kelvade450 profile.
#include <cmath>
#include <cstring>
#include <vector>

#include "drivers_common/autofit_steps.h"
#include "fixture.h"

using namespace k450;
namespace autofit = dcommon::autofit;

namespace {

// Adds two helpers to K450Core: at() runs the model at one input level and snapshots its 65
// points, and expect_shift() compares two snapshots point by point.
class K450Model : public K450Core {
 protected:
  // Returns a copy because each compute_response call refills s().response, so a snapshot survives
  // later runs.
  std::vector<float> at(int16_t level) {
    compute_response(level);
    return std::vector<float>(s().response, s().response + 65);
  }
  // Every point of b lies `db` below a.
  void expect_shift(const std::vector<float>& a, const std::vector<float>& b, float db) {
    for (int i = 0; i < 65; ++i) EXPECT_NEAR(a[i] - b[i], db, 2e-3) << "point " << i;
  }
};

// Ratio index 0 compresses nothing: below the output limit the response follows the input.
TEST_F(K450Model, LinearDefaultProgramFollowsTheInput) {
  // Going from 20 to 50 dB SPL adds 30 dB of input, so a linear program lifts each point by
  // exactly 30 dB.
  const auto r20 = at(20), r50 = at(50);
  expect_shift(r50, r20, 30.0f);
  // At 90 dB the low points reach the limit (MPO_level 1: 4 dB below saturation).
  const auto r90 = at(90);
  // A linear path would add 70 dB at point 0, so staying under 60 shows that the output limit took
  // at least 10 dB.
  EXPECT_LT(r90[0] - r20[0], 60.0f);
}

// Pins six points of the default 50-dB curve to within 0.001 dB, so any change that moves this
// curve fails here.
TEST_F(K450Model, FrozenDefaultCurve) {
  const auto r = at(50);
  struct P { int i; float v; };
  for (const P& p : {P{0, 73.1525f}, P{16, 89.7139f}, P{28, 87.7328f}, P{40, 87.0939f}, P{52, 82.1573f}, P{64, 46.3970f}})
    EXPECT_NEAR(r[p.i], p.v, 1e-3) << p.i;
}

TEST_F(K450Model, TrimmerGainAndVolumeControl) {
  const auto base = at(50);
  // With TG_MAP 2 and T2_POS 5, direction 0 lowers every point by 2 dB and direction 1 lowers it
  // by 12 dB.
  config().TG_MAP = 2;
  config().T2_DIR = 0;
  config().T2_POS = 5;
  expect_shift(base, at(50), 2.0f);
  config().T2_DIR = 1;
  expect_shift(base, at(50), 12.0f);
  config().TG_MAP = 0;
  config().VC_MAP = 1;
  config().VC_Range = 2;
  config().VC_Pos = 8;
  expect_shift(base, at(50), 7.5f);
  config().VC_MAP = 0;
  expect_shift(base, at(50), 0.0f);
}

TEST_F(K450Model, EveryIndexStaysInItsTable) {
  // An input without a preamplifier rule runs at 0 dB, whatever ran before.
  prm(P_input_mux) = 0;
  prm(P_preamp_gain0) = 0;
  const auto zero_db = at(50);
  prm(P_preamp_gain0) = 7;
  // Runs with gain 7 in between, so a gain left over from an earlier run would show in the
  // comparison that follows.
  at(50);
  prm(P_input_mux) = 6;
  expect_shift(zero_db, at(50), 0.0f);
  // High_Cut 7 (a read allows it) acts as 6; codes beyond a table act as its last entry.
  prm(P_input_mux) = 1;
  prm(P_preamp_gain0) = 4;
  prm(P_High_Cut) = 6;
  const auto six = at(50);
  prm(P_High_Cut) = 7;
  expect_shift(six, at(50), 0.0f);
  // Codes below and above their tables, including the field three after P_BEQ1_gain, must still
  // give finite values.
  prm(P_High_Cut) = -3;
  prm(P_BEQ1_gain + 3) = -1;
  prm(P_CA_ratio) = 9;
  prm(P_Low_Cut) = 12;
  prm(P_MPO_level) = -2;
  for (float v : at(90)) EXPECT_TRUE(std::isfinite(v));
  s().sides.active_program[0] = 40;
  for (float v : at(50)) EXPECT_TRUE(std::isfinite(v));
}

TEST(FirstGenAutoFitSteps, BandFromDeviation) {
  struct Case { float D; int max; int16_t band; };
  // Larger deviations give lower bands: up to 1 keeps 15, 17 gives 7, and 30 gives 0 with max 15
  // but 1 with max 14.
  for (const Case& c : {Case{3, 15, 14}, Case{30, 15, 0}, Case{30, 14, 1}, Case{45, 15, 0},
                        Case{-5, 15, 15}, Case{0.9f, 15, 15}, Case{1.1f, 15, 14}, Case{17, 15, 7}}) {
    SCOPED_TRACE(c.D);
    EXPECT_EQ(autofit::band_from_deviation(c.D, c.max), c.band);
  }
}

TEST(FirstGenAutoFitSteps, MatrixCeilingAndOutputLimit) {
  const float a[5] = {10.7f, -3.2f, 20, 50, 8};
  EXPECT_EQ(autofit::matrix_from_deviations(a), 0);  // m = 3
  const float b[5] = {40, 40, 40, 40, 40};
  EXPECT_EQ(autofit::matrix_from_deviations(b), 34);
  const float c[5] = {-12.9f, 40, 40, 14, 40};
  EXPECT_EQ(autofit::matrix_from_deviations(c), 9);  // m = 12

  int16_t bands_v[12] = {0, 1, 2, 3, 4, 5, 14, 15, 8, 9, 10, 11};
  int16_t* bands[12];
  for (int i = 0; i < 12; ++i) bands[i] = &bands_v[i];
  int16_t m = 10;
  // Ceiling 0 leaves m at 10. Ceiling 15 raises m to 15, lifts band 0 from 0 to 2 and band 6 from
  // 14 to 15, while band 7 stays at 15.
  autofit::apply_ceiling(m, bands, 0);
  EXPECT_EQ(m, 10);
  autofit::apply_ceiling(m, bands, 15);
  EXPECT_EQ(m, 15);
  EXPECT_EQ(bands_v[0], 2);
  EXPECT_EQ(bands_v[6], 15);
  EXPECT_EQ(bands_v[7], 15);

  // Only points 28, 36 and 44 are set, giving a = 111; a second argument of 100 then gives 3, 120
  // gives 0 and 60 gives 6.
  float r[65] = {};
  r[28] = 110;
  r[36] = 111;
  r[44] = 112.9f;  // a = 111
  EXPECT_EQ(autofit::mpo_from_response(r, 100), 3);
  EXPECT_EQ(autofit::mpo_from_response(r, 120), 0);
  EXPECT_EQ(autofit::mpo_from_response(r, 60), 6);
}

Kelvade450_Target mild_loss() {
  Kelvade450_Target t{};
  const float g50[11] = {5, 8, 12, 16, 20, 24, 26, 28, 27, 24, 20};
  const float g80[11] = {2, 4, 6, 8, 10, 12, 14, 16, 15, 13, 10};
  std::memcpy(t.sng50, g50, sizeof g50);
  std::memcpy(t.sng80, g80, sizeof g80);
  t.MPO = 110;
  t.ResGain = 10;
  return t;
}

class K450AutoFit : public K450Core {};

TEST_F(K450AutoFit, FitsProgramZeroOnly) {
  s().sides.active_program[0] = 3;
  const Kelvade450_Params before = params();
  const Kelvade450_Config cfg = config();
  s().target[0] = mild_loss();
  auto_fit();
  EXPECT_EQ(s().sides.active_program[0], 0);
  for (int k = 0; k < kParamFields; ++k)
    for (int p = 1; p < 5; ++p) EXPECT_EQ(prm(k, p), param(before, k, p)) << k << "/" << p;
  EXPECT_EQ(std::memcmp(&cfg, &config(), sizeof cfg), 0) << "configuration restored";
  std::vector<int> got;
  for (int k = 0; k < kParamFields; ++k) got.push_back(prm(k));
  // Holds one value per field of program 0, in field order. The 28 entries mean kParamFields must
  // be 28 for this to pass.
  EXPECT_EQ(got, std::vector<int>({1, 4, 4, 2, 3, 3, 0, 1, 1, 0, 0, 3, 4, 8, 11, 11, 10, 11, 13, 14, 15, 15, 15, 24, 0, 0, 0, 0}));
}

TEST_F(K450AutoFit, MappedControlsAreNotSearched) {
  config().LC_MAP = 1;
  config().HC_MAP = 3;
  config().MPO_MAP = 2;
  s().target[0] = mild_loss();
  auto_fit();
  // The mapped low-cut, high-cut and MPO fields come out at 2, 2 and 0, and the maps themselves
  // survive the fit.
  EXPECT_EQ(prm(P_Low_Cut), 2);
  EXPECT_EQ(prm(P_High_Cut), 2);
  EXPECT_EQ(prm(P_MPO_level), 0);
  EXPECT_EQ(config().LC_MAP, 1);
  EXPECT_EQ(config().HC_MAP, 3);
  EXPECT_EQ(config().MPO_MAP, 2);
}

TEST_F(K450AutoFit, CeilingRaisesTheMatrixGain) {
  s().target[0] = mild_loss();
  auto_fit();
  const int16_t free_gain = prm(P_matrix_gain);
  // ASSERT stops the test if the free fit already reached 40, since the second check would then
  // prove nothing.
  ASSERT_LT(free_gain, 40);
  s().sides.ceiling[0] = 40;
  auto_fit();
  EXPECT_EQ(prm(P_matrix_gain), 40);
}

}  // namespace
