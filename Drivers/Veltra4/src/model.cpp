// Veltra4 response model (the shared four-channel model with the Veltra4 shaping, trimmer
// selections, digital volume control, directional microphone and the side's saturation
// level), its default state and its AutoFit.
#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#include "drivers_common/autofit_steps.h"
#include "v4.h"

namespace v4 {

namespace model = dcommon::model;
namespace autofit = dcommon::autofit;

namespace {

// Low-frequency shaping of the Veltra4 amplifier (points 0..32).
constexpr model::ShapeTerm N{-1, 0};
// Each of the 33 points lists up to two terms; N fills the second slot where a point uses only
// one.
constexpr model::ShapeTerm kShape[33][2] = {
    {{0, -2}, {1, -13}},  {{0, -3}, {1, -11}},  {{0, -4}, {1, -9}},    {{0, -5}, {1, -7}},
    {{0, -6}, {1, -6}},   {{0, -7}, {1, -5}},   {{0, -8}, {1, -4}},    {{0, -10}, {1, -3}},
    {{0, -12}, {1, -2}},  {{0, -14}, {1, -1}},  {{0, -17}, {1, -0.75f}}, {{0, -20}, {1, 0}},
    {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N},
    {{1, 0}, N},
    {{1, -0.5f}, {2, -20}}, {{1, -1}, {2, -16.5f}}, {{1, -3}, {2, -12.5f}}, {{1, -5}, {2, -5}},
    {{1, -10}, {2, -3}},    {{1, -20}, {2, -1.25f}},
    {{2, 0.25f}, N}, {{2, 0}, N}, {{2, 0}, N},
    {{2, -0.25f}, {3, -20}}, {{2, -1.75f}, {3, -14}}, {{2, -7}, {3, -6}}, {{2, -20}, {3, 0}}};
// The Veltra4 shaping is passed to the shared model through this profile in compute_response.
const model::Profile kProfile{kShape};

// Indexed by Config.Dir_Spacing after clamping to 0..7 and used as the microphone spacing in
// metres.
constexpr float kDirSpacing[8] = {0.005f, 0.006f, 0.007f, 0.008f, 0.009f, 0.010f, 0.012f, 0.014f};
// nearest_threshold_index maps a target knee to an index through this table.
constexpr int kThresholds[7] = {40, 45, 50, 55, 60, 65, 70};
constexpr float kModelRatios[7] = {1.0f, 1.14f, 1.33f, 1.6f, 2.0f, 2.65f, 4.0f};
// The fit's ratio table differs from the model's in its last two entries.
constexpr float kFitRatios[7] = {1.0f, 1.14f, 1.33f, 1.6f, 2.0f, 2.56f, 4.1f};

// Digital volume-control step in dB (1..6 for step sizes 0..5).
int digital_vc_step(int step_size) { return 1 + std::clamp(step_size, 0, 5); }
// VC_Mode 1 and 2 use fixed digital steps; any other mode uses the analog range.
bool digital_vc(const Veltra4_Config& c) { return c.VC_Mode == 1 || c.VC_Mode == 2; }

// First index whose entry is not below v (7 when none); the nearer of it and the one before,
// a tie keeping it; within 0..6.
template <typename T>
int16_t nearest_index(const T (&table)[7], T v) {
  // For example, kModelRatios with v = 1.5 stops at i = 3 (1.6). The gap above is 0.1 and below is
  // 0.17, so 3 is returned. A v above 4.0 gives 6, and one at or below 1.0 gives 0.
  int i = 0;
  while (i < 7 && table[i] < v) ++i;
  if (i > 6) return 6;
  if (i == 0) return 0;
  using D = std::conditional_t<std::is_integral_v<T>, int, float>;
  // Integer tables take their differences in int and float tables in float, so std::abs gets a
  // matching type.
  const D above = static_cast<D>(table[i]) - v, below = v - static_cast<D>(table[i - 1]);
  return static_cast<int16_t>(std::abs(above) > std::abs(below) ? i - 1 : i);
}

// Pointers into the record let the defaults, the fit and the ceiling write one program's 12 band
// gains in place.
std::array<int16_t*, 12> bands_of(Veltra4_Params& p, int program) {
  return {&p.BEQ1_gain[program], &p.BEQ2_gain[program],  &p.BEQ3_gain[program],  &p.BEQ4_gain[program],
          &p.BEQ5_gain[program], &p.BEQ6_gain[program],  &p.BEQ7_gain[program],  &p.BEQ8_gain[program],
          &p.BEQ9_gain[program], &p.BEQ10_gain[program], &p.BEQ11_gain[program], &p.BEQ12_gain[program]};
}
std::array<int16_t*, 4> ratios_of(Veltra4_Params& p, int program) {
  return {&p.C1_ratio[program], &p.C2_ratio[program], &p.C3_ratio[program], &p.C4_ratio[program]};
}

}  // namespace

// The position of trimmer 1 or 2 is mirrored when its direction is set and clamped to 0..max; any
// other trimmer number gives 0. For example, max 6, T1_POS 2 and T1_DIR 1 give 4; T1_POS 9 with
// T1_DIR 0 gives 6.
int16_t trimmer_value(const Veltra4_Config& c, int trimmer, int max) {
  int16_t pos = 0, dir = 0;
  if (trimmer == 1) {
    pos = c.T1_POS;
    dir = c.T1_DIR;
  } else if (trimmer == 2) {
    pos = c.T2_POS;
    dir = c.T2_DIR;
  }
  return static_cast<int16_t>(std::clamp(dir > 0 ? max - pos : static_cast<int>(pos), 0, max));
}

model::ModelInputs prepare_model(const Veltra4_Params& r, const Veltra4_Config& c, int p, float saturation) {
  // An out-of-range program silently models program 0.
  if (p < 0 || p >= kPrograms) p = 0;
  // A setting a trimmer selects, else the program's own.
  auto selected = [&](int16_t map, int16_t own) { return map > 0 ? trimmer_value(c, map, 6) : own; };

  model::ModelInputs in;
  in.high_cut = selected(c.MAP_HC, r.High_Cut[p]);
  in.low_cut_hz = model::low_cut_hz(selected(c.MAP_LC, r.Low_Cut[p]));
  in.mpo_db = model::mpo_db(selected(c.MAP_MPO, r.MPO_level[p]));
  // Threshold index 3 gives a 60 dB knee.
  in.knee_db = static_cast<int16_t>(45 + 5 * selected(c.MAP_TK, r.threshold[p]));
  in.saturation = saturation;
  const int16_t mux = r.input_mux[p];
  in.directional = mux == 4;
  in.dir_spacing_m = kDirSpacing[std::clamp<int>(c.Dir_Spacing, 0, 7)];
  // Delay is spacing over 342 divided by 3; the 0.006 m spacing gives about 5.85 microseconds. It
  // is zero unless input 4 is selected.
  in.dir_delay_s = in.directional ? in.dir_spacing_m / 342.0f / 3.0f : 0.0f;
  switch (mux) {
    case 0: case 1: case 4: case 5: in.preamp_db = model::preamp_db(r.preamp_gain0[p]); break;
    case 2: case 3: in.preamp_db = model::preamp_db(r.preamp_gain1[p]); break;
    default: in.preamp_db = 0; break;  // no preamplifier rule for this input
  }
  const int16_t ratios[4] = {r.C1_ratio[p], r.C2_ratio[p], r.C3_ratio[p], r.C4_ratio[p]};
  for (int ch = 0; ch < 4; ++ch) in.ratio[ch] = model::ratio_of(ratios[ch]);
  // Matrix gain is an attenuation in whole dB: the default 15 models -15 dB.
  in.matrix_db = -static_cast<float>(r.matrix_gain[p]);
  // vc_db is set only when the volume control is enabled. For example, a digital step size of 2
  // gives 3 dB steps, so position 4 models -12 dB; analog control multiplies the position by the
  // range's step.
  if (c.VC_Enable == 1)
    in.vc_db = digital_vc(c) ? -static_cast<float>(static_cast<int16_t>(digital_vc_step(c.VC_DigitalStepSize) * c.VC_Pos))
                             : c.VC_Pos * model::analog_vc_step(c.VC_AnalogRange);
  const int16_t bands[12] = {r.BEQ1_gain[p], r.BEQ2_gain[p], r.BEQ3_gain[p],  r.BEQ4_gain[p],
                             r.BEQ5_gain[p], r.BEQ6_gain[p], r.BEQ7_gain[p],  r.BEQ8_gain[p],
                             r.BEQ9_gain[p], r.BEQ10_gain[p], r.BEQ11_gain[p], r.BEQ12_gain[p]};
  for (int b = 0; b < 12; ++b) in.band_db[b] = model::band_db(bands[b]);
  return in;
}

int16_t nearest_threshold_index(int tk) { return nearest_index(kThresholds, tk); }
int16_t nearest_ratio_index(float cr) { return nearest_index(kModelRatios, cr); }

// Each channel averages two target points at 80 and 50 dB input and takes 30 dB over the output
// change. For example, gains of 10 and 20 give outputs 90 and 70, and 30/20 = 1.5 selects index 3.
// Only program 0 is written.
void ratios_from_targets(Veltra4_Params& p, const Veltra4_Target& T) {
  static constexpr int kPairs[4][2] = {{1, 2}, {4, 5}, {6, 7}, {8, 9}};
  const auto ratios = ratios_of(p, 0);
  for (int ch = 0; ch < 4; ++ch) {
    const int a = kPairs[ch][0], b = kPairs[ch][1];
    const float out80 = (T.sng80[a] + T.sng80[b]) / 2 + 80;
    const float out50 = (T.sng50[a] + T.sng50[b]) / 2 + 50;
    *ratios[ch] = nearest_index(kFitRatios, 30 / (out80 - out50));
  }
}

// Both sides get the same parameter defaults for every program, zeroed config records, no gain
// ceiling and the model's default saturation.
void Core::init_defaults() {
  for (int s = 0; s < 2; ++s) {
    Veltra4_Params& p = params[s];
    for (int g = 0; g < kPrograms; ++g) {
      p.input_mux[g] = 1;
      p.preamp_gain0[g] = 4;
      p.preamp_gain1[g] = 4;
      for (int16_t* r : ratios_of(p, g)) *r = 0;
      p.threshold[g] = 6;
      p.Low_Cut[g] = 0;
      p.High_Cut[g] = 0;
      p.matrix_gain[g] = 15;
      for (int16_t* b : bands_of(p, g)) *b = 12;
      p.MPO_level[g] = 1;
      p.Noise_Reduction[g] = 0;
      p.FBC_Enable[g] = 0;
    }
    config[s] = Veltra4_Config{};
    sides.ceiling[s] = 0;
    rec_saturation[s] = model::kSaturation;
  }
  dcommon::shared::set_default_curves(sides);
}

// The model uses the current side's active program, mic and receiver curves and saturation, and
// writes into the shared response array that the fit also reads.
void Core::compute_response(int16_t level) {
  const int s = side();
  model::compute_response(prepare_model(params[s], config[s], active_program[s], rec_saturation[s]), kProfile,
                          sides.mic[s], sides.rec[s], level, response);
}

// Only program 0 is fitted, and the active program is forced to 0 so every compute call models it.
// The trimmer maps and volume control are restored at the end, but the fitted program settings
// stay.
void Core::auto_fit() {
  const int s = side();
  Veltra4_Params& r = params[s];
  Veltra4_Config& c = config[s];
  const Veltra4_Target& T = target[s];
  auto compute = [&](int16_t level) -> const float* {
    compute_response(level);
    return response;
  };
  auto d50 = [&](int point, int t) { return autofit::deviation(response, point, T.sng50[t], 50); };
  auto sq = [](double x) { return x * x; };
  const int* P = model::kTargetPoints;
  const auto bands = bands_of(r, 0);

  active_program[s] = 0;
  const Veltra4_Config saved = c;
  c.VC_Enable = 1;
  // Reserve position: digital control divides ResGain by the step with integer division, so a
  // ResGain of 10 with 2 dB steps gives 5.
  const int v = digital_vc(c) ? T.ResGain / digital_vc_step(c.VC_DigitalStepSize)
                              : autofit::analog_reserve_position(T.ResGain, c.VC_AnalogRange);

  // Start: no trimmer selects a setting during the fit.
  c.MAP_HC = c.MAP_LC = c.MAP_MPO = c.MAP_TK = 0;
  // The fit starts from a neutral program: volume control at 0, flat bands at 15, ratios at index
  // 0 and matrix gain 5.
  c.VC_Pos = 0;
  r.MPO_level[0] = 0;
  r.Low_Cut[0] = 0;
  r.High_Cut[0] = 0;
  for (int16_t* b : bands) *b = 15;
  for (int16_t* x : ratios_of(r, 0)) *x = 0;
  r.matrix_gain[0] = 5;

  // Output limit first, on the unfitted program; held at 0 for the rest of the fit.
  const int16_t mpo = saved.MAP_MPO == 0 ? autofit::mpo_from_response(compute(90), T.MPO) : int16_t{3};
  r.MPO_level[0] = 0;

  // The reserve position is used during the fit only if volume control was enabled before; the
  // saved position is put back at the end.
  c.VC_Pos = static_cast<int16_t>(saved.VC_Enable == 0 ? 0 : v);
  // A low cut mapped to a trimmer is fixed at 3; NL2 targets start at 1, others at 0.
  r.Low_Cut[0] = static_cast<int16_t>(saved.MAP_LC != 0 ? 3 : T.isNL2 != 0 ? 1 : 0);
  r.High_Cut[0] = static_cast<int16_t>(saved.MAP_HC != 0 ? 3 : 0);
  r.threshold[0] = saved.MAP_TK == 0 ? nearest_threshold_index(T.TK) : int16_t{3};

  // Matrix gain from targets 2..8; 4 dB less when no soft-speech target lies above 25 dB.
  compute(50);
  float d[7];
  for (int t = 2; t <= 8; ++t) d[t - 2] = d50(P[t], t);
  // h is the highest soft-speech target over points 1..8, truncated. Because it starts at 0,
  // all-negative targets also give the 4 dB reduction.
  int h = 0;
  for (int t = 1; t <= 8; ++t)
    if (T.sng50[t] > h) h = static_cast<int>(std::trunc(T.sng50[t]));
  r.matrix_gain[0] = autofit::matrix_from_deviations(d, 7, h <= 25 ? -4 : 0);

  // Given ratios are matched to the model's table; otherwise they are derived from the targets
  // with the fit's table.
  if (T.useCR != 0) {
    const auto ratios = ratios_of(r, 0);
    for (int ch = 0; ch < 4; ++ch) *ratios[ch] = nearest_ratio_index(T.CR[ch]);
  } else {
    ratios_from_targets(r, T);
  }

  autofit::fit_equaliser([&] { return compute(50); }, bands.data(), T.sng50);

  // Low_Cut is searched over 1..6 to minimise the squared 50 dB deviations at points 16, 28 and 40
  // against targets 2, 4 and 6.
  autofit::search_min(
      r.Low_Cut[0], 1, 6, [&](int16_t x) { r.Low_Cut[0] = x; },
      [&] {
        compute(50);
        return sq(d50(16, 2)) + sq(d50(28, 4)) + sq(d50(40, 6));
      });
  autofit::search_min(
      r.High_Cut[0], 1, 6, [&](int16_t x) { r.High_Cut[0] = x; },
      [&] {
        compute(50);
        return sq(d50(40, 6)) + sq(d50(47, 7)) + sq(d50(52, 8)) + sq(d50(59, 9));
      });

  // The ceiling is applied after all gain settings are chosen, so it limits the final matrix and
  // band gains.
  autofit::apply_ceiling(r.matrix_gain[0], bands.data(), sides.ceiling[s]);

  r.MPO_level[0] = mpo;
  c.VC_Enable = saved.VC_Enable;
  c.VC_Pos = saved.VC_Pos;
  c.MAP_HC = saved.MAP_HC;
  c.MAP_LC = saved.MAP_LC;
  c.MAP_MPO = saved.MAP_MPO;
  c.MAP_TK = saved.MAP_TK;
}

}  // namespace v4
