// One fader step on the Veltra4 screen: the record written, the model step, the response
// graph and the input/output graph redrawn and the window repainted, against the step's 1 ms
// goal (an equaliser band in each curve mode, the input level, and a step that moves the
// response graph's scale); and the model step alone against its own 1 ms goal. Offscreen in
// simulation with the real Veltra4 driver.
#include "faderon/ui/launchers.h"
#include "screenkit/testing/screen_bench.h"
#include "veltra4_screen/main_veltra4_gui.h"
#include "veltra4_screen/veltra4_driver.h"

namespace {

using namespace veltra4screen;
namespace st = screenkit::testing;

const bool kEnvironment = st::setUpBenchEnvironment();

Main_Veltra4_GUI* OpenInSimulation() {
  st::startSimulatedSession();
  Driver().Set_interface_type(2);
  Driver().InitializeDriver();
  RegisterVeltra4Screen();
  faderon::Launch_Veltra4_GUI();
  return Veltra4Screen();
}

// An equaliser band one step up or down: model step and both graphs.
void BM_Veltra4EqualiserStep(benchmark::State& state) {
  fk::ScopedScript script;
  Main_Veltra4_GUI* screen = OpenInSimulation();
  st::measureFaderStep(state, screen, screen->vsldEQ[5], 14);
}
BENCHMARK(BM_Veltra4EqualiserStep)->Unit(benchmark::kMillisecond);

// The same in multi-curve mode with the response at input 50 saved: two curves choose the scale.
void BM_Veltra4EqualiserStepMultiCurve(benchmark::State& state) {
  fk::ScopedScript script;
  Main_Veltra4_GUI* screen = OpenInSimulation();
  fk::clickAsUser(screen->Toolbar1, QStringLiteral("multicurve"));
  fk::clickAsUser(screen->Toolbar1, QStringLiteral("savecurve"));
  st::measureFaderStep(state, screen, screen->vsldEQ[5], 14);
}
BENCHMARK(BM_Veltra4EqualiserStepMultiCurve)->Unit(benchmark::kMillisecond);

// The same in the 50/80 display: the model runs at both levels, both responses choose the scale.
void BM_Veltra4EqualiserStep5080(benchmark::State& state) {
  fk::ScopedScript script;
  Main_Veltra4_GUI* screen = OpenInSimulation();
  fk::clickAsUser(screen->Toolbar1, QStringLiteral("50_80"));
  st::measureFaderStep(state, screen, screen->vsldEQ[5], 14);
}
BENCHMARK(BM_Veltra4EqualiserStep5080)->Unit(benchmark::kMillisecond);

// The input level one step, 50 and 55 dB SPL: the model step and both graphs.
void BM_Veltra4InputLevelStep(benchmark::State& state) {
  fk::ScopedScript script;
  Main_Veltra4_GUI* screen = OpenInSimulation();
  st::measureFaderStep(state, screen, screen->InputLevelFader, 4);
}
BENCHMARK(BM_Veltra4InputLevelStep)->Unit(benchmark::kMillisecond);

// A step that moves the response graph's scale each time: the input level between 30 dB SPL
// (scale 120..20) and 35 (130..30), alone (0) and with a curve saved at input 100 (1).
void BM_Veltra4ScaleMovingStep(benchmark::State& state) {
  fk::ScopedScript script;
  Main_Veltra4_GUI* screen = OpenInSimulation();
  if (state.range(0) != 0) {
    fk::clickAsUser(screen->Toolbar1, QStringLiteral("multicurve"));
    screen->InputLevelFader->setValue(14);
    fk::clickAsUser(screen->Toolbar1, QStringLiteral("savecurve"));
  }
  st::measureFaderStep(state, screen, screen->InputLevelFader, 0);
}
BENCHMARK(BM_Veltra4ScaleMovingStep)->ArgName("saved")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The model step alone: records handed to the driver and the response computed.
void BM_Veltra4ModelStep(benchmark::State& state) {
  fk::ScopedScript script;
  st::measureModelStep(state, OpenInSimulation());
}
BENCHMARK(BM_Veltra4ModelStep)->Unit(benchmark::kMillisecond);

}  // namespace
