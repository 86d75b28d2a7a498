// The parse chain with its files, and the read and reset by platform through stand-in driver
// tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "datalog/lines.h"
#include "datalog/parse.h"
#include "faderon/file_utilities.h"
#include "faderon/program_folder.h"
#include "faderon/state.h"
#include "faderon_device/binding.h"
#include "fixtures.h"

namespace datalog {
namespace {

using faderon::State;
using faderon::device::DriverId;
using namespace datalog::testing;

// Every line written to the log files begins with this prefix, made from the clock that SetUp
// fixes.
constexpr const char* kStamp = "2026-12-13-10:00:00: ";

// What the stand-in drivers were asked and answer.
struct Calls {
  int reads = 0, resets = 0;
  int16_t answer = 0;
  ferrin::Ferrin_DataLog log{};
};
// The driver entries are plain function pointers, so their answers and the calls made come from
// this global, which SetUp resets.
Calls g_calls;

// Any version other than 1 returns 3 without writing. Otherwise the record is copied out before
// the configured answer is returned, even when that answer is a failure.
int16_t GetDataLog(int16_t version, void* out) {
  ++g_calls.reads;
  if (version != 1) return 3;
  std::memcpy(out, &g_calls.log, sizeof g_calls.log);
  return g_calls.answer;
}
int16_t ResetDataLog(int16_t version) {
  ++g_calls.resets;
  return version == 1 ? g_calls.answer : 3;
}

// Reads the whole file and splits it on CRLF. Text after the last CRLF is not returned.
std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::vector<std::string> lines;
  std::string text = all.str();
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// SetUp resets both global states and points the program folder under FADERON_TEST_TMP, which must
// be set. It fixes the clock and binds both driver ids to the functions above. TearDown undoes the
// binding, the folder and the clock.
class Parse : public ::testing::Test {
 protected:
  void SetUp() override {
    DataLog() = DataLogState{};
    State() = faderon::ProcessState{};
    State().LoggingOn = true;
    g_calls = Calls{};
    folder_ = std::string(std::getenv("FADERON_TEST_TMP")) + "/program";
    std::filesystem::create_directories(folder_);
    faderon::SetProgramFolder(folder_);
    faderon::FileUtilities& fu = faderon::TheFileUtilities();
    fu.ApplicationLocalDataCompanySubFolder("\\Corvane");
    fu.ApplicationLocalDataSoftwareSubFolder("\\Faderon");
    fu.DoLogging(true);
    fu.SetNow([] { return faderon::LocalDateTime{2026, 12, 13, 10, 0, 0}; });
    // Each driver gets the same two functions under its own entry names, so whichever one the
    // platform selects reports to g_calls.
    for (DriverId id : {DriverId::Veltra8, DriverId::Ferrin}) {
      faderon::device::EntryTable table;
      table.Set(id == DriverId::Veltra8 ? "Get_DataLog" : "Ferrin_Get_DataLog", reinterpret_cast<void*>(&GetDataLog));
      table.Set(id == DriverId::Veltra8 ? "Reset_DataLog" : "Ferrin_Reset_DataLog",
                reinterpret_cast<void*>(&ResetDataLog));
      faderon::device::SubstituteDriver(id, table);
    }
  }
  void TearDown() override {
    faderon::device::UnbindDrivers();
    faderon::SetProgramFolder("");
    faderon::TheFileUtilities().SetNow(nullptr);
  }
  std::vector<std::string> lines(const char* name) { return FileLines(folder_ + "/" + name); }

  std::string folder_;
};

TEST_F(Parse, SimulationWritesTheFourFiles) {
  State().Active_Programmer = 2;
  State().ActiveEar = 1;
  // Two parses: the raw, parsed and fixed files are recreated each time, while errors.log is
  // appended, so it ends with two equal lines.
  for (int run = 1; run <= 2; ++run) {
    const ParseResult r = ParseDataLog();
    ASSERT_EQ(r.result, 0);
    EXPECT_TRUE(r.fileError.empty()) << r.fileError;
  }
  EXPECT_EQ(g_calls.reads, 0);  // no driver in simulation
  EXPECT_EQ(DataLog().FerrinDataLog[1].EventNum, 333);
  EXPECT_EQ(DataLog().FerrinDataLog[0].EventNum, 0);

  const std::vector<std::string> raw = lines(kRawLogFile);  // recreated by each parse
  ASSERT_EQ(raw.size(), 504u);
  EXPECT_EQ(raw[0], std::string(kStamp) + "Clock: 1505");
  EXPECT_EQ(raw[2], std::string(kStamp) + "EventNum: 333");
  EXPECT_EQ(raw[11], std::string(kStamp) +
                         "Events(007).EventStatus: 00426011         EventType = 3, PP = 1, VC = 00, PRTC = 0027");
  // The parsed file lists all 333 decoded events and the empty entry; the fixed file lists only
  // the 101 kept after validation.
  EXPECT_EQ(lines(kParsedLogFile).size(), 334u);  // 333 events and the empty entry
  const std::vector<std::string> fixed = lines(kFixedLogFile);
  ASSERT_EQ(fixed.size(), 101u);
  EXPECT_EQ(fixed[0], std::string(kStamp) + "Start Up  :Time = 9 :Pgm Pos = 0 :VC Pos = 0");
  const std::string errors = std::string(kStamp) +
                             "Unable to process 69.67% of the data log read from instrument. 232 bad out of 333 records.";
  EXPECT_EQ(lines(kErrorsLogFile), (std::vector<std::string>{errors, errors}));  // appended

  // Logging off: only errors.log grows.
  State().LoggingOn = false;
  std::filesystem::remove(folder_ + "/" + kRawLogFile);
  ASSERT_EQ(ParseDataLog().result, 0);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/" + kRawLogFile));
  EXPECT_EQ(lines(kErrorsLogFile).size(), 3u);
}

TEST_F(Parse, ReadByPlatformAndAFailedReadChangesNothing) {
  // Programmer 0 with this platform code reads through the first driver into its own record type,
  // which is then copied.
  State().Active_Programmer = 0;
  State().ScreenPlatformCode = {14, 6};
  g_calls.log = Log({Word(kStartUp, 0, 0, 0), 600, Word(kVCEvent, 0, 12, 605)}, 2, 700);
  ASSERT_EQ(ParseDataLog().result, 0);  // Veltra8: through its own record, then copied
  EXPECT_EQ(DataLog().Veltra8DataLog[0].Events[1].EventStatus, 600);
  EXPECT_EQ(AllEventLines(), (std::vector<std::string>{"Start Up :Time = 600 ( 100.00 hours) :Pgm Pos = 0 :VC Pos = 0",
                                                      "VC Event :Time = 605 ( 100.83 hours) :Pgm Pos = 0 :VC Pos = 12"}));
  const std::vector<std::string> errorsBefore = lines(kErrorsLogFile);
  const std::vector<std::string> rawBefore = lines(kRawLogFile);

  // A failing read returns 6 and leaves the tables and files of the last parse. The driver still
  // copied its record before failing, which the check on FerrinDataLog[0] shows.
  g_calls.answer = 6;
  g_calls.log = Log({Word(kLowBatt, 1, 1, 1)}, 1, 700);
  const ParseResult failed = ParseDataLog();
  EXPECT_EQ(failed.result, 6);
  EXPECT_EQ(State().LastResult, 6);
  EXPECT_EQ(ReadErrorText(6).substr(0, 22), "Get DataLog Error #6\r ");
  EXPECT_EQ(AllEventLines().size(), 2u);  // the tables of the last parse
  EXPECT_EQ(DataLog().CountPO, 1);
  EXPECT_EQ(lines(kErrorsLogFile), errorsBefore);
  EXPECT_EQ(lines(kRawLogFile), rawBefore);
  EXPECT_EQ(DataLog().FerrinDataLog[0].Events[0], Word(kLowBatt, 1, 1, 1));  // the record was copied

  // Ferrin on the right side; an empty log writes no errors.log line.
  g_calls.answer = 0;
  g_calls.log = Log({}, 0);
  State().ActiveEar = 1;
  ASSERT_EQ(ParseDataLog().result, 0);
  EXPECT_EQ(g_calls.reads, 3);
  EXPECT_EQ(DataLog().LogEventNum, -1);
  EXPECT_EQ(TotalsAfterParse().events, "Total Events: 0");
  EXPECT_EQ(lines(kErrorsLogFile), errorsBefore);
  EXPECT_EQ(lines(kFixedLogFile).size(), 0u);

  // An empty log whose clock word is damaged: the clock is the one bad record.
  g_calls.log = Log({}, 0, -1);
  ASSERT_EQ(ParseDataLog().result, 0);
  std::vector<std::string> errors = errorsBefore;
  errors.push_back(std::string(kStamp) +
                   "Unable to process 100% of the data log read from instrument. 1 bad out of 1 records.");
  EXPECT_EQ(lines(kErrorsLogFile), errors);
  EXPECT_EQ(TotalsAfterParse().hours, "Total Hours: 0.00");

  // Another platform asks no driver and parses the record it holds.
  State().ScreenPlatformCode[1] = 12;
  ASSERT_EQ(ParseDataLog().result, 0);
  EXPECT_EQ(g_calls.reads, 4);
}

// Platform {14, 12} resets without error. Changing the first code to 6 returns the driver's answer
// 2. With 1 as the first argument no driver is called, called comes back false, and the reset
// count stays at two.
TEST_F(Parse, ResetByPlatform) {
  bool called = false;
  State().ScreenPlatformCode = {14, 12};
  EXPECT_EQ(ResetDataLogRecord(0, &called), 0);
  EXPECT_TRUE(called);
  g_calls.answer = 2;
  State().ScreenPlatformCode[0] = 6;
  EXPECT_EQ(ResetDataLogRecord(0, &called), 2);
  EXPECT_EQ(ResetErrorText(2).substr(0, 24), "Reset DataLog Error #2\r ");
  EXPECT_EQ(ResetDataLogRecord(1, &called), 0);
  EXPECT_FALSE(called);
  EXPECT_EQ(g_calls.resets, 2);
}

}  // namespace
}  // namespace datalog
