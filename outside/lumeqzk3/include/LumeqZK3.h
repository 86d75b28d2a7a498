// Records exchanged with the outside LumeqZK3 driver library, in the exact byte layout that the
// library reads and writes by pointer (little-endian, no padding between fields).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver_api/error_codes.h"
#include "driver_api/records.h"
#include "driver_api/write_guard.h"

namespace zk3 {

// Keeps this library's records types of their own (driver_api/records.h).
struct ZK3_tag;

// ZK3 parameters: 27 parameters of four program slots (0-3), element 4 p + n.
struct ZK3_Params {
  int16_t input_mux[4];
  int16_t preamp_gain[4];
  int16_t Channel_A_Ratio[4];
  int16_t Channel_B_Ratio[4];
  int16_t Channel_C_Ratio[4];
  int16_t Channel_D_Ratio[4];
  int16_t Channel_A_threshold[4];
  int16_t Channel_B_threshold[4];
  int16_t Channel_C_threshold[4];
  int16_t Channel_D_threshold[4];
  int16_t Time_Constant[4];
  int16_t Noise_Reduction[4];
  int16_t BEQ1[4];
  int16_t BEQ2[4];
  int16_t BEQ3[4];
  int16_t BEQ4[4];
  int16_t BEQ5[4];
  int16_t BEQ6[4];
  int16_t BEQ7[4];
  int16_t BEQ8[4];
  int16_t BEQ9[4];
  int16_t BEQ10[4];
  int16_t BEQ11[4];
  int16_t BEQ12[4];
  int16_t Matrix_Gain[4];
  int16_t MPO_level[4];
  int16_t FBC[4];
};
static_assert(sizeof(ZK3_Params) == 216);
static_assert(offsetof(ZK3_Params, Time_Constant) == 80);
static_assert(offsetof(ZK3_Params, Noise_Reduction) == 88);
static_assert(offsetof(ZK3_Params, BEQ1) == 96);
static_assert(offsetof(ZK3_Params, Matrix_Gain) == 192);
static_assert(offsetof(ZK3_Params, FBC) == 208);

// ZK3 configuration: twenty words, then ten 32-bit manufacturer-reserved words. write_guard
// holds DRIVER_CAL_WRITE_GUARD when the calibration words are to be taken.
struct ZK3_Config {
  int16_t number_of_programs;
  int16_t program_switch_mode;
  int16_t VC_MAP;
  int16_t VC_pos;
  int16_t Dir_Spacing;
  int16_t Mic_Cal;
  int16_t Cal_Input;
  int16_t FB_Mode;
  int16_t MANF_ID;
  int16_t Output_Mode;
  int16_t Switch_Tone;
  int16_t Low_Batt_Warning;
  int16_t Tone_Frequency;
  int16_t Tone_Level;
  int16_t spare1;
  int16_t spare2;
  int16_t KVO_reserve_1;
  int16_t KVO_reserve_2;
  int16_t reserved_word;
  int16_t write_guard;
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
static_assert(sizeof(ZK3_Config) == 80);
static_assert(offsetof(ZK3_Config, VC_pos) == 6);
static_assert(offsetof(ZK3_Config, Dir_Spacing) == 8);
static_assert(offsetof(ZK3_Config, Mic_Cal) == 10);
static_assert(offsetof(ZK3_Config, Cal_Input) == 12);
static_assert(offsetof(ZK3_Config, FB_Mode) == 14);
static_assert(offsetof(ZK3_Config, MANF_ID) == 16);
static_assert(offsetof(ZK3_Config, Output_Mode) == 18);
static_assert(offsetof(ZK3_Config, Tone_Level) == 26);
static_assert(offsetof(ZK3_Config, spare1) == 28);
static_assert(offsetof(ZK3_Config, KVO_reserve_1) == 32);
static_assert(offsetof(ZK3_Config, reserved_word) == 36);
static_assert(offsetof(ZK3_Config, write_guard) == 38);
static_assert(offsetof(ZK3_Config, MANF_reserve_1) == 40);
static_assert(offsetof(ZK3_Config, MANF_reserve_10) == 76);

// Identity of a ZK3 aid, filled by ZK3_detect.
using ZK3_Detect_data = driver_api::DetectData<ZK3_tag>;

}  // namespace zk3

// ---------------------------------------------------------------------------------------------
// Library functions. Every function answers an errorCode (0 = zkOK). Records pass by address
// and are copied; record calls take the record version 1 first (another version answers 7).
// Curves are 65 single-precision dB values on the response grid. A program that binds the
// library with dlopen/dlsym defines LUMEQZK3_TYPES_ONLY before including this header.
// ---------------------------------------------------------------------------------------------
#ifndef LUMEQZK3_TYPES_ONLY

#include "driver_api/export.h"

// Interface number (0 HI-PRO, 1 card, 2 simulation, 3 NOAHlink, 5 e-MiniTec; others 3).
DRIVER_EXPORT int16_t ZK3_set_interface_type(int16_t type);
DRIVER_EXPORT int16_t ZK3_initialize(void);
DRIVER_EXPORT int16_t ZK3_close(void);
// Side of the later calls: 0 left, 1 right.
DRIVER_EXPORT int16_t ZK3_set_RL_channel(int16_t channel);
// Circuit type of the side's aid: 6, 50, 60 or 61.
DRIVER_EXPORT int16_t ZK3_set_platform_id(int16_t id);
DRIVER_EXPORT int16_t ZK3_detect(zk3::ZK3_Detect_data* detect);
// Reads the aid: -1 every record, -2 the configuration alone.
DRIVER_EXPORT int16_t ZK3_read(int16_t page);
DRIVER_EXPORT int16_t ZK3_get_params(int16_t version, zk3::ZK3_Params* params);
DRIVER_EXPORT int16_t ZK3_set_params(int16_t version, const zk3::ZK3_Params* params);
DRIVER_EXPORT int16_t ZK3_get_config(int16_t version, zk3::ZK3_Config* config);
// Calibration words are taken only when write_guard holds DRIVER_CAL_WRITE_GUARD.
DRIVER_EXPORT int16_t ZK3_set_config(int16_t version, const zk3::ZK3_Config* config);
// Writes the records into the aid's working memory: -1 all, -2 what changed.
DRIVER_EXPORT int16_t ZK3_load(int16_t page);
DRIVER_EXPORT int16_t ZK3_lock(void);
DRIVER_EXPORT int16_t ZK3_audio_on(void);
DRIVER_EXPORT int16_t ZK3_set_active_program(int16_t program);
DRIVER_EXPORT int16_t ZK3_get_active_program(int16_t* program);
DRIVER_EXPORT int16_t ZK3_get_FR_array(int16_t input_level, float* response);
DRIVER_EXPORT int16_t ZK3_set_mic_response(const float* response);
DRIVER_EXPORT int16_t ZK3_set_rec_response(const float* response);
// Puts the side's parameters into the test setting (linear, flat).
DRIVER_EXPORT int16_t ZK3_SetToTest(int16_t platform, int16_t mode);
DRIVER_EXPORT int16_t ZK3_get_last_interface_error(void);

#endif  // LUMEQZK3_TYPES_ONLY
