// The programming-interface link of one driver: the selected interface number, the current
// side, and the dispatch of open, close, last error, side selection and frame exchange to
// the back-end of that interface. Which back-ends a driver has is data (LinkConfig).
//
//   number  interface        back-end            bit order
//   0       HI-PRO           HiproBackend        MSB-first bytes
//   1       PCMCIA card      CardBackend         bit array, reply packed MSB-first
//   2       simulation       none (open 0)       -
//   3       NOAHlink         NoahlinkBackend     LSB-first bytes
//   4       Tavix box        added by the driver (add_backend)
//   5       e-MiniTec        GantrelBackend      MSB-first bytes
//   6       no back-end      open/close 1, last error 0, exchange 1   LSB-first
//   100     extension        ExtensionBackend    bit array, reply packed MSB-first
//   other   not served       open/close 1, last error 0, exchange 1
#pragma once
#include <cstdint>
#include <memory>

#include "drivers_common/backend.h"
#include "drivers_common/bits.h"
#include "drivers_common/card.h"
#include "drivers_common/extension.h"
#include "drivers_common/gantrel.h"
#include "drivers_common/hipro.h"
#include "drivers_common/noahlink.h"

namespace dcommon {

struct LinkConfig {
  const HiproApi* hipro = nullptr;  // null: interface 0 not served
  HiproOptions hipro_options;
  const McardApi* card = nullptr;   // null: interface 1 not served
  CardOptions card_options;
  const PelvoxApi* pelvox = nullptr;  // null: interface 3 not served
  bool gantrel = true;                // interface 5
  bool extension = true;              // interface 100
  bool lsb_no_backend = false;        // interface 6 (Veltra6)
};

class Link {
 public:
  explicit Link(const LinkConfig& config);
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // Stores the interface number (the caller closes the old interface first when it wants).
  void set_interface(int16_t number) { interface_ = number; }
  int16_t interface_number() const { return interface_; }
  bool simulation() const { return interface_ == kIfSimulation; }
  // LSB-first on NOAHlink and interface 6, else MSB-first.
  BitOrder order() const;

  void set_side(int16_t side) { side_ = side; }
  int16_t side() const { return side_; }

  int16_t open();
  int16_t close();
  int16_t last_error();
  // Tells the box the current side (HI-PRO, card, extension, Tavix; 0 elsewhere).
  int16_t select_side();
  // The e-MiniTec timing check for the current side on interface 5; 0 elsewhere.
  int16_t check_timing();

  // One frame exchange through the selected interface for the current side. nbits: bits on
  // the wire; packed_frame in order(); frame_bits the same frame as a bit array;
  // packed_reply: room for the packed reply. 1 when the interface has no exchange.
  int16_t exchange(uint16_t nbits, const uint8_t* packed_frame, const uint8_t* frame_bits,
                   uint8_t* packed_reply, uint16_t reply_pack_bits = 0);

  // A back-end the driver brings itself (the Tavix box); the Link does not own it.
  void add_backend(int16_t number, Backend* backend);
  // The back-end serving a number, or null.
  Backend* backend(int16_t number);

  HiproBackend* hipro() { return hipro_.get(); }
  CardBackend* card() { return card_.get(); }
  NoahlinkBackend* noahlink() { return noahlink_.get(); }
  GantrelBackend* gantrel() { return gantrel_.get(); }
  ExtensionBackend* extension() { return extension_.get(); }

  // Set_extension: 0, or 3 when the path does not fit (also when there is no extension
  // back-end).
  int16_t set_extension_path(const char* path);

 private:
  int16_t interface_ = -1;
  int16_t side_ = 0;
  std::unique_ptr<HiproBackend> hipro_;
  std::unique_ptr<CardBackend> card_;
  std::unique_ptr<NoahlinkBackend> noahlink_;
  std::unique_ptr<GantrelBackend> gantrel_;
  std::unique_ptr<ExtensionBackend> extension_;
  Backend* tavix_ = nullptr;
};

}  // namespace dcommon
