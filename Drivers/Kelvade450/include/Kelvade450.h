// Kelvade450 driver library: records, enumerations and constants of its public interface.
// Every record is little-endian with the exact byte layout that callers and the driver
// exchange by pointer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver_api/error_codes.h"
#include "driver_api/export.h"
#include "driver_api/records.h"
#include "driver_api/write_guard.h"

namespace kelvade450 {

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// Keeps this driver's records and enumerations types of their own (driver_api/records.h).
struct Kelvade450_tag;

// Per-program parameters: 28 fields of five program slots (0-3 user programs, 4 the
// automatic-telecoil program). Every value is an amplifier code.
struct Kelvade450_Params {
  int16_t input_mux[5];
  int16_t preamp_gain0[5];
  int16_t preamp_gain1[5];
  int16_t CA_ratio[5];
  int16_t CB_ratio[5];
  int16_t CC_ratio[5];
  int16_t CD_ratio[5];
  int16_t threshold[5];
  int16_t Low_Cut[5];
  int16_t High_Cut[5];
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
  int16_t Cal_Input[5];
  int16_t Mic_Cal[5];
};
static_assert(sizeof(Kelvade450_Params) == 280);
static_assert(offsetof(Kelvade450_Params, threshold) == 70);
static_assert(offsetof(Kelvade450_Params, BEQ1_gain) == 110);
static_assert(offsetof(Kelvade450_Params, matrix_gain) == 230);
static_assert(offsetof(Kelvade450_Params, Mic_Cal) == 270);

// Aid-wide configuration: 30 shorts, then ten longs. test is the write-guard word: Set_config
// takes a new reserved3 only when test holds DRIVER_CAL_WRITE_GUARD, and stores test as 0.
struct Kelvade450_Config {
  int16_t number_of_programs;
  int16_t VC_MAP;
  int16_t VC_Range;
  int16_t VC_Pos;
  int16_t TG_MAP;
  int16_t HC_MAP;
  int16_t LC_MAP;
  int16_t MPO_MAP;
  int16_t T1_DIR;
  int16_t T2_DIR;
  int16_t T3_DIR;
  int16_t T4_DIR;
  int16_t Dir_Spacing;
  int16_t MANF_ID;
  int16_t OutMode;
  int16_t Switch_Tone;
  int16_t Low_Batt_Warning;
  int16_t Tone_Frequency;
  int16_t Tone_Level;
  int16_t TimeConstants;
  int16_t Mic_Expansion;
  int16_t reserved1;
  int16_t reserved2;
  int16_t reserved3;
  int16_t reserved4;  // image checksum, owned by the driver
  int16_t test;
  int16_t T1_POS;
  int16_t T2_POS;
  int16_t T3_POS;
  int16_t T4_POS;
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
static_assert(sizeof(Kelvade450_Config) == 100);
static_assert(offsetof(Kelvade450_Config, VC_Pos) == 6);
static_assert(offsetof(Kelvade450_Config, T1_DIR) == 16);
static_assert(offsetof(Kelvade450_Config, Dir_Spacing) == 24);
static_assert(offsetof(Kelvade450_Config, MANF_ID) == 26);
static_assert(offsetof(Kelvade450_Config, Mic_Expansion) == 40);
static_assert(offsetof(Kelvade450_Config, reserved1) == 42);
static_assert(offsetof(Kelvade450_Config, reserved4) == 48);
static_assert(offsetof(Kelvade450_Config, test) == 50);
static_assert(offsetof(Kelvade450_Config, T1_POS) == 52);
static_assert(offsetof(Kelvade450_Config, T4_POS) == 58);
static_assert(offsetof(Kelvade450_Config, MANF_reserve_1) == 60);
static_assert(offsetof(Kelvade450_Config, MANF_reserve_10) == 96);

// Identity record filled by Detect.
using Kelvade450_Detect_data = driver_api::DetectData<Kelvade450_tag>;

// AutoFit target: gains for 50 and 80 dB SPL inputs at the eleven target points.
using Kelvade450_Target = driver_api::AutoFitTarget<Kelvade450_tag>;

// 65 levels in dB on the response grid.
using Kelvade450_Response = driver_api::Response<Kelvade450_tag>;

// Declared by the interface; no function takes it.
using TC_Table = driver_api::TcTable<Kelvade450_tag>;

// ---------------------------------------------------------------------------------------------
// Enumerations and constants (enumerations are 32-bit; functions pass them as 16-bit words)
// ---------------------------------------------------------------------------------------------

enum zkCommand : int32_t {
  cmdREAD = 0,
  cmdLOAD = 1,
  cmdLOCK = 2,
  cmdAUDIO_ON = 3,
  cmdDETECT = 4,
  cmdReadTC = 5,
  cmdGetStatus = 6,
  cmdResetStatus = 7,
  cmdConnected = 8,
  cmdGetEEPROMData = 10,
  cmdLoadTC = 11,
  cmdMute = 15
};

enum RL_channel : int32_t { channelLeft = 0, channelRight = 1 };

// The driver accepts 0, 2, 3 and 5.
enum interface_type : int32_t {
  typeHipro = 0,
  typeMicrocard = 1,
  typeSimulation = 2,
  typeNoahlink = 3,
  typeEMiniTec = 5
};

// Result codes: the shared errorCode enumeration (driver_api/error_codes.h), 0-13 here, plus
// codes of the HI-PRO library, Gantrel and the NOAHlink bridge passed through.
using ::errorCode;

// nbrprog1Program .. nbrprog5Program, loadAll, loadUpdates.
using namespace driver_api::program_counts;
using namespace driver_api::load_pages;

}  // namespace kelvade450

// ---------------------------------------------------------------------------------------------
// Exported functions, added with the driver library. A program that binds the library with
// dlopen/dlsym and needs only the records defines KELVADE450_TYPES_ONLY before including this header:
// every driver exports the same names with its own argument types.
// ---------------------------------------------------------------------------------------------
#ifndef KELVADE450_TYPES_ONLY

#endif  // KELVADE450_TYPES_ONLY
