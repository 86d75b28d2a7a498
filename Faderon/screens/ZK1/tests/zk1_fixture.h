// What the ZK1 screen tests start from: a fresh process state and records, the screen
// registered, a program folder with the ten microphone and receiver tables, the core's
// messages shown as boxes, the ZKdriver library in simulation or over HI-PRO with an id_zk1
// aid per side, a scripted table in front of the library, and the screen closed after each
// test.
#pragma once

#include <gtest/gtest.h>

#include "aids/identity_aid.h"
#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "scripted_driver.h"
#include "screenkit/zk/zk_entries.h"
#include "vbus/vbus.h"
#include "zk1_screen/main_zk1_gui.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>
#include <string>

namespace zk1screen::testsupport {

// Table n of a kind: its title and 65 values (mic n: -55 - n, receiver n: 100 + n + i / 16).
inline void writeTable(const QString& path, const QString& title, float base, float slope) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  QString text = title + "\r\n";
  for (int i = 0; i < 65; ++i) text += QString::number(base + slope * static_cast<float>(i)) + "\r\n";
  f.write(text.toLatin1());
}

inline constexpr uint16_t kManufacturer = 0x21;

class Zk1Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    faderon::State() = faderon::ProcessState{};
    faderon::Records() = faderon::RecordSets{};
    faderon::State().FaderonPositionX = faderon::kNoPosition;
    faderon::State().FaderonPositionY = faderon::kNoPosition;
    ASSERT_TRUE(screenkit::zkDriver().loaded());
    program_ = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/program";
    QDir(program_).removeRecursively();
    QDir().mkpath(program_);
    for (int n = 1; n <= 10; ++n) {
      writeTable(program_ + QStringLiteral("/mic%1.txt").arg(n), QStringLiteral("Mic %1").arg(n), -55.0f - n, 0.0f);
      writeTable(program_ + QStringLiteral("/receiver%1.txt").arg(n), QStringLiteral("Receiver %1").arg(n),
                 100.0f + n, 1.0f / 16);
    }
    setenv("FADERON_PROGRAM_DIR", program_.toLocal8Bit().constData(), 1);
    RegisterZk1Screen();
    screenkit::setShowSelection([this] { ++selectionShown_; });
    faderon::SetMessageSink([](const std::string& t) { fk::msgBox(QString::fromStdString(t)); });
    driver_ = std::make_unique<screenkit::testing::ScriptedDriver>();
  }
  void TearDown() override {
    if (screen_ && screen_->isLoaded()) screen_->unload();
    fk::processEvents();
    screenkit::zkDriver().ZK_close();
    driver_.reset();
    vbus_configure("");
    screenkit::setShowSelection(nullptr);
    faderon::SetMessageSink(nullptr);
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
  void open() {
    faderon::Launch_ZK1_GUI();
    screen_ = Zk1Screen();
    ASSERT_TRUE(screen_->isLoaded());
  }
  void press(const QString& key) { ASSERT_TRUE(screen_->pressKey(key)) << key.toStdString(); }
  screenkit::testing::ScriptedDriver& driver() { return *driver_; }

  QString program_;
  Main_ZK1_GUI* screen_ = nullptr;
  int selectionShown_ = 0;
  std::unique_ptr<screenkit::testing::ScriptedDriver> driver_;
};

}  // namespace zk1screen::testsupport
