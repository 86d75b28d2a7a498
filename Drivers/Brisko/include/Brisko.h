// Brisko driver library: records, enumerations and constants of its public interface. Every
// record is little-endian with the exact byte layout that callers and the driver exchange by
// pointer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver_api/error_codes.h"
#include "driver_api/export.h"
#include "driver_api/refused_value.h"
#include "driver_api/records.h"
#include "driver_api/write_guard.h"

namespace brisko {

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// Keeps this driver's records and enumerations types of their own (driver_api/records.h).
struct Brisko_tag;

// Per-program parameters: 27 fields of five program slots (0-3 user programs, 4 the
// automatic-telecoil program); parameter j, program k at byte 10 j + 2 k.
struct Brisko_Params {
  int16_t input_mux[5];
  int16_t preamp_gain[5];
  int16_t CA_ratio[5];
  int16_t CB_ratio[5];
  int16_t CC_ratio[5];
  int16_t CD_ratio[5];
  int16_t CA_threshold[5];
  int16_t CB_threshold[5];
  int16_t CC_threshold[5];
  int16_t CD_threshold[5];
  int16_t time_const[5];
  int16_t Noise_Reduction[5];
  int16_t BEQ1_gain[5];
  int16_t BEQ2_gain[5];
  int16_t BEQ3_gain[5];
  int16_t BEQ4_gain[5];
  int16_t BEQ5_gain[5];
  int16_t BEQ6_gain[5];
  int16_t BEQ7_gain[5];
  int16_t BEQ8_gain[5];
  int16_t BEQ9_gain[5];
  int16_t BEQ10_gain[5];
  int16_t BEQ11_gain[5];
  int16_t BEQ12_gain[5];
  int16_t matrix_gain[5];
  int16_t MPO_level[5];
  int16_t FBC_Enable[5];
};
static_assert(sizeof(Brisko_Params) == 270);
static_assert(offsetof(Brisko_Params, CA_threshold) == 60);
static_assert(offsetof(Brisko_Params, time_const) == 100);
static_assert(offsetof(Brisko_Params, BEQ1_gain) == 120);
static_assert(offsetof(Brisko_Params, matrix_gain) == 240);
static_assert(offsetof(Brisko_Params, FBC_Enable) == 260);

// Aid-wide configuration: 24 words, then ten 32-bit words. Dir_Spacing, Mic_Cal, Cal_Input and
// reserved1-3 are write-guarded: Brisko_Set_config takes them only when test holds
// DRIVER_CAL_WRITE_GUARD, and stores test as 0. reserved4 is the image checksum; VC_pos comes
// from the aid and is never loaded.
struct Brisko_Config {
  int16_t number_of_programs;
  int16_t program_switch_mode;
  int16_t VC_MAP;
  int16_t VC_Range;
  int16_t VC_pos;
  int16_t Dir_Spacing;
  int16_t Mic_Cal;
  int16_t Cal_Input;
  int16_t Power_On_Delay;
  int16_t Power_On_Level;
  int16_t MANF_ID;
  int16_t OutMode;
  int16_t Switch_Tone;
  int16_t Low_Batt_Warning;
  int16_t Tone_Frequency;
  int16_t Tone_Level;
  int16_t Auto_Tcoil;
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  int16_t reserved1;
  int16_t reserved2;
  int16_t reserved3;
  int16_t reserved4;
  int16_t test;
  int32_t MANF_reserve_1;
  int32_t MANF_reserve_2;
  int32_t MANF_reserve_3;
  int32_t MANF_reserve_4;
  int32_t MANF_reserve_5;
  int32_t MANF_reserve_6;
  int32_t MANF_reserve_7;
  int32_t MANF_reserve_8;
  int32_t MANF_reserve_9;
  int32_t MANF_reserve_10;
};
static_assert(sizeof(Brisko_Config) == 88);
static_assert(offsetof(Brisko_Config, VC_pos) == 8);
static_assert(offsetof(Brisko_Config, Dir_Spacing) == 10);
static_assert(offsetof(Brisko_Config, Mic_Cal) == 12);
static_assert(offsetof(Brisko_Config, Cal_Input) == 14);
static_assert(offsetof(Brisko_Config, MANF_ID) == 20);
static_assert(offsetof(Brisko_Config, Auto_Tcoil) == 32);
static_assert(offsetof(Brisko_Config, AlgVer_Major) == 34);
static_assert(offsetof(Brisko_Config, reserved1) == 38);
static_assert(offsetof(Brisko_Config, reserved4) == 44);
static_assert(offsetof(Brisko_Config, test) == 46);
static_assert(offsetof(Brisko_Config, MANF_reserve_1) == 48);
static_assert(offsetof(Brisko_Config, MANF_reserve_10) == 84);

// Identity record filled by Brisko_Detect; for an own-family aid reserved4 holds the
// identity checksum.
using Brisko_Detect_data = driver_api::DetectData<Brisko_tag>;

// Alternate volume-control table for Brisko_LoadVCTable.
struct Brisko_VC_Array {
  int16_t element[32];
};
static_assert(sizeof(Brisko_VC_Array) == 64);

// AutoFit target: gains for 50 and 80 dB SPL inputs at the eleven target points.
using Brisko_Target = driver_api::AutoFitTarget<Brisko_tag>;

// 65 levels in dB on the response grid.
using Brisko_Response = driver_api::Response<Brisko_tag>;

// 65 levels in tenths of a dB on the response grid.
using Brisko_Response_Int = driver_api::ResponseInt<Brisko_tag>;

// ---------------------------------------------------------------------------------------------
// Enumerations and constants (enumerations are 32-bit; functions pass them as 16-bit words)
// ---------------------------------------------------------------------------------------------

enum zkCommand : int32_t {
  cmdREAD = 0,
  cmdLOAD = 1,
  cmdLOCK = 2,
  cmdAUDIO_ON = 3,
  cmdDetect = 4,
  cmdCal = 5,
  cmdSetVCStart = 6,
  cmdGetVCStart = 7,
  cmdConnected = 8,
  cmdTestTone = 9,
  cmdGetEEPROMData = 10,
  cmdLoadVCTable = 11,
  cmdSetValidationMode = 12,
  cmdDoTone = 13,
  cmdMute = 15
};

enum RL_channel : int32_t { channelLeft = 0, channelRight = 1 };

// The driver accepts 0, 2, 3 and 5.
using interface_type = driver_api::Interfaces<Brisko_tag>::interface_type;
using enum driver_api::Interfaces<Brisko_tag>::interface_type;

// Result codes: the shared errorCode enumeration (driver_api/error_codes.h), 0-13 here, plus
// codes of the programming interfaces passed on unchanged.
using ::errorCode;

// nbrprog1Program .. nbrprog5Program, readAll, readManf, loadAll, loadUpdates.
using namespace driver_api::program_counts;
using namespace driver_api::read_pages;
using namespace driver_api::load_pages;

constexpr int16_t swmodeMomentary = 0;
constexpr int16_t swmodeStatic = 1;

}  // namespace brisko

// ---------------------------------------------------------------------------------------------
// Exported functions, added with the driver library. A program that binds the library with
// dlopen/dlsym and needs only the records defines BRISKO_TYPES_ONLY before including this header:
// every driver exports the same names with its own argument types.
// ---------------------------------------------------------------------------------------------
#ifndef BRISKO_TYPES_ONLY

// Turns on the audio path of the current side's active program
DRIVER_EXPORT int16_t Brisko_Audio_on(void);
// Fits program 1 of the current side to the target
DRIVER_EXPORT int16_t Brisko_AutoFit(int16_t Datversion, int16_t ManID, brisko::Brisko_Target* target_params);
// Closes the programming interface
DRIVER_EXPORT int16_t Brisko_Close(void);
// Tests whether a Brisko aid answers (0), one of another family (10), or none
DRIVER_EXPORT int16_t Brisko_Connected(void);
// Reads the aid's identity; a Brisko aid also gives its platform id and manufacturer words
DRIVER_EXPORT int16_t Brisko_Detect(brisko::Brisko_Detect_data* detect);
// Recalls the settings stored in the aid's memory into its working memory
DRIVER_EXPORT int16_t Brisko_GetEEPROMData(void);
// Gets the volume-control start position (0-31) stored in the aid
DRIVER_EXPORT int16_t Brisko_GetVC_Start(int16_t* Start_Val);
// Gets the frequency response in dB at the input level (dB SPL)
DRIVER_EXPORT int16_t Brisko_Get_FR_array(int16_t input_level, brisko::Brisko_Response* response);
// Gets the frequency response in tenths of a dB at the input level (dB SPL)
DRIVER_EXPORT int16_t Brisko_Get_IntFR_array(int16_t input_level, brisko::Brisko_Response_Int* response);
// Gets the current side (0 left, 1 right)
DRIVER_EXPORT int16_t Brisko_Get_RL_channel(int16_t* channel);
// Gets the active program of the current side
DRIVER_EXPORT int16_t Brisko_Get_active_program(int16_t* program);
// Gets the configuration of the current side
DRIVER_EXPORT int16_t Brisko_Get_config(int16_t dllversion, brisko::Brisko_Config* config);
// Gets the interface (programmer) type
DRIVER_EXPORT int16_t Brisko_Get_interface_type(int16_t* type);
// Gets the last error of the programming interface
DRIVER_EXPORT int16_t Brisko_Get_last_interface_error(void);
// Gets the parameters of the current side
DRIVER_EXPORT int16_t Brisko_Get_params(int16_t dllversion, brisko::Brisko_Params* params);
// Sets the current side's default records and opens the programming interface
DRIVER_EXPORT int16_t Brisko_Initialize(void);
// Writes the settings to the aid: -1 all, -2 what changed, 0-4 one program
DRIVER_EXPORT int16_t Brisko_Load(int16_t page);
// Sends an alternate volume-control table of 32 steps to the aid
DRIVER_EXPORT int16_t Brisko_LoadVCTable(const brisko::Brisko_VC_Array* VCTable);
// Stores the settings in the aid's memory
DRIVER_EXPORT int16_t Brisko_Lock(void);
// Mutes the aid
DRIVER_EXPORT int16_t Brisko_Mute(void);
// Plays a validation tone: frequency 0-7, level 0-10, duration 0-32767
DRIVER_EXPORT int16_t Brisko_PlayTone(int16_t Freq, int16_t Level, int16_t Duration);
// Reads the aid: -2 its identity, any other value all settings
DRIVER_EXPORT int16_t Brisko_Read(int16_t page);
// Stores the active program of the current side without sending anything
DRIVER_EXPORT int16_t Brisko_SetProgram(int16_t program);
// Sets the parameters of programs 1-4 to the test settings
DRIVER_EXPORT int16_t Brisko_SetToTest(int16_t Datversion, int16_t ManID);
// Sets the volume-control start position (0-31) in the aid
DRIVER_EXPORT int16_t Brisko_SetVC_Start(int16_t Start_Val);
// Switches the aid's validation mode (0 or 1)
DRIVER_EXPORT int16_t Brisko_SetValidationMode(int16_t Mode);
// Sets the current side (0 left, 1 right)
DRIVER_EXPORT int16_t Brisko_Set_RL_channel(int16_t channel);
// Sets the active program (0-4) and turns on its audio path
DRIVER_EXPORT int16_t Brisko_Set_active_program(int16_t program);
// Sets the configuration of the current side (write-guarded words need the guard value in test)
DRIVER_EXPORT int16_t Brisko_Set_config(int16_t dllversion, const brisko::Brisko_Config* config);
// Sets the interface (programmer) type: 0, 2, 3 or 5
DRIVER_EXPORT int16_t Brisko_Set_interface_type(int16_t type);
// Sets the microphone response in dB
DRIVER_EXPORT int16_t Brisko_Set_mic_response(const brisko::Brisko_Response* mic_array);
// Sets the microphone response in tenths of a dB
DRIVER_EXPORT int16_t Brisko_Set_mic_response_Int(const brisko::Brisko_Response_Int* mic_array);
// Copies out the value the last Set_params or Set_config call refused with 3 (refused 0: none)
DRIVER_EXPORT int16_t Brisko_Get_refused_value(driver_api::RefusedValue* refused);
// Sets the parameters of the current side
DRIVER_EXPORT int16_t Brisko_Set_params(int16_t dllversion, const brisko::Brisko_Params* params);
// Sets the platform id of the current side (7)
DRIVER_EXPORT int16_t Brisko_Set_platform_id(int16_t ID);
// Sets the receiver response in dB
DRIVER_EXPORT int16_t Brisko_Set_rec_response(const brisko::Brisko_Response* rec_array);
// Sets the receiver response in tenths of a dB
DRIVER_EXPORT int16_t Brisko_Set_rec_response_Int(const brisko::Brisko_Response_Int* rec_array);
// Tests the memory and low-battery warning tones
DRIVER_EXPORT int16_t Brisko_TestTone(int16_t numBeeps);
// Registers the NOAHlink battery-status callback
DRIVER_EXPORT int16_t SetBatteryStatusCallback(void (*callback)(int32_t BatteryLow, int32_t ReminderMinutes, int32_t Source));
// Registers the NOAHlink channel-error callback
DRIVER_EXPORT int16_t SetChannelErrorCallback(void (*callback)(void));
// Registers the NOAHlink power-off callback
DRIVER_EXPORT int16_t SetPowerOffCallback(void (*callback)(int32_t Source));
// Registers the NOAHlink system-error callback
DRIVER_EXPORT int16_t SetSystemErrorCallback(void (*callback)(void));

#endif  // BRISKO_TYPES_ONLY
