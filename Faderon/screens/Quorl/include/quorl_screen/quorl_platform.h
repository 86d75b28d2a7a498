// The four platforms of the Quorl-family screen (Quorl, QuorlNR, QuorlDP8, Kelvade 150) as one
// static table: each row names its driver's calls on the platform's records, where each
// parameter and configuration field lies, its identity slots, load sequence, program files,
// transducer keys, captions and which controls it shows. Every procedure of the screen works
// through the row of the active side; nothing else branches on the platform.
#pragma once

#include "faderon/state.h"
#include "faderon_device/binding.h"
#include "programfiles/program_files.h"
#include "screenkit/volume_control.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quorlscreen {

enum class Family : uint8_t { Quorl, QuorlNR, QuorlDP8, Kelvade150 };

// The parameters of the four record types by name.
enum class Param : uint8_t {
  input_mux,
  preamp_gain0,
  preamp_gain1,
  CRL,
  CRH,
  threshold,
  Mic_Expansion,
  Low_Cut,
  High_Cut,
  Noise_Reduction,
  FB_Notch,
  BEQ1_gain,  // to BEQ12_gain
  BEQ12_gain = BEQ1_gain + 11,
  matrix_gain,
  MPO_level,
  FBC_Enable,
  Cal_Input,
  Mic_Cal,
  Count
};
inline constexpr int kParamNames = static_cast<int>(Param::Count);
inline Param band(int b) { return static_cast<Param>(static_cast<int>(Param::BEQ1_gain) + b - 1); }  // 1 to 12

// The configuration fields of the five record types by name (16-bit words only).
enum class Field : uint8_t {
  number_of_programs,
  VC_MAP,
  VC_Mode,
  VC_Range,
  VC_pos,
  SW_Mode,
  TK_MAP,
  HC_MAP,
  LC_MAP,
  MPO_MAP,
  TG_MAP,
  FBN_MAP,
  T1_DIR,
  T2_DIR,
  T3_DIR,
  T4_DIR,
  CoilPGM,
  MANF_ID,
  OutMode,
  Switch_Tone,
  Low_Batt_Warning,
  VC_Tone_Beep,
  Tone_Frequency,
  Tone_Level,
  ATC,
  TimeConstants,
  Mic_Expansion,
  AutoSave,
  test,
  T1_POS,
  T2_POS,
  T3_POS,
  T4_POS,
  Count
};
inline constexpr int kFieldNames = static_cast<int>(Field::Count);

// Byte offsets of the fields in one configuration record type; -1 where it has none.
struct ConfigLayout {
  std::array<int16_t, kFieldNames> offset;
  int16_t reserveOffset;  // MANF_reserve_1, followed by the other nine 32-bit words
};

// One configuration record of a side with the driver calls that exchange it.
struct ConfigRecord {
  void* record = nullptr;
  const ConfigLayout* layout = nullptr;
  int16_t (*get)(void* record) = nullptr;        // Get_config / Get_config2 (version 1)
  int16_t (*set)(const void* record) = nullptr;  // Set_config / Set_config2
  size_t size = 0;
  // The field's word, or null when this record type has none.
  int16_t* field(Field f) const;
  // Manufacturer-reserved word k (1 to 10); null without a record.
  int32_t* reserve(int k) const;
  int16_t value(Field f, int16_t none = 0) const {
    const int16_t* w = field(f);
    return w ? *w : none;
  }
};

struct QuorlFamilyPlatform {
  Family family;
  int16_t code;          // platform code: 5, 7, 8, 9
  const char* name;      // "Quorl", "QuorlNR", "QuorlDP8", "Kelvade 150"
  faderon::device::DriverId driver;

  // Parameter index of each named parameter in the record type (-1: none); count of them.
  std::array<int8_t, kParamNames> param;
  int16_t paramCount;
  // The side's parameter record as an array of 5 x paramCount 16-bit words.
  int16_t* (*paramWords)(int side);

  // The side's (first) configuration record; QuorlNR's second one (null fields elsewhere).
  ConfigRecord (*config)(int side);
  ConfigRecord (*config2)(int side);

  // Driver calls on the driver's current side (records of the platform's types).
  int16_t (*setSide)(int16_t side);
  int16_t (*read)(int16_t page);
  int16_t (*getParams)(void* params);
  int16_t (*setParams)(const void* params);
  int16_t (*audioOn)(int16_t program);
  int16_t (*getActiveProgram)(int16_t* program);
  int16_t (*setActiveProgram)(int16_t program);
  int16_t (*lock)();
  int16_t (*frArray)(int16_t level, float* out65);
  int16_t (*micResponse)(const float* curve65);
  int16_t (*recResponse)(const float* curve65);
  int16_t (*setVcMode)(int16_t mode);  // Quorl and QuorlNR only; null elsewhere
  // Detect into identity slot 0, 1 or faderon::kScratchIdentity, with its firmware version.
  int16_t (*detect)(int slot, int16_t& major, int16_t& minor);

  // The device layer's re-detect and load sequence.
  int16_t (*loadToAid)(int16_t page, int16_t lock);
  // Program files: the first pair, and QuorlNR 2.x's (null elsewhere).
  programfiles::PgmResult (*readPgm)(const std::string& path);
  programfiles::PgmResult (*writePgm)(const std::string& path);
  programfiles::PgmResult (*readPgm2)(const std::string& path);
  programfiles::PgmResult (*writePgm2)(const std::string& path);
  const char* saveTitle;
  bool saveEmptiesStatus;  // the save key leaves status panel 1 empty (else puts it back)
  // The default records of a side (both QuorlNR configuration records).
  void (*writeDefaults)(int side);

  // Remembered transducer names; a platform that only reads them does not write them.
  std::string faderon::ProcessState::*micKey;
  std::string faderon::ProcessState::*recKey;
  bool transducerKeysWritable;

  // Activation: caption suffix after VersionText and ProgrammerTitle (null: both kept).
  const char* captionSuffix;
  const char* programmerTitle;
  // What the screen shows for the platform.
  bool showsNoiseReduction;
  bool showsAfc;
  bool showsFbNotch;
  bool expansionPerProgram;  // Kelvade 150: in the parameters, per program
  const char* expansionCaption;
  int picture;  // 0 PicQuorl, 1 PicQuorlNR, 2 PicKlvd
};

// The row of a platform code: 7, 8, 9 their platforms, any other Quorl.
const QuorlFamilyPlatform& platform_for(int16_t code);
// The active side's platform (ScreenPlatformCode of ActiveEar).
const QuorlFamilyPlatform& active_platform();
// Firmware major of a side (AmpVersion).
int16_t firmware_major(int side);
// The configuration record that every write, model step and display of the side uses: on
// QuorlNR with firmware major above 1 the second record, else the platform's first.
ConfigRecord live_config(const QuorlFamilyPlatform& p, int side);
ConfigRecord live_config(int side);
// The word of a parameter for a program (null when the platform has none, or the program
// is outside 0 to 4).
int16_t* param_word(const QuorlFamilyPlatform& p, int side, Param name, int program);

// The volume-control kind of a side and the caption of the "VC On" option: by firmware major
// 2 or more the record's VC_Mode (0 where the record has none) chooses, none for a VC_Mode
// outside 0 to 2; below 2 a rocker, then a QuorlNR of chip 22, then the linear control.
struct QuorlVcKind {
  screenkit::QuorlVcTable table;
  const char* caption;
};
std::optional<QuorlVcKind> quorl_vc_kind(int16_t major, int16_t vcMode, bool rocker, bool chip22);

}  // namespace quorlscreen
