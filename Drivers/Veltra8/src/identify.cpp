// Identification of the aid of any platform: the Veltra8 identity pages of a Veltra8 aid,
// and the identity command and reply layout of every other family.
#include <cstring>

#include "identity/identity.h"
#include "link.h"
#include "v8.h"

namespace v8 {
namespace {
constexpr identity::RecordLayout kDetectLayout = identity::record_layout_of<Generic_Detect_data>();
}

void clear_detect_record() { identity::clear_record(&st().detect[side()], kDetectLayout, true); }

void identity_to_config() {
  State& s = st();
  const Generic_Detect_data& d = s.detect[side()];
  Veltra8_Config& c = s.config[side()];
  c.MANF_ID = d.MANF_ID;
  c.reserved1 = d.reserved1;
  for (int n = 1; n <= 10; ++n) manf_reserve(c, n) = (&d.MANF_reserve_1)[n - 1];
}

int16_t comm_detect(int16_t platform_id) {
  State& s = st();
  trace("comm_detect(): start\n");
  if (s.interface_type == kIfSimulation) return 0;
  int16_t r = comm_via_programmer(cmdDETECT, -1, platform_id);
  if (r == 0) {
    if (identity_checksum() != static_cast<uint16_t>(s.detect[side()].reserved3)) return zkChecksumError;
    identity_to_config();
  }
  trace("comm_detect(): result = %d\n", r);
  return r;
}

int16_t detect_family_v8(int16_t platform_id) {
  State& s = st();
  // Decoded into a scratch copy, committed only when every frame answered: a failed
  // identity answers the first failed frame's result and leaves the record as it was.
  Generic_Detect_data scratch = s.detect[side()];
  identity::clear_record(&scratch, kDetectLayout, true);
  if (s.interface_type == kIfSimulation) {
    s.detect[side()] = scratch;
    return 0;
  }
  if (s.interface_type == kIfEMiniTec) {
    const int16_t t = link().check_timing();
    if (t != 0) return t;
  }
  const identity::IdentityCommand* cmd = identity::identity_command(platform_id);
  if (!cmd) return zkNoInstrument;
  uint8_t bits[176];
  uint8_t frame[22];
  uint8_t reply[22];
  for (int n = 0; n < cmd->frames; ++n) {
    identity::build_identity_frame(*cmd, n, bits);
    pack_frame(bits, cmd->bits, frame);
    std::memset(reply, 0, sizeof reply);
    const int16_t result = link().exchange(cmd->bits, frame, bits, reply, cmd->bits);
    if (result != 0) return result;
    unpack_frame(bits, cmd->bits, reply);
    identity::parse_identity(cmd->layout, bits, n, &scratch, kDetectLayout);
  }
  s.detect[side()] = scratch;
  return 0;
}

}  // namespace v8
