/*
 * Tests BenchFileUtilities against files in the folder of the BenchFiles fixture, whose tubecast
 * and beamtrim objects stamp with a fixed clock and whose shown list collects the messages
 * displayed. The tests cover the stamp formats of the log appenders, the user log, the 1-based
 * splitter, and the field rules of the INI reader. They also check that each failure is reported
 * once per object and that ReadIniFileLong rounds and falls back to its default.
 */
#include "benchtools/bench_file_utilities.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "bench_test_support.h"

namespace benchtools {
namespace {

namespace fs = std::filesystem;
using testing::BenchFiles;
using testing::ReadFile;

TEST_F(BenchFiles, LogAppendersStampInEachToolsForm) {
  const struct {
    const char* message;
    bool stamp;
  } calls[] = {{"a", false}, {"b", false}, {"c", true}};
  // The unstamped calls add no line end, so "a" and "b" run straight into the stamped line for
  // "c".
  for (const auto& c : calls) EXPECT_FALSE(tubecast.AppendLogFile(c.message, "\\t.log", c.stamp));
  EXPECT_EQ(ReadFile(folder + "/t.log"), "ab2024-01-02T03:04:05: c\r\n");

  // The stamp argument defaults to true, and the Beamtrim stamp uses a dash between the date and
  // the time.
  beamtrim.AppendLogFile("x", "\\b.log");
  EXPECT_EQ(ReadFile(folder + "/b.log"), "2024-01-02-03:04:05: x\r\n");

  // Logging off, or no data folder: nothing is written.
  tubecast.DoLogging(false);
  tubecast.AppendLogFile("d", "\\t.log", true);
  BenchFileUtilities unset(BenchTool::Tubecast);
  unset.DoLogging(true);
  unset.AppendLogFile("e", "\\t.log", true);
  // Neither call wrote anything, so the file still holds only the first three calls.
  EXPECT_EQ(ReadFile(folder + "/t.log"), "ab2024-01-02T03:04:05: c\r\n");
}

TEST_F(BenchFiles, UserLogTakesTheToolsStamp) {
  std::vector<std::string> status;
  tubecast.UserLogFilePathAndName(folder + "/user.log");
  tubecast.MsgboxAndStatusBar([&](const std::string& s) { status.push_back(s); }, "Saved");
  EXPECT_EQ(ReadFile(folder + "/user.log"), "2024-01-02T03:04:05: Saved\r\n");
  EXPECT_EQ(status, std::vector<std::string>{"Saved"});
}

TEST(BenchParse, iParseDelimitedString) {
  const struct {
    const char* text;
    const char* parser;
    std::vector<std::string> fields;  // strArray from element 1
  } cases[] = {
      {"key=value", "=", {"key", "value"}},
      {"==a==b=", "=", {"a", "b"}},
      {"", "=", {""}},
      {"===", "=", {""}},
      {"[FONIX]", "=", {"[FONIX]"}},
      {"a=b=c", "=", {"a", "b", "c"}},
      {"A=a", "a", {"A="}},            // case-sensitive
      {"k==v", "==", {"k==v"}},        // a longer delimiter never matches
  };
  for (const auto& c : cases) {
    std::vector<std::string> parts{"old", "old", "old", "old", "old"};
    const int16_t count = BenchFileUtilities::iParseDelimitedString(c.text, c.parser, parts);
    // An expected {""} means no field at all: the count is 0 and element 1 is still "".
    const bool none = c.fields.size() == 1 && c.fields[0].empty();
    EXPECT_EQ(count, none ? 0 : static_cast<int16_t>(c.fields.size())) << c.text;
    EXPECT_EQ(std::vector<std::string>(parts.begin() + 1, parts.end()), c.fields) << c.text;
  }
}

TEST_F(BenchFiles, ReadIniFileString) {
  const auto ini = Write("Beamtrim.ini", "[FONIX]\r\nConnect=1\r\n[Programmer]\r\nProgrammerType=3\r\n");
  // Covers blanks before the section line, LF line ends, a quoted comma, two keys in one line
  // separated by a comma, and a lone CR.
  const auto quoted = Write("q.ini", "  [S]\n\"A=x,y\"\nB = 2\nC=5,D=6\rE=7\n");
  const struct {
    fs::path file;
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {ini, "FONIX", "Connect", "1"},
      {ini, "FONIX", "ProgrammerType", "3"},  // the search runs past the next section
      {ini, "Programmer", "Connect", ""},
      {ini, "Nothing", "Connect", ""},
      {ini, "fonix", "Connect", ""},          // section names are case-sensitive
      {quoted, "S", "A", "x,y"},              // a quoted field keeps its comma
      {quoted, "S", "B", ""},                 // blanks round "=" do not match
      {quoted, "S", "B ", " 2"},
      {quoted, "S", "D", "6"},                // an unquoted comma ends a field
      {quoted, "S", "E", "7"},                // a lone CR ends a line
      {fs::path(folder) / "missing.ini", "FONIX", "Connect", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(beamtrim.ReadIniFileString(c.file.string(), c.section, c.key), c.value)
        << c.section << "/" << c.key;
  // A missing file is silent, and none of these cases is a failure, so no message is shown.
  EXPECT_TRUE(shown.empty());
  // Backslashes separate folders too.
  std::string windows_style = ini.string();
  // Only the last separator becomes a backslash, which is enough to check that backslashes are
  // converted.
  windows_style.replace(windows_style.rfind('/'), 1, "\\");
  EXPECT_EQ(beamtrim.ReadIniFileString(windows_style, "FONIX", "Connect"), "1");
}

TEST_F(BenchFiles, IniFailuresShowTheirNumberAndGiveNothing) {
  // "Connect=" has an empty value and "Rate" has no "=" at all. Both give error #9 for the same
  // path, so ReadIniFileLong adds no second message.
  const auto ini = Write("e.ini", "[FONIX]\r\nConnect=\r\nRate\r\nx=9\r\n");
  EXPECT_EQ(beamtrim.ReadIniFileString(ini.string(), "FONIX", "Connect"), "");
  EXPECT_EQ(beamtrim.ReadIniFileString(ini.string(), "FONIX", "Rate"), "");
  EXPECT_EQ(beamtrim.ReadIniFileLong(ini.string(), "FONIX", "Connect", -7), -7);
  // The same failure of one file is shown once, however many keys meet it.
  EXPECT_EQ(shown, std::vector<std::string>{"Create ini file Error #9: Subscript out of range"});
  shown.clear();
  // A folder in place of the file cannot be read: one message for all the keys read from it.
  fs::create_directories(fs::path(folder) / "dir.ini");
  for (const char* key : {"Connect", "ComPortNum", "FonixType"})
    EXPECT_EQ(beamtrim.ReadIniFileString(folder + "/dir.ini", "FONIX", key), "");
  EXPECT_EQ(shown, std::vector<std::string>{"Create ini file Error #75: Path/File access error"});
  // Another object (the next start) reports it again.
  BenchFileUtilities next(BenchTool::Beamtrim);
  // A new object starts with an empty record of shown failures, so the same error is shown again
  // and shown grows to 2.
  EXPECT_EQ(next.ReadIniFileLong(folder + "/dir.ini", "Programmer", "ProgrammerType", 0), 0);
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(BenchFiles, ReadIniFileLong) {
  const auto ini = Write("n.ini",
                         "[N]\r\nA=3\r\nB=-12\r\nC=2.5\r\nD=3.5\r\nE=abc\r\nF=12x\r\nG=99999999999\r\n"
                         "H= 4 \r\nI=1e3\r\n");
  const struct {
    const char* key;
    int32_t value;
  } cases[] = {{"A", 3},   {"B", -12}, {"C", 2},  {"D", 4},      {"E", -1}, {"F", -1},
               {"G", -1},  {"H", 4},   {"I", 1000}, {"Missing", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(beamtrim.ReadIniFileLong(ini.string(), "N", c.key, -1), c.value) << c.key;
  // A missing file gives the default and shows no message.
  EXPECT_EQ(beamtrim.ReadIniFileLong(folder + "/none.ini", "N", "A", 42), 42);
  EXPECT_TRUE(shown.empty());
  EXPECT_STREQ(BenchFileUtilities::ClassVersion(), "2011-10-07");
}

}  // namespace
}  // namespace benchtools
