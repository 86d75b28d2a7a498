// What the ZK3 and ZK2 screen tests start from, run once per screen (the test parameter is
// the platform code, 3 or 2): a fresh process state and records, both screens registered, a
// program folder with the ten microphone and receiver tables, the core's messages shown as
// boxes, the screen's driver library in simulation or over HI-PRO with an id_zk3 or id_zk2
// aid per side, a scripted table in front of the library, and the screen closed after each
// test.
#pragma once

#include <gtest/gtest.h>

#include "aids/identity_aid.h"
#include "faderon/ui/launchers.h"
#include "faderon_records/record_sets.h"
#include "scripted_driver.h"
#include "screenkit/testing/screen_fixture.h"
#include "screenkit/zk/zk_entries.h"
#include "zk3_screen/main_zk3_gui.h"
#include "zk3_screen/twin_platform.h"

#include <memory>
#include <string>

namespace zk3screen::testsupport {

inline constexpr uint16_t kManufacturer = 0x21;

class TwinFixture : public screenkit::testing::ScreenFixture<Main_ZK3_GUI>,
                    public ::testing::WithParamInterface<int16_t> {
 protected:
  int16_t code() const { return GetParam(); }
  bool zk3() const { return code() == 3; }

  void SetUp() override {
    resetProcess();
    ASSERT_TRUE(screenkit::zkDriver().loaded());
    ASSERT_TRUE(screenkit::zk3Driver().loaded());
    makeProgramFolder();
    writeMicAndReceiverTables();
    RegisterZk3Screen();
    RegisterZk2Screen();
    routeSelectionAndMessages();
    driver_ = std::make_unique<screenkit::testing::ScriptedDriver>(
        zk3() ? faderon::device::DriverId::LumeqZK3 : faderon::device::DriverId::ZKdriver);
  }
  void TearDown() override {
    closeScreen();
    screenkit::zkDriver().ZK_close();
    screenkit::zk3Driver().ZK3_close();
    driver_.reset();
    dropBusAndRoutes();
  }

  // The screen's driver entry of an operation: "read" is ZK3_read or ZK_read, "get_params"
  // ZK3_get_params or ZK2_get_params.
  std::string entry(const std::string& op) const {
    if (zk3()) return "ZK3_" + op;
    for (const char* rec : {"get_params", "set_params", "get_config", "set_config"})
      if (op == rec) return "ZK2_" + op;
    return "ZK_" + op;
  }

  int16_t setInterface(int16_t type) {
    int16_t code = screenkit::zkDriver().ZK_set_interface_type(type);
    if (code == 0) code = screenkit::zk3Driver().ZK3_set_interface_type(type);
    if (code == 0) code = screenkit::zkDriver().ZK_initialize();
    if (code == 0) code = screenkit::zk3Driver().ZK3_initialize();
    return code;
  }

  void startSimulation() {
    faderon::State().SimulationMode = true;
    faderon::State().Active_Programmer = 2;
    ASSERT_EQ(setInterface(2), 0);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
    faderon::State().PlatformCode = {code(), code()};
    faderon::State().ScreenPlatformCode = {code(), code()};
  }
  // An aid of the screen's platform and a manufacturer on a side of the bus.
  aids::IdentityAid* attach(int side, uint16_t manufacturer = kManufacturer) const {
    aids::IdentityValues v;
    const aids::IdFamily family = zk3() ? aids::IdFamily::ZK3 : aids::IdFamily::ZK2;
    v.chip = aids::family_default_chip(family);
    v.major = zk3() ? 4 : 2;
    v.minor = 25;
    v.manf_id = manufacturer;
    return aids::attach_identity_aid(side, family, v);
  }
  // Both sides' aids detected over HI-PRO as the selection window leaves them.
  void startHipro() {
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    ASSERT_TRUE(attach(0) && attach(1));
    ASSERT_EQ(setInterface(0), 0);
    for (int16_t side = 0; side < 2; ++side) ASSERT_EQ(detect(side), 0);
    ASSERT_EQ(setSide(0), 0);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
    driver_->clearLog();
  }
  int16_t setSide(int16_t side) const {
    return zk3() ? screenkit::zk3Driver().ZK3_set_RL_channel(side) : screenkit::zkDriver().ZK_set_RL_channel(side);
  }
  int16_t detect(int16_t side) const {
    faderon::State().PlatformCode[side] = code();
    faderon::State().ScreenPlatformCode[side] = code();
    if (setSide(side) != 0) return -1;
    if (zk3()) return screenkit::zk3Driver().ZK3_detect(&faderon::Records().ZK3Detect[side]);
    screenkit::zkDriver().ZK_set_platform_id(5);
    return screenkit::zkDriver().ZK_detect(&faderon::Records().ZK1Detect[side]);
  }
  void open() {
    if (zk3())
      openWith(faderon::Launch_ZK3_GUI, Zk3Screen);
    else
      openWith(faderon::Launch_ZK2_GUI, Zk2Screen);
  }
  void reopen() {
    screen_->unload();
    fk::processEvents();
    open();
  }
  const TwinPlatform& platform() const { return zk3() ? zk3Platform() : zk2Platform(); }
  // The records of the screen's platform (parameter p of a program of a side, ...).
  const TwinDevice& records() const { return *platform().device; }
  screenkit::testing::ScriptedDriver& driver() { return *driver_; }

  std::unique_ptr<screenkit::testing::ScriptedDriver> driver_;
};

}  // namespace zk3screen::testsupport
