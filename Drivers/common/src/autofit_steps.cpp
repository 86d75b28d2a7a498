/*
 * Turns the gap between a computed response and AutoFit targets into register codes. Band codes
 * come from the nearest 2-dB step. The matrix gain comes from the smallest deviation, and the MPO
 * code from the mean of three grid points. search_min tries every code in a range through caller
 * callbacks. fit_equaliser asks its callback for a fresh response before each band, so every band
 * is fitted against the bands already set. The reserve functions turn a reserve gain into a
 * volume-control position by range and rule.
 */
#include "drivers_common/autofit_steps.h"

#include <algorithm>
#include <cmath>

namespace dcommon::autofit {

// The two-argument form fixes the top code at 15.
int16_t band_from_deviation(float D, int max_step) { return band_from_deviation(D, max_step, 15); }

// Picks the step s in 0..max_step whose 2s dB lies nearest D, then returns top - s. The strict <
// keeps the lower s on a tie: D = 7 gives s = 3 and code 12. A negative or NaN D leaves s = 0,
// giving top.
int16_t band_from_deviation(float D, int max_step, int top) {
  int best = 0;
  float distance = 100.0f;
  for (int s = 0; s <= max_step; ++s) {
    const float d = std::fabs(2.0f * s - D);
    if (d < distance) {
      distance = d;
      best = s;
    }
  }
  return static_cast<int16_t>(std::clamp(top - best, 0, top));
}

int16_t matrix_from_deviations(const float d[5]) { return matrix_from_deviations(d, 5, -8); }

// m starts at 37 and drops to the truncated magnitude of any smaller deviation. With offset -8 and
// deviations {10.4, -6.8, 12, 20, 9}, m = 6, so the gain is 5 + 6 - 8 = 3. With no deviation under
// 37, the result is 34.
int16_t matrix_from_deviations(const float* d, int n, int offset) {
  float m = 37;
  for (int i = 0; i < n; ++i)
    if (std::fabs(d[i]) < m) m = std::trunc(std::fabs(d[i]));
  const int g = static_cast<int>(std::trunc(5 + m + offset));
  return static_cast<int16_t>(std::clamp(g, 0, 47));
}

// Ties keep the earlier value, so current wins over an equal-error candidate. The final set leaves
// the caller's state at the chosen value.
int16_t search_min(int16_t current, int first, int last, const std::function<void(int16_t)>& set,
                   const std::function<double()>& error) {
  set(current);
  int16_t best = current;
  double best_error = error();
  for (int v = first; v <= last; ++v) {
    set(static_cast<int16_t>(v));
    const double e = error();
    if (e < best_error) {
      best_error = e;
      best = static_cast<int16_t>(v);
    }
  }
  set(best);
  return best;
}

// Below the ceiling, the gain is raised to it and each band rises by half the difference,
// truncated: gain 40 with ceiling 45 lifts every band by 2, capped at 15.
void apply_ceiling(int16_t& matrix_gain, int16_t* const bands[12], int16_t ceiling) {
  if (matrix_gain >= ceiling) return;
  const int delta = ceiling - matrix_gain;
  for (int j = 0; j < 12; ++j) *bands[j] = static_cast<int16_t>(std::clamp(*bands[j] + delta / 2, 0, 15));
  matrix_gain = ceiling;
}

int16_t mpo_from_response(const float* r, int16_t target_mpo, int step) {
  return mpo_from_response(r, target_mpo, step, 6);
}

// Integer division truncates toward zero. With mean 110, target 100 and step 3: 10 / 3 + 1 = 4.
// With a mean 2 dB under target: 0 + 1 = 1.
int16_t mpo_from_response(const float* r, int16_t target_mpo, int step, int top) {
  const float mean = (r[28] + r[36] + r[44]) / 3.0f;
  if (std::isnan(mean)) return 0;
  // Beyond +-100000 dB the code is 0 or the top anyway; the bound keeps the conversion defined.
  const int a = truncate_within(mean, -100000, 100000, 0);
  return static_cast<int16_t>(std::clamp((a - target_mpo) / step + 1, 0, top));
}

// Clamping before truncation keeps the double-to-int conversion in range; NaN yields nan_value.
int truncate_within(double v, int lo, int hi, int nan_value) {
  if (std::isnan(v)) return nan_value;
  return static_cast<int>(std::trunc(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi))));
}

// c starts at start and falls to each smaller truncated deviation: start 20 with {12.6, -3.4}
// gives -3 before the offset and the 0..47 clamp.
int16_t matrix_from_least(const float* d, int n, int start, int offset) {
  int c = start;
  for (int i = 0; i < n; ++i)
    if (c > d[i]) c = truncate_within(d[i], -100000, 100000, c);
  return static_cast<int16_t>(std::clamp(c + offset, 0, 47));
}

// bands 1..11 are fitted in order; band 0 follows band 1.
void fit_equaliser(const std::function<const float*()>& compute50, int16_t* const bands[12],
                   const float t[11], bool falling_top) {
  // Band index (0-based), then its deviation from a fresh response.
  struct Fit {
    int band;
    float (*D)(const float* r, const float* t);
  };
  static const Fit kFits[] = {
      {1, [](const float* r, const float* t) { return r[16] - (t[2] + 50); }},
      {2, [](const float* r, const float* t) { return r[28] - (t[4] + 50); }},
      {3, [](const float* r, const float* t) { return r[35] - (t[5] + 50); }},
      {4, [](const float* r, const float* t) { return r[40] - (t[6] + 50); }},
      {5, [](const float* r, const float* t) { return r[44] - ((t[6] + t[7]) / 2 + 50); }},
      {6, [](const float* r, const float* t) { return r[47] - (t[7] + 50); }},
      {7, [](const float* r, const float* t) { return r[50] - ((t[7] + t[8]) / 2 + 50); }},
      {8, [](const float* r, const float* t) {
         const float a = r[52] - (t[8] + 50);
         const float b = r[54] - (t[8] + (t[9] - t[8]) / 4 + 50);
         return (a + b) / 2;
       }},
      {9, [](const float* r, const float* t) { return r[55] - (t[8] + (t[9] - t[8]) / 2 + 50); }},
      {10, [](const float* r, const float* t) { return r[60] - (t[9] + 50); }},
      {11, [](const float* r, const float* t) { return r[63] - (t[10] + 50); }},
  };
  for (const Fit& f : kFits) {
    const float* r = compute50();
    *bands[f.band] = band_from_deviation(f.D(r, t), f.band == 7 ? 14 : 15);
    if (f.band == 1) *bands[0] = static_cast<int16_t>(std::clamp(*bands[1] - 1, 0, 15));
    if (falling_top && (f.band == 10 || f.band == 11)) {
      // Band 10 is final before band 11 reads it: band 10 is capped at band 9 minus 2, band 11 at
      // band 10 minus 4.
      const int cap = *bands[f.band - 1] - (f.band == 10 ? 2 : 4);
      if (*bands[f.band] > cap) *bands[f.band] = static_cast<int16_t>(std::clamp(cap, 0, 15));
    }
  }
}

// Ranges 0 and 1 divide by their dB step; ranges 2..4 spread 32 positions over 30, 20 or 10 dB.
// res_gain 10 in range 2 gives 320 / 30 = 10.
int analog_reserve_position(int16_t res_gain, int range) {
  switch (range) {
    case 0: return static_cast<int>(std::trunc(res_gain / 1.5625));
    case 1: return static_cast<int>(std::trunc(res_gain / 1.25));
    case 2: return 32 * res_gain / 30;
    case 3: return 32 * res_gain / 20;
    case 4: return 32 * res_gain / 10;
    default: return 0;
  }
}

// Ranges outside 0..4 give 0. With kNarrow, range 2 maps 24 dB onto 32 positions: gain 6 gives 8.
int reserve_position(int16_t res_gain, int range, ReserveRule rule) {
  if (range < 0 || range > 4) return 0;
  const int rg = res_gain;
  switch (rule) {
    case ReserveRule::kStepped: return range <= 1 ? rg / 3 : rg / 2;
    case ReserveRule::kNarrow: {
      static constexpr int kNum[5] = {1, 1, 32, 2, 4}, kDen[5] = {1, 1, 24, 1, 1};
      return rg * kNum[range] / kDen[range];
    }
    case ReserveRule::kWide: {
      static constexpr int kNum[5] = {1, 1, 32, 32, 32}, kDen[5] = {1, 1, 30, 20, 10};
      return rg * kNum[range] / kDen[range];
    }
  }
  // Reached only for a rule value outside the three enumerators.
  return 0;
}

}  // namespace dcommon::autofit
