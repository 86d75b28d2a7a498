// Records that drivers of the Quorl line declare alike, defined once (see records.h for how a
// driver header names them and what the tag is for).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver_api/write_guard.h"

namespace driver_api {

// Per-program parameters of Quorl and QuorlDP8: 25 fields of five program slots (0-3 user
// programs, 4 the automatic-telecoil program); field k, program j at byte 10 k + 2 j.
template <class Driver>
struct QuorlLineParams {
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
static_assert(sizeof(QuorlLineParams<void>) == 250);
static_assert(offsetof(QuorlLineParams<void>, Low_Cut) == 60);
static_assert(offsetof(QuorlLineParams<void>, BEQ1_gain) == 80);
static_assert(offsetof(QuorlLineParams<void>, matrix_gain) == 200);
static_assert(offsetof(QuorlLineParams<void>, Mic_Cal) == 240);

// Aid-wide configuration of Quorl, and the first configuration layout of QuorlNR. VC_pos and
// the trimmer positions come only from the aid and are never loaded; reserved4 is the image
// checksum; test is the write-guard word (Set_config takes the guarded words only when it
// holds DRIVER_CAL_WRITE_GUARD).
template <class Driver>
struct QuorlLineConfig {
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
static_assert(sizeof(QuorlLineConfig<void>) == 100);
static_assert(offsetof(QuorlLineConfig<void>, VC_pos) == 6);
static_assert(offsetof(QuorlLineConfig<void>, CoilPGM) == 22);
static_assert(offsetof(QuorlLineConfig<void>, MANF_ID) == 24);
static_assert(offsetof(QuorlLineConfig<void>, OutMode) == 26);
static_assert(offsetof(QuorlLineConfig<void>, TimeConstants) == 38);
static_assert(offsetof(QuorlLineConfig<void>, Mic_Expansion) == 40);
static_assert(offsetof(QuorlLineConfig<void>, reserved1) == 42);
static_assert(offsetof(QuorlLineConfig<void>, reserved4) == 48);
static_assert(offsetof(QuorlLineConfig<void>, test) == 50);
static_assert(offsetof(QuorlLineConfig<void>, T1_POS) == 52);
static_assert(offsetof(QuorlLineConfig<void>, T3_POS) == 56);
static_assert(offsetof(QuorlLineConfig<void>, MANF_reserve_1) == 60);
static_assert(offsetof(QuorlLineConfig<void>, MANF_reserve_10) == 96);

}  // namespace driver_api
