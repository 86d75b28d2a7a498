/*
 * Models one side's output level at 65 points for its active program, and fits program 0 to the
 * side's target. compute_response turns the mic curve into per-point input levels. It then sets
 * per-channel compression and expansion from each channel's weighted level, mixes the twelve band
 * gains through the weight table, and applies matrix gain, volume control, the MPO limit and the
 * receiver curve. auto_fit resets program 0 to a neutral start and uses responses at 90 and 50 dB
 * input to choose MPO and matrix gain. It then runs fit_ratios, fit_band_gains and
 * apply_gain_ceiling in that order, and restores the settings it overrode.
 */
#include "model.h"

#include <algorithm>
#include <cmath>

#include "views.h"

namespace veltra6 {

namespace {

// Channels cover contiguous point ranges: 0-23, 24-37, 38-45, 46-50, 51-56 and 57-64. The counts
// add up to 65, which is kPoints.
constexpr int kChannelFirst[kChannels] = {0, 24, 38, 46, 51, 57};
constexpr int kChannelCount[kChannels] = {24, 14, 8, 5, 6, 8};

constexpr float kPreampDb[8] = {0, 12, 15, 18, 21, 24, 27, 30};
constexpr float kMpoDb[16] = {1, 0, -2, -4, -6, -8, -10, -12, -14, -16, -18, -20, -22, -24, -26, -28};
constexpr float kExpFactor[4] = {1.25f, 1.5f, 1.75f, 2.0f};
constexpr float kSpacing[8] = {0.005f, 0.006f, 0.007f, 0.008f, 0.009f, 0.010f, 0.012f, 0.014f};

// Rows 0-5: channels; rows 6-17: equaliser bands 1-12.
struct Weights {
  // Every entry starts at 0.000001, not zero. Band sums at a point therefore stay positive, and
  // lin_to_db never takes the log of zero.
  float w[18][kPoints];
  Weights() {
    for (auto &row : w) std::fill(std::begin(row), std::end(row), 0.000001f);
    for (int c = 0; c < kChannels; ++c)
      for (int i = 0; i < kChannelCount[c]; ++i) w[c][kChannelFirst[c] + i] = 1.0f;
    // Band n is written into row 5+n, so band 1 lands in row 6, the first band row.
    auto set = [this](int band, int first, std::initializer_list<float> values) {
      int p = first;
      for (float v : values) w[5 + band][p++] = v;
    };
    set(1, 0, {0.65f, 0.6f, 0.55f, 0.53f, 0.5f, 0.4f, 0.3f, 0.25f, 0.2f, 0.15f, 0.1f, 0.05f});
    set(2, 0, {0.3f, 0.35f, 0.4f, 0.45f, 0.53f, 0.6f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 0.95f,
               1, 1, 1, 1, 1, 1, 1, 1, 1, 0.95f, 0.85f, 0.5f, 0.25f, 0.1f});
    set(3, 21, {0.05f, 0.15f, 0.5f, 0.75f, 0.9f, 1, 1, 1, 1, 1, 0.9f, 0.5f, 0.1f});
    set(4, 31, {0.1f, 0.5f, 0.9f, 1, 1, 1, 0.9f, 0.5f, 0.1f});
    set(5, 37, {0.1f, 0.5f, 0.9f, 1, 0.95f, 0.5f, 0.05f});
    set(6, 41, {0.05f, 0.5f, 0.95f, 1, 1, 0.5f});
    set(7, 46, {0.5f, 1, 0.5f});
    set(8, 48, {0.5f, 1, 1, 0.5f});
    set(9, 51, {0.5f, 1, 1, 1, 0.5f});
    set(10, 55, {0.5f, 1, 1, 1});
    set(11, 59, {1, 1, 1});
    set(12, 62, {1, 1, 1});
  }
};

const Weights &weights() {
  // The table is built once, on the first call. C++ makes this initialisation thread-safe.
  static const Weights table;
  return table;
}

// Table lookup with the code held to the table's range.
template <size_t N>
float lookup(const float (&table)[N], int code) {
  return table[std::clamp(code, 0, static_cast<int>(N) - 1)];
}

float lin_to_db(double v) { return static_cast<float>(20.0 * std::log10(v)); }

float channel_gain_db(int code) {
  // Codes 0-10 give 0 to -20 dB in steps of 2, so code 3 gives -6. Codes 11-20 give 0 dB.
  code = std::clamp(code, 0, 20);
  return code <= 10 ? static_cast<float>(-2 * code) : 0.0f;
}

}  // namespace

void compute_response(const Side &side, int L, float out[kPoints]) {
  const Weights &W = weights();
  const NativeParams &n = side.params;
  const Veltra6_Config &cfg = side.config;
  // An out-of-range program is clamped to 0-4 and is never used as a raw index.
  const int k = std::clamp<int>(side.active_program, 0, kPrograms - 1);

  const int mux = n.tail[kInputMux][k];
  // Inputs 2 and 3 use the second preamp gain field. All other inputs use the first.
  const float P = lookup(kPreampDb, (mux == 2 || mux == 3) ? n.tail[kPreampGain1][k] : n.tail[kPreampGain0][k]);
  const float d = lookup(kSpacing, cfg.Dir_Spacing);
  float T = 0.0f;
  // Only inputs 4-6 get a delay term, derived from the spacing. Every other input leaves T at 0.
  if (mux == 4) T = d / 342.0f;
  else if (mux == 5) T = (d / 342.0f) / std::sqrt(3.0f);
  else if (mux == 6) T = d / 342.0f / 3.0f;

  float K[kChannels], E[kChannels], R[kChannels], C[kChannels], M[kChannels];
  for (int c = 0; c < kChannels; ++c) {
    K[c] = static_cast<float>(34 + 2 * n.TK[c][k]);
    // An ExpTK of 0 sets the expansion knee to 20; any other code gives 28+2*code, so code 3 gives
    // 34.
    E[c] = n.ExpTK[c][k] == 0 ? 20.0f : static_cast<float>(28 + 2 * n.ExpTK[c][k]);
    R[c] = n.Ratio(c, k);
    C[c] = channel_gain_db(n.Gain[c][k]);
    M[c] = lookup(kMpoDb, n.MPO[c][k]);
  }
  float Q[kBands];
  // Band codes map to -40..0 dB: code 20 gives 0 dB and code 18 gives -4 dB.
  for (int b = 0; b < kBands; ++b) Q[b] = static_cast<float>(-40 + 2 * std::clamp<int>(n.BEQ_gain[b][k], 0, 20));
  const float X = lookup(kExpFactor, n.tail[kExpRatio][k]);
  const float A = -static_cast<float>(std::clamp<int>(n.tail[kMatrixGain][k], 0, 47));

  double V = 0.0;
  if (cfg.VC_Enable != 0) {
    if (cfg.VC_Mode == 1 || cfg.VC_Mode == 2) {
      // Digital VC attenuates by (step size+1) dB per position. Step size 1 at position 3 gives -6
      // dB.
      V = -(cfg.VC_DigitalStepSize + 1) * n.VcPosition;
    } else {
      static constexpr double kAnalog[5] = {-1.5625, -1.25, -0.9375, -0.625, -0.3125};
      // An analog range outside 0-3 falls back to the last table entry.
      const int r = (cfg.VC_AnalogRange >= 0 && cfg.VC_AnalogRange <= 3) ? cfg.VC_AnalogRange : 4;
      V = kAnalog[r] * n.VcPosition;
    }
  }

  // Input per point.
  float u[kPoints];
  const float step = static_cast<float>(std::pow(2.0, 1.0 / 12.0));
  const double preamp = std::pow(10.0, P / 20.0f);
  // Point 0 sits at 198.425 and each later point is one semitone higher, a factor of 2^(1/12).
  float f = 198.425f;
  for (int p = 0; p < kPoints; ++p) {
    float m = side.mic_response[p];
    if (mux == 4 || mux == 5 || mux == 6)
      m = static_cast<float>(m + 20.0 * std::log10(f * 6.283 * (d / 342.0f + T)));
    const float e = (m - 74.0f + static_cast<float>(L)) / 20.0f;
    float up = static_cast<float>(std::pow(10.0, e) * 1000000.0);
    u[p] = static_cast<float>(up * preamp);
    f = f * step;
  }

  // Channel levels and static gains.
  float G[kBands];
  for (int c = 0; c < kChannels; ++c) {
    float S = 0.0f;
    const float Nc = static_cast<float>(kChannelCount[c]);
    for (int p = 0; p < kPoints; ++p) S = S + u[p] * W.w[c][p] / Nc;
    const float level = lin_to_db(S / 159.62773f);
    const float e = (30.0f - E[c]) + level;
    // Expansion applies only below the knee. There, the shortfall e is multiplied by the factor X,
    // which is 1.25-2.
    const float x = e < 0.0f ? e * X : 0.0f;
    const float kk = (30.0f - K[c]) + level;
    // Compression applies above K, cutting by kk*(1-1/R). With kk=10 and R=2 the cut is 5 dB; R=1
    // adds nothing.
    const float y = kk > 0.0f ? -kk * (1.0f - 1.0f / R[c]) : 0.0f;
    // Each channel sets the static gain of two bands, 2c and 2c+1. Six channels cover all twelve
    // bands.
    for (int b = 2 * c; b <= 2 * c + 1; ++b) G[b] = Q[b] + y + x + C[c];
  }

  // Combined filter and output per point.
  double gain[kBands];
  for (int b = 0; b < kBands; ++b) gain[b] = std::pow(10.0, G[b] / 20.0);
  for (int c = 0; c < kChannels; ++c) {
    // MPO code 1 reads 0 dB from kMpoDb, so the limit is exactly rec_saturation.
    const double limit = static_cast<double>(side.rec_saturation) * std::pow(10.0, M[c] / 20.0);
    for (int p = kChannelFirst[c]; p < kChannelFirst[c] + kChannelCount[c]; ++p) {
      double h = 0.0;
      // Every band contributes at every point, weighted by rows 6-17, so band gains overlap across
      // channels.
      for (int b = 0; b < kBands; ++b) h += gain[b] * W.w[6 + b][p];
      const float H = static_cast<float>(h);
      const float HdB = lin_to_db(H);
      float o = static_cast<float>(u[p] * std::pow(10.0, (58.0 + A + V + HdB) / 20.0));
      if (o > limit) o = static_cast<float>(limit);
      // The result is relative to 32000, shifted by the receiver curve at that point.
      out[p] = static_cast<float>(20.0 * std::log10(o / 32000.0f) + side.rec_response[p] - 21.0);
    }
  }
}

namespace {

// Positions here are indexed in step with the target arrays. auto_fit reads entries 2-7.
constexpr int kTargetPoint[11] = {0, 4, 16, 23, 28, 35, 40, 47, 52, 59, 64};

int16_t vc_position_for_reserve(const Veltra6_Config &cfg, int R) {
  // In digital mode the reserve is divided by the step size+1, so R=10 with step size 1 gives 5.
  // In analog mode it is scaled by range. Any other range, including a negative one, gives 0.
  if (cfg.VC_Mode == 1 || cfg.VC_Mode == 2) return static_cast<int16_t>(R / (std::clamp<int>(cfg.VC_DigitalStepSize, 0, 5) + 1));
  switch (cfg.VC_AnalogRange) {
    case 0:
    case 1: return static_cast<int16_t>(R);
    case 2: return static_cast<int16_t>((R * 32) / 30);
    case 3: return static_cast<int16_t>((R * 32) / 20);
    case 4: return static_cast<int16_t>((R * 32) / 10);
    default: return 0;
  }
}

}  // namespace

void fit_ratios(Side &side, bool view_is_highlow) {
  // Each row holds one or two target indices for a channel. A -1 means the channel uses only its
  // first index.
  static constexpr int kIdx[kChannels][2] = {{1, 2}, {4, 5}, {6, -1}, {7, -1}, {8, -1}, {9, 10}};
  const Veltra6_Target &t = side.target;
  for (int c = 0; c < kChannels; ++c) {
    const int a = kIdx[c][0], b = kIdx[c][1];
    const float m80 = b < 0 ? t.sng80[a] : (t.sng80[a] + t.sng80[b]) / 2.0f;
    const float m50 = b < 0 ? t.sng50[a] : (t.sng50[a] + t.sng50[b]) / 2.0f;
    // The ratio is 30 dB of input change divided by the target's output change between 50 and 80
    // dB. With m80=20 and m50=30, r=30/(100-80)=1.5.
    float r = 30.0f / ((m80 + 80.0f) - (m50 + 50.0f));
    // The classic view snaps the ratio to an index step. The high/low view keeps it exact.
    if (!view_is_highlow) r = index_to_ratio(ratio_to_index(r));
    // A NaN, a value below 1 or an infinite slope is clamped into 1-8; infinity ends at 8.
    if (std::isnan(r) || 1000.0f * r < 1000.0f) r = 1.0f;
    else if (1000.0f * r > 8000.0f) r = 8.0f;
    side.params.Ratio(c, 0) = r;
  }
}

void fit_band_gains(Side &side) {
  NativeParams &n = side.params;
  const float *s50 = side.target.sng50;
  float resp[kPoints];
  // The search picks code 20-j, where 2j is closest to v, the response's excess over target in dB.
  // For v=7, j=3 and j=4 tie, and the first strict improvement wins, giving code 17. A negative v
  // gives 20.
  auto search = [&](int band, float v, int last) {
    float best = 100.0f;
    int code = n.BEQ_gain[band][0];
    for (int j = 0; j <= last; ++j) {
      const float dist = std::fabs(static_cast<float>(2 * j) - v);
      if (dist < best) {
        best = dist;
        code = 20 - j;
      }
    }
    n.BEQ_gain[band][0] = static_cast<int16_t>(std::clamp(code, 0, 20));
  };
  auto eval = [&] { compute_response(side, 50, resp); };

  // The response is evaluated again before each band, so every band is fitted against the gains
  // already set for the bands before it.
  eval();
  search(1, resp[16] - (s50[2] + 50.0f), 20);
  // Band 0 is not searched. It follows band 1 one code lower, with a floor of 0.
  n.BEQ_gain[0][0] = static_cast<int16_t>(std::max(n.BEQ_gain[1][0] - 1, 0));
  eval();
  search(2, resp[28] - (s50[4] + 50.0f), 20);
  eval();
  search(3, resp[35] - (s50[5] + 50.0f), 20);
  eval();
  search(4, resp[40] - (s50[6] + 50.0f), 20);
  eval();
  search(5, resp[44] - ((s50[6] + s50[7]) / 2.0f + 50.0f), 20);
  eval();
  search(6, resp[47] - (s50[7] + 50.0f), 20);
  eval();
  // Band 7 searches only up to j=19, so its code never drops below 1.
  search(7, resp[50] - ((s50[7] + s50[8]) / 2.0f + 50.0f), 19);
  eval();
  // Band 8 averages the error at two points, the second measured against a target a quarter of the
  // way toward the next target entry.
  search(8, ((resp[52] - (s50[8] + 50.0f)) + (resp[54] - ((s50[9] - s50[8]) / 4.0f + s50[8] + 50.0f))) / 2.0f, 20);
  eval();
  search(9, resp[56] - ((s50[9] - s50[8]) / 2.0f + s50[8] + 50.0f), 20);
  eval();
  search(10, resp[59] - (s50[9] + 50.0f), 20);
  eval();
  search(11, resp[63] - (s50[10] + 50.0f), 20);
}

void apply_gain_ceiling(Side &side) {
  NativeParams &n = side.params;
  int16_t &mg = n.tail[kMatrixGain][0];
  // Matrix gain is raised to the ceiling, and every band code is raised by half the shortfall. For
  // a ceiling of 20 and mg 14, h=3.
  if (mg < side.autofit_ceiling) {
    const int h = (side.autofit_ceiling - mg) / 2;
    for (int b = 0; b < kBands; ++b) n.BEQ_gain[b][0] = static_cast<int16_t>(std::clamp(n.BEQ_gain[b][0] + h, 0, 20));
    mg = side.autofit_ceiling;
  }
}

void auto_fit(Side &side, bool view_is_highlow) {
  NativeParams &n = side.params;
  const Veltra6_Target &t = side.target;
  // Only slot 0 is fitted. active_program is left at 0, so every compute_response call here
  // evaluates slot 0.
  side.active_program = 0;

  const int16_t saved_vc_enable = side.config.VC_Enable;
  const int16_t saved_vc_position = n.VcPosition;
  // VC is forced on for the fit, at the reserve position only when VC was enabled. Both values are
  // restored at the end.
  side.config.VC_Enable = 1;
  n.VcPosition = saved_vc_enable != 0 ? vc_position_for_reserve(side.config, t.ResGain) : 0;

  int16_t saved_exptk[kChannels];
  // Neutral start: bands at 0 dB, channel gain 0 dB, ratio 1, no expansion, MPO code 1, matrix
  // gain 5.
  for (int b = 0; b < kBands; ++b) n.BEQ_gain[b][0] = 20;
  for (int c = 0; c < kChannels; ++c) {
    n.Gain[c][0] = 0;
    n.TK[c][0] = 8;
    saved_exptk[c] = n.ExpTK[c][0];
    n.ExpTK[c][0] = 0;
    n.Ratio(c, 0) = 1.0f;
    n.MPO[c][0] = 1;
  }
  n.tail[kMatrixGain][0] = 5;

  // Output limits.
  static constexpr int kMpoPoints[kChannels][3] = {{5, 11, 17}, {27, 31, 35}, {40, 42, 45},
                                                   {47, 49, -1}, {52, 54, 56}, {59, 61, 63}};
  float resp[kPoints];
  compute_response(side, 90, resp);
  int16_t fitted_mpo[kChannels];
  for (int c = 0; c < kChannels; ++c) {
    float sum = 0.0f;
    int count = 0;
    // The mean is over up to three points per channel. Channel 3 has only two.
    for (int i = 0; i < 3 && kMpoPoints[c][i] >= 0; ++i, ++count) sum = sum + resp[kMpoPoints[c][i]];
    const int mean = trunc_to_int(sum / static_cast<float>(count));
    // For a mean of 120 and a target MPO of 110, the code is 5. Codes are clamped to 1-11 and kept
    // aside, so the later fitting runs with MPO code 1.
    const long code = (static_cast<long>(mean) - t.MPO) / 2;
    fitted_mpo[c] = static_cast<int16_t>(std::clamp<long>(code, 1, 11));
  }
  for (int c = 0; c < kChannels; ++c) n.MPO[c][0] = 1;

  // Matrix gain.
  compute_response(side, 50, resp);
  float D = 37.0f;
  for (int j = 2; j <= 7; ++j) {
    const float dist = std::fabs(resp[kTargetPoint[j]] - (t.sng50[j] + 50.0f));
    // D becomes the smallest truncated distance found at target entries 2-7, capped at 37.
    if (dist < D) D = std::trunc(dist);
  }
  // Starting from matrix gain 5, a D of 12 gives 13. The result is clamped to 0-47.
  const int mg = trunc_to_int(n.tail[kMatrixGain][0] + D - 4.0f);
  n.tail[kMatrixGain][0] = static_cast<int16_t>(std::clamp(mg, 0, 47));

  fit_ratios(side, view_is_highlow);
  fit_band_gains(side);
  apply_gain_ceiling(side);

  // Restoring happens only after all fitting, because compute_response reads these fields.
  side.config.VC_Enable = saved_vc_enable;
  n.VcPosition = saved_vc_position;
  for (int c = 0; c < kChannels; ++c) {
    n.MPO[c][0] = fitted_mpo[c];
    n.ExpTK[c][0] = saved_exptk[c];
  }
}

// Resets every program on both sides. Fields not set here keep their values.
void init_defaults(State &s) {
  for (Side &side : s.side) {
    NativeParams &n = side.params;
    for (int p = 0; p < kPrograms; ++p) {
      n.tail[kInputMux][p] = 0;
      n.tail[kPreampGain0][p] = 4;
      n.tail[kPreampGain1][p] = 4;
      for (int c = 0; c < kChannels; ++c) {
        n.Gain[c][p] = 0;
        n.Ratio(c, p) = 1.0f;
        n.TK[c][p] = 0;
        n.MPO[c][p] = 1;
        n.ExpTK[c][p] = 0;
      }
      n.tail[kMatrixGain][p] = 15;
      for (int b = 0; b < kBands; ++b) n.BEQ_gain[b][p] = 18;
      for (int i = 0; i < 6; ++i) n.tail[kTimeConstants1 + i][p] = 7;
      n.tail[kMpoAttack][p] = 0;
      n.tail[kMpoRelease][p] = 0;
      n.tail[kExpAttack][p] = 0;
      n.tail[kExpRelease][p] = 0;
      n.tail[kNoiseReduction][p] = 0;
      n.tail[kFbcEnable][p] = 1;
    }
    // Both transducer curves are flat, and the saturation sets the MPO limit used by
    // compute_response.
    side.rec_saturation = 883883.0f;
    std::fill(std::begin(side.rec_response), std::end(side.rec_response), 110.0f);
    std::fill(std::begin(side.mic_response), std::end(side.mic_response), -53.0f);
  }
}

}  // namespace veltra6
