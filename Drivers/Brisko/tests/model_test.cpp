// Brisko's response model and AutoFit on the shared model core. Golden curves are worked by
// hand from the model's formulas (single-precision steps as the model states them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "drivers_common/autofit_steps.h"
#include "drivers_common/quorl_line.h"

#define BRISKO_TYPES_ONLY
#include "Brisko.h"

namespace brisko {
// Declared here because Brisko.h is included with BRISKO_TYPES_ONLY; the model below builds its
// engine straight from these traits.
const dcommon::quorl::Traits& traits();
}

namespace {

using brisko::Brisko_Config;
using brisko::Brisko_Params;
namespace q = dcommon::quorl;

// The driver's engine with the defaults of the current (left) side, no interface.
struct Model {
  // A default LinkConfig is enough here, since these tests only compute responses and fits.
  q::Engine e{brisko::traits(), dcommon::LinkConfig{}};
  // Counts model runs through the on_model_run hook, so a test can pin how many runs AutoFit
  // makes.
  int runs = 0;
  // The volume-control offset in dB that each model run saw, in run order.
  std::vector<float> vc_during;
  Model() {
    // Must run before p() or c() are read, because both view the engine's side-0 words that
    // init_defaults fills.
    e.init_defaults();
    e.on_model_run = [this](const dcommon::model::ModelInputs& in, int16_t) {
      ++runs;
      vc_during.push_back(in.vc_db);
    };
  }
  // Side 0's words seen as Brisko's record: each field is an array indexed by program, so
  // matrix_gain[0] is program 0.
  Brisko_Params& p() { return *reinterpret_cast<Brisko_Params*>(e.params[0]); }
  Brisko_Config& c() { return *reinterpret_cast<Brisko_Config*>(e.config[0]); }
  // Equaliser band b is field 12 + b; the program defaults to 0.
  int16_t& band(int b, int program = 0) { return e.param(0, 12 + b, program); }
  std::vector<float> at(int16_t level) {
    std::vector<float> r(65);
    // Every curve request in these tests must succeed (0); the 65 points follow the response grid.
    EXPECT_EQ(e.get_fr_array(level, r.data()), 0);
    return r;
  }
  int16_t fit(const brisko::Brisko_Target& t) {
    // Clears the counters so that runs and vc_during cover this fit only.
    runs = 0;
    vc_during.clear();
    return e.auto_fit(1, 0, &t);
  }
};

// Checks only the listed grid points, each within 0.005 dB of its hand-worked value.
void expect_points(const std::vector<float>& r, const std::vector<std::pair<int, float>>& golden) {
  for (const auto& [i, v] : golden) EXPECT_NEAR(r[static_cast<size_t>(i)], v, 0.005) << "point " << i;
}

TEST(BriskoModel, GoldenCurves) {
  {
    SCOPED_TRACE("defaults at 60 dB");
    Model m;
    expect_points(m.at(60), {{0, 88.632f}, {10, 100.144f}, {28, 97.737f}, {40, 96.069f}, {52, 88.201f}, {64, 56.597f}});
  }
  {
    SCOPED_TRACE("channels B and C compressing at 80 dB");
    Model m;
    // Band codes run down from 20 to 0 across bands 0-10, with band 11 back at 20, so the curve's
    // shape differs from band to band.
    const int16_t bands[12] = {20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0, 20};
    for (int b = 0; b < 12; ++b) m.band(b) = bands[b];
    m.p().matrix_gain[0] = 30;
    m.p().CB_ratio[0] = 10;
    m.p().CC_ratio[0] = 15;
    // Threshold code 1 on all four channels, so that channels B and C, with ratio codes 10 and 15,
    // compress at 80 dB.
    for (int16_t* t : {m.p().CA_threshold, m.p().CB_threshold, m.p().CC_threshold, m.p().CD_threshold}) t[0] = 1;
    expect_points(m.at(80), {{0, 107.746f}, {10, 117.348f}, {28, 97.379f}, {40, 81.481f}, {52, 73.321f}, {64, 77.597f}});
  }
  {
    SCOPED_TRACE("directional pair, mode 5, spacing 3");
    Model m;
    m.p().input_mux[0] = 5;
    m.p().preamp_gain[0] = 2;
    m.p().matrix_gain[0] = 10;
    m.c().Dir_Spacing = 3;
    expect_points(m.at(50), {{0, 59.887f}, {10, 76.387f}, {28, 83.012f}, {40, 87.364f}, {52, 85.516f}, {64, 59.962f}});
  }
  {
    SCOPED_TRACE("every point at the output limit");
    Model m;
    m.p().matrix_gain[0] = 0;
    for (int b = 0; b < 12; ++b) m.band(b) = 20;
    expect_points(m.at(110), {{0, 120.0455f}, {28, 121.4355f}, {64, 80.5455f}});
  }
}

// Offsets that pass unchanged through the smoothing: volume control, MPO 0 against 1.
TEST(BriskoModel, VolumeControlAndOutputLimitSteps) {
  // shift is the expected difference, the same at every point, between the curve after the case's
  // settings and the base curve taken with MPO level 1.
  struct Case {
    int16_t vc_map, range, pos, mpo;
    int16_t level;
    float shift;
  };
  const Case cases[] = {
      {1, 0, 31, 0, 40, -50.003f}, {1, 5, 31, 0, 40, -50.003f}, {1, 7, 31, 0, 40, -50.003f},
      {1, 4, 31, 0, 40, -9.9913f}, {1, 1, 10, 0, 40, -12.9f},    {0, 1, 31, 0, 40, 0.0f},
      {0, 0, 0, 0, 110, 3.0f},  // every point clipped: MPO 0 lies 3 dB above MPO 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vc_map << " " << c.range << " " << c.pos << " mpo " << c.mpo);
    Model m;
    m.p().matrix_gain[0] = 0;
    for (int b = 0; b < 12; ++b) m.band(b) = 20;
    m.p().MPO_level[0] = 1;
    // The base is taken before the case changes anything, so each case measures only its own
    // volume and MPO change.
    const std::vector<float> base = m.at(c.level);
    m.c().VC_MAP = c.vc_map;
    m.c().VC_Range = c.range;
    m.c().VC_pos = c.pos;
    m.p().MPO_level[0] = c.mpo;
    const std::vector<float> r = m.at(c.level);
    // All 65 points must move by the same amount, within 0.002 dB.
    for (int i = 0; i < 65; ++i) EXPECT_NEAR(r[static_cast<size_t>(i)] - base[static_cast<size_t>(i)], c.shift, 0.002) << i;
  }
}

TEST(BriskoModel, InputModes) {
  Model m;
  const std::vector<float> omni = m.at(50);
  // Modes 10-12 must give exactly the curve of the defaults, point for point.
  for (int16_t mode : {10, 11, 12}) {
    m.p().input_mux[0] = mode;
    EXPECT_EQ(m.at(50), omni) << mode;
  }
  m.p().input_mux[0] = 4;
  const std::vector<float> dir = m.at(50);
  // Mode 4 lowers the lowest point below the defaults' curve.
  EXPECT_LT(dir[0], omni[0]);
  // 6 dB per octave between points 24 and 36 (no compression at 50 dB).
  EXPECT_NEAR((dir[36] - omni[36]) - (dir[24] - omni[24]), 6.02, 0.05);
}

// Codes the setters never let through still stay inside the tables; the active program and
// the side choose the inputs.
TEST(BriskoModel, CodesOutsideTheTablesAndInputsOfTheActiveProgram) {
  Model m;
  m.p().input_mux[0] = 4;
  // Codes 7, 20 and 11 are taken as the tops of their tables: the curve must not change when the
  // codes go beyond them.
  m.c().Dir_Spacing = 7;
  m.p().BEQ5_gain[0] = 20;
  m.p().MPO_level[0] = 11;
  const std::vector<float> top = m.at(70);
  m.c().Dir_Spacing = 9;
  m.p().BEQ5_gain[0] = 25;
  m.p().MPO_level[0] = 40;
  EXPECT_EQ(m.at(70), top);
  // The same check at the bottom: codes below 0 must give the curve of code 0.
  m.c().Dir_Spacing = 0;
  m.p().BEQ5_gain[0] = 0;
  m.p().MPO_level[0] = 0;
  const std::vector<float> bottom = m.at(70);
  m.c().Dir_Spacing = -3;
  m.p().BEQ5_gain[0] = -1;
  m.p().MPO_level[0] = -7;
  EXPECT_EQ(m.at(70), bottom);

  Model n;
  n.p().matrix_gain[3] = 40;
  const std::vector<float> p0 = n.at(50);
  n.e.sides.active_program[0] = 3;
  const std::vector<float> p3 = n.at(50);
  // Only program 3 has matrix code 40, so the curve drops once program 3 is active; the expected
  // 25 dB drop is written as 40 - 15.
  EXPECT_NEAR(p0[40] - p3[40], 40 - 15, 0.01);
}

TEST(BriskoModel, TenthsTruncateTowardZero) {
  Model m;
  std::vector<float> fr = m.at(65);
  int16_t tenths[65];
  ASSERT_EQ(m.e.get_int_fr_array(65, tenths), 0);
  // Tenths are truncated toward zero: 97.737 dB gives 977, and -12.35 dB would give -123.
  for (int i = 0; i < 65; ++i) EXPECT_EQ(tenths[i], static_cast<int16_t>(std::trunc(fr[static_cast<size_t>(i)] * 10.0f)));
  // A curve that is not a number becomes 0, never an undefined conversion.
  float nan_rec[65];
  // A NaN receiver curve makes every dB point NaN; tenths[30] checks that such a point converts to
  // 0.
  for (float& v : nan_rec) v = std::numeric_limits<float>::quiet_NaN();
  ASSERT_EQ(m.e.set_rec_response(nan_rec), 0);
  ASSERT_EQ(m.e.get_int_fr_array(65, tenths), 0);
  EXPECT_EQ(tenths[30], 0);
}

// ---- AutoFit ----------------------------------------------------------------------------------

brisko::Brisko_Target target(float g50, float g80, int16_t mpo = 110, int16_t reserve = 0) {
  // The same gain at all 11 target points for each level; {} zeroes every other field.
  brisko::Brisko_Target t{};
  for (int k = 0; k < 11; ++k) {
    t.sng50[k] = g50;
    t.sng80[k] = g80;
  }
  t.MPO = mpo;
  t.ResGain = reserve;
  return t;
}

TEST(BriskoAutoFit, ExtremesOfTheMatrixAndEqualiserSteps) {
  {
    SCOPED_TRACE("targets far below the response");
    Model m;
    ASSERT_EQ(m.fit(target(-100, -100)), 0);
    // Pins the fit at 67 model runs.
    EXPECT_EQ(m.runs, 67);
    // Matrix code 41 and every band at 0 are where the fit stops for targets far below the
    // response.
    EXPECT_EQ(m.p().matrix_gain[0], 41);
    for (int b = 0; b < 12; ++b) EXPECT_EQ(m.band(b), 0) << b;
  }
  {
    SCOPED_TRACE("targets far above the response");
    Model m;
    ASSERT_EQ(m.fit(target(100, 100, 200)), 0);
    EXPECT_EQ(m.p().matrix_gain[0], 0);
    for (int b = 0; b < 12; ++b) EXPECT_EQ(m.band(b), 20) << b;
    // A wanted output of 200 lies far above the response and gives MPO level 0, while 20 gives the
    // top level 11.
    EXPECT_EQ(m.p().MPO_level[0], 0) << "far below the wanted output";
    ASSERT_EQ(m.fit(target(100, 100, 20)), 0);
    EXPECT_EQ(m.p().MPO_level[0], 11) << "far above it";
  }
}

TEST(BriskoAutoFit, WritesProgramZeroOnly) {
  Model m;
  m.e.sides.active_program[0] = 2;
  m.p().input_mux[0] = 3;
  m.p().time_const[0] = 9;
  m.p().Noise_Reduction[0] = 2;
  // 135 words are 27 fields of 5 programs; word 5k + p is field k of program p.
  std::vector<int16_t> before_words(m.e.params[0], m.e.params[0] + 135);
  const Brisko_Config config = m.c();
  ASSERT_EQ(m.fit(target(20, 10, 105)), 0);
  // The fit makes program 0 active, keeps program 0's input mode and time constant, clears noise
  // reduction and sets every threshold to 1.
  EXPECT_EQ(m.e.sides.active_program[0], 0);
  EXPECT_EQ(m.p().input_mux[0], 3);
  EXPECT_EQ(m.p().time_const[0], 9);
  EXPECT_EQ(m.p().Noise_Reduction[0], 0);
  for (int16_t* t : {m.p().CA_threshold, m.p().CB_threshold, m.p().CC_threshold, m.p().CD_threshold})
    EXPECT_EQ(t[0], 1);
  for (int k = 0; k < 27; ++k)
    for (int p = 1; p < 5; ++p) EXPECT_EQ(m.e.param(0, k, p), before_words[5 * k + p]) << k << " " << p;
  // The configuration must come back byte for byte, even though the fit changes the volume control
  // while it runs.
  EXPECT_EQ(std::memcmp(&m.c(), &config, sizeof config), 0);
  for (int16_t* r : {m.p().CA_ratio, m.p().CB_ratio, m.p().CC_ratio, m.p().CD_ratio}) {
    EXPECT_GE(r[0], 0);
    EXPECT_LE(r[0], 15);
  }
}

// The reserve gain sets the volume control during the fit and is undone before the output
// limit is fitted.
TEST(BriskoAutoFit, ReserveGainOnTheVolumeControl) {
  struct Case {
    int16_t vc_map;
    float during;
  };
  // With the volume control mapped, reserve 10 puts the control 6 steps of -1.613 dB down during
  // the fit; unmapped, it adds nothing.
  for (const Case& c : {Case{1, static_cast<float>(6 * -1.613)}, Case{0, 0.0f}}) {
    Model m;
    m.c().VC_MAP = c.vc_map;
    m.c().VC_pos = 3;
    ASSERT_EQ(m.fit(target(20, 10, 110, 10)), 0);
    // Runs 0-65 still see the reserve; only the last run, index 66, sees the caller's position 3.
    ASSERT_EQ(m.vc_during.size(), 67u);
    EXPECT_FLOAT_EQ(m.vc_during.front(), c.during);
    EXPECT_FLOAT_EQ(m.vc_during[65], c.during);
    EXPECT_FLOAT_EQ(m.vc_during.back(), c.vc_map == 1 ? static_cast<float>(3 * -1.613) : 0.0f);
    EXPECT_EQ(m.c().VC_MAP, c.vc_map);
    EXPECT_EQ(m.c().VC_pos, 3);
  }
}

TEST(BriskoAutoFit, TargetsThatAreNotNumbers) {
  Model m;
  brisko::Brisko_Target t = target(20, 10);
  // NaN at 50 dB point 1 leaves band 1 at its top code 20; infinity at 80 dB point 2 gives ratio
  // code 0 for channel A.
  t.sng50[1] = std::numeric_limits<float>::quiet_NaN();  // band 1 and one matrix deviation
  t.sng80[2] = std::numeric_limits<float>::infinity();
  ASSERT_EQ(m.fit(t), 0);
  EXPECT_EQ(m.p().BEQ1_gain[0], 20);
  EXPECT_EQ(m.p().CA_ratio[0], 0);
  Model inf;
  t = target(-std::numeric_limits<float>::infinity(), 10);
  ASSERT_EQ(inf.fit(t), 0);
  // A target of minus infinity drives the matrix to code 41, as the target of -100 does.
  EXPECT_EQ(inf.p().matrix_gain[0], 41);
}

// The output-limit step with Brisko's 2-dB steps and its twelve levels.
TEST(BriskoAutoFit, OutputLimitFromTheMeanAtNinety) {
  struct Case {
    float mean;
    int16_t mpo;
    int16_t level;
  };
  for (const Case& c : {Case{99.0f, 100, 1}, Case{98.0f, 100, 0}, Case{97.5f, 100, 0}, Case{100.9f, 100, 1},
                        Case{102.0f, 100, 2}, Case{120.0f, 100, 11}, Case{140.0f, 100, 11}}) {
    // Only points 28, 36 and 44 carry the level, so their mean is c.mean.
    float r[65] = {};
    r[28] = r[36] = r[44] = c.mean;
    // Against 100 dB in 2-dB steps: 102 is one step up and gives level 2, 99 is less than a step
    // below and gives 1, 98 is a full step below and gives 0, and 140 caps at 11.
    EXPECT_EQ(dcommon::autofit::mpo_from_response(r, c.mpo, 2, 11), c.level) << c.mean;
  }
}

}  // namespace
