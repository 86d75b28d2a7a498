/*
 * Converts between packed bytes and one byte per bit. Bit i lives in byte i/8, counted from the
 * low end when order is 1, from the high end otherwise.
 */
#include "wire.h"

namespace vbus_wire {

void unpack(int order, const uint8_t* bytes, uint32_t nbits, uint8_t* bits) {
  for (uint32_t i = 0; i < nbits; ++i) {
    const uint8_t byte = bytes[i >> 3];
    // Any order other than 1 is MSB-first; i=10 is then shift 5 of byte 1.
    const unsigned shift = order == 1 ? (i & 7u) : 7u - (i & 7u);
    bits[i] = static_cast<uint8_t>((byte >> shift) & 1u);
  }
}

void pack(int order, const uint8_t* bits, uint32_t nbits, uint8_t* bytes) {
  const uint32_t nbytes = (nbits + 7) / 8;
  for (uint32_t k = 0; k < nbytes; ++k) bytes[k] = 0;
  for (uint32_t i = 0; i < nbits; ++i) {
    if (bits[i] == 0) continue;
    const unsigned shift = order == 1 ? (i & 7u) : 7u - (i & 7u);
    bytes[i >> 3] = static_cast<uint8_t>(bytes[i >> 3] | (1u << shift));
  }
}

}  // namespace vbus_wire
