// CorvaneEG driver library: records, enumerations and constants of its public interface. Every
// record is little-endian with the exact byte layout that callers and the driver exchange by
// pointer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver_api/error_codes.h"
#include "driver_api/export.h"
#include "driver_api/records.h"
#include "driver_api/write_guard.h"

namespace corvaneeg {

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// Keeps this driver's records and enumerations types of their own (driver_api/records.h).
struct EG_tag;

// Per-program parameters: 27 fields of ten program slots (0-9); field n, program k at
// byte 20 n + 2 k.
struct EG_Params {
  int16_t input_mux[10];
  int16_t preamp_gain0[10];
  int16_t preamp_gain1[10];
  int16_t CR1[10];
  int16_t CR2[10];
  int16_t CR3[10];
  int16_t CR4[10];
  int16_t threshold[10];
  int16_t Low_Cut[10];
  int16_t High_Cut[10];
  int16_t Noise_Reduction[10];
  int16_t BEQ1_gain[10];
  int16_t BEQ2_gain[10];
  int16_t BEQ3_gain[10];
  int16_t BEQ4_gain[10];
  int16_t BEQ5_gain[10];
  int16_t BEQ6_gain[10];
  int16_t BEQ7_gain[10];
  int16_t BEQ8_gain[10];
  int16_t BEQ9_gain[10];
  int16_t BEQ10_gain[10];
  int16_t BEQ11_gain[10];
  int16_t BEQ12_gain[10];
  int16_t matrix_gain[10];
  int16_t MPO_level[10];
  int16_t FBC_Enable[10];
  int16_t Time_Constants[10];
};
static_assert(sizeof(EG_Params) == 540);
static_assert(offsetof(EG_Params, CR1) == 60);
static_assert(offsetof(EG_Params, threshold) == 140);
static_assert(offsetof(EG_Params, Noise_Reduction) == 200);
static_assert(offsetof(EG_Params, BEQ1_gain) == 220);
static_assert(offsetof(EG_Params, BEQ12_gain) == 440);
static_assert(offsetof(EG_Params, matrix_gain) == 460);
static_assert(offsetof(EG_Params, Time_Constants) == 520);

// Aid-wide configuration: 15 words. number_of_programs 0-9 stands for 1-10 programs.
struct EG_Config {
  int16_t number_of_programs;
  int16_t VC_MAP;
  int16_t VC_Mode;
  int16_t VC_NumSteps;
  int16_t VC_Stepsize;
  int16_t VC_pos;
  int16_t SW_Mode;
  int16_t OpMode;
  int16_t Switch_Tone;
  int16_t Low_Batt_Warning;
  int16_t Tone_Frequency;
  int16_t Tone_Level;
  int16_t ATC;
  int16_t CoilPGM;
  int16_t TKCal;
};
static_assert(sizeof(EG_Config) == 30);
static_assert(offsetof(EG_Config, VC_pos) == 10);
static_assert(offsetof(EG_Config, CoilPGM) == 26);
static_assert(offsetof(EG_Config, TKCal) == 28);

// Manufacturer data area, also the identity record that Detect returns. Set_MDA takes MANF_ID,
// reserved1 and reserved2 only when test holds DRIVER_CAL_WRITE_GUARD, and stores test as 0.
struct EG_MDA {
  int16_t Platform_ID;
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  int16_t MANF_ID;
  int16_t reserved1;
  int16_t reserved2;
  int16_t test;
  uint8_t padding14[2];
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
static_assert(sizeof(EG_MDA) == 56);
static_assert(offsetof(EG_MDA, MANF_ID) == 6);
static_assert(offsetof(EG_MDA, reserved1) == 8);
static_assert(offsetof(EG_MDA, reserved2) == 10);
static_assert(offsetof(EG_MDA, test) == 12);
static_assert(offsetof(EG_MDA, MANF_reserve_1) == 16);
static_assert(offsetof(EG_MDA, MANF_reserve_10) == 52);

// AutoFit target: gains for 50 and 80 dB SPL inputs at the eleven target points, wanted
// compression ratios and thresholds of channels 1-4.
struct EG_Target {
  float sng50[11];
  float sng80[11];
  float CR[4];
  int16_t TK[4];
  int16_t MPO;
  int16_t SpeechTK;
  int16_t ResGain;
  int16_t Use_CR;
};
static_assert(sizeof(EG_Target) == 120);
static_assert(offsetof(EG_Target, sng80) == 44);
static_assert(offsetof(EG_Target, CR) == 88);
static_assert(offsetof(EG_Target, TK) == 104);
static_assert(offsetof(EG_Target, MPO) == 112);
static_assert(offsetof(EG_Target, SpeechTK) == 114);
static_assert(offsetof(EG_Target, ResGain) == 116);
static_assert(offsetof(EG_Target, Use_CR) == 118);

// 65 levels in dB on the response grid.
using EG_Response = driver_api::Response<EG_tag>;

// 65 levels in tenths of a dB on the response grid.
using EG_Response_Int = driver_api::ResponseInt<EG_tag>;

// ---------------------------------------------------------------------------------------------
// Enumerations and constants (enumerations are 32-bit; functions pass them as 16-bit words)
// ---------------------------------------------------------------------------------------------

// The test tone uses command 9, which has no member.
enum zkCommand : int32_t {
  cmdREAD = 0,
  cmdLOAD = 1,
  cmdLOCK = 2,
  cmdAUDIO_ON = 3,
  cmdDETECT = 4,
  cmdGetStatus = 6,
  cmdResetStatus = 7,
  cmdConnected = 8,
  cmdGetEEPROMData = 10,
  cmdLoadMDA = 11,
  cmdLockMDA = 12,
  cmdMute = 15
};

enum RL_channel : int32_t { channelLeft = 0, channelRight = 1 };

using interface_type = driver_api::Interfaces<EG_tag>::interface_type;
using enum driver_api::Interfaces<EG_tag>::interface_type;

// Result codes: the shared errorCode enumeration (driver_api/error_codes.h), 0-13 here.
using ::errorCode;

// nbrprog1Program .. nbrprog5Program, readAll, readManf, loadAll, loadUpdates.
using namespace driver_api::program_counts;
using namespace driver_api::read_pages;
using namespace driver_api::load_pages;

}  // namespace corvaneeg

// ---------------------------------------------------------------------------------------------
// Exported functions, added with the driver library. A program that binds the library with
// dlopen/dlsym and needs only the records defines CORVANEEG_TYPES_ONLY before including this header:
// every driver exports the same names with its own argument types.
// ---------------------------------------------------------------------------------------------
#ifndef CORVANEEG_TYPES_ONLY

// Sets the default records of both sides and opens the programming interface
DRIVER_EXPORT int16_t Initialize(void);
// Closes the programming interface
DRIVER_EXPORT int16_t Close(void);
// Tests whether a CorvaneEG aid answers (0), one of another family (10), or none
DRIVER_EXPORT int16_t Connected(void);
// Reads the aid: 0 the settings, 1 the manufacturer data area, any other value both
DRIVER_EXPORT int16_t Read(int16_t page);
// Writes to the aid's working memory: 0 the settings, 1 the manufacturer data area, -1 both
DRIVER_EXPORT int16_t Load(int16_t page);
// Stores in the aid's memory: 0 the settings, 1 the manufacturer data area, -1 both
DRIVER_EXPORT int16_t Lock(int16_t page);
// Makes the program (0-9) the active one and turns on its audio path
DRIVER_EXPORT int16_t Audio_on(int16_t program);
// Reads the manufacturer data area (or another family's identity) and sets the platform id
DRIVER_EXPORT int16_t Detect(corvaneeg::EG_MDA* detect);
// Gets the parameters of the current side
DRIVER_EXPORT int16_t Get_params(int16_t dllversion, corvaneeg::EG_Params* params);
// Sets the parameters of the current side, correcting values out of range in the caller's record
DRIVER_EXPORT int16_t Set_params(int16_t dllversion, corvaneeg::EG_Params* params);
// Gets the configuration of the current side
DRIVER_EXPORT int16_t Get_config(int16_t dllversion, corvaneeg::EG_Config* config);
// Sets the configuration of the current side, correcting values out of range in the caller's record
DRIVER_EXPORT int16_t Set_config(int16_t dllversion, corvaneeg::EG_Config* config);
// Sets the current side (0 left, 1 right)
DRIVER_EXPORT int16_t Set_RL_channel(int16_t channel);
// Gets the current side
DRIVER_EXPORT int16_t Get_RL_channel(int16_t* channel);
// Gets the interface (programmer) type
DRIVER_EXPORT int16_t Get_interface_type(int16_t* type);
// Sets the interface (programmer) type (0-5)
DRIVER_EXPORT int16_t Set_interface_type(int16_t type);
// Gets the last error of the programming interface
DRIVER_EXPORT int16_t Get_last_interface_error(void);
// Gets the active program of the current side
DRIVER_EXPORT int16_t Get_active_program(int16_t* program);
// Sets the active program (0-9) and switches the aid to it
DRIVER_EXPORT int16_t Set_active_program(int16_t program);
// Sets the active program (0-9) without talking to the aid
DRIVER_EXPORT int16_t SetProgram(int16_t program);
// Gets the frequency response of a side (0, 1) in dB at the input level (dB SPL)
DRIVER_EXPORT int16_t Get_FR_array(int16_t input_level, corvaneeg::EG_Response* response, int16_t RLSide);
// Gets the frequency response of a side in tenths of a dB
DRIVER_EXPORT int16_t Get_IntFR_array(int16_t input_level, corvaneeg::EG_Response_Int* response, int16_t RLSide);
// Sets a side's microphone curve (dB)
DRIVER_EXPORT int16_t Set_mic_response(const corvaneeg::EG_Response* mic_array, int16_t RLSide);
// Sets a side's microphone curve (tenths of a dB)
DRIVER_EXPORT int16_t Set_mic_response_Int(const corvaneeg::EG_Response_Int* mic_array, int16_t RLSide);
// Sets a side's receiver curve (dB)
DRIVER_EXPORT int16_t Set_rec_response(const corvaneeg::EG_Response* rec_array, int16_t RLSide);
// Sets a side's receiver curve (tenths of a dB)
DRIVER_EXPORT int16_t Set_rec_response_Int(const corvaneeg::EG_Response_Int* rec_array, int16_t RLSide);
// Sets the receiver saturation limit of the current side
DRIVER_EXPORT int16_t Set_rec_Saturation(int32_t RSat);
// Sets the current side's records to the test settings
DRIVER_EXPORT int16_t SetToTest(int16_t Datversion, int16_t ManID);
// Fits program 0 of the current side to the target
DRIVER_EXPORT int16_t AutoFit(int16_t Datversion, int16_t ManID, corvaneeg::EG_Target* target_params);
// Sets the platform id (19)
DRIVER_EXPORT int16_t Set_platform_id(int16_t ID);
// Mutes the aid
DRIVER_EXPORT int16_t Mute(void);
// Sounds the memory and low-battery warning tone the number of times
DRIVER_EXPORT int16_t TestTone(int16_t numBeeps);
// Recalls the settings stored in the aid's memory into its working memory
DRIVER_EXPORT int16_t GetEEPROMData(void);
// Hands the manufacturer data area to the driver (the identity fields stay the aid's)
DRIVER_EXPORT int16_t Set_MDA(int16_t version, corvaneeg::EG_MDA* MDA_Data);
// Gets the manufacturer data area the driver holds
DRIVER_EXPORT int16_t Get_MDA(int16_t version, corvaneeg::EG_MDA* MDA_Data);
// Registers the caller's handler of NOAHlink system errors
DRIVER_EXPORT int16_t SetSystemErrorCallback(void (*callback)(void));
// Registers the caller's handler of NOAHlink battery reports
DRIVER_EXPORT int16_t SetBatteryStatusCallback(void (*callback)(int32_t BatteryLow, int32_t ReminderMinutes,
                                                                int32_t Source));
// Registers the caller's handler of the NOAHlink switching off
DRIVER_EXPORT int16_t SetPowerOffCallback(void (*callback)(int32_t Source));
// Registers the caller's handler of NOAHlink channel errors
DRIVER_EXPORT int16_t SetChannelErrorCallback(void (*callback)(void));

#endif  // CORVANEEG_TYPES_ONLY
