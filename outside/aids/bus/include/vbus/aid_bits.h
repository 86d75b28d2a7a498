// The virtual aids' own bit code (never the drivers'): runs of a bit array (one byte per
// bit, least significant bit first) and the 16-bit payload words of a three-wire frame
// (word k at elements 16+16k .. 31+16k).
#pragma once
#include <cstdint>
#include <cstring>

#include "vbus/vbus.h"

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

// A reply of n bits that begins with the status head under an 8-bit marker; returns n.
inline uint32_t status_reply(uint8_t* r, uint32_t n, uint8_t marker) {
  std::memset(r, 0, n);
  vbus_status_head(r, marker, 8);
  return n;
}
// An 80-bit reply under the marker that carries four payload words; returns 80.
inline uint32_t words_reply(uint8_t* r, uint8_t marker, const uint16_t* w) {
  status_reply(r, 80, marker);
  for (int k = 0; k < 4; ++k) set_payload(r, k, w[k]);
  return 80;
}
// The four payload words of a frame into w.
inline void take_words(const uint8_t* f, uint16_t* w) {
  for (int k = 0; k < 4; ++k) w[k] = payload(f, k);
}

// An identity answered in four frames of four words: manufacturer id, version (major in the
// high byte), the three reserved words, the ten manufacturer words and the checksum.
struct IdentityWords {
  uint16_t manf_id, major, minor, reserved1, reserved2, reserved3;
  const uint16_t* manf_reserve;  // ten words
};
// The checksum over the identity (the manufacturer id by its low byte), one more when corrupted.
inline uint16_t identity_sum(const IdentityWords& d, bool corrupted) {
  uint32_t sum = (d.manf_id & 0xFFu) + d.reserved1 + d.reserved2 + d.reserved3 +
                 ((d.major & 0xFFu) << 8 | (d.minor & 0xFFu));
  for (int n = 0; n < 10; ++n) sum += d.manf_reserve[n];
  return static_cast<uint16_t>(sum + (corrupted ? 1 : 0));
}
// Word k of identity frame 0..3, with the checksum as the last word of frame 3.
inline uint16_t identity_word(const IdentityWords& d, int frame, int k, uint16_t checksum) {
  switch (frame) {
    case 0: {
      const uint16_t w[4] = {d.manf_id, static_cast<uint16_t>(d.major << 8 | (d.minor & 0xFF)), d.reserved1,
                             d.reserved2};
      return w[k];
    }
    case 1: return k == 0 ? d.reserved3 : d.manf_reserve[k - 1];
    case 2: return d.manf_reserve[3 + k];
    default: return k < 3 ? d.manf_reserve[7 + k] : checksum;
  }
}
// The 80-bit reply to identity frame 0..3 under the marker; returns 80.
inline uint32_t identity_reply(uint8_t* r, uint8_t marker, const IdentityWords& d, int frame, bool corrupted) {
  const uint16_t sum = identity_sum(d, corrupted);
  uint16_t w[4];
  for (int k = 0; k < 4; ++k) w[k] = identity_word(d, frame, k, sum);
  return words_reply(r, marker, w);
}

}  // namespace vbus_bits
