// Veltra4 response model and AutoFit: the shared model with the Veltra4 rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "v4.h"

using namespace v4;

namespace {

// Works on side 0 of a Core with its defaults; at(level) runs compute_response for one input level
// and copies the 65 points out.
class V4Model : public ::testing::Test {
 protected:
  void SetUp() override { core.init_defaults(); }
  Veltra4_Params& prm() { return core.params[0]; }
  Veltra4_Config& cfg() { return core.config[0]; }
  std::vector<float> at(int16_t level) {
    core.compute_response(level);
    return std::vector<float>(core.response, core.response + 65);
  }
  Core core;
};

// Each case sets up a reference and a change from the defaults and states by how many dB the
// changed response lies above the reference: at the listed points, or at every point.
struct ModelCase {
  const char* name;
  std::function<void(Core&)> reference, change;
  int16_t level;
  std::vector<std::pair<int, float>> shift;  // empty: all_points at every point
  float all_points;
  float tolerance;
};

// Leaves the defaults as they are, for cases whose reference is the plain default.
void none(Core&) {}

// Point 28 is 1 kHz and 12 points make an octave, so the pair's 6 dB per octave shows as -12.22,
// -6.20, -0.18; step size 2 gives 3 dB steps, four of them -12 dB everywhere, analog range 2 at
// position 8 gives -7.5 dB, and with VC_Enable 0 VC_Pos changes nothing.
TEST_F(V4Model, Cases) {
  auto& P = core.params[0];
  auto& C = core.config[0];
  // Cases whose change matches the reference within 1e-5 show one setting acting as another: the
  // reversed trimmer makes Low_Cut 1 act as 4, T2_POS 9 as MPO_level 0, step size 9 as 5, and
  // Dir_Spacing 12 as 7.
  const ModelCase kCases[] = {
      {"directional pair 10 mm: -12.2 dB at 1 kHz, 6 dB per octave", none,
       [&](Core&) { P.input_mux[0] = 4, C.Dir_Spacing = 5; }, 50,
       {{28, -12.22f}, {40, -6.20f}, {52, -0.18f}}, 0, 0.06f},
      {"digital volume control: 4 steps of 3 dB", none,
       [&](Core&) { C.VC_Enable = 1, C.VC_Mode = 1, C.VC_DigitalStepSize = 2, C.VC_Pos = 4; }, 50, {}, -12, 2e-3f},
      {"volume control disabled: VC_Pos has no effect", none,
       [&](Core&) { C.VC_Enable = 0, C.VC_Mode = 1, C.VC_DigitalStepSize = 2, C.VC_Pos = 4; }, 50, {}, 0, 1e-5f},
      {"analog volume control: range 2, position 8", none,
       [&](Core&) { C.VC_Enable = 1, C.VC_Mode = 0, C.VC_AnalogRange = 2, C.VC_Pos = 8; }, 50, {}, -7.5f, 2e-3f},
      {"trimmer 1 reversed at 2 selects low cut 4 (1500 Hz) whatever Low_Cut holds",
       [&](Core&) { P.Low_Cut[0] = 4; }, [&](Core&) { C.MAP_LC = 1, C.T1_DIR = 1, C.T1_POS = 2, P.Low_Cut[0] = 1; },
       50, {}, 0, 1e-5f},
      {"trimmer 2 at its position (direction not positive) selects the knee and the high cut",
       [&](Core&) { P.C2_ratio[0] = P.C3_ratio[0] = 4, P.threshold[0] = 2, P.High_Cut[0] = 2; },
       [&](Core&) { P.threshold[0] = 6, P.High_Cut[0] = 0, C.MAP_TK = C.MAP_HC = 2, C.T2_DIR = -1, C.T2_POS = 2; },
       80, {}, 0, 1e-5f},
      {"half the receiver saturation lowers the output limit by 6.02 dB", none,
       [&](Core& c) { c.rec_saturation[0] /= 2; }, 140, {}, -6.0206f, 2e-3f},
      {"a trimmer position beyond its travel selects the table's first entry",
       [&](Core&) { P.MPO_level[0] = 0; }, [&](Core&) { C.MAP_MPO = 2, C.T2_DIR = 1, C.T2_POS = 9; }, 140, {}, 0,
       1e-5f},
      {"a step size beyond the table acts as 6 dB",
       [&](Core&) { C.VC_Enable = 1, C.VC_Mode = 2, C.VC_DigitalStepSize = 5, C.VC_Pos = 2; },
       [&](Core&) { C.VC_DigitalStepSize = 9; }, 50, {}, 0, 1e-5f},
      {"a spacing beyond the table acts as 14 mm", [&](Core&) { P.input_mux[0] = 4, C.Dir_Spacing = 7; },
       [&](Core&) { C.Dir_Spacing = 12; }, 50, {}, 0, 1e-5f},
  };
  // Each case restarts from defaults, applies its reference and then the change on top, so the
  // change edits only what it names and inherits the rest of the reference.
  for (const ModelCase& k : kCases) {
    SCOPED_TRACE(k.name);
    core.init_defaults();
    k.reference(core);
    const auto ref = at(k.level);
    k.change(core);
    const auto got = at(k.level);
    if (k.shift.empty()) {
      for (int i = 0; i < 65; ++i) EXPECT_NEAR(got[i] - ref[i], k.all_points, k.tolerance) << "point " << i;
    }
    for (const auto& [point, db] : k.shift) EXPECT_NEAR(got[point] - ref[point], db, k.tolerance) << "point " << point;
  }
}

// Ratio index 0 compresses nothing; the Veltra4 shaping shows between 250 and 1200 Hz.
TEST_F(V4Model, DefaultProgramIsLinearBelowTheLimit) {
  // Raising the input from 20 to 50 dB lifts each point by exactly 30 dB, so nothing compresses at
  // the default settings.
  const auto r20 = at(20), r50 = at(50);
  for (int i = 0; i < 65; ++i) EXPECT_NEAR(r50[i] - r20[i], 30.0f, 2e-3) << i;
  struct P { int i; float v; };
  for (const P& p : {P{0, 73.1525f}, P{6, 83.0062f}, P{21, 89.3035f}, P{26, 88.2513f}, P{28, 87.6830f},
                     P{30, 86.9721f}, P{64, 46.3970f}})
    EXPECT_NEAR(r50[p.i], p.v, 1e-3) << p.i;
}

TEST(V4FitIndices, NearestEntries) {
  struct T { int tk; int16_t index; };
  for (const T& c : {T{52, 2}, T{47, 1}, T{45, 1}, T{42, 0}, T{30, 0}, T{80, 6}, T{70, 6}, T{67, 5}})
    EXPECT_EQ(nearest_threshold_index(c.tk), c.index) << c.tk;
  struct R { float cr; int16_t index; };
  // The ratio index rises with the ratio: 0.5 gives 0, 1.07 gives 1, 2.0 gives 4, the 2:1 AutoFit
  // yields in the exports test, and 5.0 gives 6.
  for (const R& c : {R{1.3f, 2}, R{3.0f, 5}, R{5.0f, 6}, R{0.5f, 0}, R{1.07f, 1}, R{2.0f, 4}})
    EXPECT_EQ(nearest_ratio_index(c.cr), c.index) << c.cr;
}

// Channel growth from the 50 and 80 dB targets: sng80 - sng50 of each pair gives R = 30 / (30 +
// difference) on the fit's own table (2.56 and 4.1 at the top).
TEST(V4FitIndices, RatiosFromTargets) {
  struct C { float diff[4]; int16_t ratios[4]; };
  const C kCases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}},          // 30 dB of growth: R = 1
      {{-15, -30, -40, -22}, {4, 6, 0, 6}},  // 2:1; no growth (R infinite); less output (R < 0); R = 3.75
      {{-18.3f, -17.7f, -4, -9}, {5, 5, 1, 2}},  // R = 2.564, 2.44, 1.15, 1.43
      {{-20.983f, 0, 0, 0}, {5, 0, 0, 0}},        // R = 3.327: 2.56 of this table (the model's: 4.0)
  };
  for (const C& c : kCases) {
    Veltra4_Target t{};
    // sng50 is 20 everywhere and each channel's two bands get sng80 = 20 + diff; e.g. diff -15
    // gives R = 30 / 15 = 2, index 4, and C2_ratio[1] = 9 is a marker that must survive.
    for (int e = 0; e < 11; ++e) t.sng50[e] = 20;
    static constexpr int kPairs[4][2] = {{1, 2}, {4, 5}, {6, 7}, {8, 9}};
    for (int ch = 0; ch < 4; ++ch)
      for (int e : kPairs[ch]) t.sng80[e] = 20 + c.diff[ch];
    Veltra4_Params p{};
    p.C2_ratio[1] = 9;
    ratios_from_targets(p, t);
    const int16_t got[4] = {p.C1_ratio[0], p.C2_ratio[0], p.C3_ratio[0], p.C4_ratio[0]};
    EXPECT_EQ(std::vector<int16_t>(got, got + 4), std::vector<int16_t>(c.ratios, c.ratios + 4)) << c.diff[0];
    EXPECT_EQ(p.C2_ratio[1], 9) << "program 0 only";
  }
}

// A sloping target rising to 28 dB at band 7 for 50 dB input and lower for 80 dB, with knee 52
// (threshold index 2 in the nearest-index test), output limit 110 and ResGain 10.
Veltra4_Target mild_loss() {
  Veltra4_Target t{};
  const float g50[11] = {5, 8, 12, 16, 20, 24, 26, 28, 27, 24, 20};
  const float g80[11] = {2, 4, 6, 8, 10, 12, 14, 16, 15, 13, 10};
  std::memcpy(t.sng50, g50, sizeof g50);
  std::memcpy(t.sng80, g80, sizeof g80);
  t.TK = 52;
  t.MPO = 110;
  t.ResGain = 10;
  return t;
}

std::vector<int> program(const Veltra4_Params& p, int g) {
  std::vector<int> v;
  // Reads entry g of each per-program array starting at BEQ1_gain, so it relies on the
  // numberOfProgParams fields being consecutive int16_t[5] arrays; the ceiling test reads index 21
  // as the matrix gain and 0-11 as the band gains.
  const int16_t* f = &p.BEQ1_gain[0];
  for (int k = 0; k < numberOfProgParams; ++k) v.push_back(f[5 * k + g]);
  return v;
}

using V4AutoFit = V4Model;

TEST_F(V4AutoFit, FitsProgramZeroOnlyAndRestoresTheConfiguration) {
  // auto_fit switches side 0 to program 0, fits only that program and puts the VC settings back;
  // the expected row carries matrix gain 16 at index 21.
  core.active_program[0] = 3;
  cfg().VC_Enable = 1;
  cfg().VC_Mode = 1;
  cfg().VC_Pos = 7;
  const Veltra4_Params before = prm();
  const Veltra4_Config saved = cfg();
  core.target[0] = mild_loss();
  core.auto_fit();
  EXPECT_EQ(core.active_program[0], 0);
  for (int g = 1; g < 5; ++g) EXPECT_EQ(program(prm(), g), program(before, g)) << g;
  EXPECT_EQ(std::memcmp(&saved, &cfg(), sizeof saved), 0) << "configuration restored";
  EXPECT_EQ(program(prm(), 0),
            std::vector<int>({3, 4, 9, 12, 12, 11, 12, 14, 15, 15, 15, 15, 1, 3, 3, 3, 0, 0, 0, 1, 0, 16, 0, 0, 4, 4, 2}));
}

TEST_F(V4AutoFit, Cases) {
  struct Case {
    const char* name;
    std::function<void(Veltra4_Config&, Veltra4_Target&)> setup;
    std::function<void(const Veltra4_Params&)> check;
  };
  // CR 2 and 1.6 map to 4 and 3 and CR 1 to 0; TK 47 gives threshold index 1; with the trimmer
  // maps set threshold and MPO_level take 3 and the high-cut search starts at 3 and ends at 1; MPO
  // 90 gives index 4; the low cut stays 0 without isNL2 and starts from 1 with it.
  const Case kCases[] = {
      {"ratios taken from the target",
       [](Veltra4_Config&, Veltra4_Target& t) { t.useCR = 1, t.CR[0] = 2, t.CR[1] = 2, t.CR[2] = 1.6f, t.CR[3] = 1; },
       [](const Veltra4_Params& p) {
         EXPECT_EQ(std::vector<int>({p.C1_ratio[0], p.C2_ratio[0], p.C3_ratio[0], p.C4_ratio[0]}),
                   std::vector<int>({4, 4, 3, 0}));
       }},
      {"knee from the target", [](Veltra4_Config&, Veltra4_Target& t) { t.TK = 47; },
       [](const Veltra4_Params& p) { EXPECT_EQ(p.threshold[0], 1); }},
      {"trimmer-mapped settings: knee and output limit 3, the cut searches still run",
       [](Veltra4_Config& c, Veltra4_Target&) { c.MAP_TK = 1, c.MAP_MPO = 2, c.MAP_LC = 1, c.MAP_HC = 2; },
       [](const Veltra4_Params& p) {
         EXPECT_EQ(p.threshold[0], 3);
         EXPECT_EQ(p.MPO_level[0], 3);
         EXPECT_EQ(p.Low_Cut[0], 3);
         EXPECT_EQ(p.High_Cut[0], 1) << "searched from 3";
       }},
      {"output limit from the target", [](Veltra4_Config&, Veltra4_Target& t) { t.MPO = 90; },
       [](const Veltra4_Params& p) { EXPECT_EQ(p.MPO_level[0], 4); }},
      {"isNL2 0: the search keeps low cut 0", [](Veltra4_Config&, Veltra4_Target&) {},
       [](const Veltra4_Params& p) { EXPECT_EQ(p.Low_Cut[0], 0); }},
      {"isNL2: low cut from 1 up", [](Veltra4_Config&, Veltra4_Target& t) { t.isNL2 = 1; },
       [](const Veltra4_Params& p) { EXPECT_EQ(p.Low_Cut[0], 1); }},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    // Every case restarts from defaults and the mild-loss target, so setups do not carry over.
    core.init_defaults();
    core.target[0] = mild_loss();
    k.setup(cfg(), core.target[0]);
    core.auto_fit();
    k.check(prm());
  }
}

// The matrix gain ends at the side's ceiling, the bands lifted by half the difference.
TEST_F(V4AutoFit, CeilingAppliedLast) {
  core.target[0] = mild_loss();
  core.auto_fit();
  const auto free_fit = program(prm(), 0);
  // The free fit must stay below 30 for the ceiling to raise it; a free matrix gain of 16 would
  // give lift (30 - 16) / 2 = 7, turning a band value of 12 into min(15, 19) = 15.
  ASSERT_LT(prm().matrix_gain[0], 30);
  core.sides.ceiling[0] = 30;
  core.auto_fit();
  EXPECT_EQ(prm().matrix_gain[0], 30);
  const int lift = (30 - free_fit[21]) / 2;
  for (int b = 0; b < 12; ++b) EXPECT_EQ(program(prm(), 0)[b], std::min(15, free_fit[b] + lift)) << b;
}

// A step size outside 0..5 (the checks would correct it, the fit does not rely on that) takes
// the nearest table entry, in the reserve position as in the model.
TEST_F(V4AutoFit, DigitalStepSizeBeyondTheTable) {
  cfg().VC_Enable = 1;
  cfg().VC_Mode = 1;
  core.target[0] = mild_loss();
  core.target[0].ResGain = 12;
  struct C { int16_t outside, inside; };
  // 9 has to fit like 5 and -4 like 0, the nearest ends of the 0..5 table.
  for (const C& c : {C{9, 5}, C{-4, 0}}) {
    cfg().VC_DigitalStepSize = c.inside;
    core.auto_fit();
    const auto expected = program(prm(), 0);
    cfg().VC_DigitalStepSize = c.outside;
    core.auto_fit();
    EXPECT_EQ(program(prm(), 0), expected) << c.outside;
  }
}

}  // namespace
