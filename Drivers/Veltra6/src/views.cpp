/*
 * Converts each side's native parameter record into the Classic and High/Low views and back, one
 * program column at a time. The Classic view folds each channel's gain into the band EQ values of
 * its two bands and stores ratios as codes into kRatioTable. The High/Low view holds gain as
 * LowGain, -2 per gain step, and the ratio as a HighGain computed against a high reference level.
 * The numeric helpers hold the rounding rules (half away from zero, saturating float to integer)
 * used by these conversions and by validation.
 */
#include "views.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fields.h"

namespace veltra6 {

// Entry i is the ratio for Classic ratio code i, ascending from 1.0 to 4.0.
const float kRatioTable[16] = {1.0f,  1.05f, 1.11f, 1.18f, 1.25f, 1.33f, 1.43f, 1.54f,
                               1.67f, 1.82f, 2.0f,  2.22f, 2.5f,  2.86f, 3.33f, 4.0f};

float index_to_ratio(int code) {
  // Codes outside 0..15 are pinned to the table ends instead of indexing past it.
  if (code < 0) return 1.0f;
  if (code > 15) return 4.0f;
  return kRatioTable[code];
}

int16_t ratio_to_index(float r) {
  // Kept in float and compared: an infinite or NaN ratio never becomes an integer.
  const float x = std::trunc(r * 10000.0f);
  // Comparisons use values scaled by 10000 and truncated. Example: 1.2 gives 12000, first at or
  // below 12500 at i = 4; the midpoint of 11800 and 12500 is 12150, so the result is code 3. Any
  // ratio below 1.05, negatives included, stops at i = 1.
  for (int i = 1; i <= 15; ++i) {
    const float upper = kRatioTable[i] * 10000.0f;
    if (x <= std::trunc(upper)) {
      const float lower = kRatioTable[i - 1] * 10000.0f;
      const float mid = std::trunc((upper + lower) / 2.0f);
      return static_cast<int16_t>(x >= mid ? i : i - 1);
    }
  }
  return 16;
}

// The range tests come before the cast because converting an out-of-range double to int32_t is
// undefined behaviour.
int32_t trunc_to_int(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

// Rounds to the nearest even integer: halve, round half away from zero, double. Example: -5 gives
// -2.5, then -3, then -6; 7 gives 8. Clamping to ±1e9 keeps the doubled result within int32_t; NaN
// passes the clamp and trunc_to_int turns it into 0.
int32_t round_to_even(float x) {
  const float h = x / 2.0f;
  const float t = h >= 0.0f ? std::trunc(h + 0.5f) : std::trunc(h - 0.5f);
  return 2 * trunc_to_int(std::clamp(t, -1e9f, 1e9f));
}

// HighGain sits below LowGain by (1 - 1/r) of the span from the threshold level to the reference.
// Example: ratio 1.2, span 30, LowGain -20: -20 - 5 = -25, rounded to -26. A ratio of 1 gives
// HighGain equal to LowGain.
int32_t ratio_to_highgain(float r, int level, int low, int high_reference) {
  const float span = static_cast<float>(high_reference - level);
  const float v = static_cast<float>(low) - (1.0f - 1.0f / r) * span;
  return round_to_even(v);
}

// Inverse of ratio_to_highgain before rounding: span / (span + HighGain - LowGain). Example:
// reference 80, level 34, HighGain -12, LowGain -6 gives 46 / 40 = 1.15.
float highlow_to_ratio(int high, int low, int level, int high_reference) {
  return static_cast<float>(high_reference - level) /
         static_cast<float>((high_reference + high) - (level + low));
}

namespace {

// N comes from the member table's size, so the array must have exactly one row per field; only
// column p is touched.
template <typename View, size_t N>
void copy_to_view(View &view, int16_t (View::*const (&fields)[N])[5], const int16_t (&src)[N][5],
                  int p) {
  for (size_t i = 0; i < N; ++i) (view.*fields[i])[p] = src[i][p];
}

template <typename View, size_t N>
void copy_from_view(const View &view, int16_t (View::*const (&fields)[N])[5], int16_t (&dst)[N][5],
                    int p) {
  for (size_t i = 0; i < N; ++i) dst[i][p] = (view.*fields[i])[p];
}

}  // namespace

void native_to_classic(Side &side) {
  const NativeParams &n = side.params;
  Veltra6_ParamsClassic &v = side.classic;
  for (int p = 0; p < kPrograms; ++p) {
    for (int c = 0; c < kChannels; ++c) {
      // Channel c owns bands 2c and 2c + 1; each band's Classic value is its native gain less the
      // channel gain.
      for (int b = 2 * c; b <= 2 * c + 1; ++b)
        (v.*kClassicBEQ[b])[p] = static_cast<int16_t>(n.BEQ_gain[b][p] - n.Gain[c][p]);
      (v.*kClassicRatio[c])[p] = ratio_to_index(n.Ratio(c, p));
    }
    copy_to_view(v, kClassicExpTK, n.ExpTK, p);
    copy_to_view(v, kClassicMPO, n.MPO, p);
    copy_to_view(v, kClassicTK, n.TK, p);
    copy_to_view(v, kClassicTail, n.tail, p);
  }
  v.ActiveProgram = n.ActiveProgram;
  v.VcPosition = n.VcPosition;
}

void classic_to_native(Side &side) {
  NativeParams &n = side.params;
  const Veltra6_ParamsClassic &v = side.classic;
  for (int p = 0; p < kPrograms; ++p) {
    copy_from_view(v, kClassicBEQ, n.BEQ_gain, p);
    for (int c = 0; c < kChannels; ++c) {
      // The Classic view has no channel gain, since native_to_classic folded it into the band
      // values, so it restarts at 0 and the band values are taken as they are.
      n.Gain[c][p] = 0;
      n.Ratio(c, p) = index_to_ratio((v.*kClassicRatio[c])[p]);
    }
    copy_from_view(v, kClassicExpTK, n.ExpTK, p);
    copy_from_view(v, kClassicMPO, n.MPO, p);
    copy_from_view(v, kClassicTK, n.TK, p);
    copy_from_view(v, kClassicTail, n.tail, p);
  }
  n.ActiveProgram = v.ActiveProgram;
  n.VcPosition = v.VcPosition;
}

void native_to_highlow(Side &side, int high_reference) {
  const NativeParams &n = side.params;
  Veltra6_ParamsHighLowGain &v = side.highlow;
  for (int p = 0; p < kPrograms; ++p) {
    // High/Low BEQ values have a floor of 10, the same one validate_highlow enforces. A band below
    // it is raised to 10, and its shortfall is kept in deficit so the channel gain can absorb it.
    int deficit[kBands];
    for (int b = 0; b < kBands; ++b) {
      const int g = n.BEQ_gain[b][p];
      deficit[b] = g < 10 ? 10 - g : 0;
      (v.*kHighLowBEQ[b])[p] = static_cast<int16_t>(g < 10 ? 10 : g);
    }
    copy_to_view(v, kHighLowExpTK, n.ExpTK, p);
    copy_to_view(v, kHighLowMPO, n.MPO, p);
    copy_to_view(v, kHighLowTK, n.TK, p);
    for (int c = 0; c < kChannels; ++c) {
      const int low = gain_to_lowgain(n.Gain[c][p]);
      int32_t high = ratio_to_highgain(n.Ratio(c, p), tk_level(n.TK[c][p]), low, high_reference);
      int32_t lowv = low;
      const int a = 2 * c, b = 2 * c + 1;
      const int da = deficit[a], db = deficit[b];
      // The larger shortfall d of the channel's two bands moves into the channel: LowGain and
      // HighGain drop by 2d, which adds d gain steps, and the other band rises by the difference.
      // Example: bands 7 and 9 give deficits 3 and 1 and views 10 and 10; LowGain drops 6 (gain +
      // 3) and band b becomes 12; relative to the gain, 10 - 3 = 7 and 12 - 3 = 9 as before.
      if (da != 0 || db != 0) {
        const int d = da >= db ? da : db;
        high -= 2 * d;
        lowv -= 2 * d;
        if (db < da) (v.*kHighLowBEQ[b])[p] = static_cast<int16_t>((v.*kHighLowBEQ[b])[p] + (da - db));
        if (da < db) (v.*kHighLowBEQ[a])[p] = static_cast<int16_t>((v.*kHighLowBEQ[a])[p] + (db - da));
      }
      (v.*kHighLowLowGain[c])[p] = static_cast<int16_t>(lowv);
      (v.*kHighLowHighGain[c])[p] = static_cast<int16_t>(high);
      (v.*kHighLowRatio[c])[p] = n.Ratio(c, p);
    }
    copy_to_view(v, kHighLowTail, n.tail, p);
  }
  v.ActiveProgram = n.ActiveProgram;
  v.VcPosition = n.VcPosition;
}

void highlow_to_native(Side &side, int high_reference) {
  NativeParams &n = side.params;
  // The view is written too: its Ratio field is recomputed from the edited HighGain and LowGain,
  // so after this call it matches the native ratio.
  Veltra6_ParamsHighLowGain &v = side.highlow;
  for (int p = 0; p < kPrograms; ++p) {
    copy_from_view(v, kHighLowBEQ, n.BEQ_gain, p);
    copy_from_view(v, kHighLowExpTK, n.ExpTK, p);
    copy_from_view(v, kHighLowMPO, n.MPO, p);
    copy_from_view(v, kHighLowTK, n.TK, p);
    for (int c = 0; c < kChannels; ++c) {
      const int low = (v.*kHighLowLowGain[c])[p];
      // lowgain_to_gain negates and halves, truncating toward zero, so an odd LowGain such as -5
      // gives gain 2.
      n.Gain[c][p] = static_cast<int16_t>(lowgain_to_gain(low));
      const float r = highlow_to_ratio((v.*kHighLowHighGain[c])[p], low,
                                       tk_level((v.*kHighLowTK[c])[p]), high_reference);
      n.Ratio(c, p) = r;
      (v.*kHighLowRatio[c])[p] = r;
    }
    copy_from_view(v, kHighLowTail, n.tail, p);
  }
  n.ActiveProgram = v.ActiveProgram;
  n.VcPosition = v.VcPosition;
}

}  // namespace veltra6
