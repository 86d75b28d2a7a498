// Files that are cut off, or are no program files at all: refused whole, never read in part.
#include <sys/stat.h>

#include <functional>

#include "programfiles/line_format.h"
#include "programfiles/program_files.h"
#include "test_support.h"

namespace {

using namespace programfiles;

// One program file format: its fixture, the reader to apply, and whether reading needs
// useHighLowParadigm set.
struct Format {
  const char* fixture;
  std::function<PgmResult(const std::string&)> read;
  bool high_low = false;
};

// Both Ferrin fixtures and all four Veltra6 fixtures share a reader, so each variant of those
// formats is cut on its own.
std::vector<Format> Formats() {
  return {
      {"zk1.pgm", [](auto& p) { return ReadPgm_ZK1(p); }},
      {"zk2.pgm", [](auto& p) { return ReadPgm_ZK2(p); }},
      {"zk3.pgm", [](auto& p) { return ReadPgm_ZK3(p); }},
      {"brisko.pgm", [](auto& p) { return ReadPgm_Brisko(p); }},
      {"quorl.pgm", [](auto& p) { return ReadPgm_Quorl(p); }},
      {"kelvade.pgm", [](auto& p) { return ReadPgm_Kelvade(p); }},
      {"quorlnr.pgm", [](auto& p) { return ReadPgm_QuorlNR(p); }},
      {"quorlnr2.pgm", [](auto& p) { return ReadPgm_QuorlNR2(p); }},
      {"quorldp8.pgm", [](auto& p) { return ReadPgm_QuorlDP8(p); }},
      {"veltra8.pgm", [](auto& p) { return ReadPgm_Veltra8(p); }},
      {"ferrin_orig.pgm", [](auto& p) { return ReadPgm_Ferrin(p); }},
      {"ferrin_new.pgm", [](auto& p) { return ReadPgm_Ferrin(p); }},
      {"kelvade450.pgm", [](auto& p) { return ReadPgm_Klvd450(p); }},
      {"veltra4.pgm", [](auto& p) { return ReadPgm_Veltra4(p); }},
      {"veltra6_classic_v1.pgm", [](auto& p) { return ReadPgm_Veltra6(p); }},
      {"veltra6_classic_v2.pgm", [](auto& p) { return ReadPgm_Veltra6(p); }},
      {"veltra6_highlow_v1.pgm", [](auto& p) { return ReadPgm_Veltra6(p); }, true},
      {"veltra6_highlow_v2.pgm", [](auto& p) { return ReadPgm_Veltra6(p); }, true},
  };
}

class CutFiles : public pgmtest::ProgramFileTest {};

// Cut after every line, and inside the last line: each reading is refused and changes
// nothing, or takes the whole file.
TEST_F(CutFiles, EveryFormatRefusesAFileCutAfterAnyLine) {
  // Each format is first read whole to record the expected records, against which cuts that still
  // hold the whole file are compared.
  for (const Format& format : Formats()) {
    SCOPED_TRACE(format.fixture);
    const std::string text = pgmtest::ReadBytes(pgmtest::FixtureDir() / format.fixture);
    ASSERT_GT(text.size(), 4u);
    faderon::State().useHighLowParadigm = format.high_low;
    // The same fill before each read lets memcmp tell whether a reading changed any record byte.
    pgmtest::FillWords(faderon::Records(), 77, 0);
    ASSERT_EQ(format.read(File("full.pgm", text)), PgmResult::Done);
    const faderon::RecordSets complete = faderon::Records();

    std::vector<size_t> cuts;
    // A cut follows every LF, the last included; when the file ends in CR LF, that cut is the
    // whole text and must read as Done.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
      cuts.push_back(at + 1);
    }
    cuts.push_back(text.size() - 3);  // inside the last value
    cuts.push_back(text.size() - 1);  // between CR and LF: the last line is whole
    for (size_t cut : cuts) {
      SCOPED_TRACE(cut);
      pgmtest::FillWords(faderon::Records(), 77, 0);
      const faderon::RecordSets before = faderon::Records();
      messages.clear();
      const PgmResult result = format.read(File("cut.pgm", text.substr(0, cut)));
      // Both cuts from size - 1 on hold every line whole: one falls between CR and LF, the other
      // is the whole file.
      if (cut >= text.size() - 1) {
        EXPECT_EQ(result, PgmResult::Done);
        EXPECT_EQ(std::memcmp(&complete, &faderon::Records(), sizeof complete), 0);
      } else {
        EXPECT_NE(result, PgmResult::Done);
        EXPECT_EQ(std::memcmp(&before, &faderon::Records(), sizeof before), 0);
        // A refused file also shows exactly one message.
        ASSERT_EQ(messages.size(), 1u);
      }
    }
  }
}

TEST_F(CutFiles, IncompleteFileIsNamedInTheMessage) {
  const std::string text = pgmtest::ReadBytes(pgmtest::FixtureDir() / "zk1.pgm");
  // Cut inside program 1's overall gain: it would read 2 instead of 20, and program 2's 0.
  const size_t at = text.find("\"matrix_gain = \",");
  ASSERT_NE(at, std::string::npos);
  // at + 18 keeps the 17 bytes of the quoted name and its comma plus the first digit of the value.
  const std::string path = File("cut.pgm", text.substr(0, at + 18));
  EXPECT_EQ(ReadPgm_ZK1(path), PgmResult::Failed);
  ASSERT_EQ(messages.size(), 1u);
  // The message joins the file's fault words with the reader's own error line, whose number is
  // that of Input past end of file.
  EXPECT_EQ(messages[0].text,
            "The program file " + path +
                " is incomplete: it ends before its last setting. Nothing was taken from it."
                "\r\rError opening Mirb 2CH program file. Error #62 : Input past end of file");
}

TEST_F(CutFiles, NoProgramFilesAreRefusedAtOnce) {
  // A FIFO, a link to a device, a directory and a file one byte over the limit are each refused as
  // a whole with one message.
  ASSERT_EQ(mkfifo(Path("fifo.pgm").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", Path("zero.pgm"));
  std::string big = pgmtest::ReadBytes(pgmtest::FixtureDir() / "veltra8.pgm");
  // Padding with LF keeps the text line-shaped, so only its size makes it fail.
  big.resize(kMaxProgramFileBytes + 1, '\n');
  struct Row {
    std::string path;
    std::string what;
  } rows[] = {{Path("fifo.pgm"), "is not a regular file"},
              {Path("zero.pgm"), "is not a regular file"},
              {dir.string(), "is not a regular file"},
              {File("big.pgm", big), "is too large to be a program file"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    messages.clear();
    EXPECT_EQ(ReadPgm_Veltra8(row.path), PgmResult::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "The program file " + row.path + " " + row.what +
                                    ".\r\rError opening program file. Error #75 : Path/File "
                                    "access error");
  }
  // No refused file leads to any recorded call.
  EXPECT_TRUE(calls.empty());
}

}  // namespace
