// The exported interface in simulation: argument checks, record views, corrections,
// response and automatic fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Veltra6.h"

namespace {

struct Veltra6Exports : ::testing::Test {
  // Simulation needs no aid: ReadParams fills the views from defaults, and the loop drains any
  // queued parameter errors so each test sees only its own.
  void SetUp() override {
    ASSERT_EQ(Set_interface_type(2), 0);
    ASSERT_EQ(InitializeDriver(), 0);
    ASSERT_EQ(ReadParams(), 0);  // in simulation: the views of the defaults
    while (haveAnyParamErrors()) {
      char n[21], t[101];
      GetNextParamError(n, t);
    }
  }
  // Buffers of 21 and 101 characters take one queued name and text; an empty queue yields ": ".
  std::string next_error() {
    char n[21], t[101];
    GetNextParamError(n, t);
    return std::string(n) + ": " + t;
  }
};

}  // namespace

// Each setter refuses an out-of-range value with zkBadArgument: high references 69 and 91, a
// matrix gain ceiling of 48, and a saturation of 0, below 0, infinite or NaN.
TEST_F(Veltra6Exports, ArgumentChecks) {
  Veltra6_Config cfg{};
  EXPECT_EQ(Get_config(2, &cfg), zkInvalidVersion);
  EXPECT_EQ(Set_RL_channel(2), zkBadArgument);
  EXPECT_EQ(Set_platform_id(21), zkBadArgument);
  EXPECT_EQ(Set_platform_id(20), 0);
  EXPECT_EQ(Set_HighLow_HighReference(69), zkBadArgument);
  EXPECT_EQ(Set_HighLow_HighReference(91), zkBadArgument);
  EXPECT_EQ(Set_Auto_Save_Flag(2), zkBadArgument);
  EXPECT_EQ(Set_Autofit_Matrix_gain_ceiling(48), zkBadArgument);
  EXPECT_EQ(Audio_on(5), zkBadArgument);
  EXPECT_EQ(Audio_on(-1), zkBadArgument);
  EXPECT_EQ(SetProgram(5), zkBadArgument);
  EXPECT_EQ(SetValidationMode(2), zkBadArgument);
  EXPECT_EQ(PlayValidationTone(0, 11, 0), zkBadArgument);
  EXPECT_EQ(PlayValidationTone(0, 0, -1), zkBadArgument);
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    EXPECT_EQ(SetRec_Saturation(bad), zkBadArgument);
  EXPECT_EQ(SetRec_Saturation(1000.0f), 0);
  char text[16] = {};
  // Index 61 is accepted and 62 is not.
  EXPECT_EQ(getParameterNames(61, text), 0);
  EXPECT_STREQ(text, "hellow");
  EXPECT_EQ(getParameterNames(62, text), zkBadArgument);
  const std::string long_path(300, 'x');
  EXPECT_EQ(Set_extension(long_path.c_str()), zkBadArgument);
  // Digital VC off: no position is accepted.
  EXPECT_EQ(Set_Active_VC_Position(0), zkBadArgument);
}

// Setting the same number, or a refused one, keeps the driver open; a different valid number
// closes it.
TEST_F(Veltra6Exports, InterfaceChangeClosesOnlyWhenTheNumberChanges) {
  EXPECT_EQ(Set_interface_type(2), 0);
  EXPECT_EQ(Read(passParams), 0);
  EXPECT_EQ(Set_interface_type(7), zkBadArgument);
  EXPECT_EQ(Read(passParams), 0);
  EXPECT_EQ(Set_interface_type(0), 0);
  EXPECT_EQ(Read(passParams), zkNotInitialized);
  EXPECT_EQ(Load(passAll), zkNotInitialized);
}

// A full load includes the MDA, which must have been read first.
TEST_F(Veltra6Exports, LoadAllNeedsTheMdaRead) {
  EXPECT_EQ(Load(passAll), zkNotRead);
  EXPECT_EQ(Load(passParamsAndConfig), 0);
  EXPECT_EQ(ReadMDA(), 0);
  EXPECT_EQ(Load(passAll), 0);
}

// The caller's record is corrected in place and stored; messages come out in the order
// validate_config queues them, Mic_Cal before Switch_Mode.
TEST_F(Veltra6Exports, ConfigCorrectionsAreQueued) {
  Veltra6_Config cfg{};
  cfg.Mic_Cal = 40;
  cfg.Switch_Mode = -1;
  EXPECT_EQ(Set_config(1, &cfg), zkConfigParameterOutOfRange);
  EXPECT_EQ(cfg.Mic_Cal, 31);
  Veltra6_Config stored{};
  Get_config(1, &stored);
  EXPECT_EQ(stored.Switch_Mode, 0);
  EXPECT_EQ(haveAnyParamErrors(), 1);
  EXPECT_EQ(next_error(), "Mic_Cal: set too high");
  EXPECT_EQ(haveAnyParamErrors(), 1);
  EXPECT_EQ(next_error(), "Switch_Mode: set too low");
  EXPECT_EQ(haveAnyParamErrors(), 0);
  EXPECT_EQ(next_error(), ": ");
}

// ExpTK 5 over TK 2 becomes 4 and yields the ExpTK code even with BEQ3_gain also clamped; the
// stored view equals the corrected record. A lone BEQ correction then returns the plain
// out-of-range code.
TEST_F(Veltra6Exports, ClassicCorrections) {
  Veltra6_ParamsClassic c{};
  ASSERT_EQ(Get_paramsClassic(1, &c), 0);
  c.C1_TK[0] = 2;
  c.C1_ExpTK[0] = 5;
  c.BEQ3_gain[1] = 25;
  EXPECT_EQ(Set_paramsClassic(1, &c), zkExpTkSetOverCompTkError);
  EXPECT_EQ(c.C1_ExpTK[0], 4);
  EXPECT_EQ(c.BEQ3_gain[1], 20);
  Veltra6_ParamsClassic stored{};
  Get_paramsClassic(1, &stored);
  EXPECT_EQ(0, std::memcmp(&stored, &c, sizeof c));
  c.C1_ExpTK[0] = 4;
  c.BEQ3_gain[1] = 21;
  EXPECT_EQ(Set_paramsClassic(1, &c), zkProgramParameterOutOfRange);
  EXPECT_EQ(next_error(), "BEQ3_gain: set too high");
}

// HighGain -60 against LowGain -20 gives ratio 46 / 6, about 7.7, which ratio_to_index maps to 16
// and the Classic view shows as 15. The first Get_paramsClassic reports
// zkParamsFromOtherParamsMode; the second reports 0.
TEST_F(Veltra6Exports, ViewFailingOnlyClassicChecksReportsOnce) {
  Veltra6_ParamsHighLowGain h{};
  ASSERT_EQ(Get_paramsHighLowGain(1, &h), 0);
  h.C1_LowGain[0] = -20;
  h.C1_HighGain[0] = -60;  // the lowest allowed: ratio 46 / 6, above the Classic table
  ASSERT_EQ(Set_paramsHighLowGain(1, &h), 0);
  ASSERT_EQ(ReadParams(), 0);
  EXPECT_EQ(haveAnyParamErrors(), 0);
  Veltra6_ParamsClassic c{};
  EXPECT_EQ(Get_paramsClassic(1, &c), zkParamsFromOtherParamsMode);
  EXPECT_EQ(c.C1_Ratio[0], 15);
  EXPECT_EQ(Get_paramsClassic(1, &c), 0);
  EXPECT_EQ(Get_paramsHighLowGain(1, &h), 0);
}

// A HighGain above LowGain is lowered to LowGain; a HighGain of -70 is too low, and HighGainMin
// shows -60 for LowGain -20.
TEST_F(Veltra6Exports, HighLowCorrections) {
  Veltra6_ParamsHighLowGain h{};
  ASSERT_EQ(Get_paramsHighLowGain(1, &h), 0);
  h.C1_LowGain[0] = -10;
  h.C1_HighGain[0] = -6;
  EXPECT_EQ(Set_paramsHighLowGain(1, &h), zkHighLow_HighGainSetHigherThanLowGain);
  EXPECT_EQ(h.C1_HighGain[0], -10);
  EXPECT_EQ(next_error(), "C1_HighGain: can't be set higher than C1_LowGain");
  h.C1_HighGain[0] = -70;
  h.C1_LowGain[0] = -20;
  EXPECT_EQ(Set_paramsHighLowGain(1, &h), zkHighLow_HighGainSetTooLow);
  EXPECT_EQ(h.C1_HighGainMin[0], -60);
}

// Element 16 moves by the 4 dB band edit and element 47 does not. The right side keeps its
// defaults, so its response equals the left side's before the edit.
TEST_F(Veltra6Exports, ResponseFollowsSettingsAndSides) {
  Veltra6_Response before{}, after{};
  ASSERT_EQ(Get_FR_array(50, &before), 0);
  Veltra6_ParamsClassic c{};
  Get_paramsClassic(1, &c);
  c.BEQ2_gain[0] = 20;  // +4 dB over the default 18 in band 2
  Set_paramsClassic(1, &c);
  ASSERT_EQ(Get_FR_array(50, &after), 0);
  EXPECT_NEAR(after.element[16] - before.element[16], 4.0f, 0.01f);
  EXPECT_NEAR(after.element[47], before.element[47], 0.01f);

  ASSERT_EQ(Set_RL_channel(1), 0);
  Veltra6_Response right{};
  Get_FR_array(50, &right);
  EXPECT_FLOAT_EQ(right.element[16], before.element[16]);
  // Programs beyond the slots are refused, so the model never reads past them.
  EXPECT_EQ(SetProgram(4), 0);
  EXPECT_EQ(Get_FR_array(50, &right), 0);
}

// The fit goes through whichever view was last read: the first through Classic, the second after
// Get_paramsHighLowGain.
TEST_F(Veltra6Exports, AutoFitThroughTheViewInUse) {
  Veltra6_Target t{};
  for (int j = 0; j < 11; ++j) {
    t.sng50[j] = 20.0f;
    t.sng80[j] = 15.0f;  // 30 / 25 = ratio 1.2
  }
  t.MPO = 100;
  ASSERT_EQ(Set_Autofit_Matrix_gain_ceiling(40), 0);
  ASSERT_EQ(AutoFit(1, 1, &t), 0);
  Veltra6_ParamsClassic c{};
  Get_paramsClassic(1, &c);
  EXPECT_EQ(c.C1_Ratio[0], 3);  // 1.18
  EXPECT_EQ(c.matrix_gain[0], 40);
  EXPECT_EQ(c.C4_TK[0], 8);

  Veltra6_ParamsHighLowGain h{};
  Get_paramsHighLowGain(1, &h);  // the High/Low view is now in use
  ASSERT_EQ(AutoFit(1, 1, &t), 0);
  Get_paramsHighLowGain(1, &h);
  // TK 8 (50 dB): HighGain = round_to_even(L - (1 - 1/1.2) * 30) = L - 6 (odd -5 goes
  // away from zero), and back from the view the ratio is 30 / 24.
  EXPECT_EQ(h.C1_HighGain[0] - h.C1_LowGain[0], -6);
  EXPECT_FLOAT_EQ(h.C1_Ratio[0], 1.25f);
}

// SetToTest fills the configuration at once; in simulation the parameter views show the test
// programs only after ReadParams.
TEST_F(Veltra6Exports, SetToTestFillsProgramsAndConfiguration) {
  ASSERT_EQ(SetToTest(0, 0), 0);
  Veltra6_Config cfg{};
  Get_config(1, &cfg);
  EXPECT_EQ(cfg.Low_Battery_Warning, 1);
  EXPECT_EQ(cfg.Power_On_Level, 3);
  EXPECT_EQ(cfg.VC_DigitalStepSize, 4);
  EXPECT_EQ(cfg.Mic_Cal, 0);
  ASSERT_EQ(ReadParams(), 0);  // refreshes the views in simulation
  Veltra6_ParamsClassic c{};
  Get_paramsClassic(1, &c);
  EXPECT_EQ(c.matrix_gain[3], 12);
  EXPECT_EQ(c.matrix_gain[4], 15);
  EXPECT_EQ(c.C6_TK[0], 1);
}

namespace {
void on_system_error() {}
void on_power_off(int32_t) {}
}  // namespace

// Each callback setter accepts a function or nullptr.
TEST_F(Veltra6Exports, CallbacksReachTheBridge) {
  EXPECT_EQ(SetSystemErrorCallback(on_system_error), 0);
  EXPECT_EQ(SetPowerOffCallback(on_power_off), 0);
  EXPECT_EQ(SetBatteryStatusCallback(nullptr), 0);
  EXPECT_EQ(SetChannelErrorCallback(nullptr), 0);
  EXPECT_EQ(SetSystemErrorCallback(nullptr), 0);
  EXPECT_EQ(SetPowerOffCallback(nullptr), 0);
}
