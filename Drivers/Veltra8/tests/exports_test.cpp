// Exports that need no aid: argument checks, record rules, simulation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Veltra8.h"
#include "driver_api/write_guard.h"

using namespace veltra8;

namespace {

// Every test runs on the simulation interface, which the driver answers with no aid on the bus,
// with channel 0 selected.
class Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Set_interface_type(typeSimulation), 0);
    ASSERT_EQ(InitializeDriver(), 0);
    ASSERT_EQ(Set_RL_channel(0), 0);
  }
};

TEST_F(Exports, InterfaceNumbers) {
  // Each refused number leaves simulation open, as the Read, Audio_on and Get_interface_type
  // checks then show. Set_RL_channel(2) is refused, while channels 0 and 1 are used throughout.
  for (int16_t bad : {4, 6, 7, -1}) EXPECT_EQ(Set_interface_type(bad), zkBadArgument) << bad;
  // A refused number leaves the open interface open.
  EXPECT_EQ(Read(-1), 0);
  EXPECT_EQ(Audio_on(0), 0);
  int16_t t = -9;
  Get_interface_type(&t);
  EXPECT_EQ(t, typeSimulation);
  EXPECT_EQ(Set_RL_channel(2), zkBadArgument);
}

TEST_F(Exports, SimulationAnswersWithoutAnAid) {
  Generic_Detect_data d;
  std::memset(&d, 0x3C, sizeof d);
  // Simulation Detect succeeds without writing the record, so the 0x3C fill stays.
  EXPECT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, 0x3C3C);
  EXPECT_EQ(Connected(), 0);
  EXPECT_EQ(Read(-2), 0);
  EXPECT_EQ(Load(-1), 0);  // readManf left the side open, not read: a load still runs
  EXPECT_EQ(Read(3), 0);
  EXPECT_EQ(Lock(), 0);
  EXPECT_EQ(PlayTone(0, 0, 0), zkNoInstrument);  // a tone needs an exchange
  EXPECT_EQ(isConnectedStealth(), 0);
  Veltra8_DataLog log;
  std::memset(&log, 0x11, sizeof log);
  // Of sides 0, 1 and 2, only 1 is accepted by the data-log calls, and it overwrites the 0x11
  // fill.
  EXPECT_EQ(Get_DataLog(1, &log), 0);
  EXPECT_EQ(log.DateCode, 0);  // the side's record, never read
  EXPECT_EQ(Get_DataLog(0, &log), zkBadArgument);
  EXPECT_EQ(Reset_DataLog(2), zkBadArgument);
}

TEST_F(Exports, ParamsRefusedWholeOutsideTheirRange) {
  Veltra8_Params p{};
  ASSERT_EQ(Get_params(1, &p), 0);
  EXPECT_EQ(p.matrix_gain[3], 15);  // defaults
  // Each out-of-range gain (21, then -5) rejects the whole record, so the stored params still
  // equal the defaults read first. Version numbers other than 1 give zkInvalidVersion on both set
  // and get.
  Veltra8_Params bad = p;
  bad.BEQ1_gain[2] = 21;
  EXPECT_EQ(Set_params(1, &bad), zkBadArgument);
  bad.BEQ1_gain[2] = -5;
  EXPECT_EQ(Set_params(1, &bad), zkBadArgument);
  Veltra8_Params now{};
  Get_params(1, &now);
  EXPECT_EQ(std::memcmp(&now, &p, sizeof p), 0);
  EXPECT_EQ(Set_params(2, &p), zkInvalidVersion);
  EXPECT_EQ(Get_params(0, &p), zkInvalidVersion);
}

TEST_F(Exports, ConfigKeepsCalibrationWithoutTheWriteGuard) {
  Veltra8_Config c{};
  Get_config(1, &c);
  c.Mic_Cal = 17;
  c.Dir_Spacing = 3;
  c.AlgVer_Major = 9;
  c.MANF_ID = 0x42;
  // Without the write guard in test, Mic_Cal and Dir_Spacing are not taken and read back 0, while
  // MANF_ID 0x42 is kept. With DRIVER_CAL_WRITE_GUARD they are stored. AlgVer_Major reads 0 both
  // times, and test itself is never kept.
  c.test = 0;
  ASSERT_EQ(Set_config(1, &c), 0);
  Veltra8_Config back{};
  Get_config(1, &back);
  EXPECT_EQ(back.Mic_Cal, 0);
  EXPECT_EQ(back.Dir_Spacing, 0);
  EXPECT_EQ(back.AlgVer_Major, 0);
  EXPECT_EQ(back.MANF_ID, 0x42);
  c.test = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
  ASSERT_EQ(Set_config(1, &c), 0);
  Get_config(1, &back);
  EXPECT_EQ(back.Mic_Cal, 17);
  EXPECT_EQ(back.Dir_Spacing, 3);
  EXPECT_EQ(back.AlgVer_Major, 0);
  EXPECT_EQ(back.test, 0);
  c.VC_Digital_Startup = 40;  // does not fit its image field
  EXPECT_EQ(Set_config(1, &c), zkBadArgument);
}

TEST_F(Exports, ProgramsAndRanges) {
  // Accepted and refused neighbours pin each range. Program 5 is refused and 2 taken, and VC
  // position 32 and validation mode 2 are refused. So are PlayTone's second argument 17 and third
  // argument -1, and ceiling 48. Platform id 20 is refused and 23 taken.
  EXPECT_EQ(SetProgram(5), zkBadArgument);
  EXPECT_EQ(SetProgram(2), 0);
  int16_t p = -1;
  Get_active_program(&p);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(Set_active_program(4), 0);
  EXPECT_EQ(SetActive_VCPos(32), zkBadArgument);
  EXPECT_EQ(SetValidationMode(2), zkBadArgument);
  EXPECT_EQ(PlayTone(0, 17, 0), zkBadArgument);
  EXPECT_EQ(PlayTone(0, 0, -1), zkBadArgument);
  EXPECT_EQ(SetMatrixGainCeiling(48), zkBadArgument);
  EXPECT_EQ(SetRec_Saturation(-1.0f), zkBadArgument);
  EXPECT_EQ(SetRec_Saturation(5000.0f), 0);
  EXPECT_FLOAT_EQ(GetRec_Saturation(), 5000.0f);
  EXPECT_EQ(Set_platform_id(20), zkBadArgument);
  EXPECT_EQ(Set_platform_id(23), 0);
}

// A saturation level that is not a positive finite number is refused and the level in use
// stays, so the response stays finite.
TEST_F(Exports, SaturationMustBePositiveAndFinite) {
  ASSERT_EQ(SetRec_Saturation(5000.0f), 0);
  // Zero of both signs, negative values, NaN and both infinities are each refused. The stored 5000
  // stays, and the response from Get_FR_array stays finite.
  for (float bad : {0.0f, -0.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(SetRec_Saturation(bad), zkBadArgument) << bad;
    EXPECT_FLOAT_EQ(GetRec_Saturation(), 5000.0f);
    Veltra8_Response r{};
    ASSERT_EQ(Get_FR_array(60, &r), 0);
    for (float v : r.element) ASSERT_TRUE(std::isfinite(v)) << bad;
  }
}

// A level so small that the held output vanishes (-inf dB) is refused like zero; the smallest
// normal level is still usable. Accepted levels keep every point finite, even with every
// channel at its lowest limit (MPO code 15).
TEST_F(Exports, SaturationKeepsTheHeldOutputFinite) {
  Veltra8_Params p{};
  ASSERT_EQ(Get_params(1, &p), 0);
  for (int16_t* mpo : {p.C1_MPO, p.C2_MPO, p.C3_MPO, p.C4_MPO, p.C5_MPO, p.C6_MPO, p.C7_MPO, p.C8_MPO})
    mpo[0] = 15;
  ASSERT_EQ(Set_params(1, &p), 0);
  ASSERT_EQ(Set_active_program(0), 0);
  const float denormal = std::numeric_limits<float>::denorm_min();
  EXPECT_EQ(SetRec_Saturation(denormal), zkBadArgument);
  EXPECT_EQ(SetRec_Saturation(1e-42f), zkBadArgument);
  // denorm_min and 1e-42 are refused, while FLT_MIN is accepted.
  EXPECT_EQ(SetRec_Saturation(std::numeric_limits<float>::min()), 0);
  // The level is reset to 5000 before each try, so a refused value must leave 5000 behind. 1e-40,
  // 3e-40 and 1e-39 lie below FLT_MIN and may go either way, but the response must be finite in
  // both cases.
  for (float level : {denormal, 1e-42f, 1e-40f, 3e-40f, 1e-39f, std::numeric_limits<float>::min(), 1e-30f, 1.0f}) {
    ASSERT_EQ(SetRec_Saturation(5000.0f), 0);
    const bool accepted = SetRec_Saturation(level) == 0;
    EXPECT_FLOAT_EQ(GetRec_Saturation(), accepted ? level : 5000.0f) << level;
    Veltra8_Response r{};
    ASSERT_EQ(Get_FR_array(60, &r), 0);
    for (float v : r.element) ASSERT_TRUE(std::isfinite(v)) << level;
  }
}

TEST_F(Exports, SidesKeepTheirOwnResponse) {
  Veltra8_Response mic{};
  for (float& v : mic.element) v = -40.0f;
  ASSERT_EQ(Set_RL_channel(1), 0);
  // The -40 mic response is set with channel 1 selected, so it belongs to the right side only. At
  // point 30 the right side's response sits 13 above the left's.
  Set_mic_response(&mic);
  Veltra8_Response right{}, left{};
  Get_FR_array(40, &right);
  Set_RL_channel(0);
  Get_FR_array(40, &left);
  EXPECT_NEAR(right.element[30] - left.element[30], 13.0f, 1e-3);
}

TEST_F(Exports, AutoFitOnEachSideAndTestSettings) {
  Veltra8_Target t{};
  for (int i = 0; i < 11; ++i) {
    t.sng50[i] = 20;
    t.sng80[i] = 5;
  }
  t.MPO = 110;
  t.ResGain = 10;
  Veltra8_Config c{};
  Get_config(1, &c);
  c.VC_Enable = 1;
  c.VC_Mode = 1;
  c.VC_Digital_Stepsize = 2;
  Set_RL_channel(1);
  ASSERT_EQ(Set_config(1, &c), 0);
  // The same target gives ResGain 9 on the right, whose config enables the volume control.
  // Refilling 10 before the left call shows that its 0 is the left side's own result.
  ASSERT_EQ(AutoFit(1, 0, &t), 0);
  EXPECT_EQ(t.ResGain, 9);
  Set_RL_channel(0);
  t.ResGain = 10;
  ASSERT_EQ(AutoFit(1, 0, &t), 0);
  EXPECT_EQ(t.ResGain, 0);  // left side: volume control off

  // SetToTest(0, 0) writes the driver's params: matrix_gain[0] becomes 18 and FBC_Enable[3]
  // becomes 0.
  ASSERT_EQ(SetToTest(0, 0), 0);
  Veltra8_Params p{};
  Get_params(1, &p);
  EXPECT_EQ(p.matrix_gain[0], 18);
  EXPECT_EQ(p.FBC_Enable[3], 0);
  EXPECT_EQ(p.FBC_Enable[4], 1);  // program 4 untouched
}

}  // namespace
