// Start-up of Faderon to the selection window shown, and one detection of both sides.
// Runs offscreen with its own settings folder (the user's settings are not touched).
#include <benchmark/benchmark.h>
#include <formkit/formkit.h>
#include <formkit/settings_store.h>
#include <formkit/testing.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "faderon/state.h"
#include "faderon/ui/device_port.h"
#include "faderon/ui/frm_selection.h"
#include "faderon/ui/startup.h"

namespace {

const bool kEnvironment = [] {
  static std::string base = "/tmp/faderon-bench-" + std::to_string(getpid());
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  setenv("FADERON_CLOCK", "virtual", 0);
  return true;
}();

void FreshStart(bool firstRun) {
  faderon::State() = faderon::ProcessState{};
  std::remove(formkit::SettingsFilePath("Faderon").c_str());
  if (!firstRun) {
    formkit::SettingsStore store("Faderon");
    store.Set("Active_Programmer", "Active_Programmer", "2");
    store.Save();
  }
}

void Close() {
  if (faderon::SelectionWindowLoaded()) faderon::SelectionWindow()->unload();
  fk::processEvents();
}

// Settings read, start values, selection window loaded, laid out and shown.
void BM_StartupToSelectionWindowShown(benchmark::State& st) {
  fk::ensureApplication();
  fk::ScopedScript script;
  for (auto _ : st) {
    st.PauseTiming();
    FreshStart(false);
    st.ResumeTiming();
    faderon::Main();
    fk::processEvents();
    benchmark::DoNotOptimize(faderon::SelectionWindow()->isVisible());
    st.PauseTiming();
    Close();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToSelectionWindowShown)->Unit(benchmark::kMillisecond);

// One detection of both sides through the device layer with the simulation interface, and
// the window showing its result.
void BM_DetectBothSidesInSimulation(benchmark::State& st) {
  fk::ensureApplication();
  fk::ScopedScript script;
  FreshStart(false);
  faderon::Main();
  fk::processEvents();
  faderon::frmSelection* w = faderon::SelectionWindow();
  for (auto _ : st) {
    w->DetectBothSides();
    w->ShowDetectResult();
    benchmark::DoNotOptimize(faderon::State().DetectState);
  }
  Close();
}
BENCHMARK(BM_DetectBothSidesInSimulation)->Unit(benchmark::kMicrosecond);

}  // namespace
