// A link with every back-end on the virtual bus, and a status exchange as a driver runs it.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "drivers_common/engine.h"
#include "drivers_common/frame.h"
#include "drivers_common/link.h"
#include "vbus/vbus.h"

namespace dcommon::testing_bus {

// A bridge on the bus: the NOAHlink box answers LSB-first frames; a missing reply reads as
// reply status 1 (16).
inline bool g_bridge_open = false;
inline PelvoxApi bus_bridge() {
  return PelvoxApi{
      [](int32_t mode) -> int32_t {
        if (g_bridge_open) return 3;
        if (mode != 0 && mode != 1) return 1;
        if (!vbus_box_present(VBUS_BOX_NOAHLINK)) return 256;
        g_bridge_open = true;
        return 0;
      },
      []() -> int32_t {
        if (!g_bridge_open) return 2;
        g_bridge_open = false;
        return 0;
      },
      []() -> int32_t { return g_bridge_open ? 0 : 2; },
      [](int32_t side, int32_t nbits, const uint8_t* w, uint8_t* r, int32_t* out) -> int32_t {
        if (!g_bridge_open) return 2;
        if ((side != 0 && side != 1) || nbits <= 0) return 1;
        const uint32_t got = vbus_transfer_packed(side, static_cast<uint32_t>(nbits), VBUS_LSB_FIRST,
                                                  w, r, (static_cast<size_t>(nbits) + 7) / 8);
        if (out != nullptr) *out = static_cast<int32_t>(got);
        return got == 0 ? 16 : 0;
      }};
}
inline const PelvoxApi kBusBridge = bus_bridge();

inline LinkConfig bus_link_config() {
  LinkConfig c;
  c.hipro = hipro_api_32401();
  c.card = mcard_api();
  c.pelvox = &kBusBridge;
  return c;
}

inline std::string bin_path(const char* file) {
  const char* dir = std::getenv("FADERON_BIN_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/" + file;
}

// The Veltra8-like 80-bit scheme used for the exchanges.
inline constexpr uint8_t kMarkers[] = {93, 91, 92, 87, 82, 81, 80, 86, 88, 90, 85, 89, 84};
inline const FrameScheme kScheme{80, 4, 4, 8, 93, 8, kMarkers,
                                 std::span<const StatusPattern>(kAllFamilies), 16};

// Frame of nbits with a given header, packed in the link's order, exchanged; the reply is
// unpacked into reply_bits. Returns the exchange's result.
inline int16_t exchange_header(Link& link, uint16_t nbits, uint32_t command, uint32_t page,
                               uint32_t marker, std::vector<uint8_t>& reply_bits) {
  std::vector<uint8_t> frame(packed_bytes(nbits) * 8, 0);
  write_header(kScheme, frame.data(), command, page, marker);
  std::vector<uint8_t> packed(packed_bytes(nbits)), reply(packed_bytes(nbits));
  pack_bits(link.order(), frame.data(), packed.data(), nbits);
  const int16_t rc = link.exchange(nbits, packed.data(), frame.data(), reply.data());
  reply_bits.assign(frame.size(), 0);
  unpack_bits(link.order(), reply_bits.data(), reply.data(), nbits);
  return rc;
}

// The status command: a zero header; the reply decoded by the status table.
inline int16_t status_exchange(Link& link, uint16_t nbits) {
  std::vector<uint8_t> reply;
  const int16_t rc = exchange_header(link, nbits, 0, 0, 0, reply);
  if (rc != 0) return rc;
  return decode_status(kScheme, reply.data());
}

}  // namespace dcommon::testing_bus
