// The process-wide record sets: one zeroed instance, identity arrays with a scratch slot, and
// the records laid out as the drivers read them (side after side, parameter-major slots).
#include <gtest/gtest.h>

#include <cstring>

#include "faderon_records/record_sets.h"

namespace faderon {
namespace {

TEST(RecordSets, OneInstanceForTheRunStartingZeroed) {
  RecordSets& r = Records();
  EXPECT_EQ(&r, &Records());
  const RecordSets zero{};
  EXPECT_EQ(std::memcmp(&zero.ZK1Config, &r.ZK1Config, sizeof r.ZK1Config), 0);
  EXPECT_EQ(r.Veltra8Detect.size(), 3u);
  EXPECT_EQ(r.FerrinDetect.size(), 3u);
  EXPECT_EQ(r.Veltra6MDASaved.size(), 2u);
  EXPECT_EQ(r.FerrinDetect[kScratchIdentity].Platform_ID, 0);
}

// The arrays hand each side's record to a driver by address, so side 1 must follow side 0
// byte for byte, and a parameter of a program must sit where the driver looks for it.
TEST(RecordSets, ZkParameterOfProgramThreeOnTheRightSide) {
  RecordSets sets{};
  const auto* base = reinterpret_cast<const int16_t*>(sets.ZK1Params.data());
  sets.ZK1Params[1].MPO_level[3] = 77;  // parameter 26
  EXPECT_EQ(base[116 + 4 * 26 + 3], 77);

  const auto* base3 = reinterpret_cast<const unsigned char*>(sets.ZK3Params.data());
  sets.ZK3Params[1].Matrix_Gain[3] = 0x0102;  // parameter 24
  EXPECT_EQ(base3[216 + 8 * 24 + 6], 0x02);
  EXPECT_EQ(base3[216 + 8 * 24 + 7], 0x01);
}

TEST(RecordSets, FerrinParameterOffsets) {
  ferrin::Ferrin_Params p{};
  p.input_mux[4] = 13;
  p.preamp_gain0[0] = 6;
  const auto* w = reinterpret_cast<const int16_t*>(&p);
  EXPECT_EQ(w[4], 13);  // program 4 of input_mux is the fifth word
  EXPECT_EQ(w[5], 6);   // program 0 of preamp_gain0 the sixth
}

TEST(RecordSets, ReservedWordsKeepTheirSignExtendedValue) {
  RecordSets sets{};
  sets.ZK2Config[0].MANF_reserve_2 = int16_t(0xFFFF);
  unsigned char raw[4];
  std::memcpy(raw, reinterpret_cast<const unsigned char*>(&sets.ZK2Config[0]) + 36, 4);
  EXPECT_EQ(raw[0], 0xFF);
  EXPECT_EQ(raw[3], 0xFF);
}

}  // namespace
}  // namespace faderon
