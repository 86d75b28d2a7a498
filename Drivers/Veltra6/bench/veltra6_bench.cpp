// What users feel of the Veltra6 driver: the model refresh after one fader step, and the
// frames and bits a full read and a one-parameter load put on the wire against the minimum.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Veltra6.h"
#include "vbus/vbus.h"
#include "veltra6_aid/veltra6_aid.h"

namespace {

// Pauses of the driver do not count here.
const bool g_virtual_clock = [] { return setenv("FADERON_CLOCK", "virtual", 1) == 0; }();

void open_driver(int16_t interface_type) {
  vbus_aid_module_register();
  vbus_configure("left=veltra6;right=veltra6;boxes=all");
  Close();
  Set_interface_type(interface_type);
  InitializeDriver();
  Set_RL_channel(0);
}

void BM_FrArrayAfterOneChange(benchmark::State &state) {
  open_driver(2);
  ReadParams();
  Veltra6_ParamsClassic c{};
  Get_paramsClassic(1, &c);
  Veltra6_Response r{};
  int16_t step = 0;
  for (auto _ : state) {
    c.BEQ5_gain[0] = static_cast<int16_t>(10 + (step++ & 7));
    Set_paramsClassic(1, &c);
    Get_FR_array(65, &r);
    benchmark::DoNotOptimize(r.element[40]);
  }
}
BENCHMARK(BM_FrArrayAfterOneChange);

void report(benchmark::State &state, const VbusCounters &c, uint64_t minimum_frames) {
  state.counters["frames"] = static_cast<double>(c.frames);
  state.counters["bits"] = static_cast<double>(c.bits_out + c.bits_in);
  state.counters["min_frames"] = static_cast<double>(minimum_frames);
  state.counters["min_bits"] = static_cast<double>(minimum_frames * 176 * 2);
}

void BM_FullRead(benchmark::State &state) {
  open_driver(0);
  VbusCounters c{};
  for (auto _ : state) {
    vbus_reset_counters();
    benchmark::DoNotOptimize(Read(passAll));
    vbus_counters(&c);
  }
  // 11 parameter pages, 1 configuration page, 10 MDA pages.
  report(state, c, 22);
}
BENCHMARK(BM_FullRead);

void BM_OneParameterLoad(benchmark::State &state) {
  open_driver(0);
  Read(passParams);
  Veltra6_ParamsClassic c{};
  Get_paramsClassic(1, &c);
  VbusCounters counters{};
  int16_t step = 0;
  for (auto _ : state) {
    c.C3_TK[1] = static_cast<int16_t>(1 + (step++ & 7));
    Set_paramsClassic(1, &c);
    vbus_reset_counters();
    benchmark::DoNotOptimize(Load(loadProgramUpdates));
    vbus_counters(&counters);
  }
  // The program's odd page and the checksum page.
  report(state, counters, 2);
}
BENCHMARK(BM_OneParameterLoad);

}  // namespace
