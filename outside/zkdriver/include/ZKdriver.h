// Records exchanged with the outside ZKdriver driver library, in the exact byte layout that the
// library reads and writes by pointer (little-endian, no padding between fields).
// ZKdriver serves ZK1 and ZK2 aids; a ZK2 aid's identity is read into ZK_Detect_data.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver_api/error_codes.h"
#include "driver_api/write_guard.h"

namespace zk {

// ZK1 parameters: 29 parameters of four program slots (0-3); parameter p, program n is
// element 4 p + n (byte 8 p + 2 n).
struct ZK_Params {
  int16_t input_mux[4];
  int16_t preamp_gain[4];
  int16_t hp_filter_order[4];
  int16_t hp_filter_corner[4];
  int16_t LP_filter_corner[4];
  int16_t feedback_notch[4];
  int16_t channel_crossover[4];
  int16_t HC_ratio[4];
  int16_t HC_threshold[4];
  int16_t HC_time_const[4];
  int16_t HC_expansion[4];
  int16_t LC_ratio[4];
  int16_t LC_threshold[4];
  int16_t LC_time_const[4];
  int16_t LC_expansion[4];
  int16_t EQ1000_gain[4];
  int16_t EQ1500_gain[4];
  int16_t EQ2000_gain[4];
  int16_t EQ2500_gain[4];
  int16_t EQ3000_gain[4];
  int16_t EQ3500_gain[4];
  int16_t EQ4000_gain[4];
  int16_t EQ4500_gain[4];
  int16_t EQ5000_gain[4];
  int16_t EQ6500_gain[4];
  int16_t matrix_gain[4];
  int16_t MPO_level[4];
  int16_t MPO_time_const[4];
  int16_t aux2[4];
};
static_assert(sizeof(ZK_Params) == 232);
static_assert(offsetof(ZK_Params, HC_ratio) == 56);
static_assert(offsetof(ZK_Params, EQ1000_gain) == 120);
static_assert(offsetof(ZK_Params, matrix_gain) == 200);
static_assert(offsetof(ZK_Params, aux2) == 224);

// ZK1 configuration: aid-wide settings, the user-control (trimmer) mapping and identity words.
// The MAP words name the trimmer (1-4, 0 none) that adjusts a function.
struct ZK_Config {
  int16_t number_of_programs;
  int16_t program_switch_mode;
  int16_t HPFO_MAP;
  int16_t HPFC_MAP;
  int16_t LPF_MAP;
  int16_t FBN_MAP;
  int16_t HCTH_MAP;
  int16_t LCTH_MAP;
  int16_t HCR_MAP;
  int16_t LCR_MAP;
  int16_t TG_MAP;
  int16_t MPO_MAP;
  int16_t VC_MAP;
  int16_t aux3;
  int16_t trim_dir_1;
  int16_t trim_dir_2;
  int16_t trim_dir_3;
  int16_t trim_dir_4;
  int16_t trim_pos_1;
  int16_t trim_pos_2;
  int16_t trim_pos_3;
  int16_t trim_pos_4;
  int16_t VC_pos_4;
  int16_t MANF_ID;
  int32_t MANF_reserve_1;
  int32_t MANF_reserve_2;
  int32_t MANF_reserve_3;
  int32_t MANF_reserve_4;
  int16_t aux1;
  uint8_t unused66[2];
  int32_t KVO_reserve_1;
  int16_t KVO_reserve_2;
  int16_t reserved_word;
  uint8_t unused76[2];
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  uint8_t unused82[2];
};
static_assert(sizeof(ZK_Config) == 84);
static_assert(offsetof(ZK_Config, VC_MAP) == 24);
static_assert(offsetof(ZK_Config, aux3) == 26);
static_assert(offsetof(ZK_Config, trim_dir_1) == 28);
static_assert(offsetof(ZK_Config, trim_pos_1) == 36);
static_assert(offsetof(ZK_Config, VC_pos_4) == 44);
static_assert(offsetof(ZK_Config, MANF_ID) == 46);
static_assert(offsetof(ZK_Config, MANF_reserve_1) == 48);
static_assert(offsetof(ZK_Config, MANF_reserve_4) == 60);
static_assert(offsetof(ZK_Config, aux1) == 64);
static_assert(offsetof(ZK_Config, unused66) == 66);
static_assert(offsetof(ZK_Config, KVO_reserve_1) == 68);
static_assert(offsetof(ZK_Config, KVO_reserve_2) == 72);
static_assert(offsetof(ZK_Config, reserved_word) == 74);
static_assert(offsetof(ZK_Config, unused76) == 76);
static_assert(offsetof(ZK_Config, AlgVer_Major) == 78);
static_assert(offsetof(ZK_Config, AlgVer_Minor) == 80);
static_assert(offsetof(ZK_Config, unused82) == 82);

// Identity of a ZK1 or ZK2 aid, filled by ZK_detect.
struct ZK_Detect_data {
  int16_t Platform_ID;
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  int16_t MANF_ID;
  int16_t reserved2;
  uint8_t unused10[6];
  int32_t MANF_reserve_1;
  int32_t MANF_reserve_2;
  int32_t MANF_reserve_3;
  int32_t MANF_reserve_4;
};
static_assert(sizeof(ZK_Detect_data) == 32);
static_assert(offsetof(ZK_Detect_data, MANF_ID) == 6);
static_assert(offsetof(ZK_Detect_data, reserved2) == 8);
static_assert(offsetof(ZK_Detect_data, unused10) == 10);
static_assert(offsetof(ZK_Detect_data, MANF_reserve_1) == 16);
static_assert(offsetof(ZK_Detect_data, MANF_reserve_4) == 28);

// ZK2 parameters: 27 parameters of four program slots (0-3), element 4 p + n. Other spellings
// of these names: CA_ratio .. CD_ratio, CA_threshold .. CD_threshold, time_const, BEQ1_gain ..,
// matrix_gain, FBC_Enable.
struct ZK2_Params {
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
  int16_t Expansion[4];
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
static_assert(sizeof(ZK2_Params) == 216);
static_assert(offsetof(ZK2_Params, Time_Constant) == 80);
static_assert(offsetof(ZK2_Params, Expansion) == 88);
static_assert(offsetof(ZK2_Params, BEQ1) == 96);
static_assert(offsetof(ZK2_Params, Matrix_Gain) == 192);
static_assert(offsetof(ZK2_Params, FBC) == 208);

// ZK2 configuration. write_guard holds DRIVER_CAL_WRITE_GUARD when the calibration words
// (Dir_Spacing, Mic_Cal, Cal_Input) are to be taken. MANF_reserve_1 and MANF_reserve_3 are
// 16-bit words of 8-bit content; MANF_reserve_2, MANF_reserve_4 and KVO_reserve_1 are 32-bit
// words of 16-bit content stored sign-extended.
struct ZK2_Config {
  int16_t number_of_programs;
  int16_t program_switch_mode;
  int16_t VC_MAP;
  int16_t VC_pos;
  int16_t Dir_Spacing;
  int16_t Mic_Cal;
  int16_t Cal_Input;
  int16_t FB_Mode;
  int16_t MANF_ID;
  int16_t MANF_reserve_1;
  int16_t MANF_reserve_3;
  int16_t Output_Mode;
  int16_t KVO_reserve_2;
  int16_t reserved_word;
  int16_t write_guard;
  int16_t spare1;
  int16_t spare2;
  int16_t Switch_Tone;
  int32_t MANF_reserve_2;
  int32_t MANF_reserve_4;
  int32_t KVO_reserve_1;
};
static_assert(sizeof(ZK2_Config) == 48);
static_assert(offsetof(ZK2_Config, VC_pos) == 6);
static_assert(offsetof(ZK2_Config, Dir_Spacing) == 8);
static_assert(offsetof(ZK2_Config, Mic_Cal) == 10);
static_assert(offsetof(ZK2_Config, Cal_Input) == 12);
static_assert(offsetof(ZK2_Config, FB_Mode) == 14);
static_assert(offsetof(ZK2_Config, MANF_ID) == 16);
static_assert(offsetof(ZK2_Config, MANF_reserve_1) == 18);
static_assert(offsetof(ZK2_Config, MANF_reserve_3) == 20);
static_assert(offsetof(ZK2_Config, Output_Mode) == 22);
static_assert(offsetof(ZK2_Config, KVO_reserve_2) == 24);
static_assert(offsetof(ZK2_Config, reserved_word) == 26);
static_assert(offsetof(ZK2_Config, write_guard) == 28);
static_assert(offsetof(ZK2_Config, spare1) == 30);
static_assert(offsetof(ZK2_Config, spare2) == 32);
static_assert(offsetof(ZK2_Config, Switch_Tone) == 34);
static_assert(offsetof(ZK2_Config, MANF_reserve_2) == 36);
static_assert(offsetof(ZK2_Config, MANF_reserve_4) == 40);
static_assert(offsetof(ZK2_Config, KVO_reserve_1) == 44);

}  // namespace zk

// ---------------------------------------------------------------------------------------------
// Library functions. Every function answers an errorCode (0 = zkOK). Records pass by address
// and are copied; record calls take the record version 1 first (another version answers 7).
// Curves are 65 single-precision dB values on the response grid. A program that binds the
// library with dlopen/dlsym defines ZKDRIVER_TYPES_ONLY before including this header.
// ---------------------------------------------------------------------------------------------
#ifndef ZKDRIVER_TYPES_ONLY

#include "driver_api/export.h"

// Interface number (0 HI-PRO, 1 card, 2 simulation, 3 NOAHlink, 5 e-MiniTec; others 3).
DRIVER_EXPORT int16_t ZK_set_interface_type(int16_t type);
// Opens the programming interface.
DRIVER_EXPORT int16_t ZK_initialize(void);
// Closes the programming interface.
DRIVER_EXPORT int16_t ZK_close(void);
// Side of the later calls: 0 left, 1 right.
DRIVER_EXPORT int16_t ZK_set_RL_channel(int16_t channel);
// Circuit type of the side's aid, 0 to 5 (4 and 5: ZK2).
DRIVER_EXPORT int16_t ZK_set_platform_id(int16_t id);
// Reads the aid's identity.
DRIVER_EXPORT int16_t ZK_detect(zk::ZK_Detect_data* detect);
// Reads the aid: -1 every record, -2 the configuration alone.
DRIVER_EXPORT int16_t ZK_read(int16_t page);
DRIVER_EXPORT int16_t ZK_get_params(int16_t version, zk::ZK_Params* params);
DRIVER_EXPORT int16_t ZK_set_params(int16_t version, const zk::ZK_Params* params);
DRIVER_EXPORT int16_t ZK_get_config(int16_t version, zk::ZK_Config* config);
DRIVER_EXPORT int16_t ZK_set_config(int16_t version, const zk::ZK_Config* config);
DRIVER_EXPORT int16_t ZK2_get_params(int16_t version, zk::ZK2_Params* params);
DRIVER_EXPORT int16_t ZK2_set_params(int16_t version, const zk::ZK2_Params* params);
DRIVER_EXPORT int16_t ZK2_get_config(int16_t version, zk::ZK2_Config* config);
// Calibration words are taken only when write_guard holds DRIVER_CAL_WRITE_GUARD.
DRIVER_EXPORT int16_t ZK2_set_config(int16_t version, const zk::ZK2_Config* config);
// Writes the records into the aid's working memory: -1 all, -2 what changed.
DRIVER_EXPORT int16_t ZK_load(int16_t page);
// Stores the working memory in the aid's permanent memory.
DRIVER_EXPORT int16_t ZK_lock(void);
// Turns the aid's audio on in the side's active program.
DRIVER_EXPORT int16_t ZK_audio_on(void);
DRIVER_EXPORT int16_t ZK_set_active_program(int16_t program);
DRIVER_EXPORT int16_t ZK_get_active_program(int16_t* program);
// Computed output (dB SPL) at an input level, without exchange with the aid.
DRIVER_EXPORT int16_t ZK_get_FR_array(int16_t input_level, float* response);
DRIVER_EXPORT int16_t ZK_set_mic_response(const float* response);
DRIVER_EXPORT int16_t ZK_set_rec_response(const float* response);
// Puts the side's parameters into the test setting (linear, flat).
DRIVER_EXPORT int16_t ZK_SetToTest(int16_t version, int16_t mode);
// Result of the side's last exchange with the aid.
DRIVER_EXPORT int16_t ZK_get_last_interface_error(void);

#endif  // ZKDRIVER_TYPES_ONLY
