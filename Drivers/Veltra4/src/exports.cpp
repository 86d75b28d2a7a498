// The exported functions of the Veltra4 driver.
#include <cstring>

#include "Veltra4.h"
#include "drivers_common/response_model.h"
#include "drivers_common/shared_exports.h"
#include "drivers_common/trace.h"
#include "v4.h"

using namespace v4;
namespace shared = dcommon::shared;

namespace {

// Every record getter and setter checks the version before the pointer, so a call with a wrong
// version and a null record reports zkInvalidVersion.
constexpr int16_t kVersion = 1;

// A function-local static built on first use and shared by every exported function; it holds the
// state of both sides.
Core& core() {
  static Core c;
  return c;
}
// Index of the side currently selected on the link; the exported functions use it to pick the
// per-side records.
int sd() { return core().side(); }

// The trace file is named when the library is loaded; nothing here writes to it.
[[gnu::constructor]] void name_trace_file() { dcommon::set_log_file_name("lVeltra4_dll.log"); }

}  // namespace

// ---- Life cycle and interface -------------------------------------------------------------

int16_t InitializeDriver(void) {
  // Errors are cleared and defaults rebuilt for both sides before the link is opened, so a failed
  // open still leaves default records behind.
  Core& c = core();
  c.errors.clear();
  c.init_defaults();
  const int16_t r = c.link.open();
  // State 0 means opened but not yet read, and -1 means not initialised. Read and Lock refuse -1,
  // and Load refuses manufacturer data in state 0 with zkNotRead until a Read has set it to 1.
  const int16_t state = r == 0 ? 0 : -1;
  c.open_state[0] = c.open_state[1] = c.mda_state[0] = c.mda_state[1] = state;
  return r;
}

int16_t Close(void) {
  Core& c = core();
  const int16_t r = c.link.close();
  // All four states become -1 whatever close returns, so Read, Load and Lock answer
  // zkNotInitialized until InitializeDriver runs again.
  c.open_state[0] = c.open_state[1] = c.mda_state[0] = c.mda_state[1] = -1;
  return r;
}

int16_t Set_interface_type(int16_t type) {
  if (type != typeHipro && type != typeSimulation && type != typeNoahlink && type != typeEMiniTec &&
      type != typeExtension)
    return zkBadArgument;
  // Choosing a different interface closes the current link first, which also resets the open
  // states. Choosing the same type leaves the link and states untouched.
  if (type != core().link.interface_number()) Close();
  core().link.set_interface(type);
  return zkOK;
}

int16_t Get_interface_type(int16_t* type) { return shared::get_interface_type(core().link, type); }
int16_t Get_last_interface_error(void) { return shared::get_last_interface_error(core().link); }
int16_t Set_extension(const char* path) { return shared::set_extension(core().link, path); }

int16_t Set_RL_channel(int16_t channel) {
  if (channel != channelLeft && channel != channelRight) return zkBadArgument;
  // The side is stored before the link is asked to select it, so it stays changed even when
  // select_side returns an error.
  core().link.set_side(channel);
  return core().link.select_side();
}

int16_t Get_RL_channel(int16_t* channel) { return shared::get_rl_channel(core().link, channel); }

// Only kPlatformId is accepted, and nothing is stored.
int16_t Set_platform_id(int16_t id) { return id == kPlatformId ? zkOK : zkBadArgument; }

// ---- Identification -----------------------------------------------------------------------

int16_t Detect(Generic_Detect_data* record) {
  bool own = false;
  const int16_t r = core().identify(record, &own);
  // own is true only when the aid reported the Veltra4 status and the DETECT exchange succeeded;
  // only then is this side's AutoFit gain ceiling reset to 0.
  if (r == 0 && own) core().sides.ceiling[sd()] = 0;
  return r;
}

int16_t Connected(void) { return core().connected(); }

// ---- Read, load, lock and single commands ---------------------------------------------------

int16_t Read(int16_t section) { return core().read(section); }
int16_t Load(int16_t section) { return core().load(section); }
int16_t Lock(int16_t section) { return core().lock(section); }
// Commands that take no argument pass -1.
int16_t Mute(void) { return core().comm_via_programmer(cmdMute, -1); }
int16_t GetEEPROMData(void) { return core().comm_via_programmer(cmdGetEEPROMData, -1); }
int16_t TestTone(int16_t numBeeps) { return core().comm_via_programmer(cmdTestTone, numBeeps); }
int16_t Set_Active_VC_Position(int16_t position) { return core().set_active_vc_position(position); }

// ---- Programs -----------------------------------------------------------------------------

int16_t Audio_on(int16_t active_program) { return core().audio_on(active_program); }
int16_t SetProgram(int16_t program) { return core().select_program(program); }

int16_t Set_active_program(int16_t program) {
  // In simulation only the local active program changes. Otherwise audio_on also requires an
  // initialised side and sends AUDIO_ON.
  if (core().link.simulation()) return core().select_program(program);
  return core().audio_on(program);
}

int16_t Get_active_program(int16_t* program) {
  if (program == nullptr) return zkBadArgument;
  *program = core().active_program[sd()];
  return zkOK;
}

// ---- Records ------------------------------------------------------------------------------

int16_t Get_params(int16_t dllversion, Veltra4_Params* params) {
  if (dllversion != kVersion) return zkInvalidVersion;
  if (params == nullptr) return zkBadArgument;
  *params = core().params[sd()];
  return zkOK;
}

int16_t Set_params(int16_t dllversion, Veltra4_Params* params) {
  if (dllversion != kVersion) return zkInvalidVersion;
  if (params == nullptr) return zkBadArgument;
  return core().set_params(*params);
}

int16_t Get_config(int16_t dllversion, Veltra4_Config* config) {
  if (dllversion != kVersion) return zkInvalidVersion;
  if (config == nullptr) return zkBadArgument;
  *config = core().config[sd()];
  return zkOK;
}

int16_t Set_config(int16_t dllversion, Veltra4_Config* config) {
  if (dllversion != kVersion) return zkInvalidVersion;
  if (config == nullptr) return zkBadArgument;
  return core().set_config(*config);
}

int16_t Get_MDA(int32_t PassCode, int16_t version, Veltra4_MDA* MDAparams) {
  if (version != kVersion) return zkInvalidVersion;
  if (MDAparams == nullptr) return zkBadArgument;
  return core().get_mda(PassCode, *MDAparams);
}

int16_t Set_MDA(int16_t version, const Veltra4_MDA* MDAparams) {
  if (version != kVersion) return zkInvalidVersion;
  if (MDAparams == nullptr) return zkBadArgument;
  return core().set_mda(*MDAparams);
}

int16_t Set_PassCode(int32_t CurrentPassCode, int32_t NewPassCode) {
  return core().set_pass_code(CurrentPassCode, NewPassCode);
}

// Both arguments are ignored; the current side's records and active program are reset by
// set_to_test.
int16_t SetToTest(int16_t, int16_t) {
  const int side = sd();
  set_to_test(core().params[side], core().config[side], core().active_program[side]);
  return zkOK;
}

// ---- Model and AutoFit ----------------------------------------------------------------------

int16_t Get_FR_array(int16_t input_level, Veltra4_Response* response) {
  if (response == nullptr) return zkBadArgument;
  // The response is computed at the given input level for the current side's active program, then
  // the whole element array is copied out.
  core().compute_response(input_level);
  std::memcpy(response->element, core().response, sizeof response->element);
  return zkOK;
}

// Datversion and ManID are ignored. The target must be stored first, because auto_fit reads
// target[side()].
int16_t AutoFit(int16_t /*Datversion*/, int16_t /*ManID*/, Veltra4_Target* target_params) {
  if (target_params == nullptr) return zkBadArgument;
  core().target[sd()] = *target_params;
  core().auto_fit();
  return zkOK;
}

int16_t Set_mic_response(const Veltra4_Response* mic_array) {
  // A null array is passed on as a null element pointer; the shared helper decides what that
  // means.
  return shared::set_mic_response(core().link, core().sides, mic_array ? mic_array->element : nullptr);
}

int16_t Set_rec_response(const Veltra4_Response* rec_array) {
  return shared::set_rec_response(core().link, core().sides, rec_array ? rec_array->element : nullptr);
}

// The saturation level is kept per side and feeds the response model of that side only.
int16_t SetRec_Saturation(float Sat_level) { return shared::set_rec_saturation(core().rec_saturation[sd()], Sat_level); }

int16_t Get_Autofit_Matrix_gain_ceiling(int16_t* ceiling) {
  return shared::get_ceiling(core().link, core().sides, ceiling);
}

int16_t Set_Autofit_Matrix_gain_ceiling(int16_t ceiling) {
  return shared::set_ceiling(core().link, core().sides, ceiling);
}

// ---- Parameter errors and NOAHlink callbacks --------------------------------------------------

int16_t GetNextParamError(char* paramName, char* errorDescription) {
  // The list read here is the one filled by validation in Set_params, Set_config and Read.
  return shared::get_next_param_error(core().errors, paramName, errorDescription);
}

int16_t haveAnyParamErrors(void) { return shared::have_any_param_errors(core().errors); }

int16_t SetSystemErrorCallback(SystemErrorCallback callback) { return shared::set_system_error_callback(callback); }
int16_t SetBatteryStatusCallback(BatteryStatusCallback callback) {
  return shared::set_battery_status_callback(callback);
}
int16_t SetPowerOffCallback(PowerOffCallback callback) { return shared::set_power_off_callback(callback); }
int16_t SetChannelErrorCallback(ChannelErrorCallback callback) { return shared::set_channel_error_callback(callback); }
