// Steps of the automatic fit of the first-generation amplifiers, each written once; a driver
// runs them in its own order on its own records (its orchestration).
#pragma once
#include <cstdint>
#include <functional>

namespace dcommon::autofit {

// Deviation of response point `point` from the target gain `target_db` at input `input_db`:
// r[point] - (target_db + input_db).
inline float deviation(const float* r, int point, float target_db, float input_db) {
  return r[point] - (target_db + input_db);
}

// Band code for deviation D: the step s in 0..max_step whose 2s dB lies nearest to D (a later
// step wins only when strictly nearer); the band is 15 - s, kept within 0..15.
int16_t band_from_deviation(float D, int max_step = 15);
// The same for a band of codes 0..top (step s gives top - s); a deviation that is not a
// number leaves the band at top.
int16_t band_from_deviation(float D, int max_step, int top);

// Matrix gain from the 50 dB deviations of target elements 2..6: m starts at 37 and takes
// each |d| below it (truncated); the gain is 5 + m - 8, kept within 0..47.
int16_t matrix_from_deviations(const float d[5]);
// The same over n deviations with 5 + m + offset.
int16_t matrix_from_deviations(const float* d, int n, int offset);

// Tries value = first..last after the current one and keeps the value whose error is
// strictly smallest (the current value with its error first). set(value) applies a value,
// error() computes the model and gives its error. Leaves the best value set; returns it.
int16_t search_min(int16_t current, int first, int last, const std::function<void(int16_t)>& set,
                   const std::function<double()>& error);

// Raises a matrix gain below the ceiling to the ceiling and lifts every band by half the
// difference (truncated), bands kept within 0..15.
void apply_ceiling(int16_t& matrix_gain, int16_t* const bands[12], int16_t ceiling);

// Output-limit code from a response computed at 90 dB: a = (r[28] + r[36] + r[44]) / 3
// truncated; (a - target) / step + 1, kept within 0..6 (a mean that is not a number gives 0).
int16_t mpo_from_response(const float* r, int16_t target_mpo, int step = 4);
// The same kept within 0..top.
int16_t mpo_from_response(const float* r, int16_t target_mpo, int step, int top);

// Matrix gain from the least signed deviation: c starts at `start` and takes each deviation
// below it (truncated); the gain is c + offset, kept within 0..47. A deviation that is not a
// number is skipped; one below -100000 counts as -100000 (no infinity becomes an integer).
int16_t matrix_from_least(const float* d, int n, int start, int offset);

// A value truncated toward zero and kept within lo..hi; not a number gives `nan_value`.
int truncate_within(double v, int lo, int hi, int nan_value);

// The equaliser fit at 50 dB input: BEQ2 (then BEQ1 = BEQ2 - 1), BEQ3 .. BEQ12, each from the
// deviation of its grid point(s). compute50() runs the model at 50 dB and gives the response;
// band(j) is band j (0-based) of the fitted program.
// With falling_top, BEQ11 is kept at most BEQ10 - 2 and BEQ12 at most BEQ11 - 4 (then 0..15).
void fit_equaliser(const std::function<const float*()>& compute50, int16_t* const bands[12],
                   const float sng50[11], bool falling_top = false);

// Volume-control position that turns an analog control down by about res_gain dB, by its
// range: 0: res_gain / 1.5625; 1: / 1.25; 2: 32 res_gain / 30; 3: / 20; 4: / 10 (each
// truncated); any other range 0.
int analog_reserve_position(int16_t res_gain, int range);

// Reserve position of the Quorl-line controls by range 0..4 (any other range 0):
// stepped RG/3, RG/3, RG/2, RG/2, RG/2; narrow RG, RG, 32 RG/24, 2 RG, 4 RG;
// wide RG, RG, 32 RG/30, 32 RG/20, 32 RG/10 (integer divisions).
enum class ReserveRule { kStepped, kNarrow, kWide };
int reserve_position(int16_t res_gain, int range, ReserveRule rule);

}  // namespace dcommon::autofit
