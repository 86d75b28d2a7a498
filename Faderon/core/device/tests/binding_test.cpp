// Binding the driver libraries from a folder: missing libraries and entries are named once
// and answer 4; the others are called.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_device/binding.h"
#include "faderon_device/device.h"

#include "device_fixture.h"

namespace fs = std::filesystem;
using faderon::device::DriverId;
using faderon::device::Entry;

namespace {

// Each test binds from its own fresh folder under FADERON_TEST_TMP, into which it copies built
// libraries from FADERON_BIN_DIR.
class Binding : public devicetest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // A folder per test: a library path once loaded stays loaded for the run.
    folder = fs::path(std::getenv("FADERON_TEST_TMP")) /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears anything left by an earlier run so only this test's copies are bound.
    fs::remove_all(folder);
    fs::create_directories(folder);
    bin = std::getenv("FADERON_BIN_DIR");
  }
  void Copy(const char* from, const char* to) {
    // The target name may differ from the source, so one test library can stand in for several
    // drivers.
    fs::copy_file(bin / from, folder / to, fs::copy_options::overwrite_existing);
  }
  fs::path folder, bin;
};

// Only ZKdriver and a partial library posing as Quorl are present, so ten drivers should be
// reported missing. Both kinds of gap must be named in one message, which must not mention
// ZKdriver.
TEST_F(Binding, MissingLibrariesAndEntriesAreNamedOnceAndAnswerFour) {
  Copy("libZKdriver.so", "libZKdriver.so");
  Copy("libdevice_partial_driver.so", "libQuorl.so");
  const faderon::device::BindReport report = faderon::device::BindDrivers(folder.string());
  EXPECT_EQ(report.missing_libraries.size(), 10u);
  ASSERT_EQ(report.missing_entries.size(), 1u);
  EXPECT_EQ(report.missing_entries[0].first, "Quorl");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Veltra8 (libVeltra8.so) is missing"), std::string::npos);
  EXPECT_NE(messages[0].find("Quorl lacks Set_interface_type, Set_RL_channel, Detect"), std::string::npos);
  EXPECT_EQ(messages[0].find("ZKdriver"), std::string::npos);

  EXPECT_TRUE(faderon::device::DriverInstalled(DriverId::ZKdriver));
  EXPECT_FALSE(faderon::device::DriverInstalled(DriverId::Veltra8));
  // The real ZK library refuses interface 4 with zkBadArgument.
  EXPECT_EQ((Entry<int16_t(int16_t)>(DriverId::ZKdriver, "ZK_set_interface_type")(4)), zkBadArgument);
  // An entry of a missing library answers zkNotInitialized instead of failing.
  EXPECT_EQ((Entry<int16_t(void*)>(DriverId::Veltra8, "Detect")(nullptr)), zkNotInitialized);
  EXPECT_EQ((Entry<int16_t()>(DriverId::Quorl, "Initialize")()), 0);
  EXPECT_EQ((Entry<int16_t(void*)>(DriverId::Quorl, "Detect")(nullptr)), zkNotInitialized);
  // Calling missing entries adds no message beyond the one from binding.
  EXPECT_EQ(messages.size(), 1u);

  // An entry beyond the required ones is named the first time only.
  EXPECT_EQ((Entry<int16_t(int16_t)>(DriverId::Quorl, "Set_platform_id")(9)), zkNotInitialized);
  // The second call gives the same answer without a new message, so only two messages exist in
  // total.
  EXPECT_EQ((Entry<int16_t(int16_t)>(DriverId::Quorl, "Set_platform_id")(9)), zkNotInitialized);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "Quorl lacks Set_platform_id");
}

TEST_F(Binding, WithoutAnyDriverEverythingGoesOn) {
  faderon::device::BindDrivers(folder.string());
  EXPECT_EQ(messages.size(), 1u);
  faderon::State().Active_Programmer = 0;
  // Uninstalled drivers are skipped in both passes, so initialisation succeeds. Detection then
  // fails through Veltra8's missing Detect and leaves platform 0.
  EXPECT_EQ(faderon::InitAllDrivers(), 0);  // the missing drivers take no part
  EXPECT_EQ(faderon::DetectSide(0), zkNotInitialized);
  EXPECT_EQ(faderon::State().PlatformCode[0], 0);
  faderon::State().LastResult = 0;
  faderon::CloseAllDrivers();  // nothing to close
  EXPECT_EQ(faderon::State().LastResult, 0);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(Binding, AProgramBindsItsOwnDrivers) {
  Copy("libZKdriver.so", "libZKdriver.so");
  const faderon::device::BindReport report =
      faderon::device::BindDrivers(folder.string(), {DriverId::ZKdriver, DriverId::CorvaneEG});
  EXPECT_EQ(report.missing_libraries, std::vector<std::string>{"CorvaneEG"});
  EXPECT_TRUE(faderon::device::DriverInstalled(DriverId::ZKdriver));
  EXPECT_FALSE(faderon::device::DriverInstalled(DriverId::Veltra8));
  EXPECT_EQ((Entry<int16_t()>(DriverId::Veltra8, "Close")()), zkNotInitialized);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(Binding, AllInstalledShowsNothing) {
  const char* libs[] = {"libZKdriver.so", "libLumeqZK3.so", "libFerrin.so"};
  for (const char* l : libs) Copy(l, l);
  for (const char* l : {"libBrisko.so", "libQuorl.so", "libQuorlNR.so", "libQuorlDP8.so",
                        "libKelvade.so", "libKelvade450.so", "libVeltra6.so", "libVeltra4.so",
                        "libVeltra8.so"})
    Copy("libdevice_complete_driver.so", l);
  const faderon::device::BindReport report = faderon::device::BindDrivers(folder.string());
  EXPECT_TRUE(report.complete()) << report.Text();
  EXPECT_TRUE(messages.empty());
}

}  // namespace
