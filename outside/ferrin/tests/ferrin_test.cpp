// The Ferrin stand-in: its own entries (side values, tones, usage log) and the write guard
// of its configuration; the common working is tested through the ZKdriver stand-in.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "Ferrin.h"
#include "FerrinTest.h"
#include "ferrin.h"
#include "vbus/vbus.h"

namespace {

// Every emulated aid in these tests is attached with this marker, in SetUp and again for side 1.
constexpr uint32_t kFerrinMarker = 84;

class FerrinStandIn : public ::testing::Test {
 protected:
  // The driver is reset first so that no aid, log or tone from an earlier test carries over. Then
  // the bus is configured, the aid is attached and given its identity before the driver is opened
  // and side 0 is chosen.
  void SetUp() override {
    ferrin_instance().reset();
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    ASSERT_EQ(vbus_attach_test_aid(0, kFerrinMarker, 7), 0);
    // Ferrin identity frame 0: manufacturer 16-23, minor 32-39, major 40-47, chip 48-63.
    const uint16_t words[3] = {0x30, static_cast<uint16_t>((2 << 8) | 5), 10};
    vbus_test_aid_set_words(0, words, 3);
    ASSERT_EQ(Ferrin_Set_interface_type(0), 0);
    ASSERT_EQ(Ferrin_Initialize(), 0);
    ASSERT_EQ(Ferrin_Set_RL_channel(0), 0);
  }
  // An empty configuration takes the bus back down after each test.
  void TearDown() override { vbus_configure(""); }
};

TEST_F(FerrinStandIn, DetectFillsTheIdentity) {
  ferrin::Ferrin_Detect_data id{};
  ASSERT_EQ(Ferrin_Detect(&id), 0);
  EXPECT_EQ(id.Platform_ID, 10);
  EXPECT_EQ(id.AlgVer_Major, 2);
  EXPECT_EQ(id.AlgVer_Minor, 5);
  EXPECT_EQ(id.MANF_ID, 0x30);
  ferrin::Ferrin_Config c{};
  // The version words of the configuration are owned, so they mirror the identity rather than
  // anything written.
  ASSERT_EQ(Ferrin_Get_config(1, &c), 0);
  EXPECT_EQ(c.AlgVer_Major, 2);
  EXPECT_EQ(c.AlgVer_Minor, 5);
}

// The first write has no guard. VC_MAP and the manufacturer word stay, Mic_Cal falls back to 0,
// and the owned reserved0 comes back 0. With the guard set, Mic_Cal 12 sticks.
TEST_F(FerrinStandIn, ConfigurationKeepsOwnedAndUnguardedCalibrationWords) {
  ferrin::Ferrin_Config c;
  std::memset(&c, 0, sizeof c);
  c.VC_MAP = 2;
  c.Mic_Cal = 12;
  c.reserved0 = 77;
  c.MANF_reserve_10 = -1;
  ASSERT_EQ(Ferrin_Set_config(1, &c), 0);
  ferrin::Ferrin_Config back{};
  ASSERT_EQ(Ferrin_Get_config(1, &back), 0);
  EXPECT_EQ(back.VC_MAP, 2);
  EXPECT_EQ(back.MANF_reserve_10, -1);
  EXPECT_EQ(back.Mic_Cal, 0);
  EXPECT_EQ(back.reserved0, 0);
  c.WriteGuard = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
  ASSERT_EQ(Ferrin_Set_config(1, &c), 0);
  ASSERT_EQ(Ferrin_Get_config(1, &back), 0);
  EXPECT_EQ(back.Mic_Cal, 12);
  EXPECT_EQ(Ferrin_Get_config(2, &back), zkInvalidVersion);
}

// A load stores 7 and 1 in the aid. The local values are then zeroed, so only the read after them
// can bring 7 and 1 back.
TEST_F(FerrinStandIn, SideValuesTravelWithLoadAndRead) {
  ASSERT_EQ(Ferrin_SetVC_Start(7), 0);
  ASSERT_EQ(Ferrin_Set_AutoSave(1), 0);
  ASSERT_EQ(Ferrin_Load(-1), 0);
  ASSERT_EQ(Ferrin_SetVC_Start(0), 0);
  ASSERT_EQ(Ferrin_Set_AutoSave(0), 0);
  ASSERT_EQ(Ferrin_Read(-1), 0);
  int16_t vc = 0, autosave = 0;
  ASSERT_EQ(Ferrin_GetVC_Start(&vc), 0);
  ASSERT_EQ(Ferrin_Get_AutoSave(&autosave), 0);
  EXPECT_EQ(vc, 7);
  EXPECT_EQ(autosave, 1);
}

// The wearer's volume position stays the aid's through every load; a read takes it.
TEST_F(FerrinStandIn, LoadsKeepTheAidsVolumePosition) {
  // Side 2 is refused. Side 0 is refused here because no load or read has made the aid answer yet.
  EXPECT_EQ(Ferrin_Test_SetVolumePosition(2, 5), zkBadArgument);
  EXPECT_EQ(Ferrin_Test_SetVolumePosition(0, 5), zkBadArgument);  // no aid answered yet
  ferrin::Ferrin_Config c{};
  c.VC_MAP = 1;
  c.VC_pos = 20;
  ASSERT_EQ(Ferrin_Set_config(1, &c), 0);
  ASSERT_EQ(Ferrin_Load(-1), 0);
  ferrin::Ferrin_Config back{};
  ASSERT_EQ(Ferrin_Read(-1), 0);
  ASSERT_EQ(Ferrin_Get_config(1, &back), 0);
  EXPECT_EQ(back.VC_MAP, 1);
  // The loaded 20 is dropped. The aid's own position, still 0, comes back on the read.
  EXPECT_EQ(back.VC_pos, 0);
  ASSERT_EQ(Ferrin_Test_SetVolumePosition(0, 9), 0);
  // Both load pages keep the position the wearer set, 9, over the written 20.
  for (int16_t page : {int16_t{-1}, int16_t{-2}}) {
    ASSERT_EQ(Ferrin_Set_config(1, &c), 0);
    ASSERT_EQ(Ferrin_Load(page), 0);
    ASSERT_EQ(Ferrin_Read(-1), 0);
    ASSERT_EQ(Ferrin_Get_config(1, &back), 0);
    EXPECT_EQ(back.VC_pos, 9) << page;
  }
}

TEST_F(FerrinStandIn, TonesAndValidationModeCheckTheirArguments) {
  EXPECT_EQ(Ferrin_SetValidationMode(2), zkBadArgument);
  ASSERT_EQ(Ferrin_SetValidationMode(1), 0);
  EXPECT_EQ(ferrin_instance().aid(0).validation_mode, 1);
  struct Case { int16_t f, l, d, want; };
  // Only the first two cases are within range: frequency 0-7, level 0-9 and duration not negative.
  // The list that follows shows that refused tones are not recorded.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{7, 9, 100, 0}, Case{8, 0, 0, zkBadArgument},
                        Case{0, 10, 0, zkBadArgument}, Case{0, 0, -1, zkBadArgument}})
    EXPECT_EQ(Ferrin_PlayTone(c.f, c.l, c.d), c.want) << c.f << " " << c.l << " " << c.d;
  EXPECT_EQ(ferrin_instance().aid(0).tones,
            (std::vector<standin::Tone>{{0, 0, 0}, {7, 9, 100}}));
  // With five programs, 4 is the highest valid one.
  EXPECT_EQ(Ferrin_Audio_on(5), zkBadArgument);
  EXPECT_EQ(Ferrin_Audio_on(4), 0);
}

TEST_F(FerrinStandIn, UsageLogIsReadAndCleared) {
  ferrin::Ferrin_DataLog log{};
  // Only version 1 of the log is served.
  EXPECT_EQ(Ferrin_Get_DataLog(2, &log), zkBadArgument);
  ASSERT_EQ(Ferrin_Get_DataLog(1, &log), 0);
  EXPECT_EQ(log.Clock, 600);
  EXPECT_EQ(log.EventNum, 3);
  // Bits 17-22 of an event word hold its code, and the word after it holds its time.
  EXPECT_EQ((log.Events[0] >> 17) & 0x3F, 1);  // start-up
  EXPECT_EQ(log.Events[1], 600);               // its time word
  ASSERT_EQ(Ferrin_Reset_DataLog(1), 0);
  ASSERT_EQ(Ferrin_Get_DataLog(1, &log), 0);
  EXPECT_EQ(log.EventNum, 0);
}

TEST_F(FerrinStandIn, TestEntriesShowTonesAndModeAndSetTheUsageLog) {
  std::array<int32_t, 504> words{};
  // Index 2 is EventNum, after DateCode and Clock.
  words[2] = 42;
  ASSERT_EQ(Ferrin_Test_SetDataLog(0, words.data()), 0);  // the aid there now
  ferrin::Ferrin_DataLog log{};
  ASSERT_EQ(Ferrin_Get_DataLog(1, &log), 0);
  EXPECT_EQ(log.EventNum, 42);
  ASSERT_EQ(Ferrin_SetValidationMode(1), 0);
  ASSERT_EQ(Ferrin_PlayTone(5, 9, 1000), 0);
  EXPECT_EQ(Ferrin_Test_ValidationMode(0), 1);
  EXPECT_EQ(Ferrin_Test_ToneCount(0), 1);
  EXPECT_EQ(Ferrin_Test_ToneCount(1), 0);
  int16_t f = 0, l = 0, d = 0;
  ASSERT_EQ(Ferrin_Test_Tone(0, 0, &f, &l, &d), 0);
  EXPECT_EQ((std::array<int16_t, 3>{f, l, d}), (std::array<int16_t, 3>{5, 9, 1000}));
  EXPECT_EQ(Ferrin_Test_Tone(0, 1, &f, &l, &d), zkBadArgument);
  EXPECT_EQ(Ferrin_Test_Tone(2, 0, &f, &l, &d), zkBadArgument);
  EXPECT_EQ(Ferrin_Test_SetDataLog(0, nullptr), zkBadArgument);

  // An aid made later on the other side starts with the log set for it.
  words[2] = 7;
  // The log is set before any aid exists on side 1. Attaching the aid and choosing the side then
  // make that aid start with EventNum 7.
  ASSERT_EQ(Ferrin_Test_SetDataLog(1, words.data()), 0);
  ASSERT_EQ(vbus_attach_test_aid(1, kFerrinMarker, 7), 0);
  const uint16_t identity[3] = {0x30, static_cast<uint16_t>((2 << 8) | 5), 10};
  vbus_test_aid_set_words(1, identity, 3);
  ASSERT_EQ(Ferrin_Set_RL_channel(1), 0);
  ASSERT_EQ(Ferrin_Get_DataLog(1, &log), 0);
  EXPECT_EQ(log.EventNum, 7);
}

// Program 4 gets a matrix value of 21 against the default 25. That 4 dB difference shows up in the
// first response point.
TEST_F(FerrinStandIn, FiveProgramSlotsAndTheTestSetting) {
  ferrin::Ferrin_Params p{};
  ASSERT_EQ(Ferrin_Get_params(1, &p), 0);
  p.matrix_gain[4] = 21;
  ASSERT_EQ(Ferrin_Set_params(1, &p), 0);
  ASSERT_EQ(Ferrin_Set_active_program(4), 0);
  float a[65], b[65];
  ASSERT_EQ(Ferrin_Get_FR_array(60, a), 0);
  ASSERT_EQ(Ferrin_Set_active_program(0), 0);
  ASSERT_EQ(Ferrin_Get_FR_array(60, b), 0);
  EXPECT_FLOAT_EQ(a[0] - b[0], 4.0f);  // matrix gain -21 dB against -25 dB
  // After the test setting, every program reads back ratio 0, equaliser 20 and MPO 0.
  ASSERT_EQ(Ferrin_SetToTest(1, 0), 0);
  ASSERT_EQ(Ferrin_Get_params(1, &p), 0);
  EXPECT_EQ(p.C1_Ratio[0], 0);
  EXPECT_EQ(p.BEQ12[4], 20);
  EXPECT_EQ(p.C8_MPO[4], 0);
  // MPO steps of 2 dB: step 1 is "0dB", step 3 "-4dB".
  for (int k = 0; k < 5; ++k) p.C1_MPO[k] = p.C2_MPO[k] = 3;
  ASSERT_EQ(Ferrin_Set_params(1, &p), 0);
  ASSERT_EQ(Ferrin_Get_FR_array(100, a), 0);
  EXPECT_FLOAT_EQ(a[0], 126.0f);
}

}  // namespace
