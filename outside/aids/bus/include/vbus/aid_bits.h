// The virtual aids' own bit code (never the drivers'): runs of a bit array (one byte per
// bit, least significant bit first) and the 16-bit payload words of a three-wire frame
// (word k at elements 16+16k .. 31+16k).
#pragma once
#include <cstdint>

namespace vbus_bits {

inline uint32_t take(const uint8_t* b, int at, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i)
    if (b[at + i]) v |= 1u << i;
  return v;
}
inline void give(uint8_t* b, int at, int width, uint32_t v) {
  for (int i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>((v >> i) & 1u);
}
inline uint16_t payload(const uint8_t* b, int k) { return static_cast<uint16_t>(take(b, 16 + 16 * k, 16)); }
inline void set_payload(uint8_t* b, int k, uint16_t v) { give(b, 16 + 16 * k, 16, v); }

}  // namespace vbus_bits
