// Veltra8 platform driver: records, enumerations and exported functions.
//
// Every export works on the current side (Set_RL_channel) and returns a signed 16-bit
// errorCode value (driver_api/error_codes.h) unless noted. Records are little-endian,
// fixed layout; 16-bit fields are signed.
//
// Types live in namespace veltra8 so that a program can include this header beside
// another driver's. A program that binds the driver with dlopen/dlsym and only needs the
// records defines VELTRA8_TYPES_ONLY before including it (the function names are the
// same in every driver).
#pragma once
#include <cstddef>
#include <cstdint>

#include "driver_api/error_codes.h"
#include "driver_api/export.h"
#include "driver_api/refused_value.h"

namespace veltra8 {

// ---- Enumerations and constants -------------------------------------------------------

enum zkCommand : int32_t {
  cmdREAD = 0,
  cmdLOAD = 1,
  cmdLOCK = 2,
  cmdAUDIO_ON = 3,
  cmdDETECT = 4,
  cmdGetDataLog = 5,
  cmdSetActive_VCPos = 6,
  cmdConnected = 8,
  cmdTestPrompt = 9,
  cmdGetEEPROMData = 10,
  cmdResetDataLog = 11,
  cmdSetValidationMode = 12,
  cmdDoValTone = 13,
  cmdMute = 15,
};

enum RL_channel : int16_t { channelLeft = 0, channelRight = 1 };

// Interfaces this driver accepts; 100 (extension library) is accepted too.
enum interface_type : int16_t {
  typeHipro = 0,
  typeMicrocard = 1,
  typeSimulation = 2,
  typeNoahlink = 3,
  typeEMiniTec = 5,
};
constexpr int16_t typeExtension = 100;

enum VpLanguage_type : int16_t { English = 1, Russian = 2, Turkish = 3, Chinese = 4, German = 5 };

constexpr int16_t nbrprog1Program = 0;
constexpr int16_t nbrprog2Program = 1;
constexpr int16_t nbrprog3Program = 2;
constexpr int16_t nbrprog4Program = 3;
constexpr int16_t nbrprog5Program = 4;
// As 16-bit page arguments these are -1 and -2.
constexpr int16_t readAll = -1;       // 65535
constexpr int16_t readManf = -2;      // 65534: identity read of the own platform
constexpr int16_t loadAll = -1;       // 65535
constexpr int16_t loadUpdates = -2;   // 65534: only the pages changed since the last load

constexpr int16_t kPlatformId = 23;   // platform id of a Veltra8 aid
constexpr int kPrograms = 5;
constexpr int kParamCount = 43;
constexpr int kGridPoints = 65;

// ---- Records ----------------------------------------------------------------------------

// Parameters: 43 parameters of 5 program slots; element [k][p] is parameter k, program p.
struct Veltra8_Params {
  int16_t input_mux[5];
  int16_t preamp_gain0[5];
  int16_t preamp_gain1[5];
  int16_t C1_Ratio[5], C2_Ratio[5], C3_Ratio[5], C4_Ratio[5];
  int16_t C5_Ratio[5], C6_Ratio[5], C7_Ratio[5], C8_Ratio[5];
  int16_t C1_TK[5], C2_TK[5], C3_TK[5], C4_TK[5];
  int16_t C5_TK[5], C6_TK[5], C7_TK[5], C8_TK[5];
  int16_t C1_MPO[5], C2_MPO[5], C3_MPO[5], C4_MPO[5];
  int16_t C5_MPO[5], C6_MPO[5], C7_MPO[5], C8_MPO[5];
  int16_t BEQ1_gain[5], BEQ2_gain[5], BEQ3_gain[5], BEQ4_gain[5];
  int16_t BEQ5_gain[5], BEQ6_gain[5], BEQ7_gain[5], BEQ8_gain[5];
  int16_t BEQ9_gain[5], BEQ10_gain[5], BEQ11_gain[5], BEQ12_gain[5];
  int16_t matrix_gain[5];
  int16_t Noise_Reduction[5];
  int16_t FBC_Enable[5];
  int16_t TimeConstants[5];
};
static_assert(sizeof(Veltra8_Params) == 430);
static_assert(offsetof(Veltra8_Params, C1_Ratio) == 30);
static_assert(offsetof(Veltra8_Params, C1_TK) == 110);
static_assert(offsetof(Veltra8_Params, C1_MPO) == 190);
static_assert(offsetof(Veltra8_Params, BEQ1_gain) == 270);
static_assert(offsetof(Veltra8_Params, matrix_gain) == 390);
static_assert(offsetof(Veltra8_Params, TimeConstants) == 420);

// Parameter numbers (parameter k starts at byte 10k).
enum ParamIndex : int {
  P_input_mux = 0,
  P_preamp_gain0 = 1,
  P_preamp_gain1 = 2,
  P_C1_Ratio = 3,   // to P_C1_Ratio + 7
  P_C1_TK = 11,     // to P_C1_TK + 7
  P_C1_MPO = 19,    // to P_C1_MPO + 7
  P_BEQ1_gain = 27, // to P_BEQ1_gain + 11
  P_matrix_gain = 39,
  P_Noise_Reduction = 40,
  P_FBC_Enable = 41,
  P_TimeConstants = 42,
};

// Aid-wide configuration: 32 16-bit fields, then ten 32-bit manufacturer words.
struct Veltra8_Config {
  int16_t AutoSave_Enable;
  int16_t ATC;
  int16_t EnableHPmode;
  int16_t Noise_Level;
  int16_t POL;
  int16_t POD;
  int16_t AD_Sens;
  int16_t Cal_Input;
  int16_t Dir_Spacing;
  int16_t Mic_Cal;
  int16_t number_of_programs;
  int16_t PGM_Startup;
  int16_t Switch_Mode;
  int16_t Program_Prompt_Mode;
  int16_t Warning_Prompt_Mode;
  int16_t Tone_Frequency;
  int16_t Tone_Level;
  int16_t VC_Enable;
  int16_t VC_Analog_Range;
  int16_t VC_Digital_Numsteps;
  int16_t VC_Digital_Startup;
  int16_t VC_Digital_Stepsize;
  int16_t VC_Mode;
  int16_t VC_pos;
  int16_t VC_Prompt_Mode;
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  int16_t MANF_ID;
  int16_t PlatformID;
  int16_t reserved1;
  int16_t reserved2;
  int16_t test;  // write-guard word (DRIVER_CAL_WRITE_GUARD) to change calibration words
  int32_t MANF_reserve_1, MANF_reserve_2, MANF_reserve_3, MANF_reserve_4, MANF_reserve_5;
  int32_t MANF_reserve_6, MANF_reserve_7, MANF_reserve_8, MANF_reserve_9, MANF_reserve_10;
};
static_assert(sizeof(Veltra8_Config) == 104);
static_assert(offsetof(Veltra8_Config, VC_Prompt_Mode) == 48);
static_assert(offsetof(Veltra8_Config, MANF_ID) == 54);
static_assert(offsetof(Veltra8_Config, test) == 62);
static_assert(offsetof(Veltra8_Config, MANF_reserve_1) == 64);
static_assert(offsetof(Veltra8_Config, MANF_reserve_10) == 100);

// Identity record of an aid of any platform (Veltra8's layout, 60 bytes; the Veltra6
// driver's record of the same name is laid out differently).
struct Generic_Detect_data {
  int16_t Platform_ID;
  int16_t AlgVer_Major;
  int16_t AlgVer_Minor;
  int16_t LayoutVersion;
  int16_t MANF_ID;
  int16_t ModelID;
  int16_t reserved1, reserved2, reserved3, reserved4;
  int32_t MANF_reserve_1, MANF_reserve_2, MANF_reserve_3, MANF_reserve_4, MANF_reserve_5;
  int32_t MANF_reserve_6, MANF_reserve_7, MANF_reserve_8, MANF_reserve_9, MANF_reserve_10;
};
static_assert(sizeof(Generic_Detect_data) == 60);
static_assert(offsetof(Generic_Detect_data, MANF_ID) == 8);
static_assert(offsetof(Generic_Detect_data, reserved3) == 16);
static_assert(offsetof(Generic_Detect_data, MANF_reserve_1) == 20);
static_assert(offsetof(Generic_Detect_data, MANF_reserve_10) == 56);

// AutoFit target: gains at 50 and 80 dB input on grid points 0,4,16,23,28,35,40,47,52,59,64.
struct Veltra8_Target {
  float sng50[11];
  float sng80[11];
  int16_t MPO;
  int16_t ResGain;  // requested reserve gain in dB; on return the reserve gain applied
};
static_assert(sizeof(Veltra8_Target) == 92);
static_assert(offsetof(Veltra8_Target, MPO) == 88);

// Use_CR option bits of Veltra8_Target2.
constexpr int16_t kUseCrRatios = 1;        // ratios from CR
constexpr int16_t kUseCrKeepThresholds = 2;// keep program 0's thresholds
constexpr int16_t kUseCrRatioFloor = 4;    // ratio table entry below instead of nearest
constexpr int16_t kUseCrTrimReserve = 8;   // reduce the reserve gain to fit above the ceiling

struct Veltra8_Target2 {
  float sng50[11];
  float sng80[11];
  float CR[8];
  int16_t SpeechTK;
  int16_t MPO[8];
  int16_t ResGain;
  int16_t Use_CR;
  int16_t padding;
};
static_assert(sizeof(Veltra8_Target2) == 144);
static_assert(offsetof(Veltra8_Target2, CR) == 88);
static_assert(offsetof(Veltra8_Target2, SpeechTK) == 120);
static_assert(offsetof(Veltra8_Target2, MPO) == 122);
static_assert(offsetof(Veltra8_Target2, ResGain) == 138);
static_assert(offsetof(Veltra8_Target2, Use_CR) == 140);

// A response in dB at the 65 grid points (198.425 Hz x 2^(p/12)), lowest first.
struct Veltra8_Response {
  float element[65];
};
static_assert(sizeof(Veltra8_Response) == 260);

// Tenths of a dB; declared for callers, taken by no export.
struct Veltra8_Response_Int {
  int16_t element[65];
};
static_assert(sizeof(Veltra8_Response_Int) == 130);

struct Veltra8_Events {
  int32_t EventStatus;  // 24-bit event word
};
static_assert(sizeof(Veltra8_Events) == 4);

// The aid's usage log; every field a 24-bit value.
struct Veltra8_DataLog {
  int32_t DateCode;
  int32_t Clock;
  int32_t EventNum;
  int32_t EventPtr;
  Veltra8_Events Events[500];
};
static_assert(sizeof(Veltra8_DataLog) == 2016);
static_assert(offsetof(Veltra8_DataLog, Events) == 16);

// NOAHlink event callbacks (passed through to the NOAHlink bridge).
typedef void (*SystemErrorCallback)(void);
typedef void (*BatteryStatusCallback)(int32_t BatteryLow, int32_t ReminderMinutes,
                                      int32_t ShowMessageBox);
typedef void (*PowerOffCallback)(int32_t Source);
typedef void (*ChannelErrorCallback)(void);

}  // namespace veltra8

#ifndef VELTRA8_TYPES_ONLY

// ---- Life cycle and interface -----------------------------------------------------------
// Loads the defaults, opens the selected interface; both sides 0 (open) on success, else -1.
DRIVER_EXPORT int16_t InitializeDriver(void);
// Closes the interface; both sides not initialised.
DRIVER_EXPORT int16_t Close(void);
// Selects the interface: 0 HI-PRO, 2 simulation, 3 NOAHlink, 5 e-MiniTec, 100 extension (else 3).
DRIVER_EXPORT int16_t Set_interface_type(int16_t type);
// Writes the selected interface number.
DRIVER_EXPORT int16_t Get_interface_type(int16_t* type);
// Selects the side (0 left, 1 right; else 3) for every later call.
DRIVER_EXPORT int16_t Set_RL_channel(int16_t channel);
// Writes the current side.
DRIVER_EXPORT int16_t Get_RL_channel(int16_t* channel);
// The last error of the selected interface's back-end.
DRIVER_EXPORT int16_t Get_last_interface_error(void);
// Path of the extension programmer library used by interface 100.
DRIVER_EXPORT int16_t Set_extension(const char* path);

// ---- Identification ---------------------------------------------------------------------
// Identifies the aid of any platform on the current side into *record.
DRIVER_EXPORT int16_t Detect(veltra8::Generic_Detect_data* record);
// 0 when a Veltra8 aid answers, 10 for an aid of another family, else the error.
DRIVER_EXPORT int16_t Connected(void);
// Sets the side's platform id; only 23 is accepted (else 3).
DRIVER_EXPORT int16_t Set_platform_id(int16_t id);
// 1 when a HI-PRO box measures an aid's I/O voltage, else 0 (no frame is sent).
DRIVER_EXPORT int16_t isConnectedStealth(void);

// ---- Read, load, lock ---------------------------------------------------------------------
// Reads the whole aid (any page) or, with -2, the identity pages; 100 ms pause on success.
DRIVER_EXPORT int16_t Read(int16_t page);
// Loads program 0..4, -1 all pages or -2 the changed pages; 100 ms pause on success.
DRIVER_EXPORT int16_t Load(int16_t page);
// Stores the settings in the aid's non-volatile memory.
DRIVER_EXPORT int16_t Lock(void);

// ---- Records ------------------------------------------------------------------------------
// Copies the side's parameters out (version 1, else 7).
DRIVER_EXPORT int16_t Get_params(int16_t dllversion, veltra8::Veltra8_Params* params);
// Copies out the value the last Set_params or Set_config call refused with 3 (refused 0: none).
DRIVER_EXPORT int16_t Get_refused_value(driver_api::RefusedValue* refused);
// Stores the side's parameters; 3 and nothing stored when a value is out of range.
DRIVER_EXPORT int16_t Set_params(int16_t dllversion, const veltra8::Veltra8_Params* params);
// Copies the side's configuration out (version 1, else 7).
DRIVER_EXPORT int16_t Get_config(int16_t dllversion, veltra8::Veltra8_Config* config);
// Stores the side's configuration, keeping the aid's own version and calibration words.
DRIVER_EXPORT int16_t Set_config(int16_t dllversion, const veltra8::Veltra8_Config* config);
// Writes the side's voice-prompt language (VpLanguage_type).
DRIVER_EXPORT int16_t Get_Voice_Prompt_Language(int16_t* language);

// ---- Programs, tones and prompts ------------------------------------------------------------
// Makes program 0..4 the side's active one and switches the aid to it.
DRIVER_EXPORT int16_t Audio_on(int16_t program);
// As Audio_on; 3 for a program outside 0..4.
DRIVER_EXPORT int16_t Set_active_program(int16_t program);
// Records the active program (0..4) without sending anything.
DRIVER_EXPORT int16_t SetProgram(int16_t program);
// Writes the side's active program.
DRIVER_EXPORT int16_t Get_active_program(int16_t* program);
// Mutes the aid.
DRIVER_EXPORT int16_t Mute(void);
// Makes the aid recall its stored settings.
DRIVER_EXPORT int16_t GetEEPROMData(void);
// Sets the aid's validation mode (0 or 1).
DRIVER_EXPORT int16_t SetValidationMode(int16_t Mode);
// Plays a validation tone: frequency 0..7, level 0..16, duration >= 0.
DRIVER_EXPORT int16_t PlayTone(int16_t Freq, int16_t Level, int16_t Duration);
// Sets the aid's volume-control position (0..31).
DRIVER_EXPORT int16_t SetActive_VCPos(int16_t VC_Position);
// Plays beeps and voice prompts, then waits until they have played.
DRIVER_EXPORT int16_t TestPrompt(int16_t numBeeps, int16_t Prompt1, int16_t Prompt2);

// ---- Model, automatic fit and data log ------------------------------------------------------
// Microphone response (dB per grid point) of the current side.
DRIVER_EXPORT int16_t Set_mic_response(const veltra8::Veltra8_Response* response);
// Receiver response (dB per grid point) of the current side.
DRIVER_EXPORT int16_t Set_rec_response(const veltra8::Veltra8_Response* response);
// Computes the side's response at input_level dB SPL for its active program.
DRIVER_EXPORT int16_t Get_FR_array(int16_t input_level, veltra8::Veltra8_Response* response);
// Receiver saturation level (negative: 3).
DRIVER_EXPORT int16_t SetRec_Saturation(float Sat_level);
// Returns the receiver saturation level itself.
DRIVER_EXPORT float GetRec_Saturation(void);
// Smallest matrix gain code that AutoFit2 may leave (0..47).
DRIVER_EXPORT int16_t SetMatrixGainCeiling(int16_t MaxIndex);
// Fits program 0 to the target; returns the applied reserve gain in target->ResGain.
DRIVER_EXPORT int16_t AutoFit(int16_t Datversion, int16_t ManID, veltra8::Veltra8_Target* target);
// Second automatic fit (per-channel MPO, ratios, thresholds); ResGain as AutoFit.
DRIVER_EXPORT int16_t AutoFit2(int16_t Earmold, veltra8::Veltra8_Target2* target2);
// Puts programs 0..3 on the test settings; nothing is sent.
DRIVER_EXPORT int16_t SetToTest(int16_t Datversion, int16_t ManID);
// Reads the aid's data log (version 1, else 3) and copies the side's log out.
DRIVER_EXPORT int16_t Get_DataLog(int16_t Datversion, veltra8::Veltra8_DataLog* datalog);
// Clears the aid's data log (version 1, else 3).
DRIVER_EXPORT int16_t Reset_DataLog(int16_t Datversion);

// ---- NOAHlink callbacks (0 once the bridge holds the callback) ----------------------------
// Registers the NOAHlink system-error callback.
DRIVER_EXPORT int16_t SetSystemErrorCallback(veltra8::SystemErrorCallback callback);
// Registers the NOAHlink battery-status callback.
DRIVER_EXPORT int16_t SetBatteryStatusCallback(veltra8::BatteryStatusCallback callback);
// Registers the NOAHlink power-off callback.
DRIVER_EXPORT int16_t SetPowerOffCallback(veltra8::PowerOffCallback callback);
// Registers the NOAHlink channel-error callback.
DRIVER_EXPORT int16_t SetChannelErrorCallback(veltra8::ChannelErrorCallback callback);

#endif  // VELTRA8_TYPES_ONLY
