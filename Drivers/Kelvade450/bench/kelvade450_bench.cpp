// What users feel of the Kelvade450 driver: the model refresh after one fader step, and the
// frames on the wire of a full read and of a one-parameter load after a load, against the
// least the protocol allows (13 read frames; the changed page plus the checksum page).
// frames_per_min is the goal figure: 1.00.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Kelvade450.h"
#include "aids/kelvade450_aid.h"
#include "frame_report.h"
#include "vbus/vbus.h"

using namespace kelvade450;

namespace {

void open_hipro_with_aid() {
  setenv("FADERON_CLOCK", "virtual", 1);  // no real 100 ms pauses
  Close();
  vbus_configure("boxes=hipro");
  aids::attach_kelvade450(0);
  Set_interface_type(typeHipro);
  InitializeDriver();
  Set_RL_channel(0);
}

void BM_ResponseAfterOneParameter(benchmark::State& state) {
  Set_interface_type(typeSimulation);
  InitializeDriver();
  Kelvade450_Params p{};
  Get_params(1, &p);
  Kelvade450_Response r{};
  int16_t v = 0;
  for (auto _ : state) {
    p.BEQ5_gain[0] = v;
    v = static_cast<int16_t>((v + 1) % 16);
    Set_params(1, &p);
    Get_FR_array(60, &r);
    benchmark::DoNotOptimize(r.element[40]);
  }
}
BENCHMARK(BM_ResponseAfterOneParameter);

void BM_FullRead(benchmark::State& state) {
  open_hipro_with_aid();
  dcommon::bench::count_frames(state, 13, [] { return Read(); });
}
BENCHMARK(BM_FullRead);

void BM_LoadOneParameterAfterALoad(benchmark::State& state) {
  open_hipro_with_aid();
  Read();
  Load(loadUpdates);
  Kelvade450_Params p{};
  Get_params(1, &p);
  int16_t v = 0;
  dcommon::bench::count_frames(state, 2, [&] {
    p.matrix_gain[2] = static_cast<int16_t>(20 + v);
    v = static_cast<int16_t>((v + 1) % 10);
    Set_params(1, &p);
    return Load(loadUpdates);
  });
}
BENCHMARK(BM_LoadOneParameterAfterALoad);

}  // namespace
