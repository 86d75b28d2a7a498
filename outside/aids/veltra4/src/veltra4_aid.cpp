/*
 * Answers Veltra4 frames on the bus and seeds the aid's images. exchange passes each frame to
 * answer. answer checks the length and the buffer, and treats a frame whose first 16 bits are zero
 * as a status query. Otherwise it takes the command from bits 0-3 and the page from bits 4-7, and
 * requires marker 92 in bits 8-15 before dispatching. Every reply starts from ack, and reads then
 * overwrite the payload words. The constructor fills RAM, seals the sums and copies RAM to the
 * stored images.
 */
#include "aids/veltra4_aid.h"

#include <cstring>

#include "vbus/aid_bits.h"

namespace aids {
namespace {

constexpr uint32_t kMarker = 92;
// Words 38 and 39 keep these values: loads never write them, and the copy back from the stored
// image covers only words 0-37.
constexpr uint16_t kOwnWord38 = 0x5A17, kOwnWord39 = 0x0402;

using vbus_bits::give;
using vbus_bits::payload;
using vbus_bits::set_payload;
using vbus_bits::take;

// Sum with 16-bit wraparound: 0xFFFF plus 2 gives 1.
uint16_t sum(const uint16_t* w, int n) {
  uint16_t s = 0;
  for (int i = 0; i < n; ++i) s = static_cast<uint16_t>(s + w[i]);
  return s;
}

}  // namespace

Veltra4Aid::Veltra4Aid() {
  // Every program: input 1, preamplifiers 4, matrix gain 25 (coarse 3, fine 1), bands 12,
  // ratios 1, threshold 3, low cut 1, output limit 2.
  for (int p = 0; p < 5; ++p) {
    // Program p takes the six words from 6p, so the five programs fill words 0-29. Word 29 is the
    // last word of program 4, which the next step adds to.
    uint16_t* g = ram_ + 6 * p;
    g[0] = static_cast<uint16_t>(1 | 4 << 3 | 4 << 6 | 1 << 9 | 3 << 12);
    g[1] = g[2] = g[3] = 0xCCCC;
    g[4] = static_cast<uint16_t>(1 | 1 << 3 | 1 << 6 | 1 << 9 | 3 << 12);
    g[5] = static_cast<uint16_t>(1 | 2 << 6);
  }
  ram_[29] |= static_cast<uint16_t>(16 << 11);  // microphone calibration 16
  ram_[30] = static_cast<uint16_t>(1 << 2 | 3 << 4 | 2 << 7 | 1 << 10 | 1 << 12 | 3 << 14);
  ram_[31] = static_cast<uint16_t>(1 << 10 | 1 << 14);  // volume control on, low-battery warning
  ram_[32] = static_cast<uint16_t>(7 | 2 << 4 | 4 << 7);
  ram_[33] = static_cast<uint16_t>(10 << 2 | 1 << 7);
  ram_[34] = static_cast<uint16_t>(3 | 3 << 8);
  ram_[36] = 10;
  ram_[38] = kOwnWord38;
  ram_[39] = kOwnWord39;
  mda_[0] = 21;                                    // platform id
  mda_[1] = static_cast<uint16_t>(2 << 8 | 5);     // algorithm 2.5
  mda_[2] = static_cast<uint16_t>(1 << 12 | 0x21);  // layout 1, manufacturer 0x21
  mda_[3] = 0x4004;                                // model
  // Word k holds 100 + k, so word 10 is 110 and word 97 is 197. Word 98, the pass code, stays 0.
  for (int k = 4; k < 98; ++k) mda_[k] = static_cast<uint16_t>(100 + k);
  fix_checksums();
  // Copied after fix_checksums so the stored images carry the same sums as RAM.
  std::memcpy(stored_, ram_, sizeof ram_);
  std::memcpy(mda_stored_, mda_, sizeof mda_);
}

// Seals the RAM images only; the stored images change only through lock commands or set_pass_code.
void Veltra4Aid::fix_checksums() {
  ram_[37] = sum(ram_, 37);
  mda_[99] = sum(mda_, 99);
}

// Both images get the code, and each is summed over its own words because RAM and stored may
// differ.
void Veltra4Aid::set_pass_code(uint16_t code) {
  mda_[98] = mda_stored_[98] = code;
  mda_[99] = sum(mda_, 99);
  mda_stored_[99] = sum(mda_stored_, 99);
}

// Page 0 is area words 0-9. Page 1 is words 10-18 followed by the 16-bit sum of those 19 words,
// which is one higher while bad_header_sum_ is set.
uint16_t Veltra4Aid::identity_word(int page, int k) const {
  if (page == 0) return mda_[k];
  if (k < 9) return mda_[10 + k];
  uint16_t s = sum(mda_, 10);
  s = static_cast<uint16_t>(s + sum(mda_ + 10, 9));
  return static_cast<uint16_t>(s + (bad_header_sum_ ? 1 : 0));
}

// Zeroes n bits and writes the status head carrying marker 92. With written set, bits 16-30 hold
// 0x7FFF. Returns n so callers can return it directly.
uint32_t Veltra4Aid::ack(uint8_t* r, uint32_t n, bool written) const {
  std::memset(r, 0, n);
  vbus_status_head(r, kMarker, 8);
  if (written) give(r, 16, 15, 0x7FFF);
  return n;
}

uint32_t Veltra4Aid::exchange(const uint8_t* f, uint32_t nbits, uint8_t* r, uint32_t cap) {
  return answer(f, nbits, r, cap);
}

uint32_t Veltra4Aid::answer(const uint8_t* f, uint32_t nbits, uint8_t* r, uint32_t cap) {
  // A result of 0 means no reply: the length is not 16, 80 or 176, or the buffer is shorter than
  // the frame.
  if ((nbits != 80 && nbits != 176 && nbits != 16) || cap < nbits) return 0;
  // Only the first 16 bits are tested, so a longer frame with a zero head is also a status query,
  // answered at its own length.
  if (take(f, 0, 16) == 0) {
    log_.push_back("status");
    return ack(r, nbits, false);
  }
  const uint32_t cmd = take(f, 0, 4);
  const int page = static_cast<int>(take(f, 4, 4));
  if (take(f, 8, 8) != kMarker) return 0;
  // Mute is taken at any of the three lengths, but only with page 0.
  if (cmd == 15) {
    if (page != 0) return 0;
    ++mutes_;
    log_.push_back("mute");
    return ack(r, nbits, false);
  }
  const bool area = cmd >= 4 && cmd <= 7;
  // Area commands 4-7 come only as 176 bits and all others only as 80 bits, so 16-bit frames stop
  // here. Page fields 10-15 get no reply.
  if (nbits != (area ? 176u : 80u) || page > 9) return 0;
  switch (cmd) {
    case 0:  // read
      ack(r, 80, false);
      // Page p holds words 4p to 4p+3, so page 9 returns the sum in word 37 and the aid's own
      // words.
      for (int k = 0; k < 4; ++k) set_payload(r, k, ram_[4 * page + k]);
      log_.push_back("read " + std::to_string(page));
      return 80;
    case 1:  // load; words 38 and 39 stay the aid's
      // On page 9, word 37 takes the value sent and no new sum is made.
      for (int k = 0; k < 4; ++k)
        if (4 * page + k < 38) ram_[4 * page + k] = payload(f, k);
      loaded_pages_.push_back(page);
      log_.push_back("load " + std::to_string(page));
      return ack(r, 80, false);
    case 2:  // lock
      // Payload word 0 must be 6, or there is no reply. The lock copies all 40 words to the stored
      // image.
      if (payload(f, 0) != 6) return 0;
      std::memcpy(stored_, ram_, sizeof ram_);
      ++locks_;
      log_.push_back("lock");
      return ack(r, 80, true);
    case 3: {  // audio on: program + 1 in bits 16-19
      const uint32_t p = take(f, 16, 4);
      // The field holds program plus one: 3 selects program 2, and 0 or 6-15 get no reply.
      if (p < 1 || p > 5) return 0;
      audio_program_ = static_cast<int>(p) - 1;
      log_.push_back("audio on " + std::to_string(audio_program_));
      return ack(r, 80, true);
    }
    case 4:  // identity header, two pages
      if (page > 1) return 0;
      ack(r, 176, false);
      for (int k = 0; k < 10; ++k) set_payload(r, k, identity_word(page, k));
      log_.push_back("identity " + std::to_string(page));
      return 176;
    case 5:  // read area page
      log_.push_back("read mda " + std::to_string(page));
      // The read is logged before this test, so a refused read still shows in the log.
      if (page == refused_mda_page_) {
        std::memset(r, 0, 176);
        vbus_status_head(r, 91, 8);  // an accepted marker, but not the own head
        return 176;
      }
      ack(r, 176, false);
      for (int k = 0; k < 10; ++k) set_payload(r, k, mda_[10 * page + k]);
      return 176;
    case 6:  // load area page
      // All ten words are taken as sent, including the pass code and the area sum on page 9.
      for (int k = 0; k < 10; ++k) mda_[10 * page + k] = payload(f, k);
      ++mda_pages_loaded_;
      log_.push_back("load mda " + std::to_string(page));
      return ack(r, 176, false);
    case 7:  // lock area
      if (payload(f, 0) != 6) return 0;
      std::memcpy(mda_stored_, mda_, sizeof mda_);
      ++mda_locks_;
      log_.push_back("lock mda");
      return ack(r, 176, true);
    case 9: {  // test tone: beeps in bits 16-23
      const int beeps = static_cast<int>(take(f, 16, 8));
      // The low four bits of beeps must match the page field, so 20 needs page 4.
      if ((beeps & 0xF) != page) return 0;
      tones_.push_back(beeps);
      log_.push_back("tone " + std::to_string(beeps));
      return ack(r, 80, false);
    }
    case 10:  // parameters from the stored copy to RAM
      // Copies only words 0-37; words 38 and 39 and the area images are left alone.
      std::memcpy(ram_, stored_, 38 * sizeof(uint16_t));
      log_.push_back("eeprom to ram");
      return ack(r, 80, false);
    case 14:  // volume-control position in bits 16-23
      vc_position_ = static_cast<int>(take(f, 16, 8));
      log_.push_back("vc " + std::to_string(vc_position_));
      return ack(r, 80, false);
    // Commands 8, 11, 12 and 13 get no reply.
    default: return 0;
  }
}

namespace {
uint32_t op_exchange(void* self, const uint8_t* f, uint32_t n, uint8_t* r, uint32_t cap) {
  return static_cast<Veltra4Aid*>(self)->exchange(f, n, r, cap);
}
void op_destroy(void* self) { delete static_cast<Veltra4Aid*>(self); }
}  // namespace

const VbusAidOps kVeltra4AidOps = {op_exchange, op_destroy};

Veltra4Aid* attach_veltra4(int side) {
  auto* aid = new Veltra4Aid();
  // A nonzero result from vbus_attach_object gives nullptr.
  if (vbus_attach_object(side, aid, &kVeltra4AidOps) != 0) return nullptr;
  return aid;
}

}  // namespace aids
