// Veltra4 driver library ("Veltra4.dll" on the original platform): records, enumerations and
// constants of its public interface. Every record is little-endian with the exact byte layout
// that callers and the driver exchange by pointer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver_api/error_codes.h"
#include "driver_api/export.h"
#include "driver_api/records.h"
#include "driver_api/write_guard.h"

namespace veltra4 {

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// Keeps this driver's records and enumerations types of their own (driver_api/records.h).
struct Veltra4_tag;

// Per-program parameters: 27 fields of five program slots (0-3 user programs, 4 the
// automatic-telecoil program). Field k starts at byte 10 k.
struct Veltra4_Params {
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
  int16_t C1_ratio[5];
  int16_t C2_ratio[5];
  int16_t C3_ratio[5];
  int16_t C4_ratio[5];
  int16_t Expansion_Enable[5];
  int16_t FBC_Enable[5];
  int16_t High_Cut[5];
  int16_t input_mux[5];
  int16_t Low_Cut[5];
  int16_t matrix_gain[5];
  int16_t MPO_level[5];
  int16_t Noise_Reduction[5];
  int16_t preamp_gain0[5];
  int16_t preamp_gain1[5];
  int16_t threshold[5];
};
static_assert(sizeof(Veltra4_Params) == 270);
static_assert(offsetof(Veltra4_Params, C1_ratio) == 120);
static_assert(offsetof(Veltra4_Params, input_mux) == 190);
static_assert(offsetof(Veltra4_Params, matrix_gain) == 210);
static_assert(offsetof(Veltra4_Params, threshold) == 260);

// Aid-wide configuration: 34 words. number_of_programs is the index of the last program; the
// MAP_ words name the trimmer (0 none, 1 or 2) that controls a function; test is the
// write-guard word: Set_config takes new Cal_Input, Dir_Spacing and Mic_Cal only when test
// holds DRIVER_CAL_WRITE_GUARD, and stores test as 0.
struct Veltra4_Config {
  int16_t ATC;
  int16_t Auto_Save;
  int16_t Cal_Input;
  int16_t Dir_Spacing;
  int16_t Low_Batt_Warning;
  int16_t MAP_HC;
  int16_t MAP_LC;
  int16_t MAP_MPO;
  int16_t MAP_TK;
  int16_t Mic_Cal;
  int16_t number_of_programs;
  int16_t Power_On_Level;
  int16_t Power_On_Delay;
  int16_t Program_StartUp;
  int16_t Out_Mode;
  int16_t Switch_Mode;
  int16_t Switch_Tone;
  int16_t T1_DIR;
  int16_t T2_DIR;
  int16_t test;
  int16_t Tone_Frequency;
  int16_t Tone_Level;
  int16_t Time_Constants;
  int16_t VC_AnalogRange;
  int16_t VC_Beep_Enable;
  int16_t VC_DigitalNumSteps;
  int16_t VC_DigitalStepSize;
  int16_t VC_Enable;
  int16_t VC_Mode;
  int16_t VC_Startup;
  int16_t Active_PGM;
  int16_t T1_POS;
  int16_t T2_POS;
  int16_t VC_Pos;
};
static_assert(sizeof(Veltra4_Config) == 68);
static_assert(offsetof(Veltra4_Config, ATC) == 0);
static_assert(offsetof(Veltra4_Config, Cal_Input) == 4);
static_assert(offsetof(Veltra4_Config, Dir_Spacing) == 6);
static_assert(offsetof(Veltra4_Config, Mic_Cal) == 18);
static_assert(offsetof(Veltra4_Config, number_of_programs) == 20);
static_assert(offsetof(Veltra4_Config, test) == 38);
static_assert(offsetof(Veltra4_Config, VC_DigitalNumSteps) == 50);
static_assert(offsetof(Veltra4_Config, VC_Mode) == 56);
static_assert(offsetof(Veltra4_Config, Active_PGM) == 60);
static_assert(offsetof(Veltra4_Config, T1_POS) == 62);
static_assert(offsetof(Veltra4_Config, VC_Pos) == 66);

// Manufacturer data area, guarded by the driver's pass code.
struct Veltra4_MDA {
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  int16_t LayoutVersion;
  int16_t ManufacturerID;
  int16_t Platform_ID;
  uint8_t unused10[2];  // two empty bytes
  int32_t ModelID;
  int32_t PassCode;
  int32_t MANF_reserve[94];
};
static_assert(sizeof(Veltra4_MDA) == 396);
static_assert(offsetof(Veltra4_MDA, LayoutVersion) == 4);
static_assert(offsetof(Veltra4_MDA, ManufacturerID) == 6);
static_assert(offsetof(Veltra4_MDA, Platform_ID) == 8);
static_assert(offsetof(Veltra4_MDA, ModelID) == 12);
static_assert(offsetof(Veltra4_MDA, PassCode) == 16);
static_assert(offsetof(Veltra4_MDA, MANF_reserve) == 20);

// Identity record filled by Detect (the 60-byte generic identity layout; the Veltra6 driver's
// record of the same name is a different, 64-byte layout).
struct Generic_Detect_data {
  int16_t Platform_ID;
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  int16_t LayoutVersion;
  int16_t MANF_ID;
  int16_t ModelID;
  int16_t reserved1;
  int16_t reserved2;
  int16_t reserved3;
  int16_t reserved4;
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
static_assert(sizeof(Generic_Detect_data) == 60);
static_assert(offsetof(Generic_Detect_data, Platform_ID) == 0);
static_assert(offsetof(Generic_Detect_data, AlgVer_Major) == 2);
static_assert(offsetof(Generic_Detect_data, AlgVer_Minor) == 4);
static_assert(offsetof(Generic_Detect_data, MANF_ID) == 8);
static_assert(offsetof(Generic_Detect_data, ModelID) == 10);
static_assert(offsetof(Generic_Detect_data, reserved1) == 12);
static_assert(offsetof(Generic_Detect_data, MANF_reserve_1) == 20);
static_assert(offsetof(Generic_Detect_data, MANF_reserve_10) == 56);

// AutoFit target: gains for 50 and 80 dB SPL inputs at the eleven target points.
struct Veltra4_Target {
  float sng50[11];
  float sng80[11];
  float CR[4];
  int16_t TK;
  int16_t MPO;
  int16_t ResGain;
  int16_t useCR;
  int16_t isNL2;
  uint8_t padding[2];
};
static_assert(sizeof(Veltra4_Target) == 116);
static_assert(offsetof(Veltra4_Target, sng80) == 44);
static_assert(offsetof(Veltra4_Target, CR) == 88);
static_assert(offsetof(Veltra4_Target, TK) == 104);
static_assert(offsetof(Veltra4_Target, MPO) == 106);
static_assert(offsetof(Veltra4_Target, ResGain) == 108);
static_assert(offsetof(Veltra4_Target, useCR) == 110);
static_assert(offsetof(Veltra4_Target, isNL2) == 112);

// 65 levels in dB on the response grid (microphone, receiver or computed response).
using Veltra4_Response = driver_api::Response<Veltra4_tag>;

// Declared by the interface; no function takes it.
using TC_Table = driver_api::TcTable<Veltra4_tag>;

// ---------------------------------------------------------------------------------------------
// Enumerations and constants (enumerations are 32-bit; functions pass them as 16-bit words)
// ---------------------------------------------------------------------------------------------

enum zkCommand : int32_t {
  cmdREAD = 0,
  cmdLOAD = 1,
  cmdLOCK = 2,
  cmdAUDIO_ON = 3,
  cmdDETECT = 4,
  cmdReadMDA = 5,
  cmdLoadMDA = 6,
  cmdLockMDA = 7,
  cmdTestTone = 9,
  cmdGetEEPROMData = 10,
  cmdSetActiveVCPostion = 14,
  cmdGetStatus = 90,
  cmdResetStatus = 91,
  cmdConnected = 92,
  cmdMute = 93,
  cmdDetectOld = 102
};

enum RL_channel : int32_t { channelLeft = 0, channelRight = 1 };

// Section argument of Read, Load and Lock.
enum dataPass : int32_t {
  loadProgramConfigUpdates = -2,
  passAll = -1,
  passParamsAndConfig = 0,
  passMDA = 1
};

enum interface_type : int32_t {
  typeHipro = 0,
  typeSimulation = 2,
  typeNoahlink = 3,
  typeEMiniTec = 5,
  typeExtension = 100
};

// Result codes: the shared errorCode enumeration (driver_api/error_codes.h); this driver
// answers 0-21, 48-50, 90, 91, 100 and 103.
using ::errorCode;

// nbrprog1Program .. nbrprog5Program.
using namespace driver_api::program_counts;

constexpr int16_t numberOfProgParams = 27;
constexpr int16_t numberOfCofigParams = 34;
constexpr int16_t numberOfManfReserveWords = 94;

// NOAHlink event callbacks (registered with the bridge, which calls them on its own thread).
typedef void (*SystemErrorCallback)(void);
typedef void (*BatteryStatusCallback)(int32_t BatteryLow, int32_t ReminderMinutes,
                                      int32_t ShowMessageBox);
typedef void (*PowerOffCallback)(int32_t Source);
typedef void (*ChannelErrorCallback)(void);

}  // namespace veltra4

// ---------------------------------------------------------------------------------------------
// Exported functions, added with the driver library. A program that binds the library with
// dlopen/dlsym and needs only the records defines VELTRA4_TYPES_ONLY before including this header:
// every driver exports the same names with its own argument types.
// ---------------------------------------------------------------------------------------------
#ifndef VELTRA4_TYPES_ONLY

// Turns on audio path
DRIVER_EXPORT int16_t Audio_on(int16_t active_program);
// Sets device parameters based on supplied Target data
DRIVER_EXPORT int16_t AutoFit(int16_t Datversion, int16_t ManID, veltra4::Veltra4_Target* target_params);
// Closes the interface
DRIVER_EXPORT int16_t Close(void);
// Tests to see if the device is conneceted
DRIVER_EXPORT int16_t Connected(void);
// Reads the Manufacturing data and sets the platform ID
DRIVER_EXPORT int16_t Detect(veltra4::Generic_Detect_data* Detect);
// Loads Parameter data From EEPROM to Ram
DRIVER_EXPORT int16_t GetEEPROMData(void);
// Gets all parameter set errors one at a time. Keep calling this until haveAnyParamErrors() returns false.
DRIVER_EXPORT int16_t GetNextParamError(char* paramName, char* errorDescription);
// Gets max volume allowed for autofit.
DRIVER_EXPORT int16_t Get_Autofit_Matrix_gain_ceiling(int16_t* ceiling);
// Gets frequency response array
DRIVER_EXPORT int16_t Get_FR_array(int16_t input_level, veltra4::Veltra4_Response* response);
// Gets Device Manufacturing data
DRIVER_EXPORT int16_t Get_MDA(int32_t PassCode, int16_t version, veltra4::Veltra4_MDA* MDAparams);
// Gets the active channel (left/right)
DRIVER_EXPORT int16_t Get_RL_channel(int16_t* channel);
// Gets the active program (memory)
DRIVER_EXPORT int16_t Get_active_program(int16_t* program);
// Gets Veltra4 configuration
DRIVER_EXPORT int16_t Get_config(int16_t dllversion, veltra4::Veltra4_Config* config);
// Gets the interface (programmer) type
DRIVER_EXPORT int16_t Get_interface_type(int16_t* type);
// Gets last prgrammer interface error
DRIVER_EXPORT int16_t Get_last_interface_error(void);
// Gets Veltra4 parameters
DRIVER_EXPORT int16_t Get_params(int16_t dllversion, veltra4::Veltra4_Params* params);
// Initializes the interface
DRIVER_EXPORT int16_t InitializeDriver(void);
// Writes to the instrument (volatile settings)
DRIVER_EXPORT int16_t Load(int16_t section);
// Writes to the instrument (burns EEPROM) the params and/or MDA
DRIVER_EXPORT int16_t Lock(int16_t section);
// Puts the HI into a Muted State
DRIVER_EXPORT int16_t Mute(void);
// Reads the instrument
DRIVER_EXPORT int16_t Read(int16_t section);
DRIVER_EXPORT int16_t SetBatteryStatusCallback(veltra4::BatteryStatusCallback callback);
DRIVER_EXPORT int16_t SetChannelErrorCallback(veltra4::ChannelErrorCallback callback);
DRIVER_EXPORT int16_t SetPowerOffCallback(veltra4::PowerOffCallback callback);
// Sets the current program (memory) without activating it
DRIVER_EXPORT int16_t SetProgram(int16_t program);
// Sets the point at which the receiver saturates. Default is 883883.0 (2.5Vpp converted to uVrms)
DRIVER_EXPORT int16_t SetRec_Saturation(float Sat_level);
DRIVER_EXPORT int16_t SetSystemErrorCallback(veltra4::SystemErrorCallback callback);
// Sets device parameters to linear for testing
DRIVER_EXPORT int16_t SetToTest(int16_t Datversion, int16_t ManID);
// Sets the active volume control position
DRIVER_EXPORT int16_t Set_Active_VC_Position(int16_t position);
// Sets max volume allowed for autofit. Defaults to 0 (max) if not set.
DRIVER_EXPORT int16_t Set_Autofit_Matrix_gain_ceiling(int16_t ceiling);
// Sets Manufacturers data to sent values
DRIVER_EXPORT int16_t Set_MDA(int16_t version, const veltra4::Veltra4_MDA* MDAparams);
// Allows one to change the MDA password if the CurrentPassword entered is correct.
DRIVER_EXPORT int16_t Set_PassCode(int32_t CurrentPassCode, int32_t NewPassCode);
// Sets the active channel (left/right)
DRIVER_EXPORT int16_t Set_RL_channel(int16_t channel);
// Sets the active program (memory)
DRIVER_EXPORT int16_t Set_active_program(int16_t program);
// Sets Veltra4 configuration
DRIVER_EXPORT int16_t Set_config(int16_t dllversion, veltra4::Veltra4_Config* config);
// Sets path to Extended Programmer Driver when m_interface_type = typeExtension
DRIVER_EXPORT int16_t Set_extension(const char* path);
// Sets the interface (programmer) type
DRIVER_EXPORT int16_t Set_interface_type(int16_t type);
// Sets the microphone response array
DRIVER_EXPORT int16_t Set_mic_response(const veltra4::Veltra4_Response* mic_array);
// Sets Veltra4 parameters
DRIVER_EXPORT int16_t Set_params(int16_t dllversion, veltra4::Veltra4_Params* params);
// Sets the Platform ID
DRIVER_EXPORT int16_t Set_platform_id(int16_t ID);
// Sets the receiver response array
DRIVER_EXPORT int16_t Set_rec_response(const veltra4::Veltra4_Response* rec_array);
// Tests the Memory/Low Battery Warning Tone settings
DRIVER_EXPORT int16_t TestTone(int16_t numBeeps);
// Tests to see if there are any parameter errors to get with GetNextParamError()
DRIVER_EXPORT int16_t haveAnyParamErrors(void);

#endif  // VELTRA4_TYPES_ONLY
