// One fader step on the eight-channel screens (Veltra8 with its driver, Ferrin with its
// driver stand-in): the record written, the response model computed, the response graph and
// the input/output graph (one model run per input level) redrawn, against a 16 ms frame; and
// the model runs of one step alone, against 1 ms. Runs offscreen in simulation.
#include <benchmark/benchmark.h>

#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_records/record_sets.h"
#include "ferrin_screen/ferrin_driver.h"
#include "ferrin_screen/main_zrv_gui.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "screenkit/graphs/io_graph.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "veltra8_screen/veltra8_driver.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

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

enum class Platform { Veltra8, Ferrin };

screenkit::EightChannelScreen* OpenInSimulation(Platform platform) {
  fk::ensureApplication();
  screenkit::setShowSelection([] {});  // closing the screen shows no selection window here
  faderon::State() = faderon::ProcessState{};
  faderon::Records() = faderon::RecordSets{};
  auto& s = faderon::State();
  s.SimulationMode = true;
  s.Active_Programmer = 2;
  s.LeftPresent = s.RightPresent = true;
  s.FaderonPositionX = s.FaderonPositionY = faderon::kNoPosition;
  if (platform == Platform::Veltra8) {
    veltra8screen::Driver().Set_interface_type(2);
    veltra8screen::Driver().InitializeDriver();
    veltra8screen::RegisterVeltra8Screen();
    faderon::Launch_Veltra8_GUI();
    return veltra8screen::Veltra8Screen();
  }
  ferrinscreen::Driver().Set_interface_type(2);
  ferrinscreen::Driver().Initialize();
  ferrinscreen::RegisterFerrinScreen();
  faderon::Launch_ZRV_GUI();
  return ferrinscreen::FerrinScreen();
}

void Close(screenkit::EightChannelScreen* screen) {
  screen->unload();
  fk::processEvents();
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
void BM_EqualiserStepRefreshesModelAndGraphs(benchmark::State& st, Platform platform) {
  fk::ScopedScript script;
  auto* screen = OpenInSimulation(platform);
  Step(st, screen->vsldEQ[5], 10, 11);
  Close(screen);
}
BENCHMARK_CAPTURE(BM_EqualiserStepRefreshesModelAndGraphs, Veltra8, Platform::Veltra8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EqualiserStepRefreshesModelAndGraphs, Ferrin, Platform::Ferrin)->Unit(benchmark::kMillisecond);

// A compression ratio one step, in the gain display.
void BM_RatioStepInGainDisplay(benchmark::State& st, Platform platform) {
  fk::ScopedScript script;
  auto* screen = OpenInSimulation(platform);
  screen->OptGraphGain[0]->setValue(true);
  Step(st, screen->vsldCR[4], 6, 7);
  Close(screen);
}
BENCHMARK_CAPTURE(BM_RatioStepInGainDisplay, Veltra8, Platform::Veltra8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RatioStepInGainDisplay, Ferrin, Platform::Ferrin)->Unit(benchmark::kMillisecond);

// The model runs of one step: the input level's, then one per input/output level.
void BM_ModelRunsOfOneStep(benchmark::State& st, Platform platform) {
  fk::ScopedScript script;
  auto* screen = OpenInSimulation(platform);
  for (auto _ : st) {
    screen->modeller(screen->InputLevel);
    for (int k = 0; k < screenkit::graphs::kIoLevels; ++k) screen->modeller(static_cast<int16_t>(30 + 5 * k));
  }
  st.counters["model_budget_ms"] = 1;
  Close(screen);
}
BENCHMARK_CAPTURE(BM_ModelRunsOfOneStep, Veltra8, Platform::Veltra8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ModelRunsOfOneStep, Ferrin, Platform::Ferrin)->Unit(benchmark::kMicrosecond);

}  // namespace
