/*
 * Models the frequency response of an amplifier over a grid of points spaced one semitone apart,
 * starting at 198.425 Hz. A profile's front end first turns the microphone curve and input level
 * into linear amplitudes. compute_response then sums those amplitudes into four channels and
 * applies compression per channel. It builds twelve band gains from the settings, spreads them
 * over the grid into an equaliser curve, applies gain and the output limit, and adds the receiver
 * curve. The small lookup functions turn setting indices into the dB, Hz or ratio values that
 * callers put into ModelInputs.
 */
#include "drivers_common/response_model.h"

#include <algorithm>
#include <cmath>

namespace dcommon::model {

const int kTargetPoints[11] = {0, 4, 16, 23, 28, 35, 40, 47, 52, 59, 64};

// One microphone sensitivity value in dB per grid point; set_default_curves copies it into
// SideData.
const float kDefaultMicCurve[kPoints] = {
    -55.4f, -55.4f, -55.4f, -55.4f, -55.4f, -55.3f, -55.2f, -55.1f, -55.0f, -55.0f, -54.9f,
    -54.9f, -54.8f, -54.6f, -54.4f, -54.1f, -53.9f, -53.8f, -53.8f, -53.7f, -53.6f, -53.6f,
    -53.5f, -53.4f, -53.3f, -53.2f, -53.1f, -53.1f, -53.0f, -52.9f, -52.9f, -52.8f, -52.7f,
    -52.7f, -52.6f, -52.5f, -52.4f, -52.3f, -52.2f, -52.1f, -52.0f, -51.8f, -51.5f, -51.2f,
    -51.0f, -50.7f, -50.3f, -50.1f, -49.8f, -49.6f, -49.4f, -49.2f, -49.0f, -48.9f, -48.8f,
    -49.1f, -49.4f, -50.0f, -50.6f, -51.2f, -51.5f, -52.1f, -52.5f, -52.9f, -53.2f};

// One receiver value in dB per grid point; set_default_curves adds a caller's offset to each
// entry.
const float kDefaultRecCurve[kPoints] = {
    96.2f,  96.7f,  97.2f,  97.7f, 98.3f, 98.8f, 99.1f, 99.6f, 99.9f, 100.3f, 100.7f,
    101.1f, 101.5f, 101.4f, 101.2f, 101.0f, 100.9f, 100.7f, 100.7f, 100.4f, 100.1f, 100.0f,
    99.7f,  99.3f,  98.9f,  98.6f, 98.5f, 98.0f, 97.6f, 97.1f, 96.9f, 96.7f, 96.3f,
    96.1f,  96.0f,  95.5f,  95.4f, 95.6f, 95.4f, 95.9f, 96.1f, 96.6f, 97.2f, 97.4f,
    97.9f,  97.8f,  97.4f,  97.0f, 94.7f, 93.0f, 91.2f, 89.7f, 88.0f, 87.0f, 85.9f,
    85.8f,  84.8f,  83.0f,  80.3f, 76.0f, 71.7f, 67.8f, 64.9f, 61.5f, 56.7f};

namespace {

// Channel c weighs its own point range (0–23, 24–38, 39–51, 52–64) at 1 and every other point at
// 1e-6, so its sum is dominated by its range but does not drop to zero.
struct Weights {
  float w[kChannels][kPoints];
  Weights() {
    static constexpr int kFirst[kChannels] = {0, 24, 39, 52};
    static constexpr int kLast[kChannels] = {23, 38, 51, 64};
    for (int c = 0; c < kChannels; ++c)
      for (int i = 0; i < kPoints; ++i) w[c][i] = (i >= kFirst[c] && i <= kLast[c]) ? 1.0f : 0.000001f;
  }
};
// Built once during static initialisation; compute_response and channel_weight only read it.
const Weights kWeights;

int clamp_index(int v, int hi) { return std::clamp(v, 0, hi); }

// Low-frequency shaping of the Kelvade450 amplifier.
constexpr ShapeTerm N{-1, 0};
// One row per grid point 0–32, each holding up to two (band, dB offset) terms, with N marking an
// empty slot. compute_response adds the terms as linear amplitudes, so at point 4 bands 0 and 1 at
// -6 dB each, with both bands at 0 dB, give about 0.02 dB.
constexpr ShapeTerm kKelvade450Shape[33][2] = {
    {{0, -2}, {1, -13}},  {{0, -3}, {1, -11}},   {{0, -4}, {1, -9}},    {{0, -5}, {1, -7}},
    {{0, -6}, {1, -6}},   {{0, -7}, {1, -5}},    {{0, -8}, {1, -3.75f}}, {{0, -10}, {1, -3}},
    {{0, -12}, {1, -2.25f}}, {{0, -14}, {1, -1.5f}}, {{0, -17}, {1, -0.75f}}, {{0, -20}, {1, 0}},
    {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N},
    {{1, 0}, N},
    {{1, 0}, {2, -20}},   {{1, -2}, {2, -17}},   {{1, -4}, {2, -14}},   {{1, -6}, {2, -6}},
    {{1, -10}, {2, -3}},  {{1, -20}, {2, -1.5f}},
    {{2, 0}, N}, {{2, 0}, N}, {{2, 0}, N},
    {{2, 0}, {3, -20}},   {{2, -1.5f}, {3, -14}}, {{2, -6}, {3, -6}},   {{2, -20}, {3, 0}}};

}  // namespace

float channel_weight(int c, int i) { return kWeights.w[c][i]; }
// Row is the high-cut setting 0–6 and column the band. Row 0 is zero throughout because the rest
// of the braced list is zero-initialised. Only the first kBands columns are read.
const float kHighCutTable[7][16] = {
    {0},
    {0, 0, 0, 0, 0, 0, 0, 0, -0.66f, -2, -3.2f, -4.1f, -5.3f, -6.1f, -7, -8},
    {0, 0, 0, 0, 0, 0, 0, -3, -5, -7, -9, -10.5f, -12, -13.5f, -14.5f, -16},
    {0, 0, 0, 0, 0, 0, -4, -7, -9, -11, -13, -14.5f, -16, -17.5f, -18.5f, -20},
    {0, 0, 0, 0, 0, -5, -8, -11, -13, -15, -17, -18.5f, -20, -21.5f, -22.5f, -24},
    {0, 0, 0, 0, -5, -9, -12, -15, -17, -19, -21, -22.5f, -24, -25.5f, -26.5f, -28},
    {0, 0, 0, -4, -9, -13, -16, -19, -21, -23, -25, -26.5f, -28, -29.5f, -30.5f, -32}};

// Quorl: band 3 rises from point 20 more steeply.
constexpr ShapeTerm kQuorlShape[33][2] = {
    {{0, -2}, {1, -13}},  {{0, -3}, {1, -11}},   {{0, -4}, {1, -9}},    {{0, -5}, {1, -7}},
    {{0, -6}, {1, -6}},   {{0, -7}, {1, -5}},    {{0, -8}, {1, -3.75f}}, {{0, -10}, {1, -3}},
    {{0, -12}, {1, -2.25f}}, {{0, -14}, {1, -1.5f}}, {{0, -17}, {1, -0.75f}}, {{0, -20}, {1, 0}},
    {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N}, {{1, 0}, N},
    {{1, 0}, N},
    {{1, 0}, {2, -20}},   {{1, -2}, {2, -12}},   {{1, -4}, {2, -10}},   {{1, -6}, {2, -6}},
    {{1, -10}, {2, -3}},  {{1, -20}, {2, -1.5f}},
    {{2, 0}, N}, {{2, 0}, N}, {{2, 0}, N},
    {{2, 0}, {3, -20}},   {{2, -1.5f}, {3, -14}}, {{2, -6}, {3, -6}},   {{2, -20}, {3, 0}}};

// Each profile pairs a low-frequency shape table with a front end and numeric settings; members
// not listed take their default or zero values.
const Profile kKelvade450Profile{kKelvade450Shape};
const Profile kKelvadeProfile{kKelvade450Shape, low_cut_front_end, -6.0f};
const Profile kQuorlProfile{kQuorlShape, low_cut_front_end, -6.0f};
const Profile kBriskoProfile{kKelvade450Shape, plain_front_end, -12.0f, 32.0f, 504.75174f, {24, 15, 13, 13}};

// Indices outside the table are clamped to the nearest end, so low_cut_hz(9) returns 3000 and
// low_cut_hz(-1) returns 200.
float low_cut_hz(int index) {
  static constexpr float k[7] = {200, 500, 750, 1000, 1500, 2000, 3000};
  return k[clamp_index(index, 6)];
}
float preamp_db(int index) {
  static constexpr float k[8] = {0, 12, 15, 18, 21, 24, 27, 30};
  return k[clamp_index(index, 7)];
}
float ratio_of(int index) {
  static constexpr float k[7] = {1.0f, 1.14f, 1.33f, 1.6f, 2.0f, 2.65f, 4.0f};
  return k[clamp_index(index, 6)];
}
// Steps of 4 dB from 0 down to -24; mpo_db_3 below uses 3 dB steps down to -18.
int16_t mpo_db(int index) { return static_cast<int16_t>(-4 * clamp_index(index, 6)); }
int16_t mpo_db_3(int index) { return static_cast<int16_t>(-3 * clamp_index(index, 6)); }
// Codes 0–15 map to -30 through 0 dB in 2 dB steps, so code 7 gives -16; other codes are clamped
// first.
int16_t band_db(int code) { return static_cast<int16_t>(-30 + 2 * clamp_index(code, 15)); }
// Ranges 0–3 come from the table; any other range, including negatives, gets the smallest step.
float analog_vc_step(int range) {
  static constexpr float k[4] = {-1.5625f, -1.25f, -0.9375f, -0.625f};
  return range >= 0 && range <= 3 ? k[range] : -0.3125f;
}
float narrow_vc_step(int range) {
  static constexpr float k[4] = {-1.25f, -1.0f, -0.75f, -0.5f};
  return range >= 0 && range <= 3 ? k[range] : -0.25f;
}
float stepped_vc_step(int range) { return range == 0 || range == 1 ? -3.0f : -2.0f; }
float digital_vc_step(int range) { return range == 0 || range == 1 ? -4.0f : range == 2 ? -3.0f : -2.0f; }
// Notch row r in 1–6 cuts band 10-r by 10 dB, so row 1 hits band 9 and row 6 hits band 4; row 0
// cuts nothing.
float notch_db(int row, int band) { return row >= 1 && row <= 6 && band == 10 - row ? -10.0f : 0.0f; }

// Repeated multiplication matches the loops in the front ends, so their float rounding agrees;
// point 12 is about 396.85 Hz.
float grid_frequency(int i) {
  const float step = static_cast<float>(std::pow(2.0, 1.0 / 12.0));
  float f = 198.425f;
  for (int k = 0; k < i; ++k) f *= step;
  return f;
}

// Converts mic dB plus level into an amplitude, scales it by the linear preamp gain, and applies a
// second-order high-pass magnitude, w²/sqrt(w⁴+wc⁴), which is 1/√2 at the low-cut frequency.
void low_cut_front_end(const ModelInputs& in, const float* mic, int16_t level, float* h) {
  const float wc = static_cast<float>(2.0f * in.low_cut_hz * 3.14159);
  const double wc4 = static_cast<double>(wc) * wc * wc * wc;
  const double preamp = std::pow(10.0, in.preamp_db / 20.0);
  const float step = static_cast<float>(std::pow(2.0, 1.0 / 12.0));
  float f = 198.425f;
  for (int i = 0; i < kPoints; ++i) {
    const float w = static_cast<float>(6.28318 * f);
    float m = mic[i];
    // The directional term adds 20·log10 of 2πf times the path term, so it grows by about 6 dB per
    // octave.
    if (in.directional)
      m = static_cast<float>(m + 20.0 * std::log10(6.283 * f * (static_cast<double>(in.dir_spacing_m) / 342.0 +
                                                                in.dir_delay_s)));
    const float u = static_cast<float>(std::pow(10.0, (m - 74.0f + level) / 20.0) * 1000000.0);
    const float x = static_cast<float>(u * preamp);
    const double w2 = static_cast<double>(w) * w;
    h[i] = static_cast<float>(x * w2 / std::sqrt(w2 * w2 + wc4));
    f *= step;
  }
}

// Same conversion without any low cut; f is used only by the directional term, so it advances only
// when that term is computed.
void plain_front_end(const ModelInputs& in, const float* mic, int16_t level, float* h) {
  const double preamp = std::pow(10.0, in.preamp_db / 20.0);
  const float step = static_cast<float>(std::pow(2.0, 1.0 / 12.0));
  const float path = in.dir_spacing_m / 342.0f + in.dir_delay_s;
  float f = 198.425f;
  for (int i = 0; i < kPoints; ++i) {
    float m = mic[i];
    if (in.directional) {
      m = static_cast<float>(m + 20.0 * std::log10(6.283 * f * path));
      f *= step;
    }
    const float a = static_cast<float>(std::pow(10.0, (m - 74.0f + level) / 20.0f) * 1000000.0);
    h[i] = static_cast<float>(a * preamp);
  }
}

void compute_response(const ModelInputs& in, const Profile& profile, const float* mic,
                      const float* rec, int16_t level, float* out) {
  // Input stage and channel sums.
  float y[kPoints];
  profile.front_end(in, mic, level, y);
  float S[kChannels] = {};
  for (int i = 0; i < kPoints; ++i)
    for (int c = 0; c < kChannels; ++c) S[c] += y[i] * kWeights.w[c][i] / profile.channel_divisor[c];

  // Compression per channel, band gains.
  float g[kChannels];
  for (int c = 0; c < kChannels; ++c) {
    const float knee = static_cast<float>(in.knee_db) + in.knee_offset[c];
    // e is how far the channel level lies above its knee in dB; with e = 10 and ratio 2 the gain
    // becomes -10·(1-1/2) = -5 dB, and at or below the knee it is 0.
    const float e = (profile.level_offset - knee) + 20.0f * std::log10(S[c] / profile.channel_reference);
    g[c] = e > 0.0f ? -e * (1.0f - 1.0f / in.ratio[c]) : 0.0f;
  }
  // Maps the twelve bands to the four compression channels: bands 0–1 to channel 0, 2–3 to channel
  // 1, 4–7 to channel 2, and 8–11 to channel 3.
  static constexpr int kBandChannel[kBands] = {0, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  const int hc = std::clamp<int>(in.high_cut, 0, 6);
  const int notch = std::clamp<int>(in.notch, 0, 6);
  float B[kBands];
  for (int j = 0; j < kBands; ++j)
    B[j] = in.band_db[j] + g[kBandChannel[j]] + kHighCutTable[hc][j] + notch_db(notch, j);
  B[0] += profile.first_band_db;

  // Equaliser curve.
  float q[kPoints];
  for (int i = 0; i <= 32; ++i) {
    double sum = 0;
    for (const ShapeTerm& t : profile.low_freq[i])
      if (t.band >= 0) sum += std::pow(10.0, (B[t.band] + t.offset) / 20.0);
    // Each row has at least one real term, so sum stays positive and the logarithm is finite.
    q[i] = 20.0f * std::log10(static_cast<float>(sum));
  }
  // Grid points between two bands take the average of the two band gains in dB.
  auto mean = [&](int a, int b) { return (B[a] + B[b]) / 2.0f; };
  for (int i = 33; i <= 37; ++i) q[i] = B[3];
  q[38] = mean(3, 4);
  for (int i = 39; i <= 41; ++i) q[i] = B[4];
  q[42] = mean(4, 5);
  q[43] = q[44] = B[5];
  q[45] = mean(5, 6);
  q[46] = q[47] = B[6];
  q[48] = mean(6, 7);
  for (int i = 49; i <= 51; ++i) q[i] = B[7];
  for (int i = 52; i <= 55; ++i) q[i] = B[8];
  for (int i = 56; i <= 58; ++i) q[i] = B[9];
  for (int i = 59; i <= 61; ++i) q[i] = B[10];
  for (int i = 62; i <= 64; ++i) q[i] = B[11];

  // Output, limit, receiver.
  const float limit = static_cast<float>(std::pow(10.0, in.mpo_db / 20.0) * in.saturation);
  for (int i = 0; i < kPoints; ++i) {
    const float G = 58.0f + in.matrix_db + static_cast<float>(in.trim_db) + in.vc_db + q[i];
    float o = static_cast<float>(y[i] * std::pow(10.0, G / 20.0));
    if (o > limit) o = limit;
    out[i] = static_cast<float>(20.0 * std::log10(o / 32000.0) + rec[i] - 21.0);
  }
  // Smooths in place from left to right, so out[i-1] is already smoothed when point i is computed.
  // The weights add up to 3, so a flat curve is left unchanged. The end points are never altered.
  for (int i = 1; i < kPoints - 1; ++i)
    out[i] = static_cast<float>((1.0561 * out[i - 1] + out[i] + 0.9439 * out[i + 1]) / 3.0);
}

}  // namespace dcommon::model
