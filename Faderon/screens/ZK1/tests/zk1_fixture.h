// What the ZK1 screen tests start from: a fresh process state and records, the screen
// registered, a program folder with the ten microphone and receiver tables, the core's
// messages shown as boxes, the ZKdriver library in simulation or over HI-PRO with an id_zk1
// aid per side, a scripted table in front of the library, and the screen closed after each
// test.
#pragma once

#include <gtest/gtest.h>

#include "aids/identity_aid.h"
#include "faderon/ui/launchers.h"
#include "scripted_driver.h"
#include "screenkit/testing/screen_fixture.h"
#include "screenkit/zk/zk_entries.h"
#include "zk1_screen/main_zk1_gui.h"

#include <memory>
#include <string>

namespace zk1screen::testsupport {

inline constexpr uint16_t kManufacturer = 0x21;

class Zk1Fixture : public screenkit::testing::ScreenFixture<Main_ZK1_GUI> {
 protected:
  void SetUp() override {
    resetProcess();
    ASSERT_TRUE(screenkit::zkDriver().loaded());
    makeProgramFolder();
    writeMicAndReceiverTables();
    RegisterZk1Screen();
    routeSelectionAndMessages();
    driver_ = std::make_unique<screenkit::testing::ScriptedDriver>();
  }
  void TearDown() override {
    closeScreen();
    screenkit::zkDriver().ZK_close();
    driver_.reset();
    dropBusAndRoutes();
  }

  void startSimulation() {
    faderon::State().SimulationMode = true;
    faderon::State().Active_Programmer = 2;
    ASSERT_EQ(screenkit::zkDriver().ZK_set_interface_type(2), 0);
    ASSERT_EQ(screenkit::zkDriver().ZK_initialize(), 0);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
    faderon::State().PlatformCode = {1, 1};
  }
  // An id_zk1 aid of a manufacturer on a side of the bus.
  static aids::IdentityAid* attachZk1(int side, uint16_t manufacturer = kManufacturer) {
    aids::IdentityValues v;
    v.chip = 2;
    v.major = 3;
    v.minor = 18;
    v.manf_id = manufacturer;
    return aids::attach_identity_aid(side, aids::IdFamily::ZK1, v);
  }
  // A ZK1 aid on each side over HI-PRO, detected as the selection window leaves them.
  void startHipro() {
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    ASSERT_TRUE(attachZk1(0) && attachZk1(1));
    const auto& d = screenkit::zkDriver();
    ASSERT_EQ(d.ZK_set_interface_type(0), 0);
    ASSERT_EQ(d.ZK_initialize(), 0);
    for (int16_t side = 0; side < 2; ++side) {
      ASSERT_EQ(d.ZK_set_RL_channel(side), 0);
      ASSERT_EQ(d.ZK_detect(&faderon::Records().ZK1Detect[side]), 0);
      faderon::State().PlatformCode[side] = 1;
      faderon::State().CircuitType[side] = 2;
    }
    ASSERT_EQ(d.ZK_set_RL_channel(0), 0);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
    driver_->clearLog();
  }
  void open() { openWith(faderon::Launch_ZK1_GUI, Zk1Screen); }
  screenkit::testing::ScriptedDriver& driver() { return *driver_; }

  std::unique_ptr<screenkit::testing::ScriptedDriver> driver_;
};

}  // namespace zk1screen::testsupport
