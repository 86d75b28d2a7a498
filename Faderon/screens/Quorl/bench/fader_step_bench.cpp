// One fader step on the Quorl-family screen, per platform: the record written, the model step,
// the response graph and the input/output graph redrawn and the window repainted, against the
// step's 1 ms goal; and the model step alone against its own 1 ms goal. Offscreen in
// simulation with the platforms' real drivers.
#include "faderon/ui/launchers.h"
#include "faderon_device/binding.h"
#include "quorl_screen/main_quorl_gui.h"
#include "screenkit/testing/screen_bench.h"

namespace {

using namespace quorlscreen;
namespace st = screenkit::testing;

const bool kEnvironment = st::setUpBenchEnvironment();

Main_Quorl_GUI* OpenInSimulation(int16_t code) {
  auto& s = st::startSimulatedSession();
  s.PlatformCode = s.ScreenPlatformCode = {code, code};
  using faderon::device::BoundEntry;
  const auto driver = platform_for(code).driver;
  BoundEntry<int16_t(int16_t)>(driver, "Set_interface_type")(2);
  BoundEntry<int16_t()>(driver, "Initialize")();
  RegisterQuorlScreen();
  switch (code) {
    case 7: faderon::Launch_QuorlNR_GUI(); break;
    case 8: faderon::Launch_QuorlDP8_GUI(); break;
    case 9: faderon::Launch_Kelvade_GUI(); break;
    default: faderon::Launch_Quorl_GUI(); break;
  }
  return QuorlScreen();
}

// An equaliser band one step up or down: model step and both graphs.
void BM_QuorlEqualiserStep(benchmark::State& state) {
  fk::ScopedScript script;
  Main_Quorl_GUI* screen = OpenInSimulation(static_cast<int16_t>(state.range(0)));
  st::measureFaderStep(state, screen, screen->vsldEQ[5], 14);
}
BENCHMARK(BM_QuorlEqualiserStep)->Arg(5)->Arg(7)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

// The model step alone: records handed to the driver and the response computed.
void BM_QuorlModelStep(benchmark::State& state) {
  fk::ScopedScript script;
  st::measureModelStep(state, OpenInSimulation(static_cast<int16_t>(state.range(0))));
}
BENCHMARK(BM_QuorlModelStep)->Arg(5)->Arg(7)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
