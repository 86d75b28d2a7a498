// The Veltra8 command engine: one command becomes a list of pages, one 80-bit frame per
// page exchanged through the selected interface, each reply checked and decoded.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "drivers_common/engine.h"
#include "drivers_common/hipro.h"
#include "drivers_common/noahlink.h"
#include "drivers_common/texts.h"
#include "drivers_common/trace.h"
#include "link.h"
#include "v8.h"

namespace v8 {

// Function-local static, so the link is built from this configuration only once, on the first
// call. Every caller in the driver then shares that one instance and its selected interface and
// side.
dcommon::Link& link() {
  static dcommon::Link l([] {
    dcommon::LinkConfig c;
    c.hipro = dcommon::hipro_api_32401();
    c.card = dcommon::mcard_api();
    c.pelvox = dcommon::pelvox_api();
    c.gantrel = true;
    c.extension = true;
    return c;
  }());
  return l;
}

const char* command_name(int32_t code) {
  return dcommon::command_name(code, dcommon::kVeltra8CommandNames);
}
const char* error_text(int32_t code) {
  return dcommon::error_text(code, dcommon::kVeltra8ErrorTexts);
}

// Text longer than 511 characters is cut off by vsnprintf. The result goes through "%s", so any
// percent sign in the formatted text is not read as a format a second time.
void trace(const char* fmt, ...) {
  char text[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  dcommon::write_log_plain_printf("%s", text);
}

void dump_words(const char* title, const uint8_t* bytes, int n) { dcommon::dump_words(title, bytes, n); }
void dump_frame_words(const char* title) { dcommon::dump_frame_words(title, st().frame_bits); }

namespace {

// Pages of a command, or -1 when the command or argument has no plan.
int plan(int32_t command, int16_t argument, int16_t* pages) {
  // Every list starts as 0..19, so a case that returns only a count sends pages 0..count-1. For
  // example, cmdREAD's 19 sends pages 0..18, loadAll's 18 sends 0..17 (not the status page 18),
  // and cmdDETECT's 4 sends the identity quarters 0..3.
  for (int i = 0; i < 20; ++i) pages[i] = static_cast<int16_t>(i);
  switch (command) {
    case cmdREAD: return 19;
    case cmdLOAD:
      if (argument == loadAll) return 18;
      if (argument >= 0 && argument <= 4) {
        // Program p has its three pages 3p..3p+2, followed by page 17, which holds the checksum
        // word. For argument 2 that gives pages 6, 7, 8 and 17.
        for (int i = 0; i < 3; ++i) pages[i] = static_cast<int16_t>(3 * argument + i);
        pages[3] = 17;
        return 4;
      }
      if (argument == loadUpdates) {
        int16_t n = 0;
        // Only the pages whose image words differ from the last image written or read are sent.
        // The count can be 0, and then no page is exchanged.
        list_changed_pages_v8(&n, pages);
        return n;
      }
      return -1;
    case cmdLOCK:
    case cmdAUDIO_ON:
    case cmdConnected:
    case cmdGetEEPROMData:
    case cmdResetDataLog:
    case cmdMute: return 1;
    case cmdSetActive_VCPos:
    case cmdSetValidationMode:
      // The argument travels as the page number. convert_to_bit_array puts its low nibble in bits
      // 4-7 and sets bit 15 when it exceeds 15, which is how VC positions up to 31 fit.
      pages[0] = argument;
      return 1;
    case cmdDETECT: return 4;
    default: return -1;
  }
}

}  // namespace

int16_t comm_via_programmer(int32_t command, int16_t argument, int16_t platform_id) {
  State& s = st();
  // Simulation reports success without building or exchanging any frame.
  if (s.interface_type == kIfSimulation) return 0;
  if (s.interface_type == kIfEMiniTec) {
    const int16_t t = link().check_timing();
    if (t != 0) return t;
  }
  int16_t pages[20];
  const int n = plan(command, argument, pages);
  if (n < 0) return zkBadArgument;
  // On NOAHlink, Connected and Mute send only 16 bits, while the reply is still unpacked as a full
  // frame.
  const bool short_frame = noahlink() && (command == cmdConnected || command == cmdMute);

  // Each page overwrites the shared s.frame_bits, so the check step for that page must run before
  // the next build.
  auto build = [&](size_t i, int16_t page, uint8_t* packed) {
    convert_to_bit_array(command, page, packed, platform_id);
    trace("\nSTART PAGE %d: Command: %s: comm_via_programmer() just finished call to "
          "convert_to_bit_array().\n",
          static_cast<int>(i), command_name(command));
    dcommon::PageFrame f;
    f.nbits = short_frame ? 16 : kFrameBits;
    f.frame_bits = s.frame_bits;
    f.reply_pack_bits = kFrameBits;
    return f;
  };
  auto check = [&](size_t i, int16_t page, const uint8_t* reply) {
    trace("PAGE %d: after HiproReadPage() result = %d\n", static_cast<int>(i), 0);
    uint8_t sent[10];
    pack_frame(s.frame_bits, kFrameBits, sent);
    dump_words("== OpArray: Send data:", sent, 10);
    dump_words("== IpArray: Received data:", reply, 10);
    dcommon::PageCheck c;
    // Connected skips the header check. The decoded status itself becomes the result, and the run
    // stops after this one page. Detect and Connected read 1300 and the hundreds 100..1200 from
    // it.
    if (command == cmdConnected) {
      unpack_frame(s.frame_bits, kFrameBits, reply);
      trace("COMM connected -  return from nl_packedtobits \n");
      c.result = gtechipID();
      trace("After gtechipID result = %d\n", c.result);
      c.flow = dcommon::Flow::Stop;
      return c;
    }
    // A header failure stops the remaining pages, so a multi-page load or read ends at the first
    // bad reply.
    c.result = check_reply_frame(reply, platform_id);
    if (c.result != 0) {
      c.flow = dcommon::Flow::Stop;
      return c;
    }
    switch (command) {
      case cmdLOCK:
      case cmdAUDIO_ON:
        c.result = check_reply_pattern();
        if (c.result == 0) c.result = check_ack_reply();
        break;
      case cmdREAD:
        c.result = check_reply_pattern();
        // Page data reach the image and records only when the reply pattern is accepted.
        if (c.result == 0) unpack_read_pages(page, platform_id);
        dump_frame_words("These should be the data read back...");
        break;
      case cmdMute:
      case cmdGetEEPROMData:
      case cmdSetActive_VCPos:
      case cmdSetValidationMode: c.result = check_reply_pattern(); break;
      case cmdDETECT:
        // The position i in the page list (0..3) is the identity quarter that decode_detect_v8
        // expects.
        decode_detect_v8(static_cast<int16_t>(i));
        dump_frame_words("Detect data read back");
        break;
      default: break;
    }
    return c;
  };
  dcommon::EngineOptions options;
  options.clear_reply = true;
  options.keep_first_failure = true;
  return dcommon::run_pages(link(), std::span<const int16_t>(pages, static_cast<size_t>(n)),
                            build, check, options);
}

int16_t read_all(int16_t argument) {
  State& s = st();
  if (s.interface_type == kIfSimulation) return 0;
  const int sd = side();
  const int16_t r = comm_via_programmer(cmdREAD, argument, s.platform_id[sd]);
  if (r != 0) return r;
  // image_checksum sums the words with word 71 zeroed. The read's word 71, already copied into
  // config.reserved2 by unpack_read_pages, is the sum the aid stored.
  if (image_checksum() != static_cast<uint16_t>(s.config[sd].reserved2)) return zkChecksumError;
  // The image just read becomes the baseline for loadUpdates, so a following update load sends
  // only pages changed after this read.
  remember_aid_image();
  s.platform_id[sd] = s.config[sd].PlatformID;
  const int16_t c = clamp_config(s.config[sd], 1);
  if (c != 0) return c;
  return clamp_params(s.params[sd], 1);
}

namespace {

// The tone and prompt frames: own head (command, page 0, marker over elements 8-15) and
// three payload words; 0 when the reply carries status 3 and the marker, else 2.
int16_t short_command_frame(uint32_t command, int16_t a, int16_t b, int16_t c) {
  State& s = st();
  // Unlike the paged commands, simulation here gives zkNoInstrument, not 0.
  if (s.interface_type == kIfSimulation) return zkNoInstrument;
  uint8_t* bits = s.frame_bits;
  // Bits 4-7 stay zero, which makes this page 0.
  std::memset(bits, 0, kFrameBits);
  dcommon::valuetobits(bits, command, 4);
  dcommon::valuetobits(bits + 8, 93, 8);
  dcommon::write_word(bits, 0, static_cast<uint16_t>(a));
  dcommon::write_word(bits, 1, static_cast<uint16_t>(b));
  dcommon::write_word(bits, 2, static_cast<uint16_t>(c));
  uint8_t frame[10];
  uint8_t reply[10] = {};
  pack_frame(bits, kFrameBits, frame);
  if (link().exchange(kFrameBits, frame, bits, reply, kFrameBits) != 0) return zkNoInstrument;
  unpack_frame(bits, kFrameBits, reply);
  // The first two bits of the reply hold the status, and bits 8-15 must echo the marker.
  const bool status = dcommon::bitstovalue(bits, 2) == 3;
  const bool marker = dcommon::bitstovalue(bits + 8, 8) == 93;
  return status && marker ? 0 : zkNoInstrument;
}

}  // namespace

int16_t play_tone_frame(int16_t freq, int16_t level, int16_t duration) {
  return short_command_frame(cmdDoValTone, freq, level, duration);
}

int16_t test_prompt_frame(int16_t beeps, int16_t prompt1, int16_t prompt2) {
  return short_command_frame(cmdTestPrompt, beeps, prompt1, prompt2);
}

}  // namespace v8
