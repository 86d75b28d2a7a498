// Veltra4 three-wire frames: 80 bits for the parameter pages and single commands, 176 bits
// for the identity and manufacturer-data commands.
#include <cstring>

#include "drivers_common/bits.h"
#include "v4.h"

namespace v4 {
namespace {

constexpr uint8_t kMarker = dcommon::family::kVeltra4;
constexpr uint8_t kAccepted[] = {92, 91, 87, 82, 81, 80, 86, 88, 90, 85, 89, 84};
// ZK1 .. Veltra4 as the status decoder tests them.
const std::span<const dcommon::StatusPattern> kStatus(dcommon::kVeltraFamilies, 12);

const dcommon::FrameScheme kScheme80{80, 4, 4, 8, kMarker, 7, kAccepted, kStatus, 16};
const dcommon::FrameScheme kScheme176{176, 4, 4, 8, kMarker, 7, kAccepted, kStatus, 16};

}  // namespace

const dcommon::FrameScheme& scheme80() { return kScheme80; }
const dcommon::FrameScheme& scheme176() { return kScheme176; }

uint16_t frame_bits(int command) { return command >= cmdDETECT && command <= cmdLockMDA ? 176 : 80; }

uint16_t build_request(int command, int page, int argument, int16_t active_program,
                       const uint16_t* page_words, uint8_t* bits) {
  const uint16_t nbits = frame_bits(command);
  std::memset(bits, 0, nbits);
  const auto arg = static_cast<uint32_t>(argument);
  switch (command) {
    case cmdConnected: return nbits;  // all zero
    case cmdMute: dcommon::write_header(kScheme80, bits, 15, 0, kMarker); return nbits;
    case cmdTestTone:
    case cmdSetActiveVCPostion:
      dcommon::write_header(kScheme80, bits, static_cast<uint32_t>(command),
                            command == cmdTestTone ? arg : 0u, kMarker);
      dcommon::valuetobits(bits + 16, arg & 0xFF, 8);
      return nbits;
    case cmdLOCK:
    case cmdLockMDA:
      dcommon::write_header(kScheme80, bits, static_cast<uint32_t>(command), 0, kMarker);
      dcommon::write_word(bits, 0, 6);
      return nbits;
    case cmdAUDIO_ON:
      dcommon::write_header(kScheme80, bits, cmdAUDIO_ON, 0, kMarker);
      dcommon::valuetobits(bits + 16, static_cast<uint32_t>(active_program + 1) & 0xF, 4);
      return nbits;
    case cmdGetEEPROMData:
    case cmdReadMDA:
      dcommon::write_header(kScheme80, bits, static_cast<uint32_t>(command),
                            command == cmdReadMDA ? static_cast<uint32_t>(page) : 0u, kMarker);
      return nbits;
    default: break;
  }
  // Page commands: READ and LOAD (4 words), DETECT (4 words of the parameter page in a
  // 176-bit exchange), LoadMDA (10 words).
  dcommon::write_header(kScheme80, bits, static_cast<uint32_t>(command), static_cast<uint32_t>(page), kMarker);
  const uint16_t words = command == cmdLoadMDA ? kMdaWords : kParamWords;
  if (page_words != nullptr)
    for (uint16_t k = 0; k < words; ++k) dcommon::write_word(bits, k, page_words[k]);
  return nbits;
}

}  // namespace v4
