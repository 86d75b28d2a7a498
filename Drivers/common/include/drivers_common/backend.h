// One programming-interface back-end: the operations that the interface dispatch of every
// driver calls (open, close, last error, side selection, one frame exchange).
#pragma once
#include <cstdint>

namespace dcommon {

// Programming-interface numbers (argument of every driver's Set_interface_type).
enum InterfaceNumber : int16_t {
  kIfHipro = 0,
  kIfCard = 1,
  kIfSimulation = 2,
  kIfNoahlink = 3,
  kIfTavix = 4,
  kIfEMiniTec = 5,
  kIfLsbNoBackend = 6,  // accepted by Veltra6: LSB-first packing, no back-end
  kIfExtension = 100,
};

// One frame exchange. The frame is given both packed (in the interface's bit order) and as
// a bit array; each back-end takes the form its box takes. The reply always comes back
// packed into packed_reply (the card, the extension library and the Tavix box repack the
// bit array they receive MSB-first, reply_pack_bits bits of it, or nbits when 0).
struct Transfer {
  int16_t side = 0;
  uint16_t nbits = 0;
  const uint8_t* packed_frame = nullptr;
  const uint8_t* frame_bits = nullptr;
  uint8_t* packed_reply = nullptr;  // room for (max(nbits, reply_pack_bits) + 7) / 8 bytes
  uint16_t reply_pack_bits = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual int16_t open() = 0;
  virtual int16_t close() = 0;
  virtual int16_t last_error() = 0;
  // Tells the box the side (the Link has made it the current side already).
  virtual int16_t select_side(int16_t side) = 0;
  virtual int16_t exchange(const Transfer& t) = 0;
  // Check that runs before every engine command (e-MiniTec timing); 0 elsewhere.
  virtual int16_t check_timing(int16_t side) { return 0; }
};

}  // namespace dcommon
