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

#endif  // CORVANEEG_TYPES_ONLY
