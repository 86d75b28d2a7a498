// One fader step on the Kelvade450 screen: the record written, the model step, the response
// graph and the input/output graph redrawn and the window repainted, against the step's 1 ms
// goal; and the model step alone against its own 1 ms goal. Offscreen in simulation with the
// real Kelvade450 driver.
#include "faderon/ui/launchers.h"
#include "kelvade450_screen/kelvade450_driver.h"
#include "kelvade450_screen/main_klvd450_gui.h"
#include "screenkit/testing/screen_bench.h"

namespace {

using namespace kelvade450screen;
namespace st = screenkit::testing;

const bool kEnvironment = st::setUpBenchEnvironment();

Main_Klvd450_GUI* OpenInSimulation() {
  st::startSimulatedSession();
  Driver().Set_interface_type(2);
  Driver().InitializeDriver();
  RegisterKlvd450Screen();
  faderon::Launch_Klvd450_GUI();
  return Klvd450Screen();
}

// An equaliser band one step up or down: model step and both graphs.
void BM_Klvd450EqualiserStep(benchmark::State& state) {
  fk::ScopedScript script;
  Main_Klvd450_GUI* screen = OpenInSimulation();
  st::measureFaderStep(state, screen, screen->vsldEQ[5], 14);
}
BENCHMARK(BM_Klvd450EqualiserStep)->Unit(benchmark::kMillisecond);

// The model step alone: records handed to the driver and the response computed.
void BM_Klvd450ModelStep(benchmark::State& state) {
  fk::ScopedScript script;
  st::measureModelStep(state, OpenInSimulation());
}
BENCHMARK(BM_Klvd450ModelStep)->Unit(benchmark::kMillisecond);

}  // namespace
