/*
 * Tests a per-program settings store that keeps sections of key=value lines in a text file. The
 * tests cover where the default file lives, how values survive a save and load, how names are
 * matched and refused, how hand-written files are read, and what a save keeps, merges and refuses
 * to overwrite. The fixture gives each test its own empty folder, named after the test, under
 * FADERON_TEST_TMP or the system temporary folder, and points path_ at a file in that folder. The
 * last test checks the separate helpers that write and parse boolean words.
 */
#include "formkit/settings_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace formkit {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps any \r\n exactly as stored, so the expected file contents can be compared byte
// for byte.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Parent folders are created first so a test can place a file at a nested path; binary mode writes
// \r\n as given.
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  // remove_all before create empties any folder left behind by an earlier run of the same test, so
  // every test starts with no files.
  void SetUp() override {
    const char* tmp = std::getenv("FADERON_TEST_TMP");
    dir_ = (tmp ? fs::path(tmp) : fs::temp_directory_path()) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "Prog.ini";
  }
  fs::path dir_, path_;
};

TEST_F(SettingsStoreTest, DefaultFileIsPerProgramUnderXdgConfigHome) {
  // The previous values are kept so they can be restored after the checks; an empty string stands
  // for an unset variable.
  std::string old_xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const std::string xdg = (dir_ / "cfg").string(), home = (dir_ / "home").string();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  EXPECT_EQ(ConfigFolder(), xdg);
  EXPECT_EQ(SettingsFilePath("Faderon"), xdg + "/Faderon.ini");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as XDG asks
  EXPECT_EQ(ConfigFolder(), home + "/.config");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFilePath("Tubecast"), home + "/.config/Tubecast.ini");
  setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  {
    SettingsStore store("Faderon");
    ASSERT_EQ(store.Set("S", "K", "v"), StoreResult::Ok);
    ASSERT_EQ(store.Save(), StoreResult::Ok);
    EXPECT_EQ(ReadText(xdg + "/Faderon.ini"), "[S]\nK=v\n");
  }
  setenv("HOME", old_home.c_str(), 1);
  old_xdg.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", old_xdg.c_str(), 1);

  // Names that are empty, consist of dots, contain a slash, backslash or line break give an empty
  // path, and both Load and Save answer BadName instead of touching a file.
  for (const char* bad : {"", ".", "..", "a/b", "..\\x", "a\nb"}) {
    EXPECT_EQ(SettingsFilePath(bad), "") << bad;
    SettingsStore store(bad);
    EXPECT_EQ(store.Load(), StoreResult::BadName) << bad;
    EXPECT_EQ(store.Save(), StoreResult::BadName) << bad;
  }
}

// A file that does not exist loads as an empty store without error, and Save creates the missing
// folders a/b.
TEST_F(SettingsStoreTest, MissingFileIsEmptyAndSaveCreatesFolderAndFile) {
  fs::path nested = dir_ / "a" / "b" / "P.ini";
  SettingsStore store("P", nested.string());
  ASSERT_EQ(store.Load(), StoreResult::Ok);
  EXPECT_FALSE(store.Get("S", "K").has_value());
  EXPECT_EQ(store.Get("S", "K", "dflt"), "dflt");
  ASSERT_EQ(store.Set("S", "K", "v"), StoreResult::Ok);
  EXPECT_EQ(store.Get("S", "K", "dflt"), "v");  // visible before the save
  ASSERT_EQ(store.Save(), StoreResult::Ok) << store.LastError().description;
  EXPECT_EQ(ReadText(nested), "[S]\nK=v\n");
  // The saved file must not be readable by other users.
  EXPECT_EQ(fs::status(nested).permissions() & fs::perms::others_read, fs::perms::none);
}

// Each value contains something special to the line format: '=', ';', brackets, quotes, line
// breaks, control bytes, outer spaces, a backslash or non-ASCII letters. All of them must come
// back unchanged, and the load must flag no malformed line.
TEST_F(SettingsStoreTest, ValuesRoundTrip) {
  const std::string values[] = {
      "", "plain", "with = sign", "  leading and trailing  ", "\"quoted\"", "line\nbreak\r\n",
      "tab\there", "back\\slash", "ctl\x01\x7f", "; not a comment", "[not a section]",
      "Ünïcødé",
  };
  {
    SettingsStore store("P", path_.string());
    for (size_t i = 0; i < std::size(values); ++i)
      ASSERT_EQ(store.Set("Sec", "Key" + std::to_string(i), values[i]), StoreResult::Ok);
    ASSERT_EQ(store.Save(), StoreResult::Ok);
  }
  SettingsStore store("P", path_.string());
  ASSERT_EQ(store.Load(), StoreResult::Ok);
  EXPECT_TRUE(store.MalformedLines().empty());
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(store.Get("Sec", "Key" + std::to_string(i)), values[i]) << i;
}

// Lookup ignores letter case. A Set on an existing key keeps the spelling already in the file and
// replaces only the value.
TEST_F(SettingsStoreTest, NamesMatchWithoutLetterCase) {
  WriteText(path_, "[Windows]\nSelectorPositionX=12\n");
  SettingsStore store("P", path_.string());
  ASSERT_EQ(store.Load(), StoreResult::Ok);
  EXPECT_EQ(store.Get("WINDOWS", "selectorpositionx"), "12");
  ASSERT_EQ(store.Set("windows", "SELECTORPOSITIONX", "13"), StoreResult::Ok);
  ASSERT_EQ(store.Save(), StoreResult::Ok);
  EXPECT_EQ(ReadText(path_), "[Windows]\nSelectorPositionX=13\n");
}

// Set refuses names that are empty, contain ']', '=' or a line break, have outer spaces, or start
// with ';' or '#'. Since nothing is stored, Save writes an empty file.
TEST_F(SettingsStoreTest, UnusableSectionOrKeyIsRefused) {
  SettingsStore store("P", path_.string());
  const std::pair<const char*, const char*> cases[] = {
      {"", "k"}, {"s", ""}, {"a]b", "k"}, {"s", "a=b"}, {"s", "a\nb"}, {" s", "k"},
      {"s", "k "}, {";s", "k"}, {"s", "#k"},
  };
  for (const auto& [section, key] : cases) {
    EXPECT_EQ(store.Set(section, key, "v"), StoreResult::BadName) << section << "/" << key;
  }
  ASSERT_EQ(store.Save(), StoreResult::Ok);
  EXPECT_EQ(ReadText(path_), "");
}

// CRLF endings, the three leading bytes before the comment, spaces around key and value, and junk
// lines are all tolerated.
TEST_F(SettingsStoreTest, HandWrittenFileIsReadLeniently) {
  WriteText(path_,
            "\xEF\xBB\xBF; comment\r\n"
            "[A]\r\n"
            "  Key1 =  spaced value  \r\n"
            "garbage line\r\n"
            "\x01\x02\xff\r\n"
            "=novalue\r\n"
            "[broken\r\n"
            "Key2=\"q\\tx\"\r\n"
            "Key1=second\r\n");
  SettingsStore store("P", path_.string());
  ASSERT_EQ(store.Load(), StoreResult::Ok);
  // Malformed lines are counted from 1: the line "garbage line", the control bytes, the line with
  // an empty key, and the section header without its closing bracket. Key2 still lands in section
  // A, so a broken header does not start a new section.
  EXPECT_EQ(store.MalformedLines(), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(store.Get("A", "Key1"), "spaced value");  // the first of duplicate keys
  // The quotes are removed and the backslash-t inside them becomes a tab.
  EXPECT_EQ(store.Get("A", "Key2"), "q\tx");
}

// Only the changed value line is rewritten. A new key goes after the last key of its section,
// ahead of the blank line, and a new section goes at the end. Comments, junk lines and the
// original spacing stay as they were.
TEST_F(SettingsStoreTest, SaveKeepsWhatItDoesNotChange) {
  const std::string original =
      "; comment\n"
      "top=level\n"
      "[A]\n"
      "Keep = me \n"
      "garbage line\n"
      "Change=old\n"
      "\n"
      "[B]\n"
      "X=1\n";
  WriteText(path_, original);
  SettingsStore store("P", path_.string());
  ASSERT_EQ(store.Load(), StoreResult::Ok);
  ASSERT_EQ(store.Set("A", "Change", "new"), StoreResult::Ok);
  ASSERT_EQ(store.Set("A", "Added", "yes"), StoreResult::Ok);
  ASSERT_EQ(store.Set("C", "Z", "2"), StoreResult::Ok);
  ASSERT_EQ(store.Save(), StoreResult::Ok);
  EXPECT_EQ(ReadText(path_),
            "; comment\n"
            "top=level\n"
            "[A]\n"
            "Keep = me \n"
            "garbage line\n"
            "Change=new\n"
            "Added=yes\n"
            "\n"
            "[B]\n"
            "X=1\n"
            "[C]\n"
            "Z=2\n");
}

// The second store saves after the first has loaded. The first store's later save must not drop
// the key the second one wrote.
TEST_F(SettingsStoreTest, SaveMergesWithWhatAnotherWriterStoredSince) {
  SettingsStore first("P", path_.string());
  SettingsStore second("P", path_.string());
  ASSERT_EQ(first.Load(), StoreResult::Ok);
  ASSERT_EQ(second.Load(), StoreResult::Ok);
  ASSERT_EQ(second.Set("S", "Other", "2"), StoreResult::Ok);
  ASSERT_EQ(second.Save(), StoreResult::Ok);
  ASSERT_EQ(first.Set("S", "Mine", "1"), StoreResult::Ok);
  ASSERT_EQ(first.Save(), StoreResult::Ok);
  SettingsStore check("P", path_.string());
  ASSERT_EQ(check.Load(), StoreResult::Ok);
  EXPECT_EQ(check.Get("S", "Other"), "2");
  EXPECT_EQ(check.Get("S", "Mine"), "1");
}

// A folder at the file's path makes Load fail with EISDIR and a message naming the path. Save then
// also answers ReadError and leaves the folder in place rather than replacing it.
TEST_F(SettingsStoreTest, UnreadableFileIsReportedAndNeverReplaced) {
  fs::create_directories(path_);  // a folder where the file should be
  SettingsStore store("P", path_.string());
  EXPECT_EQ(store.Load(), StoreResult::ReadError);
  EXPECT_EQ(store.LastError().number, EISDIR);
  EXPECT_NE(store.LastError().description.find(path_.string()), std::string::npos);
  ASSERT_EQ(store.Set("S", "K", "v"), StoreResult::Ok);
  EXPECT_EQ(store.Save(), StoreResult::ReadError);
  EXPECT_TRUE(fs::is_directory(path_));

  if (geteuid() != 0) {  // root reads regardless of permissions
    fs::path locked = dir_ / "Locked.ini";
    WriteText(locked, "[S]\nK=precious\n");
    // Mode 0 removes every permission so the read fails; the mode is restored afterwards so the
    // untouched content can be checked.
    chmod(locked.c_str(), 0);
    SettingsStore l("P", locked.string());
    EXPECT_EQ(l.Load(), StoreResult::ReadError);
    ASSERT_EQ(l.Set("S", "K", "v"), StoreResult::Ok);
    EXPECT_EQ(l.Save(), StoreResult::ReadError);
    chmod(locked.c_str(), 0600);
    EXPECT_EQ(ReadText(locked), "[S]\nK=precious\n");
  }
}

TEST_F(SettingsStoreTest, FailedWriteLeavesOldFileAndNoTemporary) {
  WriteText(path_, "[S]\nK=old\n");
  SettingsStore store("P", path_.string());
  ASSERT_EQ(store.Load(), StoreResult::Ok);
  ASSERT_EQ(store.Set("S", "K", std::string(4096, 'n')), StoreResult::Ok);
  {
    // Files may not grow beyond 100 bytes: the write of the new file fails half-way.
    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    small.rlim_cur = 100;
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which would end the test process by default. With the
    // signal ignored, the write fails with EFBIG instead.
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_EQ(store.Save(), StoreResult::WriteError);
    // The old limit and signal handler are restored before any further file writes in this test.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
  }
  EXPECT_EQ(store.LastError().number, EFBIG);
  EXPECT_EQ(ReadText(path_), "[S]\nK=old\n");
  // Only Prog.ini is left in the folder, so the failed save removed its temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // Still pending: a later save can succeed.
  ASSERT_EQ(store.Save(), StoreResult::Ok);
  EXPECT_EQ(ReadText(path_), "[S]\nK=" + std::string(4096, 'n') + "\n");
}

// BoolWord writes capitalized words. ParseBool accepts true or false in any letter case with outer
// spaces, and numbers where nonzero means true. Empty text, other words, trailing characters, and
// a lone sign or dot are rejected.
TEST(BoolWords, ParseAndFormat) {
  EXPECT_EQ(BoolWord(true), "True");
  EXPECT_EQ(BoolWord(false), "False");
  const struct { const char* text; bool ok; bool value; } cases[] = {
      {"True", true, true},   {"False", true, false}, {"true", true, true},
      {" FALSE ", true, false}, {"1", true, true},    {"-1", true, true},
      {"0", true, false},     {"0.0", true, false},   {"2.5", true, true},
      {"", false, false},     {"yes", false, false},  {"Truee", false, false},
      {"1x", false, false},   {"-", false, false},    {".", false, false},
  };
  for (const auto& c : cases) {
    // v starts opposite to the expected result, so a parse that fails to set it, or a rejected
    // parse that changes it, is caught.
    bool v = !c.value;
    EXPECT_EQ(ParseBool(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : !c.value) << c.text;  // unchanged when not understood
  }
}

}  // namespace
}  // namespace formkit
