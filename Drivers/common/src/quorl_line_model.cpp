// The response model and AutoFit of the Quorl-line engine: the shared four-channel model with
// the driver's profile and rules (Traits::model), and the fit of program 0 on the shared
// AutoFit steps. Without a model the response and the fit answer 1000 and write nothing; the
// transducer curves are stored either way.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "drivers_common/autofit_steps.h"
#include "drivers_common/quorl_line.h"

namespace dcommon::quorl {
namespace {

// 1000 is answered by the response and fit calls when the driver has no model.
constexpr int16_t kOK = 0, kBadArgument = 3, kIncompleteMethod = 1000;

bool contains(std::span<const int16_t> ids, int16_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// ---- Model ------------------------------------------------------------------------------------------

model::ModelInputs Engine::model_inputs(int s) {
  // A driver's inputs hook replaces the whole derivation below and receives the side masked to 0
  // or 1.
  if (t_.model->inputs != nullptr) return t_.model->inputs(*this, s & 1);
  const ImageMap& m = t_.image;
  const LineModel& lm = *t_.model;
  if (lm.inputs != nullptr) return lm.inputs(*this, s);
  // An active program out of range models program 0.
  int p = sides.active_program[s & 1];
  if (p < 0 || p >= kPrograms) p = 0;
  // Codes beyond a table (slot 4 is not checked by the setters) take the table's nearest end.
  auto code = [&](int8_t k, int hi) { return std::clamp<int>(param(s, k, p), 0, hi); };
  auto cfg = [&](uint16_t offset) { return config_word(s, offset); };
  const int16_t id = platform_id[s & 1];

  model::ModelInputs in;
  const int lc = code(m.low_cut, 6);
  // Low-cut code 0 has no table entry and takes the driver's own frequency; codes 1..6 come from
  // the shared table.
  in.low_cut_hz = lc == 0 ? lm.low_cut_code0_hz : model::low_cut_hz(lc);
  in.high_cut = static_cast<int16_t>(code(m.high_cut, 6));
  // Without a notch field, in.notch keeps its default.
  if (m.fb_notch >= 0) in.notch = static_cast<int16_t>(code(m.fb_notch, 6));
  // An input without a preamplifier rule takes none (not the gain of an earlier run).
  switch (param(s, m.input_mux, p)) {
    case 0: case 1: case 4: case 5: in.preamp_db = model::preamp_db(code(m.preamp_gain0, 7)); break;
    case 2: case 3: in.preamp_db = model::preamp_db(code(m.preamp_gain1, 7)); break;
    default: in.preamp_db = 0; break;
  }
  // The knee rises 5 dB per threshold code from 45 dB: code 3 gives 60 dB.
  in.knee_db = static_cast<int16_t>(45 + 5 * code(m.threshold, 6));
  // The two low channels share the CRL ratio and the two high channels share CRH.
  in.ratio[0] = in.ratio[1] = model::ratio_of(code(m.crl, 6));
  in.ratio[2] = in.ratio[3] = model::ratio_of(code(m.crh, 6));
  // Matrix gain is an attenuation of one dB per code: code 5 gives -5 dB.
  in.matrix_db = -static_cast<float>(code(m.matrix_gain, 47));
  // The volume control enters the model only when vc_map is 1; otherwise vc_db keeps its default.
  if (cfg(m.vc_map) == 1) {
    const int range = cfg(m.vc_range);
    const int kind = lm.vc_kind >= 0 ? cfg(static_cast<uint16_t>(lm.vc_kind)) : 0;
    // Step choice in order: a digital kind (1 or 2), then stepped mode, then the narrow ids, and
    // otherwise analog. Position 10 with a 0.5 dB step, for example, would give 5 dB.
    const float step = kind == 1 || kind == 2                 ? model::digital_vc_step(range)
                       : t_.vc_mode && vc_mode[s & 1] == 1 ? model::stepped_vc_step(range)
                       : contains(lm.narrow_vc_ids, id)  ? model::narrow_vc_step(range)
                                                         : model::analog_vc_step(range);
    in.vc_db = static_cast<float>(cfg(m.vc_pos)) * step;
  }
  for (int b = 0; b < model::kBands; ++b) in.band_db[b] = model::band_db(code(static_cast<int8_t>(m.band1 + b), 15));
  const int mpo = code(m.mpo_level, 6);
  in.mpo_db = contains(lm.mpo_3db_ids, id) ? model::mpo_db_3(mpo) : model::mpo_db(mpo);
  return in;
}

void Engine::compute_response(int16_t input_level) { compute_response(input_level, side()); }

// The result goes to the single response buffer, and every run overwrites the previous one.
// on_model_run sees the inputs before the calculation.
void Engine::compute_response(int16_t input_level, int s) {
  s &= 1;
  const model::ModelInputs in = model_inputs(s);
  if (on_model_run) on_model_run(in, input_level);
  model::compute_response(in, *t_.model->profile, sides.mic[s], sides.rec[s], input_level, response);
}

// A null output is refused even when there is no model.
int16_t Engine::get_fr_array(int16_t input_level, float* out) {
  if (out == nullptr) return kBadArgument;
  if (t_.model == nullptr) return kIncompleteMethod;
  compute_response(input_level);
  return shared::get_fr_array(response, out);
}

int16_t Engine::get_int_fr_array(int16_t input_level, int16_t* out) {
  if (out == nullptr) return kBadArgument;
  if (t_.model == nullptr) return kIncompleteMethod;
  compute_response(input_level);
  return shared::get_int_fr_array(response, out);
}

int16_t Engine::set_mic_response(const float* curve) { return shared::set_mic_response(link_, sides, curve); }
int16_t Engine::set_rec_response(const float* curve) { return shared::set_rec_response(link_, sides, curve); }
int16_t Engine::set_mic_response_int(const int16_t* curve) {
  return shared::set_mic_response_int(link_, sides, curve);
}
int16_t Engine::set_rec_response_int(const int16_t* curve) {
  return shared::set_rec_response_int(link_, sides, curve);
}

// ---- AutoFit ----------------------------------------------------------------------------------------

int16_t Engine::auto_fit(int16_t version, int16_t manufacturer, const void* target_record) {
  if (target_record == nullptr) return kBadArgument;
  if (t_.model == nullptr) return kIncompleteMethod;
  // A driver fit hook takes over completely, and the call answers kOK whatever the hook did.
  if (t_.model->fit != nullptr) {
    t_.model->fit(*this, version, manufacturer, target_record);
    return kOK;
  }
  // The target is stored for the current side before fit reads target[s].
  std::memcpy(&target[side()], target_record, sizeof target[0]);
  fit(manufacturer);
  return kOK;
}

// Program 0 of the current side fitted to its target: volume-control reserve, start values,
// overall gain, equaliser, cuts, ratios and output limit; trimmer-mapped cuts keep their start.
// The trimmer variant starts mapped parameters at their trimmer's position.
void Engine::fit(int16_t manufacturer) {
  namespace af = dcommon::autofit;
  const int s = side();
  const ImageMap& m = t_.image;
  const LineModel& lm = *t_.model;
  const auto& T = target[s];
  // The trimmer variant applies only when the driver names a manufacturer id and the caller passes
  // it.
  const bool variant = lm.trimmer_variant_id >= 0 && manufacturer == lm.trimmer_variant_id;
  auto P = [&](int8_t k) -> int16_t& { return param(s, k, 0); };
  auto C = [&](uint16_t offset) -> int16_t& { return config_word(s, offset); };
  // Map codes 1..3 select the T1, T2 and T3 position words; mapped() guards every index into this
  // table.
  const uint16_t trimmer_pos[3] = {m.t1_pos, m.t2_pos, m.t3_pos};
  auto mapped = [](int16_t map) { return map >= 1 && map <= 3; };
  auto trimmer = [&](int16_t map) { return C(trimmer_pos[map - 1]); };
  // Each run overwrites the shared response, so a pointer from run is valid only until the next
  // model call.
  auto run = [&](int16_t level) -> const float* {
    compute_response(level);
    return response;
  };
  auto sq = [](double x) { return x * x; };
  // Sums the squared deviations at the listed target points, modelled at a 50 dB input.
  auto err50 = [&](std::initializer_list<int> js) {
    run(50);
    double e = 0;
    for (int j : js) e += sq(af::deviation(response, model::kTargetPoints[j], T.sng50[j], 50));
    return e;
  };
  auto err80 = [&](std::initializer_list<int> js) {
    run(80);
    double e = 0;
    for (int j : js) e += sq(af::deviation(response, model::kTargetPoints[j], T.sng80[j], 80));
    return e;
  };

  // compute_response models the active program, so fixing it at 0 makes every run below model the
  // program being fitted.
  sides.active_program[s] = 0;

  // Volume control about ResGain below its top, when the aid has one.
  const int16_t vc_map = C(m.vc_map), vc_pos = C(m.vc_pos);
  af::ReserveRule rule = af::ReserveRule::kWide;
  if (!variant && t_.vc_mode && vc_mode[s] == 1) rule = af::ReserveRule::kStepped;
  else if (!variant && contains(lm.narrow_reserve_ids, platform_id[s])) rule = af::ReserveRule::kNarrow;
  C(m.vc_map) = 1;
  // Within the control's 32 positions: a negative reserve would raise the volume above its top.
  const int reserve = std::clamp(af::reserve_position(T.ResGain, C(m.vc_range), rule), 0, 31);
  // An aid without a mapped control is fitted at position 0 and gets no reserve.
  C(m.vc_pos) = static_cast<int16_t>(vc_map != 0 ? reserve : 0);

  // Start values.
  const int16_t lc_map = C(m.lc_map), hc_map = C(m.hc_map), tk_map = C(m.tk_map);
  if (variant) {
    P(m.low_cut) = mapped(lc_map) ? trimmer(lc_map) : int16_t{1};
    P(m.high_cut) = mapped(hc_map) ? trimmer(hc_map) : int16_t{0};
    P(m.threshold) = mapped(tk_map) ? trimmer(tk_map) : int16_t{1};
    // In the variant, an MPO map that is not a trimmer is cleared.
    if (!mapped(C(m.mpo_map))) C(m.mpo_map) = 0;
    P(m.mpo_level) = 0;
  } else {
    P(m.low_cut) = lc_map != 0 ? 2 : 1;
    P(m.high_cut) = hc_map != 0 ? 2 : 0;
    P(m.threshold) = tk_map != 0 ? 3 : 1;
    if (lm.mpo_start == LineModel::kMpoZero) P(m.mpo_level) = 0;
    if (lm.mpo_start == LineModel::kMpoThreeWhenMapped) P(m.mpo_level) = C(m.mpo_map) != 0 ? 3 : 0;
  }
  // Every band starts at code 15, and the equaliser later adjusts them through these pointers.
  int16_t* bands[model::kBands];
  for (int b = 0; b < model::kBands; ++b) {
    bands[b] = &P(static_cast<int8_t>(m.band1 + b));
    *bands[b] = 15;
  }
  P(m.matrix_gain) = 5;
  P(m.crl) = 0;
  P(m.crh) = 0;
  // The notch is zeroed during the fit and the saved code is restored at the end.
  const int16_t notch = m.fb_notch >= 0 ? P(m.fb_notch) : 0;
  if (m.fb_notch >= 0) P(m.fb_notch) = 0;
  const int16_t mpo_map = C(m.mpo_map);

  // Drivers with mpo_first set the output limit before the gain search, from a 90 dB run; MPO is
  // fitted only when no map drives it.
  if (!variant && lm.mpo_first && mpo_map == 0)
    P(m.mpo_level) = af::mpo_from_response(run(90), T.MPO, contains(lm.mpo_3db_ids, platform_id[s]) ? 3 : 4);

  // Overall gain from the 500 to 2000 Hz targets, then the equaliser.
  run(50);
  float d[5];
  // Target points 2..6 (500 to 2000 Hz) give the five deviations that set the matrix gain.
  for (int j = 2; j <= 6; ++j) d[j - 2] = af::deviation(response, model::kTargetPoints[j], T.sng50[j], 50);
  P(m.matrix_gain) = af::matrix_from_deviations(d, 5, -8);
  af::fit_equaliser([&] { return run(50); }, bands, T.sng50);

  // Cuts: searched when no trimmer sets them; the variant puts a mapped cut back on its trimmer.
  if (lc_map == 0) {
    // Searches codes 1..6 starting from the start value, then keeps the result within 0..6.
    af::search_min(P(m.low_cut), 1, 6, [&](int16_t v) { P(m.low_cut) = v; }, [&] { return err50({2, 4, 6}); });
    P(m.low_cut) = std::clamp<int16_t>(P(m.low_cut), 0, 6);
  } else if (variant && mapped(lc_map)) {
    P(m.low_cut) = trimmer(lc_map);
  }
  if (hc_map == 0) {
    af::search_min(P(m.high_cut), 1, 6, [&](int16_t v) { P(m.high_cut) = v; }, [&] { return err50({6, 7, 8, 9}); });
    P(m.high_cut) = std::clamp<int16_t>(P(m.high_cut), 0, 6);
  } else if (variant && mapped(hc_map)) {
    P(m.high_cut) = trimmer(hc_map);
  }

  // Compression ratios, low channels first.
  af::search_min(0, 1, 6, [&](int16_t v) { P(m.crl) = v; }, [&] { return err80({2, 4, 5}); });
  af::search_min(0, 1, 6, [&](int16_t v) { P(m.crh) = v; }, [&] { return err80({6, 7, 8}); });

  // Output limit.
  if (!lm.mpo_first && mpo_map == 0) P(m.mpo_level) = af::mpo_from_response(run(90), T.MPO, 4);
  else if (variant && mapped(mpo_map)) P(m.mpo_level) = trimmer(mpo_map);

  C(m.vc_map) = vc_map;
  // The variant, or a driver with vc_pos_cleared, leaves the control at position 0 instead of the
  // saved position.
  C(m.vc_pos) = variant || lm.vc_pos_cleared ? int16_t{0} : vc_pos;
  if (m.fb_notch >= 0) P(m.fb_notch) = notch;
}

// ---- Exports that name their side ---------------------------------------------------------------

int16_t Engine::get_fr_array_side(int16_t input_level, float* out, int16_t s) {
  // These exports reject a side other than 0 or 1 instead of masking it.
  if (out == nullptr || (s != 0 && s != 1)) return kBadArgument;
  if (t_.model == nullptr) return kIncompleteMethod;
  compute_response(input_level, s);
  return shared::get_fr_array(response, out);
}

int16_t Engine::get_int_fr_array_side(int16_t input_level, int16_t* out, int16_t s) {
  if (out == nullptr || (s != 0 && s != 1)) return kBadArgument;
  if (t_.model == nullptr) return kIncompleteMethod;
  compute_response(input_level, s);
  return shared::get_int_fr_array(response, out);
}

int16_t Engine::set_curve_side(bool mic, const float* curve, int16_t s) {
  if (curve == nullptr || (s != 0 && s != 1)) return kBadArgument;
  // Copies a whole curve of mic[0]'s size into the chosen side's microphone or receiver slot.
  std::memcpy(mic ? sides.mic[s] : sides.rec[s], curve, sizeof sides.mic[0]);
  return kOK;
}

int16_t Engine::set_curve_side_int(bool mic, const int16_t* curve, int16_t s) {
  if (curve == nullptr || (s != 0 && s != 1)) return kBadArgument;
  float c[model::kPoints];
  // Integer curves are in tenths: 125 becomes 12.5.
  for (int k = 0; k < model::kPoints; ++k) c[k] = static_cast<float>(curve[k]) / 10.0f;
  return set_curve_side(mic, c, s);
}

}  // namespace dcommon::quorl
