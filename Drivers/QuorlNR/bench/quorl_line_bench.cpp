// What users feel of the Quorl-line engine (QuorlNR stands for the four drivers, which share
// it): the response after one fader step (goal well under 1 ms), one AutoFit, and the frames
// on the wire of a full read, a full load, each one-program load and a
// one-parameter load of what changed, against the least the protocol allows (13 read frames;
// 12 load pages; a program's pages and the checksum page; the changed page and the checksum
// page). frames_per_min is the goal figure: 1.00.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "QuorlNR.h"
#include "aids/quorl_line_aid.h"
#include "frame_report.h"
#include "vbus/vbus.h"

using namespace quorlnr;

namespace {

void open_hipro_with_aid() {
  setenv("FADERON_CLOCK", "virtual", 1);  // no real 100 ms pauses
  Close();
  vbus_configure("boxes=hipro");
  aids::attach_quorl_line(0, aids::QuorlLinePlatform::QuorlNR);
  Set_interface_type(typeHipro);
  Initialize();
  Set_RL_channel(0);
}

void BM_FullRead(benchmark::State& state) {
  open_hipro_with_aid();
  dcommon::bench::count_frames(state, 13, [] { return Read(readAll); });
}
BENCHMARK(BM_FullRead);

void BM_FullLoad(benchmark::State& state) {
  open_hipro_with_aid();
  dcommon::bench::count_frames(state, 12, [] { return Load(loadAll); });
}
BENCHMARK(BM_FullLoad);

void BM_LoadOneProgram(benchmark::State& state) {
  open_hipro_with_aid();
  const auto program = static_cast<int16_t>(state.range(0));
  dcommon::bench::count_frames(state, 3, [&] { return Load(program); });
}
BENCHMARK(BM_LoadOneProgram)->DenseRange(0, 4);

void BM_LoadOneParameterAfterALoad(benchmark::State& state) {
  open_hipro_with_aid();
  Read(readAll);
  QuorlNR_Params p{};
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

void BM_ResponseAfterOneParameter(benchmark::State& state) {
  Close();
  Set_interface_type(typeSimulation);
  Initialize();
  QuorlNR_Params p{};
  Get_params(1, &p);
  QuorlNR_Response r{};
  int16_t v = 0;
  for (auto _ : state) {
    p.BEQ5_gain[0] = v;
    v = static_cast<int16_t>((v + 1) % 16);
    Set_params(1, &p);
    Get_FR_array(60, &r);
    benchmark::DoNotOptimize(r.element[40]);
  }
}
BENCHMARK(BM_ResponseAfterOneParameter)->Unit(benchmark::kMicrosecond);

void BM_AutoFit(benchmark::State& state) {
  Close();
  Set_interface_type(typeSimulation);
  Initialize();
  QuorlNR_Target t{};
  for (int j = 0; j < 11; ++j) {
    t.sng50[j] = 25.0f + static_cast<float>(j);
    t.sng80[j] = 15.0f + static_cast<float>(j);
  }
  t.MPO = 110;
  t.ResGain = 10;
  for (auto _ : state) benchmark::DoNotOptimize(AutoFit(1, 0, &t));
}
BENCHMARK(BM_AutoFit)->Unit(benchmark::kMicrosecond);

}  // namespace
