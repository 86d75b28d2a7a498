// Tavix programming-box back-end (interface 4) over the TavixXXX client library: the box set
// up for three-wire (DSD) transfers, the side in its mode, and one DSD transfer per frame. A
// driver adds it to its Link (add_backend(kIfTavix, ...)); target drivers_common_tavix.
#pragma once
#include <cstdint>
#include <span>

#include "drivers_common/backend.h"

namespace dcommon {

struct TavixOptions {
  // Commands (the frame's first command_bits bits) whose reply carries data the aid reads
  // out: their header goes out and the rest of the frame is clocked in. Every other frame
  // goes out whole and the bits clocked meanwhile are the reply.
  std::span<const uint8_t> read_commands;
  uint8_t command_bits = 4;
};

class TavixBackend final : public Backend {
 public:
  explicit TavixBackend(const TavixOptions& options) : options_(options) {}
  int16_t open() override;
  int16_t close() override;
  int16_t last_error() override { return last_; }
  int16_t select_side(int16_t side) override;
  int16_t exchange(const Transfer& t) override;

 private:
  TavixOptions options_;
  int16_t last_ = 0;
};

}  // namespace dcommon
