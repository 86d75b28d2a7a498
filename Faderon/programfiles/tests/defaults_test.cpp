// Default records: fixed values, the side's manufacturer (limited to the drivers' largest),
// and the fields each procedure keeps.
#include "programfiles/defaults.h"

#include "test_support.h"

namespace {

using namespace programfiles;

// Fixture for the default tests: SetUp selects manufacturer 7 for side 0 and 12 for side 1. A
// MANF_ID of 7 or 12 therefore shows which side a default read.
class Defaults : public pgmtest::ProgramFileTest {
 protected:
  void SetUp() override {
    ProgramFileTest::SetUp();
    faderon::State().SelectedManufacturer = {7, 12};
  }
};

// Each default copies the manufacturer selected for the side it is given into its record. With 256
// and 255 selected, side 0's 256 comes out as 255 and side 1's 255 stays 255, so values above the
// limit are capped rather than wrapped or refused.
TEST_F(Defaults, ManufacturerOfEachSideLimitedToTheDrivers) {
  veltra8::Veltra8_Config v8[2]{};
  ferrin::Ferrin_Config fe[2]{};
  Veltra6_MDA mda[2]{};
  // Index and side agree, so v8[1], fe[1] and mda[1] must carry side 1's manufacturer.
  for (int16_t side : {0, 1}) {
    DefaultConfig_Veltra8(v8[side], side);
    DefaultConfig_Ferrin(fe[side], side);
    DefaultMDA_Veltra6(mda[side], side);
  }
  EXPECT_EQ(v8[0].MANF_ID, 7);
  EXPECT_EQ(v8[1].MANF_ID, 12);
  EXPECT_EQ(fe[1].MANF_ID, 12);
  EXPECT_EQ(mda[0].ManufacturerID, 7);
  faderon::State().SelectedManufacturer = {256, 255};
  DefaultConfig_Veltra8(v8[0], 0);
  DefaultConfig_Tamsel(fe[1], 1);
  DefaultMDA_Veltra6(mda[0], 0);
  EXPECT_EQ(v8[0].MANF_ID, 255);
  EXPECT_EQ(fe[1].MANF_ID, 255);
  EXPECT_EQ(mda[0].ManufacturerID, 255);
  // Kelvade 450's default takes no side and leaves MANF_ID at 0 whatever is selected.
  kelvade450::Kelvade450_Config k{};
  DefaultConfig_Klvd450(k);
  EXPECT_EQ(k.MANF_ID, 0);
}

// Each record is first filled with 50 in every word. After a default, a field still at 50 was kept
// and any other value was written.
TEST_F(Defaults, KeptFields) {
  veltra8::Veltra8_Config v8{};
  pgmtest::FillWords(v8, 50, 0);
  // PlatformID and the write-guard word are set apart from the filling, to show the Veltra8
  // default keeps them as they were.
  v8.PlatformID = 23;
  v8.test = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
  DefaultConfig_Veltra8(v8, 0);
  EXPECT_EQ(v8.PlatformID, 23);
  EXPECT_EQ(v8.test, static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD));
  EXPECT_EQ(v8.VC_pos, 0);
  EXPECT_EQ(v8.MANF_reserve_10, 0);
  EXPECT_EQ(v8.VC_Digital_Stepsize, 3);

  // The Tamsel default on a Ferrin record keeps the switch mode, reserved0 and WriteGuard words
  // and writes number_of_programs, Noise_Level and the algorithm version.
  ferrin::Ferrin_Config fe{};
  pgmtest::FillWords(fe, 50, 0);
  DefaultConfig_Tamsel(fe, 0);
  EXPECT_EQ(fe.Switch_Mode, 50);
  EXPECT_EQ(fe.reserved0, 50);
  EXPECT_EQ(fe.WriteGuard, 50);
  EXPECT_EQ(fe.number_of_programs, 3);
  EXPECT_EQ(fe.Noise_Level, 4);
  EXPECT_EQ(fe.AlgVer_Major, 0);

  Veltra6_ParamsClassic classic{};
  Veltra6_ParamsHighLowGain high_low{};
  pgmtest::FillWords(classic, 50, 0);
  pgmtest::FillWords(high_low, 50, 0);
  // The Classic parameters default leaves the active program and volume position alone and writes
  // the per-program slots, such as C6_TK of the fifth program.
  DefaultParams_Veltra6(classic);
  EXPECT_EQ(classic.ActiveProgram, 50);
  EXPECT_EQ(classic.VcPosition, 50);
  EXPECT_EQ(classic.C6_TK[4], 8);
  EXPECT_EQ(classic.FBC_Enable[0], 0);

  Veltra6_MDA mda{};
  pgmtest::FillWords(mda, 50, 0);
  // In the MDA record the pass code and platform word survive, while the manufacturer reserve is
  // zeroed as far as its last checked slot, 93.
  DefaultMDA_Veltra6(mda, 1);
  EXPECT_EQ(mda.PassCode, 50);
  EXPECT_EQ(mda.Platform_ID, 50);
  EXPECT_EQ(mda.MANF_reserve[93], 0);

  kelvade450::Kelvade450_Config k{};
  pgmtest::FillWords(k, 50, 0);
  // Unlike Veltra8, Kelvade 450 clears its test word; TG_MAP is kept.
  DefaultConfig_Klvd450(k);
  EXPECT_EQ(k.TG_MAP, 50);
  EXPECT_EQ(k.test, 0);
  EXPECT_EQ(k.TimeConstants, 7);

  veltra4::Veltra4_Config v4{};
  pgmtest::FillWords(v4, 50, 0);
  // With side 0 the active program and volume position stay at 50, while the test word is cleared.
  DefaultConfig_Veltra4(v4, 0);
  EXPECT_EQ(v4.Active_PGM, 50);
  EXPECT_EQ(v4.VC_Pos, 50);
  EXPECT_EQ(v4.test, 0);
  // A side of -1 also writes the active program and the trimmer position, which side 0 left alone.
  DefaultConfig_Veltra4(v4, -1);
  EXPECT_EQ(v4.Active_PGM, 0);
  EXPECT_EQ(v4.T2_POS, 0);
}

// Parameter defaults write each of the five program slots. bands holds the expected gain of each
// of the twelve bands, BEQ1 at index 0, so BEQ3 expects 16 and BEQ11 expects 14.
TEST_F(Defaults, ParameterDefaultsFillEverySlot) {
  veltra8::Veltra8_Params v8{};
  DefaultParams_8ch(v8);
  const int16_t bands[12] = {9, 12, 16, 17, 17, 17, 17, 17, 17, 16, 14, 9};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(v8.BEQ1_gain[k], bands[0]);
    EXPECT_EQ(v8.BEQ3_gain[k], bands[2]);
    EXPECT_EQ(v8.BEQ11_gain[k], bands[10]);
    EXPECT_EQ(v8.C8_TK[k], 2);
    EXPECT_EQ(v8.C8_MPO[k], 1);
    EXPECT_EQ(v8.TimeConstants[k], 7);
  }
  ferrin::Ferrin_Params fe{};
  DefaultParams_8ch(fe);
  // The Ferrin overload of DefaultParams_8ch must fill its record byte for byte like the Veltra8
  // one, compared over sizeof fe.
  EXPECT_EQ(std::memcmp(&fe, &v8, sizeof fe), 0);

  kelvade450::Kelvade450_Params k{};
  DefaultParams_Klvd450(k);
  EXPECT_EQ(k.BEQ12_gain[4], 12);
  EXPECT_EQ(k.BEQ3_gain[0], 14);
  EXPECT_EQ(k.CD_ratio[2], 3);
  veltra4::Veltra4_Params v4{};
  DefaultParams_Veltra4(v4);
  EXPECT_EQ(v4.BEQ10_gain[1], 11);
  EXPECT_EQ(v4.BEQ12_gain[4], 7);
  EXPECT_EQ(v4.Low_Cut[3], 2);
}

// Brisko on side 1 takes manufacturer 12. It keeps its four reserved words and its test word, and
// in the parameters it keeps FBC_Enable.
TEST_F(Defaults, BriskoKeepsItsGuardedWordsAndFeedbackAndLimitsTheManufacturer) {
  brisko::Brisko_Config c{};
  pgmtest::FillWords(c, 50, 0);
  DefaultConfig_Brisko(c, 1);
  EXPECT_EQ(c.MANF_ID, 12);
  for (int16_t kept : {c.reserved1, c.reserved2, c.reserved3, c.reserved4, c.test}) EXPECT_EQ(kept, 50);
  EXPECT_EQ(c.VC_MAP, 1);
  EXPECT_EQ(c.VC_Range, 3);
  EXPECT_EQ(c.Tone_Frequency, 2);
  EXPECT_EQ(c.Mic_Cal, 0);
  EXPECT_EQ(c.AlgVer_Major, 0);
  EXPECT_EQ(c.MANF_reserve_10, 0);
  // 300 on side 0 lies above the limit and comes out as kMaxManufacturer.
  faderon::State().SelectedManufacturer = {300, 0};
  DefaultConfig_Brisko(c, 0);
  EXPECT_EQ(c.MANF_ID, kMaxManufacturer);

  brisko::Brisko_Params p{};
  pgmtest::FillWords(p, 50, 0);
  DefaultParams_Brisko(p);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(p.input_mux[k], 1);
    EXPECT_EQ(p.CD_threshold[k], 2);
    EXPECT_EQ(p.CA_ratio[k], 0);
    EXPECT_EQ(p.time_const[k], 7);
    EXPECT_EQ(p.BEQ1_gain[k], 12);
    EXPECT_EQ(p.BEQ3_gain[k], 14);
    EXPECT_EQ(p.BEQ12_gain[k], 16);
    EXPECT_EQ(p.matrix_gain[k], 25);
    EXPECT_EQ(p.MPO_level[k], 0);
    // FBC_Enable stays at the filled 50 in all five programs, so the Brisko parameter default
    // leaves it untouched.
    EXPECT_EQ(p.FBC_Enable[k], 50);
  }
}

}  // namespace

namespace {

using namespace programfiles;

// A plain TEST without the fixture, since the ZK1 defaults take no side. memset 0x7F makes every
// 16-bit word 0x7F7F, a value none of the expected defaults equals, so each checked slot of the
// four programs was written.
TEST(Zk1Defaults, ParamsInEveryProgramAndConfigKeepsItsOwnWords) {
  zk::ZK_Params p;
  std::memset(&p, 0x7F, sizeof p);
  DefaultParams_ZK1(p);
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(p.input_mux[n], 3);
    EXPECT_EQ(p.preamp_gain[n], 4);
    EXPECT_EQ(p.hp_filter_order[n], 1);
    EXPECT_EQ(p.channel_crossover[n], 2);
    EXPECT_EQ(p.HC_time_const[n], 8);
    EXPECT_EQ(p.LC_threshold[n], 2);
    EXPECT_EQ(p.EQ6500_gain[n], 4);
    EXPECT_EQ(p.matrix_gain[n], 25);
    EXPECT_EQ(p.aux2[n], 0);
    EXPECT_EQ(p.HC_ratio[n], 0);
  }

  zk::ZK_Config c;
  std::memset(&c, 0, sizeof c);
  // Fifteen words are set to 3. The default writes the first eight, which read 0 afterwards
  // (MANF_ID included), and keeps the other seven.
  for (int16_t* w : {&c.number_of_programs, &c.program_switch_mode, &c.HPFO_MAP, &c.MPO_MAP, &c.VC_MAP, &c.aux1,
                     &c.aux3, &c.MANF_ID, &c.TG_MAP, &c.trim_dir_2, &c.trim_pos_4, &c.VC_pos_4, &c.KVO_reserve_2,
                     &c.reserved_word, &c.AlgVer_Major})
    *w = 3;
  // MANF_reserve_1 holds 0x12345, more than 16 bits, and KVO_reserve_1 holds a negative value;
  // both must come back unchanged.
  c.MANF_reserve_1 = 0x12345;
  c.KVO_reserve_1 = -7;
  DefaultConfig_ZK1(c);
  for (int16_t w : {c.number_of_programs, c.program_switch_mode, c.HPFO_MAP, c.MPO_MAP, c.VC_MAP, c.aux1, c.aux3,
                    c.MANF_ID})
    EXPECT_EQ(w, 0);
  for (int16_t w : {c.TG_MAP, c.trim_dir_2, c.trim_pos_4, c.VC_pos_4, c.KVO_reserve_2, c.reserved_word,
                    c.AlgVer_Major})
    EXPECT_EQ(w, 3);
  EXPECT_EQ(c.MANF_reserve_1, 0x12345);
  EXPECT_EQ(c.KVO_reserve_1, -7);
}

TEST_F(Defaults, ZK3AndZK2KeepTheirGuardAndReservedWords) {
  // Every program alike; the compression mode differs.
  zk3::ZK3_Params p3;
  zk::ZK2_Params p2;
  // Byte 0x55 makes every unwritten 16-bit word read 0x5555, so each checked slot in the four
  // programs was written by the defaults.
  std::memset(&p3, 0x55, sizeof p3);
  std::memset(&p2, 0x55, sizeof p2);
  DefaultParams_ZK3(p3);
  DefaultParams_ZK2(p2);
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(p3.input_mux[n], 1);
    EXPECT_EQ(p3.preamp_gain[n], 1);
    EXPECT_EQ(p3.Channel_D_Ratio[n], 0);
    EXPECT_EQ(p3.Channel_C_threshold[n], 2);
    EXPECT_EQ(p3.Time_Constant[n], 7);
    EXPECT_EQ(p2.Time_Constant[n], 0);
    EXPECT_EQ(p3.Noise_Reduction[n], 0);
    EXPECT_EQ(p2.Expansion[n], 0);
    EXPECT_EQ(p3.BEQ1[n], 8);
    EXPECT_EQ(p3.BEQ3[n], 10);
    EXPECT_EQ(p2.BEQ4[n], 12);
    EXPECT_EQ(p2.BEQ12[n], 12);
    EXPECT_EQ(p3.Matrix_Gain[n], 25);
    EXPECT_EQ(p3.MPO_level[n], 0);
    EXPECT_EQ(p2.FBC[n], 0);
  }

  zk3::ZK3_Config c3;
  // With 0x33 in every byte, the kept reserved and guard words read 0x3333 while side 1 takes
  // manufacturer 12.
  std::memset(&c3, 0x33, sizeof c3);
  DefaultConfig_ZK3(c3, 1);
  EXPECT_EQ(c3.MANF_ID, 12);
  EXPECT_EQ(c3.VC_MAP, 1);
  EXPECT_EQ(c3.FB_Mode, 1);
  EXPECT_EQ(c3.Tone_Frequency, 2);
  EXPECT_EQ(c3.Tone_Level, 1);
  EXPECT_EQ(c3.Switch_Tone, 1);
  EXPECT_EQ(c3.Low_Batt_Warning, 1);
  for (int16_t w : {c3.number_of_programs, c3.program_switch_mode, c3.VC_pos, c3.Dir_Spacing, c3.Mic_Cal,
                    c3.Cal_Input, c3.Output_Mode, c3.spare1, c3.spare2})
    EXPECT_EQ(w, 0);
  EXPECT_EQ(c3.MANF_reserve_10, 0);
  for (int16_t w : {c3.KVO_reserve_1, c3.KVO_reserve_2, c3.reserved_word, c3.write_guard}) EXPECT_EQ(w, 0x3333);

  zk::ZK2_Config c2;
  std::memset(&c2, 0x33, sizeof c2);
  // ZK2 on side 0 takes manufacturer 7. Its KVO_reserve_1 is a 32-bit word, so when kept it reads
  // 0x33333333.
  DefaultConfig_ZK2(c2, 0);
  EXPECT_EQ(c2.MANF_ID, 7);
  EXPECT_EQ(c2.VC_MAP, 1);
  EXPECT_EQ(c2.Dir_Spacing, 7);
  EXPECT_EQ(c2.Switch_Tone, 1);
  for (int16_t w : {c2.number_of_programs, c2.VC_pos, c2.FB_Mode, c2.MANF_reserve_1, c2.MANF_reserve_3,
                    c2.Output_Mode, c2.spare1, c2.spare2})
    EXPECT_EQ(w, 0);
  EXPECT_EQ(c2.MANF_reserve_4, 0);
  for (int16_t w : {c2.KVO_reserve_2, c2.reserved_word, c2.write_guard}) EXPECT_EQ(w, 0x3333);
  EXPECT_EQ(c2.KVO_reserve_1, 0x33333333);
}

}  // namespace
