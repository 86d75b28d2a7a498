// A status exchange per interface through the real back-ends and stand-ins on the virtual
// bus; reports the frames and bits the bus saw per exchange.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "../tests/bus_fixture.h"

namespace {

using namespace dcommon;
using namespace dcommon::testing_bus;

void StatusExchange(benchmark::State& state) {
  setenv("FADERON_CLOCK", "virtual", 1);
  const auto number = static_cast<int16_t>(state.range(0));
  const auto bits = static_cast<uint16_t>(state.range(1));
  vbus_configure("boxes=all;cardport=3");
  vbus_attach_test_aid(0, 93, 8);
  Link link(bus_link_config());
  // The extension library lies beside this program.
  link.set_extension_path(bin_path("libfaderon_test_extension.so").c_str());
  link.set_interface(number);
  if (link.open() != 0) {
    state.SkipWithError("interface did not open");
    return;
  }
  vbus_reset_counters();
  int64_t failures = 0;
  for (auto _ : state) failures += status_exchange(link, bits) != 1300 ? 1 : 0;
  VbusCounters c{};
  vbus_counters(&c);
  const double n = static_cast<double>(state.iterations());
  state.counters["frames_per_exchange"] = static_cast<double>(c.frames) / n;
  state.counters["bits_out_per_exchange"] = static_cast<double>(c.bits_out) / n;
  state.counters["bits_in_per_exchange"] = static_cast<double>(c.bits_in) / n;
  if (failures != 0) state.SkipWithError("a status exchange failed");
  link.close();
  vbus_configure("");
}

BENCHMARK(StatusExchange)
    ->ArgNames({"interface", "bits"})
    ->Args({kIfHipro, 80})
    ->Args({kIfHipro, 16})
    ->Args({kIfCard, 80})
    ->Args({kIfNoahlink, 16})
    ->Args({kIfEMiniTec, 80})
    ->Args({kIfExtension, 80});

}  // namespace
