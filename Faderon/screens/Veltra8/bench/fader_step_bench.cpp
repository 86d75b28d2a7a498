// One fader step on the Veltra8 screen: the record written, the response model computed, the
// response graph and the input/output graph (121 model runs) redrawn, against a 16 ms frame.
// Runs offscreen in simulation with the real Veltra8 driver.
#include <benchmark/benchmark.h>

#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "veltra8_screen/veltra8_driver.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace veltra8screen;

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

Main_Veltra8_GUI* OpenInSimulation() {
  fk::ensureApplication();
  screenkit::setShowSelection([] {});  // closing the screen shows no selection window here
  faderon::State() = faderon::ProcessState{};
  faderon::Records() = faderon::RecordSets{};
  auto& s = faderon::State();
  s.SimulationMode = true;
  s.Active_Programmer = 2;
  s.LeftPresent = s.RightPresent = true;
  s.FaderonPositionX = s.FaderonPositionY = faderon::kNoPosition;
  Driver().Set_interface_type(2);
  Driver().InitializeDriver();
  RegisterVeltra8Screen();
  faderon::Launch_Veltra8_GUI();
  return Veltra8Screen();
}

void Step(benchmark::State& st, fk::Fader* fader, int a, int b) {
  int v = a;
  for (auto _ : st) {
    v = v == a ? b : a;
    fader->setValue(v);  // change handler: record, model, both graphs, notice
  }
  st.counters["frame_budget_ms"] = 16;
  st.SetItemsProcessed(st.iterations());
}

// An equaliser band one step up or down.
void BM_EqualiserStepRefreshesModelAndGraphs(benchmark::State& st) {
  fk::ScopedScript script;
  Main_Veltra8_GUI* screen = OpenInSimulation();
  Step(st, screen->vsldEQ[5], 10, 11);
  screen->unload();
  fk::processEvents();
}
BENCHMARK(BM_EqualiserStepRefreshesModelAndGraphs)->Unit(benchmark::kMillisecond);

// A compression ratio one step, in the gain display.
void BM_RatioStepInGainDisplay(benchmark::State& st) {
  fk::ScopedScript script;
  Main_Veltra8_GUI* screen = OpenInSimulation();
  screen->OptGraphGain[0]->setValue(true);
  Step(st, screen->vsldCR[4], 6, 7);
  screen->unload();
  fk::processEvents();
}
BENCHMARK(BM_RatioStepInGainDisplay)->Unit(benchmark::kMillisecond);

}  // namespace
