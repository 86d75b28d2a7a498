// Response model of the Veltra8 amplifier: eight compression channels, twelve bands,
// per-channel output limiting. Single-precision arithmetic; powers and logarithms in
// double precision, rounded to single.
#include <cmath>
#include <initializer_list>

#include "v8.h"

namespace v8 {

// Ratio ladder indexed by ratio code 0-15, read by ratio_to_index and ratio_floor_index;
// compute_response instead derives a code's ratio as 30 / ((20 - code) * 1.5), which gives the
// same values at the ends and at code 10 (1.0, 2.0, 4.0).
const float kRatioTable[16] = {1.0f,  1.05f, 1.11f, 1.18f, 1.25f, 1.33f, 1.43f, 1.54f,
                               1.67f, 1.82f, 2.0f,  2.22f, 2.5f,  2.86f, 3.33f, 4.0f};
const int kTargetPoints[11] = {0, 4, 16, 23, 28, 35, 40, 47, 52, 59, 64};

namespace {

// Per channel, level_first..level_last are the grid points where its weight row is 1, and n counts
// them so the weighted sum becomes an average; points 38 belongs to two channels. The channel's
// compression goes into bands band_first..band_first+band_count-1, and its output limit applies to
// points out_first..out_last.
struct Channel {
  int level_first, level_last, n;
  int band_first, band_count;  // bands 0-based
  int out_first, out_last;
};
// The band runs assign each of the twelve bands to exactly one channel, and the output runs cover
// points 0..64 without gap or overlap, so compute_response writes every G entry and every response
// point once.
constexpr Channel kChannels[8] = {
    {0, 4, 5, 0, 1, 0, 4},     {5, 23, 19, 1, 1, 5, 22},  {24, 31, 8, 2, 1, 23, 31},
    {32, 38, 7, 3, 1, 32, 37}, {38, 45, 8, 4, 2, 38, 44}, {46, 51, 6, 6, 2, 45, 50},
    {52, 58, 7, 8, 2, 51, 57}, {59, 64, 6, 10, 2, 58, 64}};

// Preamp gain in dB by code 0-7.
constexpr float kPreamp[8] = {0, 12, 15, 18, 21, 24, 27, 30};
constexpr float kSpacing[8] = {0.005f, 0.006f, 0.007f, 0.008f, 0.009f, 0.010f, 0.012f, 0.014f};
// Reference for a channel's average input; the channel level is 20·log10(S / kChannelRef).
constexpr float kChannelRef = 504.75174f;

int clamp_i(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Amplitude ratio for a dB value, computed in double and rounded to float.
float db_to_lin(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

// Output limit of a channel in dB against the saturation level, by MPO code 0-15.
float mpo_db(int code) { return code == 0 ? 1.0f : -2.0f * (code - 1); }

// A point held at the limit: the level in dB before the receiver is added.
double saturated_db(float saturation, float mpo) {
  // Code 1 leaves the limit at the saturation level; code 0 raises it 1 dB and each code above 1
  // lowers it 2 dB, down to -28 dB at code 15.
  const double limit = static_cast<double>(saturation) * std::pow(10.0, mpo / 20.0);
  // The limit is rounded to float before dividing by 32000; with the default saturation 883883 and
  // code 1 this gives 20·log10(27.62) ≈ 28.8 dB.
  return 20.0 * std::log10(static_cast<double>(static_cast<float>(limit) / 32000.0f));
}

// Writes the values consecutively from index first; the caller keeps the run inside the row.
void set_run(float* row, int first, std::initializer_list<float> w) {
  for (float v : w) row[first++] = v;
}

}  // namespace

void fill_weights() {
  auto& w = st().weights;
  for (auto& row : w)
    for (float& v : row) v = 0.000001f;
  for (int c = 0; c < 8; ++c)
    for (int p = kChannels[c].level_first; p <= kChannels[c].level_last; ++p) w[c][p] = 1.0f;
  float* b[12];
  for (int i = 0; i < 12; ++i) b[i] = w[8 + i];
  set_run(b[0], 0, {0.65f, 0.6f, 0.55f, 0.53f, 0.5f, 0.4f, 0.3f, 0.25f, 0.2f, 0.15f, 0.1f, 0.05f});
  set_run(b[1], 0, {0.3f, 0.35f, 0.4f, 0.45f, 0.53f, 0.6f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 0.95f});
  for (int p = 12; p <= 20; ++p) b[1][p] = 1.0f;
  set_run(b[1], 21, {0.95f, 0.85f, 0.5f, 0.25f, 0.1f});
  set_run(b[2], 21, {0.05f, 0.15f, 0.5f, 0.75f, 0.9f, 1, 1, 1, 1, 1, 0.9f, 0.5f, 0.1f});
  set_run(b[3], 31, {0.1f, 0.5f, 0.9f, 1, 1, 1, 0.9f, 0.5f, 0.1f});
  set_run(b[4], 37, {0.1f, 0.5f, 0.9f, 1, 0.95f, 0.5f, 0.05f});
  set_run(b[5], 41, {0.05f, 0.5f, 0.95f, 1, 0.95f, 0.5f, 0.05f});
  set_run(b[6], 45, {0.05f, 0.5f, 0.95f, 1});
  set_run(b[7], 49, {1, 1, 0.5f});
  set_run(b[8], 51, {0.5f, 1, 1, 1, 0.5f});
  set_run(b[9], 55, {0.5f, 1, 1, 1});
  set_run(b[10], 59, {1, 1, 1});
  set_run(b[11], 62, {1, 1, 1});
}

// Resets both sides for every program, zeroes the configuration, and sets flat receiver (110) and
// microphone (-53) responses; the weights are shared by both sides and filled once.
void init_defaults() {
  State& s = st();
  for (int sd = 0; sd < 2; ++sd) {
    Veltra8_Params& r = s.params[sd];
    for (int p = 0; p < kPrograms; ++p) {
      param(r, P_input_mux, p) = 0;
      param(r, P_preamp_gain0, p) = 4;
      param(r, P_preamp_gain1, p) = 4;
      for (int c = 0; c < 8; ++c) {
        param(r, P_C1_Ratio + c, p) = 0;
        param(r, P_C1_TK + c, p) = 2;
        param(r, P_C1_MPO + c, p) = 1;
      }
      param(r, P_matrix_gain, p) = 15;
      for (int b = 0; b < 12; ++b) param(r, P_BEQ1_gain + b, p) = 18;
      param(r, P_FBC_Enable, p) = 1;
      param(r, P_TimeConstants, p) = 7;
      param(r, P_Noise_Reduction, p) = 0;
    }
    s.config[sd] = Veltra8_Config{};
    s.autofit_ceiling[sd] = 0;
    s.rec_saturation[sd] = 883883.0f;
  }
  fill_weights();
  for (int sd = 0; sd < 2; ++sd)
    for (int p = 0; p < kGridPoints; ++p) s.rec_response[sd][p] = 110.0f;
  for (int sd = 0; sd < 2; ++sd)
    for (int p = 0; p < kGridPoints; ++p) s.mic_response[sd][p] = -53.0f;
}

// Computes the active side's response at input level into s.response, which is shared by both
// sides, so a later call for the other side overwrites it.
void compute_response(int16_t level) {
  State& s = st();
  const int sd = side();
  const Veltra8_Params& r = s.params[sd];
  const Veltra8_Config& cfg = s.config[sd];
  // Five program slots; an out-of-range active program falls back to the nearest slot.
  const int prog = clamp_i(s.active_program[sd], 0, 4);
  auto code = [&](int k) { return param(r, k, prog); };

  const float P = kPreamp[clamp_i(code(P_preamp_gain0), 0, 7)];
  const float d = kSpacing[clamp_i(cfg.Dir_Spacing, 0, 7)];
  const int mux = code(P_input_mux);
  const float d342 = d / 342.0f;
  float T = 0.0f;
  // Only inputs 4, 5 and 6 get an extra delay term; every other mux leaves T at 0 and skips the
  // directional correction below.
  if (mux == 4) T = d342;
  else if (mux == 5) T = static_cast<float>(d342 / std::sqrt(3.0));
  else if (mux == 6) T = d342 / 3.0f;

  float K[8], R[8], M[8];
  for (int c = 0; c < 8; ++c) {
    // Threshold 40 + 5·code dB (code 2 gives 50), and ratio 1.0 at code 0, 2.0 at code 10, 4.0 at
    // code 15.
    K[c] = 40.0f + 5.0f * code(P_C1_TK + c);
    const int rc = clamp_i(code(P_C1_Ratio + c), 0, 15);
    R[c] = static_cast<float>(30.0 / ((20 - rc) * 1.5));
    const int mc = clamp_i(code(P_C1_MPO + c), 0, 15);
    M[c] = mpo_db(mc);
  }
  float Q[12];
  // Band gain -40 + 2·code dB, so code 18 gives -4 dB and code 20 gives 0.
  for (int b = 0; b < 12; ++b) Q[b] = -40.0f + 2.0f * code(P_BEQ1_gain + b);
  const float A = -static_cast<float>(code(P_matrix_gain));
  float V = 0.0f;
  if (cfg.VC_Enable != 0) {
    if (cfg.VC_Mode >= 1 && cfg.VC_Mode <= 3) {
      // Digital volume steps are stepsize + 1 dB, so stepsize 2 at position 7 lowers the output 21
      // dB; an analog range outside 0..3 takes the smallest factor.
      V = -static_cast<float>((cfg.VC_Digital_Stepsize + 1) * cfg.VC_pos);
    } else {
      static constexpr double kFactor[4] = {-1.5625, -1.25, -0.9375, -0.625};
      const double f = (cfg.VC_Analog_Range >= 0 && cfg.VC_Analog_Range <= 3)
                           ? kFactor[cfg.VC_Analog_Range] : -0.3125;
      V = static_cast<float>(cfg.VC_pos * f);
    }
  }

  // Input per point.
  float u[kGridPoints];
  const bool directional = s.platform_id[sd] == kPlatformId && mux >= 4 && mux <= 6;
  // Each grid point is one semitone above the last, starting at 198.425.
  const float step = static_cast<float>(std::pow(2.0, 1.0 / 12.0));
  float f = 198.425f;
  for (int p = 0; p < kGridPoints; ++p) {
    float m = s.mic_response[sd][p];
    if (directional)
      m = static_cast<float>(m + 20.0 * std::log10(static_cast<double>(f) * 6.283 *
                                                   (static_cast<double>(d342) + T)));
    // The point's input in dB relative to 74, made linear, scaled by 1000000, then raised by the
    // preamp gain.
    const float x = m - 74.0f + level;
    u[p] = static_cast<float>(std::pow(10.0, x / 20.0) * 1000000.0);
    u[p] = static_cast<float>(static_cast<double>(u[p]) * std::pow(10.0, P / 20.0));
    f = f * step;
  }

  // Channel levels and compression.
  float y[8];
  for (int c = 0; c < 8; ++c) {
    float S = 0.0f;
    const float n = static_cast<float>(kChannels[c].n);
    for (int p = 0; p < kGridPoints; ++p) S += u[p] * s.weights[c][p] / n;
    const float l = static_cast<float>(20.0 * std::log10(static_cast<double>(S / kChannelRef)));
    // Compression starts once the level passes the threshold: with threshold 50, channel level 20
    // and ratio 2, k is 10 and the channel gain is -5 dB.
    const float k = (40.0f - K[c]) + l;
    y[c] = k > 0.0f ? -k * (1.0f - 1.0f / R[c]) : 0.0f;
  }
  float G[12];
  for (int c = 0; c < 8; ++c)
    for (int i = 0; i < kChannels[c].band_count; ++i) {
      const int b = kChannels[c].band_first + i;
      G[b] = Q[b] + y[c];
    }
  double g[12];
  for (int b = 0; b < 12; ++b) g[b] = std::pow(10.0, G[b] / 20.0);

  // Output per point, limited per channel.
  for (int c = 0; c < 8; ++c) {
    const double limit = static_cast<double>(s.rec_saturation[sd]) * std::pow(10.0, M[c] / 20.0);
    for (int p = kChannels[c].out_first; p <= kChannels[c].out_last; ++p) {
      double h = 0.0;
      for (int b = 0; b < 12; ++b) h += g[b] * u[p] * s.weights[8 + b][p];
      const float H = static_cast<float>(h);
      const float Hdb = static_cast<float>(20.0 * std::log10(static_cast<double>(H)));
      const float o = db_to_lin(58.0f + A + V + Hdb);
      // A point whose output passes its channel's limit is held at the limit's level; otherwise
      // its level is taken relative to 32000 as well, then the receiver response is added and 21
      // subtracted.
      const double out_db = o > limit ? saturated_db(s.rec_saturation[sd], M[c])
                                      : 20.0 * std::log10(static_cast<double>(o / 32000.0f));
      s.response[p] = static_cast<float>(out_db + s.rec_response[sd][p] - 21.0);
    }
  }
}

// Rejects non-finite or non-positive levels, then every MPO code's held level, since rounding the
// limit to float can overflow to infinity.
bool saturation_usable(float level) {
  if (!std::isfinite(level) || level <= 0.0f) return false;
  for (int code = 0; code < 16; ++code)
    if (!std::isfinite(saturated_db(level, mpo_db(code)))) return false;
  return true;
}

// Picks the nearest ladder entry by comparing with midpoints: 1.5 falls below (1.54 + 1.67) / 2
// and gives 7, and 2.15 gives 11 (2.22).
int16_t ratio_to_index(float r) {
  for (int i = 0; i < 15; ++i)
    if (r < (kRatioTable[i] + kRatioTable[i + 1]) / 2.0f) return static_cast<int16_t>(i);
  return 15;
}

int16_t ratio_floor_index(float r) {
  if (!(r >= kRatioTable[1])) return 0;
  int16_t i = 15;
  while (kRatioTable[i] > r) --i;
  return i;
}

// Counts the passed midpoints between thresholds 40 + 5·code, which rounds to the nearest code: 65
// gives 5.
int16_t threshold_to_code(int16_t t) {
  static constexpr float kLimits[7] = {42.5f, 47.5f, 52.5f, 57.5f, 62.5f, 67.5f, 72.5f};
  int16_t n = 0;
  for (float l : kLimits)
    if (t >= l) ++n;
  return n;
}

namespace {
// Analog dB per position by range 0-4; compute_response uses the same magnitudes with a negative
// sign.
constexpr float kAnalogStep[5] = {1.5625f, 1.25f, 0.9375f, 0.625f, 0.3125f};
bool digital(int16_t mode) { return mode >= 1 && mode <= 3; }
}  // namespace

float vc_position_to_db(int16_t pos, int16_t mode, int16_t range, int16_t step) {
  if (digital(mode)) return static_cast<float>(pos * (step + 1.0));
  if (range < 0 || range > 4) return 0.0f;
  return pos * kAnalogStep[range];
}

int16_t vc_db_to_position(int16_t db, int16_t mode, int16_t range, int16_t step) {
  // Division truncates toward zero: 10 dB at stepsize 2 gives position 3 (9 dB). A stepsize of -1
  // gives 0 rather than dividing by zero.
  if (digital(mode)) return step + 1 == 0 ? 0 : static_cast<int16_t>(db / (step + 1));
  if (range < 0 || range > 4) return 0;
  return static_cast<int16_t>(std::trunc(static_cast<float>(db) / kAnalogStep[range]));
}

float vc_step_db() {
  const Veltra8_Config& c = st().config[side()];
  // Mode 0 spreads 50 - 10·range dB over 31 positions (range 0 gives about 1.61 dB); every other
  // mode uses the digital step, even though digital() counts only modes 1-3.
  if (c.VC_Mode == 0) return (50.0f - 10.0f * c.VC_Analog_Range) / 31.0f;
  return static_cast<float>(c.VC_Digital_Stepsize + 1);
}

}  // namespace v8
