/*
 * Emulates the aid's side of the bus. The constructor fills RAM with default program words and the
 * identity words, fixes the checksum, and copies everything into the stored image. exchange reads
 * the command, page and marker from each frame, updates that state, logs one line and builds the
 * reply; a refused frame gets 0 bits back. The free functions wrap the object in the bus's ops
 * table, and the bus owns every object made through attach_brisko or the registered factory.
 */
#include "aids/brisko_aid.h"

#include <cstring>

#include "vbus/aid_bits.h"

namespace aids {
namespace {

using vbus_bits::give;
using vbus_bits::identity_reply;
using vbus_bits::payload;
using vbus_bits::set_payload;
using vbus_bits::take;
using vbus_bits::take_words;
using vbus_bits::words_reply;

// Loads, locks and recalls cover words 0..51 only. The page-13 words 52 and 53 are never written
// by them, while the checksum word 51 is included.
constexpr int kLoadedWords = 52;  // pages 0..12: what loads write and locks store
constexpr int kChecksumWord = 51;
// Each program fills seven words from its base. With bases 0, 8, 15, 23 and 31, the gaps at words
// 7, 22 and 30 are left for the settings written after the loop.
constexpr int kProgramBase[5] = {0, 8, 15, 23, 31};

}  // namespace

// The checksum is fixed only once words 0..50 are all set, and the stored copy is taken last, so a
// recall before any lock returns these defaults.
BriskoAid::BriskoAid() {
  // Every program: input 1, preamplifier 1, matrix gain 25 (coarse 3, fine 1), time constant
  // 8, bands 12, ratios 2, thresholds 2, MPO level 1.
  for (int p = 0; p < 5; ++p) {
    uint16_t* w = ram_ + kProgramBase[p];
    w[0] = static_cast<uint16_t>(1 | 1 << 4 | 1 << 6 | 3 << 9 | 8 << 12);
    w[1] = w[2] = w[3] = w[4] = static_cast<uint16_t>(12 | 12 << 5 | 12 << 10);
    w[5] = 0x2222;
    w[6] = static_cast<uint16_t>(2 | 2 << 3 | 2 << 6 | 2 << 9 | 1 << 12);
  }
  ram_[7] = static_cast<uint16_t>(2 << 4 | 1 << 7 | 3 << 14);  // VC range 2, VC map 1, four programs
  ram_[22] = static_cast<uint16_t>(3 << 4 | 16 << 7);          // spacing 3, microphone calibration 16
  ram_[30] = static_cast<uint16_t>(1 << 6 | 1 << 7 | (identity_.manf_id & 0xFF) << 8);  // switch tone, battery
  ram_[38] = identity_.reserved1();
  ram_[39] = identity_.reserved2;
  ram_[40] = identity_.reserved3;
  for (int n = 0; n < 10; ++n) ram_[41 + n] = identity_.manf_reserve[n];
  fix_checksum();
  ram_[52] = 0x1357;  // read only, not decoded
  ram_[53] = 10;      // volume-control position
  std::memcpy(stored_, ram_, sizeof ram_);
}

// The 16-bit cast makes the sum wrap; words 52 and 53 are outside it.
void BriskoAid::fix_checksum() {
  uint16_t sum = 0;
  for (int i = 0; i < kChecksumWord; ++i) sum = static_cast<uint16_t>(sum + ram_[i]);
  ram_[kChecksumWord] = sum;
}

// manf_reserve points into identity_, so the returned words are valid only while this object lives
// and reflect later edits to identity().
vbus_bits::IdentityWords BriskoAid::identity_words() const {
  const Identity& d = identity_;
  return {static_cast<uint16_t>(d.manf_id & 0xFF), d.major, d.minor, d.reserved1(), d.reserved2, d.reserved3,
          d.manf_reserve};
}

uint16_t BriskoAid::identity_checksum() const { return vbus_bits::identity_sum(identity_words(), bad_identity_sum_); }

uint32_t BriskoAid::head(uint8_t* r, uint32_t n) const { return vbus_bits::status_reply(r, n, kMarker); }

// Only 80- and 16-bit frames with enough reply room are answered. A status request, whose first 16
// bits are all zero, gets a head of the frame's own length.
uint32_t BriskoAid::exchange(const uint8_t* f, uint32_t nbits, uint8_t* r, uint32_t cap) {
  if ((nbits != 80 && nbits != 16) || cap < nbits) return 0;
  if (take(f, 0, 16) == 0) {
    log_.push_back("status request");
    return head(r, nbits);
  }
  // Bits 0-3 hold the command, 4-7 the page and 8-15 the marker. For example, reading page 3 is
  // command 0, page 3, marker 88; any other marker gets no reply.
  const uint32_t cmd = take(f, 0, 4);
  const int page = static_cast<int>(take(f, 4, 4));
  if (take(f, 8, 8) != kMarker) return 0;
  // Mute is the only command accepted in a 16-bit frame.
  if (cmd == 15) {
    if (page != 0) return 0;
    muted_ = true;
    log_.push_back("mute");
    return head(r, nbits);
  }
  if (nbits != 80) return 0;
  // The acknowledgement sets bits 16..30 to one and leaves bit 31 zero.
  auto ack = [&] {
    head(r, 80);
    give(r, 16, 15, 0x7FFF);
    return 80u;
  };
  switch (cmd) {
    case 0:  // read
      if (page > 13) return 0;
      log_.push_back("read " + std::to_string(page));
      return words_reply(r, kMarker, ram_ + 4 * page);
    case 1:  // load: page 13 is the aid's own
      if (page > 12) return 0;
      // Load does not recompute the checksum, and loading page 12 (words 48..51) writes the
      // checksum word directly.
      take_words(f, ram_ + 4 * page);
      loaded_pages_.push_back(page);
      log_.push_back("load " + std::to_string(page));
      return head(r, 80);
    case 2:  // lock
      if (page != 0 || payload(f, 0) != 6) return 0;
      std::memcpy(stored_, ram_, kLoadedWords * sizeof(uint16_t));
      ++locks_;
      log_.push_back("lock");
      return ack();
    case 3: {  // audio on: program + 1 in bits 16-19
      // The program is sent plus one, so values 1..5 select programs 0..4.
      const uint32_t p = take(f, 16, 4);
      if (page != 0 || p < 1 || p > 5) return 0;
      audio_program_ = static_cast<int>(p) - 1;
      muted_ = false;
      log_.push_back("audio on " + std::to_string(audio_program_));
      return ack();
    }
    case 4:  // identity
      if (page > 3) return 0;
      log_.push_back("identity " + std::to_string(page));
      return identity_reply(r, kMarker, identity_words(), page, bad_identity_sum_);
    case 6:  // set the volume-control start position
      // Payload word 1 must be 6 and the start position at most 31.
      if (page != 0 || payload(f, 1) != 6 || payload(f, 0) > 31) return 0;
      vc_start_ = static_cast<int16_t>(payload(f, 0));
      log_.push_back("vc start " + std::to_string(vc_start_));
      return head(r, 80);
    case 7:  // report it
      if (page != 0 || payload(f, 1) != 6) return 0;
      head(r, 80);
      set_payload(r, 0, static_cast<uint16_t>(vc_start_));
      log_.push_back("get vc start");
      return 80;
    case 9: {  // test tone: the beep count in bits 16-23
      if (page != 0) return 0;
      const int n = static_cast<int>(take(f, 16, 8));
      beeps_ += n;
      log_.push_back("beeps " + std::to_string(n));
      return head(r, 80);
    }
    // Recall accepts any page and restores words 0..51 from the image stored by the last lock.
    case 10:  // EEPROM recall
      std::memcpy(ram_, stored_, kLoadedWords * sizeof(uint16_t));
      log_.push_back("recall");
      return head(r, 80);
    // Frames 0..7 each store four steps in the pending table. Frame 8 checks the 16-bit sum of all
    // 32 pending steps and the word 6. On a mismatch there is no reply and the previously accepted
    // table stays, and the pending steps are kept for the next attempt.
    case 11:  // volume-control table: frames 0-7 the 32 steps, frame 8 their sum and 6
      if (page > 8) return 0;
      if (page < 8) {
        for (int k = 0; k < 4; ++k) pending_table_[4 * page + k] = payload(f, k);
      } else {
        uint16_t sum = 0;
        for (uint16_t v : pending_table_) sum = static_cast<uint16_t>(sum + v);
        if (payload(f, 0) != sum || payload(f, 1) != 6) return 0;
        vc_table_.assign(pending_table_, pending_table_ + 32);
      }
      log_.push_back("vc table " + std::to_string(page));
      return head(r, 80);
    case 12:  // validation mode in the page field
      if (page > 1) return 0;
      validation_mode_ = page;
      log_.push_back("validation " + std::to_string(page));
      return head(r, 80);
    case 13: {  // tone
      if (page != 0) return 0;
      const Tone t{payload(f, 0), payload(f, 1), payload(f, 2)};
      tones_.push_back(t);
      log_.push_back("tone " + std::to_string(t.freq) + " " + std::to_string(t.level) + " " +
                     std::to_string(t.duration));
      return head(r, 80);
    }
    default: return 0;
  }
}

namespace {
// These adapters let the bus drive the object through its untyped self pointer; op_destroy deletes
// it when it leaves its slot.
uint32_t op_exchange(void* self, const uint8_t* f, uint32_t n, uint8_t* r, uint32_t cap) {
  return static_cast<BriskoAid*>(self)->exchange(f, n, r, cap);
}
void op_destroy(void* self) { delete static_cast<BriskoAid*>(self); }
// The side argument is not used; every side gets a default aid.
void* make(int) { return new BriskoAid(); }
}  // namespace

const VbusAidOps kBriskoAidOps = {op_exchange, op_destroy};

// On a failed attach this returns null.
BriskoAid* attach_brisko(int side) {
  auto* aid = new BriskoAid();
  if (vbus_attach_object(side, aid, &kBriskoAidOps) != 0) return nullptr;
  return aid;
}

int register_brisko_type() {
  vbus_register_aid_type("brisko", make, &kBriskoAidOps);
  return 0;
}

}  // namespace aids
