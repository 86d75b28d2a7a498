// What the Kelvade450 screen tests start from: a fresh process state and records, the screen
// registered, a program folder with the ten microphone and receiver tables, the core's
// messages shown as boxes, the driver in simulation or over HI-PRO with a virtual Kelvade450
// aid per side, and the screen closed after each test.
#pragma once

#include <gtest/gtest.h>

#include "aids/kelvade450_aid.h"
#include "faderon/ui/launchers.h"
#include "faderon_device/device.h"
#include "screenkit/testing/screen_fixture.h"
#include "kelvade450_screen/kelvade450_driver.h"
#include "kelvade450_screen/main_klvd450_gui.h"

#include <algorithm>
#include <string>

namespace kelvade450screen::testsupport {

class Klvd450Fixture : public screenkit::testing::ScreenFixture<Main_Klvd450_GUI> {
 protected:
  void SetUp() override {
    resetProcess();
    ASSERT_TRUE(Driver().loaded());
    makeProgramFolder();
    writeMicAndReceiverTables();
    RegisterKlvd450Screen();
    routeSelectionAndMessages();
  }
  void TearDown() override {
    closeScreen();
    Driver().Close();
    dropBusAndRoutes();
  }

  void startSimulation() {
    startSimulationOn(Driver(), &Kelvade450Driver::InitializeDriver);
  }
  // A Kelvade450 aid on each side over HI-PRO, detected as the selection window leaves them.
  void startHipro() {
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    aid_[0] = aids::attach_kelvade450(0);
    aid_[1] = aids::attach_kelvade450(1);
    ASSERT_TRUE(aid_[0] && aid_[1]);
    startHiproOn(Driver(), &Kelvade450Driver::InitializeDriver, faderon::Records().Klvd450Detect, 11);
  }
  void open() { openWith(faderon::Launch_Klvd450_GUI, Klvd450Screen); }

  aids::Kelvade450Aid* aid_[2] = {nullptr, nullptr};
};

}  // namespace kelvade450screen::testsupport
