// What users feel of the Brisko driver: the model refresh after one fader step, and the frames
// on the wire of a full read, a full load, each one-program load and a one-parameter load of
// what changed, against the least the protocol allows (14 read frames; 13 load pages; a
// program's pages and the checksum page; the changed page and the checksum page).
// frames_per_min is the goal figure: 1.00.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Brisko.h"
#include "aids/brisko_aid.h"
#include "frame_report.h"
#include "vbus/vbus.h"

using namespace brisko;

namespace {

void open_hipro_with_aid() {
  setenv("FADERON_CLOCK", "virtual", 1);
  Brisko_Close();
  vbus_configure("boxes=hipro");
  aids::attach_brisko(0);
  Brisko_Set_interface_type(typeHipro);
  Brisko_Set_RL_channel(0);
  Brisko_Initialize();
  Brisko_Set_RL_channel(0);
}

// The screen's refresh after a fader step: the changed record, then the curve.
void BM_ModelAfterOneChange(benchmark::State& state) {
  Brisko_Close();
  Brisko_Set_interface_type(typeSimulation);
  Brisko_Initialize();
  Brisko_Params p{};
  Brisko_Get_params(1, &p);
  Brisko_Response r{};
  int16_t v = 0;
  for (auto _ : state) {
    p.BEQ6_gain[0] = static_cast<int16_t>(v);
    v = static_cast<int16_t>((v + 1) % 21);
    Brisko_Set_params(1, &p);
    benchmark::DoNotOptimize(Brisko_Get_FR_array(65, &r));
  }
}
BENCHMARK(BM_ModelAfterOneChange);

void BM_FullRead(benchmark::State& state) {
  open_hipro_with_aid();
  dcommon::bench::count_frames(state, 14, [] { return Brisko_Read(readAll); });
}
BENCHMARK(BM_FullRead);

void BM_FullLoad(benchmark::State& state) {
  open_hipro_with_aid();
  dcommon::bench::count_frames(state, 13, [] { return Brisko_Load(loadAll); });
}
BENCHMARK(BM_FullLoad);

void BM_LoadOneProgram(benchmark::State& state) {
  open_hipro_with_aid();
  const auto program = static_cast<int16_t>(state.range(0));
  dcommon::bench::count_frames(state, program == 0 ? 3 : 4, [&] { return Brisko_Load(program); });
}
BENCHMARK(BM_LoadOneProgram)->DenseRange(0, 4);

void BM_LoadOneParameterAfterARead(benchmark::State& state) {
  open_hipro_with_aid();
  Brisko_Read(readAll);
  Brisko_Params p{};
  Brisko_Get_params(1, &p);
  int16_t v = 0;
  dcommon::bench::count_frames(state, 2, [&] {
    p.matrix_gain[2] = static_cast<int16_t>(20 + v);
    v = static_cast<int16_t>((v + 1) % 10);
    Brisko_Set_params(1, &p);
    return Brisko_Load(loadUpdates);
  });
}
BENCHMARK(BM_LoadOneParameterAfterARead);

}  // namespace
