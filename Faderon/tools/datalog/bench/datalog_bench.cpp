// The data-log viewer: the engine's chain on the simulated ring (goal: well under 1 ms), and a
// whole "Read Data Logging" press in simulation with its files, list and charts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "datalog/charts.h"
#include "datalog/engine.h"
#include "datalog/lines.h"
#include "datalog_ui/frm_datalogging.h"
#include "faderon/file_utilities.h"
#include "faderon/program_folder.h"
#include "faderon/state.h"
#include "formkit/testing.h"

namespace {

void EngineChain(benchmark::State& state) {
  ferrin::Ferrin_DataLog record{};
  for (auto _ : state) {
    datalog::SimulateEventLog(record);
    datalog::DecodeDataLog(record);
    datalog::ValidateDataLog();
    datalog::ComputeLogStatistics();
    datalog::ComputeProgramUsage();
    benchmark::DoNotOptimize(datalog::AllEventLines());
    benchmark::DoNotOptimize(datalog::ProgramUsagePie());
    benchmark::DoNotOptimize(datalog::WearingTimeHistogram(223));
    benchmark::DoNotOptimize(datalog::VCSettingHistogram(223));
  }
}
BENCHMARK(EngineChain)->Unit(benchmark::kMicrosecond);

void ReadDataLoggingPress(benchmark::State& state) {
  // Files go to a folder of our own, not the user's.
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "datalog_bench";
  std::filesystem::create_directories(root / "program");
  setenv("XDG_DATA_HOME", root.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  faderon::SetProgramFolder((root / "program").string());
  faderon::FileUtilities& fu = faderon::TheFileUtilities();
  fu.ApplicationLocalDataCompanySubFolder("\\Corvane");
  fu.ApplicationLocalDataSoftwareSubFolder("\\Faderon");
  fu.DoLogging(true);
  faderon::State().LoggingOn = true;
  faderon::State().Active_Programmer = 2;
  fk::ensureApplication();
  datalog::frmDatalogging window;
  window.load();
  for (auto _ : state) window.cmdGetDatalogging_Click();
  window.unload();
  std::filesystem::remove_all(root);
}
BENCHMARK(ReadDataLoggingPress)->Unit(benchmark::kMillisecond);

}  // namespace
