// QuorlNR driver library: records, enumerations and constants of its public interface. Every
// record is little-endian with the exact byte layout that callers and the driver exchange by
// pointer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver_api/error_codes.h"
#include "driver_api/export.h"
#include "driver_api/quorl_line.h"
#include "driver_api/records.h"
#include "driver_api/write_guard.h"

namespace quorlnr {

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// Keeps this driver's records and enumerations types of their own (driver_api/records.h).
struct QuorlNR_tag;

// Per-program parameters: five program slots per field (0-3 user programs, 4 the
// automatic-telecoil program); field k, program j at byte 10 k + 2 j.
struct QuorlNR_Params {
  int16_t input_mux[5];
  int16_t preamp_gain0[5];
  int16_t preamp_gain1[5];
  int16_t CRL[5];
  int16_t CRH[5];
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
static_assert(sizeof(QuorlNR_Params) == 260);
static_assert(offsetof(QuorlNR_Params, Low_Cut) == 60);
static_assert(offsetof(QuorlNR_Params, Noise_Reduction) == 80);
static_assert(offsetof(QuorlNR_Params, BEQ1_gain) == 90);
static_assert(offsetof(QuorlNR_Params, matrix_gain) == 210);
static_assert(offsetof(QuorlNR_Params, Mic_Cal) == 250);

// First configuration layout (aids of firmware major 1): the projection of QuorlNR_Config2
// that Get_config hands out, in the Quorl configuration layout (driver_api/quorl_line.h: VC_pos
// and the trimmer positions are never loaded, reserved4 is the image checksum, test is the
// write-guard word).
using QuorlNR_Config = driver_api::QuorlLineConfig<QuorlNR_tag>;

// Second configuration layout (firmware major 2 or more): QuorlNR_Config with VC_Mode,
// VC_Tone_Beep and AutoSave inserted.
struct QuorlNR_Config2 {
  int16_t number_of_programs;
  int16_t VC_MAP;
  int16_t VC_Mode;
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
  int16_t VC_Tone_Beep;
  int16_t Tone_Frequency;
  int16_t Tone_Level;
  int16_t ATC;
  int16_t TimeConstants;
  int16_t Mic_Expansion;
  int16_t AutoSave;
  int16_t reserved1;
  int16_t reserved2;
  int16_t reserved3;
  int16_t reserved4;
  int16_t test;
  int16_t T1_POS;
  int16_t T2_POS;
  int16_t T3_POS;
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
static_assert(sizeof(QuorlNR_Config2) == 104);
static_assert(offsetof(QuorlNR_Config2, VC_pos) == 8);
static_assert(offsetof(QuorlNR_Config2, CoilPGM) == 24);
static_assert(offsetof(QuorlNR_Config2, MANF_ID) == 26);
static_assert(offsetof(QuorlNR_Config2, OutMode) == 28);
static_assert(offsetof(QuorlNR_Config2, TimeConstants) == 42);
static_assert(offsetof(QuorlNR_Config2, reserved1) == 48);
static_assert(offsetof(QuorlNR_Config2, reserved4) == 54);
static_assert(offsetof(QuorlNR_Config2, test) == 56);
static_assert(offsetof(QuorlNR_Config2, T1_POS) == 58);
static_assert(offsetof(QuorlNR_Config2, MANF_reserve_1) == 64);
static_assert(offsetof(QuorlNR_Config2, MANF_reserve_10) == 100);
static_assert(offsetof(QuorlNR_Config2, VC_Mode) == 4);
static_assert(offsetof(QuorlNR_Config2, VC_Tone_Beep) == 34);
static_assert(offsetof(QuorlNR_Config2, AutoSave) == 46);
static_assert(offsetof(QuorlNR_Config2, Mic_Expansion) == 44);
static_assert(offsetof(QuorlNR_Config2, T3_POS) == 62);

// Identity record filled by Detect (the same layout on every Quorl-line driver).
using QuorlNR_Detect_data = driver_api::DetectData<QuorlNR_tag>;

// AutoFit target: gains for 50 and 80 dB SPL inputs at the eleven target points.
using QuorlNR_Target = driver_api::AutoFitTarget<QuorlNR_tag>;

// 65 levels on the response grid (198.425 Hz x 2^(k/12)): dB, or tenths of a dB in _Int.
using QuorlNR_Response = driver_api::Response<QuorlNR_tag>;
using QuorlNR_Response_Int = driver_api::ResponseInt<QuorlNR_tag>;

// ---------------------------------------------------------------------------------------------
// Enumerations and constants (enumerations are 32-bit; functions pass them as 16-bit words)
// ---------------------------------------------------------------------------------------------

using zkCommand = driver_api::QuorlLineCommands<QuorlNR_tag>::zkCommand;
using enum driver_api::QuorlLineCommands<QuorlNR_tag>::zkCommand;

enum RL_channel : int32_t { channelLeft = 0, channelRight = 1 };

using interface_type = driver_api::Interfaces<QuorlNR_tag>::interface_type;
using enum driver_api::Interfaces<QuorlNR_tag>::interface_type;

// Result codes: the shared errorCode enumeration (driver_api/error_codes.h), 0-13 here.
using ::errorCode;

// nbrprog1Program .. nbrprog5Program, readAll, readManf, loadAll, loadUpdates.
using namespace driver_api::program_counts;
using namespace driver_api::read_pages;
using namespace driver_api::load_pages;

}  // namespace quorlnr

// ---------------------------------------------------------------------------------------------
// Exported functions, added with the driver library. A program that binds the library with
// dlopen/dlsym and needs only the records defines QUORLNR_TYPES_ONLY before including this header:
// every driver exports the same names with its own argument types.
// ---------------------------------------------------------------------------------------------
#ifndef QUORLNR_TYPES_ONLY

#endif  // QUORLNR_TYPES_ONLY
