// The Veltra4 command engines: one frame per page through the selected interface, replies
// checked and decoded into the images and the records.
#include <cstring>

#include "drivers_common/engine.h"
#include "drivers_common/hipro.h"
#include "drivers_common/noahlink.h"
#include "identity/identity.h"
#include "v4.h"

namespace v4 {
namespace {

dcommon::LinkConfig link_config() {
  dcommon::LinkConfig c;
  c.hipro = dcommon::hipro_api_32401();
  c.pelvox = dcommon::pelvox_api();
  c.gantrel = true;
  c.extension = true;
  return c;
}

// Built at compile time from the 60-byte Generic_Detect_data, and used when parsing detect replies
// to place each field.
constexpr identity::RecordLayout kDetectLayout = identity::record_layout_of<Generic_Detect_data>();

// Bits on the wire: connected and mute travel as 16 bits over NOAHlink.
uint16_t wire_bits(const dcommon::Link& link, int command) {
  // Example: cmdConnected over NOAHlink sends 16 bits; the same command over other interfaces
  // sends frame_bits(command).
  if ((command == cmdConnected || command == cmdMute) && link.interface_number() == dcommon::kIfNoahlink)
    return 16;
  return frame_bits(command);
}

// A page result that halts run_pages with this code.
dcommon::PageCheck stop(int16_t result) { return {result, dcommon::Flow::Stop}; }

}  // namespace

Core::Core() : link(link_config()) {}

// Builds the list of pages for the command, then sends one frame per page through run_pages.
// Simulation returns 0 with no traffic. READ covers every page. LOAD covers every page for passAll
// or passParamsAndConfig, and only the changed pages for loadProgramConfigUpdates. Any other LOAD
// section gets zkBadArgument. The remaining accepted commands send page 0 only.
int16_t Core::comm_via_programmer(int command, int argument) {
  if (link.simulation()) return 0;
  if (const int16_t t = link.check_timing(); t != 0) return t;
  int16_t pages[kPages];
  int n = 1;
  pages[0] = 0;
  switch (command) {
    case cmdREAD:
      n = kPages;
      for (int p = 0; p < kPages; ++p) pages[p] = static_cast<int16_t>(p);
      break;
    case cmdLOAD:
      if (argument == loadProgramConfigUpdates) {
        // The bench expects 2 frames here after a Read followed by a one-parameter change.
        n = params_image.list_changed_pages(side(), pages);
      } else if (argument == passAll || argument == passParamsAndConfig) {
        n = kPages;
        for (int p = 0; p < kPages; ++p) pages[p] = static_cast<int16_t>(p);
      } else {
        return zkBadArgument;
      }
      break;
    case cmdLOCK: case cmdAUDIO_ON: case cmdTestTone: case cmdGetEEPROMData:
    case cmdSetActiveVCPostion: case cmdConnected: case cmdMute:
      break;
    default: return zkBadArgument;
  }
  const int sd = side();
  // Only the packed frame shrinks to 16 bits; the decoded bit buffer stays 80 bits.
  const uint16_t nbits = wire_bits(link, command);
  auto build = [&](size_t, int16_t page, uint8_t* packed) {
    // Each page carries its own kParamWords-word slice of this side's params image.
    build_request(command, page, argument, active_program[sd], params_image.side(sd) + kParamWords * page, bits80);
    dcommon::pack_bits(link.order(), bits80, packed, nbits);
    return dcommon::PageFrame{nbits, bits80, 80};
  };
  auto check = [&](size_t, int16_t page, const uint8_t* reply) {
    // A framing failure ends the whole run with zkNoInstrument.
    if (dcommon::unpack_and_check_reply(scheme80(), link.order(), bits80, reply, 80) != 0) return stop(zkNoInstrument);
    dcommon::PageCheck c;
    switch (command) {
      case cmdREAD:
        if (dcommon::check_reply_pattern(scheme80(), bits80) != 0) return stop(zkNoInstrument);
        // Pages are decoded as they arrive, so a READ that fails partway leaves the earlier pages
        // already written into the image and records.
        unpack_page(params_image, sd, page, bits80, params[sd], config[sd]);
        break;
      case cmdLOCK:
      case cmdAUDIO_ON: c.result = dcommon::check_ack_reply(bits80); break;
      case cmdTestTone:
      case cmdSetActiveVCPostion:
      case cmdMute: c.result = dcommon::check_reply_pattern(scheme80(), bits80); break;
      case cmdConnected: c.result = dcommon::decode_status(scheme80(), bits80); break;
      default: break;
    }
    return c;
  };
  dcommon::EngineOptions options;
  options.keep_first_failure = false;
  return dcommon::run_pages(link, std::span<const int16_t>(pages, static_cast<size_t>(n)), build, check, options);
}

// Accepts cmdDETECT through cmdLockMDA only. DETECT reads 2 pages built from the params image,
// LockMDA sends 1 page, and the other two cover every page. Snapshots taken first let a failed
// ReadMDA leave the earlier state in place.
int16_t Core::comm_mda_via_programmer(int command) {
  if (link.simulation()) return 0;
  if (const int16_t t = link.check_timing(); t != 0) return t;
  if (command < cmdDETECT || command > cmdLockMDA) return zkBadArgument;
  const int sd = side();
  int16_t pages[kPages];
  const int n = command == cmdDETECT ? 2 : command == cmdLockMDA ? 1 : kPages;
  for (int p = 0; p < n; ++p) pages[p] = static_cast<int16_t>(p);

  Generic_Detect_data id{};
  uint16_t id_sum = 0, id_checksum = 0;
  const Veltra4_MDA mda_before = mda[sd];
  const int32_t pass_before = pass_code;
  uint16_t area_before[kPages * kMdaWords];
  std::memcpy(area_before, mda_image.side(sd), sizeof area_before);

  auto build = [&](size_t, int16_t page, uint8_t* packed) {
    const uint16_t* words = command == cmdDETECT ? params_image.side(sd) + kParamWords * page
                                                 : mda_image.side(sd) + kMdaWords * page;
    build_request(command, page, -1, active_program[sd], words, bits176);
    dcommon::pack_bits(link.order(), bits176, packed, 176);
    return dcommon::PageFrame{176, bits176, 176};
  };
  auto check = [&](size_t, int16_t page, const uint8_t* reply) {
    dcommon::PageCheck c;
    // DETECT replies get only the pattern check. Their words are summed across both pages, and the
    // checksum is the last word of page 1.
    if (command == cmdDETECT) {
      dcommon::unpack_bits(link.order(), bits176, reply, 176);
      if (dcommon::check_reply_pattern(scheme176(), bits176) != 0) return stop(zkNoInstrument);
      identity::parse_detect_veltra6(bits176, page, &id, kDetectLayout);
      id_sum = dcommon::reply_word_sum(bits176, id_sum, page == 1, kMdaWords);
      if (page == 1) id_checksum = dcommon::read_word(bits176, kMdaWords - 1);
      return c;
    }
    if (dcommon::unpack_and_check_reply(scheme176(), link.order(), bits176, reply, 176) != 0)
      return stop(zkNoInstrument);
    switch (command) {
      case cmdReadMDA:
        c.result = dcommon::check_reply_pattern(scheme176(), bits176);
        if (c.result == 0) unpack_mda_page(mda_image, sd, page, bits176, mda[sd], &pass_code);
        // The area checksum can only be judged once the last page is in.
        if (c.result == 0 && page == kPages - 1 && !mda_image.checksum_matches(sd)) c.result = zkChecksumError;
        break;
      case cmdLockMDA:
        c.result = dcommon::check_reply_pattern(scheme176(), bits176);
        if (c.result == 0) c.result = dcommon::check_ack_reply(bits176);
        break;
      default: break;
    }
    return c;
  };
  dcommon::EngineOptions options;
  options.keep_first_failure = true;
  int16_t r = dcommon::run_pages(link, std::span<const int16_t>(pages, static_cast<size_t>(n)), build, check, options);
  // The identity and header checksum are stored only after a successful run whose sum matches. A
  // mismatch returns zkChecksumError and leaves detect[sd] unchanged.
  if (command == cmdDETECT && r == 0) {
    if (id_sum != id_checksum) return zkChecksumError;
    detect[sd] = id;
    header_checksum = id_checksum;
  }
  // Puts back the MDA record, pass code and area image from before the run.
  if (command == cmdReadMDA && r != 0) {
    mda[sd] = mda_before;
    pass_code = pass_before;
    std::memcpy(mda_image.side(sd), area_before, sizeof area_before);
  }
  return r;
}

}  // namespace v4
