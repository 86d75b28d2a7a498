// The configuration dialog's calibration change reaching the real Veltra8 driver (simulation)
// through the write guard, and the guard leaving the screen's record afterwards.
#include "veltra8_dialogs/frm_veltra8_config.h"

#include "faderon/state.h"
#include "faderon_device/binding.h"
#include "faderon_records/record_sets.h"

#include <formkit/testing.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace veltra8screen {
namespace {

using faderon::device::DriverId;
using faderon::device::Entry;
using veltra8::Veltra8_Config;

// The real Veltra8 driver in simulation, and its configuration entries.
class ConfigDialogDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    faderon::device::EnsureDriversBound();
    ASSERT_TRUE(faderon::device::DriverInstalled(DriverId::Veltra8));
    setConfig = Entry<int16_t(int16_t, const Veltra8_Config*)>(DriverId::Veltra8, "Set_config");
    getConfig = Entry<int16_t(int16_t, Veltra8_Config*)>(DriverId::Veltra8, "Get_config");
    ASSERT_EQ(Entry<int16_t(int16_t)>(DriverId::Veltra8, "Set_interface_type")(2), 0);
    ASSERT_EQ(Entry<int16_t()>(DriverId::Veltra8, "InitializeDriver")(), 0);
  }
  int16_t (*setConfig)(int16_t, const Veltra8_Config*) = nullptr;
  int16_t (*getConfig)(int16_t, Veltra8_Config*) = nullptr;
};

TEST_F(ConfigDialogDriver, CalibrationPassesTheGuardOnceThenTheDriverKeepsIt) {
  fk::ScopedScript script;
  auto side = Entry<int16_t(int16_t)>(DriverId::Veltra8, "Set_RL_channel");
  ASSERT_EQ(side(1), 0);

  faderon::ProcessState& s = faderon::State();
  s.SimulationMode = true;
  s.ActiveEar = 1;
  s.RLChannel = 1;
  Veltra8_Config& record = faderon::Records().Veltra8Config[1];
  ASSERT_EQ(getConfig(1, &record), 0);
  record.Mic_Cal = 4;
  record.Dir_Spacing = 3;

  // As the screen does in simulation: loading does nothing, the refresh hands the record over.
  ConfigScreenHooks hooks;
  hooks.Write_HA = [](int16_t) -> int16_t { return 0; };
  hooks.display_values = [&] { ASSERT_EQ(setConfig(1, &record), 0); };

  auto f = std::make_unique<frmVeltra8Config>(hooks);
  f->show();
  f->cbCalValue->setListIndex(25);  // -2.5 dB
  f->CmdCloseWindow->click();
  ASSERT_FALSE(f->isLoaded());
  EXPECT_EQ(record.test, 0);
  Veltra8_Config driver{};
  ASSERT_EQ(getConfig(1, &driver), 0);
  EXPECT_EQ(driver.Mic_Cal, 25);
  EXPECT_EQ(driver.Dir_Spacing, 3);

  // Without a calibration change in the dialog the record's calibration words stay out.
  record.Mic_Cal = 7;
  auto g = std::make_unique<frmVeltra8Config>(hooks);
  g->show();
  g->cboAS_Sens->setListIndex(0);
  g->CmdCloseWindow->click();
  ASSERT_EQ(getConfig(1, &driver), 0);
  EXPECT_EQ(driver.Mic_Cal, 25);
  EXPECT_EQ(driver.AD_Sens, 0);
  s.SimulationMode = false;
}

// Whatever the dialog lets through, the real driver takes: a value it would refuse is named
// by the dialog, never turned into a failed load.
TEST_F(ConfigDialogDriver, ValuesTheDriverRefusesAreStoppedByTheDialog) {
  fk::ScopedScript script;

  struct Case {
    const char* what;
    std::function<void(Veltra8_Config&)> set;
    std::function<void(frmVeltra8Config&)> mend;
  };
  const Case cases[] = {
      {"five programs", [](Veltra8_Config& c) { c.number_of_programs = 4; },
       [](frmVeltra8Config& f) { f.cboNumberPrograms->setListIndex(3); }},
      {"negative spacing", [](Veltra8_Config& c) { c.Dir_Spacing = -2; },
       [](frmVeltra8Config& f) { f.cboMicSpacing->setListIndex(0); }},
      {"negative noise level", [](Veltra8_Config& c) { c.Noise_Level = -1; },
       [](frmVeltra8Config& f) { f.cbNoise_Level->setListIndex(0); }},
  };
  faderon::ProcessState& s = faderon::State();
  s.ActiveEar = 1;
  s.RLChannel = 1;
  s.CurrentProgram = 0;
  Veltra8_Config& record = faderon::Records().Veltra8Config[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    script->clear();
    ASSERT_EQ(getConfig(1, &record), 0);
    c.set(record);
    std::vector<int16_t> loads;
    ConfigScreenHooks hooks;
    hooks.Write_HA = [&](int16_t) {
      loads.push_back(setConfig(1, &record));
      return loads.back();
    };
    auto f = std::make_unique<frmVeltra8Config>(hooks);
    f->show();
    f->CmdCloseWindow->click();
    EXPECT_TRUE(f->isLoaded());
    EXPECT_TRUE(loads.empty());
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_TRUE(script->messages()[0].contains("which the hearing aid does not accept"));
    c.mend(*f);
    f->CmdCloseWindow->click();
    EXPECT_FALSE(f->isLoaded());
    EXPECT_EQ(loads, std::vector<int16_t>{0});
  }
}

// The reserve words go back sign-widened (FFFF as -1); the driver takes them as the same
// 16-bit words, whatever the aid gave.
TEST_F(ConfigDialogDriver, ReserveWordsWithTheTopBitSetReachTheDriver) {
  fk::ScopedScript script;
  faderon::ProcessState& s = faderon::State();
  s.ActiveEar = 1;
  s.RLChannel = 1;
  s.CurrentProgram = 0;
  Veltra8_Config& record = faderon::Records().Veltra8Config[1];
  ASSERT_EQ(getConfig(1, &record), 0);
  record.MANF_reserve_1 = 0xFFFF;  // as read from an aid
  record.MANF_reserve_2 = 0x8000;

  std::vector<int16_t> loads;
  ConfigScreenHooks hooks;
  hooks.Write_HA = [&](int16_t) {
    loads.push_back(setConfig(1, &record));
    return loads.back();
  };
  auto f = std::make_unique<frmVeltra8Config>(hooks);
  f->show();
  EXPECT_EQ(f->TxtManfReserve[1]->text(), "FFFF");
  f->TxtManfReserve[3]->setText("C001");
  f->CmdCloseWindow->click();
  EXPECT_EQ(loads, std::vector<int16_t>{0});
  EXPECT_FALSE(f->isLoaded());
  EXPECT_TRUE(script->messages().isEmpty());
  Veltra8_Config driver{};
  ASSERT_EQ(getConfig(1, &driver), 0);
  EXPECT_EQ(driver.MANF_reserve_1 & 0xFFFF, 0xFFFF);
  EXPECT_EQ(driver.MANF_reserve_2 & 0xFFFF, 0x8000);
  EXPECT_EQ(driver.MANF_reserve_3 & 0xFFFF, 0xC001);
}

}  // namespace
}  // namespace veltra8screen
