/*
 * Clamps the fields of the configuration record and of the Classic and High/Low parameter views
 * into their allowed ranges. Each corrected value is written back into the caller's record, and a
 * name and message are queued for each correction. A local Checker carries the shared error list
 * and the result code, so each validate_ function returns the code of its last failing check or 0.
 * Notes queue a message without touching that code. Fields that depend on others (VC_StartUp,
 * ExpTK, HighGain) are checked after the fields they depend on have been clamped, so the order of
 * the checks matters.
 */
#include "validate.h"

#include <cstdio>

#include "fields.h"
#include "views.h"

namespace veltra6 {

// Zero means level 0; codes 1 to 15 step by 2 from 30, so code 1 is level 30 and code 15 is level
// 58.
int32_t exptk_level(int exptk) { return exptk == 0 ? 0 : 2 * exptk + 28; }

// Returns the smallest code whose exptk_level reaches the given level, held to 1..15 for any
// nonzero level. Example: level 41 gives (41 - 31) / 2 + 2 = 7, and exptk_level(7) = 42; level 40
// gives 6, exactly 40.
int32_t level_to_exptk(int level) {
  if (level == 0) return 0;
  if (level <= 30) return 1;
  if (level >= 57) return 15;
  return (level - 31) / 2 + 2;
}

// Mode 0 allows positions 0..31; any other mode allows five positions per digital step plus one,
// so 3 steps give (3 + 1) * 5 = 20.
int32_t max_vc_position(const Veltra6_Config &config) {
  return config.VC_Mode == 0 ? 31 : (config.VC_DigitalNumSteps + 1) * 5;
}

namespace {

// One Checker serves every check of a single validate_ call: it queues corrections in the error
// list and keeps the code of the most recent failure in result.
class Checker {
 public:
  // code is what range() reports; callers of fail() may pass a different code.
  Checker(ParamErrorList &errors, int16_t code) : errors_(errors), code_(code) {}

  // Clamps value to [lo, hi] in place; a value already in range queues nothing and leaves result
  // alone.
  void range(int16_t &value, int lo, int hi, const char *name) {
    if (value > hi) {
      value = static_cast<int16_t>(hi);
      fail(name, "set too high", code_);
    } else if (value < lo) {
      value = static_cast<int16_t>(lo);
      fail(name, "set too low", code_);
    }
  }
  // Overwrites result, so the function's return value is the code of the last failure, not the
  // first.
  void fail(const char *name, const char *text, int16_t code) {
    errors_.push(name, text);
    result = code;
  }
  // Queues a message without changing result, for corrections that carry no failure code.
  void note(const char *name, const char *text) { errors_.push(name, text); }

  int16_t result = 0;

 private:
  ParamErrorList &errors_;
  int16_t code_;
};

// Names of the per-channel and per-band fields ("C3_TK", "BEQ7_gain").
struct Name {
  char text[24];
  // snprintf truncates to 23 characters plus the terminator; the pointer from the conversion stays
  // valid only while the Name temporary lives, to the end of the full expression of the call.
  Name(const char *fmt, int n) { std::snprintf(text, sizeof text, fmt, n); }
  operator const char *() const { return text; }
};

// When ExpTK's level reaches TK's level, ExpTK drops to one code below the smallest code reaching
// TK's level. Example: TK level 40 gives level_to_exptk 6, so ExpTK becomes 5, level 38. The flag
// tells the caller an ExpTK was lowered, since the result code set here is the general
// out-of-range one.
void expansion_check(int16_t &exptk, int tk, int channel, Checker &check, bool &exptk_corrected) {
  if (exptk_level(exptk) >= tk_level(tk)) {
    exptk = static_cast<int16_t>(level_to_exptk(tk_level(tk)) - 1);
    exptk_corrected = true;
    char text[40];
    std::snprintf(text, sizeof text, "set above C%d comp thresh", channel);
    check.fail(Name("C%d_ExpTK", channel), text, zkProgramParameterOutOfRange);
  }
}

// Upper bounds of the tail fields, in the same order as kTailNames and the kClassicTail and
// kHighLowTail member tables; every lower bound is 0.
constexpr int kTailMax[kTailCount] = {7, 3, 7, 1, 14, 47, 3, 3, 3, 7, 7, 8, 8, 8, 8, 8, 8};

// tail is an array of pointers to int16_t[5] members of View; element p of each member is that
// field in program p.
template <typename View>
void check_tail(View &v, int16_t (View::*const (&tail)[kTailCount])[5], int p, Checker &check) {
  for (int i = 0; i < kTailCount; ++i) check.range((v.*tail[i])[p], 0, kTailMax[i], kTailNames[i]);
}

}  // namespace

int16_t validate_config(Veltra6_Config &c, ParamErrorList &errors) {
  errors.clear();
  Checker check(errors, zkConfigParameterOutOfRange);
  check.range(c.Auto_Telecoil_Enable, 0, 1, "Auto_Telecoil_Enable");
  check.range(c.Cal_Input, 0, 1, "Cal_Input");
  check.range(c.Dir_Spacing, 0, 7, "Dir_Spacing");
  check.range(c.Low_Battery_Warning, 0, 1, "Low_Battery_Warning");
  check.range(c.Mic_Cal, 0, 31, "Mic_Cal");
  check.range(c.number_of_programs, 0, 3, "number_of_programs");
  check.range(c.Output_Mode, 0, 1, "Output_Mode");
  check.range(c.Power_On_Delay, 0, 3, "Power_On_Delay");
  check.range(c.Power_On_Level, 0, 3, "Power_On_Level");
  check.range(c.Program_Beep_Enable, 0, 1, "Program_Beep_Enable");
  check.range(c.Program_StartUp, 0, 3, "Program_StartUp");
  check.range(c.Switch_Mode, 0, 2, "Switch_Mode");
  check.range(c.Tone_Frequency, 0, 3, "Tone_Frequency");
  check.range(c.Tone_Level, 0, 3, "Tone_Level");
  check.range(c.VC_AnalogRange, 0, 4, "VC_AnalogRange");
  check.range(c.VC_DigitalNumSteps, 0, 5, "VC_DigitalNumSteps");
  check.range(c.VC_DigitalStepSize, 0, 5, "VC_DigitalStepSize");
  check.range(c.VC_Enable, 0, 1, "VC_Enable");
  check.range(c.VC_Mode, 0, 2, "VC_Mode");
  // VC_Mode and VC_DigitalNumSteps were clamped above before max_vc_position reads them, so
  // VC_StartUp is bounded by the corrected settings.
  const int top = max_vc_position(c);
  if (c.VC_StartUp > top) {
    c.VC_StartUp = static_cast<int16_t>(top);
    check.fail("VC_StartUp", "set too high for current VC settings", zkConfigParameterOutOfRange);
  } else if (c.VC_StartUp < 0) {
    c.VC_StartUp = 0;
    check.fail("VC_StartUp", "set too low", zkConfigParameterOutOfRange);
  }
  return check.result;
}

// For each program p: range checks on band gains, thresholds, ExpTK, MPO and ratio codes, then the
// tail fields. TK is clamped before the ExpTK loop reads it, and ExpTK is clamped to 0..15 before
// expansion_check compares levels.
int16_t validate_classic(Veltra6_ParamsClassic &v, ParamErrorList &errors, bool &exptk_corrected) {
  errors.clear();
  Checker check(errors, zkProgramParameterOutOfRange);
  for (int p = 0; p < kPrograms; ++p) {
    for (int b = 0; b < kBands; ++b) check.range((v.*kClassicBEQ[b])[p], 0, 20, Name("BEQ%d_gain", b + 1));
    for (int c = 0; c < kChannels; ++c) check.range((v.*kClassicTK[c])[p], 0, 15, Name("C%d_TK", c + 1));
    for (int c = 0; c < kChannels; ++c) {
      int16_t &exptk = (v.*kClassicExpTK[c])[p];
      check.range(exptk, 0, 15, Name("C%d_ExpTK", c + 1));
      expansion_check(exptk, (v.*kClassicTK[c])[p], c + 1, check, exptk_corrected);
    }
    for (int c = 0; c < kChannels; ++c) check.range((v.*kClassicMPO[c])[p], 0, 11, Name("C%d_MPO", c + 1));
    for (int c = 0; c < kChannels; ++c) check.range((v.*kClassicRatio[c])[p], 0, 15, Name("C%d_Ratio", c + 1));
    check_tail(v, kClassicTail, p, check);
  }
  return check.result;
}

// BEQ gains have a floor of 10 here, not 0. LowGain is corrected in its own loop before the
// HighGain loop compares against it. The computed minimum is written into the view's HighGainMin
// field whether or not HighGain is corrected.
int16_t validate_highlow(Veltra6_ParamsHighLowGain &v, int high_reference, ParamErrorList &errors,
                         bool &exptk_corrected) {
  errors.clear();
  Checker check(errors, zkProgramParameterOutOfRange);
  for (int p = 0; p < kPrograms; ++p) {
    for (int b = 0; b < kBands; ++b) check.range((v.*kHighLowBEQ[b])[p], 10, 20, Name("BEQ%d_gain", b + 1));
    for (int c = 0; c < kChannels; ++c) check.range((v.*kHighLowMPO[c])[p], 0, 11, Name("C%d_MPO", c + 1));
    for (int c = 0; c < kChannels; ++c) check.range((v.*kHighLowTK[c])[p], 0, 15, Name("C%d_TK", c + 1));
    for (int c = 0; c < kChannels; ++c) {
      int16_t &low = (v.*kHighLowLowGain[c])[p];
      // An odd LowGain is rounded to even away from zero (-5 becomes -6) and only noted; the range
      // check after it can still report a failure.
      if (low % 2 != 0) {
        low = static_cast<int16_t>(round_to_even(low));
        check.note(Name("C%d_LowGain", c + 1), "must be an even value");
      }
      check.range(low, kLowGainLowest, kLowGainHighest, Name("C%d_LowGain", c + 1));
    }
    for (int c = 0; c < kChannels; ++c) {
      int16_t &high = (v.*kHighLowHighGain[c])[p];
      const int16_t low = (v.*kHighLowLowGain[c])[p];
      // HighGain is made even with no queued message.
      high = static_cast<int16_t>(round_to_even(high));
      const int16_t minimum =
          static_cast<int16_t>(highgain_min(low, (v.*kHighLowTK[c])[p], high_reference));
      (v.*kHighLowHighGainMin[c])[p] = minimum;
      // Example: LowGain -10 and HighGain -6 set HighGain to -10 with the HighGain-above-LowGain
      // code; the minimum test runs only when HighGain is not above LowGain.
      if (low < high) {
        high = low;
        char text[48];
        std::snprintf(text, sizeof text, "can't be set higher than C%d_LowGain", c + 1);
        check.fail(Name("C%d_HighGain", c + 1), text, zkHighLow_HighGainSetHigherThanLowGain);
      } else if (high < minimum) {
        high = minimum;
        check.fail(Name("C%d_HighGain", c + 1), "set too low", zkHighLow_HighGainSetTooLow);
      }
    }
    for (int c = 0; c < kChannels; ++c) {
      int16_t &exptk = (v.*kHighLowExpTK[c])[p];
      check.range(exptk, 0, 15, Name("C%d_ExpTK", c + 1));
      expansion_check(exptk, (v.*kHighLowTK[c])[p], c + 1, check, exptk_corrected);
    }
    check_tail(v, kHighLowTail, p, check);
  }
  return check.result;
}

}  // namespace veltra6
