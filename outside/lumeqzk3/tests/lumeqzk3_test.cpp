// The LumeqZK3 stand-in: its records (the words the driver owns, the calibration words behind
// the write guard), simulation and the emulated ZK3 aid; the common working is tested through
// the ZKdriver stand-in.
#include <gtest/gtest.h>

#include <cstring>

#include "LumeqZK3.h"
#include "lumeqzk3.h"
#include "vbus/vbus.h"

namespace {

// Family markers given to vbus_attach_test_aid. An aid with the ZK1 marker is detected as
// zkWrongInstrument.
constexpr uint32_t kZk3Marker = 89, kZk1Marker = 90;

class Zk3StandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from a cleared driver with every virtual box present.
    lumeqzk3_instance().reset();
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
  }
  // An empty configuration leaves the virtual bus without boxes for the next test.
  void TearDown() override { vbus_configure(""); }

  // A ZK3 aid: manufacturer 0x21, reserved2 7, firmware 4.9, chip 6. The test aid gives every
  // identity frame the same payload, so the manufacturer-reserved words repeat the words.
  static void attach_zk3(int side) {
    ASSERT_EQ(vbus_attach_test_aid(side, kZk3Marker, 7), 0);
    // The second word, (4 << 8) | 9 = 0x0409, is what the detection test reads back as
    // AlgVer_Major 4 and AlgVer_Minor 9.
    const uint16_t words[4] = {0x0721, (4 << 8) | 9, 6, 0x1111};
    vbus_test_aid_set_words(side, words, 4);
  }
  // Total frames on the virtual bus so far; an unchanged count shows that a call sent nothing.
  static uint64_t frames() {
    VbusCounters c;
    vbus_counters(&c);
    return c.frames;
  }
};

// Before initialize, detect answers zkNotInitialized. Interface type 2 answers every call with 0
// without a single bus frame.
TEST_F(Zk3StandIn, SimulationAnswersZeroWithoutTraffic) {
  attach_zk3(0);
  zk3::ZK3_Detect_data id{};
  EXPECT_EQ(ZK3_detect(&id), zkNotInitialized);
  ASSERT_EQ(ZK3_set_interface_type(2), 0);
  ASSERT_EQ(ZK3_initialize(), 0);
  const uint64_t before = frames();
  EXPECT_EQ(ZK3_detect(&id), 0);
  EXPECT_EQ(ZK3_read(-1), 0);
  EXPECT_EQ(ZK3_load(-2), 0);
  EXPECT_EQ(ZK3_lock(), 0);
  EXPECT_EQ(ZK3_audio_on(), 0);
  EXPECT_EQ(frames(), before);
  EXPECT_EQ(ZK3_set_interface_type(4), zkBadArgument);
}

TEST_F(Zk3StandIn, ConfigurationRoundTripsExceptTheDriversWordsAndGuardedCalibration) {
  zk3::ZK3_Params p;
  // Bytes follow 3 * i + 1 modulo 256, so neighbouring bytes differ and any shifted or dropped
  // byte shows up in memcmp.
  for (size_t i = 0; i < sizeof p; ++i) reinterpret_cast<uint8_t*>(&p)[i] = static_cast<uint8_t>(3 * i + 1);
  ASSERT_EQ(ZK3_set_params(1, &p), 0);
  zk3::ZK3_Params pb{};
  ASSERT_EQ(ZK3_get_params(1, &pb), 0);
  EXPECT_EQ(std::memcmp(&p, &pb, sizeof p), 0);

  zk3::ZK3_Config c;
  // Every 16-bit word then reads 0x5C5C.
  std::memset(&c, 0x5C, sizeof c);
  c.write_guard = 0;
  ASSERT_EQ(ZK3_set_config(1, &c), 0);
  zk3::ZK3_Config back{};
  ASSERT_EQ(ZK3_get_config(1, &back), 0);
  // The library's own words and the calibration words without the guard keep the driver's 0.
  for (int16_t v : {back.KVO_reserve_1, back.KVO_reserve_2, back.reserved_word, back.Dir_Spacing,
                    back.Mic_Cal, back.Cal_Input, back.write_guard})
    EXPECT_EQ(v, 0);
  zk3::ZK3_Config want = c;
  want.KVO_reserve_1 = want.KVO_reserve_2 = want.reserved_word = 0;
  want.Dir_Spacing = want.Mic_Cal = want.Cal_Input = 0;
  EXPECT_EQ(std::memcmp(&back, &want, sizeof want), 0);

  // With the guard value the calibration words are stored and read back as 0x5C5C, while the
  // driver's own words stay 0.
  c.write_guard = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
  ASSERT_EQ(ZK3_set_config(1, &c), 0);
  ASSERT_EQ(ZK3_get_config(1, &back), 0);
  want.Dir_Spacing = want.Mic_Cal = want.Cal_Input = 0x5C5C;
  EXPECT_EQ(std::memcmp(&back, &want, sizeof want), 0);
  EXPECT_EQ(ZK3_set_config(2, &c), zkInvalidVersion);
}

TEST_F(Zk3StandIn, EmulatedAidIsIdentifiedReadLoadedAndLocked) {
  attach_zk3(1);
  ASSERT_EQ(ZK3_set_interface_type(0), 0);
  ASSERT_EQ(ZK3_initialize(), 0);
  ASSERT_EQ(ZK3_set_RL_channel(1), 0);
  zk3::ZK3_Detect_data id{};
  ASSERT_EQ(ZK3_detect(&id), 0);
  EXPECT_EQ(id.Platform_ID, 6);
  EXPECT_EQ(id.AlgVer_Major, 4);
  EXPECT_EQ(id.AlgVer_Minor, 9);
  EXPECT_EQ(id.MANF_ID, 0x21);
  EXPECT_EQ(id.reserved2, 7);
  EXPECT_EQ(id.MANF_reserve_1, 0x1111);
  EXPECT_EQ(id.MANF_reserve_10, 0x0721);

  zk3::ZK3_Params p{};
  ASSERT_EQ(ZK3_read(-1), 0);
  ASSERT_EQ(ZK3_get_params(1, &p), 0);
  p.Matrix_Gain[3] = 41;
  ASSERT_EQ(ZK3_set_params(1, &p), 0);
  ASSERT_EQ(ZK3_load(-1), 0);
  // aid(1) is the emulated aid on side 1, and stored.params[0] is its persistent parameter memory.
  const standin::EmulatedAid& aid = lumeqzk3_instance().aid(1);
  zk3::ZK3_Params stored{};
  std::memcpy(&stored, aid.stored.params[0].data(), sizeof stored);
  // load has not changed the aid's stored memory; only lock writes it.
  EXPECT_NE(stored.Matrix_Gain[3], 41);  // loaded, not locked
  ASSERT_EQ(ZK3_lock(), 0);
  std::memcpy(&stored, aid.stored.params[0].data(), sizeof stored);
  EXPECT_EQ(stored.Matrix_Gain[3], 41);

  // The local change to 0 is overwritten by read, which fetches the aid's locked value 41 again.
  p.Matrix_Gain[3] = 0;
  ASSERT_EQ(ZK3_set_params(1, &p), 0);
  ASSERT_EQ(ZK3_read(-1), 0);
  ASSERT_EQ(ZK3_get_params(1, &p), 0);
  EXPECT_EQ(p.Matrix_Gain[3], 41);
}

TEST_F(Zk3StandIn, AnAidOfAnotherFamilyOrNoneIsRefused) {
  ASSERT_EQ(ZK3_set_interface_type(0), 0);
  ASSERT_EQ(ZK3_initialize(), 0);
  zk3::ZK3_Detect_data id{};
  // With no aid attached, detect fails with zkNoInstrument, and the same code is kept as the last
  // interface error.
  EXPECT_EQ(ZK3_detect(&id), zkNoInstrument);
  EXPECT_EQ(ZK3_get_last_interface_error(), zkNoInstrument);
  ASSERT_EQ(vbus_attach_test_aid(0, kZk1Marker, 7), 0);
  EXPECT_EQ(ZK3_detect(&id), zkWrongInstrument);
}

}  // namespace
