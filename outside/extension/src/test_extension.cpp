// An extension programmer library for the tests, on the virtual bus: frames and replies are
// bit arrays. Built twice; the second copy lacks SetSide (EXT_NO_SETSIDE).
#include <cstdint>

#include "vbus/vbus.h"

#define EXT_API extern "C" __attribute__((visibility("default")))

namespace {
bool g_open = false;
int16_t g_error = 0;
int16_t step(const char* name) { return static_cast<int16_t>(vbus_box_step(VBUS_BOX_EXTENSION, name)); }
}  // namespace

EXT_API int16_t Init(void) {
  if (const int16_t f = step("Init"); f != 0) return g_error = f;
  if (!vbus_box_present(VBUS_BOX_EXTENSION)) return g_error = 1;
  g_open = true;
  return g_error = 0;
}

EXT_API int16_t Close(void) {
  g_open = false;
  return 0;
}

EXT_API int16_t GetError(void) { return g_error; }

EXT_API int16_t GetExtVersion(void) { return 1; }

#ifndef EXT_NO_SETSIDE
EXT_API int16_t SetSide(int16_t side) {
  if (const int16_t f = step("SetSide"); f != 0) return g_error = f;
  if (!g_open) return g_error = 1;
  vbus_select_side(side == 0 ? 0 : 1);
  return g_error = 0;
}
#endif

EXT_API int16_t ReadWrite(uint16_t nbits, uint8_t* reply_bits, const uint8_t* frame_bits) {
  if (const int16_t f = step("ReadWrite"); f != 0) return g_error = f;
  if (!g_open || reply_bits == nullptr || frame_bits == nullptr) return g_error = 1;
  const uint32_t got = vbus_transfer_bits(-1, nbits, frame_bits, reply_bits, nbits);
  return g_error = (got == 0 ? 2 : 0);
}
