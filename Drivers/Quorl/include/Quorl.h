// Quorl driver library: records, enumerations and constants of its public interface. Every
// record is little-endian with the exact byte layout that callers and the driver exchange by
// pointer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver_api/error_codes.h"
#include "driver_api/export.h"
#include "driver_api/refused_value.h"
#include "driver_api/quorl_line.h"
#include "driver_api/records.h"
#include "driver_api/write_guard.h"

namespace quorl {

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// Keeps this driver's records and enumerations types of their own (driver_api/records.h).
struct Quorl_tag;

// Per-program parameters: five program slots per field (0-3 user programs, 4 the
// automatic-telecoil program); field k, program j at byte 10 k + 2 j. The QuorlDP8 layout.
using Quorl_Params = driver_api::QuorlLineParams<Quorl_tag>;

// Aid-wide configuration, also the first QuorlNR layout (driver_api/quorl_line.h: VC_pos and
// the trimmer positions are never loaded, reserved4 is the image checksum, test is the
// write-guard word).
using Quorl_Config = driver_api::QuorlLineConfig<Quorl_tag>;

// Identity record filled by Detect (the same layout on every Quorl-line driver).
using Quorl_Detect_data = driver_api::DetectData<Quorl_tag>;

// AutoFit target: gains for 50 and 80 dB SPL inputs at the eleven target points.
using Quorl_Target = driver_api::AutoFitTarget<Quorl_tag>;

// 65 levels on the response grid (198.425 Hz x 2^(k/12)): dB, or tenths of a dB in _Int.
using Quorl_Response = driver_api::Response<Quorl_tag>;
using Quorl_Response_Int = driver_api::ResponseInt<Quorl_tag>;

// ---------------------------------------------------------------------------------------------
// Enumerations and constants (enumerations are 32-bit; functions pass them as 16-bit words)
// ---------------------------------------------------------------------------------------------

using zkCommand = driver_api::QuorlLineCommands<Quorl_tag>::zkCommand;
using enum driver_api::QuorlLineCommands<Quorl_tag>::zkCommand;

enum RL_channel : int32_t { channelLeft = 0, channelRight = 1 };

using interface_type = driver_api::Interfaces<Quorl_tag>::interface_type;
using enum driver_api::Interfaces<Quorl_tag>::interface_type;

// Result codes: the shared errorCode enumeration (driver_api/error_codes.h), 0-13 here.
using ::errorCode;

// nbrprog1Program .. nbrprog5Program, readAll, readManf, loadAll, loadUpdates.
using namespace driver_api::program_counts;
using namespace driver_api::read_pages;
using namespace driver_api::load_pages;

}  // namespace quorl

// ---------------------------------------------------------------------------------------------
// Exported functions, added with the driver library. A program that binds the library with
// dlopen/dlsym and needs only the records defines QUORL_TYPES_ONLY before including this header:
// every driver exports the same names with its own argument types.
// ---------------------------------------------------------------------------------------------
#ifndef QUORL_TYPES_ONLY

// Turns on the audio path of the program (0-4) and makes it the active one
DRIVER_EXPORT int16_t Audio_on(int16_t active_program);
// Fits the parameters of the current side to the target
DRIVER_EXPORT int16_t AutoFit(int16_t Datversion, int16_t ManID, quorl::Quorl_Target* target_params);
// Closes the programming interface
DRIVER_EXPORT int16_t Close(void);
// Tests whether an aid of this family answers (0), one of another family (10), or none
DRIVER_EXPORT int16_t Connected(void);
// Reads the aid's identity and takes its platform id
DRIVER_EXPORT int16_t Detect(quorl::Quorl_Detect_data* Detect);
// Recalls the settings stored in the aid's memory into its working memory
DRIVER_EXPORT int16_t GetEEPROMData(void);
// Gets the frequency response in dB at the input level (dB SPL)
DRIVER_EXPORT int16_t Get_FR_array(int16_t input_level, quorl::Quorl_Response* response);
// Gets the frequency response in tenths of a dB at the input level (dB SPL)
DRIVER_EXPORT int16_t Get_IntFR_array(int16_t input_level, quorl::Quorl_Response_Int* response);
// Gets the current side (0 left, 1 right)
DRIVER_EXPORT int16_t Get_RL_channel(int16_t* channel);
// Gets the active program of the current side
DRIVER_EXPORT int16_t Get_active_program(int16_t* program);
// Gets the configuration of the current side
DRIVER_EXPORT int16_t Get_config(int16_t dllversion, quorl::Quorl_Config* config);
// Gets the interface (programmer) type
DRIVER_EXPORT int16_t Get_interface_type(int16_t* type);
// Gets the last error of the programming interface
DRIVER_EXPORT int16_t Get_last_interface_error(void);
// Gets the parameters of the current side
DRIVER_EXPORT int16_t Get_params(int16_t dllversion, quorl::Quorl_Params* params);
// Sets the default records and opens the programming interface
DRIVER_EXPORT int16_t Initialize(void);
// Writes the settings to the aid: -1 all, -2 what changed, 0-4 one program
DRIVER_EXPORT int16_t Load(int16_t page);
// Stores the settings in the aid's memory
DRIVER_EXPORT int16_t Lock(void);
// Mutes the aid
DRIVER_EXPORT int16_t Mute(void);
// Reads the aid: -2 its identity, any other value all settings
DRIVER_EXPORT int16_t Read(int16_t page);
// Resets the aid's boot status
DRIVER_EXPORT int16_t ResetBootStatus(void);
// Registers the NOAHlink battery-status callback
DRIVER_EXPORT int16_t SetBatteryStatusCallback(void (*callback)(int32_t BatteryLow, int32_t ReminderMinutes, int32_t Source));
// Registers the NOAHlink channel-error callback
DRIVER_EXPORT int16_t SetChannelErrorCallback(void (*callback)(void));
// Registers the NOAHlink power-off callback
DRIVER_EXPORT int16_t SetPowerOffCallback(void (*callback)(int32_t Source));
// Stores the active program of the current side without sending anything
DRIVER_EXPORT int16_t SetProgram(int16_t program);
// Registers the NOAHlink system-error callback
DRIVER_EXPORT int16_t SetSystemErrorCallback(void (*callback)(void));
// Sets the parameters of programs 1-4 to the test settings
DRIVER_EXPORT int16_t SetToTest(int16_t Datversion, int16_t ManID);
// Sets the volume-control mode of the current side (0 or 1)
DRIVER_EXPORT int16_t Set_VC_Mode(int16_t mode);
// Sets the current side (0 left, 1 right)
DRIVER_EXPORT int16_t Set_RL_channel(int16_t channel);
// Sets the active program and turns on its audio path
DRIVER_EXPORT int16_t Set_active_program(int16_t program);
// Sets the configuration of the current side
DRIVER_EXPORT int16_t Set_config(int16_t dllversion, const quorl::Quorl_Config* config);
// Sets the interface (programmer) type
DRIVER_EXPORT int16_t Set_interface_type(int16_t type);
// Sets the microphone response in dB
DRIVER_EXPORT int16_t Set_mic_response(const quorl::Quorl_Response* mic_array);
// Sets the microphone response in tenths of a dB
DRIVER_EXPORT int16_t Set_mic_response_Int(const quorl::Quorl_Response_Int* mic_array);
// Copies out the value the last Set_params or Set_config call refused with 3 (refused 0: none)
DRIVER_EXPORT int16_t Get_refused_value(driver_api::RefusedValue* refused);
// Sets the parameters of the current side
DRIVER_EXPORT int16_t Set_params(int16_t dllversion, const quorl::Quorl_Params* params);
// Sets the platform id of the current side
DRIVER_EXPORT int16_t Set_platform_id(int16_t ID);
// Sets the receiver response in dB
DRIVER_EXPORT int16_t Set_rec_response(const quorl::Quorl_Response* rec_array);
// Sets the receiver response in tenths of a dB
DRIVER_EXPORT int16_t Set_rec_response_Int(const quorl::Quorl_Response_Int* rec_array);
// Tests the memory and low-battery warning tones
DRIVER_EXPORT int16_t TestTone(int16_t numBeeps);

#endif  // QUORL_TYPES_ONLY
