// Files a reader refuses, each with its message, leaving every record, the driver and the
// screen as they were; and the inputs a reader tolerates, with what they give.
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "faderon_device/binding.h"
#include "programfiles/defaults.h"
#include "programfiles/line_format.h"
#include "../fuzz/in_range_records.h"
#include "programfiles/program_files.h"
#include "test_support.h"

namespace {

using namespace programfiles;

// Reads a fixture's bytes from the fixture folder.
std::string Fixture(const char* name) { return pgmtest::ReadBytes(pgmtest::FixtureDir() / name); }

// Replaces the first occurrence of from. When it is absent, the test is marked failed and the text
// comes back unchanged, so a fixture that lacks the target shows up as a failure.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Sets the value of occurrence n (from 0) of key.
std::string SetValue(std::string text, const std::string& key, int n, const std::string& value) {
  // The pair's name as written: quote, key, " = ", quote, comma. SetValue(text, "C2_TK", 3, "")
  // finds the fourth C2_TK pair and empties its value.
  const std::string name = "\"" + key + " = \",";
  size_t at = text.find(name);
  // Each further search starts one byte past the previous match, so it steps to the next
  // occurrence.
  for (int i = 0; i < n && at != std::string::npos; ++i) at = text.find(name, at + 1);
  EXPECT_NE(at, std::string::npos) << key;
  if (at == std::string::npos) return text;
  const size_t start = at + name.size();
  // The value runs up to the next CRLF, so the fixtures' lines are expected to end in CRLF.
  text.replace(start, text.find("\r\n", start) - start, value);
  return text;
}

// The Veltra8 fixture most rows change.
constexpr const char* kV8 = "veltra8.pgm";

// The line (from 1) of occurrence n of key's pair in a fixture.
std::string LineOf(const char* fixture, const std::string& key, int n = 0) {
  const std::string text = Fixture(fixture);
  const std::string name = "\"" + key + " = \",";
  size_t at = text.find(name);
  for (int i = 0; i < n && at != std::string::npos; ++i) at = text.find(name, at + 1);
  int line = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i) line += text[i] == '\n';
  return std::to_string(line);
}

// One refused file: how to make it, which reader opens it, and the single message, title, result
// and icon expected. setup runs after the state is reset and before the read.
struct Refused {
  const char* name;
  std::function<std::string()> content;  // nullptr-like: no file at all when it returns "\x01"
  std::function<PgmResult(const std::string&)> read;
  std::string message;  // "%p" stands for the path
  std::string title;
  PgmResult result;
  // setup defaults to doing nothing; only the Veltra6 paradigm rows set one.
  std::function<void()> setup = [] {};
  // Only the Veltra6 native-style notices expect the exclamation icon.
  faderon::MessageIcon icon = faderon::MessageIcon::None;
};

// Adapters that give the readers the one-argument form the rows store.
PgmResult V8(const std::string& p) { return ReadPgm_Veltra8(p); }
PgmResult V6(const std::string& p) { return ReadPgm_Veltra6(p); }

// Veltra8's header message: the platform, a colon, two CRs, then the path.
const std::string kV8Header = "The Parameter File selected does not appear to be for Veltra8: \r\r%p";
// The run-time error prefix; each row appends the number and its description.
const std::string kV8Error = "Error opening program file. Error #";
// The words for a file that ends early; the empty Veltra8 file gets them with error 62.
const std::string kIncomplete =
    "is incomplete: it ends before its last setting. Nothing was taken from it";
const std::string kNotNumber = "holds a value that is not a number: ";
const std::string kTooLarge = "holds a value that is too large: ";

// A reader's error message: the file and what is wrong, then the run-time error.
std::string Worded(const std::string& what, const std::string& error) {
  // Worded(kIncomplete, e) gives "The program file %p is incomplete: ... Nothing was taken from
  // it.\r\r" followed by e. The test puts the path in place of %p.
  return "The program file %p " + what + ".\r\r" + error;
}

// Rows cover header mismatches (including case only, and a ZK file read by the other ZK reader),
// missing and empty files, non-numbers, out-of-range values, and Veltra6's style and paradigm
// checks. An empty file is incomplete for Veltra8 but a header mismatch for ZK1. A 30-character
// non-number is quoted as its first 24 characters and "...".
std::vector<Refused> RefusedRows() {
  return {
      {"WrongHeader", [] { return Fixture("ferrin_new.pgm"); }, V8, kV8Header, "Error",
       PgmResult::HeaderMismatch},
      {"HeaderCaseOnly",
       [] { return Replace(Fixture(kV8), "Veltra8 Parameters", "VELTRA8 Parameters"); }, V8,
       kV8Header, "Error", PgmResult::HeaderMismatch},
      {"Veltra4HeaderWithoutBlank",
       [] { return Replace(Fixture("veltra4.pgm"), "Veltra 4 Parameters", "Veltra4 Parameters"); },
       [](auto& p) { return ReadPgm_Veltra4(p); },
       "The Parameter File selected does not appear to be for Veltra 4: \r\r%p", "Error",
       PgmResult::HeaderMismatch},
      {"EmptyFile", [] { return std::string(); }, V8, Worded(kIncomplete, kV8Error + "62 : Input past end of file"), "",
       PgmResult::Failed},
      {"NoFile", [] { return std::string("\x01"); }, V8, Worded("does not exist", kV8Error + "53 : File not found"), "",
       PgmResult::Failed},
      {"ZK1Empty", [] { return std::string(); }, [](auto& p) { return ReadPgm_ZK1(p); },
       "The Parameter File selected does not appear to be for Mirb 2CH: \r\r%p", "Error",
       PgmResult::HeaderMismatch},
      {"ZK1MissingIdentityKey",
       [] { return Replace(Fixture("zk1.pgm"), "\"HPFO_MAP = \",1002\r\n", ""); },
       [](auto& p) { return ReadPgm_ZK1(p); },
       "The Parameter File selected does not appear to be for Mirb 2CH: \r\r%p", "Error",
       PgmResult::HeaderMismatch},
      {"ZK2FileOnZK1Screen", [] { return Fixture("zk2.pgm"); },
       [](auto& p) { return ReadPgm_ZK1(p); },
       "The Parameter File selected does not appear to be for Mirb 2CH: \r\r%p", "Error",
       PgmResult::HeaderMismatch},
      {"ZK1FileOnZK2Screen", [] { return Fixture("zk1.pgm"); },
       [](auto& p) { return ReadPgm_ZK2(p); },
       "The Parameter File selected does not appear to be for Mirb 4CH: \r\r%p", "Error",
       PgmResult::HeaderMismatch},
      {"QuorlNRFileForVersion2Aid", [] { return Fixture("quorlnr.pgm"); },
       [](auto& p) { return ReadPgm_QuorlNR2(p); },
       "The Parameter File selected does not appear to be for QuorlNR Version 2.0: \r\r%p",
       "Error", PgmResult::HeaderMismatch},
      {"NonNumber", [] { return SetValue(Fixture(kV8), "ATC", 0, "abc"); }, V8,
       Worded(kNotNumber + "\"ATC\" = abc on line " + LineOf(kV8, "ATC"), kV8Error + "13 : Type mismatch"),
       "", PgmResult::Failed},
      {"NoValue", [] { return SetValue(Fixture(kV8), "C2_TK", 3, ""); }, V8,
       Worded(kNotNumber + "\"C2_TK\" = (nothing) on line " + LineOf(kV8, "C2_TK", 3),
              kV8Error + "13 : Type mismatch"),
       "", PgmResult::Failed},
      {"LongNonNumberCutShort",
       [] { return SetValue(Fixture(kV8), "ATC", 0, std::string(30, 'x')); }, V8,
       Worded(kNotNumber + "\"ATC\" = " + std::string(24, 'x') + "... on line " + LineOf(kV8, "ATC"),
              kV8Error + "13 : Type mismatch"),
       "", PgmResult::Failed},
      {"OutOfRange",
       [] { return SetValue(Fixture(kV8), "C3_TK", 0, "40000"); }, V8,
       Worded(kTooLarge + "\"C3_TK\" = 40000 on line " + LineOf(kV8, "C3_TK"), kV8Error + "6 : Overflow"),
       "", PgmResult::Failed},
      {"QuorlDP8OutOfRange",
       [] { return SetValue(Fixture("quorldp8.pgm"), "ATC", 0, "-32769"); },
       [](auto& p) { return ReadPgm_QuorlDP8(p); },
       Worded(kTooLarge + "\"ATC\" = -32769 on line " + LineOf("quorldp8.pgm", "ATC"),
              "Error opening Quorl NR program file. Error #6 : Overflow"),
       "", PgmResult::Failed},
      {"BriskoFraction",
       [] { return SetValue(Fixture("brisko.pgm"), "VC_MAP", 0, "2.5"); },
       [](auto& p) { return ReadPgm_Brisko(p); },
       Worded(kNotNumber + "\"VC_MAP\" = 2.5 on line " + LineOf("brisko.pgm", "VC_MAP"),
              "Error opening Brisko program file. Error #13 : Type mismatch"),
       "", PgmResult::Failed},
      {"Veltra6NonNumber",
       [] { return SetValue(Fixture("veltra6_classic_v2.pgm"), "Tone_Level", 0, "1.5x"); }, V6,
       Worded(kNotNumber + "\"Tone_Level\" = 1.5x on line " + LineOf("veltra6_classic_v2.pgm", "Tone_Level"),
              "Error opening Veltra6 program file. Error #13 : Type mismatch"),
       "", PgmResult::Failed},
      {"Veltra6HeaderPathOnSameLine",
       [] { return Replace(Fixture("veltra6_classic_v2.pgm"), "Veltra6 Parameters", "Veltra6 parameters"); },
       V6, "The Parameter File selected does not appear to be for Veltra6: %p", "Error",
       PgmResult::HeaderMismatch},
      {"Veltra6NativeStyle",
       [] {
         // A Veltra6ParameterStyle of 0 gets the native-format notice, titled Notice with the
         // exclamation icon.
         return Replace(Fixture("veltra6_classic_v2.pgm"), "\"Veltra6ParameterStyle = \",1",
                        "\"Veltra6ParameterStyle = \",0");
       },
       V6, "Veltra6 native parameters file found: Not supported!\r\r%p", "Notice",
       PgmResult::HeaderMismatch, [] {}, faderon::MessageIcon::Exclamation},
      {"Veltra6StyleMissing",
       [] {
         // With the style key removed, the same notice is shown as for style 0.
         return Replace(Fixture("veltra6_classic_v2.pgm"), "\"Veltra6ParameterStyle = \",1\r\n", "");
       },
       V6, "Veltra6 native parameters file found: Not supported!\r\r%p", "Notice",
       PgmResult::HeaderMismatch, [] {}, faderon::MessageIcon::Exclamation},
      {"Veltra6HighLowFileInClassicMode", [] { return Fixture("veltra6_highlow_v2.pgm"); }, V6,
       "You are in Classic parameters mode, but the file you chose is High/Low gain style. You "
       "need to change your Veltra6 Paradigm in 'Preferences' to open this file.\r\r%p",
       "", PgmResult::HeaderMismatch},
      {"Veltra6ClassicFileInHighLowMode", [] { return Fixture("veltra6_classic_v1.pgm"); }, V6,
       "You are in High/Low parameters mode, but the file you chose is of Classic style. You "
       "need to change your Veltra6 Paradigm in 'Preferences' to open this file.\r\r%p",
       "", PgmResult::HeaderMismatch, [] { faderon::State().useHighLowParadigm = true; }},
      {"Veltra6LateOverflow",
       [] {
         // Program group 2's C3_TK: the Classic half fails at that key and changes nothing.
         return SetValue(Fixture("veltra6_classic_v2.pgm"), "C3_TK", 1, "40000");
       },
       V6,
       Worded(kTooLarge + "\"C3_TK\" = 40000 in program 2",
              "Error opening Veltra6 Classic program file. Error #6 : Overflow"),
       "", PgmResult::Failed},
      {"Veltra6HighLowLateOverflow",
       [] {
         // The inserted -32768.6 becomes Exp_Attack's value, and the original value pairs with a
         // new "x" key, so the pairing is kept. Rounded, -32768.6 falls below -32768, hence
         // Overflow in program 1.
         return Replace(Fixture("veltra6_highlow_v2.pgm"), "\"Exp_Attack = \",",
                        "\"Exp_Attack = \",-32768.6\r\n\"x = \",");
       },
       V6,
       Worded(kTooLarge + "\"Exp_Attack\" = -32768.6 in program 1",
              "Error opening Veltra6 High/Low program file. Error #6 : Overflow"),
       "", PgmResult::Failed, [] { faderon::State().useHighLowParadigm = true; }},
      {"Veltra6StyleOverflow",
       [] {
         // 1E9 does not fit 16 bits, so the style value itself is refused as too large, with
         // neither a line nor a program named.
         return Replace(Fixture("veltra6_classic_v2.pgm"), "\"Veltra6ParameterStyle = \",1",
                        "\"Veltra6ParameterStyle = \",1E9");
       },
       V6,
       Worded(kTooLarge + "\"Veltra6ParameterStyle\" = 1E9", "Error opening Veltra6 program file. Error #6 : Overflow"),
       "", PgmResult::Failed},
  };
}

// Fixture for the readers' refusals; it captures messages, driver calls and redraws.
class Refusal : public pgmtest::ProgramFileTest {};

// For every row the reader must return the expected result with exactly one message. It must also
// leave the record sets byte-identical, make no driver call and no redraw, and keep the current
// program and last result.
TEST_F(Refusal, EachWithItsMessageAndNoRecordChanged) {
  // memcmp against a copy is a fair comparison only for a trivially copyable record set.
  static_assert(std::is_trivially_copyable_v<faderon::RecordSets>);
  for (const Refused& row : RefusedRows()) {
    SCOPED_TRACE(row.name);
    // A fresh state for each row keeps one row's setup, such as the High/Low paradigm, from
    // reaching the next.
    faderon::State() = faderon::ProcessState{};
    row.setup();
    // Side, program and last result get values that a completed read would be expected to change.
    faderon::State().ActiveEar = 1;
    faderon::State().CurrentProgram = 3;
    faderon::State().LastResult = 42;
    // Every record word is filled with 77, so a reader that wrote any field shows in the byte
    // comparison.
    pgmtest::FillWords(faderon::Records(), 77, 0);
    const faderon::RecordSets before = faderon::Records();
    messages.clear();
    calls.clear();
    redraws = 0;

    const std::string content = row.content();
    // "\x01" from content means no file is made, and the read is sent to a path that does not
    // exist.
    const std::string path = content == "\x01" ? Path("absent.pgm") : File("bad.pgm", content);
    EXPECT_EQ(row.read(path), row.result);

    std::string expected = row.message;
    // Only the first %p is replaced; each message holds at most one.
    if (const size_t at = expected.find("%p"); at != std::string::npos) expected.replace(at, 2, path);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, expected);
    EXPECT_EQ(messages[0].title, row.title);
    EXPECT_EQ(messages[0].icon, row.icon);
    // The byte comparison covers every platform's records on both sides, not only those of the
    // reader under test.
    EXPECT_EQ(std::memcmp(&before, &faderon::Records(), sizeof before), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(faderon::State().CurrentProgram, 3);
    EXPECT_EQ(faderon::State().LastResult, 42);
  }
}

// Fills the records with 77 so that fields the read should set can be told from untouched ones.
// V8Config and V8Params give side 0's Veltra8 records.
class Tolerated : public pgmtest::ProgramFileTest {
 protected:
  void SetUp() override {
    ProgramFileTest::SetUp();
    pgmtest::FillWords(faderon::Records(), 77, 0);
  }
  veltra8::Veltra8_Config& V8Config() { return faderon::Records().Veltra8Config[0]; }
  veltra8::Veltra8_Params& V8Params() { return faderon::Records().Veltra8Params[0]; }
};

TEST_F(Tolerated, MissingKeysReadZero) {
  // A key absent in the middle (older files lack some) reads 0; the rest is taken.
  const std::string text = Replace(Fixture(kV8), "\"ATC = \",1001\r\n", "");
  // ATC reads 0 with no message, while POD and program 3's input_mux still get the fixture's
  // values, so the rest of the file was taken.
  ASSERT_EQ(ReadPgm_Veltra8(File("m.pgm", text)), PgmResult::Done);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(V8Config().ATC, 0);
  EXPECT_EQ(V8Config().POD, 1005);
  EXPECT_EQ(V8Params().input_mux[3], 2003);
}

// "atc" with 5 and "ATC" with 6 are inserted before the real ATC value, which then pairs with "x".
// The lowercase pair comes first and wins, since lookup ignores case.
TEST_F(Tolerated, DuplicateKeyTakesTheFirst) {
  const std::string text =
      Replace(Fixture(kV8), "\"ATC = \",", "\"atc = \",5\r\n\"ATC = \",6\r\n\"x = \",");
  ASSERT_EQ(ReadPgm_Veltra8(File("d.pgm", text)), PgmResult::Done);
  EXPECT_EQ(V8Config().ATC, 5);
  // The pair table is still filled after the read, so the second duplicate can be looked up.
  EXPECT_EQ(PgmLookupNth("ATC", 1), 6);
}

TEST_F(Tolerated, PairsAfterTheFiveHundredthAreNotRead) {
  std::string text = "\"Veltra8 Parameters\"\r\n";
  // 500 filler pairs after the header take every slot, leaving ATC and POD outside the table.
  for (int i = 0; i < 500; ++i) text += "\"filler = \",1\r\n";
  text += "\"ATC = \",1\r\n\"POD = \",not a number\r\n";
  // The bad value is never looked at; the file lacks its last key (unseen) and is refused.
  const faderon::RecordSets before = faderon::Records();
  // The read fails with the incomplete message, and the records stay as they were.
  EXPECT_EQ(ReadPgm_Veltra8(File("big.pgm", text)), PgmResult::Failed);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find(kIncomplete), std::string::npos);
  EXPECT_EQ(std::memcmp(&before, &faderon::Records(), sizeof before), 0);
}

TEST_F(Tolerated, StrayLinesDoNotShiftThePairing) {
  // A clean read sets the expected records. After refilling with 77, the file with stray lines
  // must give exactly those records again, with no message.
  ASSERT_EQ(ReadPgm_Veltra8(File("clean.pgm", Fixture(kV8))), PgmResult::Done);
  const faderon::RecordSets clean = faderon::Records();
  pgmtest::FillWords(faderon::Records(), 77, 0);
  std::string text = Fixture(kV8);
  // Stray lines after the Program_3 marker: a bare word, a line of two quoted fields, a
  // three-field line, an unknown marker and a blank line.
  text = Replace(text, "\"Program_3\"\r\n",
                 "\"Program_3\"\r\nstray\r\n\"a\",\"b\"\r\n\"c = \",1,2\r\n\"Program_9\"\r\n\r\n");
  // A second header line just before ATC must not take a pair's place.
  text = Replace(text, "\"ATC = \"", "\"Veltra8 Parameters\"\r\n\"ATC = \"");
  ASSERT_EQ(ReadPgm_Veltra8(File("stray.pgm", text)), PgmResult::Done);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(std::memcmp(&clean, &faderon::Records(), sizeof clean), 0);
}

// Each row alters or removes FileFormatVersion and reads on. An unexpected version posts one
// untitled warning naming it, yet the read still ends Done. In these rows Ferrin warns on 3 and -1
// but not 0, Veltra4 warns on 1 but not when the key is gone, Veltra6 warns on 3 but not 1, and
// Veltra8 does not warn even on 7.
TEST_F(Tolerated, VersionKeysOutOfRangeWarnAndReadOn) {
  const std::string warning_tail =
      " is not valid for this version of Faderon. I'll try to pull in parameters anyhow, but "
      "there may be some mismatches in names causing Faderon params to not be completely "
      "updated.";
  struct Row {
    const char* fixture;
    const char* from;
    const char* to;
    std::function<PgmResult(const std::string&)> read;
    const char* warned;  // nullptr: no warning
  } rows[] = {
      {"ferrin_new.pgm", "\"FileFormatVersion = \",2", "\"FileFormatVersion = \",3",
       [](auto& p) { return ReadPgm_Ferrin(p); }, "3"},
      {"ferrin_new.pgm", "\"FileFormatVersion = \",2", "\"FileFormatVersion = \",-1",
       [](auto& p) { return ReadPgm_Ferrin(p); }, "-1"},
      {"ferrin_new.pgm", "\"FileFormatVersion = \",2", "\"FileFormatVersion = \",0",
       [](auto& p) { return ReadPgm_Ferrin(p); }, nullptr},
      {"veltra4.pgm", "\"FileFormatVersion = \",0", "\"FileFormatVersion = \",1",
       [](auto& p) { return ReadPgm_Veltra4(p); }, "1"},
      {"veltra4.pgm", "\"FileFormatVersion = \",0\r\n", "",
       [](auto& p) { return ReadPgm_Veltra4(p); }, nullptr},
      {"veltra6_classic_v2.pgm", "\"FileFormatVersion = \",2", "\"FileFormatVersion = \",3",
       [](auto& p) { return ReadPgm_Veltra6(p); }, "3"},
      {"veltra6_classic_v2.pgm", "\"FileFormatVersion = \",2", "\"FileFormatVersion = \",1",
       [](auto& p) { return ReadPgm_Veltra6(p); }, nullptr},
      {"veltra8.pgm", "\"FileFormatVersion = \",0", "\"FileFormatVersion = \",7",
       [](auto& p) { return ReadPgm_Veltra8(p); }, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.fixture) + " " + row.to);
    messages.clear();
    // Each row writes v.pgm again, replacing the previous row's file.
    const std::string path = File("v.pgm", Replace(Fixture(row.fixture), row.from, row.to));
    EXPECT_EQ(row.read(path), PgmResult::Done);
    if (row.warned) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, std::string("File format version ") + row.warned + warning_tail);
      EXPECT_EQ(messages[0].title, "");
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
  EXPECT_EQ(faderon::Records().Veltra6Config[0].Tone_Level, 1013);  // read in full after all
}

// Side 1 is active, so the values land in Veltra6Config[1]. The Veltra6 reader rounds real values
// half to even: 2.5 to 2, 3.5 to 4, -2.5 to -2, 1E2 to 100, 7.0 to 7.
TEST_F(Tolerated, Veltra6RealValuesRoundToEven) {
  faderon::State().ActiveEar = 1;
  std::string text = Fixture("veltra6_classic_v2.pgm");
  text = SetValue(text, "Tone_Level", 0, "2.5");
  text = SetValue(text, "Tone_Frequency", 0, "3.5");
  text = SetValue(text, "Switch_Mode", 0, "-2.5");
  text = SetValue(text, "VC_Mode", 0, "1E2");
  text = SetValue(text, "VC_Enable", 0, "7.0");
  ASSERT_EQ(ReadPgm_Veltra6(File("r.pgm", text)), PgmResult::Done);
  const Veltra6_Config& c = faderon::Records().Veltra6Config[1];
  EXPECT_EQ(c.Tone_Level, 2);
  EXPECT_EQ(c.Tone_Frequency, 4);
  EXPECT_EQ(c.Switch_Mode, -2);
  EXPECT_EQ(c.VC_Mode, 100);
  EXPECT_EQ(c.VC_Enable, 7);
}

// Reading a version-1 Veltra6 file clears side 0's auto-save flag, set to 1 beforehand.
TEST_F(Tolerated, Veltra6VersionOneFileClearsAutoSave) {
  faderon::Records().AutoSaveFlag[0] = 1;
  ASSERT_EQ(ReadPgm_Veltra6(File("v1.pgm", Fixture("veltra6_classic_v1.pgm"))), PgmResult::Done);
  EXPECT_EQ(faderon::Records().AutoSaveFlag[0], 0);
}

}  // namespace

namespace {

// Every reader's own words: the header-mismatch message and the run-time error message.
TEST_F(Refusal, EveryReaderNamesItsPlatform) {
  // Each row gives a reader, the platform words of its header message, its run-time error prefix,
  // and the separator before the path (two CRs unless given).
  struct Row {
    std::function<PgmResult(const std::string&)> read;
    const char* words;
    const char* error;  // nullptr: ZK1, whose empty file is refused as not a ZK1 file
    // Veltra6 alone passes "", so its path follows the colon and space directly.
    const char* separator = "\r\r";
  } rows[] = {
      {[](auto& p) { return ReadPgm_ZK1(p); }, "Mirb 2CH", nullptr},
      {[](auto& p) { return ReadPgm_ZK2(p); }, "Mirb 4CH", "Error opening Mirb 4CH program file. Error #"},
      {[](auto& p) { return ReadPgm_ZK3(p); }, "Mirb NR/NR+", "Error opening Mirb NR/NR+ program file. Error #"},
      {[](auto& p) { return ReadPgm_Brisko(p); }, "Brisko", "Error opening Brisko program file. Error #"},
      {[](auto& p) { return ReadPgm_Quorl(p); }, "Quorl", "Error opening Quorl program file. Error #"},
      {[](auto& p) { return ReadPgm_Kelvade(p); }, "Kelvade", "Error opening Kelvade program file. Error #"},
      {[](auto& p) { return ReadPgm_QuorlNR(p); }, "QuorlNR", "Error opening Quorl NR program file. Error #"},
      {[](auto& p) { return ReadPgm_QuorlNR2(p); }, "QuorlNR Version 2.0", "Error opening Quorl NR program file. Error #"},
      {[](auto& p) { return ReadPgm_QuorlDP8(p); }, "QuorlDP8", "Error opening Quorl NR program file. Error #"},
      {[](auto& p) { return ReadPgm_Veltra8(p); }, "Veltra8", "Error opening program file. Error #"},
      {[](auto& p) { return ReadPgm_Ferrin(p); }, "Ferrin or Tamsel", "Error opening Ferrin program file. Error #"},
      {[](auto& p) { return ReadPgm_Klvd450(p); }, "Kelvade 450", "Error opening program file. Error #"},
      {[](auto& p) { return ReadPgm_Veltra4(p); }, "Veltra 4", "Error opening program file. Error #"},
      {[](auto& p) { return ReadPgm_Veltra6(p); }, "Veltra6", "Error opening Veltra6 program file. Error #", ""},
  };
  // Per reader, a foreign header gives HeaderMismatch and an empty file gives anything but Done.
  // Both messages are kept, so exactly two must be posted.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.words);
    messages.clear();
    // The same two file names are rewritten for each reader.
    const std::string wrong = File("wrong.pgm", "\"Other Parameters\"\r\n");
    EXPECT_EQ(row.read(wrong), PgmResult::HeaderMismatch);
    const std::string empty = File("empty.pgm", "");
    EXPECT_NE(row.read(empty), PgmResult::Done);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, std::string("The Parameter File selected does not appear to be for ") +
                                    row.words + ": " + row.separator + wrong);
    EXPECT_EQ(messages[0].title, "Error");
    // ZK1's second message is not checked, because its empty file is refused as a header mismatch
    // instead.
    if (row.error) {
      EXPECT_EQ(messages[1].text, "The program file " + empty + " " + kIncomplete + ".\r\r" +
                                      row.error + "62 : Input past end of file");
      EXPECT_EQ(messages[1].title, "");
    }
  }
}

}  // namespace

namespace {

// A file written from a platform's default records, with one value outside what the aid
// takes: refused, naming the file and the first value refused, with the records unchanged.
// Where the reader holds the platform's limits nothing reaches the driver; the system's own
// drivers check the values themselves and name the one they refused.
TEST_F(Refusal, ValuesOutsideThePlatformsLimitsAreNamed) {
  using faderon::device::DriverId;
  // Each row writes the platform's defaults for side 1 and changes one key in one program: program
  // is counted from 0 here and from 1 in the message. It also gives the expected refused value and
  // error prefix; driver rows add the library and entry used to read the driver's own parameters.
  struct Row {
    const char* name;
    std::function<void()> defaults;  // the right side's records of the platform
    std::function<PgmResult(const std::string&)> write, read;
    const char* key;
    int program;  // from 0
    const char* value;
    std::string refused;  // what the message names
    std::string error;
    // The driver that checks the values itself (its Get_params entry), or none.
    std::optional<Driver> driver = std::nullopt;
    // library and get_params matter only when driver is set.
    DriverId library = DriverId::Veltra8;
    const char* get_params = nullptr;
  };
  // Every setup below writes side 1's records, the side the loop makes active.
  auto& r = faderon::Records();
  const auto ferrin = [&r] {
    DefaultParams_8ch(r.FerrinParams[1]);
    DefaultConfig_Ferrin(r.FerrinConfig[1], 1);
  };
  // A Tamsel aid on the side: its input list has no adaptive modes.
  const auto tamsel = [&r] {
    DefaultParams_8ch(r.FerrinParams[1]);
    DefaultConfig_Tamsel(r.FerrinConfig[1], 1);
    faderon::State().CircuitType[1] = 70;
  };
  const auto veltra4 = [&r] {
    DefaultParams_Veltra4(r.Veltra4Params[1]);
    DefaultConfig_Veltra4(r.Veltra4Config[1], 1);
  };
  const auto zk2 = [&r] {
    DefaultParams_ZK2(r.ZK2Params[1]);
    DefaultConfig_ZK2(r.ZK2Config[1], 1);
  };
  const auto zk1 = [&r] {
    DefaultParams_ZK1(r.ZK1Params[1]);
    DefaultConfig_ZK1(r.ZK1Config[1]);
  };
  const auto veltra8 = [&r] {
    DefaultParams_8ch(r.Veltra8Params[1]);
    DefaultConfig_Veltra8(r.Veltra8Config[1], 1);
  };
  const auto brisko = [&r] {
    DefaultParams_Brisko(r.BriskoParams[1]);
    DefaultConfig_Brisko(r.BriskoConfig[1], 1);
  };
  const auto quorl = [&r] {
    DefaultParams_Quorl(r.QuorlParams[1]);
    DefaultConfig_Quorl(r.QuorlConfig[1], 1);
  };
  const auto kelvade = [&r] {
    DefaultParams_Kelvade150(r.KelvadeParams[1]);
    DefaultConfig_Kelvade150(r.KelvadeConfig[1], 1);
  };
  // Both QuorlNR configuration records are filled because the QuorlNR and QuorlNR2 rows share this
  // setup.
  const auto quorlnr = [&r] {
    DefaultParams_QuorlNR(r.QuorlNRParams[1]);
    DefaultConfig_QuorlNR(r.QuorlNRConfig[1], 1);
    DefaultConfig_QuorlNR2(r.QuorlNRConfig2[1], 1);
  };
  const auto quorldp8 = [&r] {
    DefaultParams_QuorlDP8(r.QuorlDP8Params[1]);
    DefaultConfig_QuorlDP8(r.QuorlDP8Config[1], 1);
  };
  const auto zk3 = [&r] {
    DefaultParams_ZK3(r.ZK3Params[1]);
    DefaultConfig_ZK3(r.ZK3Config[1], 1);
  };
  const auto klvd450 = [&r] {
    DefaultParams_Klvd450(r.Klvd450Params[1]);
    DefaultConfig_Klvd450(r.Klvd450Config[1]);
  };
  const auto veltra6 = [&r] {
    DefaultParams_Veltra6(r.Veltra6Params[1]);
    DefaultConfig_Veltra6(r.Veltra6Config[1]);
  };
  // High/Low rows start from the Classic defaults, fill the High/Low parameters with in-range
  // values and switch the paradigm, which also makes writeVeltra6 pass 2.
  const auto veltra6HighLow = [&r, veltra6] {
    veltra6();
    pgmseeds::FillHighLowInRange(r.Veltra6HighLowParams[1]);
    faderon::State().useHighLowParadigm = true;
  };
  const auto writeKlvd450 = [](const std::string& p) { return WritePgm_Klvd450(p); };
  const auto readKlvd450 = [](const std::string& p) { return ReadPgm_Klvd450(p); };
  const auto writeVeltra6 = [](const std::string& p) {
    // 2 for High/Low, 1 for Classic, following the paradigm at the time of writing.
    return WritePgm_Veltra6(p, faderon::State().useHighLowParadigm ? 2 : 1);
  };
  const auto readVeltra6 = [](const std::string& p) { return ReadPgm_Veltra6(p); };
  // Every prefix ends in error 3; the loop appends "Programming Error, Invalid Argument Passed.".
  const std::string zk3Error = "Error opening Mirb NR/NR+ program file. Error #3 : ";
  const std::string v6ClassicError = "Error opening Veltra6 Classic program file. Error #3 : ";
  const std::string v6HighLowError = "Error opening Veltra6 High/Low program file. Error #3 : ";
  const auto writeFerrin = [](const std::string& p) { return WritePgm_Ferrin(p); };
  const auto readFerrin = [](const std::string& p) { return ReadPgm_Ferrin(p); };
  const auto writeVeltra4 = [](const std::string& p) { return WritePgm_Veltra4(p); };
  const auto readVeltra4 = [](const std::string& p) { return ReadPgm_Veltra4(p); };
  const auto readVeltra8 = [](const std::string& p) { return ReadPgm_Veltra8(p); };
  const std::string ferrinError = "Error opening Ferrin program file. Error #3 : ";
  const std::string plainError = "Error opening program file. Error #3 : ";
  const std::string zk2Error = "Error opening Mirb 4CH program file. Error #3 : ";
  const std::string zk1Error = "Error opening Mirb 2CH program file. Error #3 : ";
  const std::string briskoError = "Error opening Brisko program file. Error #3 : ";
  const std::string quorlError = "Error opening Quorl program file. Error #3 : ";
  const std::string kelvadeError = "Error opening Kelvade program file. Error #3 : ";
  const std::string quorlnrError = "Error opening Quorl NR program file. Error #3 : ";
  // Messages name the key, the value, the program (counted from 1) for per-program keys, and what
  // is allowed: a range, two ranges, even numbers in a range, or a single value.
  // FerrinBandNegative, for example, sets BEQ2 in program index 3 to -5 and expects "in program 4,
  // where 0 to 20 is allowed".
  const Row rows[] = {
      {"FerrinBandHigh", ferrin, writeFerrin, readFerrin, "BEQ2", 0, "25",
       "\"BEQ2\" = 25 in program 1, where 0 to 20 is allowed", ferrinError},
      {"FerrinBandNegative", ferrin, writeFerrin, readFerrin, "BEQ2", 3, "-5",
       "\"BEQ2\" = -5 in program 4, where 0 to 20 is allowed", ferrinError},
      {"FerrinGain", ferrin, writeFerrin, readFerrin, "matrix_gain", 1, "77",
       "\"matrix_gain\" = 77 in program 2, where 0 to 47 is allowed", ferrinError},
      // The inputs the side's list shows: Ferrin 0 to 13, Tamsel no adaptive mode (7 to 9).
      {"FerrinInput", ferrin, writeFerrin, readFerrin, "input_mux", 0, "30",
       "\"input_mux\" = 30 in program 1, where 0 to 13 is allowed", ferrinError},
      {"FerrinInputNoListShows", ferrin, writeFerrin, readFerrin, "input_mux", 4, "14",
       "\"input_mux\" = 14 in program 5, where 0 to 13 is allowed", ferrinError},
      {"TamselAdaptiveInput", tamsel, writeFerrin, readFerrin, "input_mux", 2, "8",
       "\"input_mux\" = 8 in program 3, where 0 to 6 and 10 to 13 are allowed", ferrinError},
      {"TamselInputNoListShows", tamsel, writeFerrin, readFerrin, "input_mux", 0, "15",
       "\"input_mux\" = 15 in program 1, where 0 to 6 and 10 to 13 are allowed", ferrinError},
      {"FerrinCompressionMode", ferrin, writeFerrin, readFerrin, "TimeConstants", 4, "20",
       "\"TimeConstants\" = 20 in program 5, where 0 to 8 is allowed", ferrinError},
      {"Veltra4Gain", veltra4, writeVeltra4, readVeltra4, "matrix_gain", 0, "99",
       "\"matrix_gain\" = 99 in program 1, where 0 to 47 is allowed", plainError},
      {"Veltra4Band", veltra4, writeVeltra4, readVeltra4, "BEQ1_gain", 2, "-5",
       "\"BEQ1_gain\" = -5 in program 3, where 0 to 15 is allowed", plainError},
      {"Veltra4CompressionMode", veltra4, writeVeltra4, readVeltra4, "Time_Constants", 0, "12",
       "\"Time_Constants\" = 12, where 0 to 8 is allowed", plainError},
      {"ZK2Gain", zk2, WritePgm_ZK2, ReadPgm_ZK2, "Matrix Gain", 0, "99",
       "\"Matrix Gain\" = 99 in program 1, where 0 to 47 is allowed", zk2Error},
      {"ZK2Ratio", zk2, WritePgm_ZK2, ReadPgm_ZK2, "Channel A Ratio", 1, "40",
       "\"Channel A Ratio\" = 40 in program 2, where 0 to 15 is allowed", zk2Error},
      {"ZK1Band", zk1, WritePgm_ZK1, ReadPgm_ZK1, "EQ2000_gain", 2, "9",
       "\"EQ2000_gain\" = 9 in program 3, where 0 to 6 is allowed", zk1Error},
      {"ZK1VolumeControl", zk1, WritePgm_ZK1, ReadPgm_ZK1, "VC_MAP", 0, "5",
       "\"VC_MAP\" = 5, where 0 to 2 is allowed", zk1Error},
      {"ZK1Trimmer", zk1, WritePgm_ZK1, ReadPgm_ZK1, "HCR_MAP", 0, "-1",
       "\"HCR_MAP\" = -1, where 0 to 4 is allowed", zk1Error},
      {"Veltra8Gain", veltra8, WritePgm_Veltra8, readVeltra8, "matrix_gain", 1, "77",
       "\"matrix_gain\" = 77 in program 2, where 0 to 47 is allowed", plainError,
       Driver::Veltra8, DriverId::Veltra8, "Get_params"},
      {"Veltra8ToneLevel", veltra8, WritePgm_Veltra8, readVeltra8, "Tone_Level", 0, "9",
       "\"Tone_Level\" = 9, where 0 to 6 is allowed", plainError, Driver::Veltra8,
       DriverId::Veltra8, "Get_params"},
      {"BriskoGain", brisko, WritePgm_Brisko, ReadPgm_Brisko, "Matrix Gain", 0, "60",
       "\"Matrix Gain\" = 60 in program 1, where 0 to 47 is allowed", briskoError,
       Driver::Brisko, DriverId::Brisko, "Brisko_Get_params"},
      {"QuorlThreshold", quorl, WritePgm_Quorl, ReadPgm_Quorl, "threshold", 3, "-2",
       "\"threshold\" = -2 in program 4, where 0 to 6 is allowed", quorlError, Driver::Quorl,
       DriverId::Quorl, "Get_params"},
      {"KelvadeNotch", kelvade, WritePgm_Kelvade, ReadPgm_Kelvade, "FB_Notch", 1, "8",
       "\"FB_Notch\" = 8 in program 2, where 0 to 6 is allowed", kelvadeError, Driver::Kelvade,
       DriverId::Kelvade, "Get_params"},
      {"QuorlNRVolumeRange", quorlnr, WritePgm_QuorlNR, ReadPgm_QuorlNR, "VC Range", 0, "9",
       "\"VC Range\" = 9, where 0 to 4 is allowed", quorlnrError, Driver::QuorlNR,
       DriverId::QuorlNR, "Get_params"},
      {"QuorlNR2VolumeMode", quorlnr, WritePgm_QuorlNR2, ReadPgm_QuorlNR2, "VC_Mode", 0, "5",
       "\"VC_Mode\" = 5, where 0 to 2 is allowed", quorlnrError, Driver::QuorlNR,
       DriverId::QuorlNR, "Get_params"},
      {"QuorlDP8Gain", quorldp8, WritePgm_QuorlDP8, ReadPgm_QuorlDP8, "Matrix Gain", 0, "48",
       "\"Matrix Gain\" = 48 in program 1, where 0 to 47 is allowed", quorlnrError,
       Driver::QuorlDP8, DriverId::QuorlDP8, "Get_params"},
      // Configuration keys: a value outside the configuration dialog's choices.
      {"FerrinPrograms", ferrin, writeFerrin, readFerrin, "number_of_programs", 0, "9",
       "\"number_of_programs\" = 9, where 0 to 3 is allowed", ferrinError},
      {"FerrinVolumeControl", ferrin, writeFerrin, readFerrin, "VC_MAP", 0, "9",
       "\"VC_MAP\" = 9, where 0 to 3 is allowed", ferrinError},
      {"FerrinCalibration", ferrin, writeFerrin,
       [](const std::string& p) { return ReadPgm_Ferrin(p, 1); }, "Mic_Cal", 0, "32",
       "\"Mic_Cal\" = 32, where 0 to 31 is allowed", ferrinError},
      {"Klvd450Programs", klvd450, writeKlvd450, readKlvd450, "number_of_programs", 0, "9",
       "\"number_of_programs\" = 9, where 0 to 3 is allowed", plainError},
      {"Klvd450VolumeControl", klvd450, writeKlvd450, readKlvd450, "VC_MAP", 0, "9",
       "\"VC_MAP\" = 9, where 0 to 1 is allowed", plainError},
      {"Klvd450Trimmer", klvd450, writeKlvd450, readKlvd450, "MPO_MAP", 0, "-1",
       "\"MPO_MAP\" = -1, where 0 to 4 is allowed", plainError},
      {"Veltra4Programs", veltra4, writeVeltra4, readVeltra4, "number_of_programs", 0, "9",
       "\"number_of_programs\" = 9, where 0 to 3 is allowed", plainError},
      {"Veltra4VolumeSteps", veltra4, writeVeltra4, readVeltra4, "VC_DigitalNumSteps", 0, "6",
       "\"VC_DigitalNumSteps\" = 6, where 0 to 5 is allowed", plainError},
      {"ZK2Programs", zk2, WritePgm_ZK2, ReadPgm_ZK2, "number_of_programs", 0, "9",
       "\"number_of_programs\" = 9, where 0 to 3 is allowed", zk2Error},
      {"ZK2VolumeControl", zk2, WritePgm_ZK2, ReadPgm_ZK2, "VC_MAP", 0, "9",
       "\"VC_MAP\" = 9, where 0 to 1 is allowed", zk2Error},
      {"ZK3Programs", zk3, WritePgm_ZK3, ReadPgm_ZK3, "number_of_programs", 0, "9",
       "\"number_of_programs\" = 9, where 0 to 3 is allowed", zk3Error},
      {"ZK3VolumeControl", zk3, WritePgm_ZK3, ReadPgm_ZK3, "VC_MAP", 0, "9",
       "\"VC_MAP\" = 9, where 0 to 1 is allowed", zk3Error},
      {"ZK3ToneLevel", zk3, WritePgm_ZK3, ReadPgm_ZK3, "Tone Level", 0, "4",
       "\"Tone Level\" = 4, where 0 to 3 is allowed", zk3Error},
      {"ZK1Programs", zk1, WritePgm_ZK1, ReadPgm_ZK1, "number_of_programs", 0, "9",
       "\"number_of_programs\" = 9, where 0 to 3 is allowed", zk1Error},
      {"Veltra6Programs", veltra6, writeVeltra6, readVeltra6, "number_of_programs", 0, "9",
       "\"number_of_programs\" = 9, where 0 to 3 is allowed", v6ClassicError},
      {"Veltra6HighLowSwitch", veltra6HighLow, writeVeltra6, readVeltra6, "Switch_Mode", 0, "3",
       "\"Switch_Mode\" = 3, where 0 to 2 is allowed", v6HighLowError},
      {"Veltra8Programs", veltra8, WritePgm_Veltra8, readVeltra8, "number_of_programs", 0, "9",
       "\"number_of_programs\" = 9, where 0 to 3 is allowed", plainError, Driver::Veltra8,
       DriverId::Veltra8, "Get_params"},
      {"BriskoPrograms", brisko, WritePgm_Brisko, ReadPgm_Brisko, "number_of_programs", 0, "9",
       "\"number_of_programs\" = 9, where 0 to 3 is allowed", briskoError, Driver::Brisko,
       DriverId::Brisko, "Brisko_Get_params"},
      {"QuorlVolumeControl", quorl, WritePgm_Quorl, ReadPgm_Quorl, "VC_MAP", 0, "9",
       "\"VC_MAP\" = 9, where 0 to 1 is allowed", quorlError, Driver::Quorl, DriverId::Quorl,
       "Get_params"},
      {"KelvadePrograms", kelvade, WritePgm_Kelvade, ReadPgm_Kelvade, "number_of_programs", 0, "9",
       "\"number_of_programs\" = 9, where 0 to 4 is allowed", kelvadeError, Driver::Kelvade,
       DriverId::Kelvade, "Get_params"},
      {"QuorlNRPrograms", quorlnr, WritePgm_QuorlNR, ReadPgm_QuorlNR, "number_of_programs", 0, "9",
       "\"number_of_programs\" = 9, where 0 to 4 is allowed", quorlnrError, Driver::QuorlNR,
       DriverId::QuorlNR, "Get_params"},
      {"QuorlNR2VolumeControl", quorlnr, WritePgm_QuorlNR2, ReadPgm_QuorlNR2, "VC_MAP", 0, "9",
       "\"VC_MAP\" = 9, where 0 to 1 is allowed", quorlnrError, Driver::QuorlNR,
       DriverId::QuorlNR, "Get_params"},
      {"QuorlDP8Programs", quorldp8, WritePgm_QuorlDP8, ReadPgm_QuorlDP8, "number_of_programs", 0,
       "9", "\"number_of_programs\" = 9, where 0 to 4 is allowed", quorlnrError,
       Driver::QuorlDP8, DriverId::QuorlDP8, "Get_params"},
      // Keys the drivers take whatever they hold: the range the screens and dialogs imply.
      {"QuorlTrimmerBelow", quorl, WritePgm_Quorl, ReadPgm_Quorl, "T1_POS", 0, "-1",
       "\"T1_POS\" = -1, where 0 to 6 is allowed", quorlError},
      {"KelvadeTrimmerAbove", kelvade, WritePgm_Kelvade, ReadPgm_Kelvade, "T3_POS", 0, "99",
       "\"T3_POS\" = 99, where 0 to 6 is allowed", kelvadeError},
      {"QuorlNRTrimmer", quorlnr, WritePgm_QuorlNR, ReadPgm_QuorlNR, "T2_POS", 0, "32767",
       "\"T2_POS\" = 32767, where 0 to 6 is allowed", quorlnrError},
      {"QuorlNR2Trimmer", quorlnr, WritePgm_QuorlNR2, ReadPgm_QuorlNR2, "T3_POS", 0, "7",
       "\"T3_POS\" = 7, where 0 to 6 is allowed", quorlnrError},
      {"QuorlDP8FourthTrimmer", quorldp8, WritePgm_QuorlDP8, ReadPgm_QuorlDP8, "T4_POS", 0, "13",
       "\"T4_POS\" = 13, where 0 to 12 is allowed", quorlnrError},
      {"FerrinVolumePosition", ferrin, writeFerrin, readFerrin, "VC_pos", 0, "32",
       "\"VC_pos\" = 32, where 0 to 31 is allowed", ferrinError},
      {"FerrinStartupVolume", ferrin, writeFerrin, readFerrin, "VC_StartupVol", 0, "-1",
       "\"VC_StartupVol\" = -1, where 0 to 31 is allowed", ferrinError},
      {"FerrinAutoSave", ferrin, writeFerrin, readFerrin, "AutoSave", 0, "2",
       "\"AutoSave\" = 2, where 0 to 1 is allowed", ferrinError},
      // The directional inputs store 4 to 6.
      {"ZK2InputAbove", zk2, WritePgm_ZK2, ReadPgm_ZK2, "input_mux", 0, "7",
       "\"input_mux\" = 7 in program 1, where 0 to 6 is allowed", zk2Error},
      {"ZK3InputBelow", zk3, WritePgm_ZK3, ReadPgm_ZK3, "input_mux", 3, "-1",
       "\"input_mux\" = -1 in program 4, where 0 to 6 is allowed", zk3Error},
      // The identity key's -1 is a value like any other, not a missing key.
      {"ZK1IdentityKeyMinusOne", zk1, WritePgm_ZK1, ReadPgm_ZK1, "HPFO_MAP", 0, "-1",
       "\"HPFO_MAP\" = -1, where 0 to 4 is allowed", zk1Error},
      {"Veltra6AutoSave", veltra6, writeVeltra6, readVeltra6, "AutoSave", 0, "2",
       "\"AutoSave\" = 2, where 0 to 1 is allowed", v6ClassicError},
      {"Veltra6Input", veltra6, writeVeltra6, readVeltra6, "input_mux", 2, "15",
       "\"input_mux\" = 15 in program 3, where 0 to 14 is allowed", v6ClassicError},
      // The High/Low view's gains: each would be corrected by the view.
      {"Veltra6LowGainBelow", veltra6HighLow, writeVeltra6, readVeltra6, "C1_LowGain", 0, "-999",
       "\"C1_LowGain\" = -999 in program 1, where even numbers from -20 to 0 are allowed",
       v6HighLowError},
      {"Veltra6LowGainOdd", veltra6HighLow, writeVeltra6, readVeltra6, "C2_LowGain", 2, "-3",
       "\"C2_LowGain\" = -3 in program 3, where even numbers from -20 to 0 are allowed",
       v6HighLowError},
      {"Veltra6HighGainAboveLowGain", veltra6HighLow, writeVeltra6, readVeltra6, "C1_HighGain", 0,
       "999", "\"C1_HighGain\" = 999 in program 1, where even numbers from -36 to -10 are allowed",
       v6HighLowError},
      {"Veltra6HighGainBelowLowest", veltra6HighLow, writeVeltra6, readVeltra6, "C4_HighGain", 1,
       "-38", "\"C4_HighGain\" = -38 in program 2, where even numbers from -36 to -10 are allowed",
       v6HighLowError},
      {"Veltra6HighGainOdd", veltra6HighLow, writeVeltra6, readVeltra6, "C6_HighGain", 4, "-21",
       "\"C6_HighGain\" = -21 in program 5, where even numbers from -36 to -10 are allowed",
       v6HighLowError},
      {"Veltra6LowestHighGain", veltra6HighLow, writeVeltra6, readVeltra6, "C1_HighGainMin", 0, "99",
       "\"C1_HighGainMin\" = 99 in program 1, where only -36 is allowed", v6HighLowError},
      // The lowest High gain follows the threshold: step 0 gives -50 at Low gain -10.
      {"Veltra6LowestHighGainFollowsThreshold", veltra6HighLow, writeVeltra6, readVeltra6, "C5_TK",
       3, "0", "\"C5_HighGainMin\" = -36 in program 4, where only -50 is allowed", v6HighLowError},
      {"Veltra6HighLowEqualiser", veltra6HighLow, writeVeltra6, readVeltra6, "BEQ3_gain", 1, "5",
       "\"BEQ3_gain\" = 5 in program 2, where 10 to 20 is allowed", v6HighLowError},
  };
  // Turns on the value-limit checks that every row depends on.
  SetValueLimitsChecked(true);
  // The driver libraries are bound from FADERON_BIN_DIR when it is set, else from an empty folder
  // name.
  const char* bin = std::getenv("FADERON_BIN_DIR");
  faderon::device::BindDrivers(bin ? bin : "", {DriverId::Veltra8, DriverId::Brisko, DriverId::Quorl,
                                                DriverId::Kelvade, DriverId::QuorlNR, DriverId::QuorlDP8});
  using faderon::device::Entry;
  // The driver's own parameter record (enough bytes for every platform's).
  const auto driverParams = [](const Row& row) {
    std::vector<unsigned char> bytes(1024);
    EXPECT_EQ(Entry<int16_t(int16_t, void*)>(row.library, row.get_params)(1, bytes.data()), 0);
    return bytes;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A driver row needs its library bound, and its handover is reset before the row runs.
    if (row.driver) {
      ASSERT_TRUE(faderon::device::DriverInstalled(row.library));
      Handover(*row.driver) = DriverHandover{};  // the library itself
    }
    // State and records are reset for each row, with side 1 active, before the defaults are
    // written.
    faderon::State() = faderon::ProcessState{};
    faderon::State().ActiveEar = 1;
    faderon::Records() = faderon::RecordSets{};
    row.defaults();
    const std::string good = Path("good.pgm");
    // The good file must write, then read back Done with no message and LastResult 0. The one
    // refused value is therefore the one the row puts in.
    ASSERT_EQ(row.write(good), PgmResult::Done);
    // The file as written opens.
    messages.clear();
    ASSERT_EQ(row.read(good), PgmResult::Done) << (messages.empty() ? std::string() : messages[0].text);
    ASSERT_TRUE(messages.empty()) << messages[0].text;
    ASSERT_EQ(faderon::State().LastResult, 0);

    // CurrentProgram and LastResult get marker values. The records, and for driver rows the
    // driver's parameters, are copied for comparison after the bad read.
    faderon::State().CurrentProgram = 3;
    faderon::State().LastResult = 42;
    const faderon::RecordSets before = faderon::Records();
    const std::vector<unsigned char> in_driver = row.driver ? driverParams(row) : std::vector<unsigned char>{};
    messages.clear();
    calls.clear();
    redraws = 0;
    // The bad file is the good one with only the row's value replaced.
    const std::string path =
        File("bad.pgm", SetValue(pgmtest::ReadBytes(good), row.key, row.program, row.value));
    EXPECT_EQ(row.read(path), PgmResult::Failed);
    ASSERT_EQ(messages.size(), 1u);
    // The message names the path and the refused value, then, after two CRs, the error prefix and
    // the invalid-argument text.
    EXPECT_EQ(messages[0].text, "The program file " + path + " holds a value the aid does not accept: " +
                                    row.refused + ".\r\r" + row.error +
                                    "Programming Error, Invalid Argument Passed.");
    EXPECT_EQ(std::memcmp(&before, &faderon::Records(), sizeof before), 0);
    EXPECT_TRUE(calls.empty());
    // The driver's parameter record must be byte for byte what it was before the refused read.
    if (row.driver) { EXPECT_EQ(driverParams(row), in_driver); }
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(faderon::State().CurrentProgram, 3);
  }
  // The bindings are released once every row has run.
  faderon::device::UnbindDrivers();
}

}  // namespace
