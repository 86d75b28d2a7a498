// Record checks of the Veltra4 driver (out-of-range values and trimmer clashes take the
// driver's stored values) and the linear test settings.
#include <array>
#include <cstddef>

#include "v4.h"

namespace v4 {
namespace {

using dcommon::CorrectedField;

// Byte offset of a Veltra4_Config field, as the uint16_t that CorrectedField holds.
#define C(f) static_cast<uint16_t>(offsetof(Veltra4_Config, f))

// The correction tables pass records untyped, so callers must hand in a Veltra4_Config.
const Veltra4_Config& cfg(const void* r) { return *static_cast<const Veltra4_Config*>(r); }

// The limit comes from the record being checked, so VC_Startup and VC_Pos follow that record's
// VC_Mode and VC_DigitalNumSteps (see max_vc_position).
int32_t vc_limit(const void* record) { return max_vc_position(cfg(record)); }
// number_of_programs is listed before Program_StartUp in kAfterClashes, so it is checked first.
int32_t program_limit(const void* record) { return cfg(record).number_of_programs; }
// Program_StartUp out of range: the stored one while it names a program of the record.
int32_t startup_replacement(const void* record, const void* stored) {
  // Example: stored Program_StartUp 3 with a record whose number_of_programs is 1 gives 0; stored
  // 1 gives 1.
  const int16_t s = cfg(stored).Program_StartUp;
  return s <= cfg(record).number_of_programs ? s : 0;
}

// Fields checked before the trimmer clashes, and after them, in check order.
constexpr CorrectedField kBeforeClashes[] = {
    {"ATC", C(ATC), 2, 1},           {"Auto_Save", C(Auto_Save), 2, 1},
    {"Cal_Input", C(Cal_Input), 2, 1}, {"Dir_Spacing", C(Dir_Spacing), 2, 7},
    {"Low_Batt_Warning", C(Low_Batt_Warning), 2, 1},
    {"MAP_HC", C(MAP_HC), 2, 2},     {"MAP_LC", C(MAP_LC), 2, 2},
    {"MAP_MPO", C(MAP_MPO), 2, 2},   {"MAP_TK", C(MAP_TK), 2, 2}};

// The entries that carry functions (Program_StartUp, VC_Startup, VC_Pos) take their limit from the
// record itself rather than from a fixed number.
constexpr CorrectedField kAfterClashes[] = {
    {"Mic_Cal", C(Mic_Cal), 2, 31},
    {"number_of_programs", C(number_of_programs), 2, 3},
    {"Power_On_Level", C(Power_On_Level), 2, 3},
    {"Power_On_Delay", C(Power_On_Delay), 2, 3},
    {"Program_StartUp", C(Program_StartUp), 2, 0, program_limit, startup_replacement},
    {"Out_Mode", C(Out_Mode), 2, 1},
    {"Switch_Mode", C(Switch_Mode), 2, 2},
    {"Switch_Tone", C(Switch_Tone), 2, 1},
    {"T1_DIR", C(T1_DIR), 2, 1},
    {"T2_DIR", C(T2_DIR), 2, 1},
    {"Tone_Frequency", C(Tone_Frequency), 2, 3},
    {"Tone_Level", C(Tone_Level), 2, 3},
    {"Time_Constants", C(Time_Constants), 2, 8},
    {"VC_AnalogRange", C(VC_AnalogRange), 2, 4},
    {"VC_Beep_Enable", C(VC_Beep_Enable), 2, 1},
    {"VC_DigitalNumSteps", C(VC_DigitalNumSteps), 2, 5},
    {"VC_DigitalStepSize", C(VC_DigitalStepSize), 2, 5},
    {"VC_Enable", C(VC_Enable), 2, 1},
    {"VC_Mode", C(VC_Mode), 2, 2},
    {"VC_Startup", C(VC_Startup), 2, 0, vc_limit},
    {"T1_POS", C(T1_POS), 2, 6},
    {"T2_POS", C(T2_POS), 2, 6},
    {"VC_Pos", C(VC_Pos), 2, 0, vc_limit}};
#undef C

// Parameter fields in record order (field k at byte 10k) with their upper limits.
struct ParamCheck {
  const char* name;
  int16_t max;
};
// The index must follow Veltra4_Params field order, because the offset is derived from it.
// Example: matrix_gain is index 21, so byte 210, which matches the header's static_assert. A
// swapped entry would check one field against another field's limit.
constexpr ParamCheck kParamChecks[numberOfProgParams] = {
    {"BEQ1_gain", 15}, {"BEQ2_gain", 15}, {"BEQ3_gain", 15}, {"BEQ4_gain", 15}, {"BEQ5_gain", 15},
    {"BEQ6_gain", 15}, {"BEQ7_gain", 15}, {"BEQ8_gain", 15}, {"BEQ9_gain", 15}, {"BEQ10_gain", 15},
    {"BEQ11_gain", 15}, {"BEQ12_gain", 15}, {"C1_ratio", 6}, {"C2_ratio", 6}, {"C3_ratio", 6},
    {"C4_ratio", 6}, {"Expansion_Enable", 1}, {"FBC_Enable", 1}, {"High_Cut", 6}, {"input_mux", 6},
    {"Low_Cut", 6}, {"matrix_gain", 47}, {"MPO_level", 6}, {"Noise_Reduction", 3},
    {"preamp_gain0", 7}, {"preamp_gain1", 7}, {"threshold", 6}};

// Program 0 first, then 1 to 4; within a program the fields in record order.
constexpr auto kParamTable = [] {
  // Example: threshold (k = 26) in program 2 sits at 10·26 + 2·2 = 264.
  std::array<CorrectedField, kPrograms * numberOfProgParams> a{};
  size_t n = 0;
  // Program-major order, so errors are reported for all of program 0 before any of program 1.
  for (int p = 0; p < kPrograms; ++p)
    for (int k = 0; k < numberOfProgParams; ++k)
      a[n++] = CorrectedField{kParamChecks[k].name, static_cast<uint16_t>(10 * k + 2 * p), 2,
                              kParamChecks[k].max};
  return a;
}();

// Two trimmer words that name the same (non-zero) trimmer are both put back to their stored
// values; true when a clash was found.
bool trimmer_clashes(Veltra4_Config& c, const Veltra4_Config& stored, dcommon::ParamErrorList& errors) {
  // Per-word flags make each MAP word restored at most once, after all comparisons; the
  // comparisons therefore see the values as sent.
  bool hc = false, lc = false, mpo = false, tk = false;
  bool found = false;
  // Reports the clash and marks both words for restoring.
  auto clash = [&](const char* name, const char* text, bool& a, bool& b) {
    errors.push(name, text);
    a = b = found = true;
  };
  if (c.MAP_HC > 0) {
    if (c.MAP_HC == c.MAP_LC) clash("MAP_HC", "mapped to same trimmer as MAP_LC", hc, lc);
    // This case restores MAP_HC at once, so the comparison against MAP_TK that follows uses the
    // stored MAP_HC. Example: HC = MPO = TK = 1 with stored HC 0 gives no HC–TK error, but the
    // MPO–TK check below still reports a clash.
    if (c.MAP_HC == c.MAP_MPO) {
      hc = mpo = found = true;
      c.MAP_HC = stored.MAP_HC;
      errors.push("MAP_HC", "mapped to same trimmer as MAP_MPO");
    }
    if (c.MAP_HC > 0 && c.MAP_HC == c.MAP_TK) clash("MAP_HC", "mapped to same trimmer as MAP_TK", hc, tk);
  }
  // A MAP word of 0 means no trimmer and never clashes.
  if (c.MAP_LC > 0) {
    if (c.MAP_LC == c.MAP_MPO) clash("MAP_LC", "mapped to same trimmer as MAP_MPO", lc, mpo);
    if (c.MAP_LC == c.MAP_TK) clash("MAP_LC", "mapped to same trimmer as MAP_TK", lc, tk);
  }
  if (c.MAP_MPO > 0 && c.MAP_MPO == c.MAP_TK) clash("MAP_MPO", "mapped to same trimmer as MAP_TK", mpo, tk);
  if (hc) c.MAP_HC = stored.MAP_HC;
  if (lc) c.MAP_LC = stored.MAP_LC;
  if (mpo) c.MAP_MPO = stored.MAP_MPO;
  if (tk) c.MAP_TK = stored.MAP_TK;
  return found;
}

}  // namespace

// Digital control (VC_Mode non-zero) allows VC_DigitalNumSteps·5 + 5 positions. Example: 5 steps
// gives 30; an analog control gives 31.
int32_t max_vc_position(const Veltra4_Config& config) {
  return config.VC_Mode != 0 ? config.VC_DigitalNumSteps * 5 + 5 : 31;
}

// Three stages run in order; result holds the code of the last stage that found an error. Example:
// a clash alone returns zkTrimmerMappedMoreThanOnce, while a clash plus Mic_Cal 40 returns
// zkConfigParameterOutOfRange. Errors accumulate unless empty_first clears them, so a caller can
// gather config and params errors in one list.
int16_t validate_config_v4(Veltra4_Config& config, const Veltra4_Config& stored,
                           dcommon::ParamErrorList& errors, bool empty_first) {
  if (empty_first) errors.clear();
  int16_t result = 0;
  // The MAP words are range-checked here (maximum 2) before the clash comparisons.
  if (dcommon::correct_fields(&config, &stored, kBeforeClashes, errors)) result = zkConfigParameterOutOfRange;
  if (trimmer_clashes(config, stored, errors)) result = zkTrimmerMappedMoreThanOnce;
  if (dcommon::correct_fields(&config, &stored, kAfterClashes, errors)) result = zkConfigParameterOutOfRange;
  return result;
}

int16_t validate_params_v4(Veltra4_Params& params, const Veltra4_Params& stored,
                           dcommon::ParamErrorList& errors, bool empty_first) {
  if (empty_first) errors.clear();
  return dcommon::correct_fields(&params, &stored, kParamTable, errors) ? zkProgramParameterOutOfRange : 0;
}

// Every program gets the same linear settings: all fields 0, then the twelve BEQ gains at 15,
// matrix_gain 12 and both preamps at 4.
void set_to_test(Veltra4_Params& params, Veltra4_Config& config, int16_t active_program) {
  for (int p = 0; p < kPrograms; ++p) {
    // Views the record as rows of kPrograms words, so field[k][p] is field k of program p.
    auto* field = reinterpret_cast<int16_t(*)[kPrograms]>(&params);
    for (int k = 0; k < numberOfProgParams; ++k) field[k][p] = 0;
    for (int b = 0; b < 12; ++b) field[b][p] = 15;
    params.matrix_gain[p] = 12;
    params.preamp_gain0[p] = 4;
    params.preamp_gain1[p] = 4;
  }
  // The trimmer and volume positions are saved because the reset below zeroes every field.
  const int16_t t1 = config.T1_POS, t2 = config.T2_POS, vc = config.VC_Pos;
  // Everything not set below becomes 0, including test and number_of_programs.
  config = Veltra4_Config{};
  config.Active_PGM = active_program;
  config.Low_Batt_Warning = 1;
  config.Power_On_Level = 3;
  config.Time_Constants = 7;
  config.Tone_Frequency = 1;
  config.Tone_Level = 1;
  config.VC_AnalogRange = 4;
  config.VC_DigitalStepSize = 3;
  config.T1_POS = t1;
  config.T2_POS = t2;
  config.VC_Pos = vc;
}

}  // namespace v4
