// Shared helpers of the program-file tests: a scratch folder, file access, recorded message
// boxes and driver calls, and pattern fills of records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "programfiles/handover.h"
#include "programfiles/program_files.h"

namespace pgmtest {

// FADERON_TEST_TMP overrides the system temp folder; the "pgm" subfolder is created if missing.
inline std::filesystem::path ScratchDir() {
  const char* tmp = std::getenv("FADERON_TEST_TMP");
  std::filesystem::path dir = tmp ? tmp : std::filesystem::temp_directory_path();
  dir /= "pgm";
  std::filesystem::create_directories(dir);
  return dir;
}

// Without FADERON_SOURCE_DIR the path is relative to the working directory; nothing is created.
inline std::filesystem::path FixtureDir() {
  const char* src = std::getenv("FADERON_SOURCE_DIR");
  return std::filesystem::path(src ? src : ".") / "Faderon/programfiles/tests/fixtures";
}

// A file that cannot be opened gives an empty string, not an error.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode with truncation, so the file holds exactly these bytes.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Fills a record's 16-bit words with base + word index (or with one value when step is 0).
template <class T>
void FillWords(T& record, int base, int step = 1) {
  // Records must consist of whole 16-bit words.
  static_assert(sizeof(T) % 2 == 0);
  auto* bytes = reinterpret_cast<unsigned char*>(&record);
  for (size_t w = 0; w < sizeof(T) / 2; ++w) {
    // FillWords(r, 100, 0) puts 100 in every word, while step 2 gives 100, 102, 104, …; sums are
    // cut to 16 bits.
    const int16_t v = static_cast<int16_t>(base + step * static_cast<int>(w));
    std::memcpy(bytes + 2 * w, &v, 2);
  }
}

inline int16_t WordAt(const void* record, size_t w) {
  int16_t v;
  // memcpy avoids alignment and aliasing limits and reads in host byte order.
  std::memcpy(&v, static_cast<const unsigned char*>(record) + 2 * w, 2);
  return v;
}

// Records every message box and every driver call; drivers accept unless told otherwise.
class ProgramFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Value-initialises the shared records and the process state, so every word starts at 0.
    faderon::Records() = faderon::RecordSets{};
    faderon::State() = faderon::ProcessState{};
    faderon::SetOkMessageSink([this](const faderon::OkMessage& m) { messages.push_back(m); });
    programfiles::ResetHandovers();
    // The fixtures hold a pattern of values outside every platform's limits.
    programfiles::SetValueLimitsChecked(false);
    // Replaces every driver's handover entries with recorders that log "index:kind".
    for (int d = 0; d < static_cast<int>(programfiles::Driver::Count); ++d) {
      auto driver = static_cast<programfiles::Driver>(d);
      auto& table = programfiles::Handover(driver);
      table.Set_params = [this, d](int16_t version, void*) {
        calls.push_back(std::to_string(d) + ":params");
        // A version-1 call returns the test's configured answer, and any other version returns 7.
        return version == 1 ? answer_params : int16_t{7};
      };
      table.Set_config = [this, d](int16_t version, void*) {
        calls.push_back(std::to_string(d) + ":config");
        return version == 1 ? answer_config : int16_t{7};
      };
      table.Set_config2 = [this, d](int16_t version, void*) {
        calls.push_back(std::to_string(d) + ":config2");
        return version == 1 ? answer_config : int16_t{7};
      };
      // Always returns 0.
      table.SetVC_Start = [this, d](int16_t) {
        calls.push_back(std::to_string(d) + ":vcstart");
        return int16_t{0};
      };
    }
    programfiles::SetRedrawHook([this] { ++redraws; });
    // A parameterised test's name contains "/", so each case gets its own nested folder, emptied
    // before use.
    dir = ScratchDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }

  // Clears the sink, handovers and redraw hook and turns value-limit checking back on, so the next
  // test does not see this one's recorders.
  void TearDown() override {
    faderon::SetOkMessageSink({});
    programfiles::ResetHandovers();
    programfiles::SetRedrawHook({});
    programfiles::SetValueLimitsChecked(true);
  }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // Writes bytes to a named scratch file and returns its path.
  std::string File(const std::string& name, const std::string& bytes) const {
    WriteBytes(dir / name, bytes);
    return Path(name);
  }

  std::vector<faderon::OkMessage> messages;
  std::vector<std::string> calls;
  int redraws = 0;
  // Returned for version-1 parameter calls; 0 unless a test changes it.
  int16_t answer_params = 0;
  // Returned for version-1 config and config2 calls.
  int16_t answer_config = 0;
  std::filesystem::path dir;
};

}  // namespace pgmtest
