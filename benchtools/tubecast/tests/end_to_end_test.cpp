// Tubecast end to end offscreen: the real Veltra8 driver over the HI-PRO stand-in with a
// Veltra8 virtual aid; the drivers that are not built answer 4.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "aids/veltra8_aid.h"
#include "devsim/analyzer.h"
#include "serialport/port_map.h"
#define VELTRA8_TYPES_ONLY
#include "Veltra8.h"
#include "faderon/report.h"
#include "faderon/ui/message_boxes.h"
#include "faderon_device/binding.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "tubecast/frm_tubecast.h"
#include "tubecast/general.h"
#include "tubecast/platforms.h"
#include "vbus/vbus.h"

namespace tubecast {
namespace {

namespace fs = std::filesystem;
using faderon::device::DriverId;
using faderon::device::Entry;

// Each test runs a real frm_Tubecast against the bound drivers with vbus configured, and TearDown
// undoes the bindings and sinks so none carries into the next test.
class TubecastEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    faderon::RouteMessagesToMessageBoxes();
    // Every vbus box is enabled; a nonzero result aborts the test before any driver is bound.
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    BindTubecastDrivers(std::getenv("FADERON_BIN_DIR"));
    // Drivers not built in this tree start and close as if no aid of theirs were there.
    for (const DriverRow& d : Drivers()) {
      if (faderon::device::DriverInstalled(d.id)) continue;
      faderon::device::EntryTable t;
      // Captureless lambdas converted with unary + give plain function pointers, which EntryTable
      // stores as void*.
      t.Set(d.setInterfaceType, reinterpret_cast<void*>(+[](int16_t) -> int16_t { return 0; }));
      for (const char* name : {d.initialize, d.close})
        t.Set(name, reinterpret_cast<void*>(+[]() -> int16_t { return 0; }));
      faderon::device::SubstituteDriver(d.id, std::move(t));
    }
    folder = fs::path(std::getenv("FADERON_TEST_TMP")) / "program";
    fs::create_directories(folder);
    // The folder handed to the form gets a mic1.txt holding a quoted name followed by 65 zero
    // lines, each CRLF terminated.
    std::ofstream mic(folder / "mic1.txt", std::ios::binary);
    mic << "\"Omni\"\r\n";
    for (int i = 0; i < 65; ++i) mic << "0\r\n";
  }
  void TearDown() override {
    // The form is unloaded while the drivers are still bound; only then are the sinks cleared and
    // the drivers unbound.
    if (form && form->isLoaded()) form->unload();
    form.reset();
    faderon::SetMessageSink(nullptr);
    faderon::SetOkMessageSink(nullptr);
    faderon::device::UnbindDrivers();
    vbus_configure("");
  }
  void Start() {
    form = std::make_unique<frm_Tubecast>(folder.string());
    form->load();
    form->show();
    fk::processEvents();
    // Messages raised while loading are discarded, so each test sees only those from its own
    // steps.
    script->clear();
  }
  // What the aid holds in its working memory, as the driver reads it back.
  veltra8::Veltra8_Params AidParams() {
    EXPECT_EQ(Entry<int16_t(int16_t)>(DriverId::Veltra8, "Read")(-1), 0);
    veltra8::Veltra8_Params p{};
    Entry<int16_t(int16_t, veltra8::Veltra8_Params*)>(DriverId::Veltra8, "Get_params")(1, &p);
    return p;
  }

  fk::ScopedScript script;
  fs::path folder;
  std::unique_ptr<frm_Tubecast> form;
};

TEST_F(TubecastEndToEnd, Veltra8OverHipro) {
  // An aid attached at index 0 is reported as the left hybrid once step 0 connects.
  ASSERT_NE(aids::attach_veltra8(0), nullptr);
  Start();
  form->Cmd_step[0]->click();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(form->ProgrammerStatus->fillColor(), fk::rgb(0, 255, 0));
  EXPECT_EQ(form->PgmrAndTestDeviceIndicatortext->caption(), "Programmer and Left Hybrid Connected");
  EXPECT_EQ(form->cmbHybridSelect->text(), "Veltra 8");
  EXPECT_TRUE(form->cmbHybridSelect->isVisible());
  const veltra8::Veltra8_Params p = AidParams();
  EXPECT_EQ(p.matrix_gain[0], 30);
  EXPECT_EQ(p.BEQ12_gain[0], 17);
  EXPECT_EQ(p.C8_TK[0], 2);
  // The flat-receiver model is drawn.
  EXPECT_GT(std::count(form->lastGraph.modelled.drawn.begin(), form->lastGraph.modelled.drawn.end(), true), 0);
  EXPECT_NE(form->globals().flatModelResponse, Curve{});
}

TEST_F(TubecastEndToEnd, NoAid) {
  Start();
  form->Cmd_step[0]->click();
  const QStringList shown = script->messages();
  ASSERT_GE(shown.size(), 2);
  // With no aid, the last two messages are the detection failure and then the connection error.
  EXPECT_EQ(shown[shown.size() - 2], "No Circuit Detected");
  EXPECT_TRUE(shown.back().startsWith("Connection to Hybrid fails. Error #"));
  // For "Connection to Hybrid fails. Error #7: text", section('#', 1) gives "7: text" and
  // section(':', 0, 0) gives "7".
  const int code = shown.back().section('#', 1).section(':', 0, 0).toInt();
  EXPECT_NE(code, 0);
  EXPECT_EQ(shown.back(), QStringLiteral("Connection to Hybrid fails. Error #%1: ").arg(code) +
                              QString::fromStdString(General::DriverErrorText(code)));
  EXPECT_EQ(form->ProgrammerStatus->fillColor(), fk::rgb(255, 0, 0));
  EXPECT_EQ(form->PgmrAndTestDeviceIndicatortext->caption(), "Unable to Connect");
}

TEST_F(TubecastEndToEnd, MatrixGainDialog) {
  aids::Veltra8Aid* aid = aids::attach_veltra8(0);
  ASSERT_NE(aid, nullptr);
  Start();
  form->Cmd_step[0]->click();
  ASSERT_EQ(form->globals().hybridConnectState, 1);
  form->Cmd_step[2]->click();
  formLoadFONIXData* d = form->dataEntry();
  ASSERT_NE(d, nullptr);
  auto open = [&] {
    d->AdjustGain->click();
    return d->volumeDialog();
  };
  dlgVolumeAdjust* v = open();
  // The slider shows the negated matrix gain: the aid's 30 appears as -30, the slider minimum (-47
  // dB) loads 47, and the maximum loads 0.
  EXPECT_EQ(v->sldrMatrixGain->value(), -30);
  EXPECT_EQ(v->lblDbValue->caption(), "-30 dB");
  v->sldrMatrixGain->setValue(v->sldrMatrixGain->min());
  EXPECT_EQ(v->lblDbValue->caption(), "-47 dB");
  v->OKButton->click();
  EXPECT_EQ(AidParams().matrix_gain[0], 47);
  v = open();
  v->sldrMatrixGain->setValue(v->sldrMatrixGain->max());
  v->OKButton->click();
  EXPECT_EQ(AidParams().matrix_gain[0], 0);
  // Cancel and the close box load nothing.
  std::vector<uint16_t> before;
  // A snapshot of every aid RAM word, compared after Cancel and the close box, shows that neither
  // wrote to the aid.
  for (int w = 0; w < aids::Veltra8Aid::kWords; ++w) before.push_back(aid->ram(w));
  v = open();
  v->sldrMatrixGain->setValue(-20);
  v->CancelButton->click();
  v = open();
  v->sldrMatrixGain->setValue(-10);
  v->close();
  fk::processEvents();
  std::vector<uint16_t> after;
  for (int w = 0; w < aids::Veltra8Aid::kWords; ++w) after.push_back(aid->ram(w));
  EXPECT_EQ(after, before);
  // The hybrid's cached matrix gain also stays at 0, the last value accepted with OK.
  EXPECT_EQ(form->hybrid().GetMatrixGain(0), 0);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(TubecastEndToEnd, SweepToReceiverTable) {
  ASSERT_NE(aids::attach_veltra8(0), nullptr);
  devsim::AnalyzerSim sim;
  sim.set_poll_interval_ms(10);
  ASSERT_TRUE(sim.start());
  const fs::path map = serialport::port_map_file();
  fs::create_directories(map.parent_path());
  // The port map routes COM1 to the simulator's serial port, so the form's analyzer traffic
  // reaches sim.
  std::ofstream(map) << "COM1 = " << sim.port_path() << "\n";
  std::vector<int16_t> sweep(64);
  // The queued sweep is 64 readings of 9000 + 1500*sin(i/9), for example 9000 at i = 0, ranging
  // between 7500 and 10500.
  for (int i = 0; i < 64; ++i) sweep[static_cast<size_t>(i)] = static_cast<int16_t>(9000 + 1500 * std::sin(i / 9.0));
  sim.queue_sweep(sweep);
  Start();
  form->Cmd_step[0]->click();
  form->Cmd_step[1]->click();
  formLoadFONIXData* d = form->dataEntry();
  ASSERT_NE(d, nullptr) << script->messages().join("|").toStdString();
  // Shortens the sweep's wait to 0.05 s for the test.
  d->sweepWaitSeconds = 0.05;
  script->clear();
  // Two prompts are scripted in order, OK then Yes, and exactly two messages are expected from the
  // sweep.
  script->answer(fk::MsgAnswer::OK);
  script->answer(fk::MsgAnswer::Yes);
  d->SetupRunSweep->click();
  EXPECT_EQ(script->messages().size(), 2);
  EXPECT_EQ(d->textFreqData[0]->text(), "90");
  const fs::path shots = fs::path(std::getenv("FADERON_BIN_DIR")).parent_path() / "screenshots";
  fs::create_directories(shots);
  // Screenshots are written to a screenshots folder next to FADERON_BIN_DIR, and each grabbed
  // window must report no layout faults.
  EXPECT_TRUE(fk::grabToPng(d, QString::fromStdString((shots / "tubecast_data_entry.png").string())));
  EXPECT_TRUE(fk::layoutFaults(d).isEmpty()) << fk::layoutFaults(d).join("|").toStdString();
  // Returning from data entry shows the main form again, with the new receiver table modelled and
  // the measured and difference curves present.
  d->commandReturn->click();
  fk::processEvents();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->LabelBlack->caption(), "Modeled Response using New Receiver Table");
  ASSERT_TRUE(form->lastGraph.measured);
  ASSERT_TRUE(form->lastGraph.difference);
  EXPECT_NE(form->receiverTable, (std::array<float, kGridPoints>{}));
  EXPECT_GT(std::count(form->lastGraph.modelled.drawn.begin(), form->lastGraph.modelled.drawn.end(), true), 0);
  EXPECT_TRUE(fk::grabToPng(form.get(), QString::fromStdString((shots / "tubecast_receiver_model.png").string())));
  EXPECT_TRUE(fk::layoutFaults(form.get()).isEmpty()) << fk::layoutFaults(form.get()).join("|").toStdString();
  // The form is unloaded and released while the simulator still runs, and the simulator is stopped
  // after that; TearDown then finds no form.
  form->unload();
  form.reset();
  sim.stop();
}

}  // namespace
}  // namespace tubecast
