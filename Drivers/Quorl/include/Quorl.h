// Quorl driver library: records, enumerations and constants of its public interface. Every
// record is little-endian with the exact byte layout that callers and the driver exchange by
// pointer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver_api/error_codes.h"
#include "driver_api/export.h"
#include "driver_api/write_guard.h"

namespace quorl {

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// Per-program parameters: five program slots per field (0-3 user programs, 4 the
// automatic-telecoil program); field k, program j at byte 10 k + 2 j.
struct Quorl_Params {
  int16_t input_mux[5];
  int16_t preamp_gain0[5];
  int16_t preamp_gain1[5];
  int16_t CRL[5];
  int16_t CRH[5];
  int16_t threshold[5];
  int16_t Low_Cut[5];
  int16_t High_Cut[5];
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
static_assert(sizeof(Quorl_Params) == 250);
static_assert(offsetof(Quorl_Params, Low_Cut) == 60);
static_assert(offsetof(Quorl_Params, BEQ1_gain) == 80);
static_assert(offsetof(Quorl_Params, matrix_gain) == 200);
static_assert(offsetof(Quorl_Params, Mic_Cal) == 240);

// Aid-wide configuration. VC_pos and the trimmer positions come only from the aid and are
// never loaded; reserved4 is the image checksum; test is the write-guard word (Set_config
// takes the guarded words only when it holds DRIVER_CAL_WRITE_GUARD).
struct Quorl_Config {
  int16_t number_of_programs;
  int16_t VC_MAP;
  int16_t VC_Range;
  int16_t VC_pos;
  int16_t TK_MAP;
  int16_t HC_MAP;
  int16_t LC_MAP;
  int16_t MPO_MAP;
  int16_t T1_DIR;
  int16_t T2_DIR;
  int16_t T3_DIR;
  int16_t CoilPGM;
  int16_t MANF_ID;
  int16_t OutMode;
  int16_t Switch_Tone;
  int16_t Low_Batt_Warning;
  int16_t Tone_Frequency;
  int16_t Tone_Level;
  int16_t ATC;
  int16_t TimeConstants;
  int16_t Mic_Expansion;
  int16_t reserved1;
  int16_t reserved2;
  int16_t reserved3;
  int16_t reserved4;
  int16_t test;
  int16_t T1_POS;
  int16_t T2_POS;
  int16_t T3_POS;
  uint8_t gap58[2];  // unused; carried along by whole-record copies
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
static_assert(sizeof(Quorl_Config) == 100);
static_assert(offsetof(Quorl_Config, VC_pos) == 6);
static_assert(offsetof(Quorl_Config, CoilPGM) == 22);
static_assert(offsetof(Quorl_Config, MANF_ID) == 24);
static_assert(offsetof(Quorl_Config, OutMode) == 26);
static_assert(offsetof(Quorl_Config, TimeConstants) == 38);
static_assert(offsetof(Quorl_Config, reserved1) == 42);
static_assert(offsetof(Quorl_Config, reserved4) == 48);
static_assert(offsetof(Quorl_Config, test) == 50);
static_assert(offsetof(Quorl_Config, T1_POS) == 52);
static_assert(offsetof(Quorl_Config, MANF_reserve_1) == 60);
static_assert(offsetof(Quorl_Config, MANF_reserve_10) == 96);
static_assert(offsetof(Quorl_Config, Mic_Expansion) == 40);
static_assert(offsetof(Quorl_Config, T3_POS) == 56);

// Identity record filled by Detect (the same layout on every Quorl-line driver).
struct Quorl_Detect_data {
  int16_t Platform_ID;
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  int16_t MANF_ID;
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
static_assert(sizeof(Quorl_Detect_data) == 56);
static_assert(offsetof(Quorl_Detect_data, MANF_ID) == 6);
static_assert(offsetof(Quorl_Detect_data, reserved1) == 8);
static_assert(offsetof(Quorl_Detect_data, reserved4) == 14);
static_assert(offsetof(Quorl_Detect_data, MANF_reserve_1) == 16);
static_assert(offsetof(Quorl_Detect_data, MANF_reserve_10) == 52);

// AutoFit target: gains for 50 and 80 dB SPL inputs at the eleven target points.
struct Quorl_Target {
  float sng50[11];
  float sng80[11];
  int16_t MPO;
  int16_t ResGain;
};
static_assert(sizeof(Quorl_Target) == 92);
static_assert(offsetof(Quorl_Target, sng80) == 44);
static_assert(offsetof(Quorl_Target, MPO) == 88);
static_assert(offsetof(Quorl_Target, ResGain) == 90);

// 65 levels on the response grid (198.425 Hz x 2^(k/12)): dB, or tenths of a dB in _Int.
struct Quorl_Response {
  float element[65];
};
static_assert(sizeof(Quorl_Response) == 260);

struct Quorl_Response_Int {
  int16_t element[65];
};
static_assert(sizeof(Quorl_Response_Int) == 130);

// ---------------------------------------------------------------------------------------------
// Enumerations and constants (enumerations are 32-bit; functions pass them as 16-bit words)
// ---------------------------------------------------------------------------------------------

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
  cmdMute = 15
};

enum RL_channel : int32_t { channelLeft = 0, channelRight = 1 };

enum interface_type : int32_t {
  typeHipro = 0,
  typeMicrocard = 1,
  typeSimulation = 2,
  typeNoahlink = 3,
  typeTavbox = 4,
  typeEMiniTec = 5
};

// Result codes: the shared errorCode enumeration (driver_api/error_codes.h), 0-13 here.
using ::errorCode;

constexpr int16_t nbrprog1Program = 0;
constexpr int16_t nbrprog2Program = 1;
constexpr int16_t nbrprog3Program = 2;
constexpr int16_t nbrprog4Program = 3;
constexpr int16_t nbrprog5Program = 4;
constexpr int16_t readAll = -1;      // 65535 as an unsigned word
constexpr int16_t readManf = -2;  // 65534 as an unsigned word
constexpr int16_t loadAll = -1;      // 65535 as an unsigned word
constexpr int16_t loadUpdates = -2;  // 65534 as an unsigned word

}  // namespace quorl

// ---------------------------------------------------------------------------------------------
// Exported functions, added with the driver library. A program that binds the library with
// dlopen/dlsym and needs only the records defines QUORL_TYPES_ONLY before including this header:
// every driver exports the same names with its own argument types.
// ---------------------------------------------------------------------------------------------
#ifndef QUORL_TYPES_ONLY

#endif  // QUORL_TYPES_ONLY
