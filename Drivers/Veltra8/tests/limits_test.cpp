/*
 * Checks the range checks of clamp_params and clamp_config. With mode 0, an out-of-range value
 * answers 3 and leaves the record unchanged. With mode 1, the value is pulled to the nearer end of
 * its range and the call answers 0. The tests also confirm that config limits equal the image
 * field widths, that 32-bit manufacturer words take any 16-bit word in signed or unsigned form,
 * and that some identity and guard fields are not checked at all.
 */
#include "fixture.h"

using namespace veltra8;

namespace {

class Limits : public V8Core {};

TEST_F(Limits, ParamsRefuseOrClampOutsideRange) {
  struct Case { int k, p, v, clamped; };
  const Case cases[] = {{P_matrix_gain, 4, 48, 47}, {P_TimeConstants, 0, 9, 8},
                        {P_BEQ1_gain, 2, 21, 20},   {P_Noise_Reduction, 1, -1, 0},
                        {P_BEQ1_gain, 0, -5, 0},    {P_input_mux, 3, 16, 15},
                        {P_C1_TK + 7, 4, 8, 7},     {P_FBC_Enable, 0, 2, 1}};
  for (const auto& c : cases) {
    Veltra8_Params r = params();
    v8::param(r, c.k, c.p) = static_cast<int16_t>(c.v);
    Veltra8_Params before = r;
    // Check-only mode must answer 3 and leave the record byte-for-byte unchanged. Only mode 1 then
    // moves the value, for example 48 to 47 or -5 to 0.
    EXPECT_EQ(v8::clamp_params(r, 0), 3) << c.k;
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << c.k;
    EXPECT_EQ(v8::clamp_params(r, 1), 0);
    EXPECT_EQ(v8::param(r, c.k, c.p), c.clamped) << c.k;
  }
  // Values exactly at the top of their range pass the check.
  Veltra8_Params r = params();
  v8::param(r, P_matrix_gain, 4) = 47;
  v8::param(r, P_BEQ1_gain + 11, 0) = 20;
  EXPECT_EQ(v8::clamp_params(r, 0), 0);
}

TEST_F(Limits, ConfigLimitsAreTheImageFieldWidths) {
  struct Case { int16_t Veltra8_Config::*field; int ok, bad; };
  const Case cases[] = {{&Veltra8_Config::VC_Digital_Startup, 31, 32},
                        {&Veltra8_Config::number_of_programs, 3, 4},
                        {&Veltra8_Config::PGM_Startup, 3, 4},
                        {&Veltra8_Config::Tone_Level, 6, 7},
                        {&Veltra8_Config::MANF_ID, 255, 256},
                        {&Veltra8_Config::VC_Prompt_Mode, 4, 5},
                        {&Veltra8_Config::Mic_Cal, 31, 32},
                        {&Veltra8_Config::POL, 0, -1}};
  for (const auto& c : cases) {
    Veltra8_Config r{};
    r.*c.field = static_cast<int16_t>(c.ok);
    EXPECT_EQ(v8::clamp_config(r, 0), 0) << c.ok;
    r.*c.field = static_cast<int16_t>(c.bad);
    EXPECT_EQ(v8::clamp_config(r, 0), 3) << c.bad;
    EXPECT_EQ(v8::clamp_config(r, 1), 0);
    // Each bad value lies one step past an end of the range. Clamping therefore gives bad - 1
    // above the range and 0 below it: VC_Digital_Startup 32 becomes 31, and POL -1 becomes 0.
    EXPECT_EQ(r.*c.field, c.bad < 0 ? 0 : c.bad - 1);
  }
}

TEST_F(Limits, ManufacturerWordsAndUncheckedFields) {
  Veltra8_Config r{};
  // 70000 does not fit in 16 bits and clamps to 65535.
  r.MANF_reserve_3 = 70000;
  EXPECT_EQ(v8::clamp_config(r, 0), 3);
  v8::clamp_config(r, 1);
  EXPECT_EQ(r.MANF_reserve_3, 65535);
  // A word given sign-widened (FFFF as -1) is still a 16-bit word.
  for (int32_t v : {-1, -32768}) {
    r.MANF_reserve_3 = v;
    EXPECT_EQ(v8::clamp_config(r, 0), 0) << v;
    EXPECT_EQ(v8::clamp_config(r, 1), 0);
    EXPECT_EQ(r.MANF_reserve_3, v);
  }
  // -32769 lies below the sign-widened range and clamps to -32768.
  r.MANF_reserve_3 = -32769;
  EXPECT_EQ(v8::clamp_config(r, 0), 3);
  v8::clamp_config(r, 1);
  EXPECT_EQ(r.MANF_reserve_3, -32768);
  Veltra8_Config u{};
  u.PlatformID = 999;
  u.AlgVer_Major = -7;
  u.test = -1;
  u.reserved1 = -1;
  // PlatformID, AlgVer_Major, test and reserved1 are not range-checked, so these wild values still
  // answer 0.
  EXPECT_EQ(v8::clamp_config(u, 0), 0);
}

}  // namespace
