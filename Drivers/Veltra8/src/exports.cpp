// The exported functions of the Veltra8 driver.
#include <cmath>
#include <cstring>

#include "driver_api/write_guard.h"
#include "drivers_common/shared_exports.h"
#include "identity/identity.h"
#include "link.h"
#include "pelvox/pelvox.h"
#include "sysclock/clock.h"
#include "v8.h"

using namespace v8;

namespace {

constexpr int16_t kVersion = 1;
// Read and Load sleep for this long, and only when they succeed.
constexpr uint32_t kPauseMs = 100;
// TestPrompt waits numBeeps x 500 + 200 ms; more beeps than this would block for seconds.
constexpr int16_t kMaxBeeps = 9;

// Commands go out with the platform id stored for the current side.
int16_t engine(int32_t command, int16_t argument) {
  return comm_via_programmer(command, argument, st().platform_id[side()]);
}

void pause_after(int16_t result) {
  if (result == 0) sysclock::sleep_ms(kPauseMs);
}

// InitializeDriver sets the side state to 0 or -1, a successful full Read sets it to 1, and Close
// sets it to -1. Read, Load, Lock and Audio_on refuse to run while it is negative.
bool open_side() { return st().side_state[side()] >= 0; }

}  // namespace

// ---- Life cycle and interface -------------------------------------------------------------

int16_t InitializeDriver(void) {
  State& s = st();
  init_defaults();
  // The interface type stored before this call is the one opened, so Set_interface_type must come
  // first.
  link().set_interface(static_cast<int16_t>(s.interface_type));
  const int16_t r = link().open();
  // Both sides share the one open result.
  s.side_state[0] = s.side_state[1] = r == 0 ? 0 : -1;
  s.rl_channel = 0;
  link().set_side(0);
  return r;
}

int16_t Close(void) {
  State& s = st();
  const int16_t r = link().close();
  // Both sides are marked closed even when the link's close fails.
  s.side_state[0] = s.side_state[1] = -1;
  return r;
}

int16_t Set_interface_type(int16_t type) {
  State& s = st();
  if (type != kIfHipro && type != kIfCard && type != kIfSimulation && type != kIfNoahlink &&
      type != kIfEMiniTec && type != kIfExtension)
    return zkBadArgument;
  // Changing the type closes the link and marks both sides closed, so InitializeDriver is needed
  // again. Setting the same type keeps the link open.
  if (type != s.interface_type) Close();
  s.interface_type = type;
  link().set_interface(type);
  return zkOK;
}

int16_t Get_interface_type(int16_t* type) {
  if (!type) return zkBadArgument;
  *type = static_cast<int16_t>(st().interface_type);
  return zkOK;
}

int16_t Set_RL_channel(int16_t channel) {
  // Only 0 and 1 are valid channels.
  if (channel != 0 && channel != 1) return zkBadArgument;
  st().rl_channel = channel;
  link().set_side(channel);
  link().select_side();
  return zkOK;
}

int16_t Get_RL_channel(int16_t* channel) {
  if (!channel) return zkBadArgument;
  *channel = st().rl_channel;
  return zkOK;
}

int16_t Get_last_interface_error(void) { return dcommon::shared::get_last_interface_error(link()); }

int16_t Set_extension(const char* path) {
  if (!path) return zkBadArgument;
  const int16_t r = link().set_extension_path(path);
  // The path is stored only when the link accepts it. strncpy is bounded by the buffer, and the
  // last byte is forced to a terminator, so a longer path is kept truncated.
  if (r == 0) {
    std::strncpy(st().extension_path, path, sizeof st().extension_path - 1);
    st().extension_path[sizeof st().extension_path - 1] = '\0';
  }
  return r;
}

// ---- Identification -----------------------------------------------------------------------

int16_t Detect(veltra8::Generic_Detect_data* record) {
  State& s = st();
  const int sd = side();
  // The -1 argument has no use for cmdConnected.
  const int16_t status = engine(cmdConnected, -1);
  trace("Detect(): comm_via_programmer() returns %d\n", status);
  // A zero status returns at once, without filling the record.
  if (status == 0) return 0;
  // 1300 is a Veltra8 aid: its identity pages are read and its platform id is adopted for this
  // side.
  if (status == 1300) {
    const int16_t r = comm_detect(kPlatformId);
    if (r != 0) return r;
    s.platform_id[sd] = s.detect[sd].Platform_ID;
    if (record) *record = s.detect[sd];
    return 0;
  }
  int16_t result = status;
  const int16_t id = identity::status_to_platform_id(status);
  // Any other family with a status in 100..1200 and a known platform id is identified through that
  // family's own command. The record is copied out even when this fails.
  if (status >= 100 && status <= 1200 && id != 0) result = detect_family(id);
  if (record) *record = s.detect[sd];
  return result;
}

int16_t Connected(void) {
  const int16_t s = engine(cmdConnected, -1);
  if (s == 1300) return 0;
  // Multiples of 100 in 100..1200 become zkWrongInstrument, for example 700. Other values pass
  // through unchanged, for example 250.
  if (s >= 100 && s <= 1200 && s % 100 == 0) return zkWrongInstrument;
  return s;
}

int16_t Set_platform_id(int16_t id) {
  if (id != kPlatformId) return zkBadArgument;
  st().platform_id[side()] = kPlatformId;
  return zkOK;
}

int16_t isConnectedStealth(void) {
  // Outside a HiPro interface, or without a HiPro object, this reports 0 rather than an error.
  if (st().interface_type != kIfHipro || !link().hipro()) return 0;
  return link().hipro()->io_voltage_present();
}

// ---- Read, load, lock -------------------------------------------------------------------------

int16_t Read(int16_t page) {
  State& s = st();
  const int sd = side();
  if (!open_side()) return zkNotInitialized;
  int16_t r;
  // readManf reads the identity pages instead of the image, and it does not mark the side as read.
  if (page == readManf) {
    r = comm_detect(s.platform_id[sd]);
  } else {
    r = read_all(page);
    if (r == 0) s.side_state[sd] = 1;
  }
  pause_after(r);
  return r;
}

int16_t Load(int16_t page) {
  State& s = st();
  if (!open_side()) return zkNotInitialized;
  // The image is rebuilt from the current params and config before the load. The loadUpdates plan
  // compares this fresh image with the last one written.
  pack_load_pages(s.platform_id[side()]);
  const int16_t r = engine(cmdLOAD, page);
  // After a successful load, the image sent becomes the baseline for the next loadUpdates.
  if (r == 0) remember_aid_image();
  pause_after(r);
  return r;
}

int16_t Lock(void) {
  if (!open_side()) return zkNotInitialized;
  pack_load_pages(st().platform_id[side()]);
  return engine(cmdLOCK, -1);
}

// ---- Records --------------------------------------------------------------------------------

int16_t Get_params(int16_t dllversion, veltra8::Veltra8_Params* params) {
  // The dllversion must equal kVersion, or zkInvalidVersion is returned.
  if (dllversion != kVersion) return zkInvalidVersion;
  if (!params) return zkBadArgument;
  *params = st().params[side()];
  return zkOK;
}

// The value the last Set_params or Set_config refused.
static driver_api::RefusedValue& refused() {
  // One value is shared by both sides. Each Set_params and Set_config first resets it, so it
  // describes only the last refusal.
  static driver_api::RefusedValue value{};
  return value;
}

int16_t Get_refused_value(driver_api::RefusedValue* out) {
  if (!out) return zkBadArgument;
  *out = refused();
  return zkOK;
}

int16_t Set_params(int16_t dllversion, const veltra8::Veltra8_Params* params) {
  refused() = {};
  if (dllversion != kVersion) return zkInvalidVersion;
  if (!params) return zkBadArgument;
  // Clamping works on a copy, so a refused record leaves the stored params unchanged.
  Veltra8_Params copy = *params;
  if (clamp_params(copy, 0, &refused()) != 0) return zkBadArgument;
  st().params[side()] = copy;
  return zkOK;
}

int16_t Get_config(int16_t dllversion, veltra8::Veltra8_Config* config) {
  if (dllversion != kVersion) return zkInvalidVersion;
  if (!config) return zkBadArgument;
  *config = st().config[side()];
  return zkOK;
}

int16_t Set_config(int16_t dllversion, const veltra8::Veltra8_Config* config) {
  refused() = {};
  if (dllversion != kVersion) return zkInvalidVersion;
  if (!config) return zkBadArgument;
  Veltra8_Config& stored = st().config[side()];
  Veltra8_Config in = *config;
  if (clamp_config(in, 0, &refused()) != 0) return zkBadArgument;
  // The algorithm versions, platform id and checksum are never taken from the caller; they are
  // restored from the stored record.
  const Veltra8_Config kept = stored;
  stored = in;
  stored.AlgVer_Major = kept.AlgVer_Major;
  stored.AlgVer_Minor = kept.AlgVer_Minor;
  stored.PlatformID = kept.PlatformID;
  stored.reserved2 = kept.reserved2;
  // The calibration fields take the caller's values only when test carries the write guard.
  // Otherwise the stored ones are kept.
  if (static_cast<uint16_t>(in.test) != DRIVER_CAL_WRITE_GUARD) {
    stored.reserved1 = kept.reserved1;
    stored.Cal_Input = kept.Cal_Input;
    stored.Dir_Spacing = kept.Dir_Spacing;
    stored.Mic_Cal = kept.Mic_Cal;
  }
  // The guard is cleared, so it is never kept in the stored record.
  stored.test = 0;
  return zkOK;
}

int16_t Get_Voice_Prompt_Language(int16_t* language) {
  if (!language) return zkBadArgument;
  *language = st().vp_language[side()];
  return zkOK;
}

// ---- Programs, tones and prompts -------------------------------------------------------------

int16_t Audio_on(int16_t program) {
  if (!open_side()) return zkNotInitialized;
  if (program < 0 || program > 4) return zkBadArgument;
  // The program is stored before the exchange because convert_to_bit_array sends active_program +
  // 1 in bits 16-19. For example, program 2 goes out as 3.
  st().active_program[side()] = program;
  return engine(cmdAUDIO_ON, -1);
}

int16_t Set_active_program(int16_t program) {
  if (program < 0 || program > 4) return zkBadArgument;
  st().active_program[side()] = program;
  // Audio_on checks the range and stores the program again. The aid's result is returned.
  return Audio_on(program);
}

int16_t SetProgram(int16_t program) {
  if (program < 0 || program > 4) return zkBadArgument;
  st().active_program[side()] = program;
  // This only stores the program for later commands; nothing is sent to the aid.
  return zkOK;
}

int16_t Get_active_program(int16_t* program) {
  if (!program) return zkBadArgument;
  *program = st().active_program[side()];
  return zkOK;
}

int16_t Mute(void) { return engine(cmdMute, -1); }

int16_t GetEEPROMData(void) { return engine(cmdGetEEPROMData, -1); }

int16_t SetValidationMode(int16_t Mode) {
  if (Mode != 0 && Mode != 1) return zkBadArgument;
  // The mode travels as the page number of the frame.
  return engine(cmdSetValidationMode, Mode);
}

int16_t PlayTone(int16_t Freq, int16_t Level, int16_t Duration) {
  // Duration has no upper bound.
  if (Freq < 0 || Freq > 7 || Level < 0 || Level > 16 || Duration < 0) return zkBadArgument;
  return play_tone_frame(Freq, Level, Duration);
}

int16_t SetActive_VCPos(int16_t VC_Position) {
  if (VC_Position < 0 || VC_Position > 31) return zkBadArgument;
  // The position goes out as the page number. Positions 16..31 set bit 15 of the frame.
  const int16_t r = engine(cmdSetActive_VCPos, VC_Position);
  // The stored VC position changes only after the aid accepts the command.
  if (r == 0) st().config[side()].VC_pos = VC_Position;
  return r;
}

int16_t TestPrompt(int16_t numBeeps, int16_t Prompt1, int16_t Prompt2) {
  // Negative numBeeps are allowed and select the prompt timing below.
  if (numBeeps > kMaxBeeps) return zkBadArgument;
  const int16_t r = test_prompt_frame(numBeeps, Prompt1, Prompt2);
  uint32_t wait;
  // Three beeps wait 3 x 500 + 200 = 1700 ms.
  if (numBeeps >= 0) wait = static_cast<uint32_t>(numBeeps) * 500 + 200;
  else wait = (Prompt1 > 0 && Prompt2 > 0) ? 2000 : 1000;
  // The wait happens even when the exchange failed.
  sysclock::sleep_ms(wait);
  return r;
}

// ---- Model, automatic fit and data log ----------------------------------------------------------

int16_t Set_mic_response(const veltra8::Veltra8_Response* response) {
  if (!response) return zkBadArgument;
  // A fixed number of bytes, the size of the element array, is copied for the current side.
  std::memcpy(st().mic_response[side()], response->element, sizeof response->element);
  return zkOK;
}

int16_t Set_rec_response(const veltra8::Veltra8_Response* response) {
  if (!response) return zkBadArgument;
  std::memcpy(st().rec_response[side()], response->element, sizeof response->element);
  return zkOK;
}

int16_t Get_FR_array(int16_t input_level, veltra8::Veltra8_Response* response) {
  if (!response) return zkBadArgument;
  // The curve is computed into the shared response buffer, which is then copied out.
  compute_response(input_level);
  std::memcpy(response->element, st().response, sizeof response->element);
  return zkOK;
}

int16_t SetRec_Saturation(float Sat_level) {
  // Zero, a negative, a non-finite or a vanishing level (a held point of -inf) is refused.
  if (!v8::saturation_usable(Sat_level)) return zkBadArgument;
  st().rec_saturation[side()] = Sat_level;
  return zkOK;
}

float GetRec_Saturation(void) { return st().rec_saturation[side()]; }

int16_t SetMatrixGainCeiling(int16_t MaxIndex) {
  // The ceiling is an index in 0..47, the same range that matrix gain packing in image.cpp keeps
  // within its fields.
  if (MaxIndex < 0 || MaxIndex > 47) return zkBadArgument;
  st().autofit_ceiling[side()] = MaxIndex;
  return zkOK;
}

int16_t AutoFit(int16_t, int16_t ManID, veltra8::Veltra8_Target* target) {
  if (!target) return zkBadArgument;
  State& s = st();
  // The whole target goes in, but only ResGain is copied back to the caller.
  s.target[side()] = *target;
  auto_fit(ManID);
  target->ResGain = s.target[side()].ResGain;
  return zkOK;
}

int16_t AutoFit2(int16_t Earmold, veltra8::Veltra8_Target2* target2) {
  if (!target2) return zkBadArgument;
  State& s = st();
  Veltra8_Target2& t = s.target2[side()];
  t = *target2;
  // The target is evened out before the fit runs. Only ResGain is returned.
  even_out_target2(Earmold);
  auto_fit2(Earmold);
  target2->ResGain = t.ResGain;
  return zkOK;
}

int16_t SetToTest(int16_t, int16_t) {
  State& s = st();
  Veltra8_Params& r = s.params[side()];
  // Only programs 0..3 are set, so program 4 keeps its values.
  for (int p = 0; p < 4; ++p) {
    param(r, P_input_mux, p) = 0;
    param(r, P_preamp_gain0, p) = 4;
    param(r, P_preamp_gain1, p) = 4;
    for (int c = 0; c < 8; ++c) {
      param(r, P_C1_Ratio + c, p) = 0;
      param(r, P_C1_TK + c, p) = 2;
      param(r, P_C1_MPO + c, p) = 1;
    }
    for (int b = 0; b < 12; ++b) param(r, P_BEQ1_gain + b, p) = 18;
    param(r, P_matrix_gain, p) = 18;
    param(r, P_Noise_Reduction, p) = 0;
    param(r, P_FBC_Enable, p) = 0;
    param(r, P_TimeConstants, p) = 7;
  }
  // 16-bit words 0, 1 and 45..51 of the configuration (the upper half of MANF_reserve_7
  // and MANF_reserve_8..10).
  auto* words = reinterpret_cast<uint16_t*>(&s.config[side()]);
  words[0] = words[1] = 0;
  for (int w = 45; w <= 51; ++w) words[w] = 0;
  return zkOK;
}

int16_t Get_DataLog(int16_t Datversion, veltra8::Veltra8_DataLog* datalog) {
  // A wrong version gives zkBadArgument here, not zkInvalidVersion.
  if (Datversion != kVersion) return zkBadArgument;
  const int16_t r = get_data_log(Datversion);
  // The record is copied out even on failure, so it can hold words of an earlier read.
  if (datalog) *datalog = st().datalog[side()];
  return r;
}

int16_t Reset_DataLog(int16_t Datversion) {
  if (Datversion != kVersion) return zkBadArgument;
  // cmdResetDataLog is planned as a single page 0. The version has no part in the frame.
  return engine(cmdResetDataLog, Datversion);
}

// ---- NOAHlink callbacks -----------------------------------------------------------------------

int16_t SetSystemErrorCallback(veltra8::SystemErrorCallback callback) {
  // The four callback setters only forward to the shared callback store.
  return dcommon::shared::set_system_error_callback(callback);
}

int16_t SetBatteryStatusCallback(veltra8::BatteryStatusCallback callback) {
  return dcommon::shared::set_battery_status_callback(callback);
}

int16_t SetPowerOffCallback(veltra8::PowerOffCallback callback) {
  return dcommon::shared::set_power_off_callback(callback);
}

int16_t SetChannelErrorCallback(veltra8::ChannelErrorCallback callback) {
  return dcommon::shared::set_channel_error_callback(callback);
}
