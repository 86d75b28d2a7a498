// Audio on, re-detect and the load sequences against fake driver tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_drivers.h"
#include "device_fixture.h"
#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "sysclock/clock.h"

using faderon::Records;
using faderon::State;

namespace {

// The virtual clock and its reset counter let each test check the pause a load takes, from zero.
class Loading : public devicetest::DeviceTest {
 protected:
  void SetUp() override {
    fake::Install();
    DeviceTest::SetUp();
    sysclock::set_virtual(true);
    sysclock::reset_slept();
  }
  // The active side holds an aid of a platform; the aid now on the interface reports
  // the same identity through the platform's driver unless the test changes it.
  void Side(int side, int16_t platform, const char* library, fake::Identity now) {
    State().ActiveEar = side;
    State().RLChannel = side;
    State().PlatformCode[side] = platform;
    fake::drivers().identity[side][library] = now;
    fake::drivers().side[static_cast<int>(Driver(library))] = static_cast<int16_t>(side);
  }
  // Linear search by library name; an unknown name falls back to Veltra8.
  static faderon::device::DriverId Driver(const std::string& library) {
    for (int i = 0; i < faderon::device::kDriverCount; ++i)
      if (library == faderon::device::LibraryName(static_cast<faderon::device::DriverId>(i)))
        return static_cast<faderon::device::DriverId>(i);
    return faderon::device::DriverId::Veltra8;
  }
};

// A second argument of 0 leaves out the lock and its pause. Sequence: re-detect, configuration
// with 1, Load with the first argument, audio with CurrentProgram 1.
TEST_F(Loading, LoadOnlyRedetectsLoadsAndTurnsTheAudioOn) {
  Records().Veltra8Detect[0] = {};
  Records().Veltra8Detect[0].Platform_ID = 23;
  Records().Veltra8Detect[0].MANF_ID = 0x21;
  Side(0, 14, "Veltra8", {23, 1, 2, 0x21});
  State().CurrentProgram = 1;
  EXPECT_EQ(faderon::LoadToAid_Veltra8(-2, 0), 0);
  const std::vector<std::string> expected = {"Veltra8.Detect(0)", "Veltra8.Set_config(1)",
                                             "Veltra8.Load(-2)", "Veltra8.Audio_on(1)"};
  EXPECT_EQ(fake::drivers().log, expected);
  EXPECT_EQ(sysclock::slept_ms(), 0u);
  EXPECT_TRUE(messages.empty());
}

// Each case reinstalls the tables, but the process state is not reset between cases. Manufacturer
// 0x22 against the stored 0x21 gives kManfChanged; chip 20 against platform 23 gives
// kPlatformChanged.
TEST_F(Loading, SwappedAidIsRefusedBeforeAnythingIsWritten) {
  struct Case { fake::Identity now; int16_t want; };
  for (const Case& c : {Case{{23, 1, 2, 0x22}, faderon::kManfChanged},
                        Case{{20, 1, 2, 0x21}, faderon::kPlatformChanged}}) {
    fake::Install();
    messages.clear();
    Records().Veltra8Detect[0].Platform_ID = 23;
    Records().Veltra8Detect[0].MANF_ID = 0x21;
    Side(0, 14, "Veltra8", c.now);
    EXPECT_EQ(faderon::LoadToAid_Veltra8(-1, -1), c.want);
    EXPECT_EQ(State().LastResult, c.want);
    EXPECT_TRUE(fake::drivers().calls("Veltra8.Load").empty());
    EXPECT_TRUE(fake::drivers().calls("Veltra8.Lock").empty());
    // The driver holds Faderon's configuration again all the same.
    EXPECT_TRUE(fake::drivers().called("Veltra8.Set_config(1)"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], faderon::kMsgAidChanged);
  }
}

// A failing Ferrin detection returns its own 2 and reports nothing.
TEST_F(Loading, DetectionWithoutAnswerRefusesTheLoad) {
  Side(0, 6, "Ferrin", {10, 3, 0, 0x21});
  fake::drivers().answer("Ferrin.Ferrin_Detect", 2);
  EXPECT_EQ(faderon::LoadToAid_Ferrin(-1, 0), 2);
  EXPECT_TRUE(fake::drivers().calls("Ferrin.Ferrin_Load").empty());
  EXPECT_TRUE(messages.empty());  // the caller reports the code

  // ZK1 and ZK2: two messages and 98.
  fake::Install();
  Side(1, 1, "ZKdriver", {2, 1, 0, 0x21});
  fake::drivers().answer("ZKdriver.ZK_detect", 2);
  EXPECT_EQ(faderon::LoadToAid_ZK12(-1, 0), faderon::kNoAidAnswered);
  const std::vector<std::string> both = {faderon::kMsgNoAid, faderon::kMsgAidChanged};
  EXPECT_EQ(messages, both);
  EXPECT_TRUE(fake::drivers().calls("ZKdriver.ZK_load").empty());
}

// With a lock, 750 ms of virtual sleep separate load and lock, and ZK3's lock and audio calls take
// no arguments.
TEST_F(Loading, LoadAndLockPauseBetweenLoadAndLock) {
  Side(1, 3, "LumeqZK3", {6, 4, 9, 0});
  Records().ZK3Detect[1] = {};
  Records().ZK3Detect[1].Platform_ID = 6;
  EXPECT_EQ(faderon::LoadToAid_ZK3(-1, -1), 0);
  const std::vector<std::string> expected = {"LumeqZK3.ZK3_detect(1)", "LumeqZK3.ZK3_set_config(1)",
                                             "LumeqZK3.ZK3_load(-1)", "LumeqZK3.ZK3_lock()",
                                             "LumeqZK3.ZK3_audio_on()"};
  EXPECT_EQ(fake::drivers().log, expected);
  EXPECT_EQ(sysclock::slept_ms(), 750u);
}

// The pause happens even when Load fails with 6; lock and audio are then skipped.
TEST_F(Loading, LoadErrorStopsBeforeLockAfterThePause) {
  Side(0, 4, "Brisko", {0, 1, 0, 0});
  fake::drivers().answer("Brisko.Brisko_Load", 6);
  EXPECT_EQ(faderon::LoadToAid_Brisko(-2, -1), 6);
  EXPECT_EQ(sysclock::slept_ms(), 750u);
  EXPECT_TRUE(fake::drivers().calls("Brisko.Brisko_Lock").empty());
  EXPECT_TRUE(fake::drivers().calls("Brisko.Brisko_Audio_on").empty());

  // A failed lock skips the audio.
  fake::Install();
  Side(0, 4, "Brisko", {0, 1, 0, 0});
  fake::drivers().answer("Brisko.Brisko_Lock", 8);
  EXPECT_EQ(faderon::LoadToAid_Brisko(-2, -1), 8);
  EXPECT_TRUE(fake::drivers().calls("Brisko.Brisko_Audio_on").empty());
}

// Ferrin's audio answer of 2 is dropped, leaving result and LastResult 0, while Quorl's 2 is
// returned.
TEST_F(Loading, AudioAnswerCountsExceptOnFerrinAndVeltraEight) {
  Side(0, 6, "Ferrin", {0, 3, 0, 0});
  fake::drivers().answer("Ferrin.Ferrin_Audio_on", 2);
  EXPECT_EQ(faderon::LoadToAid_Ferrin(-1, 0), 0);
  EXPECT_EQ(State().LastResult, 0);

  fake::Install();
  Side(0, 5, "Quorl", {0, 1, 0, 0});
  fake::drivers().answer("Quorl.Audio_on", 2);
  EXPECT_EQ(faderon::LoadToAid_Quorl(-1, 0), 2);
}

// A load must leave the configuration record identical byte for byte.
TEST_F(Loading, ConfigurationRecordComesBackUnchanged) {
  Side(0, 5, "Quorl", {0, 1, 0, 0});
  Records().QuorlConfig[0].CoilPGM = 2;
  Records().QuorlConfig[0].MANF_ID = 0x33;
  const auto before = Records().QuorlConfig[0];
  EXPECT_EQ(faderon::LoadToAid_Quorl(-1, 0), 0);
  EXPECT_EQ(std::memcmp(&before, &Records().QuorlConfig[0], sizeof before), 0);
  // The saved copy is the copy tool's undo: a load leaves it alone.
  EXPECT_EQ(Records().QuorlConfigSaved[0].MANF_ID, 0);

  // QuorlDP8 on the other side keeps its telecoil program of 1.
  Side(1, 8, "QuorlDP8", {0, 1, 0, 0});
  Records().QuorlDP8Config[1].CoilPGM = 1;
  EXPECT_EQ(faderon::LoadToAid_QuorlDP8(-1, 0), 0);
  EXPECT_EQ(Records().QuorlDP8Config[1].CoilPGM, 1);
}

// The re-detect hands the driver the side's configuration as it was: the telecoil program of
// the Quorl family is not replaced by 4, neither in what the driver receives nor in the record.
TEST_F(Loading, QuorlFamilyConfigurationIsSentAsItWas) {
  // Filling with 0x11 makes any byte the load changes show up; registering the size makes the
  // driver keep the bytes it received, which are compared with the record before and after.
  auto check = [&](const char* what, int16_t platform, const char* library, const char* entry,
                   auto& config, auto load) {
    fake::Install();
    Side(1, platform, library, {0, 1, 0, 0});
    std::memset(&config, 0x11, sizeof config);
    config.CoilPGM = 2;
    config.MANF_ID = 0x33;
    const auto before = config;
    const std::string key = std::string(library) + "." + entry;
    fake::drivers().record_size[key] = sizeof config;
    EXPECT_EQ(load(), 0) << what;
    ASSERT_EQ(fake::drivers().received[key].size(), sizeof config) << what;
    EXPECT_EQ(std::memcmp(fake::drivers().received[key].data(), &before, sizeof before), 0) << what;
    EXPECT_EQ(std::memcmp(&config, &before, sizeof before), 0) << what;
  };
  faderon::RecordSets& r = Records();
  check("Quorl", 5, "Quorl", "Set_config", r.QuorlConfig[1], [] { return faderon::LoadToAid_Quorl(-2, 0); });
  check("Kelvade", 9, "Kelvade", "Set_config", r.KelvadeConfig[1],
        [] { return faderon::LoadToAid_Kelvade(-2, 0); });
  check("QuorlDP8", 8, "QuorlDP8", "Set_config", r.QuorlDP8Config[1],
        [] { return faderon::LoadToAid_QuorlDP8(-2, 0); });
  // AmpVersion[2], side 1's major, picks the layout: 1 sends Set_config, 2 sends Set_config2.
  State().AmpVersion[2] = 1;
  check("QuorlNR 1.x", 7, "QuorlNR", "Set_config", r.QuorlNRConfig[1],
        [] { return faderon::LoadToAid_QuorlNR(-2, 0); });
  State().AmpVersion[2] = 2;
  check("QuorlNR 2.x", 7, "QuorlNR", "Set_config2", r.QuorlNRConfig2[1],
        [] { return faderon::LoadToAid_QuorlNR(-2, 0); });
}

TEST_F(Loading, QuorlNrFirmwareChoosesTheConfigurationLayout) {
  Side(1, 7, "QuorlNR", {0, 2, 0, 0});
  State().AmpVersion[2] = 2;
  EXPECT_EQ(faderon::LoadToAid_QuorlNR(-1, 0), 0);
  EXPECT_TRUE(fake::drivers().called("QuorlNR.Set_config2(1)"));
  fake::drivers().log.clear();
  State().AmpVersion[2] = 1;
  EXPECT_EQ(faderon::LoadToAid_QuorlNR(-1, 0), 0);
  EXPECT_TRUE(fake::drivers().called("QuorlNR.Set_config(1)"));
  EXPECT_FALSE(fake::drivers().called("QuorlNR.Set_config2(1)"));
}

// In simulation Veltra4 skips detection and configuration: only Load, Lock and audio are logged,
// each with its argument.
TEST_F(Loading, VeltraFourInSimulationDoesNotDetect) {
  Side(0, 13, "Veltra4", {21, 1, 0, 0});
  State().SimulationMode = true;
  EXPECT_EQ(faderon::LoadToAid_Veltra4(0, -1), 0);
  const std::vector<std::string> expected = {"Veltra4.Load(0)", "Veltra4.Lock(-1)",
                                             "Veltra4.Audio_on(0)"};
  EXPECT_EQ(fake::drivers().log, expected);
}

// Four zeros write nothing and only turn the audio on; a third argument of 1 with -1 writes and
// locks only the MDA part, with the 750 ms pause.
TEST_F(Loading, VeltraSixFlagsChooseWhatIsWritten) {
  Side(0, 12, "Veltra6", {0, 1, 0, 0});
  EXPECT_EQ(faderon::LoadToAid_Veltra6(0, 0, 0, 0), 0);
  EXPECT_EQ(fake::drivers().calls("Veltra6.L").size(), 0u);
  EXPECT_TRUE(fake::drivers().called("Veltra6.Audio_on(0)"));

  fake::Install();
  Side(0, 12, "Veltra6", {0, 1, 0, 0});
  EXPECT_EQ(faderon::LoadToAid_Veltra6(0, 0, 1, -1), 0);
  const std::vector<std::string> expected = {"Veltra6.LoadMDA()", "Veltra6.LockMDA()"};
  EXPECT_EQ(fake::drivers().calls("Veltra6.L"), expected);
  EXPECT_EQ(sysclock::slept_ms(), 750u);

  fake::Install();
  messages.clear();
  // A manufacturer number of 0x40 on the aid gives kManfChanged with the manufacturer message, not
  // the aid-changed one, and nothing is written.
  Side(0, 12, "Veltra6", {0, 1, 0, 0x40});
  EXPECT_EQ(faderon::LoadToAid_Veltra6(1, 1, 0, 0), faderon::kManfChanged);
  EXPECT_EQ(messages, std::vector<std::string>{faderon::kMsgManfChanged});
  EXPECT_TRUE(fake::drivers().calls("Veltra6.L").empty());
}

// Left side's platform picks the audio call: ZK, ZK3 and Brisko take no argument, Ferrin and
// Kelvade450 get CurrentProgram 3. For 10 nothing is called and 0 is returned.
TEST_F(Loading, AudioOnFollowsThePlatformCode) {
  State().CurrentProgram = 3;
  struct Case { int16_t platform; const char* call; };
  for (const Case& c : {Case{1, "ZKdriver.ZK_audio_on()"}, Case{3, "LumeqZK3.ZK3_audio_on()"},
                        Case{4, "Brisko.Brisko_Audio_on()"}, Case{6, "Ferrin.Ferrin_Audio_on(3)"},
                        Case{11, "Kelvade450.Audio_on(3)"}}) {
    State().PlatformCode[0] = c.platform;
    EXPECT_EQ(faderon::AudioOn(), 0);
    EXPECT_EQ(fake::drivers().log.back(), c.call);
  }
  const size_t calls = fake::drivers().log.size();
  State().PlatformCode[0] = 10;
  EXPECT_EQ(faderon::AudioOn(), 0);
  EXPECT_EQ(fake::drivers().log.size(), calls);
}

}  // namespace
