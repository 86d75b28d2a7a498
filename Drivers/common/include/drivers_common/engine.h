// The loop every command engine runs: one frame per page, each exchanged through the link
// and its reply checked. What a driver adds is data and two small callbacks: how a page's
// frame is built, and how its reply is checked.
#pragma once
#include <cstdint>
#include <cstring>
#include <span>

#include "drivers_common/bits.h"
#include "drivers_common/link.h"

namespace dcommon {

// Largest frame (the Veltra8 data-log transfer) in bits and bytes.
constexpr uint16_t kMaxFrameBits = 2440;
constexpr size_t kMaxFrameBytes = (kMaxFrameBits + 7) / 8;

// What building one page produced.
struct PageFrame {
  uint16_t nbits = 0;               // bits on the wire
  const uint8_t* frame_bits = nullptr;  // the frame as a bit array
  uint16_t reply_pack_bits = 0;     // bits of a bit-array reply to pack (0: nbits)
};

// What checking one reply decided.
enum class Flow : uint8_t {
  Next,  // go on with the next page
  Stop,  // return this result now
};
struct PageCheck {
  int16_t result = 0;
  Flow flow = Flow::Next;
};

struct EngineOptions {
  // A page whose check failed without stopping keeps its result as the command's result,
  // even when later pages succeed (reads: a failed page is never hidden by a good one).
  bool keep_first_failure = true;
  // Clear the packed reply before every exchange.
  bool clear_reply = true;
};

// Runs the pages in order. build(index, page, packed_frame) fills the frame and packs it in
// link.order() into packed_frame; check(index, page, packed_reply) judges the reply.
// An exchange failure is returned at once. The result is the first failure kept, else the
// last page's result (0 for an empty list).
template <class Build, class Check>
int16_t run_pages(Link& link, std::span<const int16_t> pages, Build&& build, Check&& check,
                  const EngineOptions& options = {}) {
  uint8_t packed_frame[kMaxFrameBytes];
  uint8_t packed_reply[kMaxFrameBytes];
  int16_t result = 0;
  int16_t kept = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    std::memset(packed_frame, 0, sizeof packed_frame);
    if (options.clear_reply) std::memset(packed_reply, 0, sizeof packed_reply);
    const PageFrame frame = build(i, pages[i], packed_frame);
    const int16_t rc = link.exchange(frame.nbits, packed_frame, frame.frame_bits, packed_reply,
                                     frame.reply_pack_bits);
    if (rc != 0) return rc;
    const PageCheck c = check(i, pages[i], static_cast<const uint8_t*>(packed_reply));
    if (c.flow == Flow::Stop) return c.result;
    result = c.result;
    if (result != 0 && kept == 0 && options.keep_first_failure) kept = result;
  }
  return kept != 0 ? kept : result;
}

}  // namespace dcommon
