// What the Veltra8 screen tests start from: a fresh process state and records, the screen
// registered, a program folder with empty model folders (no transducer is chosen, and none is
// missing), the driver in simulation on demand, and the screen closed after each test.
#pragma once

#include <gtest/gtest.h>

#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_records/record_sets.h"
#include "formkit/testing.h"
#include "screenkit/tool_dialogs.h"
#include "vbus/vbus.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "veltra8_screen/veltra8_driver.h"

#include <QDir>

#include <cstdlib>

namespace veltra8screen::testsupport {

class Veltra8Fixture : public ::testing::Test {
 protected:
  // folder: the program folder's name under the test's temporary folder.
  void setUpScreen(const QString& folder) {
    fk::ensureApplication();
    faderon::State() = faderon::ProcessState{};
    faderon::Records() = faderon::RecordSets{};
    faderon::State().FaderonPositionX = faderon::kNoPosition;
    faderon::State().FaderonPositionY = faderon::kNoPosition;
    ASSERT_TRUE(Driver().loaded());
    program_ = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/" + folder;
    QDir(program_).removeRecursively();
    QDir().mkpath(program_ + "/Mic Models");
    QDir().mkpath(program_ + "/Rec Models");
    setenv("FADERON_PROGRAM_DIR", program_.toLocal8Bit().constData(), 1);
    RegisterVeltra8Screen();
  }
  void TearDown() override {
    if (screen_ && screen_->isLoaded()) screen_->unload();
    fk::processEvents();
    Driver().Close();
    vbus_configure("");
    screenkit::setShowSelection(nullptr);
    fk::setEndHandler(nullptr);
  }

  // Interface and detection as the selection window leaves them.
  void startSimulation() {
    faderon::State().SimulationMode = true;
    faderon::State().Active_Programmer = 2;
    ASSERT_EQ(Driver().Set_interface_type(2), 0);
    ASSERT_EQ(Driver().InitializeDriver(), 0);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
  }
  void open() {
    faderon::Launch_Veltra8_GUI();
    screen_ = Veltra8Screen();
    ASSERT_TRUE(screen_->isLoaded());
  }

  QString program_;
  Main_Veltra8_GUI* screen_ = nullptr;
};

}  // namespace veltra8screen::testsupport
