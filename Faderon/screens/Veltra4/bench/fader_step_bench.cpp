// One fader step on the Veltra4 screen: the record written, the model step, the response
// graph and the input/output graph redrawn, against a 16 ms frame; and the model step alone
// against its 1 ms goal. Offscreen in simulation with the real Veltra4 driver.
#include <benchmark/benchmark.h>

#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "veltra4_screen/veltra4_driver.h"
#include "veltra4_screen/main_veltra4_gui.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace veltra4screen;

const bool kEnvironment = [] {
  static std::string base = "/tmp/faderon-bench-" + std::to_string(getpid());
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  setenv("FADERON_CLOCK", "virtual", 0);
  std::filesystem::create_directories(base + "/program");
  setenv("FADERON_PROGRAM_DIR", (base + "/program").c_str(), 1);
  return true;
}();

Main_Veltra4_GUI* OpenInSimulation() {
  fk::ensureApplication();
  screenkit::setShowSelection([] {});
  faderon::State() = faderon::ProcessState{};
  faderon::Records() = faderon::RecordSets{};
  auto& s = faderon::State();
  s.SimulationMode = true;
  s.Active_Programmer = 2;
  s.LeftPresent = s.RightPresent = true;
  s.FaderonPositionX = s.FaderonPositionY = faderon::kNoPosition;
  Driver().Set_interface_type(2);
  Driver().InitializeDriver();
  RegisterVeltra4Screen();
  faderon::Launch_Veltra4_GUI();
  return Veltra4Screen();
}

void Close(Main_Veltra4_GUI* screen) {
  screen->unload();
  fk::processEvents();
}

// An equaliser band one step up or down: model step and both graphs.
void BM_Veltra4EqualiserStep(benchmark::State& st) {
  fk::ScopedScript script;
  Main_Veltra4_GUI* screen = OpenInSimulation();
  fk::Fader* band = screen->vsldEQ[5];
  int v = 14;
  for (auto _ : st) {
    v = v == 14 ? 15 : 14;
    band->setValue(v);
  }
  st.counters["frame_budget_ms"] = 16;
  Close(screen);
}
BENCHMARK(BM_Veltra4EqualiserStep)->Unit(benchmark::kMillisecond);

// The model step alone: records handed to the driver and the response computed.
void BM_Veltra4ModelStep(benchmark::State& st) {
  fk::ScopedScript script;
  Main_Veltra4_GUI* screen = OpenInSimulation();
  for (auto _ : st) screen->modeller(screen->InputLevel);
  st.counters["goal_ms"] = 1;
  Close(screen);
}
BENCHMARK(BM_Veltra4ModelStep)->Unit(benchmark::kMillisecond);

}  // namespace
