// CorvaneEG's response model and AutoFit on the shared model core, through the engine with
// CorvaneEG's traits in simulation: the rules of its settings (low cut, preamplifier by input,
// version-258 thresholds, high cut, analog and digital volume control, per-side saturation and
// curves), and the fit of program 0 with its run count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "drivers_common/quorl_line.h"
#include "drivers_common/response_model.h"
#include "eg_fields.h"

#define CORVANEEG_TYPES_ONLY
#include "CorvaneEG.h"

namespace corvaneeg {
// Declared here so the test can build an engine straight from CorvaneEG's traits, since the header
// is included with CORVANEEG_TYPES_ONLY.
const dcommon::quorl::Traits& traits();
}

namespace {

using namespace corvaneeg;
using dcommon::quorl::Engine;
namespace model = dcommon::model;

// Wraps one engine on interface type 2 and records every model run, so each test can check what
// the model was given after a curve() or auto_fit call.
struct Model {
  Engine e{traits(), dcommon::LinkConfig{}};
  int runs = 0;
  model::ModelInputs last;
  Model() {
    EXPECT_EQ(e.set_interface_type(2), 0);
    EXPECT_EQ(e.initialize(), 0);
    // Replaces the engine's model hook: each run bumps runs and copies its inputs into last, which
    // the AutoFit tests use to count evaluations and read vc_db.
    e.on_model_run = [this](const model::ModelInputs& in, int16_t) {
      ++runs;
      last = in;
    };
  }
  // Returns a reference into side s's currently active program, so after active_program changes
  // the same key points at another program.
  int16_t& p(int k, int s = 0) { return e.param(s, k, e.sides.active_program[s]); }
  // offset is a byte offset into the config record, taken with offsetof(EG_Config, field).
  int16_t& cfg(size_t offset, int s = 0) { return e.config_word(s, static_cast<uint16_t>(offset)); }
  // Also triggers one model run, so last reflects this level and side once it returns.
  std::vector<float> curve(int16_t level, int16_t side = 0) {
    std::vector<float> r(model::kPoints);
    EXPECT_EQ(e.get_fr_array_side(level, r.data(), side), 0);
    return r;
  }
};

TEST(CorvaneEGModel, InputSettings) {
  Model m;
  struct Case {
    int16_t mux;
    float preamp_db;
  };
  m.p(kPreamp0) = 2;  // 15 dB
  m.p(kPreamp1) = 7;  // 30 dB
  // Mux 0, 1, 4 and 5 take preamp0 (15 dB), 2 and 3 take preamp1 (30 dB), and 6 and 9 take no
  // preamp at all.
  for (const Case& c : {Case{0, 15}, Case{1, 15}, Case{4, 15}, Case{5, 15}, Case{2, 30}, Case{3, 30}, Case{6, 0},
                        Case{9, 0}}) {
    m.p(kInputMux) = c.mux;
    m.curve(60);
    EXPECT_FLOAT_EQ(m.last.preamp_db, c.preamp_db) << c.mux;
  }
  // Threshold code 3 gives a 60 dB knee, which is 45 + 3 * 5.
  m.p(kThreshold) = 3;
  m.p(kCR3) = 6;
  m.p(kLowCut) = 3;
  m.p(kMatrix) = 20;
  m.curve(60);
  EXPECT_EQ(m.last.knee_db, 60);
  EXPECT_FLOAT_EQ(m.last.ratio[2], 4.0f);
  EXPECT_FLOAT_EQ(m.last.low_cut_hz, 1000.0f);
  EXPECT_FLOAT_EQ(m.last.matrix_db, -20.0f);
}

// At the low-cut frequency the signal is 3 dB down; two octaves above, less than 0.02 dB;
// two octaves below, about 24 dB.
TEST(CorvaneEGModel, LowCutShape) {
  Model m;
  m.p(kLowCut) = 3;  // 1000 Hz, grid point 28
  m.curve(60);
  model::ModelInputs flat = m.last;
  // A near-zero cut makes p the response without the filter, so h / p isolates the low cut alone.
  flat.low_cut_hz = 0.001f;
  float h[model::kPoints], p[model::kPoints];
  model::low_cut_front_end(m.last, m.e.sides.mic[0], 60, h);
  model::low_cut_front_end(flat, m.e.sides.mic[0], 60, p);
  auto db = [&](int i) { return 20 * std::log10(h[i] / p[i]); };
  // Points 28, 52 and 4 lie 12 grid points apart per octave, so -24.1 dB two octaves down is about
  // 12 dB per octave.
  EXPECT_NEAR(db(28), -3.0103, 0.01);
  EXPECT_GT(db(52), -0.02);
  EXPECT_NEAR(db(4), -24.1, 0.1);
}

TEST(CorvaneEGModel, Version258ThresholdsAndHighCut) {
  Model m;
  // Sets detect[0]'s algorithm version, then returns the 90 dB curve together with the first four
  // knee offsets.
  auto at = [&](int major, int minor) {
    m.e.detect[0].AlgVer_Major = static_cast<int16_t>(major);
    m.e.detect[0].AlgVer_Minor = static_cast<int16_t>(minor);
    const std::vector<float> r = m.curve(90);
    return std::pair{r, std::vector<float>(m.last.knee_offset, m.last.knee_offset + 4)};
  };
  for (int c = 0; c < 4; ++c) m.p(kCR1 + c) = 6;
  // 1.2 is version 258 (1 * 256 + 2), and only that version gets non-zero knee offsets; 1.1 and
  // 1.3 give identical curves.
  const auto v257 = at(1, 1), v258 = at(1, 2), v259 = at(1, 3);
  EXPECT_EQ(v258.second, (std::vector<float>{2, -2, -8, -13}));
  EXPECT_EQ(v257.second, (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(v257.first, v259.first);
  EXPECT_NE(v257.first, v258.first);

  const std::vector<float> open = m.curve(50);
  m.p(kHighCut) = 6;
  const std::vector<float> cut = m.curve(50);
  // High-cut code 6 lowers point 64 by 26.5 dB but leaves point 20 as it was.
  EXPECT_NEAR(cut[64] - open[64], -26.5, 0.001) << "band 12";
  EXPECT_NEAR(cut[20], open[20], 0.001) << "bands 1 to 3 untouched";
}

TEST(CorvaneEGModel, VolumeControl) {
  Model m;
  const std::vector<float> top = m.curve(50);
  m.cfg(offsetof(EG_Config, VC_pos)) = 4;
  EXPECT_EQ(m.curve(50), top) << "VC_MAP 0 ignores the position";
  m.cfg(offsetof(EG_Config, VC_MAP)) = 1;
  m.cfg(offsetof(EG_Config, VC_Stepsize)) = 0;
  // Stepsize 0 is 1.5625 dB a position, so position 4 is 4 * 1.5625 = 6.25 dB down.
  EXPECT_NEAR(m.curve(50)[64] - top[64], -6.25, 0.001) << "analog, 1.5625 dB a position";

  // Digital, 5 steps of 2 dB: position 3 is -6 dB; position 8 is beyond the steps and goes to 0.
  m.cfg(offsetof(EG_Config, VC_Mode)) = 1;
  m.cfg(offsetof(EG_Config, VC_NumSteps)) = 0;
  m.cfg(offsetof(EG_Config, VC_Stepsize)) = 1;
  m.cfg(offsetof(EG_Config, VC_pos)) = 3;
  EXPECT_NEAR(m.curve(50)[64] - top[64], -6.0, 0.001);
  m.cfg(offsetof(EG_Config, VC_pos)) = 8;
  EXPECT_EQ(m.curve(50), top);
  // The out-of-range position 8 reads back as 0 in the config.
  EG_Config c;
  m.e.get_config(1, &c);
  EXPECT_EQ(c.VC_pos, 0);
}

TEST(CorvaneEGModel, SidesCurvesAndSaturation) {
  Model m;
  const std::vector<float> right = m.curve(90, 1);
  // Saturation is kept per side: changing side 0's value changes only the left curve.
  m.e.saturation[0] = 1000;
  const std::vector<float> left = m.curve(90, 0);
  EXPECT_NE(left, right);
  EXPECT_EQ(m.curve(90, 1), right) << "the other side keeps its saturation";
  // Zero and negative saturation must still yield finite levels, with no division blow-up.
  for (int32_t sat : {0, -5}) {
    m.e.saturation[0] = sat;
    for (float v : m.curve(90, 0)) EXPECT_TRUE(std::isfinite(v)) << sat;
  }

  float mic[model::kPoints];
  std::fill(mic, mic + model::kPoints, -40.0f);
  // Sets side 1's microphone curve; side 0 keeps its default of -54.9 at point 10.
  ASSERT_EQ(m.e.set_curve_side(true, mic, 1), 0);
  EXPECT_FLOAT_EQ(m.e.sides.mic[1][10], -40.0f);
  EXPECT_FLOAT_EQ(m.e.sides.mic[0][10], -54.9f);
  // Side 2 and side -1 are both rejected with 3.
  EXPECT_EQ(m.e.set_curve_side(true, mic, 2), 3);
  float out[model::kPoints];
  EXPECT_EQ(m.e.get_fr_array_side(60, out, -1), 3);
  int16_t tenths[model::kPoints];
  EXPECT_EQ(m.e.get_int_fr_array_side(60, tenths, 1), 0);
  // The integer array is in tenths of a dB, truncated toward zero from the float response.
  EXPECT_EQ(tenths[30], static_cast<int16_t>(std::trunc(m.e.response[30] * 10.0f)));
}

// ---- AutoFit ---------------------------------------------------------------------------------------

EG_Target target(float s50, float s80) {
  // Eleven target points, every TK at 50, MPO 110 and SpeechTK 60.
  EG_Target t{};
  for (int k = 0; k < 11; ++k) {
    t.sng50[k] = s50;
    t.sng80[k] = s80;
  }
  for (int16_t& tk : t.TK) tk = 50;
  t.MPO = 110;
  t.SpeechTK = 60;
  return t;
}

TEST(CorvaneEGAutoFit, RunsAndTargetRules) {
  Model m;
  // Starts from program 3 to show that the fit switches the side to program 0.
  m.e.sides.active_program[0] = 3;
  EG_Target t = target(20, 30);
  const float falling[5] = {30, 25, 20, 15, 10};
  std::copy(falling, falling + 5, t.sng50);
  // Point 9 becomes point 8's 20 minus 2, giving 18, and point 10 becomes 20 minus 6, giving 14.
  t.sng50[9] = t.sng50[10] = 99;
  ASSERT_EQ(m.e.auto_fit(1, 1, &t), 0);
  EXPECT_EQ(m.runs, 13);
  EXPECT_EQ(m.e.sides.active_program[0], 0);
  const EG_Target& kept = stored_target(0);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(kept.sng50[k], 10) << k;
  EXPECT_EQ(kept.sng50[9], 18) << "4000 Hz minus 2";
  EXPECT_EQ(kept.sng50[10], 14) << "minus 6";
  EXPECT_EQ(t.sng50[0], 30) << "the caller's record is not changed";
  EXPECT_EQ(m.p(kLowCut), 2) << "ManID 1";

  // ManID 2 stores the target as given and leaves the low cut at 0.
  ASSERT_EQ(m.e.auto_fit(1, 2, &t), 0);
  EXPECT_EQ(stored_target(0).sng50[0], 30);
  EXPECT_EQ(m.p(kLowCut), 0);
}

TEST(CorvaneEGAutoFit, ReserveOnTheVolumeControl) {
  struct Case {
    int16_t map, mode, stepsize;
    float vc_db;  // during the fit, ResGain 8
  };
  // With ResGain 8, analog stepsize 0 gives 8 * 1.5625 = 12.5 dB, stepsize 1 gives 10 dB and
  // stepsize 5 gives none; VC_MAP 0 gives none; digital stepsize 1 gives 8 dB.
  for (const Case& c : {Case{1, 0, 0, -12.5f}, Case{1, 0, 1, -10.0f}, Case{1, 0, 5, 0.0f}, Case{0, 0, 0, 0.0f},
                        Case{1, 1, 1, -8.0f}}) {
    Model m;
    m.cfg(offsetof(EG_Config, VC_MAP)) = c.map;
    m.cfg(offsetof(EG_Config, VC_Mode)) = c.mode;
    m.cfg(offsetof(EG_Config, VC_Stepsize)) = c.stepsize;
    m.cfg(offsetof(EG_Config, VC_NumSteps)) = 4;
    EG_Target t = target(20, 30);
    t.ResGain = 8;
    ASSERT_EQ(m.e.auto_fit(1, 0, &t), 0);
    EXPECT_NEAR(m.last.vc_db, c.vc_db, 0.001) << c.map << c.mode << c.stepsize;
    // The reserve applies only during the fit: VC_MAP stays as set and VC_pos ends at 0.
    EXPECT_EQ(m.cfg(offsetof(EG_Config, VC_MAP)), c.map);
    EXPECT_EQ(m.cfg(offsetof(EG_Config, VC_pos)), 0);
  }
}

TEST(CorvaneEGAutoFit, RatiosAndThreshold) {
  // NaN and negative ratios map to code 0, and infinity maps to code 6.
  EXPECT_EQ(ratio_index(std::nanf("")), 0);
  EXPECT_EQ(ratio_index(INFINITY), 6);
  EXPECT_EQ(ratio_index(-3), 0);
  Model m;
  EG_Target t = target(20, 30);
  t.Use_CR = 1;
  const float cr[4] = {1.0f, 1.2f, 2.0f, 3.5f};
  std::copy(cr, cr + 4, t.CR);
  t.TK[2] = 20;  // raised to 30
  ASSERT_EQ(m.e.auto_fit(256, 0, &t), 0);
  // Ratios 1.0, 1.2, 2.0 and 3.5 become codes 0, 1, 4 and 6.
  EXPECT_EQ(std::vector<int16_t>({m.p(kCR1), m.p(kCR2), m.p(kCR3), m.p(kCR4)}), (std::vector<int16_t>{0, 1, 4, 6}));
  EXPECT_EQ(m.p(kThreshold), 0) << "(30 - 45) / 5 from TK[2]";
  ASSERT_EQ(m.e.auto_fit(258, 0, &t), 0);
  EXPECT_EQ(m.p(kThreshold), 3) << "(60 - 45) / 5 from SpeechTK";

  // Equal targets: an infinite ratio, code 6; falling ones: a negative ratio, code 0.
  t = target(20, 20);
  // Only point 8 falls (80 dB target under the 50 dB one), so CR4 gets code 0 while CR1 gets 6
  // from equal targets.
  t.sng80[8] = 10;
  ASSERT_EQ(m.e.auto_fit(1, 0, &t), 0);
  EXPECT_EQ(m.p(kCR1), 6);
  EXPECT_EQ(m.p(kCR4), 0);
  // A ratio of 0 with the compression correction leaves the bands as the search set them.
  t = target(20, 30);
  t.Use_CR = 1;
  ASSERT_EQ(m.e.auto_fit(257, 0, &t), 0);
  for (int b = 0; b < 12; ++b) EXPECT_GE(m.p(kBand1 + b), 0);
}

TEST(CorvaneEGAutoFit, EqualiserLimits) {
  Model m;
  // Targets far below the aid drive every band to 0 except band 8, which is left at 1.
  EG_Target t = target(-60, -50);  // every excess far above 29 dB
  ASSERT_EQ(m.e.auto_fit(1, 0, &t), 0);
  for (int b = 0; b < 12; ++b) EXPECT_EQ(m.p(kBand1 + b), b == 7 ? 1 : 0) << b;
  t = target(90, 95);  // no excess: every band at 15 but band 1 (band 2 - 1) and the falling top
  ASSERT_EQ(m.e.auto_fit(1, 0, &t), 0);
  EXPECT_EQ(m.p(kBand1), 14);
  for (int b = 1; b < 10; ++b) EXPECT_EQ(m.p(kBand1 + b), 15) << b;
  EXPECT_EQ(m.p(kBand1 + 10), 13);
  EXPECT_EQ(m.p(kBand1 + 11), 9);
}

// Replaces Model's hook: on the second run it takes the truncated maximum of response points 16 to
// 52.
TEST(CorvaneEGAutoFit, OutputLimit) {
  // m is the peak of the 90 dB run, the first of the fit.
  Model m;
  float peak = 0;
  m.e.on_model_run = [&](const model::ModelInputs&, int16_t) {
    if (++m.runs == 2) {
      peak = m.e.response[16];
      for (int i = 17; i <= 52; ++i)
        if (m.e.response[i] > peak) peak = std::trunc(m.e.response[i]);
      peak = std::trunc(peak);
    }
  };
  EG_Target t = target(20, 30);
  ASSERT_EQ(m.e.auto_fit(1, 0, &t), 0);
  const int top = static_cast<int>(peak);
  struct Case {
    int below;
    int16_t level;
  };
  // MPO is set to the peak minus below: from 3 dB over to 3 dB under gives level 1, 4 or more over
  // gives 0, 4 under gives 2 and 20 under gives 6.
  for (const Case& c : {Case{-3, 1}, Case{3, 1}, Case{0, 1}, Case{-4, 0}, Case{-40, 0}, Case{4, 2}, Case{20, 6}}) {
    t.MPO = static_cast<int16_t>(top - c.below);
    ASSERT_EQ(m.e.auto_fit(1, 0, &t), 0);
    EXPECT_EQ(m.p(kMpo), c.level) << c.below;
  }
}

}  // namespace
