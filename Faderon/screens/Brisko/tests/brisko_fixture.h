// What the Brisko screen tests start from: a fresh process state and records, the screen
// registered, a program folder with the ten microphone and receiver tables, the core's
// messages shown as boxes, the driver in simulation or over HI-PRO with a virtual Brisko aid
// per side, and the screen closed after each test.
#pragma once

#include <gtest/gtest.h>

#include "aids/brisko_aid.h"
#include "brisko_screen/brisko_driver.h"
#include "brisko_screen/main_brisko_gui.h"
#include "faderon/ui/launchers.h"
#include "faderon_device/device.h"
#include "screenkit/testing/screen_fixture.h"

#include <algorithm>
#include <string>

namespace briskoscreen::testsupport {

class BriskoFixture : public screenkit::testing::ScreenFixture<Main_Brisko_GUI> {
 protected:
  void SetUp() override {
    resetProcess();
    ASSERT_TRUE(Driver().loaded());
    makeProgramFolder();
    writeMicAndReceiverTables();
    RegisterBriskoScreen();
    routeSelectionAndMessages();
  }
  void TearDown() override {
    closeScreen();
    Driver().Close();
    dropBusAndRoutes();
  }

  void startSimulation() {
    faderon::State().SimulationMode = true;
    faderon::State().Active_Programmer = 2;
    ASSERT_EQ(Driver().Set_interface_type(2), 0);
    ASSERT_EQ(Driver().Initialize(), 0);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
  }
  // A Brisko aid on each side over HI-PRO, detected as the selection window leaves them.
  void startHipro() {
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    aid_[0] = aids::attach_brisko(0);
    aid_[1] = aids::attach_brisko(1);
    ASSERT_TRUE(aid_[0] && aid_[1]);
    ASSERT_EQ(Driver().Set_interface_type(0), 0);
    ASSERT_EQ(Driver().Initialize(), 0);
    for (int16_t side = 0; side < 2; ++side) {
      ASSERT_EQ(Driver().Set_RL_channel(side), 0);
      ASSERT_EQ(Driver().Detect(&faderon::Records().BriskoDetect[side]), 0);
      faderon::State().PlatformCode[side] = 4;
    }
    ASSERT_EQ(Driver().Set_RL_channel(0), 0);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
  }
  void open() { openWith(faderon::Launch_Brisko_GUI, BriskoScreen); }
  // Whole reads of the aid (each starts with page 0).
  static int reads(const aids::BriskoAid* aid) {
    return static_cast<int>(std::count(aid->log().begin(), aid->log().end(), std::string("read 0")));
  }

  aids::BriskoAid* aid_[2] = {nullptr, nullptr};
};

}  // namespace briskoscreen::testsupport
