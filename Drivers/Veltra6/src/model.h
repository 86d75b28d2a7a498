// Response model of the Veltra6 signal path and the automatic fit.
#pragma once
#include <cstdint>

#include "state.h"

namespace veltra6 {

// Evaluates the side's active program at input level L (dB SPL) into `out` (65 dB values).
void compute_response(const Side &side, int input_level, float out[kPoints]);
// Fits program slot 0 of the side to side.target.
void auto_fit(Side &side, bool view_is_highlow);
void fit_ratios(Side &side, bool view_is_highlow);
void fit_band_gains(Side &side);
void apply_gain_ceiling(Side &side);
// Start-up defaults of the parameter records and transducer curves of both sides.
void init_defaults(State &s);

}  // namespace veltra6
