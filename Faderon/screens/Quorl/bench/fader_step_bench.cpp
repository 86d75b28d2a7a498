// One fader step on the Quorl-family screen, per platform: the record written, the model step,
// the response graph and the input/output graph redrawn, against a 16 ms frame; and the model
// step alone against its 1 ms goal. Offscreen in simulation with the platforms' real drivers.
#include <benchmark/benchmark.h>

#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_device/binding.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "quorl_screen/main_quorl_gui.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace quorlscreen;

const bool kEnvironment = [] {
  static std::string base = "/tmp/faderon-bench-" + std::to_string(getpid());
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  setenv("FADERON_CLOCK", "virtual", 0);
  std::filesystem::create_directories(base + "/program");
  setenv("FADERON_PROGRAM_DIR", (base + "/program").c_str(), 1);
  return true;
}();

Main_Quorl_GUI* OpenInSimulation(int16_t code) {
  fk::ensureApplication();
  screenkit::setShowSelection([] {});
  faderon::State() = faderon::ProcessState{};
  faderon::Records() = faderon::RecordSets{};
  auto& s = faderon::State();
  s.SimulationMode = true;
  s.Active_Programmer = 2;
  s.LeftPresent = s.RightPresent = true;
  s.FaderonPositionX = s.FaderonPositionY = faderon::kNoPosition;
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

void Close(Main_Quorl_GUI* screen) {
  screen->unload();
  fk::processEvents();
}

// An equaliser band one step up or down: model step and both graphs.
void BM_QuorlEqualiserStep(benchmark::State& st) {
  fk::ScopedScript script;
  Main_Quorl_GUI* screen = OpenInSimulation(static_cast<int16_t>(st.range(0)));
  fk::Fader* band = screen->vsldEQ[5];
  int v = 14;
  for (auto _ : st) {
    v = v == 14 ? 15 : 14;
    band->setValue(v);
  }
  st.counters["frame_budget_ms"] = 16;
  Close(screen);
}
BENCHMARK(BM_QuorlEqualiserStep)->Arg(5)->Arg(7)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

// The model step alone: records handed to the driver and the response computed.
void BM_QuorlModelStep(benchmark::State& st) {
  fk::ScopedScript script;
  Main_Quorl_GUI* screen = OpenInSimulation(static_cast<int16_t>(st.range(0)));
  for (auto _ : st) screen->modeller(screen->InputLevel);
  st.counters["goal_ms"] = 1;
  Close(screen);
}
BENCHMARK(BM_QuorlModelStep)->Arg(5)->Arg(7)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
