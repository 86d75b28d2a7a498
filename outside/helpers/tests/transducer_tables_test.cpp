#include "transducer_tables.h"

#include <cerrno>

#include "formkit/safe_file.h"

#include "test_support.h"

namespace {

using namespace helpers;
using namespace helpers_test;

std::string Numbers(int n, const char* sep = "\r\n") {
  std::string t;
  for (int i = 0; i < n; ++i) t += std::to_string(i) + sep;
  return t;
}

TEST(TransducerTables, TitleFollowsTheScreensItemRules) {
  struct Case {
    std::string text;
    bool ok;
    const char* title;
  } cases[] = {
      {"\"Receiver, wide band\"\r\n" + Numbers(65), true, "Receiver, wide band"},
      {"  Plain title\n" + Numbers(65, ","), true, "Plain title"},
      // An unquoted comma ends the title; the rest is the first number.
      {"Mic, 2\r\n" + Numbers(64), true, "Mic"},
      // The fitting screens refuse a table with an empty item or one that is not a number:
      // a picker must not put such a table among the fixed ones.
      {"\"T\"\r\n\r\n" + Numbers(64), false, ""},
      {"\"T\"\r\nn/a\r\n" + Numbers(64), false, ""},
      {"\"T\"\r\n" + Numbers(64), false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    std::string title;
    EXPECT_EQ(ParseTableTitle(c.text, title), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(title, c.title);
    }
  }
}

TEST(TransducerTables, FixedTablesAreReadInOrderAndSavedAsOneRun) {
  const fs::path dir = FreshFolder("fixed_tables");
  WriteFile(dir / "receiver1.txt", TableText("R one"));
  WriteFile(dir / "receiver3.txt", "\"short\"\r\n1\r\n");
  WriteFile(dir / "receiver4.txt", TableText("R four"));
  std::vector<std::string> skipped;
  std::vector<TableFile> tables = ReadFixedTables(dir.string(), TableKind::Receiver, skipped);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].title, "R one");
  EXPECT_EQ(tables[1].title, "R four");
  EXPECT_EQ(skipped, std::vector<std::string>{"receiver3.txt"});

  std::swap(tables[0], tables[1]);
  std::string error;
  ASSERT_TRUE(SaveFixedTables(dir.string(), TableKind::Receiver, tables, error)) << error;
  EXPECT_EQ(ReadFile(dir / "receiver1.txt"), TableText("R four"));
  EXPECT_EQ(ReadFile(dir / "receiver2.txt"), TableText("R one"));
  EXPECT_FALSE(fs::exists(dir / "receiver3.txt"));
  EXPECT_FALSE(fs::exists(dir / "receiver4.txt"));
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().extension(), ".txt") << e.path();  // no temporary file is left

  ASSERT_TRUE(SaveFixedTables(dir.string(), TableKind::Receiver, {}, error)) << error;
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST(TransducerTables, FailedReplacementPutsTheOldSetBack) {
  const fs::path dir = FreshFolder("fixed_tables_fail");
  WriteFile(dir / "mic1.txt", TableText("old one"));
  WriteFile(dir / "mic2.txt", TableText("old two"));
  fs::permissions(dir / "mic2.txt", fs::perms(0640));
  // The third table's rename fails after the first two have been replaced.
  formkit::InjectSaveFault(formkit::SaveStep::Rename, EIO, 2);
  std::string error;
  EXPECT_FALSE(SaveFixedTables(dir.string(), TableKind::Mic,
                               {{"a", TableText("a")}, {"b", TableText("b")}, {"c", TableText("c")}},
                               error));
  formkit::ClearSaveFaults();
  EXPECT_NE(error.find("mic3.txt"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / "mic3.txt"));
  EXPECT_EQ(ReadFile(dir / "mic1.txt"), TableText("old one"));
  EXPECT_EQ(ReadFile(dir / "mic2.txt"), TableText("old two"));
  EXPECT_EQ(fs::status(dir / "mic2.txt").permissions(), fs::perms(0640));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 2u);  // no temporary or spare copy is left
}

// Where an old table cannot be put back, the message says where its content is instead of
// saying the tables were left as they were.
TEST(TransducerTables, AFailedPutBackIsReportedWithWhereTheOldTableIs) {
  const fs::path dir = FreshFolder("fixed_tables_put_back");
  WriteFile(dir / "mic1.txt", TableText("old one"));
  formkit::InjectSaveFault(formkit::SaveStep::Rename, EIO, 1);
  formkit::InjectSaveFault(formkit::SaveStep::Restore, EIO);
  std::string error;
  EXPECT_FALSE(SaveFixedTables(dir.string(), TableKind::Mic,
                               {{"a", TableText("a")}, {"b", TableText("b")}}, error));
  formkit::ClearSaveFaults();
  EXPECT_EQ(error.find("left as they were"), std::string::npos) << error;
  const std::string where = "its old content is in ";
  const size_t at = error.find(where);
  ASSERT_NE(at, std::string::npos) << error;
  EXPECT_EQ(ReadFile(error.substr(at + where.size())), TableText("old one"));
  EXPECT_EQ(ReadFile(dir / "mic1.txt"), TableText("a"));
}

// A save that went through but could not remove a name it made (its check failed) says so:
// each name of the old table it made is left, and named.
TEST(TransducerTables, ANameASuccessfulSaveLeftIsSaid) {
  const fs::path dir = FreshFolder("fixed_tables_left");
  WriteFile(dir / "mic1.txt", TableText("old one"));
  formkit::InjectGroupSaveHold([](formkit::GroupSaveHold at, const std::string&) {
    if (at == formkit::GroupSaveHold::Remove) formkit::InjectSaveFault(formkit::SaveStep::Check, EIO, 0, 1);
  });
  std::string error, left;
  const bool saved = SaveFixedTables(dir.string(), TableKind::Mic, {{"a", TableText("a")}}, error, &left);
  formkit::ClearSaveFaults();
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(ReadFile(dir / "mic1.txt"), TableText("a"));
  // Each name left (the old table's names aside) holds the old content.
  const std::string where = "its old content is in ";
  size_t names = 0;
  for (size_t at = left.find(where); at != std::string::npos; at = left.find(where, at + 1), ++names) {
    const size_t from = at + where.size();
    EXPECT_EQ(ReadFile(left.substr(from, left.find("; ", from) - from)), TableText("old one")) << left;
  }
  EXPECT_GE(names, 1u) << left;
}

// A fixed table that is a link to another is one file named twice: whichever replacement
// fails, the old set is back and the message names the table that failed; a save that goes
// through gives the file the table named last. Also where the old and new files swap names
// (no second name).
TEST(TransducerTables, ALinkedTableNamedTwiceIsPutBackWithTheSet) {
  const fs::path dir = FreshFolder("fixed_tables_linked");
  // mic1.txt (named first and, through the link mic2.txt, again) is replaced by the first
  // rename, mic3.txt (new) by the second; a third rename fails but none is left.
  const struct {
    int failing;         // the rename call that fails
    const char* failed;  // the table the message names; nullptr: saved
  } rows[] = {{0, "mic2.txt"}, {1, "mic3.txt"}, {2, nullptr}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.failing);
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile(dir / "mic1.txt", TableText("old one"));
    fs::create_symlink("mic1.txt", dir / "mic2.txt");
    formkit::InjectSaveFault(formkit::SaveStep::Link, EPERM);
    formkit::InjectSaveFault(formkit::SaveStep::Rename, EIO, row.failing);
    std::string error;
    const bool saved = SaveFixedTables(
        dir.string(), TableKind::Mic,
        {{"a", TableText("a")}, {"b", TableText("b")}, {"c", TableText("c")}}, error);
    formkit::ClearSaveFaults();
    EXPECT_TRUE(fs::is_symlink(dir / "mic2.txt"));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    if (!row.failed) {
      EXPECT_TRUE(saved) << error;
      EXPECT_EQ(ReadFile(dir / "mic1.txt"), TableText("b"));
      EXPECT_EQ(ReadFile(dir / "mic3.txt"), TableText("c"));
      EXPECT_EQ(entries, 3u);
      continue;
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, "cannot replace " + (dir / row.failed).string() +
                         ": Input/output error; the tables were left as they were");
    EXPECT_EQ(ReadFile(dir / "mic1.txt"), TableText("old one"));
    EXPECT_EQ(entries, 2u);
  }
}

TEST(TransducerTables, ModelFolderListsFilesOnlySorted) {
  const fs::path dir = FreshFolder("model_list");
  WriteFile(dir / "b.txt", "x");
  WriteFile(dir / "A model.csv", "x");
  WriteFile(dir / ".hidden", "x");
  fs::create_directories(dir / "sub");
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(ListModelFiles(dir.string(), names, error)) << error;
  EXPECT_EQ(names, (std::vector<std::string>{"A model.csv", "b.txt"}));
  EXPECT_FALSE(ListModelFiles((dir / "none").string(), names, error));
  EXPECT_NE(error.find("cannot list the folder"), std::string::npos);
}

}  // namespace
