// AutoFit and AutoFit2: fit program slot 0 of the current side to a target by evaluating
// the response model and searching code by code.
#include <cmath>

#include "v8.h"

namespace v8 {
namespace {

// ladder_code counts how many of these steps a ratio reaches, giving 0..15.
constexpr double kRatioLadder[15] = {1.04, 1.08, 1.15, 1.23, 1.3, 1.4, 1.5, 1.64,
                                     1.75, 1.9, 2.1, 2.35, 2.65, 3.0, 3.6};
// Target index of each channel's ratio.
constexpr int kRatioTargetIndex[8] = {1, 2, 4, 5, 6, 7, 8, 9};

// Every fitting write goes to program slot 0 of the current side.
int16_t& p0(int k) { return param(st().params[side()], k, 0); }
// Reads the last compute_response result, so each call must follow the matching compute_response.
float resp(int p) { return st().response[p]; }
float mean2(int a, int b) { return (resp(a) + resp(b)) / 2.0f; }

int16_t clamp16(int v, int lo, int hi) {
  return static_cast<int16_t>(v < lo ? lo : (v > hi ? hi : v));
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t round_to_int(double x) {
  return x >= 0 ? static_cast<int32_t>(x + 0.5) : static_cast<int32_t>(x - 0.5);
}

// Band code nearest to deviation v on the 0..40 dB step table; last = 20 (19 for BEQ8).
void band_search(int k, float v, int last = 20) {
  // The starting 100 means the code is left as it was when no step is within 100 dB of v.
  float best = 100.0f;
  int code = p0(k);
  for (int j = 0; j <= last; ++j) {
    // Step j takes 2j dB off, so a larger positive deviation picks a smaller code. For v = 7,
    // steps 3 and 4 are both 1 dB away, and the strict < keeps j = 3, giving code 17.
    const float dist = std::fabs(2.0f * j - v);
    if (dist < best) {
      best = dist;
      code = 20 - j;
    }
  }
  // The clamp matters only when the unchanged starting code is out of range.
  p0(k) = clamp16(code, 0, 20);
}

void search(int band, int point, float target, int last = 20) {
  // The response is recomputed at 50 dB before each band, so each search sees the bands already
  // fitted; band is 1-based.
  compute_response(50);
  band_search(P_BEQ1_gain + band - 1, resp(point) - target, last);
}

int16_t mpo_code(float level, int16_t target) {
  // Integer division truncates toward zero before the clamp: level 109.7 and target 100 give (109
  // - 100) / 2 = 4.
  return clamp16((static_cast<int>(std::trunc(level)) - target) / 2, 1, 15);
}

int16_t ladder_code(float r) {
  int16_t n = 0;
  for (double l : kRatioLadder)
    if (static_cast<double>(r) >= l) ++n;
  return n;
}

// Ratio = 30 dB of input over the rise in output between the 50 and 80 dB targets; gains 10 and 20
// give 30 / (90 - 70) = 1.5.
float channel_ratio(const float* s50, const float* s80, int c) {
  const int k = kRatioTargetIndex[c];
  return 30.0f / ((s80[k] + 80.0f) - (s50[k] + 50.0f));
}

// Band searches shared by both fits: BEQ4 .. BEQ10.
void search_mid_bands(const float* s) {
  search(4, 35, s[5] + 50.0f);
  search(5, 40, s[6] + 50.0f);
  search(6, 44, (s[6] + s[7]) / 2.0f + 50.0f);
  search(7, 47, s[7] + 50.0f);
  search(8, 50, (s[7] + s[8]) / 2.0f + 50.0f, 19);
  search(9, 52, s[8] + 50.0f);
  // This equals the mean of targets 8 and 9.
  search(10, 56, (s[9] - s[8]) / 2.0f + s[8] + 50.0f);
}

}  // namespace

void fit_mpo_codes(int16_t fitted[8]) {
  const int16_t t = st().target[side()].MPO;
  // Output limits are fitted from the response at 90 dB input, one level per channel, some as the
  // mean of two grid points.
  compute_response(90);
  const float level[8] = {resp(4),       resp(16),      resp(28),      resp(35),
                          mean2(35, 44), mean2(47, 50), mean2(52, 56), mean2(59, 62)};
  for (int c = 0; c < 8; ++c) p0(P_C1_MPO + c) = mpo_code(level[c], t);
  for (int c = 0; c < 8; ++c) fitted[c] = p0(P_C1_MPO + c);
}

void auto_fit(int16_t /*manf_id*/) {
  State& s = st();
  const int sd = side();
  Veltra8_Config& cfg = s.config[sd];
  Veltra8_Target& tg = s.target[sd];
  s.active_program[sd] = 0;
  // The position is saved because the reserve gain moves VC_pos during the fit, and it is put back
  // at the end.
  const int16_t vc_pos = cfg.VC_pos;

  if (cfg.VC_Enable == 0) {
    cfg.VC_pos = 0;
    tg.ResGain = 0;
  } else {
    cfg.VC_pos = vc_db_to_position(tg.ResGain, cfg.VC_Mode, cfg.VC_Analog_Range,
                                   cfg.VC_Digital_Stepsize);
    // Converting to a position and back reports the reserve the position really gives, truncated
    // to whole dB.
    tg.ResGain = static_cast<int16_t>(std::trunc(vc_position_to_db(
        cfg.VC_pos, cfg.VC_Mode, cfg.VC_Analog_Range, cfg.VC_Digital_Stepsize)));
  }

  for (int b = 0; b < 12; ++b) p0(P_BEQ1_gain + b) = 20;
  p0(P_matrix_gain) = 5;
  for (int c = 0; c < 8; ++c) {
    p0(P_C1_TK + c) = 2;
    p0(P_C1_Ratio + c) = 0;
    p0(P_C1_MPO + c) = 1;
  }

  int16_t fitted[8];
  fit_mpo_codes(fitted);
  // The fitted limits are set aside so the 50 dB searches run with MPO code 1 in every channel,
  // and they are restored afterwards.
  for (int c = 0; c < 8; ++c) p0(P_C1_MPO + c) = 1;

  const float* s50 = tg.sng50;
  const float* s80 = tg.sng80;
  compute_response(50);
  // D becomes the smallest truncated deviation over target points 2..7; a smallest deviation of
  // 12.6 gives D = 12 and matrix gain 5 + 12 - 4 = 13.
  float D = 37.0f;
  for (int j = 2; j <= 7; ++j) {
    const float d = std::fabs(resp(kTargetPoints[j]) - (s50[j] + 50.0f));
    if (d < D) D = std::trunc(d);
  }
  int mg = static_cast<int>(std::trunc(p0(P_matrix_gain) + D - 4.0f));
  p0(P_matrix_gain) = clamp16(mg, 0, 47);

  for (int c = 0; c < 8; ++c) p0(P_C1_Ratio + c) = ladder_code(channel_ratio(s50, s80, c));

  search(2, 16, s50[2] + 50.0f);
  // BEQ1 is not searched; it is set one code below BEQ2, floored at 0.
  p0(P_BEQ1_gain) = clamp16(p0(P_BEQ1_gain + 1) - 1, 0, 20);
  search(3, 28, s50[4] + 50.0f);
  search_mid_bands(s50);
  search(11, 59, s50[9] + 50.0f);
  search(12, 63, s50[10] + 50.0f);

  for (int c = 0; c < 8; ++c) p0(P_C1_MPO + c) = fitted[c];
  cfg.VC_pos = vc_pos;
}

void even_out_target2(int16_t earmold) {
  float* v = st().target2[side()].sng50;
  // A target that rises at point 9 is bent down: v9 becomes v8 - 2 and v10 becomes v8 - 6.
  if (v[9] > v[8]) {
    v[9] = v[8] - 2.0f;
    v[10] = v[9] - 4.0f;
  }
  // From v3 down to v0, each point is capped by the point above it, in this order so a cap carries
  // down: v4 10, v3 15, v2 20 give 10, 10.
  if (earmold == 1) {
    if (v[3] > v[4]) v[3] = v[4];
    if (v[2] > v[3]) v[2] = v[3];
    if (v[1] > v[2]) v[1] = v[2];
    if (v[0] > v[1]) v[0] = v[1];
  }
}

void auto_fit2(int16_t e) {
  State& s = st();
  const int sd = side();
  Veltra8_Config& cfg = s.config[sd];
  Veltra8_Target2& tg = s.target2[sd];
  const int16_t F = tg.Use_CR;
  const float* s50 = tg.sng50;
  const float* s80 = tg.sng80;

  // 1. Starting settings.
  s.active_program[sd] = 0;
  for (int b = 0; b < 12; ++b) p0(P_BEQ1_gain + b) = 20;
  p0(P_matrix_gain) = 47;
  for (int c = 0; c < 8; ++c) {
    if (!(F & kUseCrKeepThresholds)) p0(P_C1_TK + c) = 2;
    p0(P_C1_Ratio + c) = 0;
    p0(P_C1_MPO + c) = 1;
  }

  // 2. Spread of the target and the largest step.
  float hi = -200.0f, lo = 200.0f;
  for (int j = 1; j <= 8; ++j) {
    if (s50[j] > hi) hi = s50[j];
    if (s50[j] < lo) lo = s50[j];
  }
  // Spread of targets 1..8, rounded and clamped to 0..40. The step limit G is 8 below 35 and 40 -
  // spread above; spread 37 gives 3.
  const int spread = clamp16(round_to_int(hi - lo), 0, 40);
  const int G = spread < 35 ? 8 : 40 - spread;

  // 3. Reserve gain.
  const int16_t vc_pos = cfg.VC_pos;
  // The model is evaluated with the control at 0; P and Rd hold the requested reserve as a
  // position and as whole dB.
  cfg.VC_pos = 0;
  int16_t P = 0;
  int Rd = 0;
  if (cfg.VC_Enable == 0) {
    tg.ResGain = 0;
  } else {
    P = vc_db_to_position(tg.ResGain, cfg.VC_Mode, cfg.VC_Analog_Range, cfg.VC_Digital_Stepsize);
    Rd = round_to_int(vc_position_to_db(P, cfg.VC_Mode, cfg.VC_Analog_Range,
                                        cfg.VC_Digital_Stepsize));
  }

  // 4. Matrix gain from the largest shortfall.
  compute_response(50);
  // S is the largest shortfall below target, truncated; 9.8 gives S = 9 and matrix gain 47 - 9 =
  // 38.
  float S = 0.0f;
  for (int j = 2; j <= 8; ++j) {
    const float v = resp(kTargetPoints[j]) - (s50[j] + 50.0f);
    if (v < 0.0f && std::fabs(v) > S) S = std::trunc(std::fabs(v));
  }
  int mg = clamp16(round_to_int(p0(P_matrix_gain) - S), 0, 47);

  // 5. Ceiling and reserve.
  const int C = clamp16(s.autofit_ceiling[sd], 0, 47);
  // Without a reserve, the matrix gain is only held at the ceiling C.
  if (cfg.VC_Enable == 0 || tg.ResGain < 1) {
    if (mg < C) mg = C;
    cfg.VC_pos = 0;
    tg.ResGain = 0;
  } else if (!(F & kUseCrTrimReserve)) {
    cfg.VC_pos = P;
    tg.ResGain = static_cast<int16_t>(Rd);
    mg -= Rd;
    if (mg < C) mg = C;
  } else {
    // The reserve is trimmed to the room above C: mg 30, C 25, Rd 8 leaves 5 dB, so the position
    // is taken for 5 dB and mg becomes 25.
    if (mg >= C + Rd) {
      mg -= Rd;
    } else if (C >= mg) {
      mg = C;
      P = 0;
      Rd = 0;
    } else {
      P = vc_db_to_position(static_cast<int16_t>(mg - C), cfg.VC_Mode, cfg.VC_Analog_Range,
                            cfg.VC_Digital_Stepsize);
      Rd = static_cast<int>(std::trunc(P * vc_step_db()));
      mg = C;
    }
    cfg.VC_pos = P;
    tg.ResGain = static_cast<int16_t>(Rd);
  }

  // 6. Excess over the ceiling, lowered by G at most.
  const int X = mg - C;
  // Gain above the ceiling drops by G at most: mg 40, C 30, G 8 give 32.
  if (X > 0) mg -= X < G ? X : G;
  p0(P_matrix_gain) = static_cast<int16_t>(mg);

  // 7. Output limits.
  compute_response(90);
  if (e == 0) {
    p0(P_C1_MPO) = mpo_code(resp(4), tg.MPO[0]);
    p0(P_C1_MPO + 1) = mpo_code(resp(16), tg.MPO[1]);
    p0(P_C1_MPO + 2) = mpo_code(resp(28), tg.MPO[2]);
  } else {
    // With e non-zero, channels 1 and 2 copy channel 3's limit from point 28.
    p0(P_C1_MPO + 2) = mpo_code(resp(28), tg.MPO[2]);
    p0(P_C1_MPO) = p0(P_C1_MPO + 2);
    p0(P_C1_MPO + 1) = p0(P_C1_MPO + 2);
  }
  p0(P_C1_MPO + 3) = mpo_code(resp(35), tg.MPO[3]);
  p0(P_C1_MPO + 4) = mpo_code(mean2(35, 44), tg.MPO[4]);
  p0(P_C1_MPO + 5) = mpo_code(mean2(47, 50), tg.MPO[5]);
  p0(P_C1_MPO + 6) = mpo_code(mean2(52, 56), tg.MPO[6]);
  p0(P_C1_MPO + 7) = mpo_code(mean2(59, 62), tg.MPO[7]);
  int16_t fitted[8];
  for (int c = 0; c < 8; ++c) {
    fitted[c] = p0(P_C1_MPO + c);
    p0(P_C1_MPO + c) = 1;
  }

  // 8. Compression thresholds.
  if (!(F & kUseCrKeepThresholds)) {
    static constexpr int16_t kBySpeech[4][8] = {{6, 6, 5, 5, 4, 4, 3, 3},
                                                {5, 5, 4, 4, 3, 3, 2, 2},
                                                {4, 4, 3, 3, 2, 2, 1, 1},
                                                {3, 3, 2, 2, 1, 1, 0, 0}};
    const int16_t sp = tg.SpeechTK;
    for (int c = 0; c < 8; ++c) {
      if (sp < 0) {
        p0(P_C1_TK + c) = threshold_to_code(static_cast<int16_t>(-sp));
      } else {
        // Speech levels of 70 and up use row 0, 65..69 row 1, 60..64 row 2, lower levels row 3; 67
        // gives channel 8 code 2. A negative SpeechTK is taken as a threshold in dB instead.
        const int row = sp >= 70 ? 0 : sp >= 65 ? 1 : sp >= 60 ? 2 : 3;
        p0(P_C1_TK + c) = kBySpeech[row][c];
      }
    }
  }

  // 9. Ratios.
  for (int c = 0; c < 8; ++c) {
    const float r = (F & kUseCrRatios) ? tg.CR[c] : channel_ratio(s50, s80, c);
    // The floor option takes the table entry below the ratio; otherwise the nearest entry is used.
    p0(P_C1_Ratio + c) = (F & kUseCrRatioFloor) ? ratio_floor_index(r) : ratio_to_index(r);
  }

  // 10. Band searches.
  if (e == 0) {
    search(2, 16, s50[2] + 50.0f);
    search(1, 0, s50[0] + 50.0f);
    search(3, 28, s50[4] + 50.0f);
  } else {
    search(3, 28, s50[4] + 50.0f);
    // With e non-zero, only BEQ3 is searched, and BEQ2 and BEQ1 step down 2 codes each, floored at
    // 0.
    p0(P_BEQ1_gain + 1) = static_cast<int16_t>(p0(P_BEQ1_gain + 2) - 2 < 0 ? 0 : p0(P_BEQ1_gain + 2) - 2);
    p0(P_BEQ1_gain) = static_cast<int16_t>(p0(P_BEQ1_gain + 1) - 2 < 0 ? 0 : p0(P_BEQ1_gain + 1) - 2);
  }
  search_mid_bands(s50);
  search(11, 59, s50[9] + 50.0f);
  // BEQ11 is capped 2 codes below BEQ10 before BEQ12 is searched, so that search sees the capped
  // value; BEQ10 at 12 caps BEQ11 at 10.
  if (p0(P_BEQ1_gain + 10) > p0(P_BEQ1_gain + 9) - 2) p0(P_BEQ1_gain + 10) = p0(P_BEQ1_gain + 9) - 2;
  p0(P_BEQ1_gain + 10) = clamp16(p0(P_BEQ1_gain + 10), 0, 20);
  search(12, 63, s50[10] + 50.0f);
  if (p0(P_BEQ1_gain + 11) > p0(P_BEQ1_gain + 10) - 2) p0(P_BEQ1_gain + 11) = p0(P_BEQ1_gain + 10) - 2;
  p0(P_BEQ1_gain + 11) = clamp16(p0(P_BEQ1_gain + 11), 0, 20);

  // 11. Restore.
  for (int c = 0; c < 8; ++c) p0(P_C1_MPO + c) = fitted[c];
  // VC_pos goes back to the saved value; the fitted reserve is reported only through ResGain.
  cfg.VC_pos = vc_pos;
}

}  // namespace v8
