// The exported functions of the Kelvade450 driver.
#include <cstring>

#include "Kelvade450.h"
#include "k450.h"
#include "sysclock/clock.h"

using namespace k450;
namespace shared = dcommon::shared;

namespace {

constexpr int16_t kVersion = 1;
// Pause in milliseconds, slept only after a read that succeeds.
constexpr uint32_t kReadPauseMs = 100;

// A side is open while its state is 0 (link opened) or 1 (read succeeded); InitializeDriver sets
// it to -1 when opening the link fails.
bool open_side() { return st().sides.state[side()] >= 0; }

}  // namespace

// ---- Life cycle and interface -------------------------------------------------------------

int16_t InitializeDriver(void) {
  State& s = st();
  // Defaults are reset for both sides before the link opens, so calling InitializeDriver again
  // discards all records.
  init_defaults();
  const int16_t r = link().open();
  // Both sides share one result, because there is one link.
  s.sides.state[0] = s.sides.state[1] = r == 0 ? 0 : -1;
  return r;
}

int16_t Close(void) { return shared::close(link(), st().sides); }

int16_t Set_interface_type(int16_t type) {
  if (type != dcommon::kIfHipro && type != dcommon::kIfSimulation && type != dcommon::kIfNoahlink &&
      type != dcommon::kIfEMiniTec)
    return zkBadArgument;
  // Switching to a different interface closes the current one first; choosing the same type again
  // only calls set_interface.
  if (type != link().interface_number()) Close();
  link().set_interface(type);
  return zkOK;
}

int16_t Set_RL_channel(int16_t channel) { return shared::set_rl_channel(link(), channel); }
int16_t Get_RL_channel(int16_t* channel) { return shared::get_rl_channel(link(), channel); }

// ---- Identification -----------------------------------------------------------------------

int16_t Detect(Kelvade450_Detect_data* record) {
  State& s = st();
  const int sd = side();
  // A status of 0 returns at once without filling record. 1000 is treated as this family, and
  // multiples of 100 from 100 to 900 as other families.
  const int16_t status = run_command(cmdConnected, -1);
  if (status == 0) return 0;
  int16_t result = status;
  if (status == 1000) {
    // The scratch record is seeded from the committed header, so parse_identity starts from the
    // current values, and a failed or corrupt detect leaves s.detect untouched.
    s.id_scratch = s.detect[sd];
    s.id_scratch_checksum = s.header_checksum;
    const int16_t r = run_command(cmdDETECT, -1);
    if (r != 0) return r;
    // The checksum the parser collected in the scratch must equal the one recomputed over the
    // scratch record; otherwise nothing is committed.
    if (identity::header_checksum(&s.id_scratch, kDetectLayout) != s.id_scratch_checksum) return zkChecksumError;
    s.detect[sd] = s.id_scratch;
    s.header_checksum = s.id_scratch_checksum;
    copy_id_to_config();
    s.platform_id[sd] = s.detect[sd].Platform_ID;
    // A fresh identity resets the AutoFit gain ceiling of this side.
    s.sides.ceiling[sd] = 0;
    result = 0;
  } else if (status >= 100 && status <= 900 && status % 100 == 0) {
    result = detect_other_family(identity::status_to_platform_id(status));
  }
  // Also filled on unrecognised statuses and after detecting another family, with whatever
  // s.detect now holds.
  if (record != nullptr) *record = s.detect[sd];
  return result;
}

int16_t Connected(void) {
  const int16_t s = run_command(cmdConnected, -1);
  // Maps this family's 1000 to success and other families' 100..900 to zkWrongInstrument; 0 and
  // error codes pass through unchanged.
  if (s == 1000) return 0;
  if (s >= 100 && s <= 900 && s % 100 == 0) return zkWrongInstrument;
  return s;
}

int16_t Set_platform_id(int16_t id) {
  if (id != kPlatformId) return zkBadArgument;
  st().platform_id[side()] = kPlatformId;
  return zkOK;
}

// ---- Read, load, lock ---------------------------------------------------------------------

int16_t Read(void) {
  State& s = st();
  const int sd = side();
  if (!open_side()) return zkNotInitialized;
  if (link().simulation()) return zkOK;
  // Pages are decoded as they arrive; a read that fails puts everything back.
  const Kelvade450_Params params = s.params[sd];
  const Kelvade450_Config config = s.config[sd];
  uint16_t words[kPages * 4];
  std::memcpy(words, image().side(sd), sizeof words);
  int16_t r = run_command(cmdREAD, -1);
  // Checks the image checksum against reserved4, which was just read back from word 47 by
  // unpack_page.
  if (r == 0 && image().image_checksum(sd) != static_cast<uint16_t>(s.config[sd].reserved4)) r = zkChecksumError;
  if (r != 0) {
    s.params[sd] = params;
    s.config[sd] = config;
    std::memcpy(image().side(sd), words, sizeof words);
    return r;
  }
  // Reached only after every page arrived and the checksum matched; the records are then clamped
  // to their read limits.
  image().remember_loaded_params(sd);
  dcommon::clamp_limits(&s.params[sd], param_limits());
  dcommon::clamp_limits(&s.config[sd], config_limits());
  s.sides.state[sd] = 1;
  sysclock::sleep_ms(kReadPauseMs);
  return zkOK;
}

int16_t Load(int16_t selector) {
  if (!open_side()) return zkNotInitialized;
  // Validated here so pack_image is not run for an invalid selector; run_command repeats the
  // check.
  if (selector != loadAll && selector != loadUpdates) return zkBadArgument;
  // Repacking first makes the pages sent match the current records and refreshes reserved4 with
  // the new checksum.
  pack_image();
  const int16_t r = run_command(cmdLOAD, selector);
  if (r == 0) image().remember_loaded_params(side());
  return r;
}

int16_t Lock(void) {
  if (!open_side()) return zkNotInitialized;
  pack_image();
  return run_command(cmdLOCK, -1);
}

// Does not check open_side, unlike Read, Load and Lock.
int16_t Mute(void) { return run_command(cmdMute, -1); }

// ---- Programs -----------------------------------------------------------------------------

int16_t Audio_on(int16_t program) {
  if (!open_side()) return zkNotInitialized;
  if (program < 0 || program > 4) return zkBadArgument;
  // Stored before sending because build_frame reads the active program from State, not from an
  // argument.
  st().sides.active_program[side()] = program;
  return run_command(cmdAUDIO_ON, -1);
}

int16_t Set_active_program(int16_t program) {
  if (program < 0 || program > 4) return zkBadArgument;
  st().sides.active_program[side()] = program;
  // The result of Audio_on is ignored: the program is stored and zkOK is returned even when no
  // frame is sent.
  Audio_on(program);
  return zkOK;
}

int16_t SetProgram(int16_t program) { return shared::set_program(link(), st().sides, program); }
int16_t Get_active_program(int16_t* program) { return shared::get_active_program(link(), st().sides, program); }

// ---- Records ------------------------------------------------------------------------------

int16_t Get_params(int16_t version, Kelvade450_Params* params) {
  if (version != kVersion) return zkInvalidVersion;
  if (params == nullptr) return zkBadArgument;
  *params = st().params[side()];
  return zkOK;
}

int16_t Set_params(int16_t version, const Kelvade450_Params* params) {
  if (version != kVersion) return zkInvalidVersion;
  // Limits exist only for programs 0..3, so values for program 4 are not range-checked here.
  if (params == nullptr || dcommon::check_limits(params, param_limits()) != 0) return zkBadArgument;
  st().params[side()] = *params;
  return zkOK;
}

int16_t Get_config(int16_t version, Kelvade450_Config* config) {
  if (version != kVersion) return zkInvalidVersion;
  if (config == nullptr) return zkBadArgument;
  *config = st().config[side()];
  return zkOK;
}

int16_t Set_config(int16_t version, const Kelvade450_Config* config) {
  if (version != kVersion) return zkInvalidVersion;
  if (config == nullptr || dcommon::check_limits(config, config_limits()) != 0) return zkBadArgument;
  // reserved1, reserved2 and reserved4 always keep their current values. reserved3 is replaced
  // only when test equals DRIVER_CAL_WRITE_GUARD, and test itself is always stored as 0. For
  // example, a call with test 0 and a new reserved3 keeps the old reserved3.
  Kelvade450_Config& c = st().config[side()];
  const Kelvade450_Config kept = c;
  c = *config;
  c.reserved1 = kept.reserved1;
  c.reserved2 = kept.reserved2;
  c.reserved4 = kept.reserved4;
  if (static_cast<uint16_t>(config->test) != DRIVER_CAL_WRITE_GUARD) c.reserved3 = kept.reserved3;
  c.test = 0;
  return zkOK;
}

// ---- Model and AutoFit ----------------------------------------------------------------------

int16_t Get_FR_array(int16_t input_level, Kelvade450_Response* response) {
  if (response == nullptr) return zkBadArgument;
  // Computes for the current side and its active program into the shared response buffer, then
  // copies that buffer out.
  compute_response(input_level);
  std::memcpy(response->element, st().response, sizeof response->element);
  return zkOK;
}

int16_t Set_mic_response(const Kelvade450_Response* response) {
  return shared::set_mic_response(link(), st().sides, response ? response->element : nullptr);
}

int16_t Set_rec_response(const Kelvade450_Response* response) {
  return shared::set_rec_response(link(), st().sides, response ? response->element : nullptr);
}

int16_t Get_Autofit_Matrix_gain_ceiling(int16_t* ceiling) {
  return shared::get_ceiling(link(), st().sides, ceiling);
}

int16_t Set_Autofit_Matrix_gain_ceiling(int16_t ceiling) {
  return shared::set_ceiling(link(), st().sides, ceiling);
}

// Datversion and ManID are ignored. The target is stored per side before auto_fit, which reads it
// from State.
int16_t AutoFit(int16_t /*Datversion*/, int16_t /*ManID*/, Kelvade450_Target* target_params) {
  if (target_params == nullptr) return zkBadArgument;
  st().target[side()] = *target_params;
  auto_fit();
  return zkOK;
}
