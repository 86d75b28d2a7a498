// One fader step on the Veltra6 screen in each view: the record written, the model step (in
// the High/Low view with the driver's read-back and the range display's two model runs), the
// response graph and the input/output graph redrawn and the window repainted, against the
// step's 1 ms goal; and the model step alone against its own 1 ms goal. Offscreen in
// simulation with the real Veltra6 driver.
#include "faderon/ui/launchers.h"
#include "screenkit/testing/screen_bench.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra6_screen/veltra6_driver.h"

namespace {

using namespace veltra6screen;
namespace st = screenkit::testing;

const bool kEnvironment = st::setUpBenchEnvironment({"Mic Models", "Rec Models"});

// The screen open in simulation in the Classic (0) or High/Low (1) view, single-curve mode.
Main_Veltra6_GUI* OpenInSimulation(bool highLow) {
  auto& s = st::startSimulatedSession();
  s.useHighLowParadigm = highLow;
  s.HLgainValuesShowType = 1;
  Driver().Set_interface_type(2);
  Driver().InitializeDriver();
  RegisterVeltra6Screen();
  faderon::Launch_Veltra6_GUI();
  Main_Veltra6_GUI* screen = Veltra6Screen();
  if (screen->Show5080) fk::clickAsUser(screen->Toolbar1, QStringLiteral("50_80"));
  return screen;
}

// An equaliser band one step up or down.
void BM_Veltra6EqualiserStep(benchmark::State& state) {
  fk::ScopedScript script;
  Main_Veltra6_GUI* screen = OpenInSimulation(state.range(0) != 0);
  st::measureFaderStep(state, screen, screen->vsldEQ[5], 14);
}
BENCHMARK(BM_Veltra6EqualiserStep)->ArgName("highLow")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The model step alone: records handed to the driver (and read back in the High/Low view,
// with the range display) and the response computed.
void BM_Veltra6ModelStep(benchmark::State& state) {
  fk::ScopedScript script;
  st::measureModelStep(state, OpenInSimulation(state.range(0) != 0));
}
BENCHMARK(BM_Veltra6ModelStep)->ArgName("highLow")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
