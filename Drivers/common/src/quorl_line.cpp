/*
 * Implements a family driver's calls on top of a Link, with everything family-specific taken from
 * a Traits table. Each side (0 or 1) has its own params and config records, detect data, platform
 * id and image, and side() picks the one a call works on. Setters only change these records. load
 * and lock pack them into the PagedImage before send_command. read brings data back, verifies its
 * checksum and clamps values into range. read, load, lock and audio_on answer kNotInitialized
 * unless open_side() holds.
 */
#include "drivers_common/quorl_line.h"

#include <algorithm>
#include <cstring>

#include "driver_api/write_guard.h"
#include "drivers_common/quorl_line_tables.h"
#include "drivers_common/record_value.h"
#include "identity/identity.h"
#include "sysclock/clock.h"

namespace dcommon::quorl {
namespace {

constexpr int16_t kOK = 0, kNoInstrument = 2, kBadArgument = 3, kNotInitialized = 4, kChecksumError = 6,
                  kInvalidVersion = 7, kWrongInstrument = 10;

constexpr identity::RecordLayout kDetectLayout = identity::record_layout_of<driver_api::DetectData<void>>();

}  // namespace

Engine::Engine(const Traits& traits, const LinkConfig& link)
    : t_(traits),
      link_(link),
      fields_(image_fields(traits)),
      image_(ImageLayout{traits.pages, 4, traits.checksum_word, fields_}),
      scheme_{kFrameBits, 4, 4, 8, traits.frames.mute_marker, 8, traits.frames.accepted, traits.frames.status, 16} {
  platform_id[0] = platform_id[1] = traits.load_id;
  // One limit entry is built per parameter and checked program, each 2 bytes wide. A negative
  // read_limit means the set limit also bounds read-back values.
  for (int p = 0; p < traits.checked_programs; ++p)
    for (const ParamField& f : traits.params)
      param_limits_.push_back(FieldLimit{param_offset(f.k, p), 2, f.limit, f.read_limit >= 0 ? f.read_limit : f.limit});
}

const identity::RecordLayout& Engine::detect_layout() const {
  return t_.mda != nullptr ? t_.mda->record : kDetectLayout;
}

// Records are indexed in 16-bit words, so the byte offset is halved; s & 1 keeps any side number
// at 0 or 1.
int16_t& Engine::param(int s, int k, int program) { return params[s & 1][param_offset(k, program) / 2]; }

int16_t& Engine::config_word(int s, uint16_t offset) { return config[s & 1][offset / 2]; }

// ---- Life cycle, interface and side ---------------------------------------------------------------

void Engine::init_defaults() {
  for (int s = 0; s < 2; ++s) {
    // With defaults_current_side set, only the current side is reset and the other keeps its
    // records.
    if (t_.defaults_current_side && s != side()) continue;
    for (int p = 0; p < t_.default_programs; ++p)
      for (const ParamField& f : t_.params)
        if (f.default_value != kKeep) param(s, f.k, p) = f.default_value;
    // Only config_clear_bytes are zeroed. The reserved word, when the layout has one, and the
    // listed config defaults are then written over them.
    std::memset(config[s], 0, t_.config_clear_bytes);
    if (t_.config.reserved[0] != kNoOffset) config_word(s, t_.config.reserved[0]) = t_.default_id;
    for (const ConfigValue& v : t_.config_defaults) config_word(s, v.offset) = v.value;
    platform_id[s] = t_.default_id;
    saturation[s] = static_cast<int32_t>(model::kSaturation);
  }
  // The scratch copies are taken from the current side after its defaults are in place.
  std::memcpy(scratch_params, params[side()], t_.param_bytes);
  std::memcpy(scratch_config, config[side()], t_.config.size);
  if (t_.defaults_current_side) {
    // Only the records are the current side's: a side left without curves would model near
    // silence until the caller hands some over.
    for (int s = 0; s < 2; ++s) shared::set_default_curves(sides, s, 10.0f, t_.default_mic);
  } else {
    shared::set_default_curves(sides, 10.0f);  // the Quorl line's receivers lie 10 dB higher
    if (t_.default_mic != nullptr)
      for (int s = 0; s < 2; ++s) std::memcpy(sides.mic[s], t_.default_mic, sizeof sides.mic[s]);
  }
}

int16_t Engine::initialize() {
  init_defaults();
  const int16_t r = link_.open();
  // Both sides' states follow the open: 0 on success, -1 on failure.
  sides.state[0] = sides.state[1] = r == 0 ? 0 : -1;
  if (t_.mda != nullptr) {  // side 0, and the box is told so
    link_.set_side(0);
    // The side is set to 0 either way, but the box is only told when the link opened.
    if (r == 0) link_.select_side();
  }
  return r;
}

int16_t Engine::close() { return shared::close(link_, sides); }

int16_t Engine::set_interface_type(int16_t type) {
  // type must be a bit set in t_.interfaces; for example, type 3 needs the bit of value 8.
  // Switching to another interface closes the current one first, while naming the same one leaves
  // it open.
  if (type < 0 || type > 31 || (t_.interfaces & (1u << type)) == 0) return kBadArgument;
  if (type != link_.interface_number()) close();
  link_.set_interface(type);
  return kOK;
}

int16_t Engine::get_interface_type(int16_t* type) { return shared::get_interface_type(link_, type); }
int16_t Engine::get_last_interface_error() { return shared::get_last_interface_error(link_); }
int16_t Engine::set_rl_channel(int16_t channel) { return shared::set_rl_channel(link_, channel); }
int16_t Engine::get_rl_channel(int16_t* channel) { return shared::get_rl_channel(link_, channel); }

// ---- Device operations --------------------------------------------------------------------------

int16_t Engine::detect_aid(void* record) {
  const int s = side();
  auto copy_out = [&] {
    if (record != nullptr) std::memcpy(record, &detect[s], sizeof detect[0]);
  };
  // The connected status chooses the path. A status with a matching action reads identity. A
  // status of 100 to 800 in whole hundreds starts family detection. Any other status is returned
  // as it is.
  const int16_t status = send_command(kConnected, -1);
  if (status == kOK) return kOK;  // simulation: the caller's record is not written
  // Only the first action whose status matches is used.
  for (const StatusAction& a : t_.status_actions) {
    if (a.status != status) continue;
    const int16_t r = read_identity(a.platform_id);
    if (a.kind == StatusAction::PlainRead) {
      copy_out();
      return r;
    }
    if (r == kOK) {
      platform_id[s] = detect[s].Platform_ID;
      copy_out();
      return kOK;
    }
    // When the identity read finds no instrument and boot_status_on_no_reply is set, the answer
    // comes from comm_get_status instead.
    return r == kNoInstrument && t_.boot_status_on_no_reply ? comm_get_status() : r;
  }
  int16_t r = status;
  // For example, status 300 passes (within 100..800 and divisible by 100) and becomes a platform
  // id through status_to_platform_id, while 350 or 900 is returned unchanged.
  if (status >= 100 && status <= 800 && status % 100 == 0) {
    identity::DetectOptions o;
    o.layouts = t_.mda != nullptr ? t_.mda->foreign : &identity::quorl_line_layouts();
    r = identity::detect_family(link_, identity::status_to_platform_id(status), &detect[s], detect_layout(), o);
    if (r == kOK) mda_known[s] = true;
  }
  // The side's current detect data is copied out on this path even when the status was returned
  // unchanged.
  copy_out();
  return r;
}

int16_t Engine::connected() {
  const int16_t status = send_command(kConnected, -1);
  if (status == t_.connected_own) return kOK;
  // A status in the foreign range of whole hundreds means another instrument answered.
  if (status >= 100 && status <= 800 && status % 100 == 0) return kWrongInstrument;
  return status;
}

int16_t Engine::read(int16_t page) {
  if (!open_side()) return kNotInitialized;
  // Families with t_.mda read by page; otherwise kReadManf reads only the identity and any other
  // page reads everything.
  const int16_t r = t_.mda != nullptr      ? read_mda_page(page)
                    : page == kReadManf ? read_identity(platform_id[side()])
                                        : read_and_clamp();
  if (r == kOK && t_.read_pause_ms != 0) sysclock::sleep_ms(t_.read_pause_ms);
  return r;
}

// A read that fails (exchange, reply check, checksum) leaves records and image as they were,
// so words never verified cannot go back into the aid.
int16_t Engine::read_and_clamp() {
  const int s = side();
  if (t_.mda != nullptr && link_.simulation()) {  // nothing read, nothing to verify
    sides.state[s] = 1;
    return kOK;
  }
  int16_t p[kMaxParamBytes / 2], c[kMaxConfigBytes / 2];
  uint16_t words[kMaxPages * 4];
  const size_t image_bytes = sizeof(uint16_t) * static_cast<size_t>(image_.words());
  // The snapshot lets a failed read put records and image back exactly as they were.
  std::memcpy(p, params[s], sizeof p);
  std::memcpy(c, config[s], sizeof c);
  std::memcpy(words, image_.side(s), image_bytes);
  int16_t r = send_command(kRead, kReadAll);
  if (r == kOK && !image_.checksum_matches(s)) r = kChecksumError;
  if (r != kOK) {
    std::memcpy(params[s], p, sizeof p);
    std::memcpy(config[s], c, sizeof c);
    std::memcpy(image_.side(s), words, image_bytes);
    return r;
  }
  // The verified image is saved as the side's last loaded copy before the records are clamped.
  image_.remember_loaded_params(s);
  // Clamping only follows a good checksum, so out-of-range values read from the aid do not stay in
  // the records.
  clamp_limits(params[s], param_limits_);
  clamp_limits(config[s], t_.config.limits);
  sides.state[s] = 1;
  return kOK;
}

int16_t Engine::read_identity(int16_t id) {
  if (link_.simulation()) return kOK;
  const int s = side();
  // Starting from the held detect data, detect[s] is replaced only when the scratch copy's
  // checksum matches id_checksum_.
  id_scratch_ = detect[s];
  id_checksum_ = 0;
  const int16_t r = send_command(kDetect, -1, id);
  if (r != kOK) return r;
  const uint16_t sum = t_.mda != nullptr ? mda_record_checksum(&id_scratch_)
                                         : identity::header_checksum(&id_scratch_, kDetectLayout);
  if (sum != id_checksum_) return kChecksumError;
  detect[s] = id_scratch_;
  if (t_.mda != nullptr)
    mda_known[s] = true;
  else
    identity_to_config();
  return kOK;
}

void Engine::identity_to_config() {
  const int s = side();
  const ImageMap& m = t_.image;
  const driver_api::DetectData<void>& d = detect[s];
  config_word(s, m.manf_id) = d.MANF_ID;
  if (m.alg_ver_major != kNoField) config_word(s, m.alg_ver_major) = d.AlgVer_Major;
  if (m.alg_ver_minor != kNoField) config_word(s, m.alg_ver_minor) = d.AlgVer_Minor;
  config_word(s, m.reserved1) = d.reserved1;
  config_word(s, m.reserved2) = d.reserved2;
  config_word(s, m.reserved3) = d.reserved3;
  const int32_t* reserve = &d.MANF_reserve_1;
  // The ten 32-bit values from MANF_reserve_1 on are read as one array and stored 4 bytes apart,
  // starting at manf_reserve_1.
  for (int n = 0; n < 10; ++n)
    set_record_value(config[s], static_cast<uint16_t>(m.manf_reserve_1 + 4 * n), 4, reserve[n]);
}

int16_t Engine::comm_get_status() {
  if (link_.simulation()) return kOK;
  return send_command(kGetStatus, -1);
}

// The records are packed before the page is judged: an invalid page still leaves the image
// packed and sends nothing. Over the e-MiniTec send_command runs the timing check before it
// refuses the page; in simulation the page is refused here, as nothing else would judge it.
int16_t Engine::load(int16_t page) {
  if (!open_side()) return kNotInitialized;
  if (t_.mda != nullptr) return load_mda_page(page);
  pack_image();
  // A valid page is kLoadAll, kLoadUpdates or a program number from 0 to kPrograms - 1.
  const bool valid = page == kLoadAll || page == kLoadUpdates || (page >= 0 && page < kPrograms);
  if (!valid && link_.simulation()) return kBadArgument;
  const int16_t r = send_command(kLoad, page);
  // Only a successful load replaces the last loaded copy, so a failed load leaves the reference as
  // it was.
  if (r == kOK) image_.remember_loaded_params(side());
  return r;
}

int16_t Engine::lock() {
  if (!open_side()) return kNotInitialized;
  pack_image();
  return send_command(kLock, -1);
}

// A program outside the records' slots is refused: the frame carries it in four bits.
int16_t Engine::audio_on(int16_t program) {
  if (!open_side()) return kNotInitialized;
  if (program < 0 || program >= t_.programs) return kBadArgument;
  sides.active_program[side()] = program;
  return send_command(kAudioOn, -1);
}

int16_t Engine::mute() { return send_command(kMute, -1); }
int16_t Engine::test_tone(int16_t beeps) { return send_command(kTestTone, beeps); }
int16_t Engine::get_eeprom_data() { return send_command(kEepromRecall, -1); }
int16_t Engine::reset_boot_status() { return send_command(kResetStatus, -1); }

// ---- Programs -------------------------------------------------------------------------------------

int16_t Engine::get_active_program(int16_t* program) { return shared::get_active_program(link_, sides, program); }

int16_t Engine::set_active_program(int16_t program) {
  if (program < 0 || program >= t_.programs) return kBadArgument;
  sides.active_program[side()] = program;
  audio_on(program);  // its answer is not the result
  return kOK;
}

int16_t Engine::set_program(int16_t program) {
  if (program < 0 || program >= t_.programs) return kBadArgument;
  sides.active_program[side()] = program;
  return kOK;
}

// ---- Records and setters ------------------------------------------------------------------------

int16_t Engine::get_params(int16_t version, void* record) {
  if (version != kVersion) return kInvalidVersion;
  if (record == nullptr) return kBadArgument;
  std::memcpy(record, params[side()], t_.param_bytes);
  return kOK;
}

int16_t Engine::set_params(int16_t version, const void* record) {
  // refused_ is cleared on every call, even with a wrong version, so get_refused_value describes
  // only the latest set call.
  refused_ = {};
  if (version != kVersion) return kInvalidVersion;
  if (record == nullptr) return kBadArgument;
  // Each checked program's fields must lie in 0..limit. The first offender is recorded and the
  // whole record refused, leaving the stored params unchanged.
  for (int p = 0; p < t_.checked_programs; ++p)
    for (const ParamField& f : t_.params) {
      const uint16_t offset = param_offset(f.k, p);
      const int32_t v = record_value(record, offset, 2);
      if (v < 0 || v > f.limit) {
        refused_ = driver_api::RefusedValue{1, offset, v, 0, f.limit};
        return kBadArgument;
      }
    }
  std::memcpy(params[side()], record, t_.param_bytes);
  return kOK;
}

int16_t Engine::get_refused_value(driver_api::RefusedValue* out) const {
  if (out == nullptr) return kBadArgument;
  *out = refused_;
  return kOK;
}

void Engine::store_guarded(int16_t* stored, const ConfigLayout& layout, const void* record) {
  // The four reserved words and up to 16 guarded words are taken from the stored record before it
  // is overwritten.
  int16_t kept[4];
  for (int i = 0; i < 4; ++i) kept[i] = static_cast<int16_t>(record_value(stored, layout.reserved[i], 2));
  int16_t kept_words[16];
  const size_t n_words = std::min<size_t>(t_.guarded_words.size(), 16);
  for (size_t i = 0; i < n_words; ++i)
    kept_words[i] = static_cast<int16_t>(record_value(stored, t_.guarded_words[i], 2));
  // A test word equal to DRIVER_CAL_WRITE_GUARD lets the new record's guarded words through;
  // without it they are put back.
  const bool guard = static_cast<uint16_t>(record_value(record, layout.test, 2)) == DRIVER_CAL_WRITE_GUARD;
  std::memcpy(stored, record, layout.size);
  if (!guard)
    for (size_t i = 0; i < n_words; ++i) set_record_value(stored, t_.guarded_words[i], 2, kept_words[i]);
  for (int i = 0; i < 4; ++i) {
    const uint8_t bit = static_cast<uint8_t>(1u << i);
    // Reserved word i is kept when bit i of always_kept is set, or when bit i of guarded is set
    // and the guard is absent. For example, always_kept 1 and guarded 4 keep word 0 always and
    // word 2 unless guarded.
    if ((t_.always_kept & bit) != 0 || ((t_.guarded & bit) != 0 && !guard))
      set_record_value(stored, layout.reserved[i], 2, kept[i]);
  }
  // Clearing the stored test word means the guard value holds only for the call that carried it.
  set_record_value(stored, layout.test, 2, 0);
}

void Engine::project(int s) {
  // Each projected field is copied from its stored offset; bytes outside the projection keep what
  // projected[s] held.
  for (const ProjectedField& f : t_.projection)
    std::memcpy(reinterpret_cast<uint8_t*>(projected[s]) + f.projected,
                reinterpret_cast<const uint8_t*>(config[s]) + f.stored, f.size);
}

int16_t Engine::get_config(int16_t version, void* record) {
  if (version != kVersion) return kInvalidVersion;
  if (record == nullptr) return kBadArgument;
  const int s = side();
  if (t_.projected == nullptr) {
    std::memcpy(record, config[s], t_.config.size);
  } else {
    project(s);
    std::memcpy(record, projected[s], t_.projected->size);
  }
  return kOK;
}

int16_t Engine::set_config(int16_t version, const void* record) {
  // Without a projected layout, set_config behaves exactly as set_config2.
  if (t_.projected == nullptr) return set_config2(version, record);
  refused_ = {};
  if (version != kVersion) return kInvalidVersion;
  if (record == nullptr || check_limits(record, t_.projected->limits, &refused_) != 0) return kBadArgument;
  const int s = side();
  project(s);  // the reserved words kept are the current ones
  store_guarded(projected[s], *t_.projected, record);
  // Only fields marked taken go back into the config record; the others keep their stored values.
  for (const ProjectedField& f : t_.projection)
    if (f.taken)
      std::memcpy(reinterpret_cast<uint8_t*>(config[s]) + f.stored,
                  reinterpret_cast<const uint8_t*>(projected[s]) + f.projected, f.size);
  for (uint16_t offset : t_.cleared_by_projected_set) set_record_value(config[s], offset, 2, 0);
  return kOK;
}

int16_t Engine::get_config2(int16_t version, void* record) {
  if (version != kVersion) return kInvalidVersion;
  if (record == nullptr) return kBadArgument;
  std::memcpy(record, config[side()], t_.config.size);
  return kOK;
}

int16_t Engine::set_config2(int16_t version, const void* record) {
  refused_ = {};
  if (version != kVersion) return kInvalidVersion;
  if (record == nullptr || check_limits(record, t_.config.limits, &refused_) != 0) return kBadArgument;
  store_guarded(config[side()], t_.config, record);
  return kOK;
}

int16_t Engine::set_to_test(int16_t, int16_t) {
  const int s = side();
  // Both arguments are ignored; only the current side's first test_programs programs and the
  // listed config words change.
  for (int p = 0; p < t_.test_programs; ++p)
    for (const ParamField& f : t_.params)
      if (f.test_value != kKeep) param(s, f.k, p) = f.test_value;
  for (const ConfigValue& v : t_.config_test) config_word(s, v.offset) = v.value;
  return kOK;
}

int16_t Engine::correct_params(int16_t version, void* record) {
  if (version != kVersion) return kInvalidVersion;
  if (record == nullptr) return kBadArgument;
  int16_t last = 0;
  for (int p = 0; p < t_.checked_programs; ++p)
    for (const ParamField& f : t_.params) {
      const FieldLimit l{param_offset(f.k, p), 2, f.limit, f.limit};
      // Each field is clamped on its own so the result can name it: last is k + 1 of the last
      // field clamped across all programs, or 0. The corrected record is stored either way.
      if (clamp_to_set_limits(record, std::span<const FieldLimit>(&l, 1)) != 0) last = static_cast<int16_t>(f.k + 1);
    }
  std::memcpy(params[side()], record, t_.param_bytes);
  return last;
}

int16_t Engine::correct_config(int16_t version, void* record) {
  if (version != kVersion) return kInvalidVersion;
  if (record == nullptr) return kBadArgument;
  // Here the result is the 1-based index into t_.config.limits of the last field clamped.
  const int16_t last = static_cast<int16_t>(clamp_to_set_limits(record, t_.config.limits));
  std::memcpy(config[side()], record, t_.config.size);
  return last;
}

int16_t Engine::set_platform_id(int16_t id) {
  // Only ids in accepted_ids are taken; any other leaves the side's id unchanged.
  for (int16_t accepted : t_.accepted_ids)
    if (id == accepted) {
      platform_id[side()] = id;
      return kOK;
    }
  return kBadArgument;
}

int16_t Engine::set_vc_mode(int16_t mode) {
  if (mode != 0 && mode != 1) return kBadArgument;
  vc_mode[side()] = mode;
  return kOK;
}

LinkConfig link_config(const HiproApi* hipro, const McardApi* card) {
  // The configuration passes on the given card and HiproApi tables, adds the Pelvox table and the
  // Gantrel backend, and leaves out the extension.
  LinkConfig c;
  c.card = card;
  c.card_options.ini_fallback = false;
  // A failed card init is reported as 8.
  c.card_options.init_failure = 8;
  c.hipro = hipro;
  c.hipro_options.user_id = "RAJ J9";
  c.hipro_options.failed_sequence_is_no_reply = false;
  c.hipro_options.side_failure_is_last_error = true;
  c.pelvox = pelvox_api();
  c.gantrel = true;
  c.extension = false;
  return c;
}

}  // namespace dcommon::quorl
