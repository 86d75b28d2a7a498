// The ZKdriver stand-in: simulation, the write guard, record round trips, the response
// model and the emulated aid reached over the virtual bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ZKdriver.h"
#include "vbus/vbus.h"
#include "zkdriver.h"

namespace {

constexpr uint32_t kZk1Marker = 90, kVeltra8Marker = 93;

class ZkStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    zkdriver_instance().reset();
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
  }
  void TearDown() override { vbus_configure(""); }

  // A ZK1 aid on a side: manufacturer 0x21, firmware 3.18, chip 2.
  void attach_zk1(int side, uint16_t manf = 0x21, uint16_t chip = 2) {
    ASSERT_EQ(vbus_attach_test_aid(side, kZk1Marker, 7), 0);
    const uint16_t words[4] = {manf, static_cast<uint16_t>((3 << 8) | 18), chip, 0x1111};
    vbus_test_aid_set_words(side, words, 4);
  }
  uint64_t frames() {
    VbusCounters c;
    vbus_counters(&c);
    return c.frames;
  }
};

TEST_F(ZkStandIn, SimulationAnswersZeroWithoutTraffic) {
  attach_zk1(0);
  ASSERT_EQ(ZK_set_interface_type(2), 0);
  ASSERT_EQ(ZK_initialize(), 0);
  const uint64_t before = frames();
  zk::ZK_Detect_data id{};
  EXPECT_EQ(ZK_detect(&id), 0);
  EXPECT_EQ(ZK_read(-1), 0);
  EXPECT_EQ(ZK_load(-2), 0);
  EXPECT_EQ(ZK_lock(), 0);
  EXPECT_EQ(ZK_audio_on(), 0);
  EXPECT_EQ(frames(), before);
}

TEST_F(ZkStandIn, InitializeSucceedsForEveryInterfaceAndCallsNeedIt) {
  zk::ZK_Detect_data id{};
  EXPECT_EQ(ZK_detect(&id), zkNotInitialized);
  EXPECT_EQ(ZK_load(-1), zkNotInitialized);
  for (int16_t type : {0, 1, 2, 3, 5}) {
    EXPECT_EQ(ZK_set_interface_type(type), 0) << type;
    EXPECT_EQ(ZK_initialize(), 0) << type;
  }
  EXPECT_EQ(ZK_set_interface_type(4), zkBadArgument);
  EXPECT_EQ(zkdriver_instance().interface_type(), 5);  // kept
  EXPECT_EQ(ZK_set_RL_channel(2), zkBadArgument);
  EXPECT_EQ(ZK_read(0), zkBadArgument);
  EXPECT_EQ(ZK_get_params(2, nullptr), zkInvalidVersion);
}

TEST_F(ZkStandIn, RecordsRoundTripExceptOwnedWords) {
  zk::ZK_Params p;
  for (size_t i = 0; i < sizeof p; ++i) reinterpret_cast<uint8_t*>(&p)[i] = static_cast<uint8_t>(i * 7 + 1);
  ASSERT_EQ(ZK_set_params(1, &p), 0);
  zk::ZK_Params back{};
  ASSERT_EQ(ZK_get_params(1, &back), 0);
  EXPECT_EQ(std::memcmp(&p, &back, sizeof p), 0);

  zk::ZK_Config c;
  std::memset(&c, 0x5C, sizeof c);
  ASSERT_EQ(ZK_set_config(1, &c), 0);
  zk::ZK_Config cb{};
  ASSERT_EQ(ZK_get_config(1, &cb), 0);
  EXPECT_EQ(cb.AlgVer_Major, 0);  // the driver's: no aid identified yet
  cb.AlgVer_Major = c.AlgVer_Major;
  cb.AlgVer_Minor = c.AlgVer_Minor;
  EXPECT_EQ(std::memcmp(&c, &cb, sizeof c), 0);
}

TEST_F(ZkStandIn, CalibrationWordsNeedTheWriteGuard) {
  zk::ZK2_Config c{};
  c.Dir_Spacing = 3;
  c.Mic_Cal = 7;
  c.Cal_Input = 1;
  c.Switch_Tone = 1;
  c.write_guard = 0;
  ASSERT_EQ(ZK2_set_config(1, &c), 0);
  zk::ZK2_Config back{};
  ASSERT_EQ(ZK2_get_config(1, &back), 0);
  EXPECT_EQ(back.Switch_Tone, 1);
  EXPECT_EQ(back.Dir_Spacing, 0);
  EXPECT_EQ(back.Mic_Cal, 0);
  EXPECT_EQ(back.Cal_Input, 0);

  c.write_guard = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
  ASSERT_EQ(ZK2_set_config(1, &c), 0);
  ASSERT_EQ(ZK2_get_config(1, &back), 0);
  EXPECT_EQ(back.Dir_Spacing, 3);
  EXPECT_EQ(back.Mic_Cal, 7);
  EXPECT_EQ(back.Cal_Input, 1);
  EXPECT_EQ(back.write_guard, 0);
}

TEST_F(ZkStandIn, ResponseShowsCompressionAboveTheKnee) {
  zk::ZK2_Params p{};
  ASSERT_EQ(ZK_set_platform_id(5), 0);  // the ZK2 records serve the model
  ASSERT_EQ(ZK2_get_params(1, &p), 0);
  for (int k = 0; k < 4; ++k) {
    // 4:1 above a knee at 50 dB SPL, MPO off.
    p.Channel_A_Ratio[k] = p.Channel_B_Ratio[k] = p.Channel_C_Ratio[k] = p.Channel_D_Ratio[k] = 15;
    p.Channel_A_threshold[k] = p.Channel_B_threshold[k] = p.Channel_C_threshold[k] =
        p.Channel_D_threshold[k] = 2;
    p.MPO_level[k] = 0;
  }
  ASSERT_EQ(ZK2_set_params(1, &p), 0);
  std::vector<float> at40(65), at50(65), at90(65);
  ASSERT_EQ(ZK_get_FR_array(40, at40.data()), 0);
  ASSERT_EQ(ZK_get_FR_array(50, at50.data()), 0);
  ASSERT_EQ(ZK_get_FR_array(90, at90.data()), 0);
  for (int i = 0; i < 65; ++i) {
    EXPECT_FLOAT_EQ(at50[i] - at40[i], 10.0f) << i;  // linear below the knee
    EXPECT_FLOAT_EQ(at90[i] - at50[i], 10.0f) << i;  // 40 dB more input, 10 dB more output
    EXPECT_GT(at40[i], 40.0f);
    EXPECT_LT(at90[i], 140.0f);
  }
  // The microphone curve adds point by point, around the level of the screens' tables.
  std::vector<float> mic(65, standin::kMicReference), with_mic(65);
  mic[10] += 6.0f;
  ASSERT_EQ(ZK_set_mic_response(mic.data()), 0);
  ASSERT_EQ(ZK_get_FR_array(40, with_mic.data()), 0);
  EXPECT_FLOAT_EQ(with_mic[10] - at40[10], 6.0f);
  EXPECT_FLOAT_EQ(with_mic[11], at40[11]);
}

// Transducer tables at the levels the screens hand over keep the default aid's curves inside
// the screens' scales: gain -30 to 70 dB from 30 to 100 dB SPL in, output 40 to 140 dB SPL
// from 50 dB SPL in.
TEST_F(ZkStandIn, TypicalTransducerTablesKeepTheCurveOnTheScreensScale) {
  std::vector<float> mic(65), rec(65);
  for (int i = 0; i < 65; ++i) {
    mic[i] = -55.4f + 0.05f * i;
    rec[i] = 106.0f + 5.0f * std::sin(i / 10.0f) - (i > 55 ? 3.0f * (i - 55) : 0.0f);
  }
  ASSERT_EQ(ZK_set_mic_response(mic.data()), 0);
  ASSERT_EQ(ZK_set_rec_response(rec.data()), 0);
  for (int16_t level = 30; level <= 100; level += 10) {
    float out[65];
    ASSERT_EQ(ZK_get_FR_array(level, out), 0);
    for (int i = 0; i < 65; ++i) {
      if (level >= 50) {
        EXPECT_GE(out[i], 40.0f) << level << " " << i;
      }
      EXPECT_LE(out[i], 140.0f) << level << " " << i;
      EXPECT_GE(out[i] - level, -30.0f) << level << " " << i;
      EXPECT_LE(out[i] - level, 70.0f) << level << " " << i;
    }
  }
}

// The steps move the curve as the screens label their controls: the overall-gain fader in
// minus dB, the ZK2 equaliser from "+6 dB" at step 0 to "-24 dB" at 15 (a step down the fader
// is 2 dB less), MPO 0 off and each further step a lower ceiling.
TEST_F(ZkStandIn, StepsMoveTheCurveAsTheScreensLabelThem) {
  ASSERT_EQ(ZK_set_platform_id(5), 0);
  zk::ZK2_Params p{};
  ASSERT_EQ(ZK2_get_params(1, &p), 0);
  for (int k = 0; k < 4; ++k)  // linear
    p.Channel_A_Ratio[k] = p.Channel_B_Ratio[k] = p.Channel_C_Ratio[k] = p.Channel_D_Ratio[k] = 0;
  p.Matrix_Gain[0] = 20;
  p.MPO_level[0] = 0;
  ASSERT_EQ(ZK2_set_params(1, &p), 0);
  float base[65], out[65];
  ASSERT_EQ(ZK_get_FR_array(60, base), 0);

  p.Matrix_Gain[0] = 30;  // "-30" on the screen: 10 dB less
  ASSERT_EQ(ZK2_set_params(1, &p), 0);
  ASSERT_EQ(ZK_get_FR_array(60, out), 0);
  EXPECT_FLOAT_EQ(out[32] - base[32], -10.0f);
  p.Matrix_Gain[0] = 20;

  p.BEQ1[0] += 2;  // the lowest band two steps down its fader, 2 dB per step
  ASSERT_EQ(ZK2_set_params(1, &p), 0);
  ASSERT_EQ(ZK_get_FR_array(60, out), 0);
  EXPECT_FLOAT_EQ(out[0] - base[0], -4.0f);
  EXPECT_FLOAT_EQ(out[64], base[64]);
  const int16_t beq = p.BEQ1[0];
  p.BEQ1[0] = 3;  // " 0 dB"
  ASSERT_EQ(ZK2_set_params(1, &p), 0);
  ASSERT_EQ(ZK_get_FR_array(60, out), 0);
  p.BEQ1[0] = 0;  // "+6 dB"
  ASSERT_EQ(ZK2_set_params(1, &p), 0);
  ASSERT_EQ(ZK_get_FR_array(60, base), 0);
  EXPECT_FLOAT_EQ(base[0] - out[0], 6.0f);
  p.BEQ1[0] = static_cast<int16_t>(beq - 2);
  ASSERT_EQ(ZK2_set_params(1, &p), 0);
  ASSERT_EQ(ZK_get_FR_array(60, base), 0);

  float loud[65];
  ASSERT_EQ(ZK_get_FR_array(100, loud), 0);  // MPO off: nothing limits below 140 dB SPL
  const float peak = *std::max_element(loud, loud + 65);
  EXPECT_GT(peak, 130.0f);
  for (int16_t step : {1, 2, 6}) {
    p.MPO_level[0] = step;  // "0dB", "-4dB", "-20dB"
    ASSERT_EQ(ZK2_set_params(1, &p), 0);
    ASSERT_EQ(ZK_get_FR_array(100, out), 0);
    EXPECT_FLOAT_EQ(*std::max_element(out, out + 65), 130.0f - 4.0f * (step - 1)) << step;
  }
}

TEST_F(ZkStandIn, EmulatedAidIsIdentifiedReadLoadedAndLocked) {
  attach_zk1(1);
  ASSERT_EQ(ZK_set_interface_type(0), 0);
  ASSERT_EQ(ZK_initialize(), 0);
  ASSERT_EQ(ZK_set_RL_channel(1), 0);
  zk::ZK_Detect_data id{};
  ASSERT_EQ(ZK_detect(&id), 0);
  EXPECT_EQ(id.Platform_ID, 2);
  EXPECT_EQ(id.AlgVer_Major, 3);
  EXPECT_EQ(id.AlgVer_Minor, 18);
  EXPECT_EQ(id.MANF_ID, 0x21);
  EXPECT_EQ(id.MANF_reserve_1, 0x1111);

  // Read brings the aid's memory, with the firmware in the configuration.
  ASSERT_EQ(ZK_read(-1), 0);
  zk::ZK_Config c{};
  ASSERT_EQ(ZK_get_config(1, &c), 0);
  EXPECT_EQ(c.AlgVer_Major, 3);
  zk::ZK_Params p{};
  ASSERT_EQ(ZK_get_params(1, &p), 0);
  // A fresh aid uses the microphone, an input every ZK1 circuit type offers.
  for (int16_t input : p.input_mux) EXPECT_EQ(input, 3);
  p.matrix_gain[2] = 33;
  ASSERT_EQ(ZK_set_params(1, &p), 0);
  ASSERT_EQ(ZK_load(-1), 0);
  const standin::EmulatedAid& aid = zkdriver_instance().aid(1);
  zk::ZK_Params ram{}, stored{};
  std::memcpy(&ram, aid.ram.params[0].data(), sizeof ram);
  std::memcpy(&stored, aid.stored.params[0].data(), sizeof stored);
  EXPECT_EQ(ram.matrix_gain[2], 33);
  EXPECT_NE(stored.matrix_gain[2], 33);  // not locked yet
  ASSERT_EQ(ZK_lock(), 0);
  std::memcpy(&stored, aid.stored.params[0].data(), sizeof stored);
  EXPECT_EQ(stored.matrix_gain[2], 33);

  // A fresh read brings back what was loaded.
  p.matrix_gain[2] = 0;
  ASSERT_EQ(ZK_set_params(1, &p), 0);
  ASSERT_EQ(ZK_read(-1), 0);
  ASSERT_EQ(ZK_get_params(1, &p), 0);
  EXPECT_EQ(p.matrix_gain[2], 33);

  ASSERT_EQ(ZK_set_active_program(2), 0);
  ASSERT_EQ(ZK_audio_on(), 0);
  EXPECT_EQ(aid.ram.active_program, 2);
}

TEST_F(ZkStandIn, MissingBoxAidOrWrongFamilyFail) {
  ASSERT_EQ(ZK_set_interface_type(0), 0);
  ASSERT_EQ(ZK_initialize(), 0);
  zk::ZK_Detect_data id{};
  EXPECT_EQ(ZK_detect(&id), zkNoInstrument);  // no aid on the left
  EXPECT_EQ(ZK_get_last_interface_error(), zkNoInstrument);
  EXPECT_EQ(ZK_load(-1), zkNoInstrument);

  ASSERT_EQ(vbus_attach_test_aid(0, kVeltra8Marker, 7), 0);
  EXPECT_EQ(ZK_detect(&id), zkWrongInstrument);

  ASSERT_EQ(vbus_configure("boxes=none"), 0);
  attach_zk1(0);
  EXPECT_EQ(ZK_detect(&id), zkNoProgrammer);
}

TEST_F(ZkStandIn, AnotherAidOnTheSideGetsItsOwnMemory) {
  attach_zk1(0);
  ASSERT_EQ(ZK_set_interface_type(0), 0);
  ASSERT_EQ(ZK_initialize(), 0);
  zk::ZK_Detect_data id{};
  ASSERT_EQ(ZK_detect(&id), 0);
  zk::ZK_Params p{};
  p.aux2[0] = 9;
  ASSERT_EQ(ZK_set_params(1, &p), 0);
  ASSERT_EQ(ZK_load(-1), 0);
  attach_zk1(0, 0x22);
  ASSERT_EQ(ZK_detect(&id), 0);
  EXPECT_EQ(id.MANF_ID, 0x22);
  ASSERT_EQ(ZK_read(-1), 0);
  ASSERT_EQ(ZK_get_params(1, &p), 0);
  EXPECT_EQ(p.aux2[0], 0);
}

TEST_F(ZkStandIn, TheVirtualAidSettingSwitchesTheEmulatedAidOn) {
  ASSERT_EQ(ZK_set_interface_type(0), 0);
  ASSERT_EQ(ZK_initialize(), 0);
  zk::ZK_Detect_data id{};
  ASSERT_EQ(vbus_configure("right=id_zk2;boxes=hipro"), 0);
  EXPECT_EQ(ZK_detect(&id), zkNoInstrument);  // the left side is empty
  ASSERT_EQ(ZK_set_RL_channel(1), 0);
  ASSERT_EQ(ZK_detect(&id), 0);
  EXPECT_EQ(id.Platform_ID, 5);
  // A ZK2 aid: the model works on the ZK2 records.
  float before[65], after[65];
  ASSERT_EQ(ZK_get_FR_array(60, before), 0);
  zk::ZK2_Params p{};
  ASSERT_EQ(ZK2_get_params(1, &p), 0);
  p.Matrix_Gain[0] += 3;
  ASSERT_EQ(ZK2_set_params(1, &p), 0);
  ASSERT_EQ(ZK_get_FR_array(60, after), 0);
  EXPECT_FLOAT_EQ(after[20] - before[20], -3.0f);  // 3 dB more attenuation
  EXPECT_EQ(ZK_read(-1), 0);
  EXPECT_EQ(ZK_lock(), 0);
  EXPECT_EQ(zkdriver_instance().aid(1).locks, 1);
}

TEST_F(ZkStandIn, Zk2RecordsAndTestSetting) {
  ASSERT_EQ(ZK_set_platform_id(5), 0);
  EXPECT_EQ(ZK_set_platform_id(6), zkBadArgument);
  ASSERT_EQ(ZK_SetToTest(1, 100), 0);
  zk::ZK2_Params p{};
  ASSERT_EQ(ZK2_get_params(1, &p), 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(p.Channel_A_Ratio[k], 0);
    EXPECT_EQ(p.BEQ12[k], 3);  // " 0 dB"
    EXPECT_EQ(p.MPO_level[k], 0);
  }
  // Linear: output follows input one to one.
  std::vector<float> a(65), b(65);
  ASSERT_EQ(ZK_get_FR_array(50, a.data()), 0);
  ASSERT_EQ(ZK_get_FR_array(70, b.data()), 0);
  EXPECT_FLOAT_EQ(b[32] - a[32], 20.0f);
}

}  // namespace
