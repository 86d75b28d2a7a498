// One fader step on the ZK1 screen: the record written, the model step and both graphs (16
// model runs) and the window repainted, against the step's 1 ms goal; and the model step alone
// against its own 1 ms goal. Offscreen in simulation with the ZKdriver library as Faderon
// loads it.
#include "faderon/ui/launchers.h"
#include "screenkit/testing/screen_bench.h"
#include "screenkit/zk/zk_entries.h"
#include "zk1_screen/main_zk1_gui.h"

namespace {

using namespace zk1screen;
namespace st = screenkit::testing;

const bool kEnvironment = st::setUpBenchEnvironment();

Main_ZK1_GUI* OpenInSimulation() {
  st::startSimulatedSession();
  screenkit::zkDriver().ZK_set_interface_type(2);
  screenkit::zkDriver().ZK_initialize();
  RegisterZk1Screen();
  faderon::Launch_ZK1_GUI();
  return Zk1Screen();
}

// An equaliser band one step up or down: model step and both graphs.
void BM_Zk1EqualiserStep(benchmark::State& state) {
  fk::ScopedScript script;
  Main_ZK1_GUI* screen = OpenInSimulation();
  st::measureFaderStep(state, screen, screen->SldrEQ[20], 5);
}
BENCHMARK(BM_Zk1EqualiserStep)->Unit(benchmark::kMillisecond);

// The model step alone: records handed to the driver and the response computed.
void BM_Zk1ModelStep(benchmark::State& state) {
  fk::ScopedScript script;
  st::measureModelStep(state, OpenInSimulation());
}
BENCHMARK(BM_Zk1ModelStep)->Unit(benchmark::kMillisecond);

}  // namespace
