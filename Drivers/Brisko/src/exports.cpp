// The exported functions of the Brisko driver: the Quorl-line engine with Brisko's traits.
#include "Brisko.h"
#include "drivers_common/quorl_line_tables.h"

using namespace brisko;

namespace brisko {
// Defined in traits.cpp, where it returns the single Traits constant that describes Brisko to the
// engine.
const dcommon::quorl::Traits& traits();
}

// This is the one engine behind every exported function, built on the first call from Brisko's
// traits and the link configuration. As a function-local static, its construction is thread-safe
// in C++11 and later. Side, interface and record state persist across calls until the process
// ends, and Close and Initialize act on this same object rather than creating a new one.
static dcommon::quorl::Engine& ql() {
  static dcommon::quorl::Engine engine(brisko::traits(), dcommon::quorl::link_config(dcommon::hipro_api_32401()));
  return engine;
}

// Each wrapper passes its arguments straight to the engine and returns the engine's result code
// unchanged.
int16_t Brisko_Initialize(void) { return ql().initialize(); }
int16_t Brisko_Close(void) { return ql().close(); }
int16_t Brisko_Set_interface_type(int16_t type) { return ql().set_interface_type(type); }
int16_t Brisko_Get_interface_type(int16_t* type) { return ql().get_interface_type(type); }
int16_t Brisko_Get_last_interface_error(void) { return ql().get_last_interface_error(); }
int16_t Brisko_Set_RL_channel(int16_t channel) { return ql().set_rl_channel(channel); }
int16_t Brisko_Get_RL_channel(int16_t* channel) { return ql().get_rl_channel(channel); }

int16_t Brisko_Detect(Brisko_Detect_data* detect) { return ql().detect_aid(detect); }
int16_t Brisko_Connected(void) { return ql().connected(); }
int16_t Brisko_Read(int16_t page) { return ql().read(page); }
int16_t Brisko_Load(int16_t page) { return ql().load(page); }
int16_t Brisko_Lock(void) { return ql().lock(); }
// The engine's audio_on takes a program, so the current side's active program is fetched first.
// program starts at 0, and only audio_on's result is returned, not that of get_active_program.
int16_t Brisko_Audio_on(void) {
  int16_t program = 0;
  ql().get_active_program(&program);
  return ql().audio_on(program);
}
int16_t Brisko_Mute(void) { return ql().mute(); }
int16_t Brisko_TestTone(int16_t numBeeps) { return ql().test_tone(numBeeps); }
int16_t Brisko_GetEEPROMData(void) { return ql().get_eeprom_data(); }
int16_t Brisko_SetValidationMode(int16_t Mode) { return ql().set_validation_mode(Mode); }
int16_t Brisko_PlayTone(int16_t Freq, int16_t Level, int16_t Duration) { return ql().play_tone(Freq, Level, Duration); }
int16_t Brisko_SetVC_Start(int16_t Start_Val) { return ql().set_vc_start(Start_Val); }
int16_t Brisko_GetVC_Start(int16_t* Start_Val) { return ql().get_vc_start(Start_Val); }
// Unwraps the record to its 32-element array. A null record becomes a null array pointer, so the
// engine, not this wrapper, decides how to answer a missing table.
int16_t Brisko_LoadVCTable(const Brisko_VC_Array* VCTable) {
  return ql().load_vc_table(VCTable != nullptr ? VCTable->element : nullptr);
}

// The version word goes to the engine as given; nothing here checks it.
int16_t Brisko_Get_params(int16_t version, Brisko_Params* params) { return ql().get_params(version, params); }
int16_t Brisko_Set_params(int16_t version, const Brisko_Params* params) { return ql().set_params(version, params); }
int16_t Brisko_Get_config(int16_t version, Brisko_Config* config) { return ql().get_config(version, config); }
int16_t Brisko_Set_config(int16_t version, const Brisko_Config* config) { return ql().set_config(version, config); }
int16_t Brisko_Get_refused_value(driver_api::RefusedValue* refused) { return ql().get_refused_value(refused); }
int16_t Brisko_SetToTest(int16_t version, int16_t manufacturer) { return ql().set_to_test(version, manufacturer); }
int16_t Brisko_Set_platform_id(int16_t id) { return ql().set_platform_id(id); }
int16_t Brisko_Get_active_program(int16_t* program) { return ql().get_active_program(program); }
int16_t Brisko_Set_active_program(int16_t program) { return ql().set_active_program(program); }
int16_t Brisko_SetProgram(int16_t program) { return ql().set_program(program); }

// As with the volume-control table, each response record is reduced to its 65-element array, and
// null stays null.
int16_t Brisko_Get_FR_array(int16_t input_level, Brisko_Response* response) {
  return ql().get_fr_array(input_level, response != nullptr ? response->element : nullptr);
}
int16_t Brisko_Get_IntFR_array(int16_t input_level, Brisko_Response_Int* response) {
  return ql().get_int_fr_array(input_level, response != nullptr ? response->element : nullptr);
}
int16_t Brisko_Set_mic_response(const Brisko_Response* curve) {
  return ql().set_mic_response(curve != nullptr ? curve->element : nullptr);
}
int16_t Brisko_Set_mic_response_Int(const Brisko_Response_Int* curve) {
  return ql().set_mic_response_int(curve != nullptr ? curve->element : nullptr);
}
int16_t Brisko_Set_rec_response(const Brisko_Response* curve) {
  return ql().set_rec_response(curve != nullptr ? curve->element : nullptr);
}
int16_t Brisko_Set_rec_response_Int(const Brisko_Response_Int* curve) {
  return ql().set_rec_response_int(curve != nullptr ? curve->element : nullptr);
}
int16_t Brisko_AutoFit(int16_t version, int16_t manufacturer, Brisko_Target* target) {
  return ql().auto_fit(version, manufacturer, target);
}

// The four callbacks are registered through dcommon::shared, not the engine, so registering one
// does not construct the engine.
int16_t SetSystemErrorCallback(void (*callback)(void)) { return dcommon::shared::set_system_error_callback(callback); }
int16_t SetBatteryStatusCallback(void (*callback)(int32_t, int32_t, int32_t)) {
  return dcommon::shared::set_battery_status_callback(callback);
}
int16_t SetPowerOffCallback(void (*callback)(int32_t)) { return dcommon::shared::set_power_off_callback(callback); }
int16_t SetChannelErrorCallback(void (*callback)(void)) {
  return dcommon::shared::set_channel_error_callback(callback);
}
