/*
 * Implements Driver. Each of the two sides keeps its own record image, curves, platform id,
 * identity, last error and log, and set_side picks which side every later call acts on. Calls that
 * talk to the aid check initialized_ and succeed at once in simulation (interface 2). Otherwise
 * they reach the aid over the virtual bus through contact, which reads the identity the first time
 * and makes the emulated memory. Record getters and setters never touch the bus, and set_config
 * keeps driver-owned and calibration words unless the write guard is given.
 */
#include "standin/driver.h"

#include <algorithm>
#include <cstring>

#include "driver_api/error_codes.h"
#include "driver_api/write_guard.h"
#include "identity/identity.h"
#include "vbus/vbus.h"

namespace standin {
namespace {

// Length in bits of the status frame that reach_aid sends.
constexpr uint32_t kFrameBits = 80;

// Identity as the family parsers fill it.
struct Parsed {
  // parse_identity fills this struct according to kParsedLayout, which is computed from the struct
  // itself, so the order and types here define that layout.
  int16_t Platform_ID, AlgVer_Major, AlgVer_Minor, LayoutVersion, MANF_ID, ModelID;
  int16_t reserved1, reserved2, reserved3, reserved4;
  int32_t MANF_reserve_1, MANF_reserve_2, MANF_reserve_3, MANF_reserve_4, MANF_reserve_5;
  int32_t MANF_reserve_6, MANF_reserve_7, MANF_reserve_8, MANF_reserve_9, MANF_reserve_10;
};
constexpr identity::RecordLayout kParsedLayout = identity::record_layout_of<Parsed>();

// Maps an interface number to a virtual bus box name. Interface 2 (simulation) and unknown numbers
// have no box, so reach_aid reports no programmer.
const char* box_of(int16_t interface_type) {
  switch (interface_type) {
    case 0: return VBUS_BOX_HIPRO;
    case 1: return VBUS_BOX_CARD;
    case 3: return VBUS_BOX_NOAHLINK;
    case 4: return VBUS_BOX_TAVIX;
    case 5: return VBUS_BOX_EMINITEC;
    case 100: return VBUS_BOX_EXTENSION;
    default: return nullptr;
  }
}

// memcpy reads and writes the 16-bit words at byte offsets that need not be aligned, in host byte
// order.
void put16(uint8_t* bytes, int offset, int16_t v) { std::memcpy(bytes + offset, &v, 2); }
int16_t get16(const uint8_t* bytes, int offset) {
  int16_t v;
  std::memcpy(&v, bytes + offset, 2);
  return v;
}

bool contains(const std::vector<int16_t>& set, int16_t v) {
  return std::find(set.begin(), set.end(), v) != set.end();
}

}  // namespace

// reset builds the default records, so a new Driver starts in the same state as one after reset.
Driver::Driver(const DriverSpec& spec) : spec_(spec) { reset(); }

void Driver::reset() {
  // Interface 2 is simulation, so nothing goes over the bus until set_interface_type picks another
  // interface.
  interface_ = 2;
  initialized_ = false;
  side_ = 0;
  for (Side& s : sides_) {
    s = Side{};
    s.records = default_image();
    s.platform_id = spec_.default_platform_id;
    s.mic.fill(kMicReference);
    s.rec.fill(kRecReference);
  }
  for (EmulatedAid& a : aids_) a = EmulatedAid{};
  // Also drops logs given through set_aid_log, so aids made later get the short start-up log
  // again.
  aid_logs_ = {};
}

RecordImage Driver::default_image() const {
  RecordImage img;
  for (const ParamSpec& p : spec_.params) {
    std::vector<uint8_t> bytes(p.record.size, 0);
    // Parameters per record are size / 2 / programs. For example, a 520-byte record with 4
    // programs holds 65 parameters, each written to all 4 program slots. Missing defaults stay 0,
    // and extra defaults are ignored.
    const int count = static_cast<int>(p.record.size / 2 / spec_.programs);
    for (int q = 0; q < count && q < static_cast<int>(p.defaults.size()); ++q)
      for (int k = 0; k < spec_.programs; ++k) put16(bytes.data(), 2 * (q * spec_.programs + k), p.defaults[q]);
    img.params.push_back(std::move(bytes));
  }
  // Configuration records start zeroed.
  for (const RecordSpec& c : spec_.configs) img.configs.emplace_back(c.size, 0);
  img.extras.assign(spec_.extra_words, 0);
  return img;
}

int Driver::kind_of(const Side& s) const {
  if (spec_.kind_for == nullptr) return 0;
  const int k = spec_.kind_for(s.platform_id, s.identity.chip);
  // An out-of-range kind from kind_for falls back to 0, so indexing params stays valid.
  return (k >= 0 && k < static_cast<int>(spec_.params.size())) ? k : 0;
}

// ---- Interface and sides ----------------------------------------------------------------

int16_t Driver::set_interface_type(int16_t type) {
  // Does not check initialized_, so the interface can change while the driver is open.
  if (!contains(spec_.interfaces, type)) return zkBadArgument;
  interface_ = type;
  return zkOK;
}

// No bus exchange happens here; the aid is first reached by a later call that needs it.
int16_t Driver::initialize() {
  initialized_ = true;
  return zkOK;
}

int16_t Driver::close() {
  initialized_ = false;
  return zkOK;
}

int16_t Driver::set_side(int16_t side) {
  // Only sides 0 and 1 exist, and this value indexes sides_, aids_ and aid_logs_ in every later
  // call.
  if (side != 0 && side != 1) return zkBadArgument;
  side_ = side;
  return zkOK;
}

int16_t Driver::set_platform_id(int16_t id) {
  if (!contains(spec_.platform_ids, id)) return zkBadArgument;
  // Applies to the current side only.
  sides_[side_].platform_id = id;
  return zkOK;
}

// Holds the result that finish stored for the current side; the record calls never update it.
int16_t Driver::last_interface_error() { return sides_[side_].last_error; }

// ---- Reaching the aid -------------------------------------------------------------------

int16_t Driver::reach_aid(int16_t* family_status) {
  const char* box = box_of(interface_);
  // With no box for the interface, or the box absent, this returns zkNoProgrammer without touching
  // the bus.
  if (box == nullptr || vbus_box_present(box) == 0) return zkNoProgrammer;
  uint8_t frame[kFrameBits] = {};
  uint8_t reply[kFrameBits] = {};
  // A reply of fewer than 16 bits counts as no answer.
  if (vbus_transfer_bits(side_, kFrameBits, frame, reply, kFrameBits) < 16) return zkNoInstrument;
  const int16_t status = identity::status_from_reply(reply, identity::kFamilyCount, false);
  if (status == zkNoInstrument) return zkNoInstrument;
  // A decoded status outside family_status means an aid of a family this driver does not serve.
  if (!contains(spec_.family_status, status)) return zkWrongInstrument;
  // The status is written only on success.
  if (family_status != nullptr) *family_status = status;
  return zkOK;
}

int16_t Driver::read_identity(int16_t family_status, Identity* out) {
  // The family's platform id picks the identity command, and an unknown family counts as the wrong
  // instrument.
  const identity::Family* family = identity::family_by_status(family_status);
  const identity::IdentityCommand* cmd =
      family != nullptr ? identity::identity_command(family->platform_id) : nullptr;
  if (cmd == nullptr) return zkWrongInstrument;
  Parsed parsed{};
  std::vector<uint8_t> frame(cmd->bits), reply(cmd->bits);
  // Each frame must answer with exactly cmd->bits bits, or the read stops with zkNoInstrument and
  // leaves out unchanged. Otherwise parse_identity merges frame n into parsed.
  for (int n = 0; n < cmd->frames; ++n) {
    identity::build_identity_frame(*cmd, n, frame.data());
    if (vbus_transfer_bits(side_, cmd->bits, frame.data(), reply.data(), reply.size()) != cmd->bits)
      return zkNoInstrument;
    identity::parse_identity(cmd->layout, reply.data(), n, &parsed, kParsedLayout);
  }
  Identity id;
  id.chip = parsed.Platform_ID;
  id.major = parsed.AlgVer_Major;
  id.minor = parsed.AlgVer_Minor;
  id.manf_id = parsed.MANF_ID;
  id.reserved[0] = parsed.reserved1;
  id.reserved[1] = parsed.reserved2;
  id.reserved[2] = parsed.reserved3;
  id.reserved[3] = parsed.reserved4;
  // The ten named fields are gathered in order so they can be copied into manf_reserve in one
  // step.
  const int32_t wide[10] = {parsed.MANF_reserve_1, parsed.MANF_reserve_2, parsed.MANF_reserve_3,
                            parsed.MANF_reserve_4, parsed.MANF_reserve_5, parsed.MANF_reserve_6,
                            parsed.MANF_reserve_7, parsed.MANF_reserve_8, parsed.MANF_reserve_9,
                            parsed.MANF_reserve_10};
  std::copy(std::begin(wide), std::end(wide), id.manf_reserve);
  *out = id;
  return zkOK;
}

EmulatedAid& Driver::aid_for(const Identity& id) {
  EmulatedAid& a = aids_[side_];
  // The memory is kept while the same identity answers. A different identity gets fresh default
  // memory, dropping the earlier aid's records, locks, tones and log.
  if (!a.made || !(a.identity == id)) {
    a = EmulatedAid{};
    a.made = true;
    a.identity = id;
    a.ram = default_image();
    // stored starts equal to ram.
    a.stored = a.ram;
    // A log given through set_aid_log replaces the start-up log.
    if (aid_logs_[side_]) {
      a.log = *aid_logs_[side_];
    } else {
      // A short usage log: a power-on with its time word, then a volume-control change.
      a.log[0] = 0x1234;  // date code
      a.log[1] = 600;     // clock, 10-minute units
      a.log[2] = 3;       // events
      a.log[3] = 3;       // event pointer
      // Each event word packs one value from bit 17 up, another in bits 10 to 16, and the clock's
      // low 10 bits (600 & 0x3FF is 600).
      a.log[4] = (1 << 17) | (600 & 0x3FF);
      a.log[5] = 600;
      a.log[6] = (2 << 17) | (12 << 10) | (605 & 0x3FF);
    }
  }
  return a;
}

int16_t Driver::contact() {
  int16_t status = 0;
  // reach_aid runs on every call, but the identity is read only while no aid is made. A changed
  // aid is therefore noticed only by detect.
  if (const int16_t r = reach_aid(&status); r != zkOK) return r;
  if (!aids_[side_].made) {
    Identity id;
    if (const int16_t r = read_identity(status, &id); r != zkOK) return r;
    aid_for(id);
    // The recorded identity is what fill_owned and kind_of use for the chip and firmware version.
    sides_[side_].identity = id;
  }
  return zkOK;
}

// ---- The aid ----------------------------------------------------------------------------

int16_t Driver::detect(void* record) {
  if (record == nullptr) return zkBadArgument;
  if (!initialized_) return zkNotInitialized;
  Side& s = sides_[side_];
  Identity id = s.identity;
  // In simulation detect reports the side's last identity, all zeros after reset, without touching
  // the bus.
  if (!simulation()) {
    int16_t status = 0;
    if (const int16_t r = reach_aid(&status); r != zkOK) return finish(r);
    if (const int16_t r = read_identity(status, &id); r != zkOK) return finish(r);
    aid_for(id);
    s.identity = id;
    // A real detection can change the platform id, and with it the record kind that kind_of picks.
    if (spec_.platform_for_chip != nullptr) s.platform_id = spec_.platform_for_chip(id.chip);
  }
  auto* bytes = static_cast<uint8_t*>(record);
  const DetectSpec& d = spec_.detect;
  // record must hold at least detect.size bytes. Chip, major and minor always go to offsets 0, 2
  // and 4, and the rest go where the spec says.
  std::memset(bytes, 0, d.size);
  put16(bytes, 0, id.chip);
  put16(bytes, 2, id.major);
  put16(bytes, 4, id.minor);
  put16(bytes, d.manf_id, id.manf_id);
  for (int i = 0; i < 4; ++i)
    if (d.reserved[i] >= 0) put16(bytes, d.reserved[i], id.reserved[i]);
  // Each wide word takes 4 bytes. For example, with manf_reserve_first 16 and a count of 3, the
  // words go to 16, 20 and 24.
  for (int i = 0; i < d.manf_reserve_count; ++i)
    std::memcpy(bytes + d.manf_reserve_first + 4 * i, &id.manf_reserve[i], 4);
  return finish(zkOK);
}

int16_t Driver::read(int16_t page) {
  // The page is checked before initialisation, so a bad page gives zkBadArgument even while
  // closed.
  if (page != -1 && page != -2) return zkBadArgument;
  if (!initialized_) return zkNotInitialized;
  // In simulation this succeeds and leaves the side's records unchanged.
  if (simulation()) return zkOK;
  if (const int16_t r = contact(); r != zkOK) return finish(r);
  Side& s = sides_[side_];
  const EmulatedAid& a = aids_[side_];
  // Both pages take the configuration, and page -2 leaves params, extras and the active program as
  // they were.
  s.records.configs = a.ram.configs;
  if (page == -1) {
    s.records.params = a.ram.params;
    s.records.extras = a.ram.extras;
    s.records.active_program = a.ram.active_program;
  }
  return finish(zkOK);
}

int16_t Driver::load(int16_t page) {
  if (page != -1 && page != -2) return zkBadArgument;
  if (!initialized_) return zkNotInitialized;
  if (simulation()) return zkOK;
  if (const int16_t r = contact(); r != zkOK) return finish(r);
  EmulatedAid& a = aids_[side_];
  // This is a copy, so the side keeps its records after a load.
  RecordImage image = sides_[side_].records;
  // The aid keeps its own active program, which only audio_on changes.
  image.active_program = a.ram.active_program;
  // aid_kept words are put back from the aid's memory, so a load never overwrites them, and a
  // later read brings them to the side.
  for (size_t kind = 0; kind < spec_.configs.size(); ++kind)
    for (uint16_t off : spec_.configs[kind].aid_kept)
      put16(image.configs[kind].data(), off, get16(a.ram.configs[kind].data(), off));
  a.ram = std::move(image);
  return finish(zkOK);
}

int16_t Driver::lock() {
  if (!initialized_) return zkNotInitialized;
  if (simulation()) return zkOK;
  if (const int16_t r = contact(); r != zkOK) return finish(r);
  EmulatedAid& a = aids_[side_];
  a.stored = a.ram;
  // The lock count is visible through aid().
  ++a.locks;
  return finish(zkOK);
}

int16_t Driver::audio_on(int16_t program) {
  Side& s = sides_[side_];
  // -1 resolves to the side's active program before the range check.
  if (program == -1) program = s.records.active_program;
  if (program < 0 || program >= spec_.programs) return zkBadArgument;
  if (!initialized_) return zkNotInitialized;
  if (simulation()) return zkOK;
  if (const int16_t r = contact(); r != zkOK) return finish(r);
  // Both the aid and the side take the program, so a later load keeps it.
  aids_[side_].ram.active_program = program;
  s.records.active_program = program;
  return finish(zkOK);
}

int16_t Driver::set_validation_mode(int16_t mode) {
  if (mode != 0 && mode != 1) return zkBadArgument;
  if (!initialized_) return zkNotInitialized;
  if (simulation()) return zkOK;
  if (const int16_t r = contact(); r != zkOK) return finish(r);
  aids_[side_].validation_mode = mode;
  return finish(zkOK);
}

int16_t Driver::play_tone(int16_t frequency, int16_t level, int16_t duration) {
  // Frequency and level ranges come from the spec, and the duration only has to be non-negative.
  if (frequency < 0 || frequency >= spec_.tone_frequencies || level < 0 ||
      level >= spec_.tone_levels || duration < 0)
    return zkBadArgument;
  if (!initialized_) return zkNotInitialized;
  if (simulation()) return zkOK;
  if (const int16_t r = contact(); r != zkOK) return finish(r);
  // Tones are only recorded, for inspection through aid().
  aids_[side_].tones.push_back({frequency, level, duration});
  return finish(zkOK);
}

// Uses the given side, not the current one, and involves no bus exchange; side must be 0 or 1.
void Driver::set_aid_log(int side, const std::array<int32_t, kLogWords>& log) {
  aid_logs_[side] = log;
  if (aids_[side].made) aids_[side].log = log;
}

bool Driver::set_aid_config_word(int side, int kind, uint16_t offset, int16_t value) {
  EmulatedAid& a = aids_[side];
  // The word must fit inside the record; for example, a 64-byte record takes offsets up to 62. The
  // change reaches the side only at the next read.
  if (!a.made || kind < 0 || kind >= static_cast<int>(spec_.configs.size()) ||
      offset + sizeof(int16_t) > spec_.configs[kind].size)
    return false;
  put16(a.ram.configs[kind].data(), offset, value);
  return true;
}

int16_t Driver::get_datalog(int16_t version, int32_t* words) {
  if (version != 1 || words == nullptr) return zkBadArgument;
  if (!initialized_) return zkNotInitialized;
  Side& s = sides_[side_];
  // In simulation the side's own log is returned (zeros after reset); otherwise the aid's log is
  // copied into it first. words must hold kLogWords entries.
  if (!simulation()) {
    if (const int16_t r = contact(); r != zkOK) return finish(r);
    s.log = aids_[side_].log;
  }
  std::copy(s.log.begin(), s.log.end(), words);
  return finish(zkOK);
}

int16_t Driver::reset_datalog(int16_t version) {
  if (version != 1) return zkBadArgument;
  if (!initialized_) return zkNotInitialized;
  if (simulation()) return zkOK;
  if (const int16_t r = contact(); r != zkOK) return finish(r);
  // Clears only the aid's log; the side's copy changes at the next get_datalog.
  aids_[side_].log.fill(0);
  return finish(zkOK);
}

// ---- Records ----------------------------------------------------------------------------

void Driver::fill_owned(const RecordSpec& spec, uint8_t* bytes) const {
  // Words whose source is Zero get 0, and the firmware words come from the identity last read on
  // this side.
  const Identity& id = sides_[side_].identity;
  for (const OwnedWord& w : spec.owned) {
    int16_t v = 0;
    if (w.source == Owned::FwMajor) v = id.major;
    if (w.source == Owned::FwMinor) v = id.minor;
    put16(bytes, w.offset, v);
  }
}

int16_t Driver::get_params(int kind, int16_t version, void* out) {
  if (version != 1) return zkInvalidVersion;
  if (out == nullptr || kind < 0 || kind >= static_cast<int>(spec_.params.size())) return zkBadArgument;
  const std::vector<uint8_t>& rec = sides_[side_].records.params[kind];
  // Copies the side's records only, so read must come first to see what the aid holds.
  std::memcpy(out, rec.data(), rec.size());
  return zkOK;
}

int16_t Driver::set_params(int kind, int16_t version, const void* in) {
  if (version != 1) return zkInvalidVersion;
  if (in == nullptr || kind < 0 || kind >= static_cast<int>(spec_.params.size())) return zkBadArgument;
  std::vector<uint8_t>& rec = sides_[side_].records.params[kind];
  std::memcpy(rec.data(), in, rec.size());
  return zkOK;
}

int16_t Driver::get_config(int kind, int16_t version, void* out) {
  if (version != 1) return zkInvalidVersion;
  if (out == nullptr || kind < 0 || kind >= static_cast<int>(spec_.configs.size())) return zkBadArgument;
  const RecordSpec& spec = spec_.configs[kind];
  auto* bytes = static_cast<uint8_t*>(out);
  // Owned words are filled from the identity, and the guard word always reads back as 0. A caller
  // must therefore write the guard itself to change calibration.
  std::memcpy(bytes, sides_[side_].records.configs[kind].data(), spec.size);
  fill_owned(spec, bytes);
  if (spec.guard_offset >= 0) put16(bytes, spec.guard_offset, 0);
  return zkOK;
}

int16_t Driver::set_config(int kind, int16_t version, const void* in) {
  if (version != 1) return zkInvalidVersion;
  if (in == nullptr || kind < 0 || kind >= static_cast<int>(spec_.configs.size())) return zkBadArgument;
  const RecordSpec& spec = spec_.configs[kind];
  std::vector<uint8_t>& rec = sides_[side_].records.configs[kind];
  // The snapshot is needed to restore owned and calibration words after the full copy.
  const std::vector<uint8_t> before = rec;
  std::memcpy(rec.data(), in, spec.size);
  for (const OwnedWord& w : spec.owned) put16(rec.data(), w.offset, get16(before.data(), w.offset));
  // Calibration words take the caller's values only when the guard word equals
  // DRIVER_CAL_WRITE_GUARD; otherwise they keep their old values while all other words are taken.
  const bool guarded = spec.guard_offset >= 0 &&
                       static_cast<uint16_t>(get16(rec.data(), spec.guard_offset)) == DRIVER_CAL_WRITE_GUARD;
  if (!guarded)
    for (uint16_t off : spec.calibration) put16(rec.data(), off, get16(before.data(), off));
  // The guard is never stored, so each set_config must present it again.
  if (spec.guard_offset >= 0) put16(rec.data(), spec.guard_offset, 0);
  return zkOK;
}

int16_t Driver::get_extra(int index, int16_t* out) {
  if (out == nullptr || index < 0 || index >= spec_.extra_words) return zkBadArgument;
  *out = sides_[side_].records.extras[index];
  return zkOK;
}

int16_t Driver::set_extra(int index, int16_t value) {
  if (index < 0 || index >= spec_.extra_words) return zkBadArgument;
  sides_[side_].records.extras[index] = value;
  return zkOK;
}

// Changes the side's record only; load does not pass it to the aid, only audio_on does.
int16_t Driver::set_active_program(int16_t program) {
  if (program < 0 || program >= spec_.programs) return zkBadArgument;
  sides_[side_].records.active_program = program;
  return zkOK;
}

int16_t Driver::get_active_program(int16_t* out) {
  if (out == nullptr) return zkBadArgument;
  *out = sides_[side_].records.active_program;
  return zkOK;
}

// Writes the test value into every program slot of each parameter kind. Parameters without a test
// value keep theirs.
int16_t Driver::set_to_test() {
  Side& s = sides_[side_];
  for (size_t kind = 0; kind < spec_.params.size(); ++kind) {
    const ParamSpec& p = spec_.params[kind];
    std::vector<uint8_t>& rec = s.records.params[kind];
    const int count = static_cast<int>(p.record.size / 2 / spec_.programs);
    for (int q = 0; q < count && q < static_cast<int>(p.test_values.size()); ++q)
      for (int k = 0; k < spec_.programs; ++k) put16(rec.data(), 2 * (q * spec_.programs + k), p.test_values[q]);
  }
  return zkOK;
}

// ---- Response model ---------------------------------------------------------------------

int16_t Driver::set_mic_response(const float* curve) {
  // curve must hold kPoints floats.
  if (curve == nullptr) return zkBadArgument;
  std::copy(curve, curve + kPoints, sides_[side_].mic.begin());
  return zkOK;
}

int16_t Driver::set_rec_response(const float* curve) {
  if (curve == nullptr) return zkBadArgument;
  std::copy(curve, curve + kPoints, sides_[side_].rec.begin());
  return zkOK;
}

int16_t Driver::get_fr_array(int16_t level, float* curve) {
  if (curve == nullptr) return zkBadArgument;
  const Side& s = sides_[side_];
  // The model uses only the record kind that kind_of picks and the side's active program, never
  // the aid's memory.
  const int kind = kind_of(s);
  const std::vector<uint8_t>& rec = s.records.params[kind];
  // The record's bytes are copied into int16_t values before the model reads them.
  std::vector<int16_t> values(rec.size() / 2);
  std::memcpy(values.data(), rec.data(), values.size() * 2);
  model_response(spec_.params[kind].model, spec_.programs, values.data(),
                 s.records.active_program, s.mic.data(), s.rec.data(), level, curve);
  return zkOK;
}

}  // namespace standin
