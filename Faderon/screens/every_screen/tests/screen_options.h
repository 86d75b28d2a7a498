// Every fitting screen option (the ten platforms, the Quorl family's four) as the selection
// window opens it: in simulation, or over HI-PRO with a virtual aid of the platform on each side.
#pragma once

#include <gtest/gtest.h>

#include "aids/brisko_aid.h"
#include "aids/identity_aid.h"
#include "aids/kelvade450_aid.h"
#include "aids/quorl_line_aid.h"
#include "aids/veltra4_aid.h"
#include "aids/veltra8_aid.h"
#include "brisko_screen/brisko_driver.h"
#include "brisko_screen/main_brisko_gui.h"
#include "faderon/screen_registry.h"
#include "faderon/ui/launchers.h"
#include "faderon_device/binding.h"
#include "ferrin_screen/ferrin_driver.h"
#include "ferrin_screen/main_zrv_gui.h"
#include "kelvade450_screen/kelvade450_driver.h"
#include "kelvade450_screen/main_klvd450_gui.h"
#include "quorl_screen/main_quorl_gui.h"
#include "quorl_screen/quorl_platform.h"
#include "screenkit/testing/screen_fixture.h"
#include "screenkit/zk/zk_entries.h"
#include "veltra4_screen/main_veltra4_gui.h"
#include "veltra4_screen/veltra4_driver.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra6_screen/veltra6_driver.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "veltra8_screen/veltra8_driver.h"
#include "zk1_screen/main_zk1_gui.h"
#include "zk3_screen/main_zk3_gui.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace everyscreen {

using Bytes = std::vector<uint8_t>;

template <class... R>
Bytes bytesOf(const R&... records) {
  Bytes out;
  auto add = [&out](const auto& r) {
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    out.insert(out.end(), p, p + sizeof(r));
  };
  (add(records), ...);
  return out;
}

inline aids::IdentityAid* identityAid(int side, aids::IdFamily family, uint16_t chip, uint16_t major,
                                      uint16_t minor) {
  aids::IdentityValues v;
  v.chip = chip;
  v.major = major;
  v.minor = minor;
  v.manf_id = 0x21;
  return aids::attach_identity_aid(side, family, v);
}

// A driver of this system on interface 0 (aids detected) or 2 (simulation).
template <class Drv, class Slots>
void startOne(bool hipro, const Drv& d, int16_t (Drv::*start)() const, Slots& ids, int16_t code) {
  if (hipro) {
    screenkit::testing::detectBothOn(d, start, ids, code);
    return;
  }
  ASSERT_EQ(d.Set_interface_type(2), 0);
  ASSERT_EQ((d.*start)(), 0);
  screenkit::testing::simulateBoth(code);
}

inline constexpr faderon::device::DriverId kQuorlDrivers[] = {
    faderon::device::DriverId::Quorl, faderon::device::DriverId::QuorlNR, faderon::device::DriverId::QuorlDP8,
    faderon::device::DriverId::Kelvade};

inline void startQuorl(bool hipro, int16_t code, aids::QuorlLinePlatform aid) {
  if (hipro) {
    ASSERT_TRUE(aids::attach_quorl_line(0, aid) && aids::attach_quorl_line(1, aid));
  }
  const auto& p = quorlscreen::platform_for(code);
  for (faderon::device::DriverId d : kQuorlDrivers) {
    ASSERT_EQ(faderon::device::BoundEntry<int16_t(int16_t)>(d, "Set_interface_type")(hipro ? 0 : 2), 0);
    ASSERT_EQ(faderon::device::BoundEntry<int16_t()>(d, "Initialize")(), 0);
  }
  if (!hipro) {
    screenkit::testing::simulateBoth(code);
    return;
  }
  for (int16_t side = 0; side < 2; ++side) {
    ASSERT_EQ(p.setSide(side), 0);
    int16_t major = 0, minor = 0;
    ASSERT_EQ(p.detect(side, major, minor), 0);
    faderon::State().AmpVersion[side * 2] = major;
    faderon::State().AmpVersion[side * 2 + 1] = minor;
  }
  ASSERT_EQ(p.setSide(0), 0);
  screenkit::testing::presentBoth(code);
}

inline void closeQuorl() {
  for (faderon::device::DriverId d : kQuorlDrivers) faderon::device::BoundEntry<int16_t()>(d, "Close")();
}

inline void startZk(bool hipro, int16_t code) {
  const auto& zk = screenkit::zkDriver();
  const auto& zk3 = screenkit::zk3Driver();
  const int16_t type = hipro ? 0 : 2;
  if (hipro) {
    const aids::IdFamily family = code == 1 ? aids::IdFamily::ZK1 : code == 2 ? aids::IdFamily::ZK2 : aids::IdFamily::ZK3;
    const uint16_t chip = code == 1 ? 2 : aids::family_default_chip(family);
    const uint16_t major = code == 1 ? 3 : code == 2 ? 2 : 4;
    const uint16_t minor = code == 1 ? 18 : 25;
    ASSERT_TRUE(identityAid(0, family, chip, major, minor) && identityAid(1, family, chip, major, minor));
  }
  ASSERT_EQ(zk.ZK_set_interface_type(type), 0);
  ASSERT_EQ(zk3.ZK3_set_interface_type(type), 0);
  ASSERT_EQ(zk.ZK_initialize(), 0);
  ASSERT_EQ(zk3.ZK3_initialize(), 0);
  if (!hipro) {
    screenkit::testing::simulateBoth(code);
    return;
  }
  for (int16_t side = 0; side < 2; ++side) {
    if (code == 3) {
      ASSERT_EQ(zk3.ZK3_set_RL_channel(side), 0);
      ASSERT_EQ(zk3.ZK3_detect(&faderon::Records().ZK3Detect[side]), 0);
    } else {
      ASSERT_EQ(zk.ZK_set_RL_channel(side), 0);
      if (code == 2) zk.ZK_set_platform_id(5);
      ASSERT_EQ(zk.ZK_detect(&faderon::Records().ZK1Detect[side]), 0);
      faderon::State().CircuitType[side] = code == 1 ? 2 : faderon::State().CircuitType[side];
    }
  }
  ASSERT_EQ(code == 3 ? zk3.ZK3_set_RL_channel(0) : zk.ZK_set_RL_channel(0), 0);
  screenkit::testing::presentBoth(code);
}

inline void closeZk() {
  screenkit::zkDriver().ZK_close();
  screenkit::zk3Driver().ZK3_close();
}

struct ScreenOption {
  const char* name;
  int16_t code;
  void (*start)(bool hipro);  // the driver started; over HI-PRO the aids attached and detected
  void (*launch)();           // the launcher of the selection window
  Bytes (*rightRecords)();    // the right side's parameter record (the programs)
  void (*close)();
};

inline void PrintTo(const ScreenOption& o, std::ostream* os) { *os << o.name; }

inline const ScreenOption kScreenOptions[] = {
    {"Veltra8", 14,
     [](bool hipro) {
       if (hipro) {
         ASSERT_TRUE(aids::attach_veltra8(0) && aids::attach_veltra8(1));
       }
       startOne(hipro, veltra8screen::Driver(), &veltra8screen::Veltra8Driver::InitializeDriver,
                faderon::Records().Veltra8Detect, 14);
     },
     faderon::Launch_Veltra8_GUI, [] { return bytesOf(faderon::Records().Veltra8Params[1]); },
     [] { veltra8screen::Driver().Close(); }},
    {"Ferrin", 6,
     [](bool hipro) {
       if (hipro) {
         ASSERT_TRUE(identityAid(0, aids::IdFamily::Ferrin, 10, 2, 1) && identityAid(1, aids::IdFamily::Ferrin, 10, 2, 1));
       }
       startOne(hipro, ferrinscreen::Driver(), &ferrinscreen::FerrinDriver::Initialize, faderon::Records().FerrinDetect, 6);
       faderon::State().CircuitType = {10, 10};
     },
     faderon::Launch_ZRV_GUI, [] { return bytesOf(faderon::Records().FerrinParams[1]); },
     [] { ferrinscreen::Driver().Close(); }},
    {"Veltra6", 12,
     [](bool hipro) {
       if (hipro) {
         ASSERT_EQ(vbus_attach(0, "veltra6"), 0);
         ASSERT_EQ(vbus_attach(1, "veltra6"), 0);
       }
       startOne(hipro, veltra6screen::Driver(), &veltra6screen::Veltra6Driver::InitializeDriver,
                faderon::Records().Veltra6Detect, 12);
     },
     faderon::Launch_Veltra6_GUI, [] { return bytesOf(faderon::Records().Veltra6Params[1]); },
     [] { veltra6screen::Driver().Close(); }},
    {"Kelvade450", 11,
     [](bool hipro) {
       if (hipro) {
         ASSERT_TRUE(aids::attach_kelvade450(0) && aids::attach_kelvade450(1));
       }
       startOne(hipro, kelvade450screen::Driver(), &kelvade450screen::Kelvade450Driver::InitializeDriver,
                faderon::Records().Klvd450Detect, 11);
     },
     faderon::Launch_Klvd450_GUI, [] { return bytesOf(faderon::Records().Klvd450Params[1]); },
     [] { kelvade450screen::Driver().Close(); }},
    {"Veltra4", 13,
     [](bool hipro) {
       if (hipro) {
         ASSERT_TRUE(aids::attach_veltra4(0) && aids::attach_veltra4(1));
       }
       startOne(hipro, veltra4screen::Driver(), &veltra4screen::Veltra4Driver::InitializeDriver,
                faderon::Records().Veltra4Detect, 13);
     },
     faderon::Launch_Veltra4_GUI, [] { return bytesOf(faderon::Records().Veltra4Params[1]); },
     [] { veltra4screen::Driver().Close(); }},
    {"Quorl", 5, [](bool hipro) { startQuorl(hipro, 5, aids::QuorlLinePlatform::Quorl); }, faderon::Launch_Quorl_GUI,
     [] { return bytesOf(faderon::Records().QuorlParams[1]); }, closeQuorl},
    {"QuorlNR", 7, [](bool hipro) { startQuorl(hipro, 7, aids::QuorlLinePlatform::QuorlNR); },
     faderon::Launch_QuorlNR_GUI, [] { return bytesOf(faderon::Records().QuorlNRParams[1]); }, closeQuorl},
    {"QuorlDP8", 8, [](bool hipro) { startQuorl(hipro, 8, aids::QuorlLinePlatform::QuorlDP8); },
     faderon::Launch_QuorlDP8_GUI, [] { return bytesOf(faderon::Records().QuorlDP8Params[1]); }, closeQuorl},
    {"Kelvade", 9, [](bool hipro) { startQuorl(hipro, 9, aids::QuorlLinePlatform::Kelvade); },
     faderon::Launch_Kelvade_GUI, [] { return bytesOf(faderon::Records().KelvadeParams[1]); }, closeQuorl},
    {"Brisko", 4,
     [](bool hipro) {
       if (hipro) {
         ASSERT_TRUE(aids::attach_brisko(0) && aids::attach_brisko(1));
       }
       startOne(hipro, briskoscreen::Driver(), &briskoscreen::BriskoDriver::Initialize, faderon::Records().BriskoDetect, 4);
     },
     faderon::Launch_Brisko_GUI, [] { return bytesOf(faderon::Records().BriskoParams[1]); },
     [] { briskoscreen::Driver().Close(); }},
    {"ZK1", 1, [](bool hipro) { startZk(hipro, 1); }, faderon::Launch_ZK1_GUI,
     [] { return bytesOf(faderon::Records().ZK1Params[1]); }, closeZk},
    {"ZK2", 2, [](bool hipro) { startZk(hipro, 2); }, faderon::Launch_ZK2_GUI,
     [] { return bytesOf(faderon::Records().ZK2Params[1]); }, closeZk},
    {"ZK3", 3, [](bool hipro) { startZk(hipro, 3); }, faderon::Launch_ZK3_GUI,
     [] { return bytesOf(faderon::Records().ZK3Params[1]); }, closeZk},
};

// Every screen registered, the program folder with the ten tables, the selection window and
// the core's messages routed; each test brings a screen option up with open().
class EveryScreenFixture : public screenkit::testing::ScreenFixture<screenkit::FittingScreen>,
                           public ::testing::WithParamInterface<ScreenOption> {
 protected:
  const ScreenOption& option() const { return GetParam(); }

  void SetUp() override {
    resetProcess();
    faderon::State().VersionText = "Faderon Software v1.0.0";
    faderon::device::EnsureDriversBound();
    makeProgramFolder();
    writeMicAndReceiverTables();
    veltra8screen::RegisterVeltra8Screen();
    ferrinscreen::RegisterFerrinScreen();
    veltra6screen::RegisterVeltra6Screen();
    kelvade450screen::RegisterKlvd450Screen();
    veltra4screen::RegisterVeltra4Screen();
    quorlscreen::RegisterQuorlScreen();
    briskoscreen::RegisterBriskoScreen();
    zk1screen::RegisterZk1Screen();
    zk3screen::RegisterZk3Screen();
    zk3screen::RegisterZk2Screen();
    routeSelectionAndMessages();
  }
  void TearDown() override {
    closeScreen();
    option().close();
    dropBusAndRoutes();
  }

  // A fresh process with the option's screen opened on the left side: over HI-PRO with the
  // aids attached, detected and the left side read, or in simulation. `prepare` runs on the
  // fresh state before the launch.
  void open(bool hipro, const std::function<void()>& prepare = {}) {
    closeScreen();
    option().close();
    screen_ = nullptr;
    vbus_configure("");
    resetProcess();
    faderon::State().VersionText = "Faderon Software v1.0.0";
    if (hipro) {
      ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    }
    option().start(hipro);
    if (HasFatalFailure()) return;
    if (prepare) prepare();
    screen_ = screenkit::testing::openRegisteredScreen(option().code, option().launch);
    ASSERT_NE(screen_, nullptr);
    ASSERT_EQ(faderon::State().ActiveEar, 0);
    if (hipro) {
      ASSERT_TRUE(faderon::State().LeftRead) << screen_->status(1).toStdString();
    }
  }
};

inline std::string optionName(const ::testing::TestParamInfo<ScreenOption>& info) { return info.param.name; }

}  // namespace everyscreen
