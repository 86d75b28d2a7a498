// One fader step on the Veltra6 screen in each view: the record written, the model step (in
// the High/Low view with the driver's read-back and the range display's two model runs), the
// response graph and the input/output graph redrawn, against a 16 ms frame; and the model
// step alone against its 1 ms goal. Offscreen in simulation with the real Veltra6 driver.
#include <benchmark/benchmark.h>

#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra6_screen/veltra6_driver.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace veltra6screen;

const bool kEnvironment = [] {
  static std::string base = "/tmp/faderon-bench-" + std::to_string(getpid());
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  setenv("FADERON_CLOCK", "virtual", 0);
  std::filesystem::create_directories(base + "/program/Mic Models");
  std::filesystem::create_directories(base + "/program/Rec Models");
  setenv("FADERON_PROGRAM_DIR", (base + "/program").c_str(), 1);
  return true;
}();

// The screen open in simulation in the Classic (0) or High/Low (1) view, single-curve mode.
Main_Veltra6_GUI* OpenInSimulation(bool highLow) {
  fk::ensureApplication();
  screenkit::setShowSelection([] {});
  faderon::State() = faderon::ProcessState{};
  faderon::Records() = faderon::RecordSets{};
  auto& s = faderon::State();
  s.SimulationMode = true;
  s.Active_Programmer = 2;
  s.LeftPresent = s.RightPresent = true;
  s.useHighLowParadigm = highLow;
  s.HLgainValuesShowType = 1;
  s.FaderonPositionX = s.FaderonPositionY = faderon::kNoPosition;
  Driver().Set_interface_type(2);
  Driver().InitializeDriver();
  RegisterVeltra6Screen();
  faderon::Launch_Veltra6_GUI();
  Main_Veltra6_GUI* screen = Veltra6Screen();
  if (screen->Show5080) screen->pressKey(QStringLiteral("50_80"));
  return screen;
}

void Close(Main_Veltra6_GUI* screen) {
  screen->unload();
  fk::processEvents();
}

// An equaliser band one step up or down.
void BM_Veltra6EqualiserStep(benchmark::State& st) {
  fk::ScopedScript script;
  Main_Veltra6_GUI* screen = OpenInSimulation(st.range(0) != 0);
  fk::Fader* band = screen->vsldEQ[5];
  int v = 14;
  for (auto _ : st) {
    v = v == 14 ? 15 : 14;
    band->setValue(v);
  }
  st.counters["frame_budget_ms"] = 16;
  Close(screen);
}
BENCHMARK(BM_Veltra6EqualiserStep)->ArgName("highLow")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The model step alone: records handed to the driver (and read back in the High/Low view,
// with the range display) and the response computed.
void BM_Veltra6ModelStep(benchmark::State& st) {
  fk::ScopedScript script;
  Main_Veltra6_GUI* screen = OpenInSimulation(st.range(0) != 0);
  for (auto _ : st) screen->modeller(screen->InputLevel);
  st.counters["goal_ms"] = 1;
  Close(screen);
}
BENCHMARK(BM_Veltra6ModelStep)->ArgName("highLow")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
