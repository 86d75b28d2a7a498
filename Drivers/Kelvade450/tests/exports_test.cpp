// Record exports of the Kelvade450 driver: versions, limits, driver-owned words, ceiling.
#include <gtest/gtest.h>

#include <cstring>

#include "Kelvade450.h"

using namespace kelvade450;

namespace {

// Simulation on side 0 with default records; p_ and c_ keep the defaults that each test compares
// against or starts from.
class K450Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Set_interface_type(typeSimulation), 0);
    ASSERT_EQ(InitializeDriver(), 0);
    ASSERT_EQ(Set_RL_channel(0), 0);
    ASSERT_EQ(Get_params(1, &p_), 0);
    ASSERT_EQ(Get_config(1, &c_), 0);
  }
  Kelvade450_Params p_{};
  Kelvade450_Config c_{};
};

TEST_F(K450Exports, VersionsAndDefaults) {
  // Only version 1 is accepted, for reading and writing alike, and a null record is refused.
  EXPECT_EQ(Get_params(2, &p_), zkInvalidVersion);
  EXPECT_EQ(Set_config(0, &c_), zkInvalidVersion);
  EXPECT_EQ(Get_params(1, nullptr), zkBadArgument);
  EXPECT_EQ(p_.matrix_gain[4], 15);
  EXPECT_EQ(p_.BEQ12_gain[0], 12);
  EXPECT_EQ(p_.threshold[2], 6);
  EXPECT_EQ(p_.input_mux[1], 1);
  EXPECT_EQ(c_.reserved1, 6);
  // The platform id accepts 8 and refuses 16, and the side accepts only 0 and 1.
  EXPECT_EQ(Set_platform_id(16), zkBadArgument);
  EXPECT_EQ(Set_platform_id(8), 0);
  EXPECT_EQ(Set_RL_channel(2), zkBadArgument);
}

// Each case starts from the defaults and changes one field. A refused record must leave the stored
// params equal to p_, and an accepted one equal to p. Program 4 is never range-checked.
TEST_F(K450Exports, ParameterLimits) {
  struct Case { int16_t* field; int16_t value; int16_t result; };
  Kelvade450_Params p = p_;
  const Case cases[] = {
      {&p.High_Cut[0], 7, zkBadArgument},  {&p.High_Cut[3], 6, 0},
      {&p.matrix_gain[1], 48, zkBadArgument}, {&p.matrix_gain[1], 47, 0},
      {&p.Mic_Cal[2], 32, zkBadArgument},  {&p.BEQ3_gain[0], -1, zkBadArgument},
      {&p.input_mux[3], -5, zkBadArgument}, {&p.Noise_Reduction[0], 4, zkBadArgument},
      {&p.matrix_gain[4], 200, 0},         {&p.BEQ1_gain[4], -7, 0},  // program 4 unchecked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    p = p_;
    *c.field = c.value;
    EXPECT_EQ(Set_params(1, &p), c.result);
    Kelvade450_Params stored{};
    Get_params(1, &stored);
    EXPECT_EQ(std::memcmp(&stored, c.result == 0 ? &p : &p_, sizeof p), 0);
    // Restores the defaults so the next case compares against p_ again.
    Set_params(1, &p_);
  }
}

// Each case changes one field of the default configuration. TimeConstants, test and reserved2 take
// values past the checked fields without being refused.
TEST_F(K450Exports, ConfigurationLimits) {
  struct Case { int16_t* field; int16_t value; int16_t result; };
  Kelvade450_Config c = c_;
  const Case cases[] = {
      {&c.number_of_programs, 4, zkBadArgument}, {&c.MANF_ID, 256, zkBadArgument},
      {&c.T1_POS, 101, zkBadArgument},           {&c.T1_POS, 100, 0},
      {&c.VC_Pos, -1, zkBadArgument},            {&c.TimeConstants, 8, 0},
      {&c.test, -1, 0},                          {&c.reserved2, -32768, 0},
  };
  for (const Case& x : cases) {
    SCOPED_TRACE(x.value);
    c = c_;
    *x.field = x.value;
    EXPECT_EQ(Set_config(1, &c), x.result);
  }
  c = c_;
  // MANF_reserve_3 accepts -32768 through 65535, both signed and unsigned 16-bit readings; one
  // past either end is refused.
  c.MANF_reserve_3 = 65535;
  EXPECT_EQ(Set_config(1, &c), 0);
  c.MANF_reserve_3 = -32768;
  EXPECT_EQ(Set_config(1, &c), 0);
  c.MANF_reserve_3 = 65536;
  EXPECT_EQ(Set_config(1, &c), zkBadArgument);
  c.MANF_reserve_3 = -32769;
  EXPECT_EQ(Set_config(1, &c), zkBadArgument);
}

// The reserved words are driver-owned, so Set_config ignores them and test reads back 0. With test
// equal to DRIVER_CAL_WRITE_GUARD, reserved3 alone is accepted.
TEST_F(K450Exports, DriverOwnedWordsAndTheWriteGuard) {
  Kelvade450_Config c = c_;
  c.reserved1 = 11;
  c.reserved2 = 22;
  c.reserved3 = 33;
  c.reserved4 = 44;
  c.VC_MAP = 1;
  ASSERT_EQ(Set_config(1, &c), 0);
  Kelvade450_Config got{};
  Get_config(1, &got);
  EXPECT_EQ(got.VC_MAP, 1);
  EXPECT_EQ(got.reserved1, c_.reserved1);
  EXPECT_EQ(got.reserved2, c_.reserved2);
  EXPECT_EQ(got.reserved3, c_.reserved3);
  EXPECT_EQ(got.reserved4, c_.reserved4);
  EXPECT_EQ(got.test, 0);
  c.test = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
  ASSERT_EQ(Set_config(1, &c), 0);
  Get_config(1, &got);
  EXPECT_EQ(got.reserved3, 33) << "only reserved3 is write-guarded";
  EXPECT_EQ(got.reserved1, c_.reserved1);
  EXPECT_EQ(got.test, 0);
}

TEST_F(K450Exports, CeilingAndModel) {
  // The ceiling accepts 0 to 47 and starts at 0.
  EXPECT_EQ(Set_Autofit_Matrix_gain_ceiling(48), zkBadArgument);
  EXPECT_EQ(Set_Autofit_Matrix_gain_ceiling(-1), zkBadArgument);
  int16_t v = -9;
  Get_Autofit_Matrix_gain_ceiling(&v);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(Set_Autofit_Matrix_gain_ceiling(47), 0);
  Get_Autofit_Matrix_gain_ceiling(&v);
  EXPECT_EQ(v, 47);
  // A receiver curve 10 dB higher lifts every point by 10 dB.
  Kelvade450_Response a{}, b{}, rec{};
  ASSERT_EQ(Get_FR_array(60, &a), 0);
  for (int i = 0; i < 65; ++i) rec.element[i] = 110.0f;
  ASSERT_EQ(Set_rec_response(&rec), 0);
  ASSERT_EQ(Get_FR_array(60, &b), 0);
  Kelvade450_Response flat{};
  for (int i = 0; i < 65; ++i) flat.element[i] = 100.0f;
  ASSERT_EQ(Set_rec_response(&flat), 0);
  Kelvade450_Response c{};
  Get_FR_array(60, &c);
  // Receivers of 110 and 100 give curves 10 dB apart at each compared point, so the receiver curve
  // adds straight onto the model.
  for (int i = 1; i < 64; ++i) EXPECT_NEAR(b.element[i] - c.element[i], 10.0f, 1e-3);
  Kelvade450_Target t{};
  // AutoFit succeeds and leaves the active program at 0.
  EXPECT_EQ(AutoFit(9, 9, &t), 0);
  int16_t prog = -1;
  Get_active_program(&prog);
  EXPECT_EQ(prog, 0);
}

}  // namespace
