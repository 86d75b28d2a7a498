#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "formkit/safe_file.h"

namespace formkit {
namespace {

namespace fs = std::filesystem;
using namespace filetest;

// The names in a folder, in order.
std::string NamesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  std::string words;
  for (const auto& n : names) words += (words.empty() ? "" : " ") + n;
  return words;
}

// A file a colleague may write but not read, or neither, is saved with the access list and
// attributes of that file alone, whatever names change while the save reads them: a link on
// the path turned to a file the colleague may read or to one it may not, or the file's name
// exchanged with another file's in its folder. Without /proc, a file it may neither read nor
// write is refused with nothing changed.
TEST(AttributeSourceTest, AttributesComeFromTheReplacedFileAloneWhateverNamesChange) {
  const faderon_test::FolderForOtherUsers forOthers;
  if (!forOthers.whyNot().empty()) GTEST_SKIP() << forOthers.whyNot();
  const fs::path dir = forOthers.path();
  const fs::path probe = dir / "probe";
  WriteText(probe, "");
  const std::string probeAcl = AccessList({{1, 6, kNoId}, {4, 4, kNoId}, {0x20, 0, kNoId}});
  const bool userAttributes = setxattr(probe.c_str(), "user.x", "1", 1, 0) == 0;
  const bool accessLists =
      setxattr(probe.c_str(), kAclName, probeAcl.data(), probeAcl.size(), 0) == 0;
  fs::remove(probe);
  if (!userAttributes || !accessLists)
    GTEST_SKIP() << "the test folder takes no "
                 << (userAttributes ? "access lists" : "user attributes");

  const uid_t owner = 1000, colleague = 1001;
  const gid_t shared = 2000;
  // The colleague (of the group) may write the file but not read it, or do neither.
  const std::string writeOnlyAcl =
      AccessList({{1, 6, kNoId}, {2, 2, 1002}, {4, 2, kNoId}, {0x10, 2, kNoId}, {0x20, 0, kNoId}});
  const std::string closedAcl =
      AccessList({{1, 6, kNoId}, {2, 6, 1002}, {4, 0, kNoId}, {0x10, 6, kNoId}, {0x20, 0, kNoId}});
  // Other files: one the colleague may read, and one that admits user 1003 alone.
  const std::string readableAcl =
      AccessList({{1, 6, kNoId}, {2, 4, 1004}, {4, 6, kNoId}, {0x10, 6, kNoId}, {0x20, 4, kNoId}});
  const std::string secretAcl =
      AccessList({{1, 6, kNoId}, {2, 6, 1003}, {4, 0, kNoId}, {0x10, 6, kNoId}, {0x20, 0, kNoId}});
  const auto make = [](const fs::path& file, const char* text, uid_t uid, gid_t gid,
                       const std::string& acl) {
    WriteText(file, text);
    ASSERT_EQ(chown(file.c_str(), uid, gid), 0);
    ASSERT_EQ(setxattr(file.c_str(), kAclName, acl.data(), acl.size(), 0), 0);
  };
  const auto folder = [](const fs::path& path, gid_t gid, mode_t mode) {
    fs::create_directories(path);
    ASSERT_EQ(chown(path.c_str(), 0, gid), 0);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  };

  enum Change { kLinkToReadable, kLinkToUnreadable, kNamesExchanged };
  const char* const changeWords[] = {"path's link turned to a readable file",
                                     "path's link turned to an unreadable file",
                                     "name exchanged in its folder"};
  int run = 0;
  for (const Change change : {kLinkToReadable, kLinkToUnreadable, kNamesExchanged}) {
    for (const std::string read : {"", kAclName}) {
      for (const bool writable : {true, false}) {
        for (const bool proc : {true, false}) {
          const std::string what = std::string(changeWords[change]) + " at the read of " +
                                   (read.empty() ? "the names" : read) + ", " +
                                   (writable ? "write-only" : "neither read nor write") +
                                   (proc ? "" : ", no /proc");
          SCOPED_TRACE(what);
          // base/links/via -> ../real, the folder of the file saved; the link and the folder
          // are the colleague's group's to change.
          const fs::path base = dir / std::to_string(run++);
          const fs::path real = base / "real", links = base / "links";
          folder(real, shared, 0770);
          folder(links, shared, 0770);
          folder(base / "readable", 0, 0755);
          folder(base / "unreadable", 0, 0755);
          fs::create_symlink("../real", links / "via");
          make(real / "fitting.ini", "old", owner, shared, writable ? writeOnlyAcl : closedAcl);
          make(real / "fitting.other", "other", owner, shared, secretAcl);
          make(base / "readable/fitting.ini", "readable", owner, shared, readableAcl);
          ASSERT_EQ(setxattr((base / "readable/fitting.ini").c_str(), "user.fitting", "readable",
                             8, 0), 0);
          make(base / "unreadable/fitting.ini", "secret", owner, owner, secretAcl);
          const std::string before = FileState(real / "fitting.ini");
          const std::string other = FileState(real / "fitting.other");
          const std::string outside = FileState(base / "readable/fitting.ini") + " | " +
                                      FileState(base / "unreadable/fitting.ini");

          const int status = AsUser(colleague, colleague, {shared}, [&] {
            if (!proc) InjectSaveFault(SaveStep::ProcFd, ENOENT);
            InjectAttributeChange([&, done = false](const std::string& name) mutable {
              if (done || name != read) return;
              done = true;
              if (change == kNamesExchanged) {
                renameat2(AT_FDCWD, (real / "fitting.ini").c_str(), AT_FDCWD,
                          (real / "fitting.other").c_str(), RENAME_EXCHANGE);
              } else {
                symlink(change == kLinkToReadable ? "../readable" : "../unreadable",
                        (links / "turned").c_str());
                rename((links / "turned").c_str(), (links / "via").c_str());
              }
            });
            return ExitCode(SaveFileSafely(links / "via/fitting.ini", "new"));
          });
          ASSERT_NE(status, 100) << "the user could not be taken";
          const int result = SaveCode(status);

          // Saved with what the replaced file had (the owner the colleague may not give
          // excepted), or refused with nothing changed.
          const bool refused = !writable && !proc;
          std::string expected = before;
          if (!refused) {
            expected.replace(0, 5, "'new'");
            const std::string ids = std::to_string(owner) + ":";
            expected.replace(expected.find(ids), ids.size(), std::to_string(colleague) + ":");
          }
          EXPECT_EQ(FileErrorText(result) + " | " + FileState(real / "fitting.ini"),
                    FileErrorText(refused ? kAttributesUnreadable : 0) + " | " + expected);
          // The change was made; the other files are as they were, but for the one whose
          // name the old file took and the new file replaced.
          const bool exchanged = change == kNamesExchanged && !refused;
          EXPECT_EQ(fs::read_symlink(links / "via").string(),
                    refused || change == kNamesExchanged ? "../real"
                    : change == kLinkToReadable          ? "../readable"
                                                         : "../unreadable");
          EXPECT_EQ(FileState(real / "fitting.other"), exchanged ? before : other);
          EXPECT_EQ(FileState(base / "readable/fitting.ini") + " | " +
                        FileState(base / "unreadable/fitting.ini"),
                    outside);
          EXPECT_EQ(NamesIn(real), "fitting.ini fitting.other");
          ClearSaveFaults();
        }
      }
    }
  }
}

}  // namespace
}  // namespace formkit
