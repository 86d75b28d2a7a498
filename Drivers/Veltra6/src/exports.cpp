// The exported interface of the Veltra6 driver.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Veltra6.h"
#include "engine.h"
#include "image.h"
#include "model.h"
#include "pelvox/pelvox.h"
#include "state.h"
#include "sysclock/clock.h"
#include "validate.h"
#include "views.h"

using namespace veltra6;

namespace {

// Pause in milliseconds after each read, load or lock that succeeded; a failing step returns at
// once without it.
constexpr uint32_t kPauseMs = 100;

// Shortcuts to the driver's state; cur() is the side that State currently selects, so every
// per-side call below works on that one side only.
State &st() { return state(); }
Side &cur() { return state().cur(); }
// Every device command goes through the engine with this signature; -1 is passed where the
// argument is unused, and the result code comes back unchanged.
int16_t engine(int command, int16_t argument) { return comm_via_programmer(command, argument); }

// The pause after a step that succeeded.
int16_t pause_if_ok(int16_t rc) {
  if (rc == 0) sysclock::sleep_ms(kPauseMs);
  return rc;
}

// Sets the parameter, configuration and MDA states of every side at once. A value below zero makes
// the read, load and lock calls refuse with zkNotInitialized, 0 means usable but not yet read, and
// a successful read raises a state to 1.
void set_all_states(int16_t value) {
  for (Side &side : st().side) side.params_state = side.config_state = side.mda_state = value;
}

// Keeps the side's program number and the ActiveProgram word of its native parameters equal, so
// both records name the same program.
void set_active_program_word(int16_t program) {
  cur().active_program = program;
  cur().params.ActiveProgram = program;
}

// Five programs, 0 to 4, matching the five per-program entries of each parameter field.
bool valid_program(int16_t program) { return program >= 0 && program <= 4; }

}  // namespace

// ---- Life cycle and interface ----

DRIVER_EXPORT int16_t InitializeDriver(void) {
  State &s = st();
  // Only the currently selected side has its ceiling reset here; the other side keeps its value.
  cur().autofit_ceiling = 0;
  s.param_errors.clear();
  init_defaults(s);
  s.view_is_highlow = false;
  set_timing_check_pending(true);
  const int16_t rc = link().open();
  // A failed open leaves every side at -1, so reads, loads and locks refuse until a later open
  // succeeds; the link's result code is returned either way.
  set_all_states(rc == 0 ? 0 : -1);
  s.rl_channel = 0;
  // Side 0 on the link matches the rl_channel reset just above.
  link().set_side(0);
  return rc;
}

DRIVER_EXPORT int16_t Close(void) {
  const int16_t rc = link().close();
  set_all_states(-1);
  return rc;
}

DRIVER_EXPORT int16_t Set_interface_type(int16_t type) {
  switch (type) {
    // Only these interface numbers are accepted; any other value returns before the current link
    // is touched.
    case 0: case 1: case 2: case 3: case 5: case 6: case 100:
      break;
    default:
      return zkBadArgument;  // refused before anything is closed
  }
  // Changing to a different interface closes the open one first, which sets every side to -1 until
  // InitializeDriver opens again. Choosing the same interface keeps the link and the read states.
  if (type != link().interface_number()) Close();
  link().set_interface(type);
  st().interface_type = type;
  return 0;
}

DRIVER_EXPORT int16_t Get_interface_type(int16_t *type) {
  if (type == nullptr) return zkBadArgument;
  *type = link().interface_number();
  return 0;
}

DRIVER_EXPORT int16_t Set_RL_channel(int16_t channel) {
  if (channel != 0 && channel != 1) return zkBadArgument;
  st().rl_channel = channel;
  // The link is given the new side and then switched to it; a refused channel returns before
  // either step and leaves rl_channel unchanged.
  link().set_side(channel);
  link().select_side();
  return 0;
}

DRIVER_EXPORT int16_t Get_RL_channel(int16_t *channel) {
  if (channel == nullptr) return zkBadArgument;
  *channel = st().rl_channel;
  return 0;
}

DRIVER_EXPORT int16_t Get_last_interface_error(void) { return link().last_error(); }

DRIVER_EXPORT int16_t Set_extension(const char *path) {
  if (path == nullptr) return zkBadArgument;
  const int16_t rc = link().set_extension_path(path);
  // The path is kept only when the link accepted it, and snprintf truncates it to the size of
  // extension_path.
  if (rc == 0) std::snprintf(st().extension_path, sizeof st().extension_path, "%s", path);
  return rc;
}

// ---- Identification ----

DRIVER_EXPORT int16_t Detect(Veltra6_Detect_data *detect) {
  if (detect == nullptr) return zkBadArgument;
  // The connection probe answers with a code: 0 returns at once and leaves *detect untouched, 1100
  // leads to a full identity read, and 100, 200 and so on up to 1000 name another family.
  const int16_t s = engine(cmdConnected, -1);
  if (s == 0) return 0;
  Side &side = cur();
  if (s == 1100) {
    const int16_t rc = comm_detect();
    if (rc != 0) return rc;
    side.platform_id = side.detect.Platform_ID;
    side.autofit_ceiling = 0;
    *detect = side.detect;
    return 0;
  }
  // Picks the family identifier by s / 100. For example, s = 300 picks index 3, so
  // detect_family(6) is called. Index 0 is never reached, because s is at least 100 here.
  static constexpr int16_t kFamilyId[11] = {0, 1, 5, 6, 7, 9, 10, 16, 18, 19, 8};
  if (s >= 100 && s <= 1000 && s % 100 == 0) {
    const int16_t rc = detect_family(kFamilyId[s / 100]);
    *detect = side.detect;
    return rc;
  }
  *detect = side.detect;
  return s;
}

DRIVER_EXPORT int16_t Connected(void) {
  const int16_t s = engine(cmdConnected, -1);
  // Uses the same probe as Detect: 1100 counts as connected, a multiple of 100 from 100 to 1000 as
  // a different instrument, and every other answer passes through.
  if (s == 1100) return 0;
  if (s >= 100 && s <= 1000 && s % 100 == 0) return zkWrongInstrument;
  return s;
}

DRIVER_EXPORT int16_t Set_platform_id(int16_t id) {
  // Only platform id 20 is accepted.
  if (id != 20) return zkBadArgument;
  cur().platform_id = 20;
  return 0;
}

// ---- Read, load, lock ----

DRIVER_EXPORT int16_t ReadParams(void) {
  State &s = st();
  Side &side = s.cur();
  if (side.params_state < 0) return zkNotInitialized;
  // In simulation no read goes out and params_state stays as it was; the views below are still
  // built from the side's current native parameters.
  if (!link().simulation()) {
    const int16_t rc = read_and_verify(1);
    if (rc != 0) return rc;
    side.params_state = 1;
  }
  // The invalid flags are reset here and then set from validation. Get_paramsClassic and
  // Get_paramsHighLowGain each report their flag once as zkParamsFromOtherParamsMode and then
  // clear it.
  s.highlow_invalid = 0;
  s.classic_invalid = 0;
  native_to_classic(side);
  // Both views are rebuilt from the native record. The high-low view also depends on
  // high_reference, so changing that level alters this conversion.
  native_to_highlow(side, s.high_reference);
  s.classic_invalid = validate_classic(side.classic, s.param_errors, s.exptk_corrected);
  s.highlow_invalid = validate_highlow(side.highlow, s.high_reference, s.param_errors, s.exptk_corrected);
  sysclock::sleep_ms(kPauseMs);
  return 0;
}

DRIVER_EXPORT int16_t ReadConfig(void) {
  State &s = st();
  Side &side = s.cur();
  if (side.config_state < 0) return zkNotInitialized;
  // In simulation nothing is read, validated or paused, and config_state stays as it was.
  if (link().simulation()) return 0;
  const int16_t rc = read_and_verify(2);
  if (rc != 0) return rc;
  side.config_state = 1;
  validate_config(side.config, s.param_errors);
  sysclock::sleep_ms(kPauseMs);
  return 0;
}

DRIVER_EXPORT int16_t ReadMDA(void) {
  Side &side = cur();
  if (side.mda_state < 0) return zkNotInitialized;
  // There is no simulation check here, so the read is attempted in both modes.
  const int16_t rc = read_and_verify(3);
  if (rc != 0) return rc;
  side.mda_state = 1;
  sysclock::sleep_ms(kPauseMs);
  return 0;
}

static int16_t load_params(int16_t argument) {
  State &s = st();
  Side &side = s.cur();
  if (side.params_state < 0) return zkNotInitialized;
  // The current side's parameters are packed before the command is sent; rl_channel & 1 is always
  // 0 or 1.
  pack_params(s, s.rl_channel & 1);
  const int16_t rc = engine(cmdLOADParams, argument);
  // Only a successful load is remembered and followed by the pause; a failed one leaves the side's
  // records as they were.
  if (rc == 0) {
    remember_loaded_params(side);
    sysclock::sleep_ms(kPauseMs);
  }
  return rc;
}

DRIVER_EXPORT int16_t LoadParams(void) { return load_params(0); }
// Per the engine's description of its argument, -2 asks for the changed parameter pages only.
DRIVER_EXPORT int16_t LoadParamUpdates(void) { return load_params(-2); }

DRIVER_EXPORT int16_t LoadConfig(void) {
  State &s = st();
  if (s.cur().config_state < 0) return zkNotInitialized;
  pack_config(s, s.rl_channel & 1);
  return pause_if_ok(engine(cmdLOADConfig, 0));
}

DRIVER_EXPORT int16_t LoadMDA(void) {
  State &s = st();
  if (s.cur().mda_state < 0) return zkNotInitialized;
  // The MDA must have been read (mda_state 1) before it is loaded; a side still at 0 answers
  // zkNotRead.
  if (s.cur().mda_state < 1) return zkNotRead;
  pack_mda(s, s.rl_channel & 1);
  return pause_if_ok(engine(cmdLOADMDA, 0));
}

DRIVER_EXPORT int16_t LockParams(void) {
  if (cur().params_state < 0) return zkNotInitialized;
  return pause_if_ok(engine(cmdLOCKParams, -1));
}

DRIVER_EXPORT int16_t LockConfig(void) {
  if (cur().config_state < 0) return zkNotInitialized;
  return pause_if_ok(engine(cmdLOCKConfig, -1));
}

DRIVER_EXPORT int16_t LockMDA(void) {
  if (cur().mda_state < 0) return zkNotInitialized;
  return pause_if_ok(engine(cmdLOCKMDA, -1));
}

namespace {

using Step = int16_t (*)(void);

// Runs the steps in order and stops at the first non-zero code, which it returns; a list in which
// every step succeeds returns 0.
int16_t run_steps(std::initializer_list<Step> steps) {
  int16_t rc = 0;
  for (Step step : steps) {
    rc = step();
    if (rc != 0) break;
  }
  return rc;
}

}  // namespace

DRIVER_EXPORT int16_t Read(int16_t page) {
  switch (page) {
    // Parameters are read first, then configuration, then MDA; a failure stops the remaining
    // steps.
    case passAll: return run_steps({ReadParams, ReadConfig, ReadMDA});
    case passParamsAndConfig: return run_steps({ReadParams, ReadConfig});
    case passMDA: return ReadMDA();
    case passParams: return ReadParams();
    case passConfig: return ReadConfig();
    default: return zkBadArgument;
  }
}

DRIVER_EXPORT int16_t Load(int16_t page) {
  switch (page) {
    case loadProgramUpdates: return LoadParamUpdates();
    // The MDA is loaded first, so a side whose MDA was never read stops here with zkNotRead and
    // sends neither parameters nor configuration.
    case passAll: return run_steps({LoadMDA, LoadParams, LoadConfig});
    case passParamsAndConfig: return run_steps({LoadParams, LoadConfig});
    case passMDA: return LoadMDA();
    case passParams: return LoadParams();
    case passConfig: return LoadConfig();
    default: return zkBadArgument;
  }
}

DRIVER_EXPORT int16_t Lock(int16_t page) {
  switch (page) {
    case passAll: return run_steps({LockParams, LockConfig, LockMDA});
    case passParamsAndConfig: return run_steps({LockParams, LockConfig});
    case passMDA: return LockMDA();
    case passParams: return LockParams();
    case passConfig: return LockConfig();
    default: return zkBadArgument;
  }
}

// ---- Records ----

DRIVER_EXPORT int16_t Get_config(int16_t version, Veltra6_Config *config) {
  // The version is checked before the pointer, so a wrong version with a null pointer answers
  // zkInvalidVersion.
  if (version != 1) return zkInvalidVersion;
  if (config == nullptr) return zkBadArgument;
  *config = cur().config;
  return 0;
}

DRIVER_EXPORT int16_t Set_config(int16_t version, Veltra6_Config *config) {
  if (version != 1) return zkInvalidVersion;
  if (config == nullptr) return zkBadArgument;
  // The record is stored even when validation reports errors; the validation code is returned and
  // the errors are queued in param_errors.
  const int16_t rc = validate_config(*config, st().param_errors);
  cur().config = *config;
  return rc;
}

DRIVER_EXPORT int16_t Get_paramsClassic(int16_t version, Veltra6_ParamsClassic *params) {
  if (version != 1) return zkInvalidVersion;
  if (params == nullptr) return zkBadArgument;
  State &s = st();
  *params = s.cur().classic;
  // Reading a view marks it as the caller's current one; AutoFit uses this flag to choose which
  // view rebuilds the native parameters.
  s.view_is_highlow = false;
  // The flag is reported only once: a second call right after this one returns 0.
  if (s.classic_invalid != 0) {
    s.classic_invalid = 0;
    return zkParamsFromOtherParamsMode;
  }
  return 0;
}

DRIVER_EXPORT int16_t Get_paramsHighLowGain(int16_t version, Veltra6_ParamsHighLowGain *params) {
  if (version != 1) return zkInvalidVersion;
  if (params == nullptr) return zkBadArgument;
  State &s = st();
  s.view_is_highlow = true;
  *params = s.cur().highlow;
  if (s.highlow_invalid != 0) {
    s.highlow_invalid = 0;
    return zkParamsFromOtherParamsMode;
  }
  return 0;
}

DRIVER_EXPORT int16_t Set_paramsClassic(int16_t version, Veltra6_ParamsClassic *params) {
  if (version != 1) return zkInvalidVersion;
  if (params == nullptr) return zkBadArgument;
  State &s = st();
  s.view_is_highlow = false;
  // The flag is cleared first, so only a correction made during this validation changes the result
  // code.
  s.exptk_corrected = false;
  int16_t rc = validate_classic(*params, s.param_errors, s.exptk_corrected);
  // A failed validation during which exptk_corrected was set is reported as
  // zkExpTkSetOverCompTkError instead of the plain validation code.
  if (rc != 0 && s.exptk_corrected) rc = zkExpTkSetOverCompTkError;
  // The record is stored and converted to native parameters whatever validation returned.
  s.cur().classic = *params;
  classic_to_native(s.cur());
  return rc;
}

DRIVER_EXPORT int16_t Set_paramsHighLowGain(int16_t version, Veltra6_ParamsHighLowGain *params) {
  if (version != 1) return zkInvalidVersion;
  if (params == nullptr) return zkBadArgument;
  State &s = st();
  s.view_is_highlow = true;
  s.exptk_corrected = false;
  int16_t rc = validate_highlow(*params, s.high_reference, s.param_errors, s.exptk_corrected);
  if (rc != 0 && s.exptk_corrected) rc = zkExpTkSetOverCompTkError;
  s.cur().highlow = *params;
  // The conversion uses the current high_reference, so the same view gives different native values
  // at another reference level.
  highlow_to_native(s.cur(), s.high_reference);
  return rc;
}

DRIVER_EXPORT int16_t Get_MDA(int16_t PassCode, int16_t version, Veltra6_MDA *mda) {
  if (version != 1) return zkInvalidVersion;
  if (mda == nullptr) return zkBadArgument;
  // Pass codes compare as unsigned 16-bit values, so a caller passing -1 matches a stored code of
  // 65535.
  if (static_cast<uint16_t>(PassCode) != st().pass_code) return zkBadArgument;
  *mda = cur().mda;
  return 0;
}

DRIVER_EXPORT int16_t Set_MDA(int16_t version, const Veltra6_MDA *mda) {
  if (version != 1) return zkInvalidVersion;
  if (mda == nullptr) return zkBadArgument;
  if (static_cast<uint16_t>(mda->PassCode) != st().pass_code) return zkBadArgument;
  // Only the identity fields, the pass code and MANF_reserve are copied; the rest of the stored
  // MDA keeps its values.
  Veltra6_MDA &m = cur().mda;
  m.LayoutVersion = mda->LayoutVersion;
  m.ManufacturerID = mda->ManufacturerID;
  m.ModelID = mda->ModelID;
  m.PassCode = mda->PassCode;
  std::memcpy(m.MANF_reserve, mda->MANF_reserve, sizeof m.MANF_reserve);
  return 0;
}

DRIVER_EXPORT int16_t Set_PassCode(int16_t CurrentPassCode, int16_t NewPassCode) {
  if (static_cast<uint16_t>(CurrentPassCode) != st().pass_code) return zkBadArgument;
  // The new code is stored as an unsigned 16-bit value; nothing is sent to the device.
  st().pass_code = static_cast<uint16_t>(NewPassCode);
  return 0;
}

DRIVER_EXPORT int16_t Get_Auto_Save_Flag(int16_t *flag) {
  if (flag == nullptr) return zkBadArgument;
  *flag = cur().auto_save;
  return 0;
}

DRIVER_EXPORT int16_t Set_Auto_Save_Flag(int16_t enableFlag) {
  if (enableFlag != 0 && enableFlag != 1) return zkBadArgument;
  cur().auto_save = enableFlag;
  return 0;
}

DRIVER_EXPORT int16_t Get_HighLow_HighReference(int16_t *level) {
  if (level == nullptr) return zkBadArgument;
  *level = st().high_reference;
  return 0;
}

DRIVER_EXPORT int16_t Set_HighLow_HighReference(int16_t level) {
  // The accepted range is 70 to 90 inclusive.
  if (level < 70 || level > 90) return zkBadArgument;
  st().high_reference = level;
  return 0;
}

// ---- Programs, tones, the aid's state ----

DRIVER_EXPORT int16_t Audio_on(int16_t program) {
  // The program is checked and stored first, so the frame carries the program asked for and
  // the model never reads outside its slots; a send that fails puts the old program back.
  if (!valid_program(program)) return zkBadArgument;
  Side &side = cur();
  if (side.params_state < 0) return zkNotInitialized;
  // Both values are saved separately, so a failed send restores each one to exactly what it held.
  const int16_t previous = side.active_program;
  const int16_t previous_word = side.params.ActiveProgram;
  set_active_program_word(program);
  const int16_t rc = engine(cmdAUDIO_ON, -1);
  if (rc != 0) {
    side.active_program = previous;
    side.params.ActiveProgram = previous_word;
  }
  return rc;
}

DRIVER_EXPORT int16_t Set_active_program(int16_t program) {
  if (!valid_program(program)) return zkBadArgument;
  // The program is stored here and again in Audio_on, which then sends it.
  set_active_program_word(program);
  return Audio_on(program);
}

DRIVER_EXPORT int16_t SetProgram(int16_t program) {
  if (!valid_program(program)) return zkBadArgument;
  // Only the stored program changes; no command is sent.
  set_active_program_word(program);
  return 0;
}

DRIVER_EXPORT int16_t Get_active_program(int16_t *program) {
  if (program == nullptr) return zkBadArgument;
  *program = cur().active_program;
  return 0;
}

DRIVER_EXPORT int16_t Mute(void) { return engine(cmdMute, -1); }

DRIVER_EXPORT int16_t GetEEPROMData(void) { return engine(cmdGetEEPROMData, -1); }

DRIVER_EXPORT int16_t Set_Active_VC_Position(int16_t position) {
  Side &side = cur();
  // A VC_Mode below 1 refuses every position.
  if (side.config.VC_Mode < 1) return zkBadArgument;
  // Positions run from 0 to the current configuration's max_vc_position inclusive.
  if (position < 0 || position > max_vc_position(side.config)) return zkBadArgument;
  const int16_t rc = engine(cmdSetVCActivePosition, position);
  // The stored position changes only after a command that succeeded.
  if (rc == 0) side.params.VcPosition = position;
  return rc;
}

DRIVER_EXPORT int16_t TestTone(int16_t numBeeps) {
  // One to four beeps.
  if (numBeeps < 1 || numBeeps > 4) return zkBadArgument;
  return engine(cmdTestTone, numBeeps);
}

DRIVER_EXPORT int16_t SetValidationMode(int16_t Mode) {
  if (Mode != 0 && Mode != 1) return zkBadArgument;
  return engine(cmdSetValidationMode, Mode);
}

DRIVER_EXPORT int16_t PlayValidationTone(int16_t Freq, int16_t level, int16_t Duration) {
  // The frequency index runs from 0 to 7 and the level from 0 to 10; Duration only has to be
  // non-negative.
  if (Freq < 0 || Freq > 7 || level < 0 || level > 10 || Duration < 0) return zkBadArgument;
  return play_validation_tone_frame(Freq, level, Duration);
}

// ---- Model ----

DRIVER_EXPORT int16_t Set_mic_response(const Veltra6_Response *response) {
  if (response == nullptr) return zkBadArgument;
  // Copies as many bytes as the side's mic_response holds from the caller's element array.
  std::memcpy(cur().mic_response, response->element, sizeof cur().mic_response);
  return 0;
}

DRIVER_EXPORT int16_t Set_rec_response(const Veltra6_Response *response) {
  if (response == nullptr) return zkBadArgument;
  std::memcpy(cur().rec_response, response->element, sizeof cur().rec_response);
  return 0;
}

DRIVER_EXPORT int16_t SetRec_Saturation(float Sat_level) {
  // A level of zero, below zero or not finite would break the output limit.
  if (!std::isfinite(Sat_level) || Sat_level <= 0.0f) return zkBadArgument;
  cur().rec_saturation = Sat_level;
  return 0;
}

DRIVER_EXPORT int16_t Get_FR_array(int16_t input_level, Veltra6_Response *response) {
  if (response == nullptr) return zkBadArgument;
  State &s = st();
  // The response is computed into State's shared response buffer and then copied to the caller;
  // input_level is passed through without a range check.
  compute_response(s.cur(), input_level, s.response);
  std::memcpy(response->element, s.response, sizeof response->element);
  return 0;
}

DRIVER_EXPORT int16_t Set_Autofit_Matrix_gain_ceiling(int16_t ceiling) {
  // 0 to 47 inclusive.
  if (ceiling < 0 || ceiling > 47) return zkBadArgument;
  cur().autofit_ceiling = ceiling;
  return 0;
}

DRIVER_EXPORT int16_t Get_Autofit_Matrix_gain_ceiling(int16_t *ceiling) {
  if (ceiling == nullptr) return zkBadArgument;
  *ceiling = cur().autofit_ceiling;
  return 0;
}

DRIVER_EXPORT int16_t AutoFit(int16_t Datversion, int16_t ManID, const Veltra6_Target *target) {
  if (target == nullptr) return zkBadArgument;
  State &s = st();
  Side &side = s.cur();
  side.target = *target;
  // auto_fit is told which view the caller last used. Afterwards both views are rebuilt from the
  // native record and validated; their results reach only param_errors and exptk_corrected, and
  // the call returns 0.
  auto_fit(side, s.view_is_highlow);
  native_to_classic(side);
  native_to_highlow(side, s.high_reference);
  validate_classic(side.classic, s.param_errors, s.exptk_corrected);
  validate_highlow(side.highlow, s.high_reference, s.param_errors, s.exptk_corrected);
  // The native record is rebuilt from the view the caller last used, so after validation it
  // matches that view.
  if (s.view_is_highlow) highlow_to_native(side, s.high_reference);
  else classic_to_native(side);
  return 0;
}

DRIVER_EXPORT int16_t SetToTest(int16_t Datversion, int16_t ManID) {
  Side &side = cur();
  NativeParams &n = side.params;
  // Programs 0 to 3 get the same fixed values for every band, every channel and each tail field
  // listed.
  for (int p = 0; p < 4; ++p) {
    for (int b = 0; b < kBands; ++b) n.BEQ_gain[b][p] = 20;
    for (int c = 0; c < kChannels; ++c) {
      n.ExpTK[c][p] = 0;
      n.Gain[c][p] = 0;
      n.MPO[c][p] = 1;
      n.Ratio(c, p) = 1.0f;
      n.TK[c][p] = 1;
    }
    n.tail[kExpAttack][p] = 1;
    n.tail[kExpRatio][p] = 0;
    n.tail[kExpRelease][p] = 1;
    n.tail[kFbcEnable][p] = 0;
    n.tail[kInputMux][p] = 0;
    n.tail[kMatrixGain][p] = 12;
    n.tail[kMpoAttack][p] = 2;
    n.tail[kMpoRelease][p] = 2;
    n.tail[kNoiseReduction][p] = 0;
    n.tail[kPreampGain0][p] = 4;
    n.tail[kPreampGain1][p] = 4;
    for (int i = 0; i < 6; ++i) n.tail[kTimeConstants1 + i][p] = 7;
  }
  // The configuration is value-initialized first, so every field not set below is zero.
  side.config = Veltra6_Config{};
  side.config.Low_Battery_Warning = 1;
  side.config.Power_On_Level = 3;
  side.config.Tone_Frequency = 1;
  side.config.Tone_Level = 1;
  side.config.VC_DigitalStepSize = 4;
  return 0;
}

// ---- Errors, names, callbacks ----

DRIVER_EXPORT int16_t GetNextParamError(char *paramName, char *errorDescription) {
  if (paramName == nullptr || errorDescription == nullptr) return zkBadArgument;
  // Writes the next queued error into the two caller buffers.
  return st().param_errors.get_next(paramName, errorDescription);
}

DRIVER_EXPORT int16_t haveAnyParamErrors(void) { return st().param_errors.have_any(); }

DRIVER_EXPORT int16_t getParameterNames(int32_t index, char *text) {
  if (index > 61) return zkBadArgument;
  if (text == nullptr) return zkBadArgument;
  std::strcpy(text, "hellow");
  return 0;
}

// The bridge answers with the pointer it stored; a pointer is no result code, so a
// registration that the bridge took answers 0.
DRIVER_EXPORT int16_t SetSystemErrorCallback(Veltra6_SystemErrorCallback callback) {
  // The slot is emptied before the new callback is registered; the registration counts as taken
  // only when the bridge answers with the same pointer.
  nl_setSystemErrorCallback(nullptr);
  return nl_setSystemErrorCallback(callback) == callback ? 0 : zkProgrammerError;
}

DRIVER_EXPORT int16_t SetBatteryStatusCallback(Veltra6_BatteryStatusCallback callback) {
  nl_setBatteryStatusCallback(nullptr);
  return nl_setBatteryStatusCallback(callback) == callback ? 0 : zkProgrammerError;
}

DRIVER_EXPORT int16_t SetPowerOffCallback(Veltra6_PowerOffCallback callback) {
  nl_setPowerOffCallback(nullptr);
  return nl_setPowerOffCallback(callback) == callback ? 0 : zkProgrammerError;
}

DRIVER_EXPORT int16_t SetChannelErrorCallback(Veltra6_ChannelErrorCallback callback) {
  nl_setChannelErrorCallback(nullptr);
  return nl_setChannelErrorCallback(callback) == callback ? 0 : zkProgrammerError;
}
