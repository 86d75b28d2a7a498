// One fader step on the ZK3 and ZK2 screens: the record written, the model step and both
// graphs (16 model runs) and the window repainted, against the step's 1 ms goal; and the model
// step alone against its own 1 ms goal. Offscreen in simulation with the drivers as Faderon
// loads them.
#include "faderon/ui/launchers.h"
#include "screenkit/testing/screen_bench.h"
#include "screenkit/zk/zk_entries.h"
#include "zk3_screen/main_zk3_gui.h"

namespace {

using namespace zk3screen;
namespace st = screenkit::testing;

const bool kEnvironment = st::setUpBenchEnvironment();

Main_ZK3_GUI* OpenInSimulation(int16_t code) {
  auto& s = st::startSimulatedSession();
  s.PlatformCode = {code, code};
  s.ScreenPlatformCode = {code, code};
  screenkit::zkDriver().ZK_set_interface_type(2);
  screenkit::zk3Driver().ZK3_set_interface_type(2);
  screenkit::zkDriver().ZK_initialize();
  screenkit::zk3Driver().ZK3_initialize();
  RegisterZk3Screen();
  RegisterZk2Screen();
  if (code == 3) {
    faderon::Launch_ZK3_GUI();
    return Zk3Screen();
  }
  faderon::Launch_ZK2_GUI();
  return Zk2Screen();
}

// An equaliser band one step up or down: model step and both graphs.
void BM_TwinEqualiserStep(benchmark::State& state) {
  fk::ScopedScript script;
  Main_ZK3_GUI* screen = OpenInSimulation(static_cast<int16_t>(state.range(0)));
  st::measureFaderStep(state, screen, screen->vsldEQ[6], 5);
}
BENCHMARK(BM_TwinEqualiserStep)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);

// The model step alone: records handed to the driver and the response computed.
void BM_TwinModelStep(benchmark::State& state) {
  fk::ScopedScript script;
  st::measureModelStep(state, OpenInSimulation(static_cast<int16_t>(state.range(0))));
}
BENCHMARK(BM_TwinModelStep)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
