// One fader step on the ZK1 screen: the record written, the model step and both graphs (16
// model runs), against a 16 ms frame; and the model step alone against its 1 ms goal.
// Offscreen in simulation with the ZKdriver library as Faderon loads it.
#include <benchmark/benchmark.h>

#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "screenkit/zk/zk_entries.h"
#include "zk1_screen/main_zk1_gui.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace zk1screen;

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

Main_ZK1_GUI* OpenInSimulation() {
  fk::ensureApplication();
  screenkit::setShowSelection([] {});
  faderon::State() = faderon::ProcessState{};
  faderon::Records() = faderon::RecordSets{};
  auto& s = faderon::State();
  s.SimulationMode = true;
  s.Active_Programmer = 2;
  s.LeftPresent = s.RightPresent = true;
  s.FaderonPositionX = s.FaderonPositionY = faderon::kNoPosition;
  screenkit::zkDriver().ZK_set_interface_type(2);
  screenkit::zkDriver().ZK_initialize();
  RegisterZk1Screen();
  faderon::Launch_ZK1_GUI();
  return Zk1Screen();
}

void Close(Main_ZK1_GUI* screen) {
  screen->unload();
  fk::processEvents();
}

// An equaliser band one step up or down: model step and both graphs.
void BM_Zk1EqualiserStep(benchmark::State& st) {
  fk::ScopedScript script;
  Main_ZK1_GUI* screen = OpenInSimulation();
  fk::Fader* band = screen->SldrEQ[20];
  int v = 5;
  for (auto _ : st) {
    v = v == 5 ? 6 : 5;
    band->setValue(v);
  }
  st.counters["frame_budget_ms"] = 16;
  Close(screen);
}
BENCHMARK(BM_Zk1EqualiserStep)->Unit(benchmark::kMillisecond);

// The model step alone: records handed to the driver and the response computed.
void BM_Zk1ModelStep(benchmark::State& st) {
  fk::ScopedScript script;
  Main_ZK1_GUI* screen = OpenInSimulation();
  for (auto _ : st) screen->modeller(screen->InputLevel);
  st.counters["goal_ms"] = 1;
  Close(screen);
}
BENCHMARK(BM_Zk1ModelStep)->Unit(benchmark::kMillisecond);

}  // namespace
