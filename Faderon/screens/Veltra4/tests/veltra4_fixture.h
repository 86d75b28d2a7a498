// What the Veltra4 screen tests start from: a fresh process state and records, the screen
// registered, a program folder with the ten microphone and receiver tables, the core's
// messages shown as boxes, the driver in simulation or over HI-PRO with a virtual Veltra4 aid
// per side, and the screen closed after each test.
#pragma once

#include <gtest/gtest.h>

#include "aids/veltra4_aid.h"
#include "faderon/ui/launchers.h"
#include "faderon_device/device.h"
#include "screenkit/testing/screen_fixture.h"
#include "veltra4_screen/main_veltra4_gui.h"
#include "veltra4_screen/veltra4_driver.h"

#include <algorithm>
#include <string>

namespace veltra4screen::testsupport {

class Veltra4Fixture : public screenkit::testing::ScreenFixture<Main_Veltra4_GUI> {
 protected:
  void SetUp() override {
    resetProcess();
    ASSERT_TRUE(Driver().loaded());
    makeProgramFolder();
    writeMicAndReceiverTables();
    RegisterVeltra4Screen();
    routeSelectionAndMessages();
  }
  void TearDown() override {
    closeScreen();
    Driver().Close();
    dropBusAndRoutes();
  }

  void startSimulation() {
    startSimulationOn(Driver(), &Veltra4Driver::InitializeDriver);
    faderon::State().PlatformCode[0] = faderon::State().PlatformCode[1] = 13;
    faderon::State().ScreenPlatformCode[0] = faderon::State().ScreenPlatformCode[1] = 13;
  }
  // A Veltra4 aid on each side over HI-PRO, detected as the selection window leaves them.
  void startHipro() {
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    aid_[0] = aids::attach_veltra4(0);
    aid_[1] = aids::attach_veltra4(1);
    ASSERT_TRUE(aid_[0] && aid_[1]);
    startHiproOn(Driver(), &Veltra4Driver::InitializeDriver, faderon::Records().Veltra4Detect, 13);
    faderon::State().ScreenPlatformCode[0] = faderon::State().ScreenPlatformCode[1] = 13;
  }
  void open() { openWith(faderon::Launch_Veltra4_GUI, Veltra4Screen); }

  aids::Veltra4Aid* aid_[2] = {nullptr, nullptr};
};

}  // namespace veltra4screen::testsupport
