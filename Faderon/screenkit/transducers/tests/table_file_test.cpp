/*
 * Tests the table parser on text in memory, then the file reader, the fixed-table loader and the
 * model folder lister on a scratch folder. The good cases check the title and the first and last
 * of the 65 values. The bad cases check the exact error number and message, including the item
 * number and line the parser reports.
 */
#include "screenkit/transducers/sources.h"
#include "screenkit/transducers/table_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace screenkit::transducers;
namespace fs = std::filesystem;

namespace {

// A table as the receiver modeller writes it: quoted title, one number per line, CR LF.
std::string tubecastTable(const std::string& title, int count, float first = -10.0f) {
  // Values step by 0.25 from first, so with the default -10 the 65th value (i = 64) is -10 + 16 =
  // 6, the last value the good cases expect.
  std::string s = "\"" + title + "\"\r\n";
  for (int i = 0; i < count; ++i) s += std::to_string(first + 0.25f * static_cast<float>(i)) + "\r\n";
  return s;
}

// Recreated empty on each call, so earlier runs leave no files behind.
fs::path testDir(const std::string& name) {
  const char* tmp = std::getenv("FADERON_TEST_TMP");
  fs::path dir = fs::path(tmp ? tmp : "/tmp") / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

}  // namespace

// commas is 1e1, then 1 to 63, then +64.5, which makes 65 numbers: the exponent and the leading
// plus both parse. The unquoted title ends at the first comma, giving "Mic A". lf builds "-0.5" up
// to "-64.5".
TEST(TransducerTable, ParsesGoodTablesInEveryLayout) {
  std::string commas = "Mic A, 1e1";  // unquoted title, commas, a comma before a line end
  for (int i = 1; i < 64; ++i) commas += ", " + std::to_string(i);
  commas += ",\r\n+64.5\r\n";
  std::string lf = "\xEF\xBB\xBF  \"Q\"\n";  // byte-order mark, LF only, blanks before items
  for (int i = 0; i < 65; ++i) lf += "   -" + std::to_string(i) + ".5\n";
  // Numbers end at a blank too: several on a line, blanks around commas.
  std::string blanks = "Open Fit Mic 2, 1";
  // Separators depend on i: multiples of 5 get " ,\t", other multiples of 3 get CR LF and the rest
  // get two blanks. For example, i = 15 is preceded by " ,\t" and i = 6 by a line end.
  for (int i = 2; i <= 65; ++i) blanks += (i % 5 == 0 ? " ,\t" : i % 3 == 0 ? "\r\n" : "  ") + std::to_string(i);
  struct Case {
    const char* what;
    std::string text;
    std::string title;
    float first, last;
  } cases[] = {
      {"one number per line", tubecastTable("ER-2, open", 65), "ER-2, open", -10.0f, 6.0f},
      {"commas and exponents", commas, "Mic A", 10.0f, 64.5f},
      {"trailing items ignored", tubecastTable("T", 65) + "99\r\nx\r\n", "T", -10.0f, 6.0f},
      {"LF only", lf, "Q", -0.5f, -64.5f},
      {"numbers split by blanks", blanks + "\r\n", "Open Fit Mic 2", 1.0f, 65.0f},
  };
  // The trailing-items case shows that parsing stops after the 65th number and ignores the rest.
  for (const auto& c : cases) {
    TableResult r = parseTable(c.text);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.errorText;
    EXPECT_EQ(r.table.title, c.title) << c.what;
    EXPECT_FLOAT_EQ(r.table.values[0], c.first) << c.what;
    EXPECT_FLOAT_EQ(r.table.values[64], c.last) << c.what;
  }
}

TEST(TransducerTable, RefusesShortAndBadTablesNamingTheItem) {
  std::string blankLine = tubecastTable("T", 30) + "\r\n" + tubecastTable("", 35).substr(4);
  std::string unquotedComma = "Receiver, wide\r\n";
  for (int i = 0; i < 65; ++i) unquotedComma += "1\r\n";
  struct Case {
    const char* what;
    std::string text;
    int number;
    std::string message;
  } cases[] = {
      {"64 numbers", tubecastTable("T", 64), kErrShortTable, "the table ends after 64 of 65 numbers"},
      {"empty file", "", kErrShortTable, "the file is empty"},
      {"title only", "\"T\"\r\n", kErrShortTable, "the table ends after 0 of 65 numbers"},
      {"not a number", tubecastTable("T", 10) + "12dB\r\n" + tubecastTable("", 54).substr(4), kErrNotANumber,
       "number 11 (line 12) \"12dB\" is not a number"},
      {"blank line", blankLine, kErrNotANumber, "number 31 (line 32) is empty"},
      {"unquoted title with a comma", unquotedComma, kErrNotANumber, "number 1 (line 1) \"wide\" is not a number"},
      {"out of range", tubecastTable("T", 3) + "1e99\r\n", kErrNotANumber, "number 4 (line 5) \"1e99\" is not a number"},
      // A binary file: the message quotes printable characters only, and not too many.
      {"binary bytes", std::string("\"T\"\r\n\x01\x7f\xff" "8\x02kHz\r\n"), kErrNotANumber,
       "number 1 (line 2) \"8kHz\" is not a number"},
      {"no printable byte", std::string("\"T\"\r\n\x01\x00\x90\r\n", 10), kErrNotANumber,
       "number 1 (line 2) is not a number"},
      {"a long line", tubecastTable("T", 1) + std::string(60, 'x') + "\r\n", kErrNotANumber,
       "number 2 (line 3) \"" + std::string(40, 'x') + "...\" is not a number"},
  };
  for (const auto& c : cases) {
    TableResult r = parseTable(c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.errorNumber, c.number) << c.what;
    EXPECT_EQ(r.errorText, c.message) << c.what;
  }
}

// A missing file reports ENOENT. A folder, a FIFO and a symlink to a device are all refused, the
// last two with "not a regular file".
TEST(TransducerTable, FilesAndFixedListsEndAtTheFirstMissingOrRefusedTable) {
  fs::path dir = testDir("fixed");
  TableResult missing = readTableFile((dir / "nope.txt").string());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.errorNumber, ENOENT);
  EXPECT_FALSE(readTableFile(dir.string()).ok);  // a folder
  // A FIFO or a device is refused at once, never waited on or read without end.
  ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
  EXPECT_EQ(readTableFile((dir / "fifo.txt").string()).errorText, "not a regular file");
  fs::create_symlink("/dev/zero", dir / "zero.txt");
  EXPECT_EQ(readTableFile((dir / "zero.txt").string()).errorText, "not a regular file");

  write(dir / "receiver1.txt", tubecastTable("R1", 65));
  write(dir / "receiver2.txt", tubecastTable("R2", 65));
  write(dir / "receiver4.txt", tubecastTable("R4", 65));
  // receiver3 is absent, so receiver4 is never reached and no error is set.
  FixedTables rec = loadFixedTables(dir.string(), Kind::Receiver);
  ASSERT_EQ(rec.tables.size(), 2u);
  EXPECT_EQ(rec.tables[1].title, "R2");
  EXPECT_FALSE(rec.error);  // a missing table is the normal end of the list

  write(dir / "mic1.txt", tubecastTable("M1", 65));
  // mic2 has 60 numbers: loading stops there with its path in the error, and mic3 is skipped.
  write(dir / "mic2.txt", tubecastTable("M2", 60));
  write(dir / "mic3.txt", tubecastTable("M3", 65));
  FixedTables mic = loadFixedTables(dir.string(), Kind::Mic);
  ASSERT_EQ(mic.tables.size(), 1u);
  ASSERT_TRUE(mic.error);
  EXPECT_EQ(mic.error->path, (dir / "mic2.txt").string());
}

TEST(TransducerTable, ModelFoldersListFilesByNameUpToTheCap) {
  fs::path dir = testDir("models");
  EXPECT_TRUE(listModelFolder(dir.string(), Kind::Mic).error);
  // The "sub" folder is created inside the model folder and must not appear among the listed
  // names.
  fs::create_directories(dir / "Mic Models" / "sub");
  for (const char* n : {"b.txt", "a.txt", "C.dat"}) write(dir / "Mic Models" / n, "x");
  ModelList all = listModelFolder(dir.string(), Kind::Mic);
  EXPECT_FALSE(all.error);
  EXPECT_EQ(all.names, (std::vector<std::string>{"C.dat", "a.txt", "b.txt"}));
  EXPECT_FALSE(all.more);
  ModelList capped = listModelFolder(dir.string(), Kind::Mic, 2);
  EXPECT_EQ(capped.names.size(), 2u);
  EXPECT_TRUE(capped.more);
  // Three files with a cap of 3 fit exactly, so more stays false.
  EXPECT_FALSE(listModelFolder(dir.string(), Kind::Mic, 3).more);
  EXPECT_EQ(modelFilePath("/p", Kind::Receiver, "x.txt"), "/p/Rec Models/x.txt");
  EXPECT_EQ(fixedTablePath("/p", Kind::Mic, 10), "/p/mic10.txt");
}
