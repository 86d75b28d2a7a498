// What users feel of the Veltra4 driver: the model refresh after one fader step, and the
// frames on the wire of a full read and of a one-parameter load after a read, against the
// least the protocol allows (10 parameter and 10 area pages; the changed page plus the
// checksum page). frames_per_min is the goal figure: 1.00.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Veltra4.h"
#include "aids/veltra4_aid.h"
#include "frame_report.h"
#include "vbus/vbus.h"

using namespace veltra4;

namespace {

void open_hipro_with_aid() {
  setenv("FADERON_CLOCK", "virtual", 1);  // no real 100 ms pauses
  Close();
  vbus_configure("boxes=hipro");
  aids::attach_veltra4(0);
  Set_interface_type(typeHipro);
  InitializeDriver();
  Set_RL_channel(0);
}

void BM_ResponseAfterOneParameter(benchmark::State& state) {
  Set_interface_type(typeSimulation);
  InitializeDriver();
  Veltra4_Params p{};
  Get_params(1, &p);
  Veltra4_Response r{};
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
  dcommon::bench::count_frames(state, 20, [] { return Read(passAll); });
}
BENCHMARK(BM_FullRead);

void BM_LoadOneParameterAfterARead(benchmark::State& state) {
  open_hipro_with_aid();
  Read(passAll);
  Veltra4_Params p{};
  Get_params(1, &p);
  int16_t v = 0;
  dcommon::bench::count_frames(state, 2, [&] {
    p.matrix_gain[2] = static_cast<int16_t>(20 + v);
    v = static_cast<int16_t>((v + 1) % 10);
    Set_params(1, &p);
    return Load(loadProgramConfigUpdates);
  });
}
BENCHMARK(BM_LoadOneParameterAfterARead);

}  // namespace
