// Beamtrim end to end offscreen: the real Veltra8 driver over the HI-PRO stand-in with a
// Veltra8 virtual aid (and the Ferrin stand-in with an identity aid), and the simulated
// analyzer on a pseudo-terminal reached through sweeplink32. The analyzer runs in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Ferrin.h"
#include "aids/identity_aid.h"
#include "aids/veltra8_aid.h"
#define VELTRA8_TYPES_ONLY
#include "Veltra8.h"
#include "beamtrim/drivers.h"
#include "beamtrim/frm_beamtrim.h"
#include "faderon/ui/message_boxes.h"
#include "devsim/analyzer.h"
#include "faderon/report.h"
#include "faderon_device/binding.h"
#include "ferrin.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "serialport/port_map.h"
#include "vbus/vbus.h"

namespace beamtrim {
namespace {

namespace fs = std::filesystem;
using faderon::device::DriverId;
using faderon::device::Entry;

std::vector<int16_t> Sweep(int16_t at500, int16_t at1000) {
  std::vector<int16_t> v(64, 6000);
  v[3] = at500;
  v[8] = at1000;
  return v;
}

class BeamtrimEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    faderon::RouteMessagesToMessageBoxes();
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    BindBeamtrimDrivers(std::getenv("FADERON_BIN_DIR"));
    script->clear();  // the drivers that are not installed were named
    sim.set_poll_interval_ms(10);
    ASSERT_TRUE(sim.start());
    const fs::path map = serialport::port_map_file();
    fs::create_directories(map.parent_path());
    std::ofstream(map) << "COM1 = " << sim.port_path() << "\n";
  }
  void TearDown() override {
    if (form && form->isLoaded()) form->unload();
    form.reset();
    sim.stop();
    faderon::SetMessageSink(nullptr);
    faderon::SetOkMessageSink(nullptr);
    faderon::device::UnbindDrivers();
    vbus_configure("");
  }
  void Start() {
    benchtools::BenchFileUtilities fu(benchtools::BenchTool::Beamtrim);
    const std::string path = SettingsFolder(fu) + "/Beamtrim.ini";
    settings = ReadSettings(fu, path);
    form = std::make_unique<frmBeamtrim>(settings, path);
    form->load();
    form->show();
    fk::processEvents();
  }
  // The command codes the analyzer took, without the link's own repeats, once at least
  // `count` have come (a command that is only sent goes out at the analyzer's next poll;
  // up to 20 s).
  std::vector<uint16_t> Codes(size_t count) {
    std::vector<uint16_t> codes;
    for (int tries = 0; tries < 2000; ++tries) {
      codes.clear();
      for (const auto& c : sim.commands())
        if (codes.empty() || codes.back() != c.code) codes.push_back(c.code);
      if (codes.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return codes;
  }
  // The Veltra8 aid's stored configuration, as the driver reads it back.
  veltra8::Veltra8_Config Stored(aids::Veltra8Aid* aid) {
    for (int w = 0; w < aids::Veltra8Aid::kWords; ++w) aid->set_ram(w, aid->stored(w));
    EXPECT_EQ(Entry<int16_t(int16_t)>(DriverId::Veltra8, "Read")(-1), 0);
    veltra8::Veltra8_Config c{};
    Entry<int16_t(int16_t, veltra8::Veltra8_Config*)>(DriverId::Veltra8, "Get_config")(1, &c);
    return c;
  }

  fk::ScopedScript script;
  devsim::AnalyzerSim sim;
  Settings settings;
  std::unique_ptr<frmBeamtrim> form;
};

TEST_F(BeamtrimEndToEnd, Veltra8OverHipro) {
  aids::Veltra8Aid* aid = aids::attach_veltra8(0);
  ASSERT_NE(aid, nullptr);
  Start();
  EXPECT_EQ(form->StatusBar1->text(2), "7000 Connected");
  EXPECT_EQ(Codes(4), (std::vector<uint16_t>{55, 28, 38, 59}));
  EXPECT_EQ(sim.commands().back().args, (std::vector<uint16_t>{14, 0}));
  // Every driver it binds is installed and opens the box.
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(form->StatusBar1->text(1), "Programmer Connected");

  script->clear();
  sim.queue_sweep(Sweep(8100, 8588));  // rear
  sim.queue_sweep(Sweep(8000, 8500));  // front
  form->cboPortSpacing->setListIndex(2);
  form->btnCalibrate->click();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(form->lblStatus->caption(), "Calibration Complete");
  EXPECT_EQ(form->lblCalInput->caption(), "1");
  EXPECT_EQ(form->lblCalFactor->caption(), "-0.9 dB");
  EXPECT_NE(form->prgWait->maximum(), 100);  // the waits fed the bar
  EXPECT_EQ(aid->locks(), 1);
  const veltra8::Veltra8_Config c = Stored(aid);
  EXPECT_EQ(c.Dir_Spacing, 2);
  EXPECT_EQ(c.Mic_Cal, 9);
  EXPECT_EQ(c.Cal_Input, 1);
}

TEST_F(BeamtrimEndToEnd, FailedFrontSweepLeavesTheAidAsItWas) {
  aids::Veltra8Aid* aid = aids::attach_veltra8(0);
  Start();
  int sweeps = 0;
  sim.set_handler([&](uint16_t code, const std::vector<uint16_t>&) -> std::vector<uint16_t> {
    if (code == 25 && ++sweeps == 2) return {0x8019, 1, 2, 3};  // no points
    if (code == 25) {
      std::vector<uint16_t> a(10, 0);
      a[0] = 0x8019;
      a.resize(74, 7000);
      return a;
    }
    return {static_cast<uint16_t>(0x8000 + code)};
  });
  std::vector<uint16_t> before;
  for (int w = 0; w < aids::Veltra8Aid::kWords; ++w) before.push_back(aid->stored(w));
  form->btnCalibrate->click();
  EXPECT_EQ(form->lblStatus->caption(), "Calibration Failed");
  EXPECT_EQ(sweeps, 2);
  std::vector<uint16_t> after;
  for (int w = 0; w < aids::Veltra8Aid::kWords; ++w) after.push_back(aid->stored(w));
  EXPECT_EQ(after, before);
  EXPECT_EQ(aid->locks(), 0);
}

TEST_F(BeamtrimEndToEnd, FerrinStandIn) {
  aids::IdentityValues v;
  v.chip = 10;
  v.major = 3;
  v.minor = 1;
  ASSERT_NE(aids::attach_identity_aid(0, aids::IdFamily::Ferrin, v), nullptr);
  // The stand-in linked into the test, so that its emulated aid can be looked at.
  faderon::device::EntryTable t;
#define FERRIN_ENTRY(name) t.Set(#name, reinterpret_cast<void*>(&name))
  FERRIN_ENTRY(Ferrin_Set_interface_type);
  FERRIN_ENTRY(Ferrin_Initialize);
  FERRIN_ENTRY(Ferrin_Close);
  FERRIN_ENTRY(Ferrin_Set_RL_channel);
  FERRIN_ENTRY(Ferrin_Read);
  FERRIN_ENTRY(Ferrin_Get_config);
  FERRIN_ENTRY(Ferrin_Get_params);
  FERRIN_ENTRY(Ferrin_Set_config);
  FERRIN_ENTRY(Ferrin_Set_params);
  FERRIN_ENTRY(Ferrin_SetToTest);
  FERRIN_ENTRY(Ferrin_Set_active_program);
  FERRIN_ENTRY(Ferrin_Load);
  FERRIN_ENTRY(Ferrin_Lock);
  FERRIN_ENTRY(Ferrin_Audio_on);
#undef FERRIN_ENTRY
  faderon::device::SubstituteDriver(DriverId::Ferrin, std::move(t));
  Start();
  sim.queue_sweep(Sweep(7000, 7000));  // rear
  sim.queue_sweep(Sweep(7120, 7120));  // front louder by 1.2 dB
  form->cboPortSpacing->setListIndex(7);
  form->btnCalibrate->click();
  EXPECT_EQ(form->lblStatus->caption(), "Calibration Complete");
  EXPECT_EQ(form->lblCalFactor->caption(), "-1.2 dB");
  const std::vector<uint8_t>& stored = ferrin_instance().aid(0).stored.configs.at(0);
  auto word = [&](size_t at) { return static_cast<int16_t>(stored[at] | stored[at + 1] << 8); };
  EXPECT_EQ(word(10), 7);   // Dir_Spacing
  EXPECT_EQ(word(34), 0);   // Cal_Input: front
  EXPECT_EQ(word(36), 12);  // Mic_Cal
  EXPECT_EQ(ferrin_instance().aid(0).locks, 1);
}

}  // namespace
}  // namespace beamtrim
