// Driver state block of the Veltra6 driver: one per process, per-side entries by side index.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Veltra6.h"
#include "veltra6_highlow_gains.h"
#include "drivers_common/param_errors.h"

namespace veltra6 {

constexpr int kPrograms = 5;
constexpr int kChannels = 6;
constexpr int kBands = 12;
constexpr int kPoints = 65;

// Per-program fields that every parameter record carries after its channel fields, in order.
enum Tail : int {
  kExpAttack, kExpRatio, kExpRelease, kFbcEnable, kInputMux, kMatrixGain, kMpoAttack,
  kMpoRelease, kNoiseReduction, kPreampGain0, kPreampGain1, kTimeConstants1,
  kTailCount = kTimeConstants1 + 6
};

// Native parameter record: what is packed into the aid's memory image (656 bytes).
struct NativeParams {
  int16_t ActiveProgram;
  int16_t BEQ_gain[kBands][kPrograms];
  int16_t ExpTK[kChannels][kPrograms];
  int16_t Gain[kChannels][kPrograms];
  int16_t MPO[kChannels][kPrograms];
  int16_t pad;
  float ratio_store[kChannels][kPrograms];  // stored C4, C5, C6, C1, C2, C3
  int16_t TK[kChannels][kPrograms];
  int16_t tail[kTailCount][kPrograms];
  int16_t VcPosition;

  float &Ratio(int c, int p) { return ratio_store[(c + 3) % kChannels][p]; }
  float Ratio(int c, int p) const { return ratio_store[(c + 3) % kChannels][p]; }
};
static_assert(sizeof(NativeParams) == 656);
static_assert(offsetof(NativeParams, ExpTK) == 122);
static_assert(offsetof(NativeParams, Gain) == 182);
static_assert(offsetof(NativeParams, MPO) == 242);
static_assert(offsetof(NativeParams, ratio_store) == 304);
static_assert(offsetof(NativeParams, TK) == 424);
static_assert(offsetof(NativeParams, tail) == 484);
static_assert(offsetof(NativeParams, VcPosition) == 654);

// Memory images of one side (pages of ten 16-bit words).
struct Images {
  uint16_t params[11][10];
  uint16_t config[10];
  uint16_t mda[10][10];
  uint16_t last_written[11][10];
};

struct Side {
  NativeParams params{};
  Veltra6_ParamsClassic classic{};
  Veltra6_ParamsHighLowGain highlow{};
  Veltra6_Config config{};
  Veltra6_MDA mda{};
  Veltra6_Detect_data detect{};
  Veltra6_Target target{};
  float mic_response[kPoints]{};
  float rec_response[kPoints]{};
  float rec_saturation = 0.0f;
  int16_t platform_id = 10;
  int16_t params_state = -1;
  int16_t config_state = -1;
  int16_t mda_state = -1;
  int16_t active_program = 0;
  int16_t autofit_ceiling = 0;
  int16_t auto_save = 0;
  Images image{};
};

using ParamErrorList = dcommon::ParamErrorList;

struct State {
  int32_t interface_type = -1;
  int16_t rl_channel = 0;
  int16_t high_reference = kDefaultHighReference;
  uint16_t pass_code = 0;
  Side side[2];
  bool view_is_highlow = false;
  bool exptk_corrected = false;
  int16_t classic_invalid = 0;
  int16_t highlow_invalid = 0;
  float response[kPoints]{};
  char extension_path[260]{};
  ParamErrorList param_errors;
  // Words taken from the last read of each section.
  uint16_t stored_params_checksum = 0;
  uint16_t stored_config_checksum = 0;
  uint16_t stored_mda_checksum = 0;
  uint16_t identity_checksum = 0;

  Side &cur() { return side[rl_channel & 1]; }
};

State &state();
// Back to the values at library load (tests).
void reset_state();

}  // namespace veltra6
