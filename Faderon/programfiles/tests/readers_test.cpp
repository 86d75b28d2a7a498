// What readers do after reading (driver hand-over, refusals, redraw) and the writers' errors.
#include <unistd.h>

#include <functional>

#include "faderon_device/binding.h"
#include "programfiles/defaults.h"
#include "programfiles/line_format.h"
#include "programfiles/program_files.h"
#include "test_support.h"

namespace {

using namespace programfiles;

// Reads a named fixture file from the fixture directory as raw bytes, so a test can write it back
// under a new path or edit its text first.
std::string Fixture(const char* name) { return pgmtest::ReadBytes(pgmtest::FixtureDir() / name); }

// An empty subclass that names these tests; messages, calls, redraws, answer_params,
// answer_config, File, Path and dir all come from pgmtest::ProgramFileTest.
class Readers : public pgmtest::ProgramFileTest {};

// Each row makes the driver answer 3 to one call; the read must fail with a single message and
// leave the records, program and screen untouched.
TEST_F(Readers, RefusedValuesAreReportedAndNotTaken) {
  struct Row {
    const char* name;
    int16_t params_answer;
    int16_t config_answer;
    // In the ConfigRefused row the params call is taken, config is refused and params is called a
    // second time; the test requires exactly that order.
    std::vector<std::string> calls;  // the refused call's predecessors are handed back
  } rows[] = {
      {"ParamsRefused", 3, 0, {"8:params"}},
      {"ConfigRefused", 0, 3, {"8:params", "8:config", "8:params"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every record word becomes 9 (step 0), so the byte snapshot taken next can show that the
    // failed read wrote nothing.
    pgmtest::FillWords(faderon::Records(), 9, 0);
    const faderon::RecordSets before = faderon::Records();
    faderon::State().CurrentProgram = 2;
    messages.clear();
    calls.clear();
    redraws = 0;
    answer_params = row.params_answer;
    answer_config = row.config_answer;
    const std::string path = File("v8.pgm", Fixture("veltra8.pgm"));
    EXPECT_EQ(ReadPgm_Veltra8(path), PgmResult::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "The program file " + path + " holds a value the aid's driver does not accept."
              "\r\rError opening program file. Error #3 : Programming Error, Invalid Argument "
              "Passed.");
    EXPECT_EQ(calls, row.calls);
    // Compares the whole RecordSets byte for byte, padding included, against the snapshot taken
    // before the read.
    EXPECT_EQ(std::memcmp(&before, &faderon::Records(), sizeof before), 0);
    // The refusing driver answer, 3, is what LastResult keeps.
    EXPECT_EQ(faderon::State().LastResult, 3);
    EXPECT_EQ(faderon::State().CurrentProgram, 2);
    EXPECT_EQ(redraws, 0);
  }
}

TEST_F(Readers, OtherDriverResultsAreOnlyKept) {
  answer_config = 4;  // not initialised: stored, not reported
  EXPECT_EQ(ReadPgm_Ferrin(File("f.pgm", Fixture("ferrin_new.pgm"))), PgmResult::Done);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(faderon::State().LastResult, 0);  // SetVC_Start's answer is the last
  // The value 32 comes from the ferrin_new.pgm fixture and shows that the read took its records
  // despite the answer 4.
  EXPECT_EQ(faderon::Records().FerrinVcStart[0], 32);
  answer_config = 0;
  answer_params = 4;
  EXPECT_EQ(ReadPgm_Brisko(File("b.pgm", Fixture("brisko.pgm"))), PgmResult::Done);
  EXPECT_EQ(faderon::State().LastResult, 0);
  // redraws is not cleared between the two reads, so this count covers both the Ferrin and Brisko
  // reads.
  EXPECT_EQ(redraws, 2);
}

TEST_F(Readers, ZK1ReadsTheVolumePositionItSaves) {
  std::string text = Fixture("zk1.pgm");
  ASSERT_EQ(ReadPgm_ZK1(File("a.pgm", text)), PgmResult::Done);
  const int16_t saved = faderon::Records().ZK1Config[0].VC_pos_4;
  // The fixture must hold a nonzero position; otherwise the checks below could not tell a read
  // value from an untouched 0.
  EXPECT_NE(saved, 0);
  // An older file naming the key "VC_pos".
  text.replace(text.find("VC_pos_4"), 8, "VC_pos");
  // The field is cleared so that only the read of b.pgm can bring the saved value back.
  faderon::Records().ZK1Config[0].VC_pos_4 = 0;
  ASSERT_EQ(ReadPgm_ZK1(File("b.pgm", text)), PgmResult::Done);
  EXPECT_EQ(faderon::Records().ZK1Config[0].VC_pos_4, saved);
  // Replaces the 6 bytes of "VC_pos" with "Other", a key the reader does not map, so the field
  // stays at the 0 it was given.
  text.replace(text.find("VC_pos"), 6, "Other");
  ASSERT_EQ(ReadPgm_ZK1(File("c.pgm", text)), PgmResult::Done);
  EXPECT_EQ(faderon::Records().ZK1Config[0].VC_pos_4, 0);
}

// Records holding what no screen shows (every word -1, or a rising pattern) are cut into the
// ranges their file holds, each value named; the file saved then opens again, and a second cut
// finds nothing.
TEST_F(Readers, RecordsCutToTheirFileLimitsOpenAgain) {
  // Turns on limit checking before any cut; the setting is not reset within this test.
  programfiles::SetValueLimitsChecked(true);
  struct Row {
    const char* name;
    int16_t platform;
    // std::function lets a row hold either a plain function or a lambda; the Ferrin and Kelvade450
    // readers are wrapped so each row's read takes only the path.
    std::function<PgmResult(const std::string&)> write, read;
    const char* named;  // one of the values named
  } rows[] = {
      {"ZK1", 1, WritePgm_ZK1, ReadPgm_ZK1, "\"HPFO_MAP\" = -1, where 0 to 4 is allowed: read as 0"},
      {"ZK2", 2, WritePgm_ZK2, ReadPgm_ZK2, "\"input_mux\" = -1 in program 1, where 0 to 6 is allowed: read as 0"},
      {"ZK3", 3, WritePgm_ZK3, ReadPgm_ZK3, "\"Tone Level\" = -1, where 0 to 3 is allowed: read as 0"},
      {"Ferrin", 6, WritePgm_Ferrin, [](const std::string& p) { return ReadPgm_Ferrin(p); },
       "\"VC_StartupVol\" = -1, where 0 to 31 is allowed: read as 0"},
      {"Kelvade450", 11, WritePgm_Klvd450, [](const std::string& p) { return ReadPgm_Klvd450(p); },
       "\"T4_POS\" = -1, where 0 to 6 is allowed: read as 0"},
  };
  for (const Row& row : rows) {
    // With step 0 every word is -1; with step 7 the words rise, so other out-of-range values
    // appear.
    for (const int step : {0, 7}) {
      SCOPED_TRACE(std::string(row.name) + (step == 0 ? ", all words -1" : ", rising words"));
      pgmtest::FillWords(faderon::Records(), -1, step);
      faderon::State().ActiveEar = 1;
      // Cuts the records of side 1 for this platform; cut.named lists each value changed and
      // loadDue says whether the driver must be loaded again.
      const FileLimitCut cut = CutToFileLimits(row.platform, 1);
      if (step == 0) {
        // The exact naming is checked only when all words are -1, because the rising words give
        // other values.
        EXPECT_NE(cut.named.find(row.named), std::string::npos) << cut.named;
      }
      EXPECT_FALSE(cut.named.empty());
      EXPECT_TRUE(cut.loadDue);
      // A second cut on records already in range must name nothing and ask for no load.
      const FileLimitCut again = CutToFileLimits(row.platform, 1);
      EXPECT_EQ(again.named, "");
      EXPECT_FALSE(again.loadDue);
      // The cut records are kept so that a write followed by a read must reproduce them byte for
      // byte without any message.
      const faderon::RecordSets shown = faderon::Records();
      messages.clear();
      const std::string path = Path(std::string(row.name) + ".pgm");
      ASSERT_EQ(row.write(path), PgmResult::Done);
      ASSERT_EQ(row.read(path), PgmResult::Done) << (messages.empty() ? "" : messages[0].text);
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(std::memcmp(&shown, &faderon::Records(), sizeof shown), 0);
    }
  }
  // Platform 14 has no limits to cut, so even the leftover records name nothing.
  EXPECT_EQ(CutToFileLimits(14, 1).named, "");  // a platform whose driver reads in range
  // Positions the aid keeps itself are cut and named, but no load is due for them.
  faderon::Records().Klvd450Config[1].T2_POS = 9;
  const FileLimitCut positions = CutToFileLimits(11, 1);
  EXPECT_EQ(positions.named, "\"T2_POS\" = 9, where 0 to 6 is allowed: read as 6");
  EXPECT_FALSE(positions.loadDue);
  // A key the aid keeps leaves no load due; another word cut beside it still does.
  (void)CutToFileLimits(6, 1);
  // Keys in this list are kept by the aid itself, so cutting them alone sets no load due.
  const char* const kept[] = {"AutoSave"};
  faderon::Records().AutoSaveFlag[1] = 2;
  const FileLimitCut autoSave = CutToFileLimits(6, 1, kept);
  EXPECT_EQ(autoSave.named, "\"AutoSave\" = 2, where 0 to 1 is allowed: read as 1");
  EXPECT_FALSE(autoSave.loadDue);
  faderon::Records().AutoSaveFlag[1] = 2;
  faderon::Records().FerrinConfig[1].VC_pos = -1;
  // Both values are cut and joined by "\r" in the order shown; VC_pos is not in the kept list, so
  // a load is due.
  const FileLimitCut both = CutToFileLimits(6, 1, kept);
  EXPECT_EQ(both.named,
            "\"AutoSave\" = 2, where 0 to 1 is allowed: read as 1\r"
            "\"VC_pos\" = -1, where 0 to 31 is allowed: read as 0");
  EXPECT_TRUE(both.loadDue);
  // An input the side's list cannot show is taken as MIC1 (0), in whichever program it is.
  auto& inputs = faderon::Records().FerrinParams[1].input_mux;
  inputs[4] = 14;
  inputs[1] = 8;  // an adaptive mode, which a Ferrin list shows
  // 14 lies above the Ferrin list's 0 to 13 and becomes 0, while 8 stays because that list shows
  // it.
  EXPECT_EQ(CutToFileLimits(6, 1).named, "\"input_mux\" = 14 in program 5, where 0 to 13 is allowed: read as 0");
  EXPECT_EQ(inputs[4], 0);
  EXPECT_EQ(inputs[1], 8);
  // With circuit type 70 the allowed inputs become 0 to 6 and 10 to 13, so the 8 kept above is now
  // cut to 0.
  faderon::State().CircuitType[1] = 70;  // a Tamsel: no adaptive modes
  const FileLimitCut tamsel = CutToFileLimits(6, 1);
  EXPECT_EQ(tamsel.named,
            "\"input_mux\" = 8 in program 2, where 0 to 6 and 10 to 13 are allowed: read as 0");
  EXPECT_TRUE(tamsel.loadDue);
  EXPECT_EQ(inputs[1], 0);
}

TEST_F(Readers, WritersReportTheirErrors) {
  // pathconf gives the folder's name limit; -1 would mean no limit or an error, so the test stops
  // unless it is positive.
  const long nameMax = pathconf(dir.c_str(), _PC_NAME_MAX);
  ASSERT_GT(nameMax, 0);
  std::string deep;  // a path longer than the system takes, each name in it short
  while (deep.size() < 4100) deep += "folder/";
  const struct {
    std::string path;
    std::string what;
    std::string error;
  } rows[] = {
      {Path("missing-folder/x.pgm"), "is in a folder that does not exist", "#76 : Path not found"},
      {Path(std::string(static_cast<size_t>(nameMax) - 3, 'n') + ".pgm"),
       "has a name that is too long: its folder takes names of at most " + std::to_string(nameMax) + " bytes",
       "#52 : Bad file name or number"},
      {Path(deep + "x.pgm"), "has a path that is too long: paths of at most 4095 bytes can be used",
       "#52 : Bad file name or number"},
  };
  for (const auto& row : rows) {
    const std::string text = "The program file " + row.path + " " + row.what +
                             ". Any earlier file of that name is unchanged.\r\rError saving "
                             "program file. Error " + row.error;
    // Each of these four writers must fail on each path with the same single message and an empty
    // title.
    for (auto write : {WritePgm_Veltra4, WritePgm_Veltra8, WritePgm_ZK1, WritePgm_Klvd450}) {
      messages.clear();
      EXPECT_EQ(write(row.path), PgmResult::Failed);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, text);
      EXPECT_EQ(messages[0].title, "");
    }
    messages.clear();
    // Veltra6's writer takes a second argument; for it only the message count is checked.
    EXPECT_EQ(WritePgm_Veltra6(row.path, 2), PgmResult::Failed);
    EXPECT_EQ(messages.size(), 1u);
  }
}

TEST_F(Readers, SaveReplacesAnExistingFile) {
  // The path already holds other text before the save writes the Veltra8 file over it.
  const std::string path = File("kept.pgm", "previous fitting");
  faderon::Records().Veltra8Config[0].ATC = 1;
  ASSERT_EQ(WritePgm_Veltra8(path), PgmResult::Done);
  // The ATC value of 1 must appear in the saved file as the line "\"ATC = \",1" ended by "\r\n".
  EXPECT_NE(pgmtest::ReadBytes(path).find("\"ATC = \",1\r\n"), std::string::npos);
}

TEST_F(Readers, QuorlNRFilesKeepTheOtherConfiguration) {
  faderon::Records().QuorlNRConfig[0].ATC = 9;
  faderon::Records().QuorlNRConfig2[0].ATC = 8;
  // The NR2 file holds QuorlNRConfig2; reading it back must restore 8 there and leave
  // QuorlNRConfig's 9 untouched.
  ASSERT_EQ(WritePgm_QuorlNR2(Path("nr2.pgm")), PgmResult::Done);
  faderon::Records().QuorlNRConfig2[0].ATC = 0;
  ASSERT_EQ(ReadPgm_QuorlNR2(Path("nr2.pgm")), PgmResult::Done);
  EXPECT_EQ(faderon::Records().QuorlNRConfig2[0].ATC, 8);
  EXPECT_EQ(faderon::Records().QuorlNRConfig[0].ATC, 9);
}

// The real Veltra8 library, bound as Faderon binds it.
class RealDrivers : public pgmtest::ProgramFileTest {
 protected:
  void SetUp() override {
    ProgramFileTest::SetUp();
    ResetHandovers();
    // Drivers are bound from FADERON_BIN_DIR, or from an empty path when it is not set; without
    // Veltra8 every test here is skipped.
    const char* bin = std::getenv("FADERON_BIN_DIR");
    faderon::device::BindDrivers(bin ? bin : "");
    if (!faderon::device::DriverInstalled(faderon::device::DriverId::Veltra8)) {
      GTEST_SKIP() << "Veltra8 library not built";
    }
    using faderon::device::Entry;
    // Selects side 1 inside the driver, which matches ActiveEar below and the index 1 records the
    // tests use.
    Entry<int16_t(int16_t)>(faderon::device::DriverId::Veltra8, "Set_RL_channel")(1);
    faderon::State().ActiveEar = 1;
    messages.clear();
  }
  void TearDown() override {
    // Unbinds the drivers before the base teardown.
    faderon::device::UnbindDrivers();
    ProgramFileTest::TearDown();
  }
  veltra8::Veltra8_Params DriverParams() {
    // A zeroed struct that the driver's Get_params fills with its own copy of side 1's params.
    veltra8::Veltra8_Params p{};
    faderon::device::Entry<int16_t(int16_t, void*)>(faderon::device::DriverId::Veltra8,
                                                    "Get_params")(1, &p);
    return p;
  }
};

TEST_F(RealDrivers, TakesAValidFileAndRefusesAnOutOfRangeOne) {
  auto& r = faderon::Records();
  DefaultParams_8ch(r.Veltra8Params[1]);
  DefaultConfig_Veltra8(r.Veltra8Config[1], 1);
  // 30 is a value the defaults do not give, so it can be traced through the write, the read and
  // the driver.
  r.Veltra8Params[1].matrix_gain[3] = 30;
  ASSERT_EQ(WritePgm_Veltra8(Path("ok.pgm")), PgmResult::Done);
  // The record is cleared so that only the read can restore matrix_gain[3].
  r.Veltra8Params[1] = veltra8::Veltra8_Params{};
  ASSERT_EQ(ReadPgm_Veltra8(Path("ok.pgm")), PgmResult::Done);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(faderon::State().LastResult, 0);
  EXPECT_EQ(r.Veltra8Params[1].matrix_gain[3], 30);
  const veltra8::Veltra8_Params in_driver = DriverParams();
  // The driver must hold exactly the params the reader stored.
  EXPECT_EQ(std::memcmp(&in_driver, &r.Veltra8Params[1], sizeof in_driver), 0);

  // The fixture's values lie far above the driver's maxima.
  const veltra8::Veltra8_Params before = r.Veltra8Params[1];
  EXPECT_EQ(ReadPgm_Veltra8(File("big.pgm", Fixture("veltra8.pgm"))), PgmResult::Failed);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.ends_with(
      "\r\rError opening program file. Error #3 : Programming Error, Invalid Argument Passed."));
  // After the refusal, neither the records nor the driver's copy may differ from the state before
  // the read.
  EXPECT_EQ(std::memcmp(&before, &r.Veltra8Params[1], sizeof before), 0);
  const veltra8::Veltra8_Params still = DriverParams();
  EXPECT_EQ(std::memcmp(&still, &before, sizeof still), 0);
}

}  // namespace

namespace {

// The other driver libraries that exist here take a file's records as the reader hands them.
TEST_F(RealDrivers, OutsideDriversTakeTheRecords) {
  using faderon::device::DriverId;
  using faderon::device::Entry;
  auto& r = faderon::Records();
  DefaultParams_8ch(r.FerrinParams[1]);
  DefaultConfig_Ferrin(r.FerrinConfig[1], 1);
  // These non-default values make the records handed to the driver distinguishable from defaults.
  r.FerrinParams[1].BEQ4[2] = 11;
  r.BriskoParams[1].BEQ4_gain[2] = 11;
  r.BriskoParams[1].matrix_gain[4] = 47;
  struct Row {
    const char* name;
    DriverId library;
    const char* set_side;
    const char* get_params;
    PgmResult (*write)(const std::string&);
    PgmResult (*read)(const std::string&);
    // The records handed over, with their size, for the byte comparison against what the driver
    // returns.
    void* params;
    size_t size;
  } rows[] = {
      {"ZK1", DriverId::ZKdriver, "ZK_set_RL_channel", "ZK_get_params", WritePgm_ZK1, ReadPgm_ZK1,
       &r.ZK1Params[1], sizeof r.ZK1Params[1]},
      {"ZK2", DriverId::ZKdriver, "ZK_set_RL_channel", "ZK2_get_params", WritePgm_ZK2, ReadPgm_ZK2,
       &r.ZK2Params[1], sizeof r.ZK2Params[1]},
      {"ZK3", DriverId::LumeqZK3, "ZK3_set_RL_channel", "ZK3_get_params", WritePgm_ZK3,
       ReadPgm_ZK3, &r.ZK3Params[1], sizeof r.ZK3Params[1]},
      {"Ferrin", DriverId::Ferrin, "Ferrin_Set_RL_channel", "Ferrin_Get_params", WritePgm_Ferrin,
       [](const std::string& p) { return ReadPgm_Ferrin(p); }, &r.FerrinParams[1],
       sizeof r.FerrinParams[1]},
      {"Brisko", DriverId::Brisko, "Brisko_Set_RL_channel", "Brisko_Get_params", WritePgm_Brisko,
       [](const std::string& p) { return ReadPgm_Brisko(p); }, &r.BriskoParams[1], sizeof r.BriskoParams[1]},
  };
  // Counts the rows whose library is installed; missing libraries are skipped one by one.
  int ran = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (!faderon::device::DriverInstalled(row.library)) continue;
    ++ran;
    // Selects side 1 in that library before the write and read.
    Entry<int16_t(int16_t)>(row.library, row.set_side)(1);
    ASSERT_EQ(row.write(Path("outside.pgm")), PgmResult::Done);
    ASSERT_EQ(row.read(Path("outside.pgm")), PgmResult::Done);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(faderon::State().LastResult, 0);
    std::vector<unsigned char> in_driver(row.size);
    EXPECT_EQ(Entry<int16_t(int16_t, void*)>(row.library, row.get_params)(1, in_driver.data()), 0);
    EXPECT_EQ(std::memcmp(in_driver.data(), row.params, row.size), 0);
  }
  // Requires all five libraries, so a missing one fails the test instead of passing unseen.
  EXPECT_EQ(ran, 5);
}

}  // namespace
