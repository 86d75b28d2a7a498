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
#include "faderon_device/binding.h"
#include "faderon_device/device.h"
#include "screenkit/testing/screen_fixture.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

namespace briskoscreen::testsupport {

// The real driver's entries with some replaced by a test's own functions (the binding forgets
// them at UnbindDrivers).
inline void substituteEntries(std::initializer_list<std::pair<const char*, void*>> replaced) {
  using faderon::device::DriverId;
  faderon::device::EnsureDriversBound();
  faderon::device::EntryTable t;
  for (const char* name :
       {"Brisko_Initialize", "Brisko_Close", "Brisko_Set_interface_type", "Brisko_Set_RL_channel", "Brisko_Detect",
        "Brisko_Read", "Brisko_Load", "Brisko_Lock", "Brisko_Get_params", "Brisko_Set_params", "Brisko_Get_config",
        "Brisko_Set_config", "Brisko_Audio_on", "Brisko_Set_active_program", "Brisko_Get_active_program",
        "Brisko_Set_mic_response", "Brisko_Set_rec_response", "Brisko_Get_FR_array"})
    t.Set(name, faderon::device::detail::FindEntry(DriverId::Brisko, name));
  for (const auto& [name, entry] : replaced) t.Set(name, entry);
  faderon::device::SubstituteDriver(DriverId::Brisko, std::move(t));
}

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
    faderon::device::UnbindDrivers();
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
