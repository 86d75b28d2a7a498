// The platform table of the Quorl-family screen and the default records of its platforms.
#include <gtest/gtest.h>

#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "programfiles/defaults.h"
#include "quorl_screen/quorl_platform.h"

using namespace quorlscreen;
using faderon::Records;
using faderon::State;

namespace {

TEST(QuorlPlatformTable, CodesPickTheirPlatformAndAnyOtherPicksQuorl) {
  const struct {
    int16_t code;
    Family family;
  } cases[] = {{0, Family::Quorl},   {5, Family::Quorl},    {6, Family::Quorl},     {10, Family::Quorl},
               {7, Family::QuorlNR}, {8, Family::QuorlDP8}, {9, Family::Kelvade150}};
  // Codes 7, 8 and 9 have their own families. 0, 5, 6 and 10 all fall to Quorl.
  for (const auto& c : cases) EXPECT_EQ(platform_for(c.code).family, c.family) << c.code;

  // The state is reset. The code list is indexed by ActiveEar: ear 1 reads 5 (Quorl) and ear 0
  // reads 9 (Kelvade 150).
  State() = faderon::ProcessState{};
  State().ScreenPlatformCode = {9, 5};
  State().ActiveEar = 1;  // the active side's code decides
  EXPECT_EQ(active_platform().family, Family::Quorl);
  State().ActiveEar = 0;
  EXPECT_EQ(active_platform().family, Family::Kelvade150);
}

TEST(QuorlPlatformTable, OneControlEditsTheElementOfItsPlatform) {
  const struct {
    int16_t code;
    Param param;
    int program;
    int element;  // -1: the platform has none
  } cases[] = {
      {5, Param::Low_Cut, 2, 32},        {8, Param::Low_Cut, 2, 32},        {7, Param::Low_Cut, 2, 32},
      {9, Param::Low_Cut, 2, 37},        {9, Param::Mic_Expansion, 3, 33},  {5, Param::Mic_Expansion, 3, -1},
      {7, Param::Noise_Reduction, 0, 40}, {5, Param::Noise_Reduction, 0, -1}, {9, Param::FB_Notch, 1, 46},
      {9, Param::FBC_Enable, 0, -1},     {5, Param::FBC_Enable, 4, 114},    {7, Param::FBC_Enable, 4, 119},
      {5, band(1), 0, 40},               {7, band(12), 1, 101},             {9, Param::matrix_gain, 0, 110},
      {5, Param::Mic_Cal, 4, 124},       {9, Param::Mic_Cal, 4, 129},       {9, Param::Cal_Input, 0, 120},
  };
  // Offsets are taken on side 1: the word's pointer minus paramWords(1). For example, Low_Cut of
  // program index 2 lies at 32 on codes 5, 7 and 8 but at 37 on Kelvade 150.
  for (const auto& c : cases) {
    const QuorlFamilyPlatform& p = platform_for(c.code);
    const int16_t* w = param_word(p, 1, c.param, c.program);
    // A null word means the platform has no such parameter, as Mic_Expansion on Quorl or
    // FBC_Enable on Kelvade 150.
    if (c.element < 0) {
      EXPECT_EQ(w, nullptr) << c.code << " " << static_cast<int>(c.param);
    } else {
      ASSERT_NE(w, nullptr) << c.code << " " << static_cast<int>(c.param);
      EXPECT_EQ(w - p.paramWords(1), c.element) << c.code << " " << static_cast<int>(c.param);
    }
  }
  // Program index 5 also yields null, so out-of-range programs give no word.
  EXPECT_EQ(param_word(platform_for(5), 0, Param::Low_Cut, 5), nullptr);
  // The named words are the records' own fields.
  EXPECT_EQ(param_word(platform_for(9), 0, Param::FB_Notch, 2), &Records().KelvadeParams[0].FB_Notch[2]);
  EXPECT_EQ(param_word(platform_for(7), 1, Param::MPO_level, 3), &Records().QuorlNRParams[1].MPO_level[3]);
}

TEST(QuorlPlatformTable, TheLiveQuorlNRRecordFollowsTheActiveSidesFirmware) {
  State() = faderon::ProcessState{};
  State().ScreenPlatformCode = {7, 7};
  const struct {
    int16_t leftMajor, rightMajor;
    int side;
    bool second;
  } cases[] = {{1, 2, 0, false}, {1, 2, 1, true}, {3, 0, 0, true}, {3, 0, 1, false}, {0, 0, 0, false}};
  // A major of 2 or 3 on the given side selects QuorlNRConfig2, and 0 or 1 selects QuorlNRConfig.
  // Only the second record has VC_Mode, so the field's presence follows the choice.
  for (const auto& c : cases) {
    State().AmpVersion = {c.leftMajor, 0, c.rightMajor, 0};
    const ConfigRecord live = live_config(c.side);
    const void* expected = c.second ? static_cast<void*>(&Records().QuorlNRConfig2[c.side])
                                    : static_cast<void*>(&Records().QuorlNRConfig[c.side]);
    EXPECT_EQ(live.record, expected) << c.leftMajor << c.rightMajor << c.side;
    EXPECT_EQ(live.field(Field::VC_Mode) != nullptr, c.second);
  }
  // Other platforms keep their one record whatever the firmware.
  State().ScreenPlatformCode = {5, 5};
  State().AmpVersion = {3, 0, 3, 0};
  EXPECT_EQ(live_config(0).record, &Records().QuorlConfig[0]);
}

TEST(QuorlPlatformTable, FieldsLieWhereEachRecordHasThemAndAbsentOnesAnswerNone) {
  const ConfigRecord nr2 = platform_for(7).config2(0);
  EXPECT_EQ(nr2.field(Field::AutoSave), &Records().QuorlNRConfig2[0].AutoSave);
  EXPECT_EQ(nr2.field(Field::T3_POS), &Records().QuorlNRConfig2[0].T3_POS);
  const ConfigRecord dp8 = platform_for(8).config(1);
  EXPECT_EQ(dp8.field(Field::T4_POS), &Records().QuorlDP8Config[1].T4_POS);
  EXPECT_EQ(dp8.field(Field::TG_MAP), &Records().QuorlDP8Config[1].TG_MAP);
  const ConfigRecord kelvade = platform_for(9).config(0);
  EXPECT_EQ(kelvade.field(Field::FBN_MAP), &Records().KelvadeConfig[0].FBN_MAP);
  EXPECT_EQ(kelvade.field(Field::Mic_Expansion), nullptr);
  // value returns the given default, here -5, when the record lacks the field.
  EXPECT_EQ(kelvade.value(Field::Mic_Expansion, -5), -5);
  const ConfigRecord quorl = platform_for(5).config(0);
  for (Field f : {Field::VC_Mode, Field::TG_MAP, Field::T4_DIR, Field::SW_Mode, Field::AutoSave})
    EXPECT_EQ(quorl.field(f), nullptr) << static_cast<int>(f);
  // Quorl has no second configuration: its record pointer is null.
  EXPECT_EQ(platform_for(5).config2(0).record, nullptr);
  // Only Quorl and QuorlNR tell their driver the volume-control mode.
  EXPECT_NE(platform_for(5).setVcMode, nullptr);
  EXPECT_NE(platform_for(7).setVcMode, nullptr);
  EXPECT_EQ(platform_for(8).setVcMode, nullptr);
  EXPECT_EQ(platform_for(9).setVcMode, nullptr);
}

TEST(QuorlDefaults, EachPlatformGetsItsOwnAndKeepsWhatItKeeps) {
  State() = faderon::ProcessState{};
  // The second argument of the config defaults is the side. Side 0's 300 is capped at
  // kMaxManufacturer, while side 1 gets its 17.
  State().SelectedManufacturer = {300, 17};  // beyond the drivers' largest: limited

  quorldp8::QuorlDP8_Params dp8{};
  // The preset values show which words survive: preamp_gain1, FBC_Enable and Mic_Cal are kept,
  // while preamp_gain0 and threshold are set.
  dp8.preamp_gain1[2] = 6;
  dp8.FBC_Enable[1] = 1;
  dp8.Mic_Cal[0] = 9;
  programfiles::DefaultParams_QuorlDP8(dp8);
  EXPECT_EQ(dp8.preamp_gain0[4], 1);
  EXPECT_EQ(dp8.preamp_gain1[2], 6);
  EXPECT_EQ(dp8.FBC_Enable[1], 1);
  EXPECT_EQ(dp8.Mic_Cal[0], 9);
  EXPECT_EQ(dp8.threshold[3], 2);

  quorlnr::QuorlNR_Params nr{};
  // QuorlNR keeps Noise_Reduction but clears FBC_Enable. The twelve band gains default to 8, 9, 10
  // and then 12 for the rest.
  nr.Noise_Reduction[0] = 3;
  nr.FBC_Enable[0] = 1;
  programfiles::DefaultParams_QuorlNR(nr);
  EXPECT_EQ(nr.Noise_Reduction[0], 3);
  EXPECT_EQ(nr.FBC_Enable[0], 0);
  EXPECT_EQ(nr.threshold[0], 1);
  EXPECT_EQ(nr.input_mux[4], 1);
  const int16_t bands[12] = {nr.BEQ1_gain[0], nr.BEQ2_gain[0], nr.BEQ3_gain[0],  nr.BEQ4_gain[0],
                             nr.BEQ5_gain[0], nr.BEQ6_gain[0], nr.BEQ7_gain[0],  nr.BEQ8_gain[0],
                             nr.BEQ9_gain[0], nr.BEQ10_gain[0], nr.BEQ11_gain[0], nr.BEQ12_gain[0]};
  const int16_t expected[12] = {8, 9, 10, 12, 12, 12, 12, 12, 12, 12, 12, 12};
  EXPECT_TRUE(std::equal(std::begin(bands), std::end(bands), std::begin(expected)));

  kelvade::Kelvade150_Params kp{};
  // Kelvade 150 resets both the expansion and the notch, and sets matrix gain 25.
  kp.Mic_Expansion[2] = 1;
  kp.FB_Notch[1] = 4;
  programfiles::DefaultParams_Kelvade150(kp);
  EXPECT_EQ(kp.Mic_Expansion[2], 0);
  EXPECT_EQ(kp.FB_Notch[1], 0);
  EXPECT_EQ(kp.matrix_gain[0], 25);

  quorlnr::QuorlNR_Config2 c2{};
  // VC_Mode and MANF_reserve_4 are reset, while reserved2 and test keep what they held.
  c2.VC_Mode = 2;
  c2.reserved2 = 77;
  c2.test = 5;
  c2.MANF_reserve_4 = 9;
  programfiles::DefaultConfig_QuorlNR2(c2, 0);
  EXPECT_EQ(c2.VC_Mode, 0);
  EXPECT_EQ(c2.reserved2, 77);
  EXPECT_EQ(c2.test, 5);
  EXPECT_EQ(c2.MANF_reserve_4, 0);
  EXPECT_EQ(c2.MANF_ID, programfiles::kMaxManufacturer);
  EXPECT_EQ(c2.CoilPGM, 4);
  EXPECT_EQ(c2.VC_Range, 3);
  EXPECT_EQ(c2.Tone_Frequency, 2);
  EXPECT_EQ(c2.TimeConstants, 7);

  quorldp8::QuorlDP8_Config d{};
  // The DP8 defaults keep the volume range and position, TG_MAP and CoilPGM. They clear
  // number_of_programs and Mic_Expansion and set VC_MAP to 1.
  d.VC_Range = 2;
  d.VC_pos = 9;
  d.TG_MAP = 4;
  d.CoilPGM = 1;
  d.number_of_programs = 3;
  d.Mic_Expansion = 1;
  programfiles::DefaultConfig_QuorlDP8(d, 1);
  EXPECT_EQ(d.VC_Range, 2);
  EXPECT_EQ(d.VC_pos, 9);
  EXPECT_EQ(d.TG_MAP, 4);
  EXPECT_EQ(d.CoilPGM, 1);
  EXPECT_EQ(d.number_of_programs, 0);
  EXPECT_EQ(d.VC_MAP, 1);
  EXPECT_EQ(d.Mic_Expansion, 0);
  EXPECT_EQ(d.MANF_ID, 17);

  kelvade::Kelvade150_Config k{};
  // Kelvade 150 clears SW_Mode and FBN_MAP and sets Switch_Tone to 1.
  k.SW_Mode = 1;
  k.FBN_MAP = 2;
  programfiles::DefaultConfig_Kelvade150(k, 1);
  EXPECT_EQ(k.SW_Mode, 0);
  EXPECT_EQ(k.FBN_MAP, 0);
  EXPECT_EQ(k.Switch_Tone, 1);
}

}  // namespace

namespace {

// quorl_vc_kind picks a caption and a table from the major, VC_Mode, rocker flag and chip 22.
// quorlVcKind picks a row by range. For the linear rows the setting is the bottom times position
// over 31, for example -30 × 7 / 31 = -6.77, shown as -6.8 dB.
TEST(QuorlVolumeControl, KindRangeAndPositionGiveTextsLimitAndSetting) {
  const struct {
    int16_t major, vcMode;
    bool rocker, chip22;
    int16_t range;
    int position;
    const char* caption;
    const char* bottom;
    int maxPosition;
    const char* setting;
  } cases[] = {
      {2, 1, false, false, 0, 12, "Digital", "-48 dB", 12, "-48.0 dB"},
      {3, 2, false, false, 4, 5, "Rocker", "-10 dB", 5, "-10.0 dB"},
      {2, 0, true, true, 1, 31, "Linear", "-40 dB", 31, "-40.0 dB"},  // 2.x: VC_Mode decides
      {1, 0, true, false, 2, 15, "Rocker", "-30 dB", 15, "-30.0 dB"},
      {1, 0, true, false, 0, 14, "Rocker", "-42 dB", 14, "-42.0 dB"},
      {1, 0, false, true, 4, 31, "Linear", "-8 dB", 31, "-8.0 dB"},
      {0, 0, false, false, 0, 1, "Linear", "-50 dB", 31, "-1.6 dB"},
      {1, 0, false, false, 3, 0, "Linear", "-20 dB", 31, "0.0 dB"},
      {1, 0, false, false, 2, 7, "Linear", "-30 dB", 31, "-6.8 dB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    const auto kind = quorl_vc_kind(c.major, c.vcMode, c.rocker, c.chip22);
    ASSERT_TRUE(kind.has_value());
    EXPECT_STREQ(kind->caption, c.caption);
    const screenkit::VolumeControlKind* k = screenkit::quorlVcKind(kind->table, c.range);
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(k->bottomText, c.bottom);
    EXPECT_EQ(k->maximum, c.maxPosition);
    EXPECT_EQ(k->settingText(k->settingDb(c.position)), c.setting);
  }
  // VC_Mode 3 on major 2 gives no kind. Range 5 and range -1 give no row.
  EXPECT_FALSE(quorl_vc_kind(2, 3, false, false).has_value());
  EXPECT_EQ(screenkit::quorlVcKind(screenkit::QuorlVcTable::LinearA, 5), nullptr);
  EXPECT_EQ(screenkit::quorlVcKind(screenkit::QuorlVcTable::RockerC, -1), nullptr);
}

}  // namespace
