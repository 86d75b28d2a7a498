// The three-wire frame scheme that every platform shares, with what differs per platform
// given as data (FrameScheme).
//
// Frame (bit array, fields least significant bit first):
//   command field at element 0 (command_bits wide), page field after it (page_bits),
//   platform marker after that (marker_bits); payload word k at elements 16+16k .. 31+16k.
// Reply: elements 0-1 status (3 in a good reply), then the acknowledgement bits, the marker
// of the answering chip family, and the payload words laid out as in the frame. The status
// head of an acknowledgement or status reply is 1,1,0,1,0,0,0,1 followed by the marker.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "drivers_common/bits.h"

namespace dcommon {

// One entry of a status table: a reply whose first `compared_bits` elements equal the status
// head with `marker` is a chip of that family and gives `status_code`.
struct StatusPattern {
  uint8_t marker;
  uint16_t status_code;
  uint8_t compared_bits;  // 15 or 16
};

struct FrameScheme {
  uint16_t frame_bits;       // 80 or 176 (the data-log frame of Veltra8: 2440)
  uint8_t command_bits;      // 4 or 5
  uint8_t page_bits;         // 4
  uint8_t marker_bits;       // 7 or 8 (what the frame builder writes)
  uint8_t marker;            // own marker sent in frames
  uint8_t reply_marker_bits; // width of the marker read from a reply: 7 (elements 8-14) or 8
  std::span<const uint8_t> accepted_markers;  // markers check_reply_header accepts
  std::span<const StatusPattern> status_table; // tested in order by decode_status
  uint8_t ack_compared_bits;  // elements of the own acknowledgement head compared (15 or 16)

  uint16_t payload_words() const { return static_cast<uint16_t>((frame_bits - 16) / 16); }
  uint8_t page_offset() const { return command_bits; }
  uint8_t marker_offset() const { return static_cast<uint8_t>(command_bits + page_bits); }
};

// The family markers and status codes shared by every platform (reply markers 80..93).
namespace family {
constexpr uint8_t kZK1 = 90, kZK2 = 85, kZK3 = 89, kBrisko = 88, kQuorl = 86, kFerrin = 84,
                  kQuorlNR = 80, kKelvade = 81, kCorvaneEG = 82, kKelvade450 = 87,
                  kVeltra6 = 91, kVeltra4 = 92, kVeltra8 = 93;
}

// Writes the header: command, page (low page_bits bits) and marker.
void write_header(const FrameScheme& s, uint8_t* bits, uint32_t command, uint32_t page,
                  uint32_t marker);
// Zeroes elements 16 .. frame_bits-1.
void clear_payload(const FrameScheme& s, uint8_t* bits);
// Payload word k (elements 16+16k .. 31+16k).
void write_word(uint8_t* bits, uint16_t k, uint16_t value);
uint16_t read_word(const uint8_t* bits, uint16_t k);

// Writes the status head (1,1,0,1,0,0,0,1 then marker over marker_bits elements).
void write_status_head(uint8_t* bits, uint8_t marker, uint8_t marker_bits);
// 0 when the first `compared` elements equal the status head with `marker` (read as an
// 8-bit marker), else 2 (zkNoInstrument).
int16_t check_head(const uint8_t* bits, uint8_t marker, uint8_t compared);

// Reply checks on a reply already unpacked into bits:
// status 3 and a marker from accepted_markers: 0, else 2.
int16_t check_reply_header(const FrameScheme& s, const uint8_t* bits);
// The own acknowledgement head (scheme marker, ack_compared_bits elements): 0, else 2.
int16_t check_reply_pattern(const FrameScheme& s, const uint8_t* bits);
// Status table in order: the first matching pattern's code, else 2.
int16_t decode_status(const FrameScheme& s, const uint8_t* bits);
// Elements 16..30 all 1: 0, else 6 (zkChecksumError).
int16_t check_ack_reply(const uint8_t* bits);
// Payload word 0 equal to 7: 11 (zkBootError), else 2.
int16_t check_boot_status_reply(const uint8_t* bits);
// First payload word as signed, clamped to 0..31, plus 100.
int16_t decode_vc_start_reply(const uint8_t* bits);
// Adds payload words 1..words (0-based k = 0 .. words-1, the last one skipped when
// skip_last) to sum; 16-bit wrap-around.
uint16_t reply_word_sum(const uint8_t* bits, uint16_t sum, bool skip_last, uint16_t words);

// Packed reply -> bit array, checks the header (the usual first step of a reply check).
int16_t unpack_and_check_reply(const FrameScheme& s, BitOrder order, uint8_t* bits,
                               const uint8_t* packed_reply, uint16_t nbits);

// The table of every family marker in the order the status decoders test them, with the
// codes 100..1300; drivers take the prefix or subset their platform knows.
extern const StatusPattern kAllFamilies[13];
// The same families as the Veltra drivers test them: the first five compare element 15 too,
// the others elements 0-14 only.
extern const StatusPattern kVeltraFamilies[13];

}  // namespace dcommon
