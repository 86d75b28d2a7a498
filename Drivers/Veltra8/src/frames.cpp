// Veltra8 three-wire frames, reply checks and the sums that protect the memory image, the
// identity and the data log.
#include <cstring>

#include "drivers_common/bits.h"
#include "link.h"
#include "v8.h"

namespace v8 {
namespace {

// The marker goes in bits 8-15 of requests and must come back in replies. 93 fits in the 7 bits
// that paged frames give it.
constexpr uint8_t kMarker = 93;
constexpr uint8_t kAccepted[] = {93, 84, 86, 88, 90, 85, 89};
const dcommon::FrameScheme kScheme{80, 4, 4, 7, kMarker, 7, kAccepted, dcommon::kVeltraFamilies, 15};

// pack_frame and unpack_frame both use this order, so a frame packed and unpacked on the same
// interface comes back unchanged.
dcommon::BitOrder order() {
  return noahlink() ? dcommon::BitOrder::LsbFirst : dcommon::BitOrder::MsbFirst;
}

}  // namespace

const dcommon::FrameScheme& scheme() { return kScheme; }

void pack_frame(const uint8_t* bits, int nbits, uint8_t* packed) {
  dcommon::pack_bits(order(), bits, packed, static_cast<uint16_t>(nbits));
}
void unpack_frame(uint8_t* bits, int nbits, const uint8_t* packed) {
  dcommon::unpack_bits(order(), bits, packed, static_cast<uint16_t>(nbits));
}

int16_t convert_to_bit_array(int32_t command, int16_t page, uint8_t* packed, int16_t) {
  State& s = st();
  uint8_t* b = s.frame_bits;
  // Every frame starts from all zeros, so a field left unwritten goes out as zero.
  std::memset(b, 0, kFrameBits);
  if (command == cmdConnected) {
    // 80 zero elements.
  } else if (command == cmdMute) {
    dcommon::valuetobits(b, cmdMute, 4);
    dcommon::valuetobits(b + 8, kMarker, 8);
  } else {
    dcommon::valuetobits(b, static_cast<uint32_t>(command), 4);
    // Only the low nibble of the page fits here. Bit 15 flags pages above 15; for example, page 19
    // sends nibble 3 with bit 15 set.
    dcommon::valuetobits(b + 4, static_cast<uint16_t>(page) & 0xF, 4);
    dcommon::valuetobits(b + 8, kMarker, 7);
    b[15] = page > 15 ? 1 : 0;
    if (command == cmdLOCK) {
      // Lock sets bits 17 and 18 and carries no image words.
      b[17] = b[18] = 1;
    } else if (command == cmdAUDIO_ON) {
      dcommon::valuetobits(b + 16, static_cast<uint32_t>(s.active_program[side()] + 1) & 0xF, 4);
    } else if (command != cmdGetEEPROMData && command != cmdResetDataLog) {
      // Image page p; pages the image lacks (volume-control positions 19..31) carry zeros.
      if (page >= 0 && page < kImageWords / 4)
        for (int k = 0; k < 4; ++k) dcommon::write_word(b, static_cast<uint16_t>(k), s.image[side()][4 * page + k]);
    }
  }
  // On NOAHlink, Connected packs only its first 16 bits.
  const int nbits = (noahlink() && command == cmdConnected) ? 16 : kFrameBits;
  pack_frame(b, nbits, packed);
  return 0;
}

int16_t check_reply_frame(const uint8_t* packed, int16_t) {
  unpack_frame(st().frame_bits, kFrameBits, packed);
  return dcommon::check_reply_header(kScheme, st().frame_bits);
}

int16_t check_reply_pattern() { return dcommon::check_reply_pattern(kScheme, st().frame_bits); }

int16_t check_ack_reply() { return dcommon::check_ack_reply(st().frame_bits); }

int16_t gtechipID() { return dcommon::decode_status(kScheme, st().frame_bits); }

uint16_t image_checksum() {
  uint16_t* img = st().image[side()];
  // The stored checksum is cleared before summing, so the sum never counts itself. This writes to
  // the image itself, and the caller puts the sum back into word 71.
  img[71] = 0;
  uint16_t sum = 0;
  // The sum is 16 bits, and overflow wraps.
  for (int i = 0; i < kLoadWords; ++i) sum = static_cast<uint16_t>(sum + img[i]);
  return sum;
}

uint16_t identity_checksum() {
  const State& s = st();
  const Generic_Detect_data& d = s.detect[side()];
  // All the parts are summed modulo 2^16. Each of the ten reserves adds only its low 16 bits.
  // reserved3 is left out because it holds the expected sum.
  uint16_t sum = static_cast<uint16_t>(d.MANF_ID + d.Platform_ID + d.reserved1 + d.reserved2);
  const int32_t* mr = &d.MANF_reserve_1;
  for (int n = 0; n < 10; ++n) sum = static_cast<uint16_t>(sum + (mr[n] & 0xFFFF));
  // The version word is rebuilt in the layout decode_detect_v8 reads it from: minor in bits 0-7,
  // major in 8-11, language in 12-15.
  const uint16_t packed = static_cast<uint16_t>((d.AlgVer_Minor & 0xFF) | ((d.AlgVer_Major & 0xF) << 8) |
                                                ((s.vp_language[side()] & 0xF) << 12));
  return static_cast<uint16_t>(sum + packed);
}

uint32_t data_log_checksum() {
  uint32_t sum = 0;
  for (uint32_t t : st().log_terms) sum += t;
  // Terms are summed in 32 bits and cut to 24 bits, the width of the checksum word the aid sends.
  return sum & 0xFFFFFF;
}

// Only the terms are cleared. The expected sum is overwritten by the next complete read.
void clear_data_log() { std::memset(st().log_terms, 0, sizeof st().log_terms); }

}  // namespace v8
