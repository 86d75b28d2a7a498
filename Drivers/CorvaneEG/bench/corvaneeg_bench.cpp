// What users feel of the CorvaneEG driver: the frames and bits on the wire of a read of
// everything (16 image pages and the 4 pages of the manufacturer data area) and of a load of
// the settings after one change (the protocol has no load of changed pages: 16 frames), against
// the least the protocol allows; frames_per_min is the goal figure, 1.00. And the time of a
// response computation after one change.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "CorvaneEG.h"
#include "aids/corvaneeg_aid.h"
#include "frame_report.h"
#include "vbus/vbus.h"

using namespace corvaneeg;

namespace {

void open_hipro_with_aid() {
  setenv("FADERON_CLOCK", "virtual", 1);  // no real pauses
  Close();
  vbus_configure("boxes=hipro");
  aids::attach_corvaneeg(0);
  Set_interface_type(typeHipro);
  Initialize();
  Set_RL_channel(0);
}

void BM_ReadAll(benchmark::State& state) {
  open_hipro_with_aid();
  dcommon::bench::count_frames(state, 20, [] { return Read(-1); });
}
BENCHMARK(BM_ReadAll);

void BM_LoadAfterOneChange(benchmark::State& state) {
  open_hipro_with_aid();
  Read(-1);
  EG_Params p{};
  Get_params(1, &p);
  int16_t v = 0;
  dcommon::bench::count_frames(state, 16, [&] {
    p.matrix_gain[2] = static_cast<int16_t>(20 + v);
    v = static_cast<int16_t>((v + 1) % 10);
    Set_params(1, &p);
    return Load(0);
  });
}
BENCHMARK(BM_LoadAfterOneChange);

void BM_ResponseAfterOneChange(benchmark::State& state) {
  setenv("FADERON_CLOCK", "virtual", 1);
  Set_interface_type(typeSimulation);
  Initialize();
  EG_Params p{};
  Get_params(1, &p);
  EG_Response r;
  int16_t v = 0;
  for (auto _ : state) {
    p.BEQ5_gain[0] = static_cast<int16_t>(v);
    v = static_cast<int16_t>((v + 1) % 16);
    Set_params(1, &p);
    benchmark::DoNotOptimize(Get_FR_array(60, &r, 0));
  }
}
BENCHMARK(BM_ResponseAfterOneChange);

}  // namespace
