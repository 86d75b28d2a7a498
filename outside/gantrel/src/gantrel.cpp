// Stand-in of the e-MiniTec library Gantrel on the virtual bus (frames packed MSB-first).
// Built twice: the second copy lacks Gantrel_GetTiming (GANTREL_NO_TIMING), for tests of a
// library that misses an entry.
#include "gantrel/gantrel.h"

#include "vbus/vbus.h"

namespace {
bool g_open = false;
int16_t step(const char* name) { return static_cast<int16_t>(vbus_box_step(VBUS_BOX_EMINITEC, name)); }
}  // namespace

int16_t Gantrel_Init(void) {
  if (const int16_t f = step("Gantrel_Init"); f != 0) return f;
  if (!vbus_box_present(VBUS_BOX_EMINITEC)) return 1;
  g_open = true;
  return 0;
}

int16_t Gantrel_Close(void) {
  g_open = false;
  return 0;
}

int16_t Gantrel_ReadWrite(int16_t side, uint16_t nbits, const uint8_t* frame, uint8_t* reply) {
  if (const int16_t f = step("Gantrel_ReadWrite"); f != 0) return f;
  if (!g_open || frame == nullptr || reply == nullptr || (side != 0 && side != 1)) return 8;
  const uint32_t got =
      vbus_transfer_packed(side, nbits, VBUS_MSB_FIRST, frame, reply, (nbits + 7u) / 8u);
  return got == 0 ? 2 : 0;
}

#ifndef GANTREL_NO_TIMING
int16_t Gantrel_GetTiming(int16_t) {
  if (const int16_t f = step("Gantrel_GetTiming"); f != 0) return f;
  return g_open ? 0 : 1;
}
#endif
