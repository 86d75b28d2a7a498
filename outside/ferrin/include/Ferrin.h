// Records exchanged with the outside Ferrin driver library, in the exact byte layout that the
// library reads and writes by pointer (little-endian, no padding between fields).
// Ferrin serves Ferrin aids and their Tamsel variant.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver_api/error_codes.h"
#include "driver_api/write_guard.h"

namespace ferrin {

// Ferrin and Tamsel parameters: 43 parameters of five program slots (0-3 user programs, 4 the
// automatic-telecoil program); parameter p, program k at byte 2 (5 p + k).
struct Ferrin_Params {
  int16_t input_mux[5];
  int16_t preamp_gain0[5];
  int16_t preamp_gain1[5];
  int16_t C1_Ratio[5];
  int16_t C2_Ratio[5];
  int16_t C3_Ratio[5];
  int16_t C4_Ratio[5];
  int16_t C5_Ratio[5];
  int16_t C6_Ratio[5];
  int16_t C7_Ratio[5];
  int16_t C8_Ratio[5];
  int16_t C1_TK[5];
  int16_t C2_TK[5];
  int16_t C3_TK[5];
  int16_t C4_TK[5];
  int16_t C5_TK[5];
  int16_t C6_TK[5];
  int16_t C7_TK[5];
  int16_t C8_TK[5];
  int16_t C1_MPO[5];
  int16_t C2_MPO[5];
  int16_t C3_MPO[5];
  int16_t C4_MPO[5];
  int16_t C5_MPO[5];
  int16_t C6_MPO[5];
  int16_t C7_MPO[5];
  int16_t C8_MPO[5];
  int16_t BEQ1[5];
  int16_t BEQ2[5];
  int16_t BEQ3[5];
  int16_t BEQ4[5];
  int16_t BEQ5[5];
  int16_t BEQ6[5];
  int16_t BEQ7[5];
  int16_t BEQ8[5];
  int16_t BEQ9[5];
  int16_t BEQ10[5];
  int16_t BEQ11[5];
  int16_t BEQ12[5];
  int16_t matrix_gain[5];
  int16_t Noise_Reduction[5];
  int16_t FBC_Enable[5];
  int16_t TimeConstants[5];
};
static_assert(sizeof(Ferrin_Params) == 430);
static_assert(offsetof(Ferrin_Params, C1_Ratio) == 30);
static_assert(offsetof(Ferrin_Params, C1_TK) == 110);
static_assert(offsetof(Ferrin_Params, C1_MPO) == 190);
static_assert(offsetof(Ferrin_Params, BEQ1) == 270);
static_assert(offsetof(Ferrin_Params, matrix_gain) == 390);
static_assert(offsetof(Ferrin_Params, TimeConstants) == 420);

// Ferrin and Tamsel configuration. reserved0 goes back to the driver as it came; WriteGuard
// holds DRIVER_CAL_WRITE_GUARD when the calibration words (Dir_Spacing, Mic_Cal, Cal_Input)
// are to be taken, else what the driver returned.
struct Ferrin_Config {
  int16_t number_of_programs;
  int16_t Switch_Mode;
  int16_t VC_MAP;
  int16_t VC_Range;
  int16_t VC_pos;
  int16_t Dir_Spacing;
  int16_t AD_Sens;
  int16_t MANF_ID;
  int16_t Switch_Tone;
  int16_t Low_Batt_Warning;
  int16_t Tone_Frequency;
  int16_t Tone_Level;
  int16_t Tone_Reference;
  int16_t Noise_Level;
  int16_t ATC;
  int16_t POL;
  int16_t POD;
  int16_t Cal_Input;
  int16_t Mic_Cal;
  int16_t EnableHPmode;
  int16_t reserved0;
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  int16_t reserved1;
  int16_t reserved2;
  int16_t WriteGuard;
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
static_assert(sizeof(Ferrin_Config) == 92);
static_assert(offsetof(Ferrin_Config, number_of_programs) == 0);
static_assert(offsetof(Ferrin_Config, Switch_Mode) == 2);
static_assert(offsetof(Ferrin_Config, VC_MAP) == 4);
static_assert(offsetof(Ferrin_Config, VC_Range) == 6);
static_assert(offsetof(Ferrin_Config, VC_pos) == 8);
static_assert(offsetof(Ferrin_Config, Dir_Spacing) == 10);
static_assert(offsetof(Ferrin_Config, AD_Sens) == 12);
static_assert(offsetof(Ferrin_Config, MANF_ID) == 14);
static_assert(offsetof(Ferrin_Config, Switch_Tone) == 16);
static_assert(offsetof(Ferrin_Config, Low_Batt_Warning) == 18);
static_assert(offsetof(Ferrin_Config, Tone_Frequency) == 20);
static_assert(offsetof(Ferrin_Config, Tone_Level) == 22);
static_assert(offsetof(Ferrin_Config, Tone_Reference) == 24);
static_assert(offsetof(Ferrin_Config, Noise_Level) == 26);
static_assert(offsetof(Ferrin_Config, ATC) == 28);
static_assert(offsetof(Ferrin_Config, POL) == 30);
static_assert(offsetof(Ferrin_Config, POD) == 32);
static_assert(offsetof(Ferrin_Config, Cal_Input) == 34);
static_assert(offsetof(Ferrin_Config, Mic_Cal) == 36);
static_assert(offsetof(Ferrin_Config, EnableHPmode) == 38);
static_assert(offsetof(Ferrin_Config, reserved0) == 40);
static_assert(offsetof(Ferrin_Config, AlgVer_Major) == 42);
static_assert(offsetof(Ferrin_Config, AlgVer_Minor) == 44);
static_assert(offsetof(Ferrin_Config, reserved1) == 46);
static_assert(offsetof(Ferrin_Config, reserved2) == 48);
static_assert(offsetof(Ferrin_Config, WriteGuard) == 50);
static_assert(offsetof(Ferrin_Config, MANF_reserve_1) == 52);
static_assert(offsetof(Ferrin_Config, MANF_reserve_2) == 56);
static_assert(offsetof(Ferrin_Config, MANF_reserve_3) == 60);
static_assert(offsetof(Ferrin_Config, MANF_reserve_4) == 64);
static_assert(offsetof(Ferrin_Config, MANF_reserve_5) == 68);
static_assert(offsetof(Ferrin_Config, MANF_reserve_6) == 72);
static_assert(offsetof(Ferrin_Config, MANF_reserve_7) == 76);
static_assert(offsetof(Ferrin_Config, MANF_reserve_8) == 80);
static_assert(offsetof(Ferrin_Config, MANF_reserve_9) == 84);
static_assert(offsetof(Ferrin_Config, MANF_reserve_10) == 88);

// Identity filled by Ferrin_Detect; bytes 8-55 belong to the driver.
struct Ferrin_Detect_data {
  int16_t Platform_ID;
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  int16_t MANF_ID;
  uint8_t driver_data[48];
};
static_assert(sizeof(Ferrin_Detect_data) == 56);
static_assert(offsetof(Ferrin_Detect_data, MANF_ID) == 6);
static_assert(offsetof(Ferrin_Detect_data, driver_data) == 8);

// Usage log of the aid: 504 words of 24-bit values.
struct Ferrin_DataLog {
  int32_t DateCode;
  int32_t Clock;     // running time, 10-minute units
  int32_t EventNum;
  int32_t EventPtr;
  int32_t Events[500];
};
static_assert(sizeof(Ferrin_DataLog) == 2016);
static_assert(offsetof(Ferrin_DataLog, Events) == 16);

}  // namespace ferrin

// ---------------------------------------------------------------------------------------------
// Library functions. Every function answers an errorCode (0 = zkOK). Records pass by address
// and are copied; record calls take the record version 1 first (another version answers 7).
// Curves are 65 single-precision dB values on the response grid. A program that binds the
// library with dlopen/dlsym defines FERRIN_TYPES_ONLY before including this header.
// ---------------------------------------------------------------------------------------------
#ifndef FERRIN_TYPES_ONLY

#include "driver_api/export.h"

// Interface number (0 HI-PRO, 1 card, 2 simulation, 3 NOAHlink, 5 e-MiniTec; others 3).
DRIVER_EXPORT int16_t Ferrin_Set_interface_type(int16_t type);
DRIVER_EXPORT int16_t Ferrin_Initialize(void);
DRIVER_EXPORT int16_t Ferrin_Close(void);
// Side of the later calls: 0 left, 1 right.
DRIVER_EXPORT int16_t Ferrin_Set_RL_channel(int16_t channel);
// 10 or 14 (Ferrin), 51 or 70 (Tamsel).
DRIVER_EXPORT int16_t Ferrin_Set_platform_id(int16_t id);
DRIVER_EXPORT int16_t Ferrin_Detect(ferrin::Ferrin_Detect_data* detect);
// Reads the aid: -1 every record, -2 the configuration alone.
DRIVER_EXPORT int16_t Ferrin_Read(int16_t page);
DRIVER_EXPORT int16_t Ferrin_Get_params(int16_t version, ferrin::Ferrin_Params* params);
DRIVER_EXPORT int16_t Ferrin_Set_params(int16_t version, const ferrin::Ferrin_Params* params);
DRIVER_EXPORT int16_t Ferrin_Get_config(int16_t version, ferrin::Ferrin_Config* config);
// Calibration words are taken only when WriteGuard holds DRIVER_CAL_WRITE_GUARD.
DRIVER_EXPORT int16_t Ferrin_Set_config(int16_t version, const ferrin::Ferrin_Config* config);
// Volume-control start-up position and auto-save flag of the side.
DRIVER_EXPORT int16_t Ferrin_GetVC_Start(int16_t* position);
DRIVER_EXPORT int16_t Ferrin_SetVC_Start(int16_t position);
DRIVER_EXPORT int16_t Ferrin_Get_AutoSave(int16_t* flag);
DRIVER_EXPORT int16_t Ferrin_Set_AutoSave(int16_t flag);
DRIVER_EXPORT int16_t Ferrin_Set_mic_response(const float* response);
DRIVER_EXPORT int16_t Ferrin_Set_rec_response(const float* response);
// Computed output (dB SPL) at an input level, without exchange with the aid.
DRIVER_EXPORT int16_t Ferrin_Get_FR_array(int16_t input_level, float* response);
// Writes the records into the aid's working memory: -1 all, -2 what changed.
DRIVER_EXPORT int16_t Ferrin_Load(int16_t page);
DRIVER_EXPORT int16_t Ferrin_Lock(void);
// Turns the aid's audio on in a program (0-4).
DRIVER_EXPORT int16_t Ferrin_Audio_on(int16_t program);
DRIVER_EXPORT int16_t Ferrin_Set_active_program(int16_t program);
// Puts the side's parameters into the test setting (linear, flat).
DRIVER_EXPORT int16_t Ferrin_SetToTest(int16_t version, int16_t mode);
// Validation (test-tone) mode: 1 on, 0 off.
DRIVER_EXPORT int16_t Ferrin_SetValidationMode(int16_t mode);
// One tone: frequency 0-7, level 0-9, duration >= 0.
DRIVER_EXPORT int16_t Ferrin_PlayTone(int16_t frequency, int16_t level, int16_t duration);
// Reads the aid's usage log (version 1; another version answers 3), or clears it.
DRIVER_EXPORT int16_t Ferrin_Get_DataLog(int16_t version, ferrin::Ferrin_DataLog* log);
DRIVER_EXPORT int16_t Ferrin_Reset_DataLog(int16_t version);

#endif  // FERRIN_TYPES_ONLY
