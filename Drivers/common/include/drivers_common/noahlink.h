// NOAHlink back-end (interface 3) through the Pelvox bridge. Frames travel packed LSB-first;
// the bridge gets the side with every frame.
#pragma once
#include <cstdint>

#include "drivers_common/backend.h"

namespace dcommon {

// The bridge calls the back-end makes.
struct PelvoxApi {
  int32_t (*init)(int32_t mode);
  int32_t (*close)();
  int32_t (*is_initialized)();
  int32_t (*readwrite)(int32_t side, int32_t nbits, const uint8_t* write, uint8_t* read,
                       int32_t* bits_out);
};

// Table of the linked Pelvox bridge; while the bridge is not part of the build it answers
// as a bridge whose NOAHlink server is missing.
const PelvoxApi* pelvox_api();

class NoahlinkBackend final : public Backend {
 public:
  explicit NoahlinkBackend(const PelvoxApi* api) : api_(api) {}
  // 0 when the bridge is open or opens (then 2000 ms pause); 12, 1, 13 or 8 otherwise.
  int16_t open() override;
  int16_t close() override;
  int16_t last_error() override { return 0; }
  int16_t select_side(int16_t) override { return 0; }
  // nl_readwrite of the side (0 left, 1 otherwise); 0, or the bridge's answer (low 16 bits).
  int16_t exchange(const Transfer& t) override;

 private:
  const PelvoxApi* api_;
};

}  // namespace dcommon
