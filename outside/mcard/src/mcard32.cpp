// Stand-in of the PCMCIA programmer-card library on the virtual bus. Frames and replies are
// bit arrays (one byte per bit).
#include "mcard/mcard32.h"

#include <cstring>

#include "vbus/vbus.h"

namespace {
// One card per process. open is set by a successful microcardInit and cleared by microcardClose,
// and params holds the block that set 2 reads and writes.
struct Card {
  bool open = false;
  int16_t port = 0;
  uint8_t params[MCARD_PARAM_BLOCK_LEN] = {};
};
Card& card() {
  static Card c;
  return c;
}
// Asks the virtual bus for a failure injected for this call name. A nonzero answer is returned as
// the call's result before anything else happens.
int16_t step(const char* name) { return static_cast<int16_t>(vbus_box_step(VBUS_BOX_CARD, name)); }
}  // namespace

int16_t microcardGetStatus(uint16_t* status) {
  if (const int16_t f = step("microcardGetStatus"); f != 0) return f;
  if (status != nullptr) *status = card().open ? 1 : 0;
  return 0;
}

int16_t microcardSetComPort(int16_t port, int16_t) {
  if (const int16_t f = step("microcardSetComPort"); f != 0) return f;
  card().port = port;
  return 0;
}

int16_t microcardInit(void) {
  if (const int16_t f = step("microcardInit"); f != 0) return f;
  // Without a card box on the virtual bus, init returns 3 and the card stays closed.
  if (!vbus_box_present(VBUS_BOX_CARD)) return 3;  // no card answers on the port
  card().open = true;
  return 0;
}

// Close takes no failure step, so it always succeeds.
int16_t microcardClose(void) {
  card().open = false;
  return 0;
}

int16_t microcardGetParamsEx(int16_t set, uint8_t* block) {
  if (const int16_t f = step("microcardGetParamsEx"); f != 0) return f;
  // Only parameter set 2 exists; any other set, a closed card or a null block returns 1.
  if (!card().open || set != 2 || block == nullptr) return 1;
  std::memcpy(block, card().params, MCARD_PARAM_BLOCK_LEN);
  return 0;
}

int16_t microcardSetParamsEx(int16_t set, const uint8_t* block) {
  if (const int16_t f = step("microcardSetParamsEx"); f != 0) return f;
  if (!card().open || set != 2 || block == nullptr) return 1;
  std::memcpy(card().params, block, MCARD_PARAM_BLOCK_LEN);
  return 0;
}

int16_t microcardSetSide(int16_t side, int16_t) {
  if (const int16_t f = step("microcardSetSide"); f != 0) return f;
  if (!card().open) return 1;
  // Side 0 selects the first side and any other value selects the second.
  vbus_select_side(side == 0 ? 0 : 1);
  return 0;
}

int16_t microcardDSDReadWriteRaw(uint16_t nbits, const uint8_t* frame_bits, uint8_t* reply_bits,
                                 int16_t) {
  if (const int16_t f = step("microcardDSDReadWriteRaw"); f != 0) return f;
  if (!card().open || frame_bits == nullptr || reply_bits == nullptr) return 1;
  // Side -1 goes to vbus_transfer_bits, and the reply may be as long as the frame. A transfer that
  // returns no bits becomes status 2.
  const uint32_t got = vbus_transfer_bits(-1, nbits, frame_bits, reply_bits, nbits);
  return got == 0 ? 2 : 0;
}
