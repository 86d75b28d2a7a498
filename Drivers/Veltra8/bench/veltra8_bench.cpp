// What users feel of the Veltra8 driver: the model refresh after one fader step, and the
// frames and bits on the wire of a full read and of a one-parameter load, against the
// least the protocol allows (19 read frames; the changed page plus the checksum page).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Veltra8.h"
#include "aids/veltra8_aid.h"
#include "vbus/vbus.h"

using namespace veltra8;

namespace {

void open_hipro_with_aid() {
  setenv("FADERON_CLOCK", "virtual", 1);  // no real 100 ms pauses
  Close();
  vbus_configure("boxes=hipro");
  aids::attach_veltra8(0);
  Set_interface_type(typeHipro);
  InitializeDriver();
  Set_RL_channel(0);
}

void BM_ResponseAfterOneParameter(benchmark::State& state) {
  Set_interface_type(typeSimulation);
  InitializeDriver();
  Veltra8_Params p{};
  Get_params(1, &p);
  Veltra8_Response r{};
  int16_t v = 0;
  for (auto _ : state) {
    p.BEQ5_gain[0] = v;
    v = static_cast<int16_t>((v + 1) % 21);
    Set_params(1, &p);
    Get_FR_array(60, &r);
    benchmark::DoNotOptimize(r.element[40]);
  }
}
BENCHMARK(BM_ResponseAfterOneParameter);

void report(benchmark::State& state, const VbusCounters& c, double min_frames) {
  state.counters["frames"] = static_cast<double>(c.frames);
  state.counters["bits_out"] = static_cast<double>(c.bits_out);
  state.counters["bits_in"] = static_cast<double>(c.bits_in);
  state.counters["min_frames"] = min_frames;
  state.counters["min_bits_out"] = min_frames * 80;
}

void BM_FullRead(benchmark::State& state) {
  open_hipro_with_aid();
  VbusCounters c{};
  for (auto _ : state) {
    vbus_reset_counters();
    benchmark::DoNotOptimize(Read(-1));
    vbus_counters(&c);
  }
  report(state, c, 19);
}
BENCHMARK(BM_FullRead);

void BM_LoadOneParameter(benchmark::State& state) {
  open_hipro_with_aid();
  Read(-1);
  Load(loadUpdates);
  Veltra8_Params p{};
  Get_params(1, &p);
  VbusCounters c{};
  int16_t v = 0;
  for (auto _ : state) {
    p.C3_MPO[2] = v;
    v = static_cast<int16_t>((v + 1) % 16);
    Set_params(1, &p);
    vbus_reset_counters();
    benchmark::DoNotOptimize(Load(loadUpdates));
    vbus_counters(&c);
  }
  report(state, c, 2);
}
BENCHMARK(BM_LoadOneParameter);

}  // namespace
