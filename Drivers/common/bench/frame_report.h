// Driver benchmarks: the frames on the wire of one operation against the least the protocol
// allows. frames_per_min is the goal figure, 1.00.
#pragma once
#include <benchmark/benchmark.h>

#include "vbus/vbus.h"

namespace dcommon::bench {

// Runs op once per iteration with the bus counters reset before it and reports the counters
// of the last run beside min_frames.
template <typename Op>
void count_frames(benchmark::State& state, double min_frames, Op op) {
  VbusCounters c{};
  for (auto _ : state) {
    vbus_reset_counters();
    benchmark::DoNotOptimize(op());
    vbus_counters(&c);
  }
  state.counters["frames"] = static_cast<double>(c.frames);
  state.counters["bits_out"] = static_cast<double>(c.bits_out);
  state.counters["min_frames"] = min_frames;
  state.counters["frames_per_min"] = static_cast<double>(c.frames) / min_frames;
}

}  // namespace dcommon::bench
