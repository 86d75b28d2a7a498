/*
 * Drives the Tavix programmer library as a link back end. open() initialises the box, sets mode 0
 * and the supply voltages, initialises the DSD layer and sets its pull-up. exchange() sends a bit
 * frame. For commands listed in options_.read_commands it sends only the 16-bit header and reads
 * the rest of the frame back. last_ keeps the most recent library result.
 */
#include "drivers_common/tavix.h"

#include "TavixXXX/TavixXXX.h"
#include "drivers_common/bits.h"

namespace dcommon {
namespace {
constexpr int16_t kVoltageMv = 1300, kVoltage4Mv = 700;
constexpr uint16_t kPullupOhms = 10000;
constexpr uint16_t kHeaderBits = 16;
constexpr int16_t kOpenFailure = 8, kSideFailure = 1;
}  // namespace

int16_t TavixBackend::open() {
  if (Tavix_Init() != 0) return kOpenFailure;
  TavixParams p{};
  Tavix_GetParams(&p);
  p.mode = 0;
  p.voltage1_mv = p.voltage2_mv = p.voltage3_mv = kVoltageMv;
  p.voltage4_mv = kVoltage4Mv;
  Tavix_SetParams(&p);
  Tavix_DSDSetParamDefaults();
  // Its result is kept in last_ and decides the return value, but the pull-up below is applied
  // either way.
  const int r = Tavix_DSDInit();
  TavixDSDParams d{};
  Tavix_DSDGetParams(&d);
  d.pullup_ohms = kPullupOhms;
  Tavix_DSDSetParams(&d);
  last_ = static_cast<int16_t>(r);
  return r != 0 ? kOpenFailure : 0;
}

int16_t TavixBackend::close() {
  Tavix_Close();
  return 0;
}

int16_t TavixBackend::select_side(int16_t side) {
  TavixParams p{};
  Tavix_GetParams(&p);
  p.mode = side;
  p.voltage1_mv = kVoltageMv;
  last_ = static_cast<int16_t>(Tavix_SetParams(&p));
  return last_ != 0 ? kSideFailure : 0;
}

int16_t TavixBackend::exchange(const Transfer& t) {
  // Frames over 80 bits or without frame bits are refused with 1, and last_ is left unchanged.
  if (t.frame_bits == nullptr || t.nbits > 80) return 1;
  uint16_t timing = 0;
  if (const int r = Tavix_DSDGetTiming(&timing); r != 0) return last_ = static_cast<int16_t>(r);
  int n_out = t.nbits, n_in = 0;
  if (t.nbits > kHeaderBits) {
    uint32_t command = 0;
    // The command number is read from the first command_bits frame bits, least significant first.
    for (int i = 0; i < options_.command_bits; ++i) command |= static_cast<uint32_t>(t.frame_bits[i] & 1u) << i;
    for (uint8_t c : options_.read_commands)
      if (c == command) {
        n_out = kHeaderBits;
        n_in = t.nbits - kHeaderBits;
      }
  }
  uint8_t in[80] = {};
  uint16_t status = 0;
  const int r = Tavix_DSDRead(t.frame_bits, n_out, in, n_in, &status);
  last_ = static_cast<int16_t>(r);
  if (r != 0) return last_;
  // The reply bits are packed MSB first over the full frame length t.nbits.
  pack_bits(BitOrder::MsbFirst, in, t.packed_reply, t.nbits);
  return 0;
}

}  // namespace dcommon
