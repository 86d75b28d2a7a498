// What the Veltra4 screen tests start from: a fresh process state and records, the screen
// registered, a program folder with the ten microphone and receiver tables, the core's
// messages shown as boxes, the driver in simulation or over HI-PRO with a virtual Veltra4 aid
// per side, and the screen closed after each test.
#pragma once

#include <gtest/gtest.h>

#include "aids/veltra4_aid.h"
#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "veltra4_screen/main_veltra4_gui.h"
#include "veltra4_screen/veltra4_driver.h"
#include "vbus/vbus.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace veltra4screen::testsupport {

// Table n of a kind: its title and 65 values (mic n: -55 - n, receiver n: 100 + n + i / 16).
inline void writeTable(const QString& path, const QString& title, float base, float slope) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  QString text = title + "\r\n";
  for (int i = 0; i < 65; ++i) text += QString::number(base + slope * static_cast<float>(i)) + "\r\n";
  f.write(text.toLatin1());
}

class Veltra4Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    faderon::State() = faderon::ProcessState{};
    faderon::Records() = faderon::RecordSets{};
    faderon::State().FaderonPositionX = faderon::kNoPosition;
    faderon::State().FaderonPositionY = faderon::kNoPosition;
    ASSERT_TRUE(Driver().loaded());
    program_ = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/program";
    QDir(program_).removeRecursively();
    QDir().mkpath(program_);
    for (int n = 1; n <= 10; ++n) {
      writeTable(program_ + QStringLiteral("/mic%1.txt").arg(n), QStringLiteral("Mic %1").arg(n), -55.0f - n, 0.0f);
      writeTable(program_ + QStringLiteral("/receiver%1.txt").arg(n), QStringLiteral("Receiver %1").arg(n),
                 100.0f + n, 1.0f / 16);
    }
    setenv("FADERON_PROGRAM_DIR", program_.toLocal8Bit().constData(), 1);
    RegisterVeltra4Screen();
    screenkit::setShowSelection([this] { ++selectionShown_; });
    faderon::SetMessageSink([](const std::string& t) { fk::msgBox(QString::fromStdString(t)); });
  }
  void TearDown() override {
    if (screen_ && screen_->isLoaded()) screen_->unload();
    fk::processEvents();
    Driver().Close();
    vbus_configure("");
    screenkit::setShowSelection(nullptr);
    faderon::SetMessageSink(nullptr);
  }

  void startSimulation() {
    faderon::State().SimulationMode = true;
    faderon::State().Active_Programmer = 2;
    ASSERT_EQ(Driver().Set_interface_type(2), 0);
    ASSERT_EQ(Driver().InitializeDriver(), 0);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
    faderon::State().PlatformCode[0] = faderon::State().PlatformCode[1] = 13;
    faderon::State().ScreenPlatformCode[0] = faderon::State().ScreenPlatformCode[1] = 13;
  }
  // A Veltra4 aid on each side over HI-PRO, detected as the selection window leaves them.
  void startHipro() {
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    aid_[0] = aids::attach_veltra4(0);
    aid_[1] = aids::attach_veltra4(1);
    ASSERT_TRUE(aid_[0] && aid_[1]);
    ASSERT_EQ(Driver().Set_interface_type(0), 0);
    ASSERT_EQ(Driver().InitializeDriver(), 0);
    for (int16_t side = 0; side < 2; ++side) {
      ASSERT_EQ(Driver().Set_RL_channel(side), 0);
      ASSERT_EQ(Driver().Detect(&faderon::Records().Veltra4Detect[side]), 0);
      faderon::State().PlatformCode[side] = 13;
      faderon::State().ScreenPlatformCode[side] = 13;
    }
    ASSERT_EQ(Driver().Set_RL_channel(0), 0);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
  }
  void open() {
    faderon::Launch_Veltra4_GUI();
    screen_ = Veltra4Screen();
    ASSERT_TRUE(screen_->isLoaded());
  }
  void press(const QString& key) { ASSERT_TRUE(screen_->pressKey(key)) << key.toStdString(); }
  // Reads of the parameter area (each starts with page 0).
  static int reads(const aids::Veltra4Aid* aid) {
    return static_cast<int>(std::count(aid->log().begin(), aid->log().end(), std::string("read 0")));
  }

  QString program_;
  Main_Veltra4_GUI* screen_ = nullptr;
  aids::Veltra4Aid* aid_[2] = {nullptr, nullptr};
  int selectionShown_ = 0;
};

}  // namespace veltra4screen::testsupport
