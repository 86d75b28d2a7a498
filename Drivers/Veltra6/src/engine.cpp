/*
 * Runs the driver's three-wire exchanges with the aid. For each command it picks the pages to
 * cover, builds each frame into one shared bit buffer and packs it in the link's bit order. It
 * then unpacks and checks each reply, storing read data into the current side's state. link() owns
 * the single interface object, and comm_via_programmer is the core page loop. read_and_verify adds
 * checksum checks to reads, and detect_family and play_validation_tone_frame handle identification
 * and tones. A timing check that fails in comm_via_programmer leaves a flag set, which
 * detect_family consumes on the next identification.
 */
#include "engine.h"

#include <cstring>
#include <vector>

#include "drivers_common/engine.h"
#include "frames.h"
#include "identity/identity.h"
#include "image.h"

namespace veltra6 {

namespace {

// Set before the link's timing check and cleared only when that check passes, so a failed check
// stays pending for detect_family.
bool g_timing_pending = false;
// Shared by every exchange: build writes the frame here and check unpacks the reply over it, so
// each frame is packed before its reply overwrites the buffer.
uint8_t g_bits[kFrameBits];  // the frame, then its reply

constexpr identity::RecordLayout kDetectLayout = identity::record_layout_of<Veltra6_Detect_data>();

dcommon::LinkConfig link_config() {
  dcommon::LinkConfig c;
  c.hipro = dcommon::hipro_api_32401();
  c.card = dcommon::mcard_api();
  c.pelvox = dcommon::pelvox_api();
  c.gantrel = true;
  c.extension = true;
  c.lsb_no_backend = true;
  return c;
}

// On NOAHlink, Mute and Connected go out as 16-bit frames; every other command and interface uses
// the full frame length.
uint16_t wire_bits(int command) {
  if (link().interface_number() == dcommon::kIfNoahlink && (command == cmdMute || command == cmdConnected))
    return 16;
  return kFrameBits;
}

bool is_read(int c) { return c == cmdREADParams || c == cmdREADConfig || c == cmdREADMDA; }

}  // namespace

dcommon::Link &link() {
  // Built once on first use; every function in this file shares this one interface object.
  static dcommon::Link instance(link_config());
  return instance;
}

void set_timing_check_pending(bool pending) { g_timing_pending = pending; }

int16_t comm_via_programmer(int command, int16_t argument) {
  dcommon::Link &ln = link();
  // Simulation exchanges nothing and reports success.
  if (ln.simulation()) return 0;
  g_timing_pending = true;
  if (const int16_t rc = ln.check_timing(); rc != 0) return rc;
  g_timing_pending = false;

  State &st = state();
  const int s = st.rl_channel & 1;
  Side &side = st.side[s];

  int16_t pages[11];
  int count = 0;
  // Sets how many frames the command needs; for example, READParams walks pages 0..10, while a
  // load with argument -2 walks only the pages that list_changed_pages reports.
  switch (command) {
    case cmdREADParams:
      count = 11;
      break;
    case cmdREADMDA:
    case cmdLOADMDA:
      count = 10;
      break;
    case cmdLOADParams:
      if (argument == -2) {
        count = list_changed_pages(side, pages);
      } else {
        count = 11;
      }
      break;
    case cmdDetect:
      count = 2;
      identity::clear_record(&side.detect, kDetectLayout, false);
      break;
    case cmdREADConfig: case cmdLOADConfig: case cmdLOCKParams: case cmdLOCKConfig:
    case cmdLOCKMDA: case cmdAUDIO_ON: case cmdSetVCActivePosition: case cmdTestTone:
    case cmdGetEEPROMData: case cmdSetValidationMode: case cmdMute: case cmdConnected:
      count = 1;
      break;
    default:
      return zkBadArgument;
  }
  // The changed-page list already holds page numbers; every other command numbers its frames
  // 0..count-1.
  if (!(command == cmdLOADParams && argument == -2))
    for (int i = 0; i < count; ++i) pages[i] = static_cast<int16_t>(i);

  const dcommon::BitOrder order = ln.order();
  const bool carries_argument =
      command == cmdSetVCActivePosition || command == cmdTestTone || command == cmdSetValidationMode;
  uint16_t identity_sum = 0;

  // The VC-position, test-tone and validation-mode commands send their argument where other
  // commands send the page number.
  auto build = [&](size_t, int16_t page, uint8_t *packed) {
    build_frame(g_bits, command, carries_argument ? argument : page, side);
    const uint16_t n = wire_bits(command);
    dcommon::pack_bits(order, g_bits, packed, n);
    return dcommon::PageFrame{n, g_bits, kFrameBits};
  };
  auto check = [&](size_t, int16_t page, const uint8_t *reply) -> dcommon::PageCheck {
    dcommon::unpack_bits(order, g_bits, reply, kFrameBits);
    // Connected answers with the chip status of its single reply and stops.
    if (command == cmdConnected) return {chip_status(g_bits), dcommon::Flow::Stop};
    if (const int16_t rc = check_reply_frame(g_bits); rc != 0) return {rc, dcommon::Flow::Stop};
    uint16_t words[10];
    if (is_read(command)) {
      const int16_t rc = check_reply_pattern(g_bits);
      // A bad read reply yields its error code, but the walk still goes on to the next page.
      if (rc != 0) return {rc, dcommon::Flow::Next};
      for (uint16_t w = 0; w < 10; ++w) words[w] = dcommon::read_word(g_bits, w);
      if (command == cmdREADParams) unpack_params(st, s, page, words);
      else if (command == cmdREADConfig) unpack_config_data(st, s, words);
      else unpack_mda(st, s, page, words);
      return {0, dcommon::Flow::Next};
    }
    switch (command) {
      case cmdDetect: {
        const int16_t rc = check_reply_pattern(g_bits);
        if (rc != 0) return {rc, dcommon::Flow::Stop};
        identity::parse_detect_veltra6(g_bits, page, &side.detect, kDetectLayout);
        // Page 1 carries the identity checksum, and the reply words of both pages are summed;
        // after the walk a mismatch turns success into zkChecksumError.
        if (page == 1) st.identity_checksum = dcommon::bitstoword(g_bits, 16, 160);
        identity_sum = dcommon::reply_word_sum(g_bits, identity_sum, page == 1, 10);
        return {0, dcommon::Flow::Next};
      }
      case cmdLOCKParams: case cmdLOCKConfig: case cmdLOCKMDA: case cmdAUDIO_ON: {
        int16_t rc = check_reply_pattern(g_bits);
        if (rc == 0) rc = dcommon::check_ack_reply(g_bits);
        return {rc, dcommon::Flow::Next};
      }
      case cmdSetVCActivePosition: case cmdTestTone: case cmdSetValidationMode: case cmdMute:
        return {check_reply_pattern(g_bits), dcommon::Flow::Next};
      case cmdLOADParams: case cmdLOADConfig: case cmdLOADMDA:
        // Only a Veltra6 aid may take a load.
        if (reply_marker(g_bits) != kMarker) return {zkNoInstrument, dcommon::Flow::Stop};
        return {0, dcommon::Flow::Next};
      default:
        return {0, dcommon::Flow::Next};
    }
  };

  int16_t result = dcommon::run_pages(ln, std::span<const int16_t>(pages, static_cast<size_t>(count)), build, check);
  if (result == 0 && command == cmdDetect && identity_sum != st.identity_checksum) result = zkChecksumError;
  return result;
}

int16_t comm_detect() {
  if (link().simulation()) return 0;
  return comm_via_programmer(cmdDetect, -1);
}

int16_t read_and_verify(int section) {
  if (link().simulation()) return 0;
  // Index 0 is a filler, so sections 1, 2 and 3 map to the parameter, configuration and MDA reads;
  // anything else is zkBadArgument.
  static constexpr int kCommand[4] = {-1, cmdREADParams, cmdREADConfig, cmdREADMDA};
  if (section < 1 || section > 3) return zkBadArgument;
  const int16_t rc = comm_via_programmer(kCommand[section], static_cast<int16_t>(section));
  if (rc != 0) return rc;
  State &st = state();
  Side &side = st.cur();
  switch (section) {
    case 1:
      // The read image must match the stored checksum before the parameters are remembered as
      // loaded; a mismatch returns first and remembers nothing.
      if (params_checksum(side.image) != st.stored_params_checksum) return zkChecksumError;
      remember_loaded_params(side);
      return 0;
    case 2:
      return config_checksum(side.image) == st.stored_config_checksum ? 0 : zkChecksumError;
    default:
      return mda_checksum(side.image) == st.stored_mda_checksum ? 0 : zkChecksumError;
  }
}

int16_t detect_family(int16_t platform_id) {
  dcommon::Link &ln = link();
  // Consumes a timing check left pending by a failed exchange: only the eMiniTec interface repeats
  // the check, and other interfaces simply drop the flag.
  if (g_timing_pending) {
    if (ln.interface_number() == dcommon::kIfEMiniTec) {
      if (const int16_t rc = ln.check_timing(); rc != 0) return rc;
    }
    g_timing_pending = false;
  }
  identity::DetectOptions o;
  o.clear = identity::DetectOptions::Clear::All;
  o.extension_bits = kFrameBits;
  return identity::detect_family(ln, platform_id, &state().cur().detect, kDetectLayout, o);
}

int16_t play_validation_tone_frame(int16_t frequency, int16_t level, int16_t duration) {
  dcommon::Link &ln = link();
  const int16_t number = ln.interface_number();
  // A tone needs a real aid, so simulation and the no-backend interface answer zkNoInstrument.
  if (number == dcommon::kIfSimulation || number == dcommon::kIfLsbNoBackend) return zkNoInstrument;
  const dcommon::BitOrder order = ln.order();
  build_tone_frame(g_bits, frequency, level, duration);
  uint8_t packed[kFrameBytes] = {};
  uint8_t reply[kFrameBytes] = {};
  dcommon::pack_bits(order, g_bits, packed, kFrameBits);
  // Sends one frame directly, without run_pages; any exchange failure is reported as
  // zkNoInstrument, and otherwise the reply pattern decides the result.
  if (ln.exchange(kFrameBits, packed, g_bits, reply, kFrameBits) != 0) return zkNoInstrument;
  dcommon::unpack_bits(order, g_bits, reply, kFrameBits);
  return check_reply_pattern(g_bits);
}

}  // namespace veltra6
