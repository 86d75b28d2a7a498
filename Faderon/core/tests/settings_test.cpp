/*
 * Tests LoadSettings and SaveSettings, which move the forty settings of the process-wide
 * ProcessState to and from a sectioned formkit settings file. Each test points XDG_CONFIG_HOME at
 * a test folder, uses a program name made from the test name so files never collide, deletes the
 * file and resets State() to defaults. LoadSettings returns one text per failure and reports them
 * through the message sink in a single message; SaveSettings returns a SaveResult with ok(),
 * number and description. After a load that hit any failure, saving refuses to touch the file.
 */
#include "faderon/settings.h"

#include <formkit/settings_store.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "faderon/report.h"
#include "faderon/state.h"

namespace faderon {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("FADERON_TEST_TMP");
    config_dir_ = (tmp ? fs::path(tmp) : fs::temp_directory_path()) / "settings_config";
    setenv("XDG_CONFIG_HOME", config_dir_.c_str(), 1);
    program_ = std::string("SettingsTest_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    path_ = formkit::SettingsFilePath(program_);
    ASSERT_FALSE(path_.empty());
    // remove_all rather than remove, because one test leaves a folder in place of the file.
    fs::remove_all(path_);
    // State() is a single static object, so it must be reset or values would carry over between
    // tests.
    State() = ProcessState{};
    SetMessageSink([this](const std::string& text) { messages_.push_back(text); });
  }
  void TearDown() override { SetMessageSink(nullptr); }

  // Binary mode writes the text byte for byte, including the junk bytes one test needs.
  void WriteFile(const std::string& text) {
    fs::create_directories(fs::path(path_).parent_path());
    std::ofstream(path_, std::ios::binary) << text;
  }

  fs::path config_dir_;
  std::string program_;
  std::string path_;
  std::vector<std::string> messages_;
};

// With no file, loading reports nothing and leaves the defaults: no programmer (-1), every flag
// false except bLowGainValuesAtLinearThresh, HLgainValuesShowType 1, every position kNoPosition
// and every model name empty.
TEST_F(SettingsTest, FirstRunGivesDefaultsSilently) {
  EXPECT_TRUE(LoadSettings(program_).empty());
  EXPECT_TRUE(messages_.empty());
  const ProcessState& s = State();
  EXPECT_EQ(s.Active_Programmer, -1);
  EXPECT_FALSE(s.UseSelectorList);
  EXPECT_FALSE(s.OrigPgmFormat);
  EXPECT_FALSE(s.useHighLowParadigm);
  for (int32_t p : {s.SelectorPositionX, s.SelectorPositionY, s.FaderonPositionX,
                    s.FaderonPositionY, s.TrimmerWindowPositionX, s.TrimmerWindowPositionY})
    EXPECT_EQ(p, kNoPosition);
  EXPECT_TRUE(s.bLowGainValuesAtLinearThresh);
  EXPECT_EQ(s.HLgainValuesShowType, 1);
  EXPECT_EQ(s.Zk1Mic, "");
  EXPECT_EQ(s.Veltra8Rec, "");
  EXPECT_FALSE(fs::exists(path_));  // reading creates nothing
}

// Gives every one of the forty settings a value other than its default.
void FillDistinct(ProcessState& s) {
  s.Active_Programmer = 3;
  s.UseSelectorList = true;
  s.OrigPgmFormat = true;
  s.useHighLowParadigm = true;
  s.SelectorPositionX = -1200;
  // Edge values (INT32_MAX here, the int16 minimum below) check that the full range survives the
  // text form.
  s.SelectorPositionY = 2147483647;
  s.FaderonPositionX = 15;
  s.FaderonPositionY = 0;
  s.TrimmerWindowPositionX = kNoPosition + 1;
  s.TrimmerWindowPositionY = 77;
  s.bLowGainValuesAtLinearThresh = false;
  s.HLgainValuesShowType = -32768;
  std::string* names[] = {
      &s.Zk1Mic,     &s.Zk1Rec,     &s.Zk2Mic,     &s.Zk2Rec,     &s.Zk3Mic,     &s.Zk3Rec,
      &s.QuorlMic,   &s.QuorlRec,   &s.QuorlNrMic, &s.QuorlNrRec, &s.BriskoMic,  &s.BriskoRec,
      &s.FerrinMic,  &s.FerrinRec,  &s.TamselMic,  &s.TamselRec,  &s.Kvd150Mic,  &s.Kvd150Rec,
      &s.Kvd450Mic,  &s.Kvd450Rec,  &s.CegMic,     &s.CegRec,     &s.Veltra6Mic, &s.Veltra6Rec,
      &s.Veltra4Mic, &s.Veltra4Rec, &s.Veltra8Mic, &s.Veltra8Rec,
  };
  // Every third name, index 0, 3, 6 and so on, gets "=", ";", brackets and a trailing blank,
  // characters that mean something in the file, to check they are stored and read back intact.
  for (size_t i = 0; i < std::size(names); ++i)
    *names[i] = "Model " + std::to_string(i) + (i % 3 == 0 ? " = x; [y] " : "");
}

// Twelve scalar fields and twenty-eight model names: all forty settings.
bool SameSettings(const ProcessState& a, const ProcessState& b) {
  return a.Active_Programmer == b.Active_Programmer && a.UseSelectorList == b.UseSelectorList &&
         a.OrigPgmFormat == b.OrigPgmFormat && a.useHighLowParadigm == b.useHighLowParadigm &&
         a.SelectorPositionX == b.SelectorPositionX && a.SelectorPositionY == b.SelectorPositionY &&
         a.FaderonPositionX == b.FaderonPositionX && a.FaderonPositionY == b.FaderonPositionY &&
         a.TrimmerWindowPositionX == b.TrimmerWindowPositionX &&
         a.TrimmerWindowPositionY == b.TrimmerWindowPositionY &&
         a.bLowGainValuesAtLinearThresh == b.bLowGainValuesAtLinearThresh &&
         a.HLgainValuesShowType == b.HLgainValuesShowType && a.Zk1Mic == b.Zk1Mic &&
         a.Zk1Rec == b.Zk1Rec && a.Zk2Mic == b.Zk2Mic && a.Zk2Rec == b.Zk2Rec &&
         a.Zk3Mic == b.Zk3Mic && a.Zk3Rec == b.Zk3Rec && a.QuorlMic == b.QuorlMic &&
         a.QuorlRec == b.QuorlRec && a.QuorlNrMic == b.QuorlNrMic && a.QuorlNrRec == b.QuorlNrRec &&
         a.BriskoMic == b.BriskoMic && a.BriskoRec == b.BriskoRec && a.FerrinMic == b.FerrinMic &&
         a.FerrinRec == b.FerrinRec && a.TamselMic == b.TamselMic && a.TamselRec == b.TamselRec &&
         a.Kvd150Mic == b.Kvd150Mic && a.Kvd150Rec == b.Kvd150Rec && a.Kvd450Mic == b.Kvd450Mic &&
         a.Kvd450Rec == b.Kvd450Rec && a.CegMic == b.CegMic && a.CegRec == b.CegRec &&
         a.Veltra6Mic == b.Veltra6Mic && a.Veltra6Rec == b.Veltra6Rec &&
         a.Veltra4Mic == b.Veltra4Mic && a.Veltra4Rec == b.Veltra4Rec &&
         a.Veltra8Mic == b.Veltra8Mic && a.Veltra8Rec == b.Veltra8Rec;
}

TEST_F(SettingsTest, EveryKeyRoundTrips) {
  FillDistinct(State());
  // The copy is taken before saving, so what is read back is compared with what was actually
  // written.
  const ProcessState saved = State();
  ASSERT_TRUE(SaveSettings(program_).ok());

  State() = ProcessState{};
  EXPECT_TRUE(LoadSettings(program_).empty());
  EXPECT_TRUE(messages_.empty());
  // A load of the saved file must reproduce every field and report nothing.
  EXPECT_TRUE(SameSettings(State(), saved));
}

// After a default load, the first save writes all forty keys, even those at their default: flags
// as "True" or "False", kNoPosition as -2147483648 and empty names as empty values.
TEST_F(SettingsTest, FirstSaveWritesEveryKeyAsText) {
  LoadSettings(program_);
  ASSERT_TRUE(SaveSettings(program_).ok());
  formkit::SettingsStore store(program_);
  ASSERT_EQ(store.Load(), formkit::StoreResult::Ok);
  const struct { const char* section; const char* key; const char* text; } cases[] = {
      {"Active_Programmer", "Active_Programmer", "-1"},
      {"MicRecModels", "UseSelectorList", "False"},
      {"PGM_Files", "OrigPgmFormat", "False"},
      {"V6Settings", "useHighLowParadigm", "False"},
      {"Windows", "SelectorPositionX", "-2147483648"},
      {"Windows", "TrimmerWindowPositionY", "-2147483648"},
      {"High-Low-Options", "bLowGainValuesAtLinearThresh", "True"},
      {"High-Low-Options", "HLgainValuesShowType", "1"},
      {"Transducers", "Zk1Mic", ""},
      {"Transducers", "Veltra8Rec", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(store.Get(c.section, c.key), c.text) << c.key;
  std::ifstream in(path_);
  int keys = 0;
  // Counts lines that contain "=", which works here because every model name is empty after a
  // default load.
  for (std::string line; std::getline(in, line);) keys += line.find('=') != std::string::npos;
  EXPECT_EQ(keys, 40);
}

TEST_F(SettingsTest, CorruptFileIsReportedOnceAndReadingGoesOn) {
  WriteFile(
      "[Windows]\n"
      "SelectorPositionX=abc\n"
      "SelectorPositionY=120\n"
      "FaderonPositionX=99999999999\n"
      "\x01\x02 binary junk \xff\n"
      "[High-Low-Options]\n"
      "HLgainValuesShowType=40000\n"
      "bLowGainValuesAtLinearThresh=maybe\n"
      "[Active_Programmer]\n"
      "Active_Programmer= 3 \n"
      "[MicRecModels]\n"
      "UseSelectorList=-1\n"
      "[Transducers]\n"
      "CegMic=Mic A\n");
  State().SelectorPositionX = 555;  // value from before: kept on failure
  State().HLgainValuesShowType = 7;

  std::vector<std::string> failures = LoadSettings(program_);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(failures.size(), 5u);
  for (const char* needle : {"SelectorPositionX", "FaderonPositionX", "HLgainValuesShowType",
                             "bLowGainValuesAtLinearThresh", "line(s) 5"})
    EXPECT_NE(messages_[0].find(needle), std::string::npos) << needle;
  for (const std::string& f : failures) {
    EXPECT_EQ(f.rfind("Read Registry Error = ", 0), 0u) << f;
    EXPECT_NE(f.find("     "), std::string::npos) << f;
  }

  const ProcessState& s = State();
  EXPECT_EQ(s.SelectorPositionX, 555);
  EXPECT_EQ(s.HLgainValuesShowType, 7);
  EXPECT_EQ(s.FaderonPositionX, 0);
  EXPECT_FALSE(s.bLowGainValuesAtLinearThresh);
  EXPECT_EQ(s.SelectorPositionY, 120);
  EXPECT_EQ(s.Active_Programmer, 3);
  EXPECT_TRUE(s.UseSelectorList);
  EXPECT_EQ(s.CegMic, "Mic A");
  EXPECT_EQ(s.FaderonPositionY, kNoPosition);
}

// A folder in place of the file gives one failure naming the path, one message and a full reset to
// defaults (Active_Programmer goes from 4 to -1). Saving then fails with the path in its
// description, and the folder is left in place.
TEST_F(SettingsTest, UnreadableFileGivesDefaultsOneMessageAndIsNotReplaced) {
  fs::create_directories(path_);  // a folder where the file should be
  State().Active_Programmer = 4;
  std::vector<std::string> failures = LoadSettings(program_);
  ASSERT_EQ(messages_.size(), 1u);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find(path_), std::string::npos);
  EXPECT_EQ(State().Active_Programmer, -1);
  EXPECT_TRUE(State().bLowGainValuesAtLinearThresh);

  SaveResult r = SaveSettings(program_);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.description.find(path_), std::string::npos);
  EXPECT_TRUE(fs::is_directory(path_));
}

// Saving merges into the existing file, so sections this program does not own survive.
TEST_F(SettingsTest, SaveKeepsOtherSectionsOfTheFile) {
  WriteFile("[Other]\nKeep=this\n");
  LoadSettings(program_);
  ASSERT_TRUE(SaveSettings(program_).ok());
  formkit::SettingsStore store(program_);
  ASSERT_EQ(store.Load(), formkit::StoreResult::Ok);
  EXPECT_EQ(store.Get("Other", "Keep"), "this");
}

}  // namespace
}  // namespace faderon

namespace faderon {
namespace {

// Reads raw bytes so the file before and after the refused save can be compared exactly.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Any load failure blocks saving, whether a bad value in a known section or an unparsable line in
// an unknown one: the save returns ECANCELED with the path in its description and leaves the bytes
// unchanged. The block follows the latest load, so once a later load succeeds, saving works again.
TEST_F(SettingsTest, FileNotUnderstoodIsNeverRewritten) {
  for (const char* text : {"[Active_Programmer]\nActive_Programmer=abc\n", "[Other]\ngarbage line\n"}) {
    SCOPED_TRACE(text);
    WriteFile(text);
    // Cleared each round so only this load's single message is counted.
    messages_.clear();
    EXPECT_FALSE(LoadSettings(program_).empty());
    EXPECT_EQ(messages_.size(), 1u);
    const std::string before = ReadText(path_);
    const SaveResult r = SaveSettings(program_);
    EXPECT_EQ(r.number, ECANCELED);
    EXPECT_NE(r.description.find(path_), std::string::npos);
    EXPECT_EQ(ReadText(path_), before);
  }
  // Mended by hand and read again, it is saved once more.
  WriteFile("[Other]\nKeep=this\n");
  EXPECT_TRUE(LoadSettings(program_).empty());
  EXPECT_TRUE(SaveSettings(program_).ok());
}

}  // namespace
}  // namespace faderon
