// Field numbers of EG_Params (0-based, in record order): field k of program p lies at byte
// 20 k + 2 p.
#pragma once
#include <cstdint>

namespace corvaneeg {

enum : uint8_t { kInputMux, kPreamp0, kPreamp1, kCR1, kCR2, kCR3, kCR4, kThreshold, kLowCut, kHighCut,
                 kNoiseReduction, kBand1, kMatrix = kBand1 + 12, kMpo, kFbc, kTimeConstants, kFieldCount };

// The CorvaneEG ratio code (CR1..CR4) of a compression ratio: below 1.1 0, then 1.26, 1.5, 1.8,
// 2.2 and 3.0 as upper bounds of 1 to 5, 6 above; not a number 0.
int16_t ratio_index(float ratio);

// The built-in microphone curve (65 points, dB); the receiver curves are the line's.
extern const float kMicCurve[65];

struct EG_Target;
// The side's target as the last AutoFit stored and changed it.
const EG_Target& stored_target(int side);

}  // namespace corvaneeg
