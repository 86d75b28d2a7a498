// Brisko's response model and AutoFit on the shared model core: its records read into the
// core's inputs (its own tables), the Brisko profile, and its fit of program 0 on the shared
// AutoFit steps.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Brisko.h"
#include "drivers_common/autofit_steps.h"
#include "drivers_common/quorl_line.h"

namespace brisko {
namespace {

using dcommon::quorl::Engine;
namespace model = dcommon::model;
namespace af = dcommon::autofit;

// Parameter numbers of Brisko_Params.
enum : int { kInputMux = 0, kPreamp = 1, kRatioA = 2, kThresholdA = 6, kNoiseReduction = 11, kBand1 = 12,
             kMatrix = 24, kMpo = 25 };

constexpr float kSpacing[8] = {0.005f, 0.006f, 0.007f, 0.008f, 0.009f, 0.010f, 0.012f, 0.014f};
constexpr int16_t kMpoOffset[12] = {3, 0, -2, -4, -6, -8, -10, -12, -14, -16, -18, -20};

float vc_step(int range) {
  switch (range) {
    case 1: return static_cast<float>(-1.29);
    case 2: return static_cast<float>(-0.968);
    case 3: return static_cast<float>(-0.645);
    case 4: return static_cast<float>(-0.3223);
    default: return static_cast<float>(-1.613);
  }
}

int16_t& cfg(Engine& e, int s, uint16_t offset) { return e.config_word(s, offset); }

// Codes outside a table take its nearest end.
model::ModelInputs inputs(Engine& e, int s) {
  int p = e.sides.active_program[s & 1];
  if (p < 0 || p > 4) p = 0;
  auto par = [&](int k) { return e.param(s, k, p); };
  model::ModelInputs in;
  const int mode = par(kInputMux);
  const float spacing = kSpacing[std::clamp<int>(cfg(e, s, offsetof(Brisko_Config, Dir_Spacing)), 0, 7)];
  const double travel = static_cast<double>(spacing) / 342.0;
  in.dir_spacing_m = spacing;
  switch (mode) {
    case 4: case 10: in.dir_delay_s = static_cast<float>(travel); break;
    case 5: case 11: in.dir_delay_s = static_cast<float>(travel / std::sqrt(3.0)); break;
    case 6: case 12: in.dir_delay_s = static_cast<float>(travel / 3.0); break;
    default: in.dir_delay_s = 0; break;
  }
  in.directional = mode >= 4 && mode <= 6;
  in.preamp_db = static_cast<float>(par(kPreamp) * 3 + 18);
  in.knee_db = 40;
  for (int c = 0; c < 4; ++c) {
    in.knee_offset[c] = static_cast<float>(5 * par(kThresholdA + c));
    in.ratio[c] = static_cast<float>(30.0 / ((20 - par(kRatioA + c)) * 1.5));
  }
  in.matrix_db = -static_cast<float>(par(kMatrix));
  if (cfg(e, s, offsetof(Brisko_Config, VC_MAP)) == 1)
    in.vc_db = static_cast<float>(cfg(e, s, offsetof(Brisko_Config, VC_pos)) *
                                  static_cast<double>(vc_step(cfg(e, s, offsetof(Brisko_Config, VC_Range)))));
  for (int b = 0; b < model::kBands; ++b)
    in.band_db[b] = static_cast<int16_t>(2 * std::clamp<int>(par(kBand1 + b), 0, 20) - 40);
  in.mpo_db = kMpoOffset[std::clamp<int>(par(kMpo), 0, 11)];
  in.saturation = model::kBriskoSaturation;
  return in;
}

// Program 0 of the current side fitted to the target; 67 model runs.
void fit(Engine& e, int16_t /*version*/, int16_t /*manufacturer*/, const void* target) {
  const int s = e.side();
  std::memcpy(&e.target[s], target, sizeof e.target[s]);
  const auto& T = e.target[s];
  auto P = [&](int k) -> int16_t& { return e.param(s, k, 0); };
  int16_t& vc_map = cfg(e, s, offsetof(Brisko_Config, VC_MAP));
  int16_t& vc_pos = cfg(e, s, offsetof(Brisko_Config, VC_pos));
  const float* R = e.response;
  auto run = [&](int16_t level) { e.compute_response(level); };
  auto d50 = [&](int point, float target) { return af::deviation(R, point, target, 50); };
  auto d80 = [&](int point, int k) { return af::deviation(R, point, T.sng80[k], 80); };
  const float* t = T.sng50;

  e.sides.active_program[s] = 0;

  // The reserve gain on the volume control.
  const int16_t old_map = vc_map, old_pos = vc_pos;
  vc_map = 1;
  vc_pos = static_cast<int16_t>(old_map == 0 ? 0 : af::truncate_within(T.ResGain / 1.5, -32768, 32767, 0));

  // Start values.
  P(kNoiseReduction) = 0;
  P(kMpo) = 1;
  for (int b = 0; b < 12; ++b) P(kBand1 + b) = 20;
  P(kMatrix) = 0;
  for (int c = 0; c < 4; ++c) {
    P(kThresholdA + c) = 1;
    P(kRatioA + c) = 0;
  }

  // Matrix gain from the least 50-dB deviation of target elements 1..8.
  run(50);
  float d[8];
  for (int k = 1; k <= 8; ++k) d[k - 1] = d50(model::kTargetPoints[k], t[k]);
  P(kMatrix) = af::matrix_from_least(d, 8, 37, 4);

  // Equaliser: one response at 50 dB for every band.
  run(50);
  const float excess[12] = {
      d50(4, t[1]),
      d50(16, t[2]),
      d50(28, t[4]),
      d50(35, t[5]),
      d50(40, t[6]),
      d50(44, (t[6] + t[7]) / 2),
      d50(47, t[7]),
      d50(50, (t[7] + t[8]) / 2),
      (d50(52, t[8]) + d50(54, (t[9] - t[8]) / 4 + t[8])) / 2,
      d50(57, (t[9] - t[8]) / 2 + t[8]),
      d50(60, t[9]),
      d50(63, t[10]),
  };
  for (int b = 0; b < 12; ++b) P(kBand1 + b) = af::band_from_deviation(excess[b], 20, 20);

  // Compression ratios, channel by channel.
  auto sq = [](float x) { return x * x; };
  af::search_min(0, 1, 15, [&](int16_t v) { P(kRatioA) = v; },
                 [&] { run(80); return static_cast<double>(sq(d80(16, 2))); });
  af::search_min(0, 1, 15, [&](int16_t v) { P(kRatioA + 1) = v; },
                 [&] { run(80); return static_cast<double>(sq(d80(28, 4)) + sq(d80(35, 5))); });
  af::search_min(0, 1, 15, [&](int16_t v) { P(kRatioA + 2) = v; },
                 [&] { run(80); return static_cast<double>(sq(d80(40, 6)) + sq(d80(47, 7))); });
  af::search_min(0, 1, 15, [&](int16_t v) { P(kRatioA + 3) = v; },
                 [&] { run(80); return static_cast<double>(sq(d80(52, 8)) + sq(d80(59, 9))); });

  // Output limit with the volume control as it was.
  vc_map = old_map;
  vc_pos = old_pos;
  run(90);
  P(kMpo) = af::mpo_from_response(R, T.MPO, 2, 11);
}

}  // namespace

// Only the profile and the two hooks apply: Brisko has no cuts, trimmers or line variants.
extern const dcommon::quorl::LineModel kModel{.profile = &model::kBriskoProfile,
                                              .low_cut_code0_hz = 0,
                                              .narrow_vc_ids = {},
                                              .mpo_3db_ids = {},
                                              .narrow_reserve_ids = {},
                                              .mpo_start = dcommon::quorl::LineModel::kMpoKept,
                                              .mpo_first = false,
                                              .vc_pos_cleared = false,
                                              .trimmer_variant_id = -1,
                                              .inputs = inputs,
                                              .fit = fit};

}  // namespace brisko
