// One fader step on the Brisko screen: the record written, the model step, the response graph
// and the input/output graph redrawn and the window repainted, against the step's 1 ms goal
// (also in the 50/80 display); and the model step alone against its own 1 ms goal. Offscreen
// in simulation with the real driver.
#include "brisko_screen/brisko_driver.h"
#include "brisko_screen/main_brisko_gui.h"
#include "faderon/ui/launchers.h"
#include "screenkit/testing/screen_bench.h"

namespace {

using namespace briskoscreen;
namespace st = screenkit::testing;

const bool kEnvironment = st::setUpBenchEnvironment();

Main_Brisko_GUI* OpenInSimulation() {
  st::startSimulatedSession();
  Driver().Set_interface_type(2);
  Driver().Initialize();
  RegisterBriskoScreen();
  faderon::Launch_Brisko_GUI();
  return BriskoScreen();
}

// An equaliser band one step up or down: model step and both graphs.
void BM_BriskoEqualiserStep(benchmark::State& state) {
  fk::ScopedScript script;
  Main_Brisko_GUI* screen = OpenInSimulation();
  st::measureFaderStep(state, screen, screen->vsldEQ[5], 14);
}
BENCHMARK(BM_BriskoEqualiserStep)->Unit(benchmark::kMillisecond);

// The same in the 50/80 display, whose response graph runs the model at both levels.
void BM_BriskoEqualiserStep5080(benchmark::State& state) {
  fk::ScopedScript script;
  Main_Brisko_GUI* screen = OpenInSimulation();
  fk::clickAsUser(screen->Toolbar1, QStringLiteral("50_80"));
  st::measureFaderStep(state, screen, screen->vsldEQ[5], 14);
}
BENCHMARK(BM_BriskoEqualiserStep5080)->Unit(benchmark::kMillisecond);

// The model step alone: records handed to the driver and the response computed.
void BM_BriskoModelStep(benchmark::State& state) {
  fk::ScopedScript script;
  st::measureModelStep(state, OpenInSimulation());
}
BENCHMARK(BM_BriskoModelStep)->Unit(benchmark::kMillisecond);

}  // namespace
