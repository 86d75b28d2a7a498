/*
 * Forwards a backend's open, close and exchange to the PelvoxApi table and maps its init answers
 * to driver error codes.
 */
#include "drivers_common/noahlink.h"

#include "sysclock/clock.h"

namespace dcommon {

int16_t NoahlinkBackend::open() {
  if (api_ == nullptr) return 1;
  // An is_initialized answer of 0 means the link is already up, so no second init is made.
  if (api_->is_initialized() == 0) return 0;
  switch (api_->init(1)) {
    case 0:
      // A fresh init is followed by a 2000 ms pause before open reports success.
      sysclock::sleep_ms(2000);
      return 0;
    case 256:
      return 12;  // zkNoNLDriver
    case 257:
      return 1;   // zkNoProgrammer
    case 258:
      return 13;  // zkNLInUse
    default:
      return 8;   // zkProgrammerError
  }
}

int16_t NoahlinkBackend::close() {
  if (api_ != nullptr) api_->close();
  return 0;
}

int16_t NoahlinkBackend::exchange(const Transfer& t) {
  if (api_ == nullptr) return 1;
  const int32_t r = api_->readwrite(t.side == 0 ? 0 : 1, t.nbits, t.packed_frame,
                                    t.packed_reply, nullptr);
  // Only the low 16 bits of the answer are passed on.
  return static_cast<int16_t>(r & 0xFFFF);
}

}  // namespace dcommon
