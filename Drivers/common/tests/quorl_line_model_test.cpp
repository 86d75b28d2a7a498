// The Quorl-line response model and AutoFit on the engine with each driver's traits: the rules
// each driver adds to the shared model (volume control, MPO steps, notch, shaping, code
// clamping) and the fit of program 0 with its per-driver rows, watched through the engine's
// model-run hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "drivers_common/autofit_steps.h"
#include "drivers_common/quorl_line.h"
#include "drivers_common/shared_exports.h"

namespace quorlnr { const dcommon::quorl::Traits& traits(); }
namespace quorl { const dcommon::quorl::Traits& traits(); }
namespace quorldp8 { const dcommon::quorl::Traits& traits(); }
namespace kelvade { const dcommon::quorl::Traits& traits(); }

namespace {

using dcommon::quorl::Engine;
using dcommon::quorl::Traits;
using Curve = std::array<float, 65>;
using Target = driver_api::AutoFitTarget<void>;

const Traits& traits_of(const std::string& name) {
  if (name == "QuorlNR") return quorlnr::traits();
  if (name == "Quorl") return quorl::traits();
  if (name == "QuorlDP8") return quorldp8::traits();
  return kelvade::traits();
}
const char* const kAll[] = {"QuorlNR", "Quorl", "QuorlDP8", "Kelvade"};

// One driver's engine after the defaults step, side 0, with its runs counted.
struct Rig {
  const Traits& t;
  Engine e;
  int runs = 0;
  explicit Rig(const std::string& name) : t(traits_of(name)), e(t, dcommon::LinkConfig{}) {
    e.init_defaults();
    e.on_model_run = [this](const dcommon::model::ModelInputs&, int16_t) { ++runs; };
  }
  const dcommon::quorl::ImageMap& m() const { return t.image; }
  int16_t& p(int8_t k, int program = 0) { return e.param(0, k, program); }
  int16_t& c(uint16_t offset) { return e.config_word(0, offset); }
  int16_t& band(int b, int program = 0) { return p(static_cast<int8_t>(m().band1 + b), program); }
  Curve at(int16_t level) {
    e.compute_response(level);
    Curve r;
    std::memcpy(r.data(), e.response, sizeof e.response);
    return r;
  }
  // Program 0 as the fit starts it without trimmer maps, the output limit at code 0.
  void start_values() {
    p(m().low_cut) = 1;
    p(m().high_cut) = 0;
    p(m().threshold) = 1;
    for (int b = 0; b < 12; ++b) band(b) = 15;
    p(m().matrix_gain) = 5;
    p(m().crl) = p(m().crh) = 0;
    p(m().mpo_level) = 0;
  }
  // The fit, which never runs the model more than 41 times.
  void fit(const Target& target, int16_t manufacturer = 0) {
    runs = 0;
    ASSERT_EQ(e.auto_fit(1, manufacturer, &target), 0);
    EXPECT_LE(runs, 41);
  }
};

Target uniform_target(float sng50, float sng80, int16_t mpo) {
  Target t{};
  std::fill(std::begin(t.sng50), std::end(t.sng50), sng50);
  std::fill(std::begin(t.sng80), std::end(t.sng80), sng80);
  t.MPO = mpo;
  return t;
}

// ---- Model rules -------------------------------------------------------------------------------

// Ratio 1.0 compresses nothing; above 1 a loud input is compressed, and a channel whose level is
// at or below 0 dB is not reduced.
TEST(QuorlLineModel, Compressor) {
  for (const char* name : kAll) {
    SCOPED_TRACE(name);
    Rig r(name);
    r.p(r.m().matrix_gain) = 47;  // keeps the output limit out of reach
    r.p(r.m().threshold) = 0;
    const Curve lo = r.at(70), hi = r.at(90);
    for (int k = 0; k < 65; ++k) EXPECT_NEAR(hi[k] - lo[k], 20.0f, 1e-3) << k;
    r.p(r.m().crl) = r.p(r.m().crh) = 6;
    const Curve lo4 = r.at(70), hi4 = r.at(90);
    for (int k : {16, 28, 44, 58}) EXPECT_LT(hi4[k] - lo4[k], 15.0f) << k;

    r.p(r.m().threshold) = 6;
    const Curve quiet4 = r.at(20);
    r.p(r.m().crl) = r.p(r.m().crh) = 0;
    EXPECT_EQ(r.at(20), quiet4);
  }
}

// dB per volume-control position by driver, platform id, VC mode and range; VC_MAP 0 ignores
// the position.
TEST(QuorlLineModel, VolumeControlSteps) {
  struct Case {
    const char* driver;
    int16_t id, vc_mode, range;
    float step;
  };
  const Case cases[] = {
      {"QuorlNR", 16, 0, 0, -1.5625f}, {"QuorlNR", 16, 0, 7, -0.3125f}, {"QuorlNR", 22, 0, 1, -1.0f},
      {"QuorlNR", 22, 0, 4, -0.25f},   {"QuorlNR", 22, 1, 1, -3.0f},    {"QuorlNR", 16, 1, 3, -2.0f},
      {"Quorl", 9, 0, 2, -0.9375f},    {"Quorl", 11, 0, 2, -0.75f},     {"Quorl", 15, 0, 3, -0.5f},
      {"Quorl", 9, 1, 0, -3.0f},       {"QuorlDP8", 13, 0, 0, -1.5625f}, {"QuorlDP8", 11, 0, 0, -1.25f},
      {"QuorlDP8", 13, 1, 0, -1.5625f}, {"Kelvade", 18, 0, 1, -1.25f},  {"Kelvade", 16, 1, 1, -1.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " id " + std::to_string(c.id) + " mode " + std::to_string(c.vc_mode) +
                 " range " + std::to_string(c.range));
    Rig r(c.driver);
    r.e.platform_id[0] = c.id;
    r.e.vc_mode[0] = c.vc_mode;
    r.p(r.m().matrix_gain) = 47;
    r.c(r.m().vc_range) = c.range;
    r.c(r.m().vc_pos) = 31;
    const Curve off = r.at(50);
    r.c(r.m().vc_map) = 1;
    r.c(r.m().vc_pos) = 0;
    EXPECT_EQ(r.at(50), off);
    r.c(r.m().vc_pos) = 4;
    const Curve turned = r.at(50);
    for (int k : {0, 32, 64}) EXPECT_NEAR(turned[k] - off[k], 4 * c.step, 1e-3) << k;
  }
}

// QuorlNR's second configuration layout names a digital (1) or rocker (2) control: 4, 4, 3, 2
// and 2 dB per position by range, whatever Set_VC_Mode said; a linear one (0) keeps the rules
// above.
TEST(QuorlLineModel, SecondFirmwareSteppedControls) {
  struct Case {
    int16_t kind, vc_mode, range;
    float step;
  };
  const Case cases[] = {{1, 0, 0, -4.0f}, {2, 1, 1, -4.0f}, {1, 1, 2, -3.0f}, {2, 0, 3, -2.0f},
                        {1, 0, 4, -2.0f}, {0, 1, 0, -3.0f}, {0, 0, 2, -0.9375f}};
  const uint16_t kind_offset = static_cast<uint16_t>(quorlnr::traits().model->vc_kind);
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " mode " + std::to_string(c.vc_mode) + " range " +
                 std::to_string(c.range));
    Rig r("QuorlNR");
    r.e.vc_mode[0] = c.vc_mode;
    r.c(kind_offset) = c.kind;
    r.p(r.m().matrix_gain) = 47;
    r.c(r.m().vc_map) = 1;
    r.c(r.m().vc_range) = c.range;
    r.c(r.m().vc_pos) = 0;
    const Curve top = r.at(50);
    r.c(r.m().vc_pos) = 5;
    const Curve turned = r.at(50);
    for (int k : {0, 32, 64}) EXPECT_NEAR(turned[k] - top[k], 5 * c.step, 1e-3) << k;
  }
  for (const char* other : {"Quorl", "QuorlDP8", "Kelvade"}) EXPECT_LT(traits_of(other).model->vc_kind, 0) << other;
}

// MPO_level counts in 3-dB steps for QuorlNR at id 22 and Quorl at id 15, else in 4-dB steps.
TEST(QuorlLineModel, OutputLimitSteps) {
  struct Case {
    const char* driver;
    int16_t id;
    float code2_db;
  };
  const Case cases[] = {{"QuorlNR", 22, -6}, {"QuorlNR", 16, -8}, {"Quorl", 15, -6},
                        {"Quorl", 11, -8},   {"QuorlDP8", 13, -8}, {"Kelvade", 18, -8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " id " + std::to_string(c.id));
    Rig r(c.driver);
    r.e.platform_id[0] = c.id;
    r.p(r.m().preamp_gain0) = 7;
    r.p(r.m().matrix_gain) = 0;
    for (int b = 0; b < 12; ++b) r.band(b) = 15;
    r.p(r.m().mpo_level) = 0;
    const Curve full = r.at(110);  // every point at the limit
    r.p(r.m().mpo_level) = 2;
    const Curve lower = r.at(110);
    for (int k = 8; k <= 56; k += 8) EXPECT_NEAR(lower[k] - full[k], c.code2_db, 1e-3) << k;
  }
}

// Kelvade's notch row n takes 10 dB out of band 10 - n (from 0); the rest of the curve stays.
TEST(QuorlLineModel, KelvadeNotchRows) {
  struct Row {
    int16_t row;
    int first, last;  // the grid points of the band's plateau
  };
  const Row rows[] = {{1, 56, 58}, {2, 52, 55}, {3, 49, 51}, {4, 46, 47}, {5, 43, 44}, {6, 39, 41}};
  Rig r("Kelvade");
  r.p(r.m().matrix_gain) = 40;
  const Curve plain = r.at(50);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    r.p(r.m().fb_notch) = row.row;
    const Curve notched = r.at(50);
    int deepest = 0;
    for (int k = 0; k < 65; ++k)
      if (notched[k] - plain[k] < notched[deepest] - plain[deepest]) deepest = k;
    EXPECT_GE(deepest, row.first);
    EXPECT_LE(deepest, row.last);
    EXPECT_LT(notched[deepest] - plain[deepest], -6.0f);
    for (int k = 0; k <= 30; ++k) EXPECT_EQ(notched[k], plain[k]) << k;
  }
}

// Quorl's band 3 rises more steeply above point 20: Quorl and Kelvade differ only there.
TEST(QuorlLineModel, QuorlShaping) {
  Rig q("Quorl"), k("Kelvade");
  for (Rig* r : {&q, &k}) r->band(1) = 4;  // band 2 well below band 3
  const Curve a = q.at(50), b = k.at(50);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(a[i], b[i]) << i;
  for (int i : {21, 22}) EXPECT_GT(a[i] - b[i], 1.0f) << i;
  for (int i = 35; i < 65; ++i) EXPECT_NEAR(a[i], b[i], 1e-3) << i;
}

// Codes beyond the tables (slot 4 is not checked by the setters) are clamped to the tables; an
// input without a preamplifier rule takes 0 dB whatever ran before.
TEST(QuorlLineModel, CodesOutsideTheTables) {
  for (const char* name : kAll) {
    SCOPED_TRACE(name);
    Rig r(name);
    const auto& m = r.m();
    r.e.sides.active_program[0] = 4;
    struct Field {
      int8_t k;
      int16_t wild, clamped;
    };
    std::vector<Field> fields = {{m.low_cut, 9, 6},      {m.high_cut, -3, 0}, {m.threshold, 40, 6},
                                 {m.crl, 99, 6},         {m.crh, -1, 0},      {m.matrix_gain, 300, 47},
                                 {m.mpo_level, 32767, 6}, {m.preamp_gain0, -32768, 0}, {m.input_mux, 1, 1}};
    for (int b = 0; b < 12; ++b)
      fields.push_back({static_cast<int8_t>(m.band1 + b), static_cast<int16_t>(b % 2 ? 16 : -2),
                        static_cast<int16_t>(b % 2 ? 15 : 0)});
    if (m.fb_notch >= 0) fields.push_back({m.fb_notch, 9, 6});
    for (const Field& f : fields) r.p(f.k, 4) = f.wild;
    const Curve wild = r.at(60);
    for (float v : wild) EXPECT_TRUE(std::isfinite(v));
    for (const Field& f : fields) r.p(f.k, 4) = f.clamped;
    EXPECT_EQ(r.at(60), wild);

    r.p(m.preamp_gain0, 4) = 7;
    r.at(60);  // a run with 30 dB of preamplifier gain
    r.p(m.input_mux, 4) = 9;
    const Curve no_rule = r.at(60);
    r.p(m.input_mux, 4) = 1;
    r.p(m.preamp_gain0, 4) = 0;
    EXPECT_EQ(r.at(60), no_rule);
  }
}

// Curves that are not finite give no undefined conversion: the tenths stay in 16 bits (not a
// number: 0) and the fit ends with every value in its range.
TEST(QuorlLineModel, NonFiniteCurves) {
  for (const char* name : kAll) {
    SCOPED_TRACE(name);
    Rig r(name);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Curve mic, rec;
    for (int k = 0; k < 65; ++k) {
      mic[k] = k % 3 == 0 ? nan : k % 3 == 1 ? inf : -inf;
      rec[k] = k < 30 ? inf : -inf;
    }
    ASSERT_EQ(r.e.set_mic_response(mic.data()), 0);
    ASSERT_EQ(r.e.set_rec_response(rec.data()), 0);
    int16_t tenths[65];
    EXPECT_EQ(r.e.get_int_fr_array(50, tenths), 0);
    r.fit(uniform_target(nan, inf, 100));
    const auto& m = r.m();
    for (int8_t k : {m.low_cut, m.high_cut, m.crl, m.crh, m.mpo_level}) EXPECT_TRUE(r.p(k) >= 0 && r.p(k) <= 6);
    for (int b = 0; b < 12; ++b) EXPECT_TRUE(r.band(b) >= 0 && r.band(b) <= 15);
    EXPECT_TRUE(r.p(m.matrix_gain) >= 0 && r.p(m.matrix_gain) <= 47);
  }
}

TEST(QuorlLineModel, Tenths) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    float db;
    int16_t tenths;
  } cases[] = {{12.39f, 123}, {-0.05f, 0}, {-12.39f, -123}, {3276.7f, 32767}, {5000.0f, 32767},
               {-5000.0f, -32768}, {inf, 32767}, {-inf, -32768}, {nan, 0}};
  for (const auto& c : cases) EXPECT_EQ(dcommon::shared::to_tenths(c.db), c.tenths) << c.db;
}

// ---- AutoFit ---------------------------------------------------------------------------------------

TEST(QuorlLineAutoFit, ReservePositions) {
  using dcommon::autofit::ReserveRule;
  using dcommon::autofit::reserve_position;
  const struct {
    ReserveRule rule;
    int rg;
    int by_range[6];  // ranges 0..4 and 5
  } rows[] = {{ReserveRule::kStepped, 10, {3, 3, 5, 5, 5, 0}},
              {ReserveRule::kNarrow, 10, {10, 10, 13, 20, 40, 0}},
              {ReserveRule::kWide, 10, {10, 10, 10, 16, 32, 0}},
              {ReserveRule::kWide, -10, {-10, -10, -10, -16, -32, 0}}};
  for (const auto& row : rows)
    for (int range = 0; range <= 5; ++range)
      EXPECT_EQ(reserve_position(static_cast<int16_t>(row.rg), range, row.rule), row.by_range[range])
          << static_cast<int>(row.rule) << " " << row.rg << " range " << range;
  EXPECT_EQ(reserve_position(10, -1, ReserveRule::kWide), 0);
}

// The volume control the model sees during the fit: the reserve by the driver's rule, within
// 0..31, at the driver's step; VC_MAP and (but on QuorlDP8) VC_pos are given back.
TEST(QuorlLineAutoFit, VolumeControlReserve) {
  struct Case {
    const char* driver;
    int16_t id, vc_mode, manufacturer, vc_map, range, res_gain;
    float vc_db;      // during the fit
    int16_t pos_after;  // VC_pos was 7
  };
  const Case cases[] = {
      {"QuorlNR", 16, 0, 0, 1, 2, 9, 9 * -0.9375f, 7},    // wide: 9
      {"QuorlNR", 22, 0, 0, 1, 2, 9, 12 * -0.75f, 7},     // narrow: 12
      {"QuorlNR", 16, 1, 0, 1, 0, 9, 3 * -3.0f, 7},       // stepped: 3
      {"QuorlNR", 16, 0, 0, 1, 0, -20, 0, 7},             // negative reserve: 0
      {"QuorlNR", 16, 0, 0, 1, 0, 100, 31 * -1.5625f, 7}, // beyond the control: 31
      {"QuorlNR", 16, 0, 0, 1, 7, 9, 0, 7},               // no such range
      {"Quorl", 11, 0, 0, 1, 3, 5, 10 * -0.5f, 7},        // narrow: 10
      {"Quorl", 9, 0, 0, 1, 3, 5, 8 * -0.625f, 7},        // wide: 8
      {"Quorl", 15, 1, 31, 1, 3, 5, 8 * -2.0f, 0},        // the variant: wide even in VC mode 1; VC_pos 0 after
      {"QuorlDP8", 11, 0, 0, 1, 4, 3, 9 * -0.25f, 0},     // wide reserve, narrow steps; VC_pos 0 after
      {"Kelvade", 18, 1, 0, 1, 0, 10, 10 * -1.5625f, 7},  // wide
      {"Kelvade", 18, 0, 0, 0, 0, 10, 0, 7},              // no control: VC_MAP 1, position 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " id " + std::to_string(c.id) + " range " + std::to_string(c.range) +
                 " RG " + std::to_string(c.res_gain));
    Rig r(c.driver);
    r.e.platform_id[0] = c.id;
    r.e.vc_mode[0] = c.vc_mode;
    r.c(r.m().vc_map) = c.vc_map;
    r.c(r.m().vc_range) = c.range;
    r.c(r.m().vc_pos) = 7;
    std::vector<float> seen;
    r.e.on_model_run = [&](const dcommon::model::ModelInputs& in, int16_t) { seen.push_back(in.vc_db); };
    Target t = uniform_target(20, 10, 110);
    t.ResGain = c.res_gain;
    ASSERT_EQ(r.e.auto_fit(1, c.manufacturer, &t), 0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), c.vc_db), static_cast<long>(seen.size())) << seen.front();
    EXPECT_EQ(r.c(r.m().vc_map), c.vc_map);
    EXPECT_EQ(r.c(r.m().vc_pos), c.pos_after);
  }
}

// A model at or below every target leaves the bands uncut (BEQ1 one below BEQ2) and the matrix
// gain at 34; the full fit runs the model 41 times, 27 with both cuts on trimmers.
TEST(QuorlLineAutoFit, TargetsAboveTheModel) {
  for (const char* name : kAll) {
    SCOPED_TRACE(name);
    Rig r(name);
    r.fit(uniform_target(120, 120, 300));  // 37 dB and more above the model
    EXPECT_EQ(r.runs, 41);
    EXPECT_EQ(r.band(0), 14);
    for (int b = 1; b < 12; ++b) EXPECT_EQ(r.band(b), 15) << b;
    EXPECT_EQ(r.p(r.m().matrix_gain), 34);
    EXPECT_EQ(r.p(r.m().mpo_level), 0);

    r.c(r.m().lc_map) = 1;
    r.c(r.m().hc_map) = 2;
    r.fit(uniform_target(100, 100, 300));
    EXPECT_EQ(r.runs, 27);
  }
}

// The matrix gain is 0 when one of the 500-2000 Hz targets lies within 4 dB of the start model.
TEST(QuorlLineAutoFit, MatrixGainNearATarget) {
  for (const char* name : kAll) {
    SCOPED_TRACE(name);
    Rig r(name);
    r.start_values();
    const Curve start = r.at(50);
    Target t = uniform_target(100, 100, 300);
    t.sng50[4] = start[28] - 50 - 3.5f;
    r.fit(t);
    EXPECT_EQ(r.p(r.m().matrix_gain), 0);
  }
}

// A large excess cuts a band to 0, but BEQ8 has one step less and stops at 1.
TEST(QuorlLineAutoFit, EqualiserSteps) {
  for (const char* name : kAll) {
    SCOPED_TRACE(name);
    Rig r(name);
    Target t = uniform_target(40, 40, 300);
    for (int j = 6; j <= 10; ++j) t.sng50[j] = -20;
    r.fit(t);
    EXPECT_EQ(r.band(6), 0);
    EXPECT_EQ(r.band(7), 1);
    EXPECT_EQ(r.band(0), std::max(0, r.band(1) - 1));
  }
}

// Cut searches with and without a trimmer map, and the trimmer variant's start values.
TEST(QuorlLineAutoFit, CutsAndTrimmers) {
  struct Case {
    const char* driver;
    int16_t manufacturer, lc_map, hc_map, tk_map;
    int16_t low_cut, high_cut, threshold;  // -1: searched (1..6, 0..6)
  };
  const Case cases[] = {
      {"QuorlNR", 0, 0, 0, 0, -1, -1, 1},  {"QuorlNR", 0, 2, 3, 1, 2, 2, 3},
      {"Kelvade", 0, 1, 1, 0, 2, 2, 1},    {"QuorlDP8", 0, 3, 0, 2, 2, -1, 3},
      {"Quorl", 0, 2, 2, 2, 2, 2, 3},      {"Quorl", 31, 2, 3, 3, 5, 4, 4},  // T2_POS 5, T3_POS 4
      {"Quorl", 31, 4, 0, 0, 1, -1, 1},    {"Quorl", 31, 0, 5, 1, -1, 0, 6},  // T1_POS 6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " ManID " + std::to_string(c.manufacturer) + " maps " +
                 std::to_string(c.lc_map) + std::to_string(c.hc_map) + std::to_string(c.tk_map));
    Rig r(c.driver);
    const auto& m = r.m();
    r.c(m.lc_map) = c.lc_map;
    r.c(m.hc_map) = c.hc_map;
    r.c(m.tk_map) = c.tk_map;
    r.c(m.t1_pos) = 6;
    r.c(m.t2_pos) = 5;
    r.c(m.t3_pos) = 4;
    r.fit(uniform_target(25, 15, 110), c.manufacturer);
    if (c.low_cut < 0) EXPECT_TRUE(r.p(m.low_cut) >= 1 && r.p(m.low_cut) <= 6) << r.p(m.low_cut);
    else EXPECT_EQ(r.p(m.low_cut), c.low_cut);
    if (c.high_cut < 0) EXPECT_TRUE(r.p(m.high_cut) >= 0 && r.p(m.high_cut) <= 6) << r.p(m.high_cut);
    else EXPECT_EQ(r.p(m.high_cut), c.high_cut);
    EXPECT_EQ(r.p(m.threshold), c.threshold);
    EXPECT_EQ(r.c(m.lc_map), c.lc_map) << "no map is cleared";
  }
}

// Equal sums keep the smaller candidate: below the compression threshold every ratio gives the
// same curve, so both ratios stay 1.0; a loud target that wants compression gets a ratio.
TEST(QuorlLineAutoFit, RatioSearchAndTies) {
  for (const char* name : kAll) {
    SCOPED_TRACE(name);
    Rig quiet(name);
    Curve mic;
    mic.fill(-200);
    ASSERT_EQ(quiet.e.set_mic_response(mic.data()), 0);
    quiet.fit(uniform_target(30, 0, 110));
    EXPECT_EQ(quiet.p(quiet.m().crl), 0);
    EXPECT_EQ(quiet.p(quiet.m().crh), 0);

    Rig loud(name);
    loud.fit(uniform_target(40, 0, 130));
    EXPECT_GT(loud.p(loud.m().crl), 0);
    EXPECT_GT(loud.p(loud.m().crh), 0);
  }
}

// The fit writes program 0 of the current side only (and makes it active), and gives the
// configuration back but where the driver's rows say otherwise.
TEST(QuorlLineAutoFit, OtherProgramsSidesAndConfiguration) {
  for (const char* name : kAll) {
    SCOPED_TRACE(name);
    Rig r(name);
    r.e.sides.active_program[0] = 3;
    for (int p = 1; p < 5; ++p) r.band(4, p) = static_cast<int16_t>(p);
    std::memcpy(r.e.params[1], r.e.params[0], sizeof r.e.params[1]);
    r.e.params[1][0] = 3;
    int16_t params1[sizeof r.e.params[1] / 2], config0[sizeof r.e.config[0] / 2], config1[sizeof r.e.config[1] / 2];
    r.c(r.m().vc_map) = 1;
    r.c(r.m().vc_pos) = 9;
    std::memcpy(params1, r.e.params[1], sizeof params1);
    std::memcpy(config0, r.e.config[0], sizeof config0);
    std::memcpy(config1, r.e.config[1], sizeof config1);
    std::vector<int16_t> others;
    for (int k = 0; k * 10 < r.t.param_bytes; ++k)
      for (int p = 1; p < 5; ++p) others.push_back(r.p(static_cast<int8_t>(k), p));

    r.fit(uniform_target(20, 10, 110));
    EXPECT_EQ(r.e.sides.active_program[0], 0);
    std::vector<int16_t> after;
    for (int k = 0; k * 10 < r.t.param_bytes; ++k)
      for (int p = 1; p < 5; ++p) after.push_back(r.p(static_cast<int8_t>(k), p));
    EXPECT_EQ(after, others);
    EXPECT_EQ(std::memcmp(params1, r.e.params[1], sizeof params1), 0);
    EXPECT_EQ(std::memcmp(config1, r.e.config[1], sizeof config1), 0);
    if (std::string(name) == "QuorlDP8") config0[r.m().vc_pos / 2] = 0;
    EXPECT_EQ(std::memcmp(config0, r.e.config[0], sizeof config0), 0);
  }
}

// When and how each driver sets the output limit.
TEST(QuorlLineAutoFit, OutputLimitRows) {
  // QuorlNR fits it first, in 3-dB steps at id 22, and the gain fit sees it.
  for (int16_t id : {16, 22}) {
    SCOPED_TRACE(id);
    Rig r("QuorlNR");
    r.e.platform_id[0] = id;
    r.start_values();
    const Curve loud = r.at(90);
    const int a = static_cast<int>(std::trunc((loud[28] + loud[36] + loud[44]) / 3.0f));
    std::vector<std::pair<int16_t, int16_t>> seen;  // level, MPO dB
    r.e.on_model_run = [&](const dcommon::model::ModelInputs& in, int16_t level) {
      seen.emplace_back(level, in.mpo_db);
    };
    r.fit(uniform_target(20, 10, static_cast<int16_t>(a - 12)));
    const int16_t code = id == 22 ? 5 : 4;
    EXPECT_EQ(r.p(r.m().mpo_level), code);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().first, 90);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].second, id == 22 ? -15 : -16);
  }
  struct Case {
    const char* driver;
    int16_t manufacturer, mpo_map, before, after;  // MPO_level before and after; -1: fitted (6)
    int16_t mpo_map_after;
  };
  const Case cases[] = {
      {"QuorlNR", 0, 1, 4, 0, 1},  {"Kelvade", 0, 2, 4, 3, 2}, {"Kelvade", 0, 0, 4, -1, 0},
      {"Quorl", 0, 1, 4, 4, 1},    {"Quorl", 0, 0, 4, -1, 0},  {"QuorlDP8", 0, 3, 4, 4, 3},
      {"Quorl", 31, 2, 4, 5, 2},   {"Quorl", 31, 5, 4, -1, 0},  // T2_POS 5; map 5 becomes 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " ManID " + std::to_string(c.manufacturer) + " MPO_MAP " +
                 std::to_string(c.mpo_map));
    Rig r(c.driver);
    r.c(r.m().mpo_map) = c.mpo_map;
    r.c(r.m().t2_pos) = 5;
    r.p(r.m().mpo_level) = c.before;
    int16_t last_level = 0;
    r.e.on_model_run = [&](const dcommon::model::ModelInputs&, int16_t level) { last_level = level; };
    r.fit(uniform_target(20, 10, -300), c.manufacturer);
    EXPECT_EQ(r.p(r.m().mpo_level), c.after < 0 ? 6 : c.after);
    EXPECT_EQ(last_level, c.after < 0 ? 90 : 80);
    EXPECT_EQ(r.c(r.m().mpo_map), c.mpo_map_after);
  }
}

// Kelvade fits with the notch off and gives it back.
TEST(QuorlLineAutoFit, KelvadeNotchDuringTheFit) {
  Rig r("Kelvade");
  r.p(r.m().fb_notch) = 4;
  std::vector<int16_t> seen;
  r.e.on_model_run = [&](const dcommon::model::ModelInputs& in, int16_t) { seen.push_back(in.notch); };
  r.fit(uniform_target(20, 10, 110));
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), static_cast<long>(seen.size()));
  EXPECT_EQ(r.p(r.m().fb_notch), 4);
}

}  // namespace
