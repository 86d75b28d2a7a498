// Shared set-up of the bench-tool file tests: a local data folder in the test's own
// per-user folders, a fixed clock, and the messages shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "benchtools/bench_file_utilities.h"
#include "faderon/report.h"

namespace benchtools::testing {

// Reads the whole file in binary mode, so the CR and CR LF line ends reach the byte-exact log
// comparisons unchanged.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class BenchFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps the text of every OK message in `shown`; the sink captures `this`, which is why
    // TearDown resets it before the fixture goes away.
    faderon::SetOkMessageSink([this](const faderon::OkMessage& m) { shown.push_back(m.text); });
    for (BenchFileUtilities* fu : {&tubecast, &beamtrim}) {
      // A fixed time, so each log stamp is predictable.
      fu->SetNow([] { return faderon::LocalDateTime{2024, 1, 2, 3, 4, 5}; });
      // Both tools get the same subfolder; an assertion failure here returns from SetUp.
      ASSERT_FALSE(fu->ApplicationLocalDataCompanySubFolder("\\Corvane"));
      fu->DoLogging(true);
    }
    // Only Tubecast's folder is kept, as both tools were pointed at the same subfolder.
    folder = tubecast.ApplicationLocalDataFolder();
  }
  void TearDown() override { faderon::SetOkMessageSink(nullptr); }

  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const std::filesystem::path p = std::filesystem::path(folder) / name;
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  BenchFileUtilities tubecast{BenchTool::Tubecast};
  BenchFileUtilities beamtrim{BenchTool::Beamtrim};
  std::string folder;
  std::vector<std::string> shown;
};

}  // namespace benchtools::testing
