// Classic and High/Low views of the native parameter record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "fields.h"
#include "views.h"

using namespace veltra6;

TEST(RatioTable, RatioToIndexExamples) {
  struct Case { float r; int code; };
  // The cases fix where rounding falls: 1.02 stays on code 0 but 1.025 moves to code 1, 2.11 stays
  // on 10, ratios below 1 give 0, and 4.5 lies past the last table entry and gives 16.
  const Case cases[] = {{1.0f, 0}, {1.02f, 0}, {1.025f, 1}, {1.5f, 7}, {2.0f, 10}, {2.11f, 10},
                        {3.0f, 13}, {4.0f, 15}, {4.5f, 16}, {0.5f, 0}, {1.3f, 5}};
  for (const Case &c : cases) EXPECT_EQ(ratio_to_index(c.r), c.code) << c.r;
  // Non-finite ratios still get a code: +infinity and NaN give the top code 16, and -infinity
  // gives 0.
  EXPECT_EQ(ratio_to_index(std::numeric_limits<float>::infinity()), 16);
  EXPECT_EQ(ratio_to_index(std::numeric_limits<float>::quiet_NaN()), 16);
  EXPECT_EQ(ratio_to_index(-std::numeric_limits<float>::infinity()), 0);
  // index_to_ratio also answers outside the table: -1 gives 1.0 and 16 gives 4.0.
  EXPECT_FLOAT_EQ(index_to_ratio(-1), 1.0f);
  EXPECT_FLOAT_EQ(index_to_ratio(16), 4.0f);
  EXPECT_FLOAT_EQ(index_to_ratio(7), 1.54f);
  // Each of the 16 table entries maps back to its own index, so the lookup and the table agree on
  // every exact entry.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ratio_to_index(kRatioTable[i]), i);
}

TEST(ViewHelpers, RoundingAndGains) {
  // Odd integers move away from zero (3 to 4, -3 to -4), 2.9 goes to the even 2, and NaN gives 0.
  EXPECT_EQ(round_to_even(3.0f), 4);
  EXPECT_EQ(round_to_even(-3.0f), -4);
  EXPECT_EQ(round_to_even(2.9f), 2);
  EXPECT_EQ(round_to_even(std::numeric_limits<float>::quiet_NaN()), 0);
  // The gain conversions are not inverses on odd values: low gain -3 gives gain 1, and gain 1
  // gives back -2.
  EXPECT_EQ(lowgain_to_gain(-3), 1);
  EXPECT_EQ(gain_to_lowgain(1), -2);
  // Ratio 2, threshold 40, low gain 0, reference 80 give -20, half of the 40 dB between threshold
  // and reference; highlow_to_ratio reverses this, equal gains give 1, and a 40 dB drop over that
  // span gives infinity.
  EXPECT_EQ(ratio_to_highgain(2.0f, 40, 0, 80), -20);
  EXPECT_FLOAT_EQ(highlow_to_ratio(-20, 0, 40, 80), 2.0f);
  EXPECT_FLOAT_EQ(highlow_to_ratio(-6, -6, 40, 80), 1.0f);
  EXPECT_TRUE(std::isinf(highlow_to_ratio(-40, 0, 40, 80)));
}

namespace {
// Builds a neutral record for every program: bands 15, ratio 1, TK 3, MPO 2, ExpTK 1, tail values
// cycling 0..3. Gain stays zero from the value-initialised Side.
Side flat_side() {
  Side s{};
  for (int p = 0; p < kPrograms; ++p) {
    for (int b = 0; b < kBands; ++b) s.params.BEQ_gain[b][p] = 15;
    for (int c = 0; c < kChannels; ++c) {
      s.params.Ratio(c, p) = 1.0f;
      s.params.TK[c][p] = 3;
      s.params.MPO[c][p] = 2;
      s.params.ExpTK[c][p] = 1;
    }
    for (int t = 0; t < kTailCount; ++t) s.params.tail[t][p] = static_cast<int16_t>(t % 4);
  }
  s.params.ActiveProgram = 2;
  s.params.VcPosition = 9;
  return s;
}
}  // namespace

// Bands at 6 and 8 both come out raised by 4, and the channel low gain drops from -4 (gain 2) to
// -12, taking up those 8.
TEST(HighLowView, BandFloorMovesDeficitIntoChannel) {
  Side s = flat_side();
  s.params.BEQ_gain[0][0] = 6;
  s.params.BEQ_gain[1][0] = 8;
  s.params.Gain[0][0] = 2;
  s.params.Ratio(0, 0) = 2.0f;
  native_to_highlow(s, 80);
  const auto &v = s.highlow;
  EXPECT_EQ(v.BEQ1_gain[0], 10);
  EXPECT_EQ(v.BEQ2_gain[0], 12);
  EXPECT_EQ(v.C1_LowGain[0], -12);
  // Without the floor: round_to_even(-4 - 0.5 * 40) = -24; lowered by 8.
  EXPECT_EQ(v.C1_HighGain[0], -32);
  EXPECT_FLOAT_EQ(v.C1_Ratio[0], 2.0f);
  // Untouched bands and the pass-through fields keep their native values.
  EXPECT_EQ(v.BEQ3_gain[0], 15);
  EXPECT_EQ(v.ActiveProgram, 2);
  EXPECT_EQ(v.VcPosition, 9);
  EXPECT_EQ(v.C2_TK[0], 3);
  // TimeConstantsN reads tail entry kTimeConstants1 + N - 1 of the same program.
  EXPECT_EQ(v.TimeConstants6[4], s.params.tail[kTimeConstants1 + 5][4]);
}

// With zero channel gain, a ratio of 2 goes out as gains 0 and -20 and comes back exactly, with no
// gain left over.
TEST(HighLowView, RoundTripRecoversRatio) {
  Side s = flat_side();
  s.params.Ratio(0, 1) = 2.0f;  // C1, TK 3 = 40 dB, reference 80
  native_to_highlow(s, 80);
  EXPECT_EQ(s.highlow.C1_LowGain[1], 0);
  EXPECT_EQ(s.highlow.C1_HighGain[1], -20);
  highlow_to_native(s, 80);
  EXPECT_FLOAT_EQ(s.params.Ratio(0, 1), 2.0f);
  EXPECT_FLOAT_EQ(s.highlow.C1_Ratio[1], 2.0f);
  EXPECT_EQ(s.params.Gain[0][1], 0);
}

TEST(HighLowView, OddLowGainLosesHalfStep) {
  Side s = flat_side();
  native_to_highlow(s, 80);
  s.highlow.C3_LowGain[0] = -3;
  s.highlow.C3_HighGain[0] = -3;
  highlow_to_native(s, 80);
  // Low gain -3 becomes gain 1, which shows as -2 on the next conversion, so the odd half step is
  // lost.
  EXPECT_EQ(s.params.Gain[2][0], 1);
  native_to_highlow(s, 80);
  EXPECT_EQ(s.highlow.C3_LowGain[0], -2);
}

TEST(ClassicView, ChannelGainFoldedIntoBandsAndRatiosOnTable) {
  Side s = flat_side();
  s.params.Gain[1][3] = 4;
  s.params.Ratio(1, 3) = 1.2f;
  s.params.Ratio(5, 0) = 4.5f;
  native_to_classic(s);
  // Channel 2's gain of 4 is taken off bands 3 and 4 (15 to 11), and its ratio 1.2 snaps to table
  // code 3.
  EXPECT_EQ(s.classic.BEQ3_gain[3], 11);
  EXPECT_EQ(s.classic.BEQ4_gain[3], 11);
  EXPECT_EQ(s.classic.C2_Ratio[3], 3);
  EXPECT_EQ(s.classic.C6_Ratio[0], 16);
  classic_to_native(s);
  EXPECT_EQ(s.params.Gain[1][3], 0);
  EXPECT_EQ(s.params.BEQ_gain[2][3], 11);
  // The way back keeps the lowered bands, clears the gain and turns codes into table ratios: 1.18
  // for code 3, and 4.0 for code 16 from 4.5.
  EXPECT_FLOAT_EQ(s.params.Ratio(1, 3), 1.18f);
  EXPECT_FLOAT_EQ(s.params.Ratio(5, 0), 4.0f);
}

TEST(ClassicView, RoundTripKeepsRecordWithZeroChannelGains) {
  Side s = flat_side();
  // Zero gains with ratios exactly on table entries are the case the classic view keeps byte for
  // byte.
  for (int c = 0; c < kChannels; ++c) s.params.Ratio(c, 2) = kRatioTable[c * 2];
  const NativeParams before = s.params;
  native_to_classic(s);
  classic_to_native(s);
  EXPECT_EQ(0, std::memcmp(&before, &s.params, sizeof before));
}
