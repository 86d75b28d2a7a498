// The data-entry window's work per user action: one typed value (interpolation and graph
// redraw, well under a 16 ms frame) and a sweep read-out's fill of the 64 boxes. Runs
// offscreen with its own data folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "tubecast/frm_tubecast.h"

namespace {

const bool kEnvironment = [] {
  static std::string base = "/tmp/tubecast-bench-" + std::to_string(getpid());
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  return true;
}();

struct Windows {
  Windows() {
    fk::ensureApplication();
    fk::setResponder(std::make_shared<fk::ScriptedResponder>());
    main = std::make_unique<tubecast::frm_Tubecast>("/nonexistent", "/tmp/tubecast-bench-settings.ini");
    main->load();
    main->show();
    main->Cmd_step[2]->click();
    entry = main->dataEntry();
  }
  std::unique_ptr<tubecast::frm_Tubecast> main;
  tubecast::formLoadFONIXData* entry = nullptr;
};

Windows& W() {
  static Windows w;
  return w;
}

void BM_TypedValue(benchmark::State& state) {
  fk::TextBox* box = W().entry->textFreqData[30];
  int v = 0;
  for (auto _ : state) {
    box->setText(QString::number(60 + (v++ % 40)));
    benchmark::DoNotOptimize(W().main->globals().interpolatedMeasuredResponse[40]);
  }
}
BENCHMARK(BM_TypedValue)->Unit(benchmark::kMillisecond);

void BM_SweepFill(benchmark::State& state) {
  benchtools::FonixPoints points;
  int v = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < points.size(); ++i) points[i] = 60.0f + static_cast<float>((i + v) % 30) / 4;
    ++v;
    W().entry->TakeSweep(points);
  }
}
BENCHMARK(BM_SweepFill)->Unit(benchmark::kMillisecond);

}  // namespace
