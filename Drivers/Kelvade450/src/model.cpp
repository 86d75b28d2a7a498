// Kelvade450 response model (the shared four-channel model with the Kelvade450 profile),
// default state, AutoFit orchestration and the identity copy into the configuration.
#include <cmath>
#include <cstring>

#include "drivers_common/autofit_steps.h"
#include "k450.h"

namespace k450 {

namespace model = dcommon::model;
namespace autofit = dcommon::autofit;

// Resets both sides: every one of the five programs gets the same parameter values, config is
// zeroed except reserved1, and platform_id becomes kPlatformId.
void init_defaults() {
  State& s = st();
  for (int sd = 0; sd < 2; ++sd) {
    Kelvade450_Params& r = s.params[sd];
    for (int p = 0; p < kPrograms; ++p) {
      param(r, P_input_mux, p) = 1;
      param(r, P_preamp_gain0, p) = 4;
      param(r, P_preamp_gain1, p) = 4;
      for (int c = 0; c < 4; ++c) param(r, P_CA_ratio + c, p) = 0;
      param(r, P_threshold, p) = 6;
      param(r, P_Low_Cut, p) = 0;
      param(r, P_High_Cut, p) = 0;
      param(r, P_matrix_gain, p) = 15;
      for (int b = 0; b < 12; ++b) param(r, P_BEQ1_gain + b, p) = 12;
      param(r, P_MPO_level, p) = 1;
      param(r, P_Noise_Reduction, p) = 0;
      param(r, P_FBC_Enable, p) = 0;
      param(r, P_Cal_Input, p) = 0;
      param(r, P_Mic_Cal, p) = 0;
    }
    s.sides.ceiling[sd] = 0;
    s.config[sd] = Kelvade450_Config{};
    s.config[sd].reserved1 = 6;
    s.platform_id[sd] = kPlatformId;
  }
  dcommon::shared::set_default_curves(s.sides);
}

model::ModelInputs prepare_model() {
  State& s = st();
  const int sd = side();
  const Kelvade450_Params& r = s.params[sd];
  const Kelvade450_Config& c = s.config[sd];
  int p = s.sides.active_program[sd];
  // An out-of-range active program falls back to program 0 instead of indexing outside the record.
  if (p < 0 || p >= kPrograms) p = 0;
  auto v = [&](int k) { return param(r, k, p); };

  model::ModelInputs in;
  in.low_cut_hz = model::low_cut_hz(v(P_Low_Cut));
  in.high_cut = v(P_High_Cut);
  // Mux values 0, 1, 4 and 5 take preamp_gain0, 2 and 3 take preamp_gain1, and anything else gets
  // no preamp gain.
  switch (v(P_input_mux)) {
    case 0: case 1: case 4: case 5: in.preamp_db = model::preamp_db(v(P_preamp_gain0)); break;
    case 2: case 3: in.preamp_db = model::preamp_db(v(P_preamp_gain1)); break;
    default: in.preamp_db = 0; break;  // no preamplifier rule for this input
  }
  // Each threshold step adds 5 dB to a 45 dB base; the default 6 gives a 75 dB knee.
  in.knee_db = static_cast<int16_t>(45 + 5 * v(P_threshold));
  for (int ch = 0; ch < 4; ++ch) in.ratio[ch] = model::ratio_of(v(P_CA_ratio + ch));
  // Matrix gain is an attenuation, so the default of 15 models -15 dB.
  in.matrix_db = -static_cast<float>(v(P_matrix_gain));
  in.vc_db = c.VC_MAP == 1 ? c.VC_Pos * model::analog_vc_step(c.VC_Range) : 0.0f;
  if (c.TG_MAP >= 1 && c.TG_MAP <= 4) {
    // The pointer offset relies on T1_DIR..T4_DIR, and likewise T1_POS..T4_POS, being consecutive
    // int16_t fields. TG_MAP 2 selects T2_DIR and T2_POS.
    const int16_t dir = (&c.T1_DIR)[c.TG_MAP - 1];
    const int16_t pos = (&c.T1_POS)[c.TG_MAP - 1];
    const int steps = dir == 0 ? 6 - pos : pos;
    // Direction 0 counts steps down from 6. For example, dir 0 with pos 2 gives 4 steps and -10
    // dB, while dir 1 with pos 3 gives -7.5, truncated to -7.
    in.trim_db = static_cast<int16_t>(std::trunc(steps * -2.5));
  }
  for (int b = 0; b < 12; ++b) in.band_db[b] = model::band_db(v(P_BEQ1_gain + b));
  in.mpo_db = model::mpo_db(v(P_MPO_level));
  return in;
}

void compute_response(int16_t level) {
  State& s = st();
  const int sd = side();
  model::compute_response(prepare_model(), model::kKelvade450Profile, s.sides.mic[sd], s.sides.rec[sd],
                          level, s.response);
}

// Fits program 0 only. The mapping fields of config are forced to fixed values while the model
// runs and are restored at the end, but the fitted program 0 values stay in the record. The order
// is matrix gain, equaliser, cuts, ceiling, compression and MPO, and each step computes with the
// values chosen before it.
void auto_fit() {
  State& s = st();
  const int sd = side();
  Kelvade450_Params& r = s.params[sd];
  Kelvade450_Config& c = s.config[sd];
  const Kelvade450_Target& T = s.target[sd];
  auto prog0 = [&](int k) -> int16_t& { return param(r, k, 0); };
  auto compute = [&](int16_t level) -> const float* {
    compute_response(level);
    return s.response;
  };
  auto d50 = [&](int point, int t) { return autofit::deviation(s.response, point, T.sng50[t], 50); };
  auto d80 = [&](int point, int t) { return autofit::deviation(s.response, point, T.sng80[t], 80); };
  const int* P = model::kTargetPoints;

  // Makes compute_response model program 0, which is the program every prog0 write changes.
  s.sides.active_program[sd] = 0;
  const Kelvade450_Config saved = c;

  const int v = autofit::analog_reserve_position(T.ResGain, c.VC_Range);
  c.VC_MAP = 1;
  // The reserve position is used only when the volume control was mapped before; otherwise the
  // model runs with VC_Pos 0.
  c.VC_Pos = static_cast<int16_t>(saved.VC_MAP == 0 ? 0 : v);

  c.LC_MAP = 0;
  // Starting cut values depend on whether the saved config mapped the filter; mapped filters keep
  // this value, because only unmapped ones are searched below.
  prog0(P_Low_Cut) = saved.LC_MAP == 0 ? 1 : 2;
  c.HC_MAP = 0;
  prog0(P_High_Cut) = saved.HC_MAP == 0 ? 0 : 2;
  c.MPO_MAP = saved.MPO_MAP == 0 ? 0 : 3;
  prog0(P_MPO_level) = 0;
  for (int b = 0; b < 12; ++b) prog0(P_BEQ1_gain + b) = 15;
  prog0(P_matrix_gain) = 5;
  c.TG_MAP = 0;
  prog0(P_threshold) = 1;
  for (int ch = 0; ch < 4; ++ch) prog0(P_CA_ratio + ch) = 0;

  // Matrix gain.
  compute(50);
  float d[5];
  // Deviations of the 50 dB response at target points 2..6 drive the matrix gain choice.
  for (int t = 2; t <= 6; ++t) d[t - 2] = d50(P[t], t);
  prog0(P_matrix_gain) = autofit::matrix_from_deviations(d);

  // Equaliser.
  int16_t* bands[12];
  for (int b = 0; b < 12; ++b) bands[b] = &prog0(P_BEQ1_gain + b);
  autofit::fit_equaliser([&] { return compute(50); }, bands, T.sng50);

  auto sq = [](double x) { return x * x; };
  // Searches cut settings 1..6 for the smallest sum of squared deviations at response points 16,
  // 28 and 40 against targets 2, 4 and 6.
  if (saved.LC_MAP == 0)
    autofit::search_min(
        prog0(P_Low_Cut), 1, 6, [&](int16_t x) { prog0(P_Low_Cut) = x; },
        [&] {
          compute(50);
          return sq(d50(16, 2)) + sq(d50(28, 4)) + sq(d50(40, 6));
        });
  if (saved.HC_MAP == 0)
    autofit::search_min(
        prog0(P_High_Cut), 1, 6, [&](int16_t x) { prog0(P_High_Cut) = x; },
        [&] {
          compute(50);
          return sq(d50(40, 6)) + sq(d50(47, 7)) + sq(d50(52, 8)) + sq(d50(59, 9));
        });

  // The ceiling is applied after the gain and equaliser fit and before compression, so the ratio
  // searches see the capped gains.
  autofit::apply_ceiling(prog0(P_matrix_gain), bands, s.sides.ceiling[sd]);

  // Compression ratios, A to D, each search seeing the ratios already chosen.
  auto ratio_error = [&](int ch) {
    switch (ch) {
      case 0: return sq(d80(16, 2));
      case 1: return sq(d80(28, 4)) + sq(d80(35, 5));
      case 2: return sq(d80(40, 6)) + sq(d80(47, 7));
      default: return sq(d80(52, 8)) + sq(d80(59, 9));
    }
  };
  // Each channel starts at 0 and is searched over 1..6 at 80 dB. Later channels see the ratios
  // already set for earlier ones, so the loop order matters.
  for (int ch = 0; ch < 4; ++ch)
    autofit::search_min(
        0, 1, 6, [&](int16_t x) { prog0(P_CA_ratio + ch) = x; },
        [&] {
          compute(80);
          return ratio_error(ch);
        });

  // The MPO level is fitted from a 90 dB response, and only when MPO was unmapped.
  if (saved.MPO_MAP == 0) prog0(P_MPO_level) = autofit::mpo_from_response(compute(90), T.MPO);

  c.VC_MAP = saved.VC_MAP;
  c.VC_Pos = saved.VC_Pos;
  c.HC_MAP = saved.HC_MAP;
  c.LC_MAP = saved.LC_MAP;
  c.MPO_MAP = saved.MPO_MAP;
  c.TG_MAP = saved.TG_MAP;
}

void copy_id_to_config() {
  State& s = st();
  const int sd = side();
  Kelvade450_Detect_data& d = s.detect[sd];
  Kelvade450_Config& c = s.config[sd];
  c.MANF_ID = d.MANF_ID;
  c.reserved1 = d.reserved1;
  c.reserved2 = d.reserved2;
  c.reserved3 = d.reserved3;
  // Pointer stepping relies on MANF_reserve_1..10 being ten consecutive int32_t fields in both
  // records.
  for (int n = 1; n <= 10; ++n) manf_reserve(c, n) = manf_reserve(d, n);
}

}  // namespace k450
