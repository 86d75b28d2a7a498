// The Quorl-line command engine: frames (80 bits; Connected and Mute 16 on the wire), the
// memory image as a field table built from the driver's ImageMap, and send_command with its
// page plans over run_pages. A failing frame ends a command; a per-frame result (an
// acknowledgement, the mute reply, the boot status) does not.
#include <cstring>

#include "drivers_common/engine.h"
#include "drivers_common/quorl_line.h"
#include "identity/identity.h"

namespace dcommon::quorl {
namespace {

// Result codes that send_command and its wrappers hand back as they are: 3 for an argument or
// command the engine refuses, 10 when a reply's pattern marks another instrument.
constexpr int16_t kBadArgument = 3, kWrongInstrument = 10;
// Record numbers stored in each ImageField; they follow the order of the records array {params,
// config} that pack_image and the Read check pass to the image.
constexpr uint8_t kParams = 0, kConfig = 1;
constexpr uint8_t kBoth = ImageField::kPacked | ImageField::kReadBack;

// Pages of a one-program load: the program's pages and page 11, which holds the checksum.
constexpr ProgramPlan kLinePlans[kPrograms] = {
    {{0, 1, 11}, 3}, {{1, 2, 11}, 3}, {{3, 4, 11}, 3}, {{4, 5, 11}, 3}, {{6, 7, 11}, 3}};

// Connected and Mute travel as 16-bit frames and every other operation as a full kFrameBits frame;
// send_command gives this length to run_pages for each frame.
uint16_t wire_bits(Op op) { return op == Op::Connected || op == Op::Mute ? 16 : kFrameBits; }

// Command codes that exchange_data_frame puts straight into the header; they are not looked up in
// the command table.
constexpr int16_t kCmdLoadVCTable = 11, kCmdDoTone = 13;

}  // namespace

// Indexed by command code, so code 9 is TestTone here; a code holding Op::None makes send_command
// answer kBadArgument. Ops missing from this table, such as SetVCStart, make code_of return -1,
// which op_of also turns into None.
const CommandTable kLineCommands = {Op::Read,        Op::Load,      Op::Lock,     Op::AudioOn,
                                    Op::Detect,      Op::None,      Op::GetStatus, Op::ResetStatus,
                                    Op::Connected,   Op::TestTone,  Op::Recall,   Op::None,
                                    Op::None,        Op::None,      Op::None,     Op::Mute};

const CommandTable kCorvaneEGCommands = {Op::Read,        Op::Load,      Op::Lock,      Op::AudioOn,
                                         Op::Detect,      Op::None,      Op::GetStatus, Op::ResetStatus,
                                         Op::Connected,   Op::TestTone,  Op::Recall,    Op::LoadMda,
                                         Op::LockMda,     Op::None,      Op::None,      Op::Mute};

// Linear search that returns the first code holding op; with the repeated None entries,
// code_of(Op::None) gives 5 for either table.
int Engine::code_of(Op op) const {
  for (int c = 0; c < 16; ++c)
    if ((*t_.commands)[c] == op) return c;
  return -1;  // send_command refuses it
}

Op Engine::op_of(int command) const {
  if (command < 0 || command > 15) return Op::None;
  return (*t_.commands)[command];
}

// Without a driver-supplied table, fields are derived from the ImageMap. Program p owns words
// 6p..6p+5, and a parameter's record value sits at byte 10k+2p. Example: band index 5 of program 2
// lands in word 12+1+1=14, bits 4..7, at record offset 10*(band1+5)+4.
std::vector<ImageField> Engine::image_fields(const Traits& t) {
  // A driver table replaces the whole derivation, m.extra included.
  if (!t.image_fields.empty()) return {t.image_fields.begin(), t.image_fields.end()};
  const ImageMap& m = t.image;
  std::vector<ImageField> f;
  // A negative map index means the driver lacks that parameter, so no field is emitted for it.
  auto param = [&](int p, int w, int bit, int width, int8_t k, uint8_t flags) {
    if (k < 0) return;
    f.push_back(ImageField{static_cast<uint16_t>(6 * p + w), static_cast<uint8_t>(bit), static_cast<uint8_t>(width),
                           kParams, static_cast<uint16_t>(10 * k + 2 * p), 2, flags});
  };
  for (int p = 0; p < kPrograms; ++p) {
    param(p, 0, 0, 3, m.input_mux, kBoth);
    param(p, 0, 3, 3, m.preamp_gain0, kBoth);
    param(p, 0, 6, 3, m.preamp_gain1, kBoth);
    param(p, 0, 9, 6, m.matrix_gain, kBoth | ImageField::kMatrix);
    param(p, 0, 15, 1, m.word0_bit15, kBoth);
    // Twelve 4-bit bands, four per word across words 1..3: band index b goes to word 1+b/4 at bit
    // 4*(b%4), so b=6 lands in word 2, bit 8.
    for (int b = 0; b < 12; ++b) param(p, 1 + b / 4, 4 * (b % 4), 4, static_cast<int8_t>(m.band1 + b), kBoth);
    param(p, 4, 0, 3, m.crl, kBoth);
    if (m.fb_notch >= 0) {  // Kelvade: CRH, then the notch
      param(p, 4, 3, 3, m.crh, kBoth);
      param(p, 4, 6, 3, m.fb_notch, kBoth);
    } else {  // each ratio written twice, decoded from its first place
      param(p, 4, 3, 3, m.crl, ImageField::kPacked);
      param(p, 4, 6, 3, m.crh, kBoth);
      param(p, 4, 9, 3, m.crh, ImageField::kPacked);
    }
    param(p, 4, 12, 3, m.threshold, kBoth);
    param(p, 4, 15, 1, m.cal_input, kBoth);
    param(p, 5, 0, 3, m.low_cut, kBoth);
    param(p, 5, 3, 3, m.high_cut, kBoth);
    param(p, 5, 6, 3, m.mpo_level, kBoth);
    param(p, 5, 9, 2, m.noise_reduction, kBoth);
    param(p, 5, 11, 5, m.mic_cal, kBoth);
  }
  // Config fields use absolute word numbers and take the map entry as the byte offset into the
  // config record. Unlike param, there is no negative-index check.
  auto cfg = [&](int w, int bit, int width, uint16_t offset, uint8_t flags = kBoth, uint8_t size = 2,
                 uint16_t read_mask = 0xFFFF) {
    f.push_back(ImageField{static_cast<uint16_t>(w), static_cast<uint8_t>(bit), static_cast<uint8_t>(width), kConfig,
                           offset, size, flags, read_mask});
  };
  cfg(30, 3, 3, m.lc_map);
  cfg(30, 6, 3, m.vc_range);
  cfg(30, 9, 2, m.tone_level);
  cfg(30, 11, 2, m.tone_frequency);
  cfg(31, 0, 3, m.mpo_map);
  cfg(31, 6, 1, m.t1_dir);
  cfg(31, 7, 1, m.t2_dir);
  cfg(31, 8, 1, m.t3_dir);
  cfg(31, 10, 1, m.vc_map);
  cfg(31, 11, 1, m.atc);
  cfg(31, 12, 1, m.out_mode);
  cfg(31, 13, 1, m.word31_bit13);
  cfg(31, 14, 1, m.low_batt);
  cfg(31, 15, 1, m.switch_tone);
  cfg(32, 0, 3, m.tk_map);
  cfg(32, 3, 3, m.hc_map);
  cfg(32, 6, 2, m.programs);
  cfg(32, 8, 4, m.time_constants);
  cfg(32, 13, 3, m.coil_pgm);
  cfg(33, 0, 16, m.manf_id, kBoth, 2, 0x00FF);  // written whole, read as 8 bits
  cfg(34, 0, 16, m.reserved1);
  cfg(35, 0, 16, m.reserved2);  // word 51 repeats it; a read keeps this one, which loads write
  cfg(36, 0, 16, m.reserved3);
  // Ten 4-byte reserve entries go to words 37..46, one word each; entry n sits at
  // manf_reserve_1+4n, so n=9 is at offset +36 and word 46.
  for (int n = 0; n < 10; ++n) cfg(37 + n, 0, 16, static_cast<uint16_t>(m.manf_reserve_1 + 4 * n), kBoth, 4);
  // The fields from here on are kReadBack only: they are decoded from a Read but never packed into
  // a Load. Two trimmer positions share word 48.
  cfg(47, 0, 16, m.reserved4, ImageField::kReadBack);
  cfg(48, 0, 8, m.t2_pos, ImageField::kReadBack);
  cfg(48, 8, 8, m.t1_pos, ImageField::kReadBack);
  cfg(49, 8, 8, m.t3_pos, ImageField::kReadBack);
  cfg(50, 0, 8, m.vc_pos, ImageField::kReadBack);
  for (const ImageField& e : m.extra) f.push_back(e);
  return f;
}

// The first id_markers entry whose platform id matches wins; any other id falls back to the family
// marker.
uint8_t Engine::marker_for(int16_t id) const {
  for (const IdMarker& m : t_.frames.id_markers)
    if (m.platform_id == id) return m.marker;
  return t_.frames.marker;
}

// Packs both records of the current side into its image. Drivers without a manufacturer data area
// also store the returned sum in the reserved4 config word, so the record shows the checksum that
// was packed.
void Engine::pack_image() {
  const int s = side();
  const void* const records[] = {params[s], config[s]};
  const uint16_t sum = image_.pack_sealed(s, records);
  if (t_.mda == nullptr) config_word(s, t_.image.reserved4) = static_cast<int16_t>(sum);
}

// Clears bits on every call so nothing from the previous frame carries over. Then it builds the
// header, then the per-op payload, and packs the result into packed.
void Engine::build_frame(int command, int16_t index, int16_t id, uint8_t* packed) {
  const Op op = op_of(command);
  std::memset(bits, 0, sizeof bits);
  uint32_t page = 0;
  switch (op) {
    case Op::Read: case Op::Load: case Op::Detect: case Op::GetStatus: case Op::ResetStatus:
    case Op::ValidationMode: case Op::LoadMda:
      // The page travels in a 4-bit nibble, so index 17 would be sent as page 1.
      page = static_cast<uint32_t>(index) & 0xF;
      break;
    case Op::TestTone:
      if (t_.tone_count_in_page) page = static_cast<uint32_t>(index) & 0xF;
      break;
    default: break;
  }
  // Mute always sends page 0 with its own marker, whatever the id.
  if (op == Op::Mute)
    write_header(scheme_, bits, static_cast<uint32_t>(command), 0, t_.frames.mute_marker);
  else if (op != Op::Connected)  // Connected: the whole header is zero
    write_header(scheme_, bits, static_cast<uint32_t>(command), page, marker_for(id));
  switch (op) {
    case Op::Lock:
    case Op::LockMda: write_word(bits, 0, 6); break;
    case Op::AudioOn:
      // The active program goes out 1-based in four bits: program 2 is sent as 3.
      valuetobits(bits + 16, static_cast<uint32_t>(sides.active_program[side()] + 1) & 0xF, 4);
      break;
    case Op::TestTone: valuetobits(bits + 16, static_cast<uint32_t>(index) & 0xFF, 8); break;
    case Op::SetVCStart:
      write_word(bits, 0, static_cast<uint16_t>(index));
      write_word(bits, 1, 6);
      break;
    case Op::GetVCStart: write_word(bits, 1, 6); break;
    case Op::Read:
    case Op::Load:
    case Op::Detect:
    case Op::GetStatus:
    case Op::ResetStatus:
    case Op::LoadMda:
      // Each page carries four image words, so page 11 sends words 44..47. An index outside
      // 0..pages-1, such as -1, leaves the payload zero.
      if (index >= 0 && index < t_.pages) {
        const uint16_t* img = image_.side(side());
        for (int k = 0; k < 4; ++k) write_word(bits, static_cast<uint16_t>(k), img[4 * index + k]);
      }
      break;
    default: break;
  }
  // Only Connected on an LSB-first link packs just 16 bits; every other case packs the full frame.
  const uint16_t n = link_.order() == BitOrder::LsbFirst && op == Op::Connected ? 16 : kFrameBits;
  pack_bits(link_.order(), bits, packed, n);
}

int16_t Engine::send_command(int command, int16_t arg, int16_t id) {
  // In simulation the link is never touched and every command succeeds.
  if (link_.simulation()) return 0;
  if (const int16_t t = link_.check_timing(); t != 0) return t;
  const Op op = op_of(command);
  if (op == Op::None) return kBadArgument;
  const int s = side();
  const bool own_header = t_.mda != nullptr;  // replies that carry data must be the own family's
  int16_t pages[kMaxPages];
  int n = 0;
  // Fills pages with 0..count-1 and leaves n equal to count.
  auto range = [&](int count) {
    for (n = 0; n < count; ++n) pages[n] = static_cast<int16_t>(n);
  };
  switch (op) {
    case Op::Read: range(t_.pages); break;
    case Op::Load:
      // kLoadUpdates sends only the changed pages numbered at most changed_pages_last; it can send
      // nothing when no page changed.
      if (t_.mda != nullptr) {  // the whole image, whatever the argument
        range(t_.pages);
      } else if (arg == kLoadUpdates) {
        int16_t changed[kMaxPages];
        const int c = image_.list_changed_pages(s, changed);
        for (int i = 0; i < c; ++i)
          if (changed[i] <= t_.changed_pages_last) pages[n++] = changed[i];
      } else if (arg == kLoadAll) {
        range(t_.load_all_pages);
      } else if (arg >= 0 && arg < kPrograms) {
        // A program load sends its plan's pages in order: program 2 in kLinePlans sends pages 3, 4
        // and then the checksum page 11.
        const ProgramPlan& plan = t_.program_plans.empty() ? kLinePlans[arg] : t_.program_plans[arg];
        for (int i = 0; i < plan.count; ++i) pages[n++] = plan.pages[i];
      } else {
        // Refused before any frame is built or sent.
        return kBadArgument;
      }
      break;
    case Op::Detect:
    case Op::GetStatus:
    case Op::ResetStatus:
    // Four frames over pages 0..3; Detect hands each frame's number to parse_identity.
    case Op::LoadMda: range(4); break;
    // The value travels in the page's place; build_frame puts it where the command wants it.
    case Op::TestTone:
    case Op::SetVCStart:
    case Op::GetVCStart:
    case Op::ValidationMode: pages[n++] = arg; break;
    default: pages[n++] = 0; break;
  }

  // Both lambdas work on the engine's shared bits buffer, so each check reads the reply that
  // build_frame's frame received.
  auto build = [&](size_t, int16_t page, uint8_t* packed) {
    build_frame(command, page, id, packed);
    return PageFrame{wire_bits(op), bits, 0};
  };
  auto check = [&](size_t i, int16_t page, const uint8_t* reply) {
    PageCheck c;
    // Connected decodes its status from the 16-bit reply and stops after that one frame.
    if (op == Op::Connected) {
      unpack_bits(link_.order(), bits, reply, 16);
      c.result = decode_status(scheme_, bits);
      c.flow = Flow::Stop;
      return c;
    }
    // An unreadable reply ends the command with 2; the earlier frames stay sent.
    if (unpack_and_check_reply(scheme_, link_.order(), bits, reply, kFrameBits) != 0) {
      c.result = 2;
      c.flow = Flow::Stop;
      return c;
    }
    // Only families with their own header check the reply pattern on Read and Detect; a mismatch
    // ends the command as kWrongInstrument.
    if (own_header && (op == Op::Read || op == Op::Detect) && check_reply_pattern(scheme_, bits) != 0) {
      c.result = kWrongInstrument;
      c.flow = Flow::Stop;
      return c;
    }
    switch (op) {
      case Op::Read: {
        uint16_t words[4];
        for (int k = 0; k < 4; ++k) words[k] = read_word(bits, static_cast<uint16_t>(k));
        void* const records[] = {params[s], config[s]};
        // A Read writes each page's four words back into the params and config records of side s.
        image_.unpack_page(s, page, words, records);
        break;
      }
      case Op::Lock:
      case Op::AudioOn:
      case Op::LockMda: c.result = check_ack_reply(bits); break;
      case Op::Detect:
        identity::parse_identity(t_.mda != nullptr ? t_.mda->layout : identity::Layout::Kelvade450, bits,
                                 static_cast<int>(i), &id_scratch_, detect_layout(), &id_checksum_);
        break;
      case Op::GetStatus:
        // Only families without their own header check the boot status; the others accept any
        // GetStatus reply.
        if (!own_header) c.result = check_boot_status_reply(bits);
        break;
      case Op::GetVCStart: c.result = decode_vc_start_reply(bits); break;
      case Op::Mute:
        c.result = check_reply_pattern(scheme_, bits);
        // A Mute pattern mismatch is reported as kWrongInstrument only for own-header families;
        // other families keep the raw pattern result.
        if (c.result != 0 && own_header) c.result = kWrongInstrument;
        break;
      default: break;
    }
    return c;
  };
  EngineOptions options;
  options.keep_first_failure = false;  // the current result is the last one set
  return run_pages(link_, std::span<const int16_t>(pages, static_cast<size_t>(n)), build, check, options);
}

int16_t Engine::set_vc_start(int16_t start) {
  // The start must fit the 32 positions 0..31.
  if (start < 0 || start > 31) return kBadArgument;
  return send_command(code_of(Op::SetVCStart), start);
}

int16_t Engine::get_vc_start(int16_t* start) {
  const int16_t r = send_command(code_of(Op::GetVCStart), 0);
  // The reply carries the start offset by 100: 117 gives start 17. Any other result, including 0
  // or a link failure, becomes kBadArgument.
  if (r < 100 || r > 131) return kBadArgument;
  if (start != nullptr) *start = static_cast<int16_t>(r - 100);
  return 0;
}

int16_t Engine::set_validation_mode(int16_t mode) {
  if (mode != 0 && mode != 1) return kBadArgument;
  return send_command(code_of(Op::ValidationMode), mode);
}

// Sends one data frame outside run_pages, always with the family marker whatever the platform id.
// Any link failure or reply mismatch returns 2.
int16_t Engine::exchange_data_frame(int command, int page, const uint16_t* words) {
  const uint8_t own = t_.frames.marker;
  std::memset(bits, 0, sizeof bits);
  write_header(scheme_, bits, static_cast<uint32_t>(command), static_cast<uint32_t>(page) & 0xF, own);
  for (int k = 0; k < 4; ++k) write_word(bits, static_cast<uint16_t>(k), words[k]);
  uint8_t packed[kMaxFrameBytes] = {};
  uint8_t reply[kMaxFrameBytes] = {};
  pack_bits(link_.order(), bits, packed, kFrameBits);
  if (link_.exchange(kFrameBits, packed, bits, reply) != 0) return 2;
  unpack_bits(link_.order(), bits, reply, kFrameBits);
  // Both the status bits and the marker must be the aid's: a line stuck at ones is no aid.
  const bool status_ok = bitstovalue(bits, 2) == 3;
  // The marker is read from bits 8..15 of the reply and must equal the one sent.
  const bool marker_ok = bitstovalue(bits + 8, 8) == own;
  return status_ok && marker_ok ? 0 : 2;
}

int16_t Engine::play_tone(int16_t freq, int16_t level, int16_t duration) {
  // Frequency 0..7, level 0..10 and a non-negative duration go out as words 0..2 of one page-0
  // frame.
  if (freq < 0 || freq > 7 || level < 0 || level > 10 || duration < 0) return kBadArgument;
  const uint16_t words[4] = {static_cast<uint16_t>(freq), static_cast<uint16_t>(level),
                             static_cast<uint16_t>(duration), 0};
  return exchange_data_frame(kCmdDoTone, 0, words);
}

int16_t Engine::load_vc_table(const int16_t* table) {
  if (table == nullptr) return kBadArgument;
  // The null check comes before simulation, so a null table is refused even when simulating.
  if (link_.simulation()) return 0;
  uint16_t sum = 0;
  // 32 entries summed modulo 2^16; the sum rides in the last frame.
  for (int i = 0; i < 32; ++i) sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(table[i]));
  // Nine frames: pages 0..7 carry four entries each (page 3 sends entries 12..15), and page 8
  // carries {sum, 6, 0, 0}. The first failing frame ends the load, with the earlier pages already
  // sent.
  for (int page = 0; page < 9; ++page) {
    uint16_t words[4] = {sum, 6, 0, 0};
    if (page < 8)
      for (int k = 0; k < 4; ++k) words[k] = static_cast<uint16_t>(table[4 * page + k]);
    if (const int16_t r = exchange_data_frame(kCmdLoadVCTable, page, words); r != 0) return r;
  }
  return 0;
}

}  // namespace dcommon::quorl
