// What the fitting-screen benchmarks share: a private offscreen environment, the process
// reset to a simulated session on both sides, and the two measurements (one fader step, the
// model step alone).
#pragma once

#include <benchmark/benchmark.h>

#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "screenkit/fitting_screen.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <unistd.h>

namespace screenkit::testing {

// Offscreen, virtual clock, configuration, data and program folders under /tmp; the program
// folder gets the given sub-folders.
inline bool setUpBenchEnvironment(std::initializer_list<const char*> programFolders = {}) {
  static std::string base = "/tmp/faderon-bench-" + std::to_string(getpid());
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  setenv("FADERON_CLOCK", "virtual", 0);
  std::filesystem::create_directories(base + "/program");
  for (const char* folder : programFolders) std::filesystem::create_directories(base + "/program/" + folder);
  setenv("FADERON_PROGRAM_DIR", (base + "/program").c_str(), 1);
  return true;
}

// A fresh process state and records for a simulated session with an aid on each side.
inline faderon::ProcessState& startSimulatedSession() {
  fk::ensureApplication();
  screenkit::setShowSelection([] {});
  faderon::State() = faderon::ProcessState{};
  faderon::Records() = faderon::RecordSets{};
  auto& s = faderon::State();
  s.SimulationMode = true;
  s.Active_Programmer = 2;
  s.LeftPresent = s.RightPresent = true;
  s.FaderonPositionX = s.FaderonPositionY = faderon::kNoPosition;
  return s;
}

template <class Screen>
void closeScreen(Screen* screen) {
  screen->unload();
  fk::processEvents();
}

// A fader moved one step between low and low + 1 each iteration, against a 16 ms frame.
template <class Screen, class Fader>
void measureFaderStep(benchmark::State& st, Screen* screen, Fader* fader, int low) {
  int v = low;
  for (auto _ : st) {
    v = v == low ? low + 1 : low;
    fader->setValue(v);
  }
  st.counters["frame_budget_ms"] = 16;
  closeScreen(screen);
}

// The model step alone, against its 1 ms goal.
template <class Screen>
void measureModelStep(benchmark::State& st, Screen* screen) {
  for (auto _ : st) screen->modeller(screen->InputLevel);
  st.counters["goal_ms"] = 1;
  closeScreen(screen);
}

}  // namespace screenkit::testing
