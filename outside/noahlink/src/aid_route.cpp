#include "aid_route.h"

#include "vbus/vbus.h"

namespace noahlink {

bool box_present() { return vbus_box_present(VBUS_BOX_NOAHLINK) != 0; }

// The frame goes to the aid on the virtual bus, packed least significant bit first both
// ways. No reply is reported as status 1 (read error) with no reply bits.
std::vector<uint8_t> route_to_aid(int32_t side, int32_t bits, const uint8_t* frame, uint32_t bytes) {
  if (bits <= 0 || uint64_t(bytes) * 8 < uint64_t(bits)) return {0x00, 0x00, 0x01};
  std::vector<uint8_t> reply(1024, 0);
  uint32_t n = vbus_transfer_packed(side, uint32_t(bits), VBUS_LSB_FIRST, frame, reply.data(),
                                    reply.size());
  if (n == 0) return {0x00, 0x00, 0x01};
  if (n > reply.size() * 8) n = uint32_t(reply.size() * 8);
  if (n > 0xFFFF) n = 0xFFFF;
  std::vector<uint8_t> input{uint8_t(n >> 8), uint8_t(n), 0x00};
  input.insert(input.end(), reply.begin(), reply.begin() + (n + 7) / 8);
  return input;
}

}  // namespace noahlink
