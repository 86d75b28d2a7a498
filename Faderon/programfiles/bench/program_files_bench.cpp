// Opening and saving one program file of each format.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "faderon/report.h"
#include "programfiles/defaults.h"
#include "programfiles/handover.h"
#include "programfiles/program_files.h"

namespace {

using namespace programfiles;

// One reader and one writer, both reduced to the one-argument form so a single table can hold
// every format.
struct Format {
  const char* name;
  PgmResult (*read)(const std::string&);
  PgmResult (*write)(const std::string&);
};

// Adapts readers that take a second int16_t, passing 0 so the benchmark never reads calibration.
template <PgmResult (*R)(const std::string&, int16_t)>
PgmResult NoCalibration(const std::string& p) { return R(p, 0); }
// Passes 1, the classic layout; the fuzz target passes 2 for the High/Low view.
PgmResult WriteV6Classic(const std::string& p) { return WritePgm_Veltra6(p, 1); }

// Fourteen entries, indexed by the benchmark argument; the DenseRange(0, 13) calls below must
// change together with this table.
const Format kFormats[] = {
    {"ZK1", ReadPgm_ZK1, WritePgm_ZK1},
    {"ZK2", ReadPgm_ZK2, WritePgm_ZK2},
    {"ZK3", ReadPgm_ZK3, WritePgm_ZK3},
    {"Brisko", ReadPgm_Brisko, WritePgm_Brisko},
    {"Quorl", ReadPgm_Quorl, WritePgm_Quorl},
    {"Kelvade", ReadPgm_Kelvade, WritePgm_Kelvade},
    {"QuorlNR", ReadPgm_QuorlNR, WritePgm_QuorlNR},
    {"QuorlNR2", ReadPgm_QuorlNR2, WritePgm_QuorlNR2},
    {"QuorlDP8", ReadPgm_QuorlDP8, WritePgm_QuorlDP8},
    {"Veltra8", NoCalibration<ReadPgm_Veltra8>, WritePgm_Veltra8},
    {"Ferrin", NoCalibration<ReadPgm_Ferrin>, WritePgm_Ferrin},
    {"Kelvade450", NoCalibration<ReadPgm_Klvd450>, WritePgm_Klvd450},
    {"Veltra4", NoCalibration<ReadPgm_Veltra4>, WritePgm_Veltra4},
    {"Veltra6Classic", NoCalibration<ReadPgm_Veltra6>, WriteV6Classic},
};

// Each format gets its own file in the temp directory, so one format's runs never read a file that
// another format wrote.
std::string BenchPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("pgm-bench-") + name + ".pgm"))
      .string();
}

// Discards the OK messages and gives every driver handover stubs that return 0, so the timed reads
// and writes reach only these stubs.
void Quiet() {
  faderon::SetOkMessageSink([](const faderon::OkMessage&) {});
  for (int d = 0; d < static_cast<int>(Driver::Count); ++d) {
    DriverHandover& t = Handover(static_cast<Driver>(d));
    t.Set_params = t.Set_config = t.Set_config2 = [](int16_t, void*) { return int16_t{0}; };
    t.SetVC_Start = [](int16_t) { return int16_t{0}; };
  }
}

void BM_Save(benchmark::State& state) {
  Quiet();
  const Format& f = kFormats[state.range(0)];
  state.SetLabel(f.name);
  const std::string path = BenchPath(f.name);
  for (auto _ : state) {
    // A failed save ends the run of this format with an error instead of timing failures.
    if (f.write(path) != PgmResult::Done) state.SkipWithError("save failed");
  }
  std::remove(path.c_str());
}

void BM_Open(benchmark::State& state) {
  Quiet();
  const Format& f = kFormats[state.range(0)];
  state.SetLabel(f.name);
  const std::string path = BenchPath(f.name);
  // Writes once before timing, so the loop only reads; this result is not checked, and a failed
  // write shows up as "open failed".
  f.write(path);
  for (auto _ : state) {
    if (f.read(path) != PgmResult::Done) state.SkipWithError("open failed");
  }
  std::remove(path.c_str());
}

// Range 0 to 13 covers each kFormats entry once; the label names the format.
BENCHMARK(BM_Save)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Open)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

}  // namespace
