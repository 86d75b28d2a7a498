// The shared line format: pair parsing, the pair table, the lookups and the atomic save.
#include "programfiles/line_format.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>

#include "faderon_test/as_user.h"
#include "formkit/safe_file.h"
#include "test_support.h"

namespace {

using namespace programfiles;

// Parses the text as pairs with no header expected, stops the test on any parse error, and loads
// the result into the shared pair table the lookups read.
void Load(std::string_view text, ValueKind kind = ValueKind::Integer) {
  ParsedFile parsed = ParsePairs(text, "", kind);
  ASSERT_FALSE(parsed.error.failed()) << parsed.error.description;
  FillTable(parsed);
}

// The tests use the base fixture's scratch folder (dir, File, Path) and the messages it captures.
class LineFormat : public pgmtest::ProgramFileTest {};

// Names are kept with their " = " tail. "HPFO_MAP" finds "hpfo_map = " regardless of case, but
// "ATC= " and "POD  = " carry their blanks elsewhere and match nothing; PgmLookup then gives 0 and
// PgmLookupOrMissing gives -1.
TEST_F(LineFormat, LookupIgnoresCaseButNotBlanks) {
  Load("\"hpfo_map = \",7\r\n\"ATC= \",1\r\n\"POD  = \",2\r\n\"Matrix Gain = \",30\r\n");
  EXPECT_EQ(PgmLookup("HPFO_MAP"), 7);
  EXPECT_EQ(PgmLookup("matrix gain"), 30);
  EXPECT_EQ(PgmLookup("ATC"), 0);
  EXPECT_EQ(PgmLookupOrMissing("ATC"), -1);
  EXPECT_EQ(PgmLookupOrMissing("POD"), -1);
  EXPECT_EQ(PgmLookupOrMissing("Missing"), -1);
  EXPECT_EQ(PgmLookup("Missing"), 0);
}

// The table keeps each duplicate in file order. PgmLookup returns the first, and PgmLookupNth
// counts from 0 and gives 0 past the last. PgmLastLine is the index of the last pair, 2 for three
// pairs, and names and values are held as the file's text.
TEST_F(LineFormat, DuplicateKeysAnswerInFileOrder) {
  Load("\"BEQ1 = \",4\r\n\"BEQ1 = \",5\r\n\"BEQ1 = \",-6\r\n");
  EXPECT_EQ(PgmLookup("BEQ1"), 4);
  EXPECT_EQ(PgmLookupNth("BEQ1", 1), 5);
  EXPECT_EQ(PgmLookupNth("BEQ1", 2), -6);
  EXPECT_EQ(PgmLookupNth("BEQ1", 3), 0);
  EXPECT_EQ(PgmTable().PgmLastLine, 2);
  EXPECT_EQ(PgmTable().PgmNames[1], "BEQ1 = ");
  EXPECT_EQ(PgmTable().PgmValues[2], "-6");
}

// Pairs k0 to k499 fill indices 0 to 499 and the two after are dropped. The non-number "oops"
// therefore never raises an error, and Load's assertion passes.
TEST_F(LineFormat, OnlyFiveHundredPairsAreTaken) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "\"k" + std::to_string(i) + " = \"," + std::to_string(i) + "\r\n";
  text += "\"late = \",9\r\n\"bad = \",oops\r\n";
  Load(text);
  EXPECT_EQ(PgmTable().PgmLastLine, 499);
  EXPECT_EQ(PgmLookup("k499"), 499);
  EXPECT_EQ(PgmLookup("late"), 0);
}

TEST_F(LineFormat, RealValuesRoundHalvesToEven) {
  Load("\"a = \",2.5\r\n\"b = \",3.5\r\n\"c = \",-2.5\r\n\"d = \",1E2\r\n\"e = \",7.0\r\n"
       "\"f = \",40000\r\n\"g = \",32767.4\r\n\"h = \",-32768.5\r\n\"i = \",.5\r\n",
       ValueKind::Real);
  EXPECT_EQ(PgmLookup("a"), 2);
  EXPECT_EQ(PgmLookup("b"), 4);
  EXPECT_EQ(PgmLookup("c"), -2);
  EXPECT_EQ(PgmLookup("d"), 100);
  EXPECT_EQ(PgmLookup("e"), 7);
  EXPECT_EQ(PgmLookup("g"), 32767);
  EXPECT_EQ(PgmLookup("h"), -32768);
  EXPECT_EQ(PgmLookup("i"), 0);
  RunTimeError error;
  EXPECT_EQ(PgmLookup("f", &error), 0);
  EXPECT_EQ(error.number, err::kOverflow);
  EXPECT_EQ(error.description, "Overflow");
}

// Integer mode takes only plain whole numbers from -32768 to 32767. Fractions, exponents and empty
// values are type mismatches, and larger magnitudes overflow. Real mode still refuses malformed
// numbers and NaN, and overflows on 1e999.
TEST_F(LineFormat, ValueErrorsWhileReadingPairs) {
  struct Row {
    const char* text;
    ValueKind kind;
    int error;
  } rows[] = {
      {"\"a = \",abc\r\n", ValueKind::Integer, err::kTypeMismatch},
      {"\"a = \",\r\n", ValueKind::Integer, err::kTypeMismatch},
      {"\"a = \",1.5\r\n", ValueKind::Integer, err::kTypeMismatch},
      {"\"a = \",1E2\r\n", ValueKind::Integer, err::kTypeMismatch},
      {"\"a = \",40000\r\n", ValueKind::Integer, err::kOverflow},
      {"\"a = \",-32769\r\n", ValueKind::Integer, err::kOverflow},
      {"\"a = \",99999999999999999999999\r\n", ValueKind::Integer, err::kOverflow},
      {"\"a = \",1.2.3\r\n", ValueKind::Real, err::kTypeMismatch},
      {"\"a = \",1e999\r\n", ValueKind::Real, err::kOverflow},
      {"\"a = \",nan\r\n", ValueKind::Real, err::kTypeMismatch},
  };
  for (const Row& row : rows) {
    ParsedFile parsed = ParsePairs(row.text, "", row.kind);
    EXPECT_EQ(parsed.error.number, row.error) << row.text;
  }
  // Edge values that are fine.
  ParsedFile ok = ParsePairs("\"a = \",-32768\r\n\"b = \",32767\r\n", "", ValueKind::Integer);
  EXPECT_FALSE(ok.error.failed());
  // Accepted values are stored as the file's text, not as converted numbers.
  EXPECT_EQ(ok.values, (std::vector<std::string>{"-32768", "32767"}));
}

// Only a line with a quoted name, a comma and one unquoted value counts as a pair. Headers,
// markers, blank and malformed lines are skipped without taking a slot, and a line may end in
// CRLF, LF, CR or nothing.
TEST_F(LineFormat, StrayLinesDoNotShiftThePairing) {
  const std::string text =
      "\"H\"\r\n"
      "\"x = \",1\r\n"
      "\r\n"
      "\"Program_1\"\r\n"
      "junk without quotes\r\n"
      "x = ,5\r\n"
      "\"x = \",\"quoted\"\r\n"
      "\"x = \",1,2\r\n"
      "\"unterminated\r\n"
      "\"H\"\r\n"
      "   \t \r\n"
      "\"x = \",2\n"      // LF only
      "\"x = \",3\r"      // CR only
      "\"x = \",4";       // no line end at all
  ParsedFile parsed = ParsePairs(text, "H", ValueKind::Integer);
  ASSERT_FALSE(parsed.error.failed());
  ASSERT_TRUE(parsed.header_ok);
  // Only "1" to "4" remain: the repeated "H", the quoted value, the unquoted name and the
  // three-field line were all skipped.
  EXPECT_EQ(parsed.values, (std::vector<std::string>{"1", "2", "3", "4"}));
}

// The expected header must be the quoted first line, matching byte for byte. A difference in case
// or a trailing blank, a pair, or a leading blank line gives header_ok false without an error.
TEST_F(LineFormat, HeaderIsComparedExactly) {
  EXPECT_TRUE(ParsePairs("\"ZK2 Parameters\"\r\n", "ZK2 Parameters", ValueKind::Integer).header_ok);
  for (const char* text : {"\"zk2 parameters\"\r\n", "\"ZK2 Parameters \"\r\n",
                           "\"HPFO_MAP = \",1\r\n", "\r\n\"ZK2 Parameters\"\r\n"}) {
    ParsedFile parsed = ParsePairs(text, "ZK2 Parameters", ValueKind::Integer);
    EXPECT_FALSE(parsed.error.failed()) << text;
    EXPECT_FALSE(parsed.header_ok) << text;
  }
  // Empty text is the case that does error, with Input past end of file.
  ParsedFile empty = ParsePairs("", "ZK2 Parameters", ValueKind::Integer);
  EXPECT_EQ(empty.error.number, err::kPastEndOfFile);
  EXPECT_EQ(empty.error.description, "Input past end of file");
  ParsedFile header_only = ParsePairs("\"ZK2 Parameters\"\r\n", "ZK2 Parameters", ValueKind::Integer);
  EXPECT_TRUE(header_only.names.empty());
}

// With PgmLastLine forced past the table's size, both lookups refuse to read and return 0
// (PgmLookupOrMissing too, not -1). Each posts the same untitled message, hence two.
TEST_F(LineFormat, OverfullTableIsGuarded) {
  Load("\"a = \",1\r\n");
  PgmTable().PgmLastLine = 501;
  EXPECT_EQ(PgmLookup("a"), 0);
  EXPECT_EQ(PgmLookupOrMissing("a"), 0);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text,
            "ERROR: PgmLastLine is greater than possible. This means the contents of the PGM "
            "file is greater than this software is designed to handle. Contact software vendor "
            "about this error!");
  EXPECT_EQ(messages[0].title, "");
  PgmTable().PgmLastLine = -1;
}

// Each writer call emits one line ending in CRLF. Pair puts " = " inside the quotes after the name
// and writes the value after a comma.
TEST_F(LineFormat, WriterLinesEndInCrLf) {
  LineWriter w;
  w.Header("Veltra8 Parameters");
  w.Pair("ATC", -12);
  w.Blank();
  w.Marker("Program_1");
  EXPECT_EQ(w.text(), "\"Veltra8 Parameters\"\r\n\"ATC = \",-12\r\n\r\n\"Program_1\"\r\n");
}

TEST_F(LineFormat, SaveReplacesTheFileOnlyWhenComplete) {
  const std::string path = File("keep.pgm", "old contents");
  // A save that runs out of room part-way (the file-size limit stands in for a full disk).
  struct rlimit old_limit {};
  // The soft file-size limit is lowered to 64 bytes and SIGXFSZ is ignored, so writing 4096 bytes
  // fails with an error instead of ending the process. Limit and handler are restored straight
  // after the save, before any assertion can stop the test.
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit small = old_limit;
  small.rlim_cur = 64;
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const RunTimeError error = SaveFileAtomically(path, std::string(4096, 'x'));
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  // The failed save reports disk full, keeps the old contents, and leaves keep.pgm as the only
  // file in the folder.
  EXPECT_EQ(error.number, err::kDiskFull);
  EXPECT_EQ(pgmtest::ReadBytes(path), "old contents");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) (void)entry, ++files;
  EXPECT_EQ(files, 1u) << "the temporary file stays behind";

  // A save that completes replaces the contents. A missing folder, and a folder given as the file,
  // each fail with their own error number.
  EXPECT_FALSE(SaveFileAtomically(path, "new").failed());
  EXPECT_EQ(pgmtest::ReadBytes(path), "new");
  EXPECT_EQ(SaveFileAtomically(Path("no/such/folder/x.pgm"), "x").number, err::kPathNotFound);
  EXPECT_EQ(SaveFileAtomically(dir.string(), "x").number, err::kPathFileAccess);
}

TEST_F(LineFormat, SaveKeepsTheModeOfTheFileOrFollowsTheUmask) {
  namespace fs = std::filesystem;
  // Under umask 027 a new file gets 0666 less 027, which is 0640 (owner read-write, group read). A
  // replaced file keeps its own 0600 even though the mask would allow group read. The mask is
  // restored before any assertion.
  const mode_t old_mask = ::umask(027);
  const std::string fresh = Path("fresh.pgm");
  const RunTimeError created = SaveFileAtomically(fresh, "a");
  const std::string kept = File("kept.pgm", "old");
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  const RunTimeError replaced = SaveFileAtomically(kept, "new");
  ::umask(old_mask);
  ASSERT_FALSE(created.failed());
  ASSERT_FALSE(replaced.failed());
  EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(pgmtest::ReadBytes(kept), "new");
}

// A save's message names the reason the save met: a name too long wherever it is on the way
// (a folder's, a link's target), links in a loop or more than the system follows.
TEST_F(LineFormat, SaveErrorsNameTheReasonTheSaveMet) {
  // nameMax is the longest name the scratch folder takes, so one byte more makes a name too long.
  const long nameMax = pathconf(dir.c_str(), _PC_NAME_MAX);
  ASSERT_GT(nameMax, 0);
  const std::string tooLong(static_cast<size_t>(nameMax) + 1, 'n');
  // The link's target is the over-long name, so the fault only shows while following it. loop-a
  // and loop-b point at each other.
  std::filesystem::create_symlink(tooLong, Path("target.pgm"));
  std::filesystem::create_symlink("loop-b.pgm", Path("loop-a.pgm"));
  std::filesystem::create_symlink("loop-a.pgm", Path("loop-b.pgm"));
  const std::string nameWords = "has a name that is too long: its folder takes names of at most " +
                                std::to_string(nameMax) + " bytes";
  const std::string loopWords =
      "is reached through links that lead round in a loop or through more than 40 links";
  // Rows: a too-long folder name on the path, a link to a too-long name, and the link loop. The
  // first two give kBadFileName and the loop gives kPathFileAccess.
  const struct {
    std::string path;
    int number;
    std::string what;
  } rows[] = {{Path(tooLong + "/x.pgm"), err::kBadFileName, nameWords},
              {Path("target.pgm"), err::kBadFileName, nameWords},
              {Path("loop-a.pgm"), err::kPathFileAccess, loopWords}};
  for (const auto& row : rows) {
    const RunTimeError error = SaveFileAtomically(row.path, "x");
    EXPECT_EQ(error.number, row.number) << row.path;
    // FileFaultWords builds "The program file <path> <what>." from the error and, given true, adds
    // that the earlier file is unchanged.
    EXPECT_EQ(FileFaultWords(row.path, error, true),
              "The program file " + row.path + " " + row.what +
                  ". Any earlier file of that name is unchanged.");
  }
  // A file removed just as the save opens it.
  const std::string gone = Path("gone.pgm");
  File("gone.pgm", "old");
  // The hook unlinks the file at the moment the save opens the old one. ClearSaveFaults removes
  // the hook before the next save.
  formkit::InjectOldFileOpen([&](formkit::OldFileOpen) { unlink(gone.c_str()); });
  const RunTimeError error = SaveFileAtomically(gone, "x");
  formkit::ClearSaveFaults();
  EXPECT_EQ(error.number, err::kPathFileAccess);
  EXPECT_EQ(FileFaultWords(gone, error, true),
            "The program file " + gone + " cannot be saved: the file changed or could not be "
            "opened during the save; nothing was changed. Any earlier file of that name is "
            "unchanged.");
  // A disk full, and the unfinished new file cannot be checked for its removal: it is named.
  const std::string full = Path("full.pgm");
  File("full.pgm", "old");
  // The write step fails with ENOSPC. When the save reaches its group hold, the check step is also
  // made to fail with EIO, so the removal of the unfinished file cannot be confirmed.
  formkit::InjectSaveFault(formkit::SaveStep::Write, ENOSPC);
  formkit::InjectGroupSaveHold([](formkit::GroupSaveHold, const std::string&) {
    formkit::InjectSaveFault(formkit::SaveStep::Check, EIO);
  });
  const RunTimeError fullError = SaveFileAtomically(full, "x");
  formkit::ClearSaveFaults();
  EXPECT_EQ(fullError.number, err::kDiskFull);
  const std::string lead = "does not fit on the disk; its unfinished new file is left as ";
  // The error's what must start with the lead and continue with the leftover file's name, the path
  // plus ".saving-" and more; that file must still exist.
  ASSERT_EQ(fullError.what.rfind(lead, 0), 0u) << fullError.what;
  const std::string left = fullError.what.substr(lead.size());
  EXPECT_EQ(left.rfind(full + ".saving-", 0), 0u) << left;
  EXPECT_TRUE(std::filesystem::exists(left)) << left;
  EXPECT_EQ(FileFaultWords(full, fullError, true),
            "The program file " + full + " " + fullError.what +
                ". Any earlier file of that name is unchanged.");
}

// A file its user may write but not read, with an attribute nobody else can read back, is not
// saved, and the words say why.
TEST_F(LineFormat, SaveOverUnreadableAttributesSaysWhy) {
  // Needs a folder that other users can reach. The test is skipped when the fixture reports why it
  // cannot make one.
  const faderon_test::FolderForOtherUsers forOthers;
  if (!forOthers.whyNot().empty()) GTEST_SKIP() << forOthers.whyNot();
  const std::string folder = (forOthers.path() / "shared").string();
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  // chmod after mkdir sets 0777 whatever the umask took away.
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  const std::string path = folder + "/fitting.pgm";
  pgmtest::WriteBytes(path, "old");
  if (setxattr(path.c_str(), "user.fitting", "kept", 4, 0) != 0)
    GTEST_SKIP() << "no user attributes here";
  // The file is given to uid 1000 and made write-only (0200), so that user can write it but can
  // read neither it nor its attribute.
  ASSERT_EQ(chown(path.c_str(), 1000, 1000), 0);
  ASSERT_EQ(chmod(path.c_str(), 0200), 0);
  const std::string expected =
      "The program file " + path + " cannot be saved: its extended attributes cannot be read, "
      "so saving could lose them. Any earlier file of that name is unchanged.";
  // The save runs as uid 1000. The callback returns 0 only for kPathFileAccess with exactly the
  // expected words; otherwise it prints what it got to stderr.
  EXPECT_EQ(faderon_test::AsUser(1000, 1000, {}, [&] {
              const RunTimeError error = SaveFileAtomically(path, "new");
              const std::string words = FileFaultWords(path, error, true);
              if (error.number == err::kPathFileAccess && words == expected) return 0;
              std::fprintf(stderr, "refused with %d: %s\n", error.number, words.c_str());
              return 1;
            }), 0) << "other words (above)";
  // Read permission is given back so the test can check that the old contents survived.
  chmod(path.c_str(), 0600);
  EXPECT_EQ(pgmtest::ReadBytes(path), "old");
}

// Loading maps a missing file, a folder, an empty name and a too-long name to their own error
// numbers. The too-long case names the folder's limit in its words.
TEST_F(LineFormat, LoadErrors) {
  std::string text;
  EXPECT_EQ(LoadFile(Path("missing.pgm"), &text).number, err::kFileNotFound);
  EXPECT_EQ(LoadFile(dir.string(), &text).number, err::kPathFileAccess);
  EXPECT_EQ(LoadFile("", &text).number, err::kBadFileName);
  const long nameMax = pathconf(dir.c_str(), _PC_NAME_MAX);
  ASSERT_GT(nameMax, 0);
  const RunTimeError tooLong = LoadFile(Path(std::string(static_cast<size_t>(nameMax) + 1, 'n')), &text);
  EXPECT_EQ(tooLong.number, err::kBadFileName);
  EXPECT_EQ(tooLong.what, "has a name that is too long: its folder takes names of at most " +
                              std::to_string(nameMax) + " bytes");
}

}  // namespace
