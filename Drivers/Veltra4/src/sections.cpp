// Reading, loading and locking by section, the manufacturer-data pass code and the program
// and volume-control rules of the Veltra4 driver.
#include <cstring>

#include "identity/identity.h"
#include "sysclock/clock.h"
#include "v4.h"

namespace v4 {
namespace {

// Pause after each successful exchange before the next one.
constexpr uint32_t kPauseMs = 100;

}  // namespace

int16_t Core::read(int section) {
  const int sd = side();
  // Parameter state is checked for every section; manufacturer data also needs its own state.
  if (open_state[sd] == -1) return zkNotInitialized;
  if (section < passAll || section > passMDA) return zkBadArgument;
  if (section == passMDA && mda_state[sd] == -1) return zkNotInitialized;
  // In simulation nothing is read and the records stay as they are.
  if (link.simulation()) return 0;
  int16_t r = 0, params_found = 0, config_found = 0;
  if (section <= passParamsAndConfig) {
    // Records and image words are saved so that a failed exchange or a bad checksum leaves the
    // side exactly as before the read.
    Veltra4_Params read_params = params[sd];
    Veltra4_Config read_config = config[sd];
    uint16_t words[kPages * kParamWords];
    std::memcpy(words, params_image.side(sd), sizeof words);
    r = comm_via_programmer(cmdREAD, section);
    if (r == 0 && !params_image.checksum_matches(sd)) r = zkChecksumError;
    if (r != 0) {
      params[sd] = read_params;  // the records as they were before the read
      config[sd] = read_config;
      std::memcpy(params_image.side(sd), words, sizeof words);
      return r;
    }
    // The image now matches the aid and is remembered as loaded.
    params_image.remember_loaded_params(sd);
    read_params = params[sd];
    read_config = config[sd];
    // Whatever was read out of range takes its test setting.
    set_to_test(params[sd], config[sd], active_program[sd]);
    errors.clear();
    config_found = validate_config_v4(read_config, config[sd], errors, false);
    // Params errors are checked after config errors so the list holds both. The records then get
    // the validated read values rather than the test settings, with test cleared.
    params_found = validate_params_v4(read_params, params[sd], errors, false);
    read_config.test = 0;
    config[sd] = read_config;
    params[sd] = read_params;
    open_state[sd] = 1;
    const int16_t p = config[sd].Active_PGM;
    // An Active_PGM outside 0..4 makes program 0 active.
    active_program[sd] = p >= 0 && p <= 4 ? p : 0;
    sysclock::sleep_ms(kPauseMs);
  }
  // Manufacturer data is read for passAll and passMDA.
  if (section != passParamsAndConfig) {
    if (mda_state[sd] == -1) return zkNotInitialized;
    r = comm_mda_via_programmer(cmdReadMDA);
    if (r != 0) return r;
    mda_state[sd] = 1;
    // The next manufacturer-data load will pack the driver's current pass code.
    load_pass_code[sd] = pass_code;
    sysclock::sleep_ms(kPauseMs);
  }
  // A params validation result takes precedence over config's; an MDA-only read returns 0 on
  // success.
  return params_found != 0 ? params_found : config_found;
}

int16_t Core::load(int section) {
  const int sd = side();
  // Sections below passMDA load parameters; passAll and passMDA also load manufacturer data.
  const bool params_part = section < passMDA;
  const bool mda_part = section == passAll || section == passMDA;
  if (params_part && open_state[sd] == -1) return zkNotInitialized;
  // The state checks come before the range check. Manufacturer data initialised but never read
  // gives zkNotRead, and state -1 is refused later.
  if (mda_part && mda_state[sd] == 0) return zkNotRead;
  if (section < loadProgramConfigUpdates || section > passMDA) return zkBadArgument;
  int16_t r = 0;
  if (params_part) {
    pack_image(params_image, sd, params[sd], config[sd]);
    r = comm_via_programmer(cmdLOAD, section);
    if (r != 0) return r;
    params_image.remember_loaded_params(sd);
    sysclock::sleep_ms(kPauseMs);
  }
  if (mda_part) {
    if (mda_state[sd] == -1) return zkNotInitialized;
    // Manufacturer data is packed with the pass code set by the last read or Set_MDA.
    pack_mda(mda_image, sd, mda[sd], load_pass_code[sd]);
    r = comm_mda_via_programmer(cmdLoadMDA);
    if (r != 0) return r;
    sysclock::sleep_ms(kPauseMs);
  }
  return r;
}

int16_t Core::lock(int section) {
  const int sd = side();
  // passAll and the params section lock parameters; every section but passParamsAndConfig also
  // locks manufacturer data.
  if (section < passAll || section > passMDA) return zkBadArgument;
  const bool params_part = section <= passParamsAndConfig;
  const bool mda_part = section != passParamsAndConfig;
  if (params_part && open_state[sd] == -1) return zkNotInitialized;
  if (mda_part && mda_state[sd] == -1) return zkNotInitialized;
  int16_t r = 0;
  if (params_part) {
    r = comm_via_programmer(cmdLOCK, -1);
    if (r != 0) return r;
    sysclock::sleep_ms(kPauseMs);
  }
  if (mda_part) {
    r = comm_mda_via_programmer(cmdLockMDA);
    if (r != 0) return r;
    sysclock::sleep_ms(kPauseMs);
  }
  return r;
}

int16_t Core::select_program(int program) {
  const Veltra4_Config& c = config[side()];
  // With ATC on, program 4 is always allowed. For example, with number_of_programs 1, programs 0,
  // 1 and 4 pass and 2 and 3 are refused. Without ATC only 0..number_of_programs pass.
  const bool refused = c.ATC > 0 ? (program > 4 || (program > c.number_of_programs && program < 4) || program < 0)
                                 : (program > c.number_of_programs || program < 0);
  if (refused) return zkBadArgument;
  active_program[side()] = static_cast<int16_t>(program);
  return 0;
}

int16_t Core::audio_on(int program) {
  if (open_state[side()] == -1) return zkNotInitialized;
  if (const int16_t r = select_program(program); r != 0) return r;
  return comm_via_programmer(cmdAUDIO_ON, -1);
}

int16_t Core::set_active_vc_position(int position) {
  Veltra4_Config& c = config[side()];
  // VC_Mode 0 refuses any position.
  if (c.VC_Mode < 1) return zkWrongVCMode;
  if (position < 0 || position > max_vc_position(c)) return zkBadArgument;
  const int16_t r = comm_via_programmer(cmdSetActiveVCPostion, position);
  // The position is recorded only after the aid accepted it.
  if (r == 0) c.VC_Pos = static_cast<int16_t>(position);
  return r;
}

int16_t Core::identify(Generic_Detect_data* out, bool* own_family) {
  const int sd = side();
  if (own_family != nullptr) *own_family = false;
  const int16_t status = comm_via_programmer(cmdConnected, -1);
  // Status 0 returns 0 without filling the record, and Detect then resets nothing.
  if (status == 0) return 0;
  int16_t r = status;
  // 1200 is this family's status. Whole hundreds from 100 to 1100 are other families, detected
  // through the identity module; any other status is returned as the error.
  if (status == 1200) {
    r = comm_mda_via_programmer(cmdDETECT);
    if (own_family != nullptr) *own_family = r == 0;
  } else if (status >= 100 && status <= 1100 && status % 100 == 0) {
    identity::DetectOptions o;
    o.clear = identity::DetectOptions::Clear::All;
    o.check_timing = true;
    r = identity::detect_family(link, identity::status_to_platform_id(status), &detect[sd],
                                identity::record_layout_of<Generic_Detect_data>(), o);
  }
  if (r == 0 && out != nullptr) *out = detect[sd];
  return r;
}

int16_t Core::connected() {
  const int16_t s = comm_via_programmer(cmdConnected, -1);
  // This family counts as connected. Another family's status gives zkWrongInstrument, and anything
  // else is returned unchanged.
  if (s == 1200) return 0;
  if (s >= 100 && s <= 1100 && s % 100 == 0) return zkWrongInstrument;
  return s;
}

int16_t Core::set_config(Veltra4_Config& c) {
  const int sd = side();
  // The validation result is returned, but the record is stored regardless. Its Active_PGM is
  // replaced by the current active program, also in the caller's record.
  const int16_t r = validate_config_v4(c, config[sd], errors, true);
  c.Active_PGM = active_program[sd];
  const Veltra4_Config kept = config[sd];
  config[sd] = c;
  // The calibration words are the aid's: a new one is taken only with the write-guard value.
  if (static_cast<uint16_t>(c.test) != DRIVER_CAL_WRITE_GUARD) {
    config[sd].Cal_Input = kept.Cal_Input;
    config[sd].Dir_Spacing = kept.Dir_Spacing;
    config[sd].Mic_Cal = kept.Mic_Cal;
  }
  config[sd].test = 0;
  return r;
}

int16_t Core::set_params(Veltra4_Params& p) {
  const int sd = side();
  const int16_t r = validate_params_v4(p, params[sd], errors, true);
  // The record is stored whatever validation returns.
  params[sd] = p;
  return r;
}

int16_t Core::get_mda(int32_t pass_code_given, Veltra4_MDA& out) const {
  // Nothing is copied on a wrong pass code, so the caller's record stays untouched.
  if (pass_code_given != pass_code) return zkWrongPasscode;
  const Veltra4_MDA& m = mda[side()];
  out.AlgVer_Major = m.AlgVer_Major;
  out.AlgVer_Minor = m.AlgVer_Minor;
  out.LayoutVersion = m.LayoutVersion;
  out.ManufacturerID = m.ManufacturerID;
  out.Platform_ID = m.Platform_ID;
  out.ModelID = m.ModelID;
  out.PassCode = m.PassCode;
  std::memcpy(out.MANF_reserve, m.MANF_reserve, sizeof out.MANF_reserve);
  return 0;
}

int16_t Core::set_mda(const Veltra4_MDA& in) {
  if (in.PassCode != pass_code) return zkWrongPasscode;
  const int sd = side();
  Veltra4_MDA& m = mda[sd];
  // Platform_ID and the algorithm versions are not copied and keep the values read from the aid.
  // The accepted pass code becomes the one the next load packs.
  m.LayoutVersion = in.LayoutVersion;
  m.ManufacturerID = in.ManufacturerID;
  m.ModelID = in.ModelID;
  m.PassCode = in.PassCode;
  std::memcpy(m.MANF_reserve, in.MANF_reserve, sizeof m.MANF_reserve);
  load_pass_code[sd] = in.PassCode;
  return 0;
}

int16_t Core::set_pass_code(int32_t current, int32_t next) {
  if (current != pass_code) return zkWrongPasscode;
  // The pass code must fit the 16-bit image word it is packed into.
  if (next < 0 || next > 65535) return zkBadArgument;
  pass_code = next;
  return 0;
}

}  // namespace v4
