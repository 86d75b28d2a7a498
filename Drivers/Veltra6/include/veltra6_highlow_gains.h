// The High/Low view's gain rules: the driver corrects a record by them, and Faderon's program
// files refuse a file that breaks them.
#pragma once
#include <cstdint>

namespace veltra6 {

// The High reference level the driver starts with (Faderon never changes it).
inline constexpr int kDefaultHighReference = 80;
// Low gains are even, from -20 to 0 dB; High gains are even too.
inline constexpr int kLowGainLowest = -20;
inline constexpr int kLowGainHighest = 0;

// The input level in dB of a compression threshold step.
inline int32_t tk_level(int tk) { return 2 * tk + 34; }

// The lowest High gain of a channel (its gain at ratio 8) from its Low gain and compression
// threshold step: Low gain - 0.875 x (reference - threshold level), taken to an even number.
inline int32_t highgain_min(int low, int tk, int high_reference) {
  const float v = static_cast<float>(low - (high_reference - tk_level(tk)) * 0.875);
  const float h = v / 2.0f;
  return h > 0.0f ? 2 * static_cast<int32_t>(h + 1.0f) : 2 * static_cast<int32_t>(h);
}

}  // namespace veltra6
