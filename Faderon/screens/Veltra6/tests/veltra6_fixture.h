// What the Veltra6 screen tests start from: a fresh process state and records, the screen
// registered, a program folder with empty model folders, the core's messages shown as boxes,
// the driver in simulation or over HI-PRO with a virtual Veltra6 aid per side, and the
// screen closed after each test.
#pragma once

#include <gtest/gtest.h>

#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "vbus/vbus.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra6_screen/veltra6_driver.h"

#include <QDir>

#include <cstdlib>

namespace veltra6screen::testsupport {

class Veltra6Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    faderon::State() = faderon::ProcessState{};
    faderon::Records() = faderon::RecordSets{};
    faderon::State().FaderonPositionX = faderon::kNoPosition;
    faderon::State().FaderonPositionY = faderon::kNoPosition;
    faderon::State().ProgrammerTitle = "Veltra 6 Programmer";
    ASSERT_TRUE(Driver().loaded());
    program_ = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/program";
    QDir(program_).removeRecursively();
    QDir().mkpath(program_ + "/Mic Models");
    QDir().mkpath(program_ + "/Rec Models");
    setenv("FADERON_PROGRAM_DIR", program_.toLocal8Bit().constData(), 1);
    RegisterVeltra6Screen();
    screenkit::setShowSelection([this] { ++selectionShown_; });
    faderon::SetMessageSink([](const std::string& t) { fk::msgBox(QString::fromStdString(t)); });
    faderon::SetOkMessageSink([](const faderon::OkMessage& m) {
      fk::msgBox(QString::fromStdString(m.text), fk::MsgButtons::OK, fk::MsgIcon::None,
                 QString::fromStdString(m.title));
    });
  }
  void TearDown() override {
    if (screen_ && screen_->isLoaded()) screen_->unload();
    fk::processEvents();
    Driver().Close();
    vbus_configure("");
    screenkit::setShowSelection(nullptr);
    faderon::SetMessageSink(nullptr);
    faderon::SetOkMessageSink(nullptr);
  }

  void startSimulation() {
    faderon::State().SimulationMode = true;
    faderon::State().Active_Programmer = 2;
    ASSERT_EQ(Driver().Set_interface_type(2), 0);
    ASSERT_EQ(Driver().InitializeDriver(), 0);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
  }
  // A Veltra6 aid on each side over HI-PRO, detected as the selection window leaves them.
  void startHipro() {
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    ASSERT_EQ(vbus_attach(0, "veltra6"), 0);
    ASSERT_EQ(vbus_attach(1, "veltra6"), 0);
    ASSERT_EQ(Driver().Set_interface_type(0), 0);
    ASSERT_EQ(Driver().InitializeDriver(), 0);
    for (int16_t side = 0; side < 2; ++side) {
      ASSERT_EQ(Driver().Set_RL_channel(side), 0);
      ASSERT_EQ(Driver().Detect(&faderon::Records().Veltra6Detect[side]), 0);
      faderon::State().PlatformCode[side] = 12;
    }
    ASSERT_EQ(Driver().Set_RL_channel(0), 0);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
  }
  void open() {
    faderon::Launch_Veltra6_GUI();
    screen_ = Veltra6Screen();
    ASSERT_TRUE(screen_->isLoaded());
  }
  void press(const QString& key) { ASSERT_TRUE(screen_->pressKey(key)) << key.toStdString(); }

  QString program_;
  Main_Veltra6_GUI* screen_ = nullptr;
  int selectionShown_ = 0;
};

}  // namespace veltra6screen::testsupport
