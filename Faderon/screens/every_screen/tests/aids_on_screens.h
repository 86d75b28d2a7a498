// How each fitting screen comes up for the tests of this folder: the aids of its platform on
// the bus over HI-PRO (or simulation), detected on both sides as the selection window leaves
// them, the screen opened by its launcher.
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
#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_device/binding.h"
#include "faderon_records/record_sets.h"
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
#include "vbus/vbus.h"
#include "zk1_screen/main_zk1_gui.h"
#include "zk3_screen/main_zk3_gui.h"

#include <cstdint>

namespace everyscreen {

using faderon::Records;
using faderon::State;

// Frames sent on the virtual bus since its counters were last reset.
inline uint64_t framesSent() {
  VbusCounters c{};
  vbus_counters(&c);
  return c.frames;
}

inline void registerScreens() {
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
}

// A driver started on programming interface `type` (0 HI-PRO, 2 simulation); over HI-PRO each
// side detected into its identity slot, the left side selected; both sides present.
template <class Drv, class Slots>
void startDriver(const Drv& d, int16_t (Drv::*start)() const, Slots& ids, int16_t code, int16_t type) {
  if (type == 0) {
    screenkit::testing::detectBothOn(d, start, ids, code);
    return;
  }
  ASSERT_EQ(d.Set_interface_type(type), 0);
  ASSERT_EQ((d.*start)(), 0);
  screenkit::testing::presentBoth(code);
}

// The serial number of the aids a case attaches (a manufacturer word of their identity), one
// per case: a stand-in library keeps an aid's memory by its identity for as long as it is
// loaded, so without it a case run after another in one process would read what the earlier
// case wrote (the Tamsel options share the Ferrin options' aid).
inline uint16_t& caseAidSerial() {
  static uint16_t serial = 0;
  return serial;
}

inline aids::IdentityAid* identityAid(int side, aids::IdFamily family, uint16_t chip, uint16_t major,
                                      uint16_t minor) {
  aids::IdentityValues v;
  v.chip = chip;
  v.major = major;
  v.minor = minor;
  v.manf_id = 0x21;
  v.manf_reserve[1] = caseAidSerial();
  return aids::attach_identity_aid(side, family, v);
}

inline aids::QuorlLinePlatform quorlAid(int16_t code) {
  switch (code) {
    case 7: return aids::QuorlLinePlatform::QuorlNR;
    case 8: return aids::QuorlLinePlatform::QuorlDP8;
    case 9: return aids::QuorlLinePlatform::Kelvade;
    default: return aids::QuorlLinePlatform::Quorl;
  }
}

constexpr faderon::device::DriverId kQuorlDrivers[] = {
    faderon::device::DriverId::Quorl, faderon::device::DriverId::QuorlNR, faderon::device::DriverId::QuorlDP8,
    faderon::device::DriverId::Kelvade};

// The Quorl line: over HI-PRO an aid of the platform with firmware `major` (0: the aid's own)
// on each side.
inline void startQuorl(int16_t code, int16_t type, uint16_t major = 0) {
  if (type == 0) {
    for (int side = 0; side < 2; ++side) {
      aids::QuorlLineAid* aid = aids::attach_quorl_line(side, quorlAid(code));
      ASSERT_TRUE(aid);
      if (major != 0) aid->identity().major = major;
    }
  }
  const auto& p = quorlscreen::platform_for(code);
  for (faderon::device::DriverId d : kQuorlDrivers) {
    ASSERT_EQ(faderon::device::BoundEntry<int16_t(int16_t)>(d, "Set_interface_type")(type), 0);
    ASSERT_EQ(faderon::device::BoundEntry<int16_t()>(d, "Initialize")(), 0);
  }
  if (type == 0) {
    for (int16_t side = 0; side < 2; ++side) {
      ASSERT_EQ(p.setSide(side), 0);
      int16_t aidMajor = 0, minor = 0;
      ASSERT_EQ(p.detect(side, aidMajor, minor), 0);
      State().AmpVersion[side * 2] = aidMajor;
      State().AmpVersion[side * 2 + 1] = minor;
    }
    ASSERT_EQ(p.setSide(0), 0);
  }
  screenkit::testing::presentBoth(code);
}

inline void closeQuorl() {
  for (faderon::device::DriverId d : kQuorlDrivers) faderon::device::BoundEntry<int16_t()>(d, "Close")();
}

// ZK1, ZK2 and ZK3 through the outside ZK drivers.
inline void startZk(int16_t code, int16_t type) {
  const auto& zk = screenkit::zkDriver();
  const auto& zk3 = screenkit::zk3Driver();
  if (type == 0) {
    const aids::IdFamily family =
        code == 1 ? aids::IdFamily::ZK1 : code == 2 ? aids::IdFamily::ZK2 : aids::IdFamily::ZK3;
    const uint16_t chip = code == 1 ? 2 : aids::family_default_chip(family);
    const uint16_t major = code == 1 ? 3 : code == 2 ? 2 : 4;
    const uint16_t minor = code == 1 ? 18 : 25;
    ASSERT_TRUE(identityAid(0, family, chip, major, minor) && identityAid(1, family, chip, major, minor));
  }
  ASSERT_EQ(zk.ZK_set_interface_type(type), 0);
  ASSERT_EQ(zk3.ZK3_set_interface_type(type), 0);
  ASSERT_EQ(zk.ZK_initialize(), 0);
  ASSERT_EQ(zk3.ZK3_initialize(), 0);
  if (type == 0) {
    for (int16_t side = 0; side < 2; ++side) {
      if (code == 3) {
        ASSERT_EQ(zk3.ZK3_set_RL_channel(side), 0);
        ASSERT_EQ(zk3.ZK3_detect(&Records().ZK3Detect[side]), 0);
      } else {
        ASSERT_EQ(zk.ZK_set_RL_channel(side), 0);
        if (code == 2) zk.ZK_set_platform_id(5);
        ASSERT_EQ(zk.ZK_detect(&Records().ZK1Detect[side]), 0);
        State().CircuitType[side] = code == 1 ? 2 : State().CircuitType[side];
      }
    }
    ASSERT_EQ(code == 3 ? zk3.ZK3_set_RL_channel(0) : zk.ZK_set_RL_channel(0), 0);
  }
  screenkit::testing::presentBoth(code);
}

inline void closeZk() {
  screenkit::zkDriver().ZK_close();
  screenkit::zk3Driver().ZK3_close();
}

// A platform's aids attached (over HI-PRO) and its driver started on programming interface
// `type` (0 HI-PRO, 2 simulation); in simulation the process is set as the selection window
// leaves it. A Quorl-line aid reports firmware `quorlMajor` (0: its own).
inline void startPlatform(int16_t code, int16_t type, uint16_t quorlMajor = 0) {
  if (type != 0) {
    State().SimulationMode = true;
    State().Active_Programmer = 2;
  }
  const bool aids = type == 0;
  switch (code) {
    case 14:
      if (aids) {
        ASSERT_TRUE(aids::attach_veltra8(0) && aids::attach_veltra8(1));
      }
      startDriver(veltra8screen::Driver(), &veltra8screen::Veltra8Driver::InitializeDriver, Records().Veltra8Detect,
                  code, type);
      break;
    case 6:
      if (aids) {
        ASSERT_TRUE(identityAid(0, aids::IdFamily::Ferrin, 10, 2, 1) && identityAid(1, aids::IdFamily::Ferrin, 10, 2, 1));
      }
      startDriver(ferrinscreen::Driver(), &ferrinscreen::FerrinDriver::Initialize, Records().FerrinDetect, code, type);
      State().CircuitType = {10, 10};
      break;
    case 12:
      if (aids) {
        ASSERT_EQ(vbus_attach(0, "veltra6"), 0);
        ASSERT_EQ(vbus_attach(1, "veltra6"), 0);
      }
      startDriver(veltra6screen::Driver(), &veltra6screen::Veltra6Driver::InitializeDriver, Records().Veltra6Detect,
                  code, type);
      break;
    case 11:
      if (aids) {
        ASSERT_TRUE(aids::attach_kelvade450(0) && aids::attach_kelvade450(1));
      }
      startDriver(kelvade450screen::Driver(), &kelvade450screen::Kelvade450Driver::InitializeDriver,
                  Records().Klvd450Detect, code, type);
      break;
    case 13:
      if (aids) {
        ASSERT_TRUE(aids::attach_veltra4(0) && aids::attach_veltra4(1));
      }
      startDriver(veltra4screen::Driver(), &veltra4screen::Veltra4Driver::InitializeDriver, Records().Veltra4Detect,
                  code, type);
      break;
    case 5:
    case 7:
    case 8:
    case 9: startQuorl(code, type, quorlMajor); break;
    case 4:
      if (aids) {
        ASSERT_TRUE(aids::attach_brisko(0) && aids::attach_brisko(1));
      }
      startDriver(briskoscreen::Driver(), &briskoscreen::BriskoDriver::Initialize, Records().BriskoDetect, code, type);
      break;
    case 1:
    case 2:
    case 3: startZk(code, type); break;
    default: FAIL() << "no platform " << code;
  }
}

inline void closePlatform(int16_t code) {
  switch (code) {
    case 14: veltra8screen::Driver().Close(); break;
    case 6: ferrinscreen::Driver().Close(); break;
    case 12: veltra6screen::Driver().Close(); break;
    case 11: kelvade450screen::Driver().Close(); break;
    case 13: veltra4screen::Driver().Close(); break;
    case 5:
    case 7:
    case 8:
    case 9: closeQuorl(); break;
    case 4: briskoscreen::Driver().Close(); break;
    case 1:
    case 2:
    case 3: closeZk(); break;
    default: break;
  }
}

// The selection window's launcher of a platform's screen.
inline void launch(int16_t code) {
  switch (code) {
    case 14: faderon::Launch_Veltra8_GUI(); break;
    case 6: faderon::Launch_ZRV_GUI(); break;
    case 12: faderon::Launch_Veltra6_GUI(); break;
    case 11: faderon::Launch_Klvd450_GUI(); break;
    case 13: faderon::Launch_Veltra4_GUI(); break;
    case 5: faderon::Launch_Quorl_GUI(); break;
    case 7: faderon::Launch_QuorlNR_GUI(); break;
    case 8: faderon::Launch_QuorlDP8_GUI(); break;
    case 9: faderon::Launch_Kelvade_GUI(); break;
    case 4: faderon::Launch_Brisko_GUI(); break;
    case 1: faderon::Launch_ZK1_GUI(); break;
    case 2: faderon::Launch_ZK2_GUI(); break;
    case 3: faderon::Launch_ZK3_GUI(); break;
    default: break;
  }
}

}  // namespace everyscreen
