// The exported functions of the CorvaneEG driver: the Quorl-line engine with CorvaneEG's traits.
#include "CorvaneEG.h"
#include "drivers_common/quorl_line_tables.h"
#include "drivers_common/tavix.h"

using namespace corvaneeg;

namespace corvaneeg {
// Declared here so that eg() can build the engine with CorvaneEG's traits.
const dcommon::quorl::Traits& traits();
}

namespace {

// Frames whose reply the Tavix box clocks in after their header: read, identity, status.
constexpr uint8_t kTavixReadCommands[] = {dcommon::quorl::kRead, dcommon::quorl::kDetect,
                                          dcommon::quorl::kGetStatus};

// HI-PRO through HIP32225 with the line's log-in; the card with its default options (the
// settings file's port when no card is found, 1 for a failed start).
dcommon::LinkConfig eg_link_config() {
  // HI-PRO through the HIP32225 API and the card API, with the line's log-in from link_config.
  dcommon::LinkConfig c = dcommon::quorl::link_config(dcommon::hipro_api_32225(), dcommon::mcard_api());
  // The card options are replaced by a default-constructed CardOptions, whatever link_config put
  // there.
  c.card_options = dcommon::CardOptions{};
  return c;
}

// One engine for the whole library, built on the first call of any export.
dcommon::quorl::Engine& eg() {
  // The backend is constructed before the engine, so it is destroyed after it, and the pointer
  // that add_backend hands over stays valid for the engine's whole life.
  static dcommon::TavixBackend tavix(dcommon::TavixOptions{kTavixReadCommands});
  static dcommon::quorl::Engine engine(corvaneeg::traits(), eg_link_config());
  // The initialiser of a static runs once, so the Tavix backend is added only once; the comma
  // expression only supplies a value to store.
  static const bool tavix_added = (engine.link().add_backend(dcommon::kIfTavix, &tavix), true);
  (void)tavix_added;
  return engine;
}

}  // namespace

// Each export forwards to the same engine and returns its result code unchanged.
int16_t Initialize(void) { return eg().initialize(); }
int16_t Close(void) { return eg().close(); }
int16_t Connected(void) { return eg().connected(); }
int16_t Read(int16_t page) { return eg().read(page); }
int16_t Load(int16_t page) { return eg().load(page); }
int16_t Lock(int16_t page) { return eg().lock(page); }
int16_t Audio_on(int16_t program) { return eg().audio_on(program); }
int16_t Detect(EG_MDA* detect) { return eg().detect_aid(detect); }
int16_t Get_params(int16_t dllversion, EG_Params* params) { return eg().get_params(dllversion, params); }
// Set_params goes through correct_params, which can rewrite out-of-range values in the caller's
// record.
int16_t Set_params(int16_t dllversion, EG_Params* params) { return eg().correct_params(dllversion, params); }
int16_t Get_config(int16_t dllversion, EG_Config* config) { return eg().get_config(dllversion, config); }
int16_t Set_config(int16_t dllversion, EG_Config* config) { return eg().correct_config(dllversion, config); }
int16_t Set_RL_channel(int16_t channel) { return eg().set_rl_channel(channel); }
int16_t Get_RL_channel(int16_t* channel) { return eg().get_rl_channel(channel); }
int16_t Get_interface_type(int16_t* type) { return eg().get_interface_type(type); }
int16_t Set_interface_type(int16_t type) { return eg().set_interface_type(type); }
int16_t Get_last_interface_error(void) { return eg().get_last_interface_error(); }
int16_t Get_active_program(int16_t* program) { return eg().get_active_program(program); }
int16_t Set_active_program(int16_t program) { return eg().set_active_program(program); }
int16_t SetProgram(int16_t program) { return eg().set_program(program); }

int16_t Get_FR_array(int16_t input_level, EG_Response* response, int16_t RLSide) {
  // A null record is passed on as a null array for the engine to handle, and is never dereferenced
  // here.
  return eg().get_fr_array_side(input_level, response != nullptr ? response->element : nullptr, RLSide);
}
int16_t Get_IntFR_array(int16_t input_level, EG_Response_Int* response, int16_t RLSide) {
  return eg().get_int_fr_array_side(input_level, response != nullptr ? response->element : nullptr, RLSide);
}
int16_t Set_mic_response(const EG_Response* mic_array, int16_t RLSide) {
  // true selects the microphone curve; the receiver setters below pass false.
  return eg().set_curve_side(true, mic_array != nullptr ? mic_array->element : nullptr, RLSide);
}
int16_t Set_mic_response_Int(const EG_Response_Int* mic_array, int16_t RLSide) {
  return eg().set_curve_side_int(true, mic_array != nullptr ? mic_array->element : nullptr, RLSide);
}
int16_t Set_rec_response(const EG_Response* rec_array, int16_t RLSide) {
  return eg().set_curve_side(false, rec_array != nullptr ? rec_array->element : nullptr, RLSide);
}
int16_t Set_rec_response_Int(const EG_Response_Int* rec_array, int16_t RLSide) {
  return eg().set_curve_side_int(false, rec_array != nullptr ? rec_array->element : nullptr, RLSide);
}
// Stored for the current side with no range check; derive_model_settings raises values below 1 to
// 1 when the model runs. Always returns 0.
int16_t Set_rec_Saturation(int32_t RSat) {
  eg().saturation[eg().side()] = RSat;
  return 0;
}
int16_t SetToTest(int16_t Datversion, int16_t ManID) { return eg().set_to_test(Datversion, ManID); }
int16_t AutoFit(int16_t Datversion, int16_t ManID, EG_Target* target_params) {
  return eg().auto_fit(Datversion, ManID, target_params);
}
int16_t Set_platform_id(int16_t ID) { return eg().set_platform_id(ID); }
int16_t Mute(void) { return eg().mute(); }
int16_t TestTone(int16_t numBeeps) { return eg().test_tone(numBeeps); }
int16_t GetEEPROMData(void) { return eg().get_eeprom_data(); }
// The version argument is ignored.
int16_t Set_MDA(int16_t /*version*/, EG_MDA* MDA_Data) { return eg().set_mda(MDA_Data); }
int16_t Get_MDA(int16_t version, EG_MDA* MDA_Data) { return eg().get_mda(version, MDA_Data); }

int16_t SetSystemErrorCallback(void (*callback)(void)) {
  // The callbacks are registered in dcommon::shared, not in the engine.
  return dcommon::shared::set_system_error_callback(callback);
}
int16_t SetBatteryStatusCallback(void (*callback)(int32_t, int32_t, int32_t)) {
  return dcommon::shared::set_battery_status_callback(callback);
}
int16_t SetPowerOffCallback(void (*callback)(int32_t)) { return dcommon::shared::set_power_off_callback(callback); }
int16_t SetChannelErrorCallback(void (*callback)(void)) {
  return dcommon::shared::set_channel_error_callback(callback);
}
