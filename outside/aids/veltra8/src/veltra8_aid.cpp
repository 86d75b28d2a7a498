#include "aids/veltra8_aid.h"

#include <cstring>

#include "vbus/aid_bits.h"

#include "vbus/vbus.h"

namespace aids {
namespace {

constexpr uint32_t kMarker = 93;

using vbus_bits::give;
using vbus_bits::payload;
using vbus_bits::set_payload;
using vbus_bits::take;

// A usage log as three weeks of wear leave it: a power-on each day (with its time word), a few
// volume-control and program changes during the day, a low-battery warning every week, and
// three records a log can hold that the viewer must refuse: two of an unknown type and one
// stamped after the clock. The counter runs in 10-minute units; the events of a day carry its
// low 10 bits, so no day spans a 1024-unit block.
void fill_usage_log(uint32_t* log, int words) {
  std::memset(log, 0, sizeof(uint32_t) * static_cast<size_t>(words));
  uint32_t* ring = log + 4;
  int w = 0, events = 0;
  auto event = [&](uint32_t type, uint32_t program, uint32_t vc, uint32_t time) {
    ring[w++] = (type << 17 | program << 15 | vc << 10 | (time & 0x3FF)) & 0xFFFFFF;
    ++events;
  };
  uint32_t clock = 12;  // the factory's hour
  for (uint32_t day = 0; day < 21; ++day) {
    const uint32_t length = 72 + (day * 37) % 30;  // 12 to 17 hours
    uint32_t start = clock;
    if (start / 1024 != (start + length + 40) / 1024) start = (start / 1024 + 1) * 1024 + 2;
    event(1, 0, 16, start);
    ring[w++] = start;  // the time word
    const uint32_t vc[3] = {18 + day % 4, 13 + day % 3, 16};
    event(2, 0, vc[0], start + length / 8);
    event(3, 1 + day % 3, vc[0], start + length / 4);
    if (day == 9) event(9, 0, vc[0], start + length / 3);
    event(2, 1 + day % 3, vc[1], start + length / 2);
    if (day == 15) event(12, 1, vc[1], start + length / 2 + 1);
    event(3, 0, vc[1], start + 3 * length / 4);
    event(2, 0, vc[2], start + 7 * length / 8);
    if (day % 7 == 6) event(4, 0, vc[2], start + length - 2);
    clock = start + length;
  }
  event(2, 0, 20, clock + 20);  // after the clock
  log[0] = 0x0C1A;              // date code
  log[1] = clock;
  log[2] = static_cast<uint32_t>(events);
  log[3] = static_cast<uint32_t>(w);
}

}  // namespace

Veltra8Aid::Veltra8Aid() {
  // A plausible fitting: every program with matrix gain 25 (coarse 3, fine 1), bands 17.
  for (int p = 0; p < 5; ++p) {
    ram_[12 * p + 0] = static_cast<uint16_t>(0x6640);
    for (int n = 1; n <= 4; ++n) ram_[12 * p + n] = static_cast<uint16_t>(17 | 17 << 5 | 17 << 10);
    ram_[12 * p + 7] = 0x0492;
    ram_[12 * p + 8] = 0x0492;
    ram_[12 * p + 9] = 0x1111;
    ram_[12 * p + 10] = 0x1111;
    ram_[12 * p + 11] = 7;
  }
  ram_[15] |= 0x8000;
  ram_[59] |= static_cast<uint16_t>(manf_id_ << 8);
  fix_checksum();
  ram_[74] = 23;
  std::memcpy(stored_, ram_, sizeof ram_);
  fill_usage_log(log_, kLogWords);
}

void Veltra8Aid::fix_checksum() {
  uint16_t sum = 0;
  for (int i = 0; i < 71; ++i) sum = static_cast<uint16_t>(sum + ram_[i]);
  ram_[71] = sum;
}

uint32_t Veltra8Aid::log_check() const {
  if (log_override_) return log_check_value_ & 0xFFFFFF;
  uint32_t sum = 0;
  for (uint32_t v : log_) sum += v;
  return sum & 0xFFFFFF;
}

uint32_t Veltra8Aid::reply_head(uint8_t* r, uint32_t n) const {
  std::memset(r, 0, n);
  static const uint8_t head[8] = {1, 1, 0, 1, 0, 0, 0, 1};
  std::memcpy(r, head, 8);
  give(r, 8, 7, kMarker);
  return n;
}

uint16_t Veltra8Aid::version_word() const {
  return static_cast<uint16_t>((minor_ & 0xFF) | (major_ & 0xF) << 8 | (language_ & 0xF) << 12);
}

uint16_t Veltra8Aid::identity_word(int page, int k) const {
  const uint16_t version = version_word();
  switch (page) {
    case 0: {
      const uint16_t w[4] = {static_cast<uint16_t>(manf_id_ & 0xFF), version, 23, identity_reserved1_};
      return w[k];
    }
    case 1:
    case 2: return manf_reserve_[4 * (page - 1) + k];
    default: {
      if (k == 0) return manf_reserve_[8];
      if (k == 1) return manf_reserve_[9];
      if (k == 2) return 0xA5A5;  // not part of the identity
      uint16_t sum = static_cast<uint16_t>(manf_id_ & 0xFF);
      sum = static_cast<uint16_t>(sum + 23 + identity_reserved1_ + version);
      for (uint16_t m : manf_reserve_) sum = static_cast<uint16_t>(sum + m);
      return bad_identity_sum_ ? static_cast<uint16_t>(sum + 1) : sum;
    }
  }
}

uint32_t Veltra8Aid::data_log(const uint8_t* frame, uint8_t* reply, uint32_t cap) {
  if (cap < 2440) return 0;
  const int t = static_cast<int>(take(frame, 4, 4));
  if (t > 4) return 0;
  std::memset(reply, 0, 2440);
  give(reply, 0, 16, 0x5D00 | 5);  // any header
  for (int w = 0; w < 101; ++w) {
    const int d = 101 * t + w;
    const uint32_t v = d < kLogWords ? log_[d] : log_check();
    give(reply, 16 + 24 * w, 24, v);
  }
  return 2440;
}

uint32_t Veltra8Aid::exchange(const uint8_t* f, uint32_t nbits, uint8_t* r, uint32_t cap) {
  if (nbits == 2440) {
    if (take(f, 0, 4) != 5 || take(f, 8, 8) != kMarker) return 0;
    return data_log(f, r, cap);
  }
  if (nbits != 80 && nbits != 16) return 0;
  if (cap < nbits) return 0;
  const uint32_t cmd = take(f, 0, 4);
  // Status request: the whole head zero.
  if (take(f, 0, 16) == 0) return reply_head(r, nbits);
  // Mute, tone and prompt carry the marker over eight elements.
  if (cmd == 15 || cmd == 13 || cmd == 9) {
    if (take(f, 8, 8) != kMarker || take(f, 4, 4) != 0) return 0;
    if (cmd == 15) ++mutes_;
    else tones_.push_back({static_cast<int>(cmd), payload(f, 0), payload(f, 1), payload(f, 2)});
    return reply_head(r, nbits);
  }
  if (nbits != 80 || take(f, 8, 7) != kMarker) return 0;
  const int page = static_cast<int>(take(f, 4, 4) | (f[15] ? 16u : 0u));
  reply_head(r, 80);
  switch (cmd) {
    case 0:  // read
      if (page > 18) return 0;
      for (int k = 0; k < 4; ++k) set_payload(r, k, ram_[4 * page + k]);
      if (page == 18) set_payload(r, 3, version_word());
      return 80;
    case 1:  // load
      if (page > 17) return 0;
      for (int k = 0; k < 4; ++k) ram_[4 * page + k] = payload(f, k);
      loaded_pages_.push_back(page);
      return 80;
    case 2:  // lock
      if (payload(f, 0) != 6) return 0;
      std::memcpy(stored_, ram_, 72 * sizeof(uint16_t));
      ++locks_;
      set_payload(r, 0, 0xFFFF);
      return 80;
    case 3: {  // audio on: program + 1 in elements 16-19
      const uint32_t p = take(f, 16, 4);
      if (p < 1 || p > 5) return 0;
      ram_[72] = static_cast<uint16_t>(p - 1);
      set_payload(r, 0, 0xFFFF);
      return 80;
    }
    case 4:  // identity page
      if (page > 3) return 0;
      for (int k = 0; k < 4; ++k) set_payload(r, k, identity_word(page, k));
      return 80;
    case 6:  // volume-control position
      ram_[73] = static_cast<uint16_t>(page);
      return 80;
    case 10:  // recall the stored image
      std::memcpy(ram_, stored_, 72 * sizeof(uint16_t));
      ++eeprom_recalls_;
      return 80;
    case 11:  // reset the log
      for (int d = 0; d < kLogWords; ++d) log_[d] = 0;
      ++log_resets_;
      return 80;
    case 12:
      if (page > 1) return 0;
      validation_mode_ = page;
      return 80;
    default: return 0;
  }
}

namespace {
uint32_t op_exchange(void* self, const uint8_t* f, uint32_t n, uint8_t* r, uint32_t cap) {
  return static_cast<Veltra8Aid*>(self)->exchange(f, n, r, cap);
}
void op_destroy(void* self) { delete static_cast<Veltra8Aid*>(self); }
}  // namespace

const VbusAidOps kVeltra8AidOps = {op_exchange, op_destroy};

Veltra8Aid* attach_veltra8(int side) {
  auto* aid = new Veltra8Aid();
  if (vbus_attach_object(side, aid, &kVeltra8AidOps) != 0) return nullptr;
  return aid;
}

}  // namespace aids
