// Interface set-up, detection and identification against fake driver tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_drivers.h"
#include "device_fixture.h"
#include "faderon/error_text.h"
#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"

using faderon::State;

namespace {

// The tables are installed before DeviceTest::SetUp, which then resets the process state and
// records.
class Device : public devicetest::DeviceTest {
 protected:
  void SetUp() override {
    fake::Install();
    DeviceTest::SetUp();
  }
  // An aid on a side as the generic detection sees it.
  void Aid(int side, int16_t chip, int16_t major, int16_t minor, int16_t manf = 0x21) {
    fake::drivers().identity[side]["Veltra8"] = {chip, major, minor, manf};
  }
  // Active side and channel are set first so state written for the detection lands on the tested
  // side.
  int16_t Detect(int16_t side) {
    State().ActiveEar = side;
    State().RLChannel = side;
    return faderon::DetectSide(side);
  }
};

// Every driver is first given the interface type, programmer 0 here, and only then are drivers
// initialised, in a different order. Ferrin's 8 is returned, no later driver is initialised and
// the interface is not ready.
TEST_F(Device, InitialisationStopsAtTheFirstFailure) {
  State().Active_Programmer = 0;
  fake::drivers().answer("Ferrin.Ferrin_Initialize", 8);
  EXPECT_EQ(faderon::InitAllDrivers(), 8);
  EXPECT_FALSE(State().InterfaceReady);
  const std::vector<std::string> expected = {
      "LumeqZK3.ZK3_set_interface_type(0)", "ZKdriver.ZK_set_interface_type(0)",
      "Brisko.Brisko_Set_interface_type(0)", "Ferrin.Ferrin_Set_interface_type(0)",
      "Quorl.Set_interface_type(0)",         "Kelvade.Set_interface_type(0)",
      "QuorlNR.Set_interface_type(0)",       "Kelvade450.Set_interface_type(0)",
      "Veltra6.Set_interface_type(0)",       "Veltra4.Set_interface_type(0)",
      "Veltra8.Set_interface_type(0)",       "QuorlDP8.Set_interface_type(0)",
      "ZKdriver.ZK_initialize()",            "LumeqZK3.ZK3_initialize()",
      "Brisko.Brisko_Initialize()",          "Ferrin.Ferrin_Initialize()"};
  EXPECT_EQ(fake::drivers().log, expected);

  // A refused interface number is not reported and does not stop anything.
  fake::drivers().log.clear();
  // Veltra8 refusing the interface with 3 is swallowed: the result is 0, no message, and
  // initialisation runs through to QuorlDP8 as the last call.
  State().Active_Programmer = 4;
  fake::drivers().answer("Veltra8.Set_interface_type", 3);
  EXPECT_EQ(faderon::InitAllDrivers(), 0);
  EXPECT_TRUE(State().InterfaceReady);
  EXPECT_TRUE(fake::drivers().called("QuorlDP8.Initialize()"));
  EXPECT_EQ(fake::drivers().log.back(), "QuorlDP8.Initialize()");
  EXPECT_TRUE(messages.empty());

  // A driver that refused the interface is not asked to open it: its failure to open an
  // interface it has no back-end for does not keep the others from using it.
  fake::drivers().log.clear();
  // The 1 scripted for Kelvade450's initialisation stays unused, since that call is skipped.
  State().Active_Programmer = 1;
  fake::drivers().answer("Kelvade450.Set_interface_type", 3);
  fake::drivers().answer("Kelvade450.InitializeDriver", 1);
  EXPECT_EQ(faderon::InitAllDrivers(), 0);
  EXPECT_TRUE(State().InterfaceReady);
  EXPECT_FALSE(fake::drivers().called("Kelvade450.InitializeDriver()"));
  EXPECT_TRUE(fake::drivers().called("Veltra6.InitializeDriver()"));
}

// Every driver is closed despite the failing answers. LastResult ends as 5, QuorlDP8's answer, not
// Brisko's earlier 8, and closing leaves InterfaceReady as it was.
TEST_F(Device, CloseCallsEveryDriverInOrder) {
  fake::drivers().answer("Brisko.Brisko_Close", 8);
  fake::drivers().answer("QuorlDP8.Close", 5);
  State().InterfaceReady = true;
  faderon::CloseAllDrivers();
  const std::vector<std::string> expected = {
      "ZKdriver.ZK_close()", "LumeqZK3.ZK3_close()", "Brisko.Brisko_Close()",
      "QuorlNR.Close()",     "Quorl.Close()",        "Kelvade.Close()",
      "Ferrin.Ferrin_Close()", "Kelvade450.Close()", "Veltra6.Close()",
      "Veltra4.Close()",     "Veltra8.Close()",      "QuorlDP8.Close()"};
  EXPECT_EQ(fake::drivers().log, expected);
  EXPECT_EQ(State().LastResult, 5);
  EXPECT_TRUE(State().InterfaceReady);
}

// One row: the aid's chip and version, the circuit and platform codes and plus flag expected from
// them, and the last call expected.
struct IdCase {
  int16_t chip, major, minor;
  int16_t circuit, platform;
  bool plus;
  const char* second;  // the platform driver's detection, or its voice-prompt read
};

class Identification : public Device, public ::testing::WithParamInterface<IdCase> {};

// Side 1's major and minor land in AmpVersion[2] and [3]. A platform of 0 means no second call, so
// the generic detection stays the last one logged.
TEST_P(Identification, ChipAndVersionGiveCircuitAndPlatform) {
  const IdCase& c = GetParam();
  Aid(1, c.chip, c.major, c.minor);
  ASSERT_EQ(Detect(1), 0);
  EXPECT_EQ(State().CircuitType[1], c.circuit);
  EXPECT_EQ(State().PlatformCode[1], c.platform);
  EXPECT_EQ(State().ScreenPlatformCode[1], c.platform);
  EXPECT_EQ(State().PlusVariant[1], c.plus);
  EXPECT_EQ(State().AmpVersion[2], c.major);
  EXPECT_EQ(State().AmpVersion[3], c.minor);
  if (c.second != nullptr) {
    EXPECT_EQ(fake::drivers().log.back(), c.second);
  } else {
    EXPECT_EQ(fake::drivers().log.back(), "Veltra8.Detect(1)");
  }
}

// Rows show where the version decides: chip 2 at 1.0 gives circuit 2 but at 1.18 circuit 50, both
// platform 1; chip 6 at 4.10 gives 61 but at 4.9 gives 6; chip 10 at 5.0 sets the plus flag and
// circuit 70, at 3.0 neither; chip 20 at 1.9 is plus, at 1.8 or 0.9 not. Chips 22 and 16 both give
// circuit 16. Chips 19, 3 and 12 give platform 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Identification,
    ::testing::Values(
        IdCase{2, 1, 0, 2, 1, false, "ZKdriver.ZK_detect(1)"},
        IdCase{2, 1, 18, 50, 1, false, "ZKdriver.ZK_detect(1)"},
        IdCase{6, 3, 5, 60, 2, false, "ZKdriver.ZK_detect(1)"},
        IdCase{6, 4, 10, 61, 3, false, "LumeqZK3.ZK3_detect(1)"},
        IdCase{6, 4, 9, 6, 3, false, "LumeqZK3.ZK3_detect(1)"},
        IdCase{6, 5, 30, 61, 3, false, "LumeqZK3.ZK3_detect(1)"},
        IdCase{7, 1, 0, 7, 4, false, "Brisko.Brisko_Detect(1)"},
        IdCase{11, 1, 0, 9, 5, false, "Quorl.Detect(1)"},
        IdCase{10, 3, 0, 10, 6, false, "Ferrin.Ferrin_Detect(1)"},
        IdCase{14, 4, 2, 70, 6, false, "Ferrin.Ferrin_Detect(1)"},
        IdCase{10, 5, 0, 70, 6, true, "Ferrin.Ferrin_Detect(1)"},
        IdCase{16, 1, 0, 16, 7, false, "QuorlNR.Detect(1)"},
        IdCase{22, 2, 0, 16, 7, false, "QuorlNR.Detect(1)"},
        IdCase{13, 1, 0, 13, 8, false, "QuorlDP8.Detect(1)"},
        IdCase{18, 1, 0, 18, 9, false, "Kelvade.Detect(1)"},
        IdCase{8, 1, 0, 8, 11, false, "Kelvade450.Detect(1)"},
        IdCase{20, 1, 9, 20, 12, true, "Veltra6.Detect(1)"},
        IdCase{20, 1, 8, 20, 12, false, "Veltra6.Detect(1)"},
        IdCase{20, 0, 9, 20, 12, false, "Veltra6.Detect(1)"},
        IdCase{21, 1, 0, 21, 13, false, "Veltra4.Detect(1)"},
        IdCase{23, 1, 2, 23, 14, false, "Veltra8.Get_Voice_Prompt_Language(1)"},
        IdCase{19, 1, 0, 19, 0, false, nullptr},
        IdCase{3, 1, 0, 3, 0, false, nullptr},
        IdCase{12, 1, 0, 12, 0, false, nullptr}));

// The loop runs on one fixture without a reset, so each row checks that the flags follow the
// latest aid: chip 6 at 4.25 sets the rocker flag but 4.31 clears it, chip 16 at 1.9 sets it and
// 1.8 clears it, chip 10 at 2.0 sets the extended flag and 1.9 does not, chip 22 sets only its own
// flag.
TEST_F(Device, VersionFlagsDescribeTheLastIdentifiedAid) {
  struct Flags { int16_t chip, major, minor; bool rocker, extended, chip22; };
  for (const Flags& f : {Flags{6, 4, 25, true, false, false}, Flags{6, 4, 31, false, false, false},
                         Flags{11, 1, 15, true, false, false}, Flags{16, 1, 9, true, false, false},
                         Flags{16, 2, 0, true, false, false}, Flags{16, 1, 8, false, false, false},
                         Flags{22, 1, 0, false, false, true}, Flags{10, 2, 0, false, true, false},
                         Flags{10, 1, 9, false, false, false}, Flags{14, 4, 0, false, false, false}}) {
    Aid(0, f.chip, f.major, f.minor);
    ASSERT_EQ(Detect(0), 0);
    EXPECT_EQ(State().RockerVC, f.rocker) << f.chip << " " << f.major << "." << f.minor;
    EXPECT_EQ(State().FerrinExtendedVC, f.extended) << f.chip << " " << f.major << "." << f.minor;
    EXPECT_EQ(State().QuorlNRChip22, f.chip22) << f.chip;
  }
}

// For platform 14 the second step reads the language through the Veltra8 driver, so Detect is
// logged once.
TEST_F(Device, VeltraEightAidReadsItsVoicePromptLanguageInsteadOfDetectingTwice) {
  Aid(0, 23, 1, 2);
  fake::drivers().voice_prompt_language = 4;
  ASSERT_EQ(Detect(0), 0);
  EXPECT_EQ(State().VoicePromptLanguage[0], 4);
  EXPECT_EQ(fake::drivers().calls("Veltra8.Detect").size(), 1u);
}

// A generic detection failing with 2 clears the platform code and plus flag but leaves the
// screen's platform code and the circuit type.
TEST_F(Device, FailedGenericDetectionClearsOnlyThePlatformCode) {
  State().PlatformCode[0] = State().ScreenPlatformCode[0] = 14;
  State().CircuitType[0] = 23;
  State().PlusVariant[0] = true;
  fake::drivers().answer("Veltra8.Detect", 2);
  EXPECT_EQ(Detect(0), 2);
  EXPECT_EQ(State().PlatformCode[0], 0);
  EXPECT_EQ(State().ScreenPlatformCode[0], 14);
  EXPECT_EQ(State().CircuitType[0], 23);
  EXPECT_FALSE(State().PlusVariant[0]);

  // A failing second detection keeps the platform.
  Aid(0, 10, 3, 0);
  fake::drivers().answer("Ferrin.Ferrin_Detect", 6);
  EXPECT_EQ(Detect(0), 6);
  EXPECT_EQ(State().PlatformCode[0], 6);
}

// The second argument picks the driver: 2 reaches ZKdriver, 4 reaches Brisko, which answers 3. For
// 10 no driver is called and the return is the unchanged LastResult, 3, so the log holds two
// calls.
TEST_F(Device, SideChannelGoesToThePlatformDriver) {
  EXPECT_EQ(faderon::SetSideChannel(1, 2), 0);
  EXPECT_EQ(fake::drivers().log.back(), "ZKdriver.ZK_set_RL_channel(1)");
  fake::drivers().answer("Brisko.Brisko_Set_RL_channel", 3);
  EXPECT_EQ(faderon::SetSideChannel(0, 4), 3);
  EXPECT_EQ(faderon::SetSideChannel(0, 10), 3);  // nothing called: LastResult unchanged
  EXPECT_EQ(fake::drivers().log.size(), 2u);
}

// With the interface marked ready, detection goes straight to the drivers without initialising
// them.
class BothSides : public Device {
 protected:
  void SetUp() override {
    Device::SetUp();
    State().InterfaceReady = true;
    State().Active_Programmer = 0;
  }
};

// With a matched pair the left side stays active and the audio is turned on through the Veltra8
// driver.
TEST_F(BothSides, MatchedPairIsPresentAndLeftStaysActive) {
  Aid(0, 23, 1, 2);
  Aid(1, 23, 1, 2);
  EXPECT_EQ(faderon::CheckAndDetect(), 0);
  EXPECT_EQ(State().DetectState, faderon::kDetectBoth);
  EXPECT_TRUE(State().LeftPresent && State().RightPresent && State().AidDetected);
  EXPECT_EQ(State().ActiveEar, 0);
  EXPECT_EQ(fake::drivers().log.back(), "Veltra8.Audio_on(0)");
  EXPECT_TRUE(messages.empty());
}

// Messages arrive mismatch first, then the formatted error 2, and no audio is turned on.
TEST_F(BothSides, MismatchedPairIsRefusedAndCleared) {
  Aid(0, 23, 1, 2);
  Aid(1, 10, 3, 0);
  faderon::CheckAndDetect();
  EXPECT_EQ(State().DetectState, faderon::kDetectMismatch);
  EXPECT_EQ(State().PlatformCode[0], 0);
  EXPECT_EQ(State().PlatformCode[1], 0);
  EXPECT_FALSE(State().LeftPresent || State().RightPresent);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], faderon::kMsgMismatch);
  EXPECT_EQ(messages[1], "Error #2 - " + faderon::ErrorText(2));
  EXPECT_TRUE(fake::drivers().calls("Ferrin.Ferrin_Audio_on").empty());
}

// The left's generic detection answers 2, so only the right's Ferrin aid counts; the audio goes on
// with the current program, 2.
TEST_F(BothSides, OneSideOnly) {
  Aid(1, 10, 3, 0);
  fake::drivers().answer("Veltra8.Detect", 2);  // nothing on the left
  State().CurrentProgram = 2;
  EXPECT_EQ(faderon::CheckAndDetect(), 0);
  EXPECT_EQ(State().DetectState, faderon::kDetectRightOnly);
  EXPECT_TRUE(State().RightPresent);
  EXPECT_FALSE(State().LeftPresent);
  EXPECT_EQ(State().ActiveEar, 1);
  EXPECT_EQ(fake::drivers().log.back(), "Ferrin.Ferrin_Audio_on(2)");
}

// Both sides answering 2 returns 2, sets circuit type -1 on the left and gives one formatted error
// message.
TEST_F(BothSides, NoneFoundReportsNoInstrument) {
  fake::drivers().answer("Veltra8.Detect", 2);
  fake::drivers().answer("Veltra8.Detect", 2);
  EXPECT_EQ(faderon::CheckAndDetect(), 2);
  EXPECT_EQ(State().DetectState, faderon::kDetectNone);
  EXPECT_FALSE(State().AidDetected);
  EXPECT_EQ(State().CircuitType[0], -1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error #2 - " + faderon::ErrorText(2));
}

// Simulation stops detection before any driver call.
TEST_F(BothSides, SimulationAndUnreadyInterfaceRefuseDetection) {
  State().SimulationMode = true;
  faderon::CheckAndDetect();
  EXPECT_TRUE(fake::drivers().log.empty());
  EXPECT_EQ(messages.back(), faderon::kMsgSimulationDetect);

  State().SimulationMode = false;
  State().InterfaceReady = false;
  // An unready interface is initialised first; ZKdriver failing with 1 is returned and no
  // detection follows.
  fake::drivers().answer("ZKdriver.ZK_initialize", 1);
  EXPECT_EQ(faderon::CheckAndDetect(), 1);
  EXPECT_EQ(messages.back(), faderon::kMsgNoProgrammer);
  EXPECT_TRUE(fake::drivers().calls("Veltra8.Detect").empty());
}

}  // namespace
