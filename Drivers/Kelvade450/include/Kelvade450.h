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

// ---- Life cycle and interface -------------------------------------------------------------
// Loads the default records and curves of both sides and opens the programming interface.
DRIVER_EXPORT int16_t InitializeDriver(void);
// Closes the interface; both sides not initialised.
DRIVER_EXPORT int16_t Close(void);
// Selects the interface: 0 HI-PRO, 2 simulation, 3 NOAHlink, 5 e-MiniTec (else 3, nothing closed).
DRIVER_EXPORT int16_t Set_interface_type(int16_t type);
// Selects the side (0 left, 1 right; else 3) for every later call.
DRIVER_EXPORT int16_t Set_RL_channel(int16_t channel);
// Writes the current side.
DRIVER_EXPORT int16_t Get_RL_channel(int16_t* channel);

// ---- Identification -----------------------------------------------------------------------
// Identifies the aid of any first-generation family on the current side into *record.
DRIVER_EXPORT int16_t Detect(kelvade450::Kelvade450_Detect_data* record);
// 0 when a Kelvade450 aid answers, 10 for an aid of another family, else the error.
DRIVER_EXPORT int16_t Connected(void);
// Sets the side's platform id; only 8 is accepted (else 3).
DRIVER_EXPORT int16_t Set_platform_id(int16_t id);

// ---- Read, load, lock ---------------------------------------------------------------------
// Reads the whole aid, checks the image checksum and clamps the records; a failed read
// changes nothing.
DRIVER_EXPORT int16_t Read(void);
// Writes the settings into the aid: -1 every page, -2 the pages changed since the last
// load or read (else 3).
DRIVER_EXPORT int16_t Load(int16_t selector);
// Stores the settings in the aid's non-volatile memory.
DRIVER_EXPORT int16_t Lock(void);
// Mutes the aid.
DRIVER_EXPORT int16_t Mute(void);

// ---- Programs -----------------------------------------------------------------------------
// Makes program 0..4 the side's active one and switches the aid to it (else 3).
DRIVER_EXPORT int16_t Audio_on(int16_t program);
// Stores program 0..4 (else 3) and switches the aid to it; 0 even when the aid did not answer.
DRIVER_EXPORT int16_t Set_active_program(int16_t program);
// Only stores program 0..4 as the side's active one (else 3); nothing is sent to the aid.
DRIVER_EXPORT int16_t SetProgram(int16_t program);
// Writes the side's active program.
DRIVER_EXPORT int16_t Get_active_program(int16_t* program);

// ---- Records ------------------------------------------------------------------------------
// Copies the side's parameters out (version 1, else 7).
DRIVER_EXPORT int16_t Get_params(int16_t version, kelvade450::Kelvade450_Params* params);
// Stores the side's parameters; 3 and nothing stored when a value of programs 0-3 is out of range.
DRIVER_EXPORT int16_t Set_params(int16_t version, const kelvade450::Kelvade450_Params* params);
// Copies the side's configuration out (version 1, else 7).
DRIVER_EXPORT int16_t Get_config(int16_t version, kelvade450::Kelvade450_Config* config);
// Stores the side's configuration, keeping the driver's reserved words; 3 when out of range.
DRIVER_EXPORT int16_t Set_config(int16_t version, const kelvade450::Kelvade450_Config* config);

// ---- Model and AutoFit --------------------------------------------------------------------
// Computes the side's response at input_level dB SPL for its active program.
DRIVER_EXPORT int16_t Get_FR_array(int16_t input_level, kelvade450::Kelvade450_Response* response);
// Microphone response (dB per grid point) of the current side.
DRIVER_EXPORT int16_t Set_mic_response(const kelvade450::Kelvade450_Response* response);
// Receiver response (dB per grid point) of the current side.
DRIVER_EXPORT int16_t Set_rec_response(const kelvade450::Kelvade450_Response* response);
// Writes the side's AutoFit ceiling of matrix_gain.
DRIVER_EXPORT int16_t Get_Autofit_Matrix_gain_ceiling(int16_t* ceiling);
// Sets max volume allowed for autofit. Defaults to 0 (max) if not set.
DRIVER_EXPORT int16_t Set_Autofit_Matrix_gain_ceiling(int16_t ceiling);
// Fits program 0 of the side to the target (program 0 becomes active); always 0.
DRIVER_EXPORT int16_t AutoFit(int16_t Datversion, int16_t ManID, kelvade450::Kelvade450_Target* target_params);

#endif  // KELVADE450_TYPES_ONLY
