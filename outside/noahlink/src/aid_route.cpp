#include "aid_route.h"

namespace noahlink {

// Seam for the virtual aids: until they are reachable, no aid answers, which the box
// reports as status 1 (read error) with no reply bits.
std::vector<uint8_t> route_to_aid(int32_t side, int32_t bits, const uint8_t* frame, uint32_t bytes) {
  (void)side; (void)bits; (void)frame; (void)bytes;
  return {0x00, 0x00, 0x01};
}

}  // namespace noahlink
