/*
 * Exercises FileUtilities: splitting paths, existence checks, per-user data folders built from
 * HOME and the XDG variables, time stamps from a clock that can be injected, log appenders and the
 * process-wide message sink. The fixture gives each test its own empty folder and points HOME,
 * XDG_DATA_HOME and XDG_CONFIG_HOME into it through ScopedEnv, so folder creation never touches
 * the real user profile. Messages are collected in messages_, and the clock is fixed to one moment
 * so time-stamped output can be compared exactly. Most FileUtilities calls return false on success
 * and true on failure.
 */
#include "faderon/file_utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "faderon/report.h"

namespace faderon {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so "\r\n" line ends come back unchanged; a missing file leaves nothing to
// copy and gives an empty string.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // Saves the previous value, if there is one, before changing it; a null value unsets the
  // variable instead of setting it.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // Restores the saved value, or unsets the variable when it had none, so later tests see the
  // environment as it was.
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; every caller here passes a
  // string literal.
  const char* name_;
  // Empty when the variable was unset at construction, which tells the destructor to unset rather
  // than restore.
  std::optional<std::string> old_;
};

class FileUtilitiesTest : public ::testing::Test {
 protected:
  // One folder per test name, under FADERON_TEST_TMP when set and the system temp folder
  // otherwise.
  void SetUp() override {
    const char* tmp = std::getenv("FADERON_TEST_TMP");
    dir_ = (tmp ? fs::path(tmp) : fs::temp_directory_path()) / "file_utilities" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Cleared first so files left by an earlier run cannot change existence or append results.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Private per-user folders for this test.
    home_ = std::make_unique<ScopedEnv>("HOME", (dir_ / "home").c_str());
    // The data and config folders are deliberately not created, so the tests can check that
    // FileUtilities creates them.
    data_ = std::make_unique<ScopedEnv>("XDG_DATA_HOME", (dir_ / "data").c_str());
    config_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    // Home must exist for the fallback test, which expects the local data folder to become home
    // itself.
    fs::create_directories(dir_ / "home");
    // The sink is process-wide, so TearDown resets it to nullptr before this fixture and messages_
    // are destroyed.
    SetMessageSink([this](const std::string& text) { messages_.push_back(text); });
    fu_.SetNow([] { return LocalDateTime{2016, 3, 7, 14, 5, 9}; });
  }
  void TearDown() override { SetMessageSink(nullptr); }

  // Creates any missing parent folders, then writes one byte so the file is a non-empty regular
  // file.
  void Touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }

  fs::path dir_;
  std::unique_ptr<ScopedEnv> home_, data_, config_;
  std::vector<std::string> messages_;
  // gtest builds a fresh fixture per test, so each test starts with an instance that has no
  // folders set.
  FileUtilities fu_;
};

// A name is returned only when the last component has a dot or the path has no separator at all:
// "C:\\dir\\README" gives "" while "README" gives itself. The stem drops only the last extension
// ("x.y.z" becomes "x.y"), and the folder keeps its trailing separator, except that a single
// leading separator gives "".
TEST(FileUtilitiesPaths, Splitting) {
  const struct {
    const char* path;
    const char* name;      // strFileNameFromPath
    const char* stem;      // strFileNameFromPath2(path, true)
    const char* folder;    // strPathFromPathAndFilename
  } cases[] = {
      {"C:\\dir\\file.txt", "file.txt", "file", "C:\\dir\\"},
      {"C:\\file.txt", "file.txt", "file", "C:\\"},
      {"/home/u/file.txt", "file.txt", "file", "/home/u/"},
      {"a\\b.txt", "b.txt", "b", "a\\"},
      {"a/b.txt", "b.txt", "b", "a/"},
      {"mixed/dir\\x.y.z", "x.y.z", "x.y", "mixed/dir\\"},
      {"C:\\dir.x\\voice.wav", "voice.wav", "voice", "C:\\dir.x\\"},
      {"\\file.txt", "file.txt", "file", ""},
      {"/file.txt", "file.txt", "file", ""},
      {"C:\\dir\\README", "", "", ""},
      {"C:\\dir\\", "", "", ""},
      {"README", "README", "README", ""},
      {"voice.wav", "voice.wav", "voice", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileUtilities::strFileNameFromPath(c.path), c.name) << c.path;
    // With false, strFileNameFromPath2 must agree with strFileNameFromPath on every case.
    EXPECT_EQ(FileUtilities::strFileNameFromPath2(c.path, false), c.name) << c.path;
    EXPECT_EQ(FileUtilities::strFileNameFromPath2(c.path, true), c.stem) << c.path;
    EXPECT_EQ(FileUtilities::strPathFromPathAndFilename(c.path), c.folder) << c.path;
  }
}

// bFileExists wants an exact-case, non-hidden regular file, while bFolderExists is true for any
// existing entry, file or folder, hidden or not. Wildcards are taken literally, a trailing
// separator of either kind is accepted, and the empty path is neither.
TEST_F(FileUtilitiesTest, ExistenceTests) {
  Touch(dir_ / "f" / "data.txt");
  Touch(dir_ / "f" / ".hidden.txt");
  Touch(dir_ / "f" / "noext");
  Touch(dir_ / "f" / "a1.txt");
  fs::create_directories(dir_ / "f" / "sub.d");
  const std::string f = (dir_ / "f").string();
  const struct { std::string path; bool file; bool folder; } cases[] = {
      {f + "/data.txt", true, true},
      {f + "\\data.txt", true, true},       // either separator
      {f + "/DATA.TXT", false, false},      // exactly that name
      {f + "/.hidden.txt", false, true},    // hidden
      {f + "/noext", true, true},
      {f + "/*.txt", false, false},         // no wildcards
      {f + "/a?.txt", false, false},
      {f + "/missing.txt", false, false},
      {f + "/sub.d", false, true},          // a folder is no file
      {f, false, true},
      {f + "/", false, true},
      {f + "\\", false, true},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fu_.bFileExists(c.path), c.file) << c.path;
    EXPECT_EQ(fu_.bFolderExists(c.path), c.folder) << c.path;
  }
}

// The company subfolder goes under XDG_DATA_HOME and the software subfolder under that, with one
// leading "\\" or "/" dropped from each name; the roaming pair does the same under
// XDG_CONFIG_HOME. Both folders are created on disk.
TEST_F(FileUtilitiesTest, DataFoldersAreBuiltAndCreated) {
  EXPECT_FALSE(fu_.ApplicationLocalDataCompanySubFolder("\\Corvane"));
  EXPECT_EQ(fu_.ApplicationLocalDataFolder(), (dir_ / "data" / "Corvane").string());
  EXPECT_FALSE(fu_.ApplicationLocalDataSoftwareSubFolder("\\Faderon"));
  EXPECT_EQ(fu_.ApplicationLocalDataFolder(), (dir_ / "data" / "Corvane" / "Faderon").string());
  EXPECT_FALSE(fu_.ApplicationRoamingDataCompanySubFolder("\\Corvane"));
  EXPECT_FALSE(fu_.ApplicationRoamingDataSoftwareSubFolder("/Faderon"));
  EXPECT_EQ(fu_.ApplicationRoamingDataFolder(),
            (dir_ / "config" / "Corvane" / "Faderon").string());
  EXPECT_TRUE(fs::is_directory(dir_ / "data" / "Corvane" / "Faderon"));
  EXPECT_TRUE(fs::is_directory(dir_ / "config" / "Corvane" / "Faderon"));

  // Existing folders are no error; an empty name changes nothing.
  FileUtilities again;
  EXPECT_FALSE(again.ApplicationLocalDataCompanySubFolder("\\Corvane"));
  EXPECT_FALSE(again.ApplicationLocalDataSoftwareSubFolder("\\Faderon"));
  std::string before = again.ApplicationLocalDataFolder();
  EXPECT_FALSE(again.ApplicationLocalDataCompanySubFolder(""));
  EXPECT_FALSE(again.ApplicationLocalDataSoftwareSubFolder(""));
  EXPECT_EQ(again.ApplicationLocalDataFolder(), before);
}

// Without a company folder, the software folder sits directly under the data root.
TEST_F(FileUtilitiesTest, SoftwareFolderBeforeCompanyFolder) {
  EXPECT_FALSE(fu_.ApplicationLocalDataSoftwareSubFolder("\\Faderon"));
  EXPECT_EQ(fu_.ApplicationLocalDataFolder(), (dir_ / "data" / "Faderon").string());
}

// When XDG_DATA_HOME cannot be created, because a regular file is in the way, the local data
// folder falls back to home itself.
TEST_F(FileUtilitiesTest, SpecialFolderFallsBackToHomeNeverRoot) {
  Touch(dir_ / "blocker");  // a file: nothing can be created below it
  {
    ScopedEnv data("XDG_DATA_HOME", (dir_ / "blocker" / "share").c_str());
    EXPECT_EQ(fu_.GetUserLocalAppDataFolder(), (dir_ / "home").string());
    EXPECT_FALSE(fu_.ApplicationLocalDataCompanySubFolder("\\Corvane"));
    EXPECT_EQ(fu_.ApplicationLocalDataFolder(), (dir_ / "home" / "Corvane").string());
  }
  {
    // A relative value is ignored; the default under home is created when missing.
    ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
    // A relative XDG_CONFIG_HOME is ignored and the default is home/.config.
    EXPECT_EQ(fu_.GetUserRoamingAppDataFolder(), (dir_ / "home" / ".config").string());
    EXPECT_TRUE(fs::is_directory(dir_ / "home" / ".config"));
  }
  {
    // No home folder at all: nothing is built, least of all at the file-system root.
    ScopedEnv home("HOME", (dir_ / "blocker" / "nohome").c_str());
    ScopedEnv data("XDG_DATA_HOME", (dir_ / "blocker" / "share").c_str());
    FileUtilities fu;
    if (fu.GetUserLocalAppDataFolder().empty()) {  // no password-database home either
      EXPECT_TRUE(fu.ApplicationLocalDataCompanySubFolder("\\Corvane"));
      EXPECT_EQ(fu.ApplicationLocalDataFolder(), "");
    } else {
      EXPECT_NE(fu.GetUserLocalAppDataFolder(), "/");
    }
    // Whichever branch ran, nothing may have been created at the file-system root.
    EXPECT_FALSE(fs::exists("/Corvane"));
  }
}

// The year is padded to four digits and every other field to two, with a dash or a "T" before the
// time; year 987 gives "0987".
TEST_F(FileUtilitiesTest, TimeStamps) {
  EXPECT_EQ(fu_.YearDateTimeNow(), "2016-03-07-14:05:09");
  EXPECT_EQ(fu_.YearDateTTimeNow(), "2016-03-07T14:05:09");
  EXPECT_EQ(fu_.TimeNow(), "14:05:09");
  fu_.SetNow([] { return LocalDateTime{987, 12, 31, 0, 0, 0}; });
  EXPECT_EQ(fu_.YearDateTimeNow(), "0987-12-31-00:00:00");
  EXPECT_EQ(fu_.YearDateTTimeNow(), "0987-12-31T00:00:00");
  EXPECT_EQ(fu_.TimeNow(), "00:00:00");
  fu_.SetNow(nullptr);  // back to the system clock
  // Whatever the system clock says, the stamp keeps its fixed 19-character width.
  EXPECT_EQ(fu_.YearDateTimeNow().size(), 19u);
}

// AppendLogFileNoDTS always writes its line without a stamp. AppendErrorLogFile writes a stamped
// line only once the local data folder is set, and AppendLogFile needs that folder and logging
// both on. Every line ends in "\r\n", and all three return false even when they skip writing.
TEST_F(FileUtilitiesTest, WhichAppenderWritesWhen) {
  const fs::path log = dir_ / "logs" / "x.log";
  fs::create_directories(log.parent_path());
  const struct {
    bool local_folder;
    bool logging;
    const char* expected;
  } cases[] = {
      {false, false, "plain\r\n"},
      {false, true, "plain\r\n"},
      {true, false, "plain\r\n2016-03-07-14:05:09: error\r\n"},
      {true, true,
       "plain\r\n2016-03-07-14:05:09: error\r\n2016-03-07-14:05:09: log\r\n"},
  };
  for (const auto& c : cases) {
    // Removed each round so each expectation sees only that round's output.
    fs::remove(log);
    // A fresh instance per case, so a folder set in one case cannot enable writing in the next.
    FileUtilities fu;
    fu.SetNow([] { return LocalDateTime{2016, 3, 7, 14, 5, 9}; });
    if (c.local_folder) {
      ASSERT_FALSE(fu.ApplicationLocalDataCompanySubFolder("\\Corvane"));
    }
    fu.DoLogging(c.logging);
    EXPECT_FALSE(fu.AppendLogFileNoDTS("plain", log.string()));
    EXPECT_FALSE(fu.AppendErrorLogFile("error", log.string()));
    EXPECT_FALSE(fu.AppendLogFile("log", log.string()));
    EXPECT_EQ(ReadText(log), c.expected) << c.local_folder << c.logging;
  }
}

// While logging is off the call still reports success but does not even create the file; it
// appends again once logging is turned on.
TEST_F(FileUtilitiesTest, AppendLogFileWritesNothingWhileLoggingIsOff) {
  ASSERT_FALSE(fu_.ApplicationLocalDataCompanySubFolder("\\Corvane"));
  const fs::path log = dir_ / "off.log";
  fu_.DoLogging(false);
  EXPECT_FALSE(fu_.AppendLogFile("nothing", log.string()));
  EXPECT_FALSE(fs::exists(log));  // not even created
  fu_.DoLogging(true);
  EXPECT_FALSE(fu_.AppendLogFile("a", log.string()));
  EXPECT_FALSE(fu_.AppendLogFile("b", log.string()));
  EXPECT_EQ(ReadText(log), "2016-03-07-14:05:09: a\r\n2016-03-07-14:05:09: b\r\n");
}

// Setting the name before the local folder sends exactly one developer message and keeps the name,
// but leaves the path empty. Setting the folder afterwards does not rebuild the path, so appending
// opens an empty path and returns no_such_file_or_directory. Setting the name again joins folder
// and name, with the leading backslash dropped, and sends no further message.
TEST_F(FileUtilitiesTest, MainLogFile) {
  fu_.DoLogging(true);
  fu_.ApplicationMainLogFileName("\\Faderon.log");  // before the folder: developer message
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0],
            "Attention Devloper (this is not an end-user error): the log file location must be "
            "set before the log file name is set for logging to work");
  EXPECT_EQ(fu_.ApplicationMainLogFileName(), "\\Faderon.log");
  EXPECT_EQ(fu_.ApplicationMainLogPath(), "");

  ASSERT_FALSE(fu_.ApplicationLocalDataCompanySubFolder("\\Corvane"));
  // The path stays empty: the open fails and the failure is returned.
  EXPECT_EQ(fu_.AppendAppMainLogFile("x"), std::errc::no_such_file_or_directory);

  fu_.ApplicationMainLogFileName("\\Faderon.log");
  EXPECT_EQ(messages_.size(), 1u);
  const fs::path main_log = dir_ / "data" / "Corvane" / "Faderon.log";
  EXPECT_EQ(fu_.ApplicationMainLogPath(), main_log.string());
  EXPECT_FALSE(fu_.AppendAppMainLogFile("started"));
  EXPECT_EQ(ReadText(main_log), "2016-03-07-14:05:09: started\r\n");
}

// A user log in a folder that does not exist is refused and the path stays empty.
// MsgboxAndStatusBar always sends its text to the message sink, also to the status callback when
// one is given, and appends a stamped line to the user log once one is set; "first" is missing
// from the log because none was set at that point.
TEST_F(FileUtilitiesTest, UserLogAndMessages) {
  fu_.UserLogFilePathAndName((dir_ / "missing" / "user.log").string());  // refused
  EXPECT_EQ(fu_.UserLogFilePathAndName(), "");
  EXPECT_FALSE(fu_.MsgboxAndStatusBar(nullptr, "first"));
  EXPECT_EQ(messages_, std::vector<std::string>{"first"});

  const fs::path user_log = dir_ / "user.log";
  fu_.UserLogFilePathAndName(user_log.string());
  EXPECT_EQ(fu_.UserLogFilePathAndName(), user_log.string());
  std::string status;
  EXPECT_FALSE(fu_.MsgboxAndStatusBar([&](const std::string& t) { status = t; }, "second"));
  EXPECT_EQ(status, "second");
  EXPECT_EQ(messages_.back(), "second");
  EXPECT_FALSE(fu_.MsgboxAndStatusBar(nullptr, "third"));  // no status target: box and log
  EXPECT_EQ(ReadText(user_log),
            "2016-03-07-14:05:09: second\r\n2016-03-07-14:05:09: third\r\n");
}

// A regular file is removed; a missing file and a folder with a log-like name are both left as
// they are; all three calls report success.
TEST_F(FileUtilitiesTest, DeleteLogFile) {
  const fs::path log = dir_ / "del.log";
  Touch(log);
  EXPECT_FALSE(fu_.DeleteLogFile(log.string()));
  EXPECT_FALSE(fs::exists(log));
  EXPECT_FALSE(fu_.DeleteLogFile(log.string()));  // missing: nothing to do
  fs::create_directories(dir_ / "folder.log");
  EXPECT_FALSE(fu_.DeleteLogFile((dir_ / "folder.log").string()));  // not a file: left alone
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.log"));
}

TEST_F(FileUtilitiesTest, UnwritableLogReturnsTheError) {
  fs::create_directories(dir_ / "dir.log");
  // An append that cannot open its target returns the error of the failed open, which compares
  // equal to std::errc; a folder gives is_a_directory.
  EXPECT_EQ(fu_.AppendLogFileNoDTS("x", (dir_ / "dir.log").string()), std::errc::is_a_directory);
}

TEST(FileUtilitiesInstance, OneProcessWideInstance) {
  // Every call returns the same object.
  EXPECT_EQ(&TheFileUtilities(), &TheFileUtilities());
}

}  // namespace
}  // namespace faderon
