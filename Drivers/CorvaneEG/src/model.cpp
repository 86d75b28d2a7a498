// The CorvaneEG profile of the response model and its AutoFit, on the shared model core: the
// model's inputs from CorvaneEG's records (side given), its microphone curve, and the fit of
// program 0.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "CorvaneEG.h"
#include "drivers_common/autofit_steps.h"
#include "drivers_common/quorl_line.h"
#include "eg_fields.h"

namespace corvaneeg {
namespace {

using dcommon::quorl::Engine;
namespace model = dcommon::model;

}  // namespace

const float kMicCurve[model::kPoints] = {
    -55.4f, -55.4f, -55.4f, -55.4f, -55.4f, -55.3f, -55.2f, -55.1f, -55.0f, -55.0f, -54.9f, -54.9f, -54.8f,
    -54.6f, -54.4f, -54.1f, -53.9f, -53.8f, -53.8f, -53.7f, -53.6f, -53.6f, -53.5f, -53.4f, -53.3f, -53.2f,
    -53.1f, -53.1f, -53.0f, -52.9f, -52.9f, -52.8f, -52.7f, -52.7f, -52.6f, -52.5f, -52.4f, -52.3f, -52.2f,
    -52.1f, -52.0f, -51.8f, -51.5f, -51.2f, -51.0f, -50.7f, -50.3f, -50.1f, -49.8f, -49.6f, -49.4f, -49.2f,
    -49.0f, -48.9f, -48.8f, -49.1f, -49.4f, -50.0f, -50.6f, -51.2f, -51.5f, -52.1f, -52.5f, -52.9f, -53.2f};

namespace {

// ---- Response -----------------------------------------------------------------------------------------

// Channel levels (30 - TK) + 20 log10(S / 2580.6), S the plain sum of the channel's weighted points.
const model::Profile kProfile{model::kKelvade450Profile.low_freq, model::low_cut_front_end, -12.0f, 30.0f, 2580.6f,
                              {1, 1, 1, 1}};
int16_t slot(Engine& e, int s, int k) { return e.param(s, k, e.sides.active_program[s]); }

// The model settings of side s; a digital volume control set beyond its steps is reset in the
// side's configuration.
model::ModelInputs derive_model_settings(Engine& e, int s) {
  s &= 1;
  model::ModelInputs in;
  in.low_cut_hz = model::low_cut_hz(slot(e, s, kLowCut));
  in.high_cut = slot(e, s, kHighCut);
  const int16_t mux = slot(e, s, kInputMux);
  const bool first = mux == 0 || mux == 1 || mux == 4 || mux == 5, second = mux == 2 || mux == 3;
  // An input without a preamplifier rule takes none.
  in.preamp_db = first    ? model::preamp_db(slot(e, s, kPreamp0))
                 : second ? model::preamp_db(slot(e, s, kPreamp1))
                          : 0.0f;
  in.knee_db = static_cast<int16_t>(std::clamp<int>(slot(e, s, kThreshold), 0, 6) * 5 + 45);
  const driver_api::DetectData<void>& id = e.detect[s];
  if (id.AlgVer_Major * 256 + id.AlgVer_Minor == 258) {
    static constexpr float kOffsets[4] = {2, -2, -8, -13};
    std::copy(kOffsets, kOffsets + 4, in.knee_offset);
  }
  for (int c = 0; c < 4; ++c) in.ratio[c] = model::ratio_of(slot(e, s, kCR1 + c));
  in.matrix_db = -static_cast<float>(std::clamp<int>(slot(e, s, kMatrix), 0, 49));
  for (int b = 0; b < 12; ++b) in.band_db[b] = model::band_db(slot(e, s, kBand1 + b));
  in.mpo_db = model::mpo_db(slot(e, s, kMpo));
  // A saturation of 0 or less would leave no positive output limit: the least positive one
  // keeps the curve finite.
  in.saturation = static_cast<float>(std::max<int32_t>(e.saturation[s], 1));

  auto cfg = [&](uint16_t offset) -> int16_t& { return e.config_word(s, offset); };
  if (cfg(offsetof(EG_Config, VC_MAP)) == 1) {
    int16_t& pos = cfg(offsetof(EG_Config, VC_pos));
    const int16_t size = cfg(offsetof(EG_Config, VC_Stepsize));
    if (cfg(offsetof(EG_Config, VC_Mode)) == 0) {
      in.vc_db = static_cast<float>(pos * static_cast<double>(model::analog_vc_step(size)));
    } else {
      const int step = size >= 0 && size <= 5 ? size + 1 : 1;
      const int16_t n = cfg(offsetof(EG_Config, VC_NumSteps));
      const int steps = n >= 0 && n <= 4 ? 5 * (n + 1) : 30;
      if (pos > steps) pos = 0;
      in.vc_db = -static_cast<float>(step * pos);
    }
  }
  return in;
}

// ---- AutoFit -------------------------------------------------------------------------------------------

EG_Target g_target[2] = {};

int16_t ratio_to_cr_index(float ratio) {
  if (std::isnan(ratio) || ratio < 1.1f) return 0;
  static constexpr float kUpper[] = {1.26f, 1.5f, 1.8f, 2.2f, 3.0f};
  for (int i = 0; i < 5; ++i)
    if (ratio < kUpper[i]) return static_cast<int16_t>(i + 1);
  return 6;
}

// A non-finite correction (a ratio of 0) changes nothing.
int trunc_finite(double v) { return std::isfinite(v) ? static_cast<int>(std::trunc(std::clamp(v, -1e6, 1e6))) : 0; }

// Program 0 of the current side fitted to its stored target (13 model runs).
void fit(Engine& e, int16_t v, int16_t id, const void* caller) {
  const int s = e.side();
  EG_Target& t = g_target[s];
  std::memcpy(&t, caller, sizeof t);
  t.sng50[9] = t.sng50[8] - 2;
  t.sng50[10] = t.sng50[9] - 4;
  if (id == 1)  // the 200 to 1000 Hz targets made non-decreasing, from 1000 Hz down
    for (int k = 3; k >= 0; --k)
      if (t.sng50[k + 1] < t.sng50[k]) t.sng50[k] = t.sng50[k + 1];

  auto p = [&](int k) -> int16_t& { return e.param(s, k, 0); };
  auto cfg = [&](uint16_t offset) -> int16_t& { return e.config_word(s, offset); };
  const float* r = e.response;
  auto run = [&](int16_t level) { e.compute_response(level, s); };

  e.sides.active_program[s] = 0;
  const int16_t vc_map = cfg(offsetof(EG_Config, VC_MAP));
  cfg(offsetof(EG_Config, VC_MAP)) = 1;
  const int16_t size = cfg(offsetof(EG_Config, VC_Stepsize)), res = t.ResGain;
  // The analog control by its step size, the digital one by its step in dB; a negative reserve
  // would raise the volume above its top.
  namespace af = dcommon::autofit;
  int g = 0;
  if (cfg(offsetof(EG_Config, VC_Mode)) == 0)
    g = af::reserve_position(res, size, af::ReserveRule::kWide);
  else if (size + 1 != 0)
    g = res / (size + 1);
  cfg(offsetof(EG_Config, VC_pos)) = static_cast<int16_t>(vc_map == 0 ? 0 : std::clamp(g, 0, 32767));

  p(kLowCut) = 0;
  p(kHighCut) = 0;
  for (int b = 0; b < 12; ++b) p(kBand1 + b) = 15;
  p(kMatrix) = 5;
  p(kThreshold) = 0;
  for (int c = 0; c < 4; ++c) p(kCR1 + c) = 0;
  p(kMpo) = 0;

  run(90);
  int m = trunc_finite(r[16]);
  for (int i = 17; i <= 52; ++i)
    if (r[i] > static_cast<float>(m)) m = trunc_finite(r[i]);

  run(50);
  double c = 37, top = 0;
  for (int k = 3; k <= 8; ++k) {
    const double d = r[model::kTargetPoints[k]] - (t.sng50[k] + 50.0);
    if (c > d) c = std::trunc(d);
    if (t.sng50[k] > top) top = std::trunc(t.sng50[k]);
  }
  p(kMatrix) = static_cast<int16_t>(std::clamp(trunc_finite(top > 25 ? 5 + c : 5 + c + 4), 0, 47));

  if (t.Use_CR != 0) {
    for (int k = 0; k < 4; ++k) p(kCR1 + k) = ratio_to_cr_index(t.CR[k]);
  } else {
    auto ratio = [&](int k) { return 30.0f / (t.sng80[k] - t.sng50[k]); };
    p(kCR1) = ratio_to_cr_index(ratio(2));
    p(kCR2) = ratio_to_cr_index((ratio(4) + ratio(5)) / 2);
    p(kCR3) = ratio_to_cr_index((ratio(6) + ratio(7)) / 2);
    p(kCR4) = ratio_to_cr_index(ratio(8));
  }
  for (int16_t& tk : t.TK)
    if (tk < 30) tk = 30;
  const bool early = v == 256 || v == 257;
  p(kThreshold) = static_cast<int16_t>(std::clamp(((early ? t.TK[2] : t.SpeechTK) - 45) / 5, 0, 6));

  int16_t* bands[12];
  for (int b = 0; b < 12; ++b) bands[b] = &p(kBand1 + b);
  dcommon::autofit::fit_equaliser(
      [&]() -> const float* {
        run(50);
        return e.response;
      },
      bands, t.sng50, true);

  if (early) {
    auto lower = [&](int first, int last, int k) {
      const int q = trunc_finite((1.0 - 1.0 / t.CR[k]) * ((p(kThreshold) * 5 + 45) - t.TK[k]) / 4);
      for (int b = first; b <= last; ++b) p(kBand1 + b) = static_cast<int16_t>(std::clamp(p(kBand1 + b) - q, 0, 15));
    };
    lower(7, 11, 3);
    lower(3, 6, 2);
  }
  p(kLowCut) = static_cast<int16_t>(id == 1 ? 2 : 0);
  p(kHighCut) = 0;
  p(kMpo) = static_cast<int16_t>(std::clamp((m - t.MPO) / 4 + 1, 0, 6));
  cfg(offsetof(EG_Config, VC_MAP)) = vc_map;
  cfg(offsetof(EG_Config, VC_pos)) = 0;
}

}  // namespace

int16_t ratio_index(float ratio) { return ratio_to_cr_index(ratio); }
const EG_Target& stored_target(int side) { return g_target[side & 1]; }

extern const dcommon::quorl::LineModel kModel;
const dcommon::quorl::LineModel kModel{
    .profile = &kProfile,
    .low_cut_code0_hz = 200,
    .narrow_vc_ids = {},
    .mpo_3db_ids = {},
    .narrow_reserve_ids = {},
    .mpo_start = dcommon::quorl::LineModel::kMpoZero,
    .mpo_first = false,
    .vc_pos_cleared = true,
    .inputs = derive_model_settings,
    .fit = [](Engine& e, int16_t v, int16_t id, const void* target) {
      if (target != nullptr) fit(e, v, id, target);
    },
};

}  // namespace corvaneeg
