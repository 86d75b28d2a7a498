// What the fitting-screen benchmarks share: a private offscreen environment, the process
// reset to a simulated session on both sides, and the two measurements (one fader step with
// the window's repaint, the model step alone).
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "screenkit/fitting_screen.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <time.h>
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

// The calling thread's CPU time in milliseconds.
inline double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// One step as the fitter waits for it: change(up) moves a control, alternately up and down,
// then the events it posted run, the window's repaint among them. The time is the whole
// step's, against its 1 ms goal; change_ms is the change alone (the CPU time before the
// events run).
template <class Change>
void measureStep(benchmark::State& st, Change change) {
  QCoreApplication::processEvents();  // what opening the screen left
  bool up = false;
  double changeMs = 0;
  for (auto _ : st) {
    up = !up;
    const double start = threadCpuMs();
    change(up);
    changeMs += threadCpuMs() - start;
    QCoreApplication::processEvents();
  }
  st.counters["change_ms"] = benchmark::Counter(changeMs, benchmark::Counter::kAvgIterations);
  st.counters["goal_ms"] = 1;
  st.SetItemsProcessed(st.iterations());
}

// A fader moved one step between low and low + 1 each iteration, with the repaint.
template <class Screen, class Fader>
void measureFaderStep(benchmark::State& st, Screen* screen, Fader* fader, int low) {
  measureStep(st, [&](bool up) { fader->setValue(up ? low + 1 : low); });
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
