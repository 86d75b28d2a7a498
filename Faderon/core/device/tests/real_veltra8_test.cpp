// Detection end to end: the real Veltra8 driver's generic detection and the platform
// drivers' own, over the HI-PRO stand-in, against virtual aids of every platform family.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "aids/brisko_aid.h"
#include "aids/identity_aid.h"
#include "aids/kelvade450_aid.h"
#include "aids/quorl_line_aid.h"
#include "aids/veltra4_aid.h"
#include "aids/veltra8_aid.h"
#include "faderon/error_text.h"
#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_device/binding.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "sysclock/clock.h"
#include "vbus/vbus.h"
#include "device_fixture.h"

using faderon::Records;
using faderon::State;
using faderon::device::DriverId;
using F = aids::IdFamily;

namespace {

class RealDetection : public devicetest::BusDeviceTest {
 protected:
  void SetUp() override {
    BusDeviceTest::SetUp();
    Bind();
    if (!faderon::device::DriverInstalled(DriverId::Veltra8)) GTEST_SKIP() << "no Veltra8 driver";
    StartHipro();
  }
  static void Aid(int side, F family, uint16_t chip, uint16_t major, uint16_t minor, uint16_t manf = 0x21) {
    aids::IdentityValues v;
    v.chip = chip;
    v.major = major;
    v.minor = minor;
    v.manf_id = manf;
    ASSERT_NE(aids::attach_identity_aid(side, family, v), nullptr);
  }
};

struct Case {
  F family;
  uint16_t chip, major, minor;
  int16_t circuit, platform;
  bool plus;
  DriverId second;  // the driver of the platform's own detection
};

class EveryPlatform : public RealDetection, public ::testing::WithParamInterface<Case> {};

TEST_P(EveryPlatform, IdentifiedToCircuitAndPlatform) {
  const Case& c = GetParam();
  Aid(1, c.family, c.chip, c.major, c.minor);
  State().ActiveEar = State().RLChannel = 1;
  const int16_t result = faderon::DetectSide(1);
  EXPECT_EQ(Records().Veltra8Detect[1].Platform_ID, c.chip);
  EXPECT_EQ(State().CircuitType[1], c.circuit);
  EXPECT_EQ(State().PlatformCode[1], c.platform);
  EXPECT_EQ(State().PlusVariant[1], c.plus);
  EXPECT_EQ(State().AmpVersion[2], c.major);
  EXPECT_EQ(State().AmpVersion[3], c.minor);
  // The platform's own detection answers 4 while its driver is not installed. The QuorlDP8
  // driver frames every command with its own marker (80), which this identity-only aid of the
  // Quorl family (marker 86) does not answer.
  if (c.platform == 0)
    EXPECT_EQ(result, 0);
  else if (!faderon::device::DriverInstalled(c.second))
    EXPECT_EQ(result, zkNotInitialized);
  else
    EXPECT_EQ(result, c.platform == 8 ? zkNoInstrument : zkOK);
  if (c.second == DriverId::Veltra6) {  // its identity checksum holds: the record is filled
    const Veltra6_Detect_data& d = Records().Veltra6Detect[1];
    EXPECT_EQ(d.Platform_ID, c.chip);
    EXPECT_EQ(d.AlgVer_Major, c.major);
    EXPECT_EQ(d.AlgVer_Minor, c.minor);
    EXPECT_EQ(d.MANF_ID, 0x21);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryPlatform,
    ::testing::Values(
        Case{F::ZK1, 2, 1, 4, 2, 1, false, DriverId::ZKdriver},
        Case{F::ZK1, 2, 1, 18, 50, 1, false, DriverId::ZKdriver},
        Case{F::ZK2, 5, 2, 1, 5, 2, false, DriverId::ZKdriver},
        Case{F::ZK3, 6, 3, 5, 60, 2, false, DriverId::ZKdriver},
        Case{F::ZK3, 6, 4, 10, 61, 3, false, DriverId::LumeqZK3},
        Case{F::ZK3, 6, 4, 9, 6, 3, false, DriverId::LumeqZK3},
        Case{F::Brisko, 7, 1, 2, 7, 4, false, DriverId::Brisko},
        Case{F::Quorl, 9, 1, 15, 9, 5, false, DriverId::Quorl},
        Case{F::Quorl, 15, 2, 0, 9, 5, false, DriverId::Quorl},
        Case{F::Ferrin, 10, 3, 1, 10, 6, false, DriverId::Ferrin},
        Case{F::Ferrin, 10, 4, 2, 70, 6, false, DriverId::Ferrin},
        Case{F::Ferrin, 14, 5, 0, 70, 6, true, DriverId::Ferrin},
        Case{F::QuorlNR, 16, 1, 9, 16, 7, false, DriverId::QuorlNR},
        Case{F::QuorlNR, 22, 2, 0, 16, 7, false, DriverId::QuorlNR},
        Case{F::Quorl, 13, 1, 3, 13, 8, false, DriverId::QuorlDP8},
        Case{F::Kelvade, 18, 1, 1, 18, 9, false, DriverId::Kelvade},
        Case{F::Kelvade450, 8, 1, 4, 8, 11, false, DriverId::Kelvade450},
        Case{F::Veltra6, 20, 1, 9, 20, 12, true, DriverId::Veltra6},
        Case{F::Veltra6, 20, 1, 8, 20, 12, false, DriverId::Veltra6},
        Case{F::Veltra6, 20, 0, 9, 20, 12, false, DriverId::Veltra6},
        Case{F::Veltra4, 21, 1, 2, 21, 13, false, DriverId::Veltra4},
        Case{F::CorvaneEG, 19, 1, 0, 19, 0, false, DriverId::Veltra8}));

// An identity frame that gets no reply is the detect error, never another platform: the
// side is left without a platform and the detection of both sides reports the error.
class LostIdentityFrame : public RealDetection, public ::testing::WithParamInterface<F> {};

TEST_P(LostIdentityFrame, ShowsTheDetectErrorNeverAnotherPlatform) {
  Aid(1, GetParam(), aids::family_default_chip(GetParam()), 2, 1);
  State().ActiveEar = State().RLChannel = 1;
  vbus_fault_no_reply(1, 1);  // frame 0 is the status request
  EXPECT_EQ(faderon::DetectSide(1), zkNoInstrument);
  EXPECT_EQ(State().PlatformCode[1], 0);

  vbus_fault_no_reply(1, 1);
  faderon::CheckAndDetect();
  EXPECT_EQ(State().DetectState, faderon::kDetectNone);
  EXPECT_EQ(State().PlatformCode[1], 0);
  EXPECT_EQ(State().CircuitType[1], -1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error #2 - " + faderon::ErrorText(zkNoInstrument));
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, LostIdentityFrame,
                         ::testing::Values(F::ZK1, F::ZK2, F::ZK3, F::Brisko, F::Quorl, F::Ferrin,
                                           F::QuorlNR, F::Kelvade, F::CorvaneEG, F::Kelvade450,
                                           F::Veltra6, F::Veltra4),
    [](const auto& info) { return std::string(aids::family_name(info.param)); });

TEST_F(RealDetection, ChipTwentyTwoIsTheSecondQuorlNrChip) {
  Aid(0, F::QuorlNR, 22, 2, 0);
  State().ActiveEar = State().RLChannel = 0;
  faderon::DetectSide(0);
  EXPECT_TRUE(State().QuorlNRChip22);
  EXPECT_TRUE(State().RockerVC);
  Aid(0, F::QuorlNR, 16, 1, 0);
  faderon::DetectSide(0);
  EXPECT_FALSE(State().QuorlNRChip22);
  EXPECT_FALSE(State().RockerVC);
}

TEST_F(RealDetection, VeltraEightPairKeepsItsFirstDetection) {
  aids::Veltra8Aid* left = aids::attach_veltra8(0);
  aids::Veltra8Aid* right = aids::attach_veltra8(1);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  left->set_language(5);
  EXPECT_EQ(faderon::CheckAndDetect(), 0);
  EXPECT_EQ(State().DetectState, faderon::kDetectBoth);
  EXPECT_EQ(State().PlatformCode[0], 14);
  EXPECT_EQ(State().CircuitType[1], 23);
  EXPECT_EQ(State().VoicePromptLanguage[0], 5);
  EXPECT_EQ(State().ActiveEar, 0);
  EXPECT_TRUE(messages.empty());
}

// The full Veltra6 aid on each side: the generic detection finds it, and the Veltra6 driver
// detects it again into its own identity record.
TEST_F(RealDetection, VeltraSixPairIsIdentifiedAndDetectedAgain) {
  ASSERT_EQ(vbus_attach(0, "veltra6"), 0) << "virtual_aid_veltra6 module not built";
  ASSERT_EQ(vbus_attach(1, "veltra6"), 0);
  for (int16_t side : {0, 1}) {
    State().ActiveEar = State().RLChannel = side;
    EXPECT_EQ(faderon::DetectSide(side), 0) << side;
    EXPECT_EQ(Records().Veltra8Detect[side].Platform_ID, 20);
    EXPECT_EQ(State().CircuitType[side], 20);
    EXPECT_EQ(State().PlatformCode[side], 12);
    EXPECT_EQ(State().ScreenPlatformCode[side], 12);
    EXPECT_FALSE(State().PlusVariant[side]);  // firmware 2.1
    EXPECT_EQ(State().AmpVersion[2 * side], 2);
    EXPECT_EQ(State().AmpVersion[2 * side + 1], 1);
    const Veltra6_Detect_data& d = Records().Veltra6Detect[side];
    EXPECT_EQ(d.Platform_ID, 20);
    EXPECT_EQ(d.AlgVer_Major, 2);
    EXPECT_EQ(d.AlgVer_Minor, 1);
    EXPECT_EQ(d.MANF_ID, 0x0A5);
    EXPECT_EQ(d.LayoutVersion, 1);
    EXPECT_EQ(d.ModelID, 601);
    EXPECT_EQ(d.MANF_reserve_1, 0x101);
    EXPECT_EQ(d.MANF_reserve_10, 0x10A);
  }

  Records() = faderon::RecordSets{};
  EXPECT_EQ(faderon::CheckAndDetect(), 0);
  EXPECT_EQ(State().DetectState, faderon::kDetectBoth);
  EXPECT_EQ(State().PlatformCode[0], 12);
  EXPECT_EQ(State().PlatformCode[1], 12);
  EXPECT_EQ(Records().Veltra6Detect[0].ModelID, 601);
  EXPECT_EQ(Records().Veltra6Detect[1].ModelID, 601);
  EXPECT_TRUE(messages.empty());
}

// The real Kelvade450 driver detects its own aid again, loads and locks it, and refuses an
// aid swapped in since the detection.
TEST_F(RealDetection, Kelvade450LoadsAndRefusesASwappedAid) {
  if (!faderon::device::DriverInstalled(DriverId::Kelvade450)) GTEST_SKIP() << "no Kelvade450 driver";
  aids::Kelvade450Aid* aid = aids::attach_kelvade450(1);
  ASSERT_NE(aid, nullptr);
  State().ActiveEar = State().RLChannel = 1;
  EXPECT_EQ(faderon::DetectSide(1), 0);
  EXPECT_EQ(State().PlatformCode[1], 11);
  EXPECT_EQ(Records().Klvd450Detect[1].Platform_ID, 8);
  EXPECT_EQ(Records().Klvd450Detect[1].MANF_ID, 0x21);
  messages.clear();
  EXPECT_EQ(faderon::LoadToAid_Klvd450(-1, -1), 0);
  EXPECT_EQ(aid->locks(), 1);
  EXPECT_EQ(aid->loaded_pages().size(), 12u);
  EXPECT_TRUE(messages.empty());

  struct Swap { uint16_t manf_id, reserved1; int16_t result; };
  for (const Swap& w : {Swap{0x22, 0x0608, faderon::kManfChanged}, Swap{0x21, 0x0609, faderon::kPlatformChanged}}) {
    SCOPED_TRACE(w.result);
    aid->identity().manf_id = w.manf_id;
    aid->identity().reserved1 = w.reserved1;  // low byte: the platform id
    aid->clear_loaded_pages();
    messages.clear();
    EXPECT_EQ(faderon::LoadToAid_Klvd450(-1, 0), w.result);
    EXPECT_EQ(messages, std::vector<std::string>{faderon::kMsgAidChanged});
    EXPECT_TRUE(aid->loaded_pages().empty());
  }
}

// The real Quorl-line drivers each detect their own aid, load and lock it, and refuse an aid
// swapped in since the detection.
TEST_F(RealDetection, QuorlLineLoadsAndRefusesASwappedAid) {
  using P = aids::QuorlLinePlatform;
  struct Case {
    P platform;
    DriverId driver;
    int16_t code, platform_id;
    int16_t (*load)(int16_t, int16_t);
  };
  const Case cases[] = {{P::QuorlNR, DriverId::QuorlNR, 7, 16, faderon::LoadToAid_QuorlNR},
                        {P::Quorl, DriverId::Quorl, 5, 9, faderon::LoadToAid_Quorl},
                        {P::QuorlDP8, DriverId::QuorlDP8, 8, 13, faderon::LoadToAid_QuorlDP8},
                        {P::Kelvade, DriverId::Kelvade, 9, 18, faderon::LoadToAid_Kelvade}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    if (!faderon::device::DriverInstalled(c.driver)) GTEST_SKIP() << "a Quorl-line driver is missing";
    aids::QuorlLineAid* aid = aids::attach_quorl_line(1, c.platform);
    ASSERT_NE(aid, nullptr);
    State().ActiveEar = State().RLChannel = 1;
    EXPECT_EQ(faderon::DetectSide(1), 0);
    EXPECT_EQ(State().PlatformCode[1], c.code);
    messages.clear();
    EXPECT_EQ(c.load(-1, -1), 0);
    EXPECT_EQ(aid->locks(), 1);
    EXPECT_EQ(aid->loaded_pages().size(), 12u);
    EXPECT_TRUE(messages.empty());

    struct Swap { uint16_t manf_id, platform_id; int16_t result; };
    const uint16_t id = static_cast<uint16_t>(c.platform_id);
    for (const Swap& w : {Swap{0x22, id, faderon::kManfChanged}, Swap{0x21, static_cast<uint16_t>(id + 1),
                                                                      faderon::kPlatformChanged}}) {
      SCOPED_TRACE(w.result);
      aid->identity().manf_id = w.manf_id;
      aid->identity().reserved1 = w.platform_id;
      aid->clear_loaded_pages();
      messages.clear();
      EXPECT_EQ(c.load(-1, 0), w.result);
      EXPECT_EQ(messages, std::vector<std::string>{faderon::kMsgAidChanged});
      EXPECT_TRUE(aid->loaded_pages().empty());
    }
  }
}

// The real Brisko driver detects its own aid again, loads and locks it, and refuses an aid
// swapped in since the detection.
TEST_F(RealDetection, BriskoLoadsAndRefusesASwappedAid) {
  if (!faderon::device::DriverInstalled(DriverId::Brisko)) GTEST_SKIP() << "no Brisko driver";
  aids::BriskoAid* aid = aids::attach_brisko(1);
  ASSERT_NE(aid, nullptr);
  aid->identity().major = 3;
  State().ActiveEar = State().RLChannel = 1;
  EXPECT_EQ(faderon::DetectSide(1), 0);
  EXPECT_EQ(State().PlatformCode[1], 4);
  EXPECT_EQ(State().AmpVersion[2], 3);
  EXPECT_EQ(Records().BriskoDetect[1].Platform_ID, 7);
  EXPECT_EQ(Records().BriskoDetect[1].MANF_ID, 0x21);
  messages.clear();
  EXPECT_EQ(faderon::LoadToAid_Brisko(-1, -1), 0);
  EXPECT_EQ(aid->locks(), 1);
  EXPECT_EQ(aid->loaded_pages().size(), 13u);
  EXPECT_TRUE(messages.empty());

  struct Swap { uint16_t manf_id, platform_id; int16_t result; };
  for (const Swap& w : {Swap{0x22, 7, faderon::kManfChanged}, Swap{0x21, 8, faderon::kPlatformChanged}}) {
    SCOPED_TRACE(w.result);
    aid->identity().manf_id = w.manf_id;
    aid->identity().platform_id = w.platform_id;
    aid->clear_loaded_pages();
    messages.clear();
    EXPECT_EQ(faderon::LoadToAid_Brisko(-1, 0), w.result);
    EXPECT_EQ(messages, std::vector<std::string>{faderon::kMsgAidChanged});
    EXPECT_TRUE(aid->loaded_pages().empty());
  }
}

// The real Veltra4 driver detects its own aid again, loads and locks it, and refuses an aid
// of another maker swapped in since the detection.
TEST_F(RealDetection, Veltra4LoadsAndRefusesASwappedAid) {
  if (!faderon::device::DriverInstalled(DriverId::Veltra4)) GTEST_SKIP() << "no Veltra4 driver";
  aids::Veltra4Aid* aid = aids::attach_veltra4(1);
  ASSERT_NE(aid, nullptr);
  State().ActiveEar = State().RLChannel = 1;
  EXPECT_EQ(faderon::DetectSide(1), 0);
  EXPECT_EQ(State().PlatformCode[1], 13);
  EXPECT_EQ(Records().Veltra4Detect[1].Platform_ID, 21);
  EXPECT_EQ(Records().Veltra4Detect[1].MANF_ID, 0x21);
  messages.clear();
  EXPECT_EQ(faderon::LoadToAid_Veltra4(0, -1), 0);
  EXPECT_EQ(aid->locks(), 1);
  EXPECT_EQ(aid->loaded_pages().size(), 10u);
  EXPECT_TRUE(messages.empty());

  aid->set_mda_ram(2, static_cast<uint16_t>(1 << 12 | 0x22));  // another maker
  aid->clear_log();
  messages.clear();
  EXPECT_EQ(faderon::LoadToAid_Veltra4(0, 0), faderon::kManfChanged);
  EXPECT_EQ(messages, std::vector<std::string>{faderon::kMsgAidChanged});
  EXPECT_TRUE(aid->loaded_pages().empty());
}

TEST_F(RealDetection, MismatchedPairIsRefusedAndCleared) {
  ASSERT_NE(aids::attach_veltra8(0), nullptr);
  Aid(1, F::ZK3, 6, 4, 10);
  faderon::CheckAndDetect();
  EXPECT_EQ(State().DetectState, faderon::kDetectMismatch);
  EXPECT_EQ(State().PlatformCode[0], 0);
  EXPECT_EQ(State().PlatformCode[1], 0);
  EXPECT_EQ(State().ScreenPlatformCode[1], 3);
  EXPECT_FALSE(State().LeftPresent || State().RightPresent);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0], faderon::kMsgMismatch);
}

TEST_F(RealDetection, OneSideOnly) {
  Aid(0, F::Ferrin, 10, 3, 1);
  faderon::CheckAndDetect();
  EXPECT_EQ(State().DetectState, faderon::kDetectLeftOnly);
  EXPECT_EQ(State().PlatformCode[0], 6);
  EXPECT_EQ(State().CircuitType[1], -1);
  EXPECT_TRUE(State().LeftPresent);
  EXPECT_FALSE(State().RightPresent);
  EXPECT_EQ(Records().FerrinDetect[0].AlgVer_Major, 3);
  EXPECT_TRUE(messages.empty());
}

TEST_F(RealDetection, None) {
  faderon::CheckAndDetect();
  EXPECT_EQ(State().DetectState, faderon::kDetectNone);
  EXPECT_EQ(State().LastResult, zkNoInstrument);
  EXPECT_FALSE(State().AidDetected);
}

// Load sequences on a Veltra8 aid: the aid swapped between detect and load is refused; load
// and lock pause between the two; a load error stops before the lock.
TEST_F(RealDetection, VeltraEightLoadSequences) {
  aids::Veltra8Aid* aid = aids::attach_veltra8(0);
  faderon::CheckAndDetect();
  ASSERT_EQ(State().DetectState, faderon::kDetectLeftOnly);
  auto read = faderon::device::Entry<int16_t(int16_t)>(DriverId::Veltra8, "Read");
  auto get_config = faderon::device::Entry<int16_t(int16_t, void*)>(DriverId::Veltra8, "Get_config");
  ASSERT_EQ(read(-1), 0);
  ASSERT_EQ(get_config(1, &Records().Veltra8Config[0]), 0);

  sysclock::reset_slept();
  const int locks = aid->locks();
  EXPECT_EQ(faderon::LoadToAid_Veltra8(-1, -1), 0);
  EXPECT_GE(sysclock::slept_ms(), 750u);
  EXPECT_EQ(aid->locks(), locks + 1);

  // A load that gets no reply: the pause, then no lock. The re-detect's frames pass.
  VbusCounters before, after;
  vbus_counters(&before);
  ASSERT_EQ(faderon::Redetect_Veltra8(), 0);
  vbus_counters(&after);
  vbus_fault_no_reply(0, static_cast<uint32_t>(after.frames - before.frames));
  sysclock::reset_slept();
  EXPECT_NE(faderon::LoadToAid_Veltra8(-1, -1), 0);
  EXPECT_TRUE(messages.empty());  // the re-detect found the same aid
  EXPECT_GE(sysclock::slept_ms(), 750u);
  EXPECT_EQ(aid->locks(), locks + 1);
  vbus_clear_faults();

  aid->set_manufacturer(0x44);
  messages.clear();
  EXPECT_EQ(faderon::LoadToAid_Veltra8(-1, 0), faderon::kManfChanged);
  EXPECT_EQ(messages, std::vector<std::string>{faderon::kMsgAidChanged});
}

// With only the card present and interface 1 chosen, every driver accepts the card and a
// Veltra8 pair is detected, read, loaded with a change and read back through it.
TEST_F(RealDetection, VeltraEightPairOverTheCard) {
  faderon::CloseAllDrivers();
  ASSERT_EQ(vbus_configure("boxes=card"), 0);
  aids::Veltra8Aid* left = aids::attach_veltra8(0);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(aids::attach_veltra8(1), nullptr);
  left->set_version(2, 7);
  State().Active_Programmer = 1;
  ASSERT_EQ(faderon::InitAllDrivers(), 0);
  EXPECT_EQ(faderon::CheckAndDetect(), 0);
  EXPECT_EQ(State().DetectState, faderon::kDetectBoth);
  EXPECT_EQ(State().PlatformCode[0], 14);
  EXPECT_EQ(State().PlatformCode[1], 14);
  EXPECT_EQ(State().AmpVersion[0], 2);
  EXPECT_EQ(State().AmpVersion[1], 7);
  EXPECT_TRUE(messages.empty());

  using faderon::device::Entry;
  auto read = Entry<int16_t(int16_t)>(DriverId::Veltra8, "Read");
  auto get_params = Entry<int16_t(int16_t, void*)>(DriverId::Veltra8, "Get_params");
  auto set_params = Entry<int16_t(int16_t, const void*)>(DriverId::Veltra8, "Set_params");
  auto get_config = Entry<int16_t(int16_t, void*)>(DriverId::Veltra8, "Get_config");
  ASSERT_EQ(read(-1), 0);
  ASSERT_EQ(get_config(1, &Records().Veltra8Config[0]), 0);
  veltra8::Veltra8_Params p{};
  ASSERT_EQ(get_params(1, &p), 0);
  p.C3_MPO[2] = static_cast<int16_t>(p.C3_MPO[2] == 9 ? 8 : 9);
  ASSERT_EQ(set_params(1, &p), 0);
  const int locks = left->locks();
  EXPECT_EQ(faderon::LoadToAid_Veltra8(-1, -1), 0);
  EXPECT_EQ(left->locks(), locks + 1);
  EXPECT_TRUE(messages.empty());

  veltra8::Veltra8_Params zero{};
  ASSERT_EQ(set_params(1, &zero), 0);
  ASSERT_EQ(read(-1), 0);
  veltra8::Veltra8_Params back{};
  ASSERT_EQ(get_params(1, &back), 0);
  EXPECT_EQ(back.C3_MPO[2], p.C3_MPO[2]);
}

}  // namespace
