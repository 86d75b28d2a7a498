/*
 * Routes driver calls to one of several backends chosen by the current interface number. The
 * constructor builds only the backends whose configuration is present. The Tavix backend is not
 * owned and arrives through add_backend. Each call looks up the backend anew. A missing backend
 * gives 1, or 0 for last_error. Simulation opens and closes without any backend.
 */
#include "drivers_common/link.h"

namespace dcommon {

Link::Link(const LinkConfig& config) {
  if (config.hipro != nullptr) hipro_ = std::make_unique<HiproBackend>(config.hipro, config.hipro_options);
  if (config.card != nullptr) card_ = std::make_unique<CardBackend>(config.card, config.card_options);
  if (config.pelvox != nullptr) noahlink_ = std::make_unique<NoahlinkBackend>(config.pelvox);
  if (config.gantrel) gantrel_ = std::make_unique<GantrelBackend>();
  if (config.extension) extension_ = std::make_unique<ExtensionBackend>();
}

Link::~Link() = default;

BitOrder Link::order() const {
  // These two interface numbers take their bits least significant first; every other interface
  // takes them most significant first.
  return interface_ == kIfNoahlink || interface_ == kIfLsbNoBackend ? BitOrder::LsbFirst
                                                                     : BitOrder::MsbFirst;
}

Backend* Link::backend(int16_t number) {
  switch (number) {
    case kIfHipro: return hipro_.get();
    case kIfCard: return card_.get();
    case kIfNoahlink: return noahlink_.get();
    case kIfTavix: return tavix_;
    case kIfEMiniTec: return gantrel_.get();
    case kIfExtension: return extension_.get();
    default: return nullptr;
  }
}

void Link::add_backend(int16_t number, Backend* b) {
  // Only the Tavix slot can be filled this way; the pointer is stored as given and never deleted
  // here.
  if (number == kIfTavix) tavix_ = b;
}

int16_t Link::open() {
  if (interface_ == kIfSimulation) return 0;
  Backend* b = backend(interface_);
  return b != nullptr ? b->open() : 1;
}

int16_t Link::close() {
  if (interface_ == kIfSimulation) return 0;
  Backend* b = backend(interface_);
  return b != nullptr ? b->close() : 1;
}

int16_t Link::last_error() {
  Backend* b = backend(interface_);
  return b != nullptr ? b->last_error() : 0;
}

int16_t Link::select_side() {
  // Side selection is passed on for these four interfaces only; any other interface, or a missing
  // backend, answers 0 without contacting a box.
  switch (interface_) {
    case kIfHipro:
    case kIfCard:
    case kIfTavix:
    case kIfExtension: {
      Backend* b = backend(interface_);
      return b != nullptr ? b->select_side(side_) : 0;
    }
    default:
      return 0;
  }
}

int16_t Link::check_timing() {
  // Only the kIfEMiniTec interface has a timing check; elsewhere, or without that backend, the
  // answer is 0.
  if (interface_ != kIfEMiniTec || gantrel_ == nullptr) return 0;
  return gantrel_->check_timing(side_);
}

int16_t Link::exchange(uint16_t nbits, const uint8_t* packed_frame, const uint8_t* frame_bits,
                       uint8_t* packed_reply, uint16_t reply_pack_bits) {
  Backend* b = backend(interface_);
  if (b == nullptr) return 1;
  Transfer t;
  t.side = side_;
  t.nbits = nbits;
  t.packed_frame = packed_frame;
  t.frame_bits = frame_bits;
  t.packed_reply = packed_reply;
  t.reply_pack_bits = reply_pack_bits;
  return b->exchange(t);
}

int16_t Link::set_extension_path(const char* path) {
  // Without the extension backend the call answers 3.
  if (extension_ == nullptr) return 3;
  return extension_->set_path(path);
}

}  // namespace dcommon
