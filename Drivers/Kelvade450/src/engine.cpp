// The Kelvade450 command engine: frames of the Kelvade450 protocol (80 bits; connected and
// mute as 16 bits on the wire), one frame per page through the selected interface, replies
// checked and decoded into the image and the records.
#include <cstring>

#include "drivers_common/engine.h"
#include "drivers_common/hipro.h"
#include "drivers_common/noahlink.h"
#include "k450.h"

namespace k450 {
namespace {

// Family marker written into every header by build_frame and also handed to kScheme, so outgoing
// headers and reply checks use the same value.
constexpr uint8_t kMarker = dcommon::family::kKelvade450;
constexpr uint8_t kAccepted[] = {87, 82, 81, 80, 86, 88, 90, 85, 89, 84};
// ZK1 .. Kelvade450 in the order the status patterns are tested, all 16 bits compared.
const dcommon::FrameScheme kScheme{
    kFrameBits, 4, 4, 8, kMarker, 8, kAccepted,
    std::span<const dcommon::StatusPattern>(dcommon::kAllFamilies, 10), 16};

// Chooses which check the reply lambda in run_command applies. None accepts any reply that unpacks
// cleanly.
enum class Decode : uint8_t { None, ReadPage, Ack, Identity, BootStatus, Status, OwnStatus };

// What a command sends and how its replies are decoded; only the 10 of a read or identity
// reply stops the list.
struct CommandPlan {
  int command;
  uint8_t first, count;  // indices first .. first+count-1 (load: by selector)
  // Reply check for every frame of this command. ReadPage and Identity also decode the reply into
  // state.
  Decode decode;
};
// One entry per supported command; any command not listed makes run_command return zkBadArgument.
// READ sends 13 frames for pages 0..12, while LOAD with loadAll sends only 0..11, because page 12
// holds read-back fields that are never packed. DETECT and GetStatus send four frames with indices
// 0..3.
constexpr CommandPlan kPlans[] = {
    {cmdREAD, 0, 13, Decode::ReadPage},       {cmdLOAD, 0, 12, Decode::None},
    {cmdLOCK, 0, 1, Decode::Ack},             {cmdAUDIO_ON, 0, 1, Decode::Ack},
    {cmdDETECT, 0, 4, Decode::Identity},      {cmdGetStatus, 0, 4, Decode::BootStatus},
    {cmdConnected, 0, 1, Decode::Status},     {cmdMute, 0, 1, Decode::OwnStatus}};

// Linear search of the static table; the pointer stays valid for the life of the program.
const CommandPlan* plan_of(int command) {
  for (const CommandPlan& p : kPlans)
    if (p.command == command) return &p;
  return nullptr;
}

// Connected and mute frames go out as their first 16 bits, although build_frame still fills and
// packs the full 80-bit buffer.
uint16_t wire_bits(int command) { return command == cmdConnected || command == cmdMute ? 16 : kFrameBits; }

// Read once, when link() first constructs the static Link, so later changes here only take effect
// on a fresh process.
dcommon::LinkConfig link_config() {
  dcommon::LinkConfig c;
  c.hipro = dcommon::hipro_api_32401();
  c.hipro_options.failed_sequence_is_no_reply = false;
  c.pelvox = dcommon::pelvox_api();
  c.gantrel = true;
  c.extension = false;
  return c;
}

}  // namespace

// A single function-local State, created on first use and shared by all driver files, with both
// sides held in arrays indexed by side().
State& st() {
  static State s;
  return s;
}

dcommon::Link& link() {
  static dcommon::Link l(link_config());
  return l;
}

dcommon::PagedImage& image() {
  static dcommon::PagedImage img(kImageLayout);
  return img;
}

const dcommon::FrameScheme& scheme() { return kScheme; }

// Record order {params, config} must match kParams = 0 and kConfig = 1 in the field table. The
// checksum that pack_sealed returns is stored in reserved4, so the record matches the image that
// Load sends.
void pack_image() {
  State& s = st();
  const int sd = side();
  const void* const records[] = {&s.params[sd], &s.config[sd]};
  s.config[sd].reserved4 = static_cast<int16_t>(image().pack_sealed(sd, records));
}

// Expects s.bits to hold a reply just unpacked by unpack_and_check_reply, so it is only called
// from the ReadPage branch of run_command's check.
void unpack_page(int n) {
  State& s = st();
  const int sd = side();
  uint16_t words[4];
  for (int k = 0; k < 4; ++k) words[k] = dcommon::read_word(s.bits, static_cast<uint16_t>(k));
  void* const records[] = {&s.params[sd], &s.config[sd]};
  image().unpack_page(sd, n, words, records);
}

// Clears s.bits first, so any field not written below goes out as zero; a Connected frame
// therefore has no header and an all-zero payload. Mute writes its header with index 0. For READ,
// LOAD, DETECT and GetStatus the payload is image words 4*index..4*index+3; for example page 5
// carries words 20..23. An index outside 0..12 leaves the payload zero.
void build_frame(int command, int index, uint8_t* packed) {
  State& s = st();
  uint8_t* b = s.bits;
  std::memset(b, 0, kFrameBits);
  if (command != cmdConnected)
    dcommon::write_header(kScheme, b, static_cast<uint32_t>(command),
                          command == cmdMute ? 0u : static_cast<uint32_t>(index), kMarker);
  switch (command) {
    case cmdConnected:
    case cmdMute: break;
    case cmdLOCK: dcommon::write_word(b, 0, 6); break;
    case cmdAUDIO_ON:
      // Sends program + 1 in 4 bits at bit 16, so program 2 goes out as 3.
      dcommon::valuetobits(b + 16, static_cast<uint32_t>(s.sides.active_program[side()] + 1) & 0xF, 4);
      break;
    default: {
      const uint16_t* img = image().side(side());
      if (index >= 0 && index < kPages)
        for (int k = 0; k < 4; ++k) dcommon::write_word(b, static_cast<uint16_t>(k), img[4 * index + k]);
    }
  }
  dcommon::pack_bits(link().order(), b, packed, kFrameBits);
}

// Yields 0 only when check_reply_pattern returns 0; any other result becomes zkWrongInstrument.
int16_t check_own_status() { return dcommon::check_reply_pattern(kScheme, st().bits) == 0 ? 0 : zkWrongInstrument; }

int16_t run_command(int command, int16_t selector) {
  State& s = st();
  dcommon::Link& ln = link();
  // In simulation nothing is sent and every command reports success.
  if (ln.simulation()) return 0;
  if (ln.interface_number() == dcommon::kIfEMiniTec) {
    if (const int16_t t = ln.check_timing(); t != 0) return t;
  }
  const CommandPlan* plan = plan_of(command);
  if (plan == nullptr) return zkBadArgument;
  int16_t pages[kPages];
  int n = 0;
  // loadUpdates sends only the pages that list_changed_pages reports; that list may be empty.
  if (command == cmdLOAD && selector == loadUpdates) {
    n = image().list_changed_pages(side(), pages);
  } else if (command == cmdLOAD && selector != loadAll) {
    return zkBadArgument;
  } else {
    for (n = 0; n < plan->count; ++n) pages[n] = static_cast<int16_t>(plan->first + n);
  }

  // Each frame is built into s.bits and then sent, and the reply overwrites the same buffer, so
  // the build and check for one page must not overlap another page's.
  auto build = [&](size_t, int16_t page, uint8_t* packed) {
    build_frame(command, page, packed);
    return dcommon::PageFrame{wire_bits(command), s.bits, kFrameBits};
  };
  auto check = [&](size_t i, int16_t page, const uint8_t* reply) {
    dcommon::PageCheck c;
    // A reply that fails to unpack or check stops the sequence with zkNoInstrument, whatever the
    // command's plan says.
    if (dcommon::unpack_and_check_reply(kScheme, ln.order(), s.bits, reply, kFrameBits) != 0) {
      c.result = zkNoInstrument;
      c.flow = dcommon::Flow::Stop;
      return c;
    }
    switch (plan->decode) {
      case Decode::None: break;
      case Decode::ReadPage:
      case Decode::Identity:
        c.result = check_own_status();
        if (c.result != 0) {
          c.flow = dcommon::Flow::Stop;
        } else if (plan->decode == Decode::ReadPage) {
          unpack_page(page);
        } else {
          // The frame's position i, not a page number, tells the parser which part of the header
          // this reply holds. Results go to the scratch copy so Detect can verify the checksum
          // before committing them.
          identity::parse_identity(identity::Layout::Kelvade450, s.bits, static_cast<int>(i),
                                   &s.id_scratch, kDetectLayout, &s.id_scratch_checksum);
        }
        break;
      case Decode::Ack: c.result = dcommon::check_ack_reply(s.bits); break;
      case Decode::BootStatus: c.result = dcommon::check_boot_status_reply(s.bits); break;
      case Decode::Status: c.result = dcommon::decode_status(kScheme, s.bits); break;
      case Decode::OwnStatus: c.result = check_own_status(); break;
    }
    return c;
  };
  dcommon::EngineOptions options;
  // So a failure in an early frame that does not stop the run can be masked by a later success.
  options.keep_first_failure = false;  // the last frame's result
  return dcommon::run_pages(ln, std::span<const int16_t>(pages, static_cast<size_t>(n)), build, check,
                            options);
}

int16_t comm_get_status(int16_t /*platform_id*/) {
  if (link().simulation()) return 0;
  return run_command(cmdGetStatus, -1);
}

int16_t detect_other_family(int16_t family_id) {
  State& s = st();
  identity::DetectOptions o;
  o.layouts = &identity::kelvade450_layouts();
  o.header_checksum = &s.header_checksum;
  return identity::detect_family(link(), family_id, &s.detect[side()], kDetectLayout, o);
}

}  // namespace k450
