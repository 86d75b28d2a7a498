// Veltra6 platform driver: records, enumerations and exported functions.
//
// Every call works on the current side chosen with Set_RL_channel and answers a signed 16-bit
// errorCode value (0 = zkOK) unless noted. Records are little-endian, fixed layout.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "driver_api/error_codes.h"
#include "driver_api/export.h"

#ifdef __cplusplus
#define VELTRA6_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define VELTRA6_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

#define VELTRA6_PROGRAMS 5
#define VELTRA6_RESPONSE_POINTS 65

/* Constants of the type library. */
enum {
  nbrprog1Program = 0,
  nbrprog2Program = 1,
  nbrprog3Program = 2,
  nbrprog4Program = 3,
  nbrprog5Program = 4,
  numberOfProgParams = 61,
  numberOfClassicParams = 55,
  numberOfHighLowParams = 73,
  numberOfCofigParams = 20,
  numberOfManfReserveWords = 94
};

/* Sections of Read, Load and Lock. */
enum dataPass {
  loadProgramUpdates = -2,
  passAll = -1,
  passParamsAndConfig = 0,
  passMDA = 1,
  passParams = 2,
  passConfig = 3
};

enum RL_channel { channelLeft = 0, channelRight = 1 };

/* Programming interfaces (the driver also accepts 6 and 100, the extension library). */
enum interface_type {
  typeHipro = 0,
  typeMicrocard = 1,
  typeSimulation = 2,
  typeNoahlink = 3,
  typeEMiniTec = 5
};

/* Three-wire command codes. */
enum zkCommand {
  cmdREADParams = 0,
  cmdREADConfig = 1,
  cmdREADMDA = 2,
  cmdLOADParams = 3,
  cmdDetect = 4,
  cmdLOADConfig = 5,
  cmdLOADMDA = 6,
  cmdLOCKParams = 7,
  cmdLOCKConfig = 8,
  cmdLOCKMDA = 9,
  cmdAUDIO_ON = 10,
  cmdSetVCActivePosition = 11,
  cmdTestTone = 12,
  cmdGetEEPROMData = 13,
  cmdSetValidationMode = 14,
  cmdPlayValidationTone = 15,
  cmdMute = 31,
  cmdConnected = 32
};

/* Aid-wide configuration (40 bytes). */
typedef struct Veltra6_Config {
  int16_t Auto_Telecoil_Enable;
  int16_t Cal_Input;
  int16_t Dir_Spacing;
  int16_t Low_Battery_Warning;
  int16_t Mic_Cal;
  int16_t number_of_programs;
  int16_t Output_Mode;
  int16_t Power_On_Delay;
  int16_t Power_On_Level;
  int16_t Program_Beep_Enable;
  int16_t Program_StartUp;
  int16_t Switch_Mode;
  int16_t Tone_Frequency;
  int16_t Tone_Level;
  int16_t VC_AnalogRange;
  int16_t VC_Enable;
  int16_t VC_Mode;
  int16_t VC_DigitalNumSteps;
  int16_t VC_StartUp;
  int16_t VC_DigitalStepSize;
} Veltra6_Config;
VELTRA6_STATIC_ASSERT(sizeof(Veltra6_Config) == 40, "Veltra6_Config layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_Config, Mic_Cal) == 8, "Veltra6_Config layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_Config, VC_DigitalStepSize) == 38, "Veltra6_Config layout");

/* Configuration with the auto-save flag (42 bytes); declared only, no export takes it. */
typedef struct Veltra6_Config2 {
  int16_t Auto_Telecoil_Enable;
  int16_t Cal_Input;
  int16_t Dir_Spacing;
  int16_t Low_Battery_Warning;
  int16_t Mic_Cal;
  int16_t number_of_programs;
  int16_t Output_Mode;
  int16_t Power_On_Delay;
  int16_t Power_On_Level;
  int16_t Program_Beep_Enable;
  int16_t Program_StartUp;
  int16_t Switch_Mode;
  int16_t Tone_Frequency;
  int16_t Tone_Level;
  int16_t VC_AnalogRange;
  int16_t VC_Enable;
  int16_t VC_Mode;
  int16_t VC_DigitalNumSteps;
  int16_t VC_StartUp;
  int16_t VC_DigitalStepSize;
  int16_t Auto_Save_Enable;
} Veltra6_Config2;
VELTRA6_STATIC_ASSERT(sizeof(Veltra6_Config2) == 42, "Veltra6_Config2 layout");

/* Classic parameter view (534 bytes): per program slot, ratio codes 0..15 into the ratio table. */
typedef struct Veltra6_ParamsClassic {
  int16_t ActiveProgram;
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
  int16_t C1_ExpTK[5];
  int16_t C2_ExpTK[5];
  int16_t C3_ExpTK[5];
  int16_t C4_ExpTK[5];
  int16_t C5_ExpTK[5];
  int16_t C6_ExpTK[5];
  int16_t C1_MPO[5];
  int16_t C2_MPO[5];
  int16_t C3_MPO[5];
  int16_t C4_MPO[5];
  int16_t C5_MPO[5];
  int16_t C6_MPO[5];
  int16_t C1_Ratio[5];
  int16_t C2_Ratio[5];
  int16_t C3_Ratio[5];
  int16_t C4_Ratio[5];
  int16_t C5_Ratio[5];
  int16_t C6_Ratio[5];
  int16_t C1_TK[5];
  int16_t C2_TK[5];
  int16_t C3_TK[5];
  int16_t C4_TK[5];
  int16_t C5_TK[5];
  int16_t C6_TK[5];
  int16_t Exp_Attack[5];
  int16_t Exp_Ratio[5];
  int16_t Exp_Release[5];
  int16_t FBC_Enable[5];
  int16_t input_mux[5];
  int16_t matrix_gain[5];
  int16_t MPO_Attack[5];
  int16_t MPO_Release[5];
  int16_t Noise_Reduction[5];
  int16_t preamp_gain0[5];
  int16_t preamp_gain1[5];
  int16_t TimeConstants1[5];
  int16_t TimeConstants2[5];
  int16_t TimeConstants3[5];
  int16_t TimeConstants4[5];
  int16_t TimeConstants5[5];
  int16_t TimeConstants6[5];
  int16_t VcPosition;
} Veltra6_ParamsClassic;
VELTRA6_STATIC_ASSERT(sizeof(Veltra6_ParamsClassic) == 534, "Veltra6_ParamsClassic layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsClassic, C1_ExpTK) == 122, "Veltra6_ParamsClassic layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsClassic, C1_MPO) == 182, "Veltra6_ParamsClassic layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsClassic, C1_Ratio) == 242, "Veltra6_ParamsClassic layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsClassic, C1_TK) == 302, "Veltra6_ParamsClassic layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsClassic, Exp_Attack) == 362, "Veltra6_ParamsClassic layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsClassic, TimeConstants1) == 472, "Veltra6_ParamsClassic layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsClassic, VcPosition) == 532, "Veltra6_ParamsClassic layout");

/* High/Low-gain parameter view (776 bytes): per channel low gain, high gain at the reference
   level, its lowest allowed value and the resulting ratio. */
typedef struct Veltra6_ParamsHighLowGain {
  int16_t ActiveProgram;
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
  int16_t C1_ExpTK[5];
  int16_t C2_ExpTK[5];
  int16_t C3_ExpTK[5];
  int16_t C4_ExpTK[5];
  int16_t C5_ExpTK[5];
  int16_t C6_ExpTK[5];
  int16_t C1_HighGain[5];
  int16_t C2_HighGain[5];
  int16_t C3_HighGain[5];
  int16_t C4_HighGain[5];
  int16_t C5_HighGain[5];
  int16_t C6_HighGain[5];
  int16_t C1_HighGainMin[5];
  int16_t C2_HighGainMin[5];
  int16_t C3_HighGainMin[5];
  int16_t C4_HighGainMin[5];
  int16_t C5_HighGainMin[5];
  int16_t C6_HighGainMin[5];
  int16_t pad_302;
  float C1_Ratio[5];
  float C2_Ratio[5];
  float C3_Ratio[5];
  float C4_Ratio[5];
  float C5_Ratio[5];
  float C6_Ratio[5];
  int16_t C1_LowGain[5];
  int16_t C2_LowGain[5];
  int16_t C3_LowGain[5];
  int16_t C4_LowGain[5];
  int16_t C5_LowGain[5];
  int16_t C6_LowGain[5];
  int16_t C1_MPO[5];
  int16_t C2_MPO[5];
  int16_t C3_MPO[5];
  int16_t C4_MPO[5];
  int16_t C5_MPO[5];
  int16_t C6_MPO[5];
  int16_t C1_TK[5];
  int16_t C2_TK[5];
  int16_t C3_TK[5];
  int16_t C4_TK[5];
  int16_t C5_TK[5];
  int16_t C6_TK[5];
  int16_t Exp_Attack[5];
  int16_t Exp_Ratio[5];
  int16_t Exp_Release[5];
  int16_t FBC_Enable[5];
  int16_t input_mux[5];
  int16_t matrix_gain[5];
  int16_t MPO_Attack[5];
  int16_t MPO_Release[5];
  int16_t Noise_Reduction[5];
  int16_t preamp_gain0[5];
  int16_t preamp_gain1[5];
  int16_t TimeConstants1[5];
  int16_t TimeConstants2[5];
  int16_t TimeConstants3[5];
  int16_t TimeConstants4[5];
  int16_t TimeConstants5[5];
  int16_t TimeConstants6[5];
  int16_t VcPosition;
} Veltra6_ParamsHighLowGain;
VELTRA6_STATIC_ASSERT(sizeof(Veltra6_ParamsHighLowGain) == 776, "Veltra6_ParamsHighLowGain layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsHighLowGain, C1_HighGain) == 182, "Veltra6_ParamsHighLowGain layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsHighLowGain, C1_HighGainMin) == 242, "Veltra6_ParamsHighLowGain layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsHighLowGain, C1_Ratio) == 304, "Veltra6_ParamsHighLowGain layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsHighLowGain, C1_LowGain) == 424, "Veltra6_ParamsHighLowGain layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsHighLowGain, C1_MPO) == 484, "Veltra6_ParamsHighLowGain layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsHighLowGain, C1_TK) == 544, "Veltra6_ParamsHighLowGain layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsHighLowGain, Exp_Attack) == 604, "Veltra6_ParamsHighLowGain layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsHighLowGain, TimeConstants1) == 714, "Veltra6_ParamsHighLowGain layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_ParamsHighLowGain, VcPosition) == 774, "Veltra6_ParamsHighLowGain layout");

/* Identity record filled by Detect (64 bytes); the type library calls it Generic_Detect_data.
   It has its own name here because the Veltra8 record of that name has another layout. */
typedef struct Veltra6_Detect_data {
  int16_t Platform_ID;
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  int16_t LayoutVersion;
  int16_t MANF_ID;
  int16_t pad_10;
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
  int16_t ModelID;
  int16_t reserved1;
  int16_t reserved2;
  int16_t reserved3;
  int16_t reserved4;
  int16_t pad_62;
} Veltra6_Detect_data;
VELTRA6_STATIC_ASSERT(sizeof(Veltra6_Detect_data) == 64, "Veltra6_Detect_data layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_Detect_data, MANF_reserve_1) == 12, "Veltra6_Detect_data layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_Detect_data, ModelID) == 52, "Veltra6_Detect_data layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_Detect_data, reserved4) == 60, "Veltra6_Detect_data layout");

/* Manufacturer data area (202 bytes). */
typedef struct Veltra6_MDA {
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  int16_t LayoutVersion;
  int16_t ManufacturerID;
  int16_t ModelID;
  int16_t PassCode;
  int16_t Platform_ID;
  int16_t MANF_reserve[94];
} Veltra6_MDA;
VELTRA6_STATIC_ASSERT(sizeof(Veltra6_MDA) == 202, "Veltra6_MDA layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_MDA, PassCode) == 10, "Veltra6_MDA layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_MDA, MANF_reserve) == 14, "Veltra6_MDA layout");

/* AutoFit target (92 bytes): gains (dB) at 50 and 80 dB input at grid points
   0, 4, 16, 23, 28, 35, 40, 47, 52, 59, 64; maximum output and reserve gain (dB). */
typedef struct Veltra6_Target {
  float sng50[11];
  float sng80[11];
  int16_t MPO;
  int16_t ResGain;
} Veltra6_Target;
VELTRA6_STATIC_ASSERT(sizeof(Veltra6_Target) == 92, "Veltra6_Target layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_Target, sng80) == 44, "Veltra6_Target layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_Target, MPO) == 88, "Veltra6_Target layout");

/* Extended target (140 bytes); declared only, no export takes it. */
typedef struct Veltra6_Target2 {
  float sng50[11];
  float sng80[11];
  float CR[8];
  int16_t SpeechTK;
  int16_t MPO[8];
  int16_t ResGain;
} Veltra6_Target2;
VELTRA6_STATIC_ASSERT(sizeof(Veltra6_Target2) == 140, "Veltra6_Target2 layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_Target2, SpeechTK) == 120, "Veltra6_Target2 layout");
VELTRA6_STATIC_ASSERT(offsetof(Veltra6_Target2, ResGain) == 138, "Veltra6_Target2 layout");

/* 65-point curve in dB (response, microphone or receiver), grid 198.4 Hz x 2^(p/12). */
typedef struct Veltra6_Response {
  float element[65];
} Veltra6_Response;
VELTRA6_STATIC_ASSERT(sizeof(Veltra6_Response) == 260, "Veltra6_Response layout");

/* NOAHlink event callbacks. */
typedef void (*Veltra6_SystemErrorCallback)(void);
typedef void (*Veltra6_BatteryStatusCallback)(int32_t BatteryLow, int32_t ReminderMinutes,
                                              int32_t ShowMessageBox);
typedef void (*Veltra6_PowerOffCallback)(int32_t Source);
typedef void (*Veltra6_ChannelErrorCallback)(void);

/* Programs that bind the driver with dlopen/dlsym and need only the records define
 * VELTRA6_TYPES_ONLY before including this header (every driver exports the same names). */
#ifndef VELTRA6_TYPES_ONLY

/* ---- Life cycle and interface ---- */
/* Loads the defaults and opens the selected interface; 0 marks every section initialised. */
DRIVER_EXPORT int16_t InitializeDriver(void);
/* Closes the interface; every section becomes uninitialised. */
DRIVER_EXPORT int16_t Close(void);
/* Selects interface 0, 1, 2, 3, 5, 6 or 100 (3 otherwise); validates before closing the old one. */
DRIVER_EXPORT int16_t Set_interface_type(int16_t type);
/* Writes the selected interface number. */
DRIVER_EXPORT int16_t Get_interface_type(int16_t *type);
/* Makes side 0 (left) or 1 (right) current and selects it on the interface. */
DRIVER_EXPORT int16_t Set_RL_channel(int16_t channel);
/* Writes the current side. */
DRIVER_EXPORT int16_t Get_RL_channel(int16_t *channel);
/* Answers the last error of the selected interface back-end. */
DRIVER_EXPORT int16_t Get_last_interface_error(void);
/* Sets the path of the extension programmer library (interface 100); 3 when too long. */
DRIVER_EXPORT int16_t Set_extension(const char *path);

/* ---- Identification ---- */
/* Identifies the aid of any family and copies its identity record. */
DRIVER_EXPORT int16_t Detect(Veltra6_Detect_data *detect);
/* 0 when a Veltra6 aid answers, 10 for another family, else the error. */
DRIVER_EXPORT int16_t Connected(void);
/* Accepts only platform id 20 for the current side. */
DRIVER_EXPORT int16_t Set_platform_id(int16_t id);

/* ---- Read, load, lock ---- */
/* Reads the parameter pages and refreshes both views. */
DRIVER_EXPORT int16_t ReadParams(void);
/* Reads and validates the configuration page. */
DRIVER_EXPORT int16_t ReadConfig(void);
/* Reads the manufacturer data area. */
DRIVER_EXPORT int16_t ReadMDA(void);
/* Loads all parameter pages. */
DRIVER_EXPORT int16_t LoadParams(void);
/* Loads only the parameter pages changed since the last read or load. */
DRIVER_EXPORT int16_t LoadParamUpdates(void);
/* Loads the configuration page. */
DRIVER_EXPORT int16_t LoadConfig(void);
/* Loads the manufacturer data area (5 until it was read). */
DRIVER_EXPORT int16_t LoadMDA(void);
/* Stores the parameters in the aid's memory. */
DRIVER_EXPORT int16_t LockParams(void);
/* Stores the configuration in the aid's memory. */
DRIVER_EXPORT int16_t LockConfig(void);
/* Stores the manufacturer data area in the aid's memory. */
DRIVER_EXPORT int16_t LockMDA(void);
/* Reads the sections of a dataPass value. */
DRIVER_EXPORT int16_t Read(int16_t page);
/* Loads the sections of a dataPass value. */
DRIVER_EXPORT int16_t Load(int16_t page);
/* Locks the sections of a dataPass value. */
DRIVER_EXPORT int16_t Lock(int16_t page);

/* ---- Records (version must be 1, else 7) ---- */
/* Copies the configuration out. */
DRIVER_EXPORT int16_t Get_config(int16_t version, Veltra6_Config *config);
/* Corrects the record in place (91), stores it. */
DRIVER_EXPORT int16_t Set_config(int16_t version, Veltra6_Config *config);
/* Copies the Classic view out; 89 once after a read that needed corrections. */
DRIVER_EXPORT int16_t Get_paramsClassic(int16_t version, Veltra6_ParamsClassic *params);
/* Copies the High/Low view out; 89 once after a read that needed corrections. */
DRIVER_EXPORT int16_t Get_paramsHighLowGain(int16_t version, Veltra6_ParamsHighLowGain *params);
/* Corrects the Classic record in place (90, 100), stores it and derives the native record. */
DRIVER_EXPORT int16_t Set_paramsClassic(int16_t version, Veltra6_ParamsClassic *params);
/* Corrects the High/Low record in place (90, 100, 101, 102), stores it and derives the native record. */
DRIVER_EXPORT int16_t Set_paramsHighLowGain(int16_t version, Veltra6_ParamsHighLowGain *params);
/* Copies the manufacturer data area out; 3 on a wrong pass code. */
DRIVER_EXPORT int16_t Get_MDA(int16_t PassCode, int16_t version, Veltra6_MDA *mda);
/* Stores the writable MDA fields; 3 when the record's PassCode is wrong. */
DRIVER_EXPORT int16_t Set_MDA(int16_t version, const Veltra6_MDA *mda);
/* Replaces the pass code of both sides; 3 when the current code is wrong. */
DRIVER_EXPORT int16_t Set_PassCode(int16_t CurrentPassCode, int16_t NewPassCode);
/* Writes the side's auto-save flag. */
DRIVER_EXPORT int16_t Get_Auto_Save_Flag(int16_t *flag);
/* Sets the side's auto-save flag, 0 or 1. */
DRIVER_EXPORT int16_t Set_Auto_Save_Flag(int16_t enableFlag);
/* Writes the High/Low reference level (dB). */
DRIVER_EXPORT int16_t Get_HighLow_HighReference(int16_t *level);
/* Sets the High/Low reference level, 70..90 dB. */
DRIVER_EXPORT int16_t Set_HighLow_HighReference(int16_t level);

/* ---- Programs, tones, the aid's state ---- */
/* Makes program 0..4 active and sends it to the aid. */
DRIVER_EXPORT int16_t Audio_on(int16_t program);
/* Makes program 0..4 active and sends it. */
DRIVER_EXPORT int16_t Set_active_program(int16_t program);
/* Makes program 0..4 active without sending. */
DRIVER_EXPORT int16_t SetProgram(int16_t program);
/* Writes the side's active program. */
DRIVER_EXPORT int16_t Get_active_program(int16_t *program);
/* Mutes the aid. */
DRIVER_EXPORT int16_t Mute(void);
/* Sends the EEPROM-data command. */
DRIVER_EXPORT int16_t GetEEPROMData(void);
/* Sets the aid's volume-control position (digital VC only). */
DRIVER_EXPORT int16_t Set_Active_VC_Position(int16_t position);
/* Plays 1..4 beeps. */
DRIVER_EXPORT int16_t TestTone(int16_t numBeeps);
/* Switches validation mode 0 or 1. */
DRIVER_EXPORT int16_t SetValidationMode(int16_t Mode);
/* Plays a validation tone: frequency 0..7, level 0..10, duration >= 0. */
DRIVER_EXPORT int16_t PlayValidationTone(int16_t Freq, int16_t level, int16_t Duration);

/* ---- Model ---- */
/* Sets the side's microphone response (dB). */
DRIVER_EXPORT int16_t Set_mic_response(const Veltra6_Response *response);
/* Sets the side's receiver response (dB). */
DRIVER_EXPORT int16_t Set_rec_response(const Veltra6_Response *response);
/* Sets the side's receiver saturation level (microvolts rms); 3 when not positive and finite. */
DRIVER_EXPORT int16_t SetRec_Saturation(float Sat_level);
/* Computes the side's response at input_level (dB SPL) into response. */
DRIVER_EXPORT int16_t Get_FR_array(int16_t input_level, Veltra6_Response *response);
/* Sets the smallest matrix-gain code AutoFit may leave, 0..47. */
DRIVER_EXPORT int16_t Set_Autofit_Matrix_gain_ceiling(int16_t ceiling);
/* Writes the AutoFit matrix-gain ceiling. */
DRIVER_EXPORT int16_t Get_Autofit_Matrix_gain_ceiling(int16_t *ceiling);
/* Fits program slot 0 of the side to the target. */
DRIVER_EXPORT int16_t AutoFit(int16_t Datversion, int16_t ManID, const Veltra6_Target *target);
/* Puts test settings into programs 0..3 and the configuration; nothing is sent. */
DRIVER_EXPORT int16_t SetToTest(int16_t Datversion, int16_t ManID);

/* ---- Errors, names, callbacks ---- */
/* Pops the oldest parameter correction: name (21 chars) and text (101 chars). */
DRIVER_EXPORT int16_t GetNextParamError(char *paramName, char *errorDescription);
/* 1 while parameter corrections are queued, else 0. */
DRIVER_EXPORT int16_t haveAnyParamErrors(void);
/* Writes a placeholder name for index <= 61; 3 above. */
DRIVER_EXPORT int16_t getParameterNames(int32_t index, char *text);
/* Registers the NOAHlink system-error callback. */
DRIVER_EXPORT int16_t SetSystemErrorCallback(Veltra6_SystemErrorCallback callback);
/* Registers the NOAHlink battery-status callback. */
DRIVER_EXPORT int16_t SetBatteryStatusCallback(Veltra6_BatteryStatusCallback callback);
/* Registers the NOAHlink power-off callback. */
DRIVER_EXPORT int16_t SetPowerOffCallback(Veltra6_PowerOffCallback callback);
/* Registers the NOAHlink channel-error callback. */
DRIVER_EXPORT int16_t SetChannelErrorCallback(Veltra6_ChannelErrorCallback callback);

#endif /* VELTRA6_TYPES_ONLY */
