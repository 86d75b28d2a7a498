// Native parameter record and its Classic and High/Low views; the compression-ratio table.
#pragma once
#include <cstdint>

#include "state.h"

namespace veltra6 {

extern const float kRatioTable[16];

float index_to_ratio(int code);
// Nearest table code (upper one at half-way); 16 above 4.0 (infinite and NaN too).
int16_t ratio_to_index(float r);

// Float to integer, truncating toward zero; NaN gives 0 and huge values saturate.
int32_t trunc_to_int(double x);
int32_t round_to_even(float x);
inline int32_t gain_to_lowgain(int g) { return -2 * g; }
inline int32_t lowgain_to_gain(int low) { return trunc_to_int(low * -0.5); }
int32_t ratio_to_highgain(float r, int level, int low, int high_reference);
float highlow_to_ratio(int high, int low, int level, int high_reference);

void native_to_classic(Side &side);
void classic_to_native(Side &side);
void native_to_highlow(Side &side, int high_reference);
void highlow_to_native(Side &side, int high_reference);

}  // namespace veltra6
