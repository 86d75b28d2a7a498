// Identification of the aid of any platform: the Veltra8 identity pages of a Veltra8 aid,
// and the identity command and reply layout of every other family.
#include "identity/identity.h"
#include "link.h"
#include "v8.h"

namespace v8 {
namespace {
constexpr identity::RecordLayout kDetectLayout = identity::record_layout_of<Generic_Detect_data>();
}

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

int16_t detect_family(int16_t platform_id) {
  identity::DetectOptions o;
  o.clear = identity::DetectOptions::Clear::KeepLayoutModel;
  o.check_timing = true;
  return identity::detect_family(link(), platform_id, &st().detect[side()], kDetectLayout, o);
}

}  // namespace v8
