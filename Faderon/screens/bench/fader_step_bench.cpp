// One fader step on the eight-channel screens (Veltra8 with its driver, Ferrin with its
// driver stand-in): the record written, the response model computed, the response graph and
// the input/output graph (one model run per input level) redrawn and the window repainted,
// against 1 ms; and the model runs of one step alone, against 1 ms. Runs offscreen in
// simulation.
#include <benchmark/benchmark.h>

#include "faderon/ui/launchers.h"
#include "ferrin_screen/ferrin_driver.h"
#include "ferrin_screen/main_zrv_gui.h"
#include "formkit/testing.h"
#include "screenkit/graphs/io_graph.h"
#include "screenkit/testing/screen_bench.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "veltra8_screen/veltra8_driver.h"

namespace {

namespace st = screenkit::testing;

const bool kEnvironment = st::setUpBenchEnvironment({"Mic Models", "Rec Models"});

enum class Platform { Veltra8, Ferrin };

screenkit::EightChannelScreen* OpenInSimulation(Platform platform) {
  st::startSimulatedSession();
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

void Step(benchmark::State& state, fk::Fader* fader, int a, int b) {
  st::measureStep(state, [&](bool up) { fader->setValue(up ? b : a); });
}

// An equaliser band one step up or down.
void BM_EqualiserStepRefreshesModelAndGraphs(benchmark::State& state, Platform platform) {
  fk::ScopedScript script;
  auto* screen = OpenInSimulation(platform);
  Step(state, screen->vsldEQ[5], 10, 11);
  st::closeScreen(screen);
}
BENCHMARK_CAPTURE(BM_EqualiserStepRefreshesModelAndGraphs, Veltra8, Platform::Veltra8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EqualiserStepRefreshesModelAndGraphs, Ferrin, Platform::Ferrin)->Unit(benchmark::kMillisecond);

// A compression ratio one step, in the gain display.
void BM_RatioStepInGainDisplay(benchmark::State& state, Platform platform) {
  fk::ScopedScript script;
  auto* screen = OpenInSimulation(platform);
  screen->OptGraphGain[0]->setValue(true);
  Step(state, screen->vsldCR[4], 6, 7);
  st::closeScreen(screen);
}
BENCHMARK_CAPTURE(BM_RatioStepInGainDisplay, Veltra8, Platform::Veltra8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RatioStepInGainDisplay, Ferrin, Platform::Ferrin)->Unit(benchmark::kMillisecond);

// The model runs of one step: the input level's, then one per input/output level.
void BM_ModelRunsOfOneStep(benchmark::State& state, Platform platform) {
  fk::ScopedScript script;
  auto* screen = OpenInSimulation(platform);
  for (auto _ : state) {
    screen->modeller(screen->InputLevel);
    for (int k = 0; k < screenkit::graphs::kIoLevels; ++k) screen->modeller(static_cast<int16_t>(30 + 5 * k));
  }
  state.counters["model_budget_ms"] = 1;
  st::closeScreen(screen);
}
BENCHMARK_CAPTURE(BM_ModelRunsOfOneStep, Veltra8, Platform::Veltra8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ModelRunsOfOneStep, Ferrin, Platform::Ferrin)->Unit(benchmark::kMicrosecond);

}  // namespace
