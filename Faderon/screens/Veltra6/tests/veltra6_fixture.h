// What the Veltra6 screen tests start from: a fresh process state and records, the screen
// registered, a program folder with empty model folders, the core's messages shown as boxes,
// the driver in simulation or over HI-PRO with a virtual Veltra6 aid per side, and the
// screen closed after each test.
#pragma once

#include <gtest/gtest.h>

#include "faderon/ui/launchers.h"
#include "screenkit/testing/screen_fixture.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra6_screen/veltra6_driver.h"

namespace veltra6screen::testsupport {

class Veltra6Fixture : public screenkit::testing::ScreenFixture<Main_Veltra6_GUI> {
 protected:
  void SetUp() override {
    resetProcess();
    faderon::State().ProgrammerTitle = "Veltra 6 Programmer";
    ASSERT_TRUE(Driver().loaded());
    makeProgramFolder({"Mic Models", "Rec Models"});
    RegisterVeltra6Screen();
    routeSelectionAndMessages();
    faderon::SetOkMessageSink([](const faderon::OkMessage& m) {
      fk::msgBox(QString::fromStdString(m.text), fk::MsgButtons::OK, fk::MsgIcon::None,
                 QString::fromStdString(m.title));
    });
  }
  void TearDown() override {
    closeScreen();
    Driver().Close();
    dropBusAndRoutes();
    faderon::SetOkMessageSink(nullptr);
  }

  void startSimulation() {
    startSimulationOn(Driver(), &Veltra6Driver::InitializeDriver);
  }
  // A Veltra6 aid on each side over HI-PRO, detected as the selection window leaves them.
  void startHipro() {
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    ASSERT_EQ(vbus_attach(0, "veltra6"), 0);
    ASSERT_EQ(vbus_attach(1, "veltra6"), 0);
    startHiproOn(Driver(), &Veltra6Driver::InitializeDriver, faderon::Records().Veltra6Detect, 12);
  }
  void open() { openWith(faderon::Launch_Veltra6_GUI, Veltra6Screen); }
};

}  // namespace veltra6screen::testsupport
