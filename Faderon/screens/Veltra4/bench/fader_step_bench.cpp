// One fader step on the Veltra4 screen: the record written, the model step, the response
// graph and the input/output graph redrawn and the window repainted, against the step's 1 ms
// goal; and the model step alone against its own 1 ms goal. Offscreen in simulation with the
// real Veltra4 driver.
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

// The model step alone: records handed to the driver and the response computed.
void BM_Veltra4ModelStep(benchmark::State& state) {
  fk::ScopedScript script;
  st::measureModelStep(state, OpenInSimulation());
}
BENCHMARK(BM_Veltra4ModelStep)->Unit(benchmark::kMillisecond);

}  // namespace
