/*
 * Emulates a CorvaneEG aid on the virtual bus. exchange decodes each 16- or 80-bit frame (command
 * in bits 0-3, page in bits 4-7, marker in bits 8-15) and reads or changes a 64-word RAM image,
 * its stored copy, and a 15-word identity data area with its own stored copy. Loads and recalls
 * change the RAM image and locks copy it to the stored image. Data-area loads arrive as four
 * frames that are applied only together. Every answered frame adds a line to log_, and the op
 * table and factory hand new aids to the bus, which deletes them through op_destroy.
 */
#include "aids/corvaneeg_aid.h"

#include <cstring>

#include "vbus/aid_bits.h"

namespace aids {
namespace {

using vbus_bits::payload;
using vbus_bits::set_payload;
using vbus_bits::take;
using vbus_bits::words_reply;

}  // namespace

CorvaneEGAid::CorvaneEGAid() {
  // Every program: input 1, preamplifiers 4, matrix gain 25 (coarse 3, fine 1), bands 12,
  // threshold 2, time constants 6.
  for (int p = 0; p < 10; ++p) {
    // Ten programs of six words fill words 0..59, which leaves word 63 for the checksum.
    uint16_t* b = ram_ + 6 * p;
    b[0] = static_cast<uint16_t>(1 | 4 << 3 | 4 << 6 | 1 << 9 | 3 << 12);
    b[1] = b[2] = b[3] = 0xCCCC;
    b[4] = static_cast<uint16_t>(2 << 12);
    b[5] = static_cast<uint16_t>(1 << 6 | 6 << 11);
  }
  ram_[60] = static_cast<uint16_t>(1 << 3 | 2 << 6 | 1 << 9 | 1 << 11);  // steps 1, step size 2, tones
  ram_[61] = static_cast<uint16_t>(3 | 4 << 4 | 1 << 7 | 1 << 8);        // four programs, coil 4
  ram_[62] = 5;                                                          // volume-control position
  // The checksum is computed after all the defaults and before the copy below, so the stored image
  // also starts consistent.
  fix_checksum();
  std::memcpy(stored_, ram_, sizeof ram_);
  const uint16_t id[15] = {19, 0x0102, 0x1111, 0x2222, 0x21, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110};
  std::memcpy(mda_, id, sizeof id);
  std::memcpy(stored_mda_, mda_, sizeof mda_);
}

// Word 63 holds the 16-bit wrapping sum of words 0..62.
void CorvaneEGAid::fix_checksum() {
  uint16_t sum = 0;
  for (int i = 0; i < 63; ++i) sum = static_cast<uint16_t>(sum + ram_[i]);
  ram_[63] = sum;
}

// The top bit of the first data-area word is left out of the sum, and corruption adds 1, so a
// corrupted result is off by exactly one.
uint16_t CorvaneEGAid::identity_checksum() const {
  uint16_t sum = static_cast<uint16_t>(mda_[0] & 0x7FFF);
  for (int i = 1; i < 15; ++i) sum = static_cast<uint16_t>(sum + mda_[i]);
  return static_cast<uint16_t>(sum + (bad_identity_sum_ ? 1 : 0));
}

uint32_t CorvaneEGAid::head(uint8_t* r, uint32_t n, uint8_t marker) const {
  return vbus_bits::status_reply(r, n, marker);
}

uint32_t CorvaneEGAid::ack(uint8_t* r) const {
  head(r, 80, kMarker);
  set_payload(r, 0, 0x7FFF);
  return 80;
}

uint32_t CorvaneEGAid::exchange(const uint8_t* f, uint32_t nbits, uint8_t* r, uint32_t cap) {
  if ((nbits != 80 && nbits != 16) || cap < nbits) return 0;
  // If the first 16 bits are all zero the frame is a status request; it is answered before the
  // marker check and always with kMarker.
  if (take(f, 0, 16) == 0) {
    log_.push_back("status request");
    return head(r, nbits, kMarker);
  }
  const uint32_t cmd = take(f, 0, 4);
  const int index = static_cast<int>(take(f, 4, 4));
  if (take(f, 8, 8) != kMarker) return 0;
  // Mute is the only command besides the status request that is answered in 16-bit frames, and its
  // reply carries reply_marker_.
  if (cmd == 15) {
    if (index != 0) return 0;
    log_.push_back("mute");
    return head(r, nbits, reply_marker_);
  }
  if (nbits != 80) return 0;
  switch (cmd) {
    case 0:  // read
      log_.push_back("read " + std::to_string(index));
      // The 4-bit page index reaches at most page 15, which is words 60..63 and the end of the
      // image.
      return words_reply(r, reply_marker_, ram_ + 4 * index);
    case 1:  // load: word 62 is the aid's own
      for (int k = 0; k < 4; ++k)
        if (4 * index + k != 62) ram_[4 * index + k] = payload(f, k);
      // Page 15 holds word 63, so loading it recomputes the checksum and discards the loaded word
      // 63; loads of other pages leave word 63 as it was.
      if (index == 15) fix_checksum();
      log_.push_back("load " + std::to_string(index));
      return head(r, 80, kMarker);
    case 2:  // lock
      if (take(f, 16, 3) != 6) return 0;
      std::memcpy(stored_, ram_, sizeof ram_);
      ++locks_;
      log_.push_back("lock");
      return ack(r);
    case 3: {  // audio on: program + 1 in bits 16-19
      const uint32_t p = take(f, 16, 4);
      if (p < 1 || p > 10) return 0;
      audio_program_ = static_cast<int>(p) - 1;
      log_.push_back("audio on " + std::to_string(audio_program_));
      return ack(r);
    }
    case 4: {  // identity
      if (index > 3) return 0;
      log_.push_back("identity " + std::to_string(index));
      const uint16_t w[4] = {identity(4 * index), identity(4 * index + 1), identity(4 * index + 2),
                             identity(4 * index + 3)};
      return words_reply(r, reply_marker_, w);
    }
    case 9:  // test tone: the beep count in bits 16-23
      // Only the low four bits of the beep count are compared with the index, so a count of 0x13
      // with index 3 is accepted and logged as 19.
      if ((take(f, 16, 8) & 0xF) != static_cast<uint32_t>(index)) return 0;
      ++tones_;
      log_.push_back("tone " + std::to_string(take(f, 16, 8)));
      return head(r, 80, kMarker);
    case 10:  // EEPROM recall
      // Recall restores all 64 words, including word 62 and the checksum.
      std::memcpy(ram_, stored_, sizeof ram_);
      log_.push_back("recall");
      return head(r, 80, kMarker);
    case 11: {  // data area load, in the load layout
      if (index > 3) return 0;
      // Frame 0 begins a new data-area load by clearing the record of frames received.
      if (index == 0) loaded_mask_ = 0;
      for (int k = 0; k < 4; ++k) loading_[4 * index + k] = payload(f, k);
      loaded_mask_ |= 1u << index;
      log_.push_back("mda load " + std::to_string(index));
      // The data area changes only at frame 3, and only once frames 0..3 have all arrived since
      // the last frame 0; the sequence 0, 1, 3 leaves mask 0xB and nothing is applied.
      if (index == 3 && loaded_mask_ == 0xF) {
        uint16_t sum = 0;
        for (int i = 0; i < 15; ++i) sum = static_cast<uint16_t>(sum + loading_[i]);
        // The wrapping sum of loading words 0..14 must equal word 15. If it does, words 0..12
        // replace mda_[2..14], while mda_[0] and mda_[1] keep their values.
        if (sum == loading_[15])
          for (int n = 0; n <= 12; ++n) mda_[n + 2] = loading_[n];
        else
          log_.push_back("mda checksum wrong");
      }
      return head(r, 80, kMarker);
    }
    case 12:  // data area lock
      if (take(f, 16, 3) != 6) return 0;
      std::memcpy(stored_mda_, mda_, sizeof mda_);
      ++mda_locks_;
      log_.push_back("mda lock");
      return ack(r);
    default: return 0;
  }
}

namespace {
uint32_t op_exchange(void* self, const uint8_t* f, uint32_t n, uint8_t* r, uint32_t cap) {
  return static_cast<CorvaneEGAid*>(self)->exchange(f, n, r, cap);
}
void op_destroy(void* self) { delete static_cast<CorvaneEGAid*>(self); }
void* make(int) { return new CorvaneEGAid(); }
}  // namespace

const VbusAidOps kCorvaneEGAidOps = {op_exchange, op_destroy};

CorvaneEGAid* attach_corvaneeg(int side) {
  auto* aid = new CorvaneEGAid();
  // A failed attach returns nullptr.
  if (vbus_attach_object(side, aid, &kCorvaneEGAidOps) != 0) return nullptr;
  return aid;
}

int register_corvaneeg_type() { return vbus_register_aid_type("corvaneeg", make, &kCorvaneEGAidOps); }

}  // namespace aids
