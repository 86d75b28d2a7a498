/*
 * Builds and checks the driver's 176-bit frames. kScheme gathers the frame layout, the accepted
 * family markers and the status patterns for the shared frame code. build_frame and
 * build_tone_frame clear the buffer, write the header, then write payload words taken from a
 * side's images. The reply checks pass the scheme, or the reply itself, to the shared helpers.
 */
#include "frames.h"

#include <cstring>

#include "identity/identity.h"

namespace veltra6 {

namespace {

using dcommon::family::kBrisko;
// These are the eleven markers a reply may carry and still pass check_reply_frame. kScheme takes
// them through a span, so the count there follows this array's length.
constexpr uint8_t kAccepted[11] = {dcommon::family::kZK1,     dcommon::family::kZK2,
                                   dcommon::family::kZK3,     kBrisko,
                                   dcommon::family::kQuorl,   dcommon::family::kFerrin,
                                   dcommon::family::kQuorlNR, dcommon::family::kKelvade,
                                   dcommon::family::kCorvaneEG, dcommon::family::kKelvade450,
                                   dcommon::family::kVeltra6};
// Eleven patterns whose middle fields run from 100 to 1100 in steps of 100, the range that
// chip_status reports.
constexpr dcommon::StatusPattern kStatus[11] = {
    {90, 100, 15}, {85, 200, 15}, {89, 300, 15}, {88, 400, 15}, {86, 500, 15},  {84, 600, 15},
    {80, 700, 15}, {81, 800, 15}, {82, 900, 15}, {87, 1000, 15}, {91, 1100, 15}};

}  // namespace

// The fields are positional and must follow the member order of dcommon::FrameScheme. Only the
// frame length, the marker and the two tables come from named constants.
const dcommon::FrameScheme kScheme = {
    kFrameBits, 5, 4, 7, kMarker, 7, std::span<const uint8_t>(kAccepted),
    std::span<const dcommon::StatusPattern>(kStatus), 15};

void build_frame(uint8_t *bits, int command, int16_t value, const Side &side) {
  // Any bit that no case below writes stays zero. cmdConnected therefore sends an all-zero frame.
  std::memset(bits, 0, kFrameBits);
  if (command == cmdConnected) return;  // 176 zero bits
  // For these two commands `value` is not a page, so the header's page field gets 0. For
  // cmdSetVCActivePosition the value goes into the payload instead.
  const bool no_page = command == cmdSetVCActivePosition || command == cmdMute;
  dcommon::write_header(kScheme, bits, static_cast<uint32_t>(command),
                        no_page ? 0u : static_cast<uint32_t>(value), kMarker);
  const int page = value;
  switch (command) {
    case cmdLOADParams:
      // A page outside 0-10 leaves the payload all zero, but the header still carries that page
      // number.
      if (page >= 0 && page <= 10)
        for (int w = 0; w < 10; ++w) dcommon::write_word(bits, static_cast<uint16_t>(w), side.image.params[page][w]);
      break;
    case cmdLOADConfig:
      for (int w = 0; w < 10; ++w) dcommon::write_word(bits, static_cast<uint16_t>(w), side.image.config[w]);
      break;
    case cmdLOADMDA:
      // The MDA image has only pages 0-9, so page 10 and above send an empty payload.
      if (page >= 0 && page <= 9)
        for (int w = 0; w < 10; ++w) dcommon::write_word(bits, static_cast<uint16_t>(w), side.image.mda[page][w]);
      break;
    case cmdLOCKParams:
    case cmdLOCKConfig:
    case cmdLOCKMDA:
      // All three lock commands carry the same single payload word, 6, in word 0.
      dcommon::write_word(bits, 0, 6);
      break;
    case cmdAUDIO_ON:
      // active_program counts from zero and the frame counts from one. Program 2 is sent as 3 in
      // four bits starting at element 16.
      dcommon::valuetobits(bits + 16, static_cast<uint32_t>(side.active_program + 1), 4);
      break;
    case cmdSetVCActivePosition:
    case cmdTestTone:
      // Only the low 8 bits are sent, so a value of -1 goes out as 255.
      dcommon::valuetobits(bits + 16, static_cast<uint32_t>(value) & 0xFF, 8);
      break;
    default:
      break;
  }
}

void build_tone_frame(uint8_t *bits, int16_t frequency, int16_t level, int16_t duration) {
  std::memset(bits, 0, kFrameBits);
  // The header page is 0, and words 0-2 hold frequency, level and duration. The casts mean a
  // negative argument wraps, so -1 is sent as 65535.
  dcommon::write_header(kScheme, bits, cmdPlayValidationTone, 0, kMarker);
  dcommon::write_word(bits, 0, static_cast<uint16_t>(frequency));
  dcommon::write_word(bits, 1, static_cast<uint16_t>(level));
  dcommon::write_word(bits, 2, static_cast<uint16_t>(duration));
}

int16_t check_reply_frame(const uint8_t *bits) { return dcommon::check_reply_header(kScheme, bits); }

int16_t check_reply_pattern(const uint8_t *bits) { return dcommon::check_reply_pattern(kScheme, bits); }

int16_t chip_status(const uint8_t *bits) { return identity::status_from_reply(bits, 11, false); }

uint8_t reply_marker(const uint8_t *bits) {
  // Reads the 7-bit marker at elements 8-14 and compares it with nothing.
  return static_cast<uint8_t>(dcommon::bitstovalue(bits + 8, 7));
}

}  // namespace veltra6
