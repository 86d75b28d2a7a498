// The Veltra6 aid as a virtual-bus aid type, and the test accessors of attached aids.
#include <cstring>
#include <mutex>

#include "aid.h"
#include "vbus/vbus.h"
#include "veltra6_aid/veltra6_aid.h"

namespace {

// Serializes bus exchanges, creation, destruction and the accessors, which all share g_sides and
// the aids.
std::mutex g_mutex;
// Holds the aid most recently created on each side; the accessors reach the aids through it.
v6aid::Aid *g_sides[2] = {nullptr, nullptr};

// Keeps the side with the aid so aid_destroy can clear the right entry. The bus holds the Slot as
// self.
struct Slot {
  v6aid::Aid aid;
  int side;
};

uint32_t aid_exchange(void *self, const uint8_t *frame, uint32_t nbits, uint8_t *reply, uint32_t cap) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<Slot *>(self)->aid.exchange(frame, nbits, reply, cap);
}

void aid_destroy(void *self) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Slot *slot = static_cast<Slot *>(self);
  // Cleared only if this aid is still the side's current one, so a later aid on that side stays
  // reachable.
  if (g_sides[slot->side] == &slot->aid) g_sides[slot->side] = nullptr;
  delete slot;
}

void *aid_create(int side) {
  if (side != 0 && side != 1) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  Slot *slot = new Slot{v6aid::Aid(), side};
  // A new aid replaces the side's entry, and an older Slot lives until the bus destroys it.
  g_sides[side] = &slot->aid;
  return slot;
}

const VbusAidOps kOps = {aid_exchange, aid_destroy};

// Runs f on the aid of a side under the lock; -1 when there is none.
template <typename F>
int with_aid(int side, F &&f) {
  // Sides other than 0 and 1 return -1 before locking.
  if (side != 0 && side != 1) return -1;
  std::lock_guard<std::mutex> lock(g_mutex);
  v6aid::Aid *aid = g_sides[side];
  if (aid == nullptr) return -1;
  // f runs under the lock, and its own -1 looks the same as having no aid.
  return f(*aid);
}

}  // namespace

V6AID_API int vbus_aid_module_register(void) { return vbus_register_aid_type("veltra6", aid_create, &kOps); }

V6AID_API int v6aid_get_page(int side, int section, int stored, int page, uint16_t words[10]) {
  return with_aid(side, [&](v6aid::Aid &a) {
    const uint16_t *p = a.page_of(section, stored != 0, page);
    // Unknown section or page.
    if (p == nullptr) return -1;
    std::memcpy(words, p, sizeof(uint16_t) * 10);
    return 0;
  });
}

V6AID_API int v6aid_set_page(int side, int section, int page, const uint16_t words[10]) {
  return with_aid(side, [&](v6aid::Aid &a) {
    // The RAM page is written as given and no checksum is resealed.
    uint16_t *p = a.page_of(section, false, page);
    if (p == nullptr) return -1;
    std::memcpy(p, words, sizeof(uint16_t) * 10);
    return 0;
  });
}

V6AID_API int v6aid_set_pass_code(int side, uint16_t pass_code) {
  return with_aid(side, [&](v6aid::Aid &a) {
    a.set_pass_code(pass_code);
    return 0;
  });
}

V6AID_API int v6aid_power_cycle(int side) {
  return with_aid(side, [](v6aid::Aid &a) {
    a.power_cycle();
    return 0;
  });
}

V6AID_API int v6aid_status(int side, V6AidStatus *out) {
  return with_aid(side, [&](v6aid::Aid &a) {
    out->active_program = a.active_program;
    out->vc_position = a.vc_position;
    out->muted = a.muted;
    out->validation_mode = a.validation_mode;
    out->beeps = a.beeps;
    out->tone_frequency = a.tone[0];
    out->tone_level = a.tone[1];
    out->tone_duration = a.tone[2];
    return 0;
  });
}

V6AID_API int v6aid_log_count(int side) {
  return with_aid(side, [](v6aid::Aid &a) { return static_cast<int>(a.log.size()); });
}

V6AID_API int v6aid_log_entry(int side, int index, int *command, int *page) {
  return with_aid(side, [&](v6aid::Aid &a) {
    // An index outside the log returns -1.
    if (index < 0 || static_cast<size_t>(index) >= a.log.size()) return -1;
    *command = a.log[static_cast<size_t>(index)].command;
    *page = a.log[static_cast<size_t>(index)].page;
    return 0;
  });
}

V6AID_API int v6aid_clear_log(int side) {
  return with_aid(side, [](v6aid::Aid &a) {
    a.log.clear();
    return 0;
  });
}
