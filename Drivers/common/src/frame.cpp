/*
 * Builds and checks frames as bit arrays. A 16-bit header holds command, page and marker fields,
 * and 16-bit payload words follow from bit 16. Reply checks cover the header, a fixed head plus
 * marker that identifies a family's status, acknowledgement bits and word sums. The two status
 * tables give each family's marker and the number of head bits compared.
 */
#include "drivers_common/frame.h"

#include <algorithm>
#include <cstring>

namespace dcommon {

const StatusPattern kAllFamilies[13] = {
    {family::kZK1, 100, 16},        {family::kZK2, 200, 16},
    {family::kZK3, 300, 16},        {family::kBrisko, 400, 16},
    {family::kQuorl, 500, 16},      {family::kFerrin, 600, 16},
    {family::kQuorlNR, 700, 16},    {family::kKelvade, 800, 16},
    {family::kCorvaneEG, 900, 16},  {family::kKelvade450, 1000, 16},
    {family::kVeltra6, 1100, 16},   {family::kVeltra4, 1200, 16},
    {family::kVeltra8, 1300, 16},
};

// From Ferrin on, only 15 head bits are compared, so the top bit of those markers is ignored.
const StatusPattern kVeltraFamilies[13] = {
    {family::kZK1, 100, 16},       {family::kZK2, 200, 16},       {family::kZK3, 300, 16},
    {family::kBrisko, 400, 16},    {family::kQuorl, 500, 16},     {family::kFerrin, 600, 15},
    {family::kQuorlNR, 700, 15},   {family::kKelvade, 800, 15},   {family::kCorvaneEG, 900, 15},
    {family::kKelvade450, 1000, 15}, {family::kVeltra6, 1100, 15}, {family::kVeltra4, 1200, 15},
    {family::kVeltra8, 1300, 15},
};

// Each field is masked to its width: command 0x13 with 4 bits writes 3.
void write_header(const FrameScheme& s, uint8_t* bits, uint32_t command, uint32_t page,
                  uint32_t marker) {
  valuetobits(bits, command & ((1u << s.command_bits) - 1), s.command_bits);
  valuetobits(bits + s.page_offset(), page & ((1u << s.page_bits) - 1), s.page_bits);
  valuetobits(bits + s.marker_offset(), marker & ((1u << s.marker_bits) - 1), s.marker_bits);
}

void clear_payload(const FrameScheme& s, uint8_t* bits) {
  if (s.frame_bits > 16) std::memset(bits + 16, 0, s.frame_bits - 16u);
}

// Word k sits at bits 16 + 16k, least significant bit first.
void write_word(uint8_t* bits, uint16_t k, uint16_t value) {
  valuetobits(bits + 16 + 16 * k, value, 16);
}

uint16_t read_word(const uint8_t* bits, uint16_t k) {
  return bitstoword(bits, 16, static_cast<int16_t>(16 + 16 * k));
}

void write_status_head(uint8_t* bits, uint8_t marker, uint8_t marker_bits) {
  static const uint8_t head[8] = {1, 1, 0, 1, 0, 0, 0, 1};
  std::memcpy(bits, head, 8);
  valuetobits(bits + 8, marker, marker_bits);
}

// Compares at most 16 bits against the fixed head and an 8-bit marker; 2 on any mismatch.
int16_t check_head(const uint8_t* bits, uint8_t marker, uint8_t compared) {
  uint8_t want[16];
  write_status_head(want, marker, 8);
  const size_t n = std::min<size_t>(compared, 16);
  for (size_t i = 0; i < n; ++i)
    if (bits[i] != want[i]) return 2;
  return 0;
}

// The first two bits must both be 1, and the marker read at bit 8 must be one of the accepted
// values.
int16_t check_reply_header(const FrameScheme& s, const uint8_t* bits) {
  if (bitstovalue(bits, 2) != 3) return 2;
  const uint32_t m = bitstovalue(bits + 8, s.reply_marker_bits);
  for (uint8_t a : s.accepted_markers)
    if (a == m) return 0;
  return 2;
}

int16_t check_reply_pattern(const FrameScheme& s, const uint8_t* bits) {
  return check_head(bits, s.marker, s.ack_compared_bits);
}

// The first matching entry wins, so table order matters.
int16_t decode_status(const FrameScheme& s, const uint8_t* bits) {
  for (const StatusPattern& p : s.status_table)
    if (check_head(bits, p.marker, p.compared_bits) == 0) return static_cast<int16_t>(p.status_code);
  return 2;
}

// Bits 16..30 are the low 15 bits of payload word 0; any zero gives 6.
int16_t check_ack_reply(const uint8_t* bits) {
  for (int i = 16; i <= 30; ++i)
    if (bits[i] != 1) return 6;
  return 0;
}

int16_t check_boot_status_reply(const uint8_t* bits) { return read_word(bits, 0) == 7 ? 11 : 2; }

// The word is read as signed and clamped: 0xFFFF gives 100, 40 gives 131.
int16_t decode_vc_start_reply(const uint8_t* bits) {
  int v = static_cast<int16_t>(read_word(bits, 0));
  v = std::clamp(v, 0, 31);
  return static_cast<int16_t>(100 + v);
}

// Sums modulo 65536 from the given start; skip_last drops the last word, and zero words add
// nothing.
uint16_t reply_word_sum(const uint8_t* bits, uint16_t sum, bool skip_last, uint16_t words) {
  const uint16_t n = skip_last && words > 0 ? static_cast<uint16_t>(words - 1) : words;
  for (uint16_t k = 0; k < n; ++k) sum = static_cast<uint16_t>(sum + read_word(bits, k));
  return sum;
}

int16_t unpack_and_check_reply(const FrameScheme& s, BitOrder order, uint8_t* bits,
                               const uint8_t* packed_reply, uint16_t nbits) {
  unpack_bits(order, bits, packed_reply, nbits);
  return check_reply_header(s, bits);
}

}  // namespace dcommon
