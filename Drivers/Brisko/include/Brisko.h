// Brisko driver library: records, enumerations and constants of its public interface. Every
// record is little-endian with the exact byte layout that callers and the driver exchange by
// pointer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver_api/error_codes.h"
#include "driver_api/export.h"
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

#endif  // BRISKO_TYPES_ONLY
