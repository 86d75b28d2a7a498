/*
 * Emulates the Quorl line platforms on the virtual bus, each built from one row of kRows that
 * gives its type name, marker and platform id. exchange decodes 16- and 80-bit frames (command in
 * bits 0-3, page in bits 4-7, marker in bits 8-15) against a 52-word RAM image. Its pages 0..11
 * can be loaded, locked into the stored image and recalled from it, while page 12 holds positions
 * written only by set_positions. In the boot-loader state only the status commands are answered.
 * Every answered frame adds a log line.
 */
#include "aids/quorl_line_aid.h"

#include <cstring>

#include "vbus/aid_bits.h"

namespace aids {
namespace {

using vbus_bits::identity_reply;
using vbus_bits::payload;
using vbus_bits::set_payload;
using vbus_bits::take;
using vbus_bits::take_words;
using vbus_bits::words_reply;

struct Row {
  const char* type;
  uint8_t marker;  // frames it answers, its replies and its status answer
  uint16_t platform_id;
};
// QuorlNR and QuorlDP8 share marker 80 and differ only in platform id.
constexpr Row kRows[] = {{"quorlnr", 80, 16}, {"quorl", 86, 9}, {"quorldp8", 80, 13}, {"kelvade", 81, 18}};

// Rows are looked up by the enum's order, so kRows must stay in QuorlLinePlatform order.
const Row& row(QuorlLinePlatform p) { return kRows[static_cast<int>(p)]; }

}  // namespace

QuorlLineAid::QuorlLineAid(QuorlLinePlatform platform) : marker_(row(platform).marker) {
  identity_.reserved1 = row(platform).platform_id;
  // Every program: input 1, preamplifiers 4, matrix gain 25 (coarse 3, fine 1), bands 12,
  // threshold 2, low cut 1.
  for (int p = 0; p < 5; ++p) {
    // Five programs of six words fill words 0..29, and word 30 stays zero.
    uint16_t* b = ram_ + 6 * p;
    b[0] = static_cast<uint16_t>(1 | 4 << 3 | 4 << 6 | 1 << 9 | 3 << 12);
    b[1] = b[2] = b[3] = 0xCCCC;
    b[4] = static_cast<uint16_t>(2 << 12);
    b[5] = 1;
  }
  ram_[31] = static_cast<uint16_t>(1 << 14 | 1 << 15);  // low-battery warning, switch tone
  ram_[32] = static_cast<uint16_t>(3 << 6 | 7 << 8);    // four programs, time constants 7
  // Words 33..46 copy the identity as it stands at construction, so later changes made through
  // identity() do not reach them.
  ram_[33] = identity_.manf_id;
  ram_[34] = identity_.reserved1;
  ram_[35] = identity_.reserved2;
  ram_[36] = identity_.reserved3;
  for (int n = 0; n < 10; ++n) ram_[37 + n] = identity_.manf_reserve[n];
  // The checksum covers words 0..46, the identity copy included. It is taken before page 12 is
  // written because that page lies outside it.
  fix_checksum();
  set_positions(3, 3, 3, 3, 10);
  ram_[51] = 0x7777;  // a copy of reserved2 that reads do not take
  // The stored image starts equal to the whole RAM image, page 12 included.
  std::memcpy(stored_, ram_, sizeof ram_);
}

void QuorlLineAid::fix_checksum() {
  uint16_t sum = 0;
  for (int i = 0; i < 47; ++i) sum = static_cast<uint16_t>(sum + ram_[i]);
  ram_[47] = sum;
}

void QuorlLineAid::set_positions(uint8_t t1, uint8_t t2, uint8_t t3, uint8_t t4, uint8_t vc) {
  // Each pair of trimmers shares a word, with the second one in the low byte; positions 3,3,3,3,10
  // give words 0x0303, 0x0303 and 10.
  ram_[48] = static_cast<uint16_t>(t2 | t1 << 8);
  ram_[49] = static_cast<uint16_t>(t4 | t3 << 8);
  ram_[50] = vc;
}

vbus_bits::IdentityWords QuorlLineAid::identity_words() const {
  const Identity& d = identity_;
  return {d.manf_id, d.major, d.minor, d.reserved1, d.reserved2, d.reserved3, d.manf_reserve};
}

uint16_t QuorlLineAid::identity_checksum() const {
  return vbus_bits::identity_sum(identity_words(), bad_identity_sum_);
}

uint32_t QuorlLineAid::head(uint8_t* r, uint32_t n) const { return vbus_bits::status_reply(r, n, marker_); }

uint32_t QuorlLineAid::exchange(const uint8_t* f, uint32_t nbits, uint8_t* r, uint32_t cap) {
  if ((nbits != 80 && nbits != 16) || cap < nbits) return 0;
  // The status request is answered before the marker check, and also in the boot-loader state.
  if (take(f, 0, 16) == 0) {
    log_.push_back("status request");
    return head(r, nbits);
  }
  const uint32_t cmd = take(f, 0, 4);
  const int index = static_cast<int>(take(f, 4, 4));
  if (take(f, 8, 8) != marker_) return 0;
  if (cmd == 15) {
    if (index != 0) return 0;
    log_.push_back("mute");
    return head(r, nbits);
  }
  if (nbits != 80) return 0;
  // The boot-loader state refuses every 80-bit command except boot status and reset status; status
  // requests and mute are handled above this check and still get answers.
  if (boot_state_ && cmd != 6 && cmd != 7) return 0;
  switch (cmd) {
    case 0:  // read
      // Page 12 can be read, but the load below refuses it.
      if (index > 12) return 0;
      log_.push_back("read " + std::to_string(index));
      return words_reply(r, marker_, ram_ + 4 * index);
    case 1:  // load: page 12 is the aid's own
      if (index > 11) return 0;
      take_words(f, ram_ + 4 * index);
      loaded_pages_.push_back(index);
      log_.push_back("load " + std::to_string(index));
      return head(r, 80);
    case 2:  // lock
      // Payload word 0 must be exactly 6.
      if (payload(f, 0) != 6) return 0;
      // Only pages 0..11 (words 0..47) are stored, so the stored page 12 keeps its values from
      // construction.
      std::memcpy(stored_, ram_, 48 * sizeof(uint16_t));
      ++locks_;
      log_.push_back("lock");
      head(r, 80);
      set_payload(r, 0, 0xFFFF);
      return 80;
    case 3: {  // audio on: program + 1 in bits 16-19
      const uint32_t p = take(f, 16, 4);
      if (p < 1 || p > 5) return 0;
      audio_program_ = static_cast<int>(p) - 1;
      log_.push_back("audio on " + std::to_string(audio_program_));
      head(r, 80);
      set_payload(r, 0, 0xFFFF);
      return 80;
    }
    case 4:  // identity
      if (index > 3) return 0;
      log_.push_back("identity " + std::to_string(index));
      return identity_reply(r, marker_, identity_words(), index, bad_identity_sum_);
    case 6:  // boot status
      if (index > 3) return 0;
      head(r, 80);
      set_payload(r, 0, boot_state_ ? 7 : 0);
      log_.push_back("boot status " + std::to_string(index));
      return 80;
    case 7:  // reset status
      if (index > 3) return 0;
      // Only page 3 of the reset status leaves the boot-loader state; pages 0..2 are only logged.
      if (index == 3) boot_state_ = false;
      log_.push_back("reset status " + std::to_string(index));
      return head(r, 80);
    case 9:  // test tone: the beep count in bits 16-23
      // The whole beep-count byte must equal the index.
      if (take(f, 16, 8) != static_cast<uint32_t>(index)) return 0;
      ++tones_;
      log_.push_back("tone " + std::to_string(index));
      return head(r, 80);
    case 10:  // EEPROM recall
      // Recall restores words 0..47 only, so positions set by the test survive it.
      std::memcpy(ram_, stored_, 48 * sizeof(uint16_t));
      log_.push_back("recall");
      return head(r, 80);
    default: return 0;
  }
}

namespace {
uint32_t op_exchange(void* self, const uint8_t* f, uint32_t n, uint8_t* r, uint32_t cap) {
  return static_cast<QuorlLineAid*>(self)->exchange(f, n, r, cap);
}
void op_destroy(void* self) { delete static_cast<QuorlLineAid*>(self); }
// There is one factory per platform, and the int argument is not used.
template <QuorlLinePlatform P>
void* make(int) {
  return new QuorlLineAid(P);
}
}  // namespace

const VbusAidOps kQuorlLineAidOps = {op_exchange, op_destroy};

QuorlLineAid* attach_quorl_line(int side, QuorlLinePlatform platform) {
  auto* aid = new QuorlLineAid(platform);
  // A failed attach returns nullptr.
  if (vbus_attach_object(side, aid, &kQuorlLineAidOps) != 0) return nullptr;
  return aid;
}

// The registration results are not checked, and the function returns 0 in every case.
int register_quorl_line_types() {
  vbus_register_aid_type("quorlnr", make<QuorlLinePlatform::QuorlNR>, &kQuorlLineAidOps);
  vbus_register_aid_type("quorl", make<QuorlLinePlatform::Quorl>, &kQuorlLineAidOps);
  vbus_register_aid_type("quorldp8", make<QuorlLinePlatform::QuorlDP8>, &kQuorlLineAidOps);
  vbus_register_aid_type("kelvade", make<QuorlLinePlatform::Kelvade>, &kQuorlLineAidOps);
  return 0;
}

}  // namespace aids
