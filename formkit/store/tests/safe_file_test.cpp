#include "formkit/safe_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "formkit/settings_store.h"

namespace formkit {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

size_t EntriesIn(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

// An extended attribute's value ("" where there is none).
std::string AttributeOf(const fs::path& p, const char* name) {
  char buf[256];
  const ssize_t n = getxattr(p.c_str(), name, buf, sizeof buf);
  return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

// Runs fn in a child process as user uid with group gid and the further groups: its exit
// status (100 where the user could not be taken).
int AsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::function<int()>& fn) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(groups.size(), groups.data()) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
      _exit(100);
    _exit(fn());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The names of the files created in a folder while it is watched.
class CreatedNames {
 public:
  explicit CreatedNames(const fs::path& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, dir.c_str(), IN_CREATE), 0);
  }
  ~CreatedNames() { close(fd_); }
  std::vector<std::string> Take() {
    std::vector<std::string> names;
    alignas(inotify_event) char buf[65536];
    ssize_t n;
    while ((n = read(fd_, buf, sizeof buf)) > 0) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
        if (event->len > 0) names.emplace_back(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int fd_;
};

// Whether text is whole UTF-8 characters (no character cut short or split).
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                        : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

class SafeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("FADERON_TEST_TMP");
    dir_ = (tmp ? fs::path(tmp) : fs::temp_directory_path()) /
           ("safe-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { ClearSaveFaults(); }
  fs::path dir_;
};

TEST_F(SafeFileTest, ReaderTakesOnlyRegularFilesWithinTheLimit) {
  WriteText(dir_ / "ok.txt", "12345");
  std::string data;
  EXPECT_EQ(ReadRegularFile(dir_ / "ok.txt", data, 5), 0);
  EXPECT_EQ(data, "12345");
  EXPECT_EQ(ReadRegularFile(dir_ / "ok.txt", data, 4), kFileTooLarge);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(ReadRegularFile(dir_ / "missing.txt", data, 100), ENOENT);
  EXPECT_EQ(ReadRegularFile(dir_, data, 100), EISDIR);
  // A FIFO is refused at once, never waited on; a link to an endless device too.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReadRegularFile(dir_ / "fifo", data, 100), kNotRegularFile);
  fs::create_symlink("/dev/zero", dir_ / "zero.pgm");
  EXPECT_EQ(ReadRegularFile(dir_ / "zero.pgm", data, 100), kNotRegularFile);
  EXPECT_EQ(FileErrorText(kNotRegularFile), "not a regular file");
}

TEST_F(SafeFileTest, SaveReplacesKeepingModeAndFollowsLinks) {
  const fs::path file = dir_ / "a.ini";
  WriteText(file, "old");
  chmod(file.c_str(), 0644);
  ASSERT_EQ(SaveFileSafely(file, "new"), 0);
  EXPECT_EQ(ReadText(file), "new");
  EXPECT_EQ(ModeOf(file), 0644u);

  // A link is kept and its target replaced, also through a relative link in another folder.
  fs::create_directories(dir_ / "real");
  WriteText(dir_ / "real/target.ini", "old");
  chmod((dir_ / "real/target.ini").c_str(), 0640);
  fs::create_symlink("real/target.ini", dir_ / "link.ini");
  ASSERT_EQ(SaveFileSafely(dir_ / "link.ini", "linked"), 0);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.ini"));
  EXPECT_EQ(ReadText(dir_ / "real/target.ini"), "linked");
  EXPECT_EQ(ModeOf(dir_ / "real/target.ini"), 0640u);
  EXPECT_EQ(EntriesIn(dir_ / "real"), 1u);

  // A new file follows the umask.
  const mode_t old_mask = umask(022);
  ASSERT_EQ(SaveFileSafely(dir_ / "fresh.txt", "x"), 0);
  umask(old_mask);
  EXPECT_EQ(ModeOf(dir_ / "fresh.txt"), 0644u);
  EXPECT_EQ(SaveFileSafely(dir_, "x"), EISDIR);
}

TEST_F(SafeFileTest, FailedSaveLeavesTheOldFileAndNoLeftovers) {
  const fs::path file = dir_ / "keep.txt";
  WriteText(file, "original");
  chmod(file.c_str(), 0604);
  struct Case {
    SaveStep step;
    int error;
  } cases[] = {{SaveStep::Create, EROFS}, {SaveStep::Create, EACCES},
               {SaveStep::Write, ENOSPC}, {SaveStep::Rename, EIO}};
  for (const Case& c : cases) {
    InjectSaveFault(c.step, c.error);
    EXPECT_EQ(SaveFileSafely(file, "replacement"), c.error);
    ClearSaveFaults();
    EXPECT_EQ(ReadText(file), "original");
    EXPECT_EQ(ModeOf(file), 0604u);
    EXPECT_EQ(EntriesIn(dir_), 1u);
  }
}

// Every name the folder takes saves, also where the temporary's name would be longer than
// that, and every file a save creates has a whole UTF-8 name; a longer name is refused before
// anything is written.
TEST_F(SafeFileTest, EveryNameTheFolderTakesSaves) {
  if (pathconf(dir_.c_str(), _PC_NAME_MAX) != 255) GTEST_SKIP() << "another name limit here";
  // 2-byte characters from an odd and from an even byte on: wherever a temporary's name is
  // cut, in one of the two the cut falls inside a character unless it keeps them whole.
  std::vector<std::string> names;
  for (const char* start : {"a", "ab"}) {
    std::string utf8 = start;
    while (utf8.size() + 2 <= 255) utf8 += "\xc3\xa4";
    names.push_back(utf8);
  }
  for (int length : {1, 200, 240, 241, 250, 255}) names.push_back(std::string(length, 'n'));
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const fs::path file = dir_ / name;
    CreatedNames created(dir_);
    ASSERT_EQ(SaveFileSafely(file, "first"), 0);
    ASSERT_EQ(SaveFileSafely(file, "second"), 0);
    EXPECT_EQ(ReadText(file), "second");
    ASSERT_EQ(SaveFilesTogether({{file, "together"}, {dir_ / "other.txt", "x"}}), 0);
    EXPECT_EQ(ReadText(file), "together");
    // A failed save keeps the old file.
    InjectSaveFault(SaveStep::Write, ENOSPC);
    EXPECT_EQ(SaveFileSafely(file, "lost"), ENOSPC);
    ClearSaveFaults();
    InjectSaveFault(SaveStep::Rename, EIO);
    EXPECT_EQ(SaveFilesTogether({{file, "lost"}}), EIO);
    ClearSaveFaults();
    EXPECT_EQ(ReadText(file), "together");
    EXPECT_EQ(EntriesIn(dir_), 2u);
    // Temporaries and the old files kept beside them.
    const std::vector<std::string> made = created.Take();
    EXPECT_GE(made.size(), 6u);
    for (const std::string& m : made)
      EXPECT_TRUE(IsUtf8(m)) << "a character split in a name of " << m.size() << " bytes";
    fs::remove(file);
  }
  const fs::path tooLong = dir_ / std::string(256, 'n');
  EXPECT_EQ(SaveFileSafely(tooLong, "x"), ENAMETOOLONG);
  GroupSaveFailure failed;
  EXPECT_EQ(SaveFilesTogether({{dir_ / "other.txt", "y"}, {tooLong, "x"}}, &failed), ENAMETOOLONG);
  EXPECT_EQ(failed.path, tooLong.string());
  EXPECT_EQ(ReadText(dir_ / "other.txt"), "x");
  EXPECT_EQ(EntriesIn(dir_), 1u);
}

// A file whose whole path is a few bytes short of the system's limit saves like any other
// (the temporary's path would pass the limit); one byte more the system refuses, and the save
// refuses it before anything is written.
TEST_F(SafeFileTest, PathsUpToTheSystemsLimitSave) {
  const std::string name = "a.pgm";
  for (const size_t length : {4080u, 4088u, 4094u, 4095u}) {
    SCOPED_TRACE(length);
    // Nested folders make up the rest of the path.
    std::string folder = dir_.string() + "/" + std::to_string(length);
    while (folder.size() + 1 + name.size() < length) {
      const size_t rest = length - name.size() - folder.size() - 1;
      const size_t part = rest <= 201 ? rest - 1 : rest - 200 >= 2 ? 200 : 100;
      folder += "/" + std::string(part, 'd');
    }
    fs::create_directories(folder);
    const std::string file = folder + "/" + name;
    ASSERT_EQ(file.size(), length);

    ASSERT_EQ(SaveFileSafely(file, "first"), 0);
    chmod(file.c_str(), 0640);
    ASSERT_EQ(SaveFileSafely(file, "second"), 0);
    std::string data;
    ASSERT_EQ(ReadRegularFile(file, data, 100), 0);
    EXPECT_EQ(data, "second");
    EXPECT_EQ(ModeOf(file), 0640u);
    ASSERT_EQ(SaveFilesTogether({{file, "together"}, {dir_ / "other.txt", "x"}}), 0);
    EXPECT_EQ(ReadText(file), "together");
    // Through links: one far from the file, one beside it whose target joined to the folder's
    // path would pass the limit.
    fs::create_symlink(file, dir_ / "far");
    fs::create_symlink("./" + name, folder + "/l");
    ASSERT_EQ(SaveFileSafely((dir_ / "far").string(), "far"), 0);
    EXPECT_EQ(ReadText(file), "far");
    ASSERT_EQ(SaveFileSafely(folder + "/l", "near"), 0);
    EXPECT_EQ(ReadText(file), "near");
    EXPECT_TRUE(fs::is_symlink(folder + "/l"));
    EXPECT_EQ(ModeOf(file), 0640u);
    // A failed save keeps the old file and leaves nothing behind.
    InjectSaveFault(SaveStep::Rename, EIO);
    EXPECT_EQ(SaveFileSafely(file, "lost"), EIO);
    ClearSaveFaults();
    InjectSaveFault(SaveStep::Write, ENOSPC);
    EXPECT_EQ(SaveFilesTogether({{file, "lost"}}), ENOSPC);
    ClearSaveFaults();
    EXPECT_EQ(ReadText(file), "near");
    EXPECT_EQ(EntriesIn(folder), 2u);

    const std::string over = folder + "/b" + name;
    if (length == 4095u) {
      ASSERT_EQ(over.size(), 4096u);
      EXPECT_EQ(SaveFileSafely(over, "x"), ENAMETOOLONG);
      GroupSaveFailure failed;
      EXPECT_EQ(SaveFilesTogether({{dir_ / "other.txt", "y"}, {over, "x"}}, &failed), ENAMETOOLONG);
      EXPECT_EQ(failed.path, over);
      EXPECT_EQ(ReadText(dir_ / "other.txt"), "x");
      EXPECT_EQ(EntriesIn(folder), 2u);
    }
    fs::remove(dir_ / "far");
  }
}

TEST_F(SafeFileTest, FilesSavedTogetherAreAllOrNothing) {
  WriteText(dir_ / "t1.txt", "old1");
  WriteText(dir_ / "t2.txt", "old2");
  WriteText(dir_ / "t3.txt", "old3");
  const std::vector<FileContent> files = {{dir_ / "t1.txt", "new1"},
                                          {dir_ / "t2.txt", "new2"},
                                          {dir_ / "t3.txt", "new3"},
                                          {dir_ / "t4.txt", "new4"}};
  // The third replacement fails: the first two are put back, the fourth never appears.
  InjectSaveFault(SaveStep::Rename, EIO, 2);
  GroupSaveFailure failed;
  EXPECT_EQ(SaveFilesTogether(files, &failed), EIO);
  ClearSaveFaults();
  EXPECT_EQ(failed.path, (dir_ / "t3.txt").string());
  EXPECT_TRUE(failed.notPutBack.empty());
  EXPECT_EQ(ReadText(dir_ / "t1.txt"), "old1");
  EXPECT_EQ(ReadText(dir_ / "t2.txt"), "old2");
  EXPECT_EQ(ReadText(dir_ / "t3.txt"), "old3");
  EXPECT_FALSE(fs::exists(dir_ / "t4.txt"));
  EXPECT_EQ(EntriesIn(dir_), 3u);

  // A full disk while writing the new set changes nothing either.
  InjectSaveFault(SaveStep::Write, ENOSPC, 3);
  EXPECT_EQ(SaveFilesTogether(files, &failed), ENOSPC);
  ClearSaveFaults();
  EXPECT_EQ(ReadText(dir_ / "t2.txt"), "old2");
  EXPECT_EQ(EntriesIn(dir_), 3u);

  ASSERT_EQ(SaveFilesTogether(files), 0);
  EXPECT_EQ(ReadText(dir_ / "t1.txt"), "new1");
  EXPECT_EQ(ReadText(dir_ / "t4.txt"), "new4");
  EXPECT_EQ(EntriesIn(dir_), 4u);
}

// One failure at any call of any step of a save, through a link, of a plain file and of a
// group: the failure is reported, the old files keep their bytes, mode, attributes and links,
// no new file appears and nothing is left in the folders.
TEST_F(SafeFileTest, AFailureAtAnyStepLeavesTheOldFilesAsTheyWere) {
  fs::create_directories(dir_ / "real");
  const fs::path target = dir_ / "real/target.ini", second = dir_ / "real/second.ini";
  const fs::path link = dir_ / "link.ini", fresh = dir_ / "real/new.ini";
  WriteText(target, "original");
  WriteText(second, "second");
  chmod(target.c_str(), 0640);
  const bool attributes = setxattr(target.c_str(), "user.fitting", "kept", 4, 0) == 0;
  fs::create_symlink("real/target.ini", link);
  const auto expectAsBefore = [&] {
    EXPECT_EQ(ReadText(target), "original");
    EXPECT_EQ(ModeOf(target), 0640u);
    if (attributes) {
      EXPECT_EQ(AttributeOf(target, "user.fitting"), "kept");
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadText(second), "second");
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(EntriesIn(dir_ / "real"), 2u);
    EXPECT_EQ(EntriesIn(dir_), 2u);
  };
  enum Kind { ThroughLink, Plain, Group };
  const std::vector<FileContent> group = {{link, "new1"}, {second, "new2"}, {fresh, "new3"}};
  const SaveStep steps[] = {SaveStep::Stat,  SaveStep::ReadLink,   SaveStep::Open,
                            SaveStep::Create, SaveStep::Owner,     SaveStep::Attributes,
                            SaveStep::Mode,  SaveStep::Write,      SaveStep::Sync,
                            SaveStep::Close, SaveStep::Link,       SaveStep::Rename};
  for (const SaveStep step : steps) {
    const bool space = step == SaveStep::Create || step == SaveStep::Attributes ||
                       step == SaveStep::Write || step == SaveStep::Sync ||
                       step == SaveStep::Close || step == SaveStep::Link;
    for (const int error : {EIO, ENOMEM, EINTR, EACCES, ENOSPC}) {
      if (error == ENOSPC && !space) continue;
      for (const Kind kind : {ThroughLink, Plain, Group}) {
        SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(step) << ", "
                                        << std::strerror(error) << ", kind " << kind);
        int failed = 0;  // calls of the step whose failure was tried
        for (;; ++failed) {
          SCOPED_TRACE(failed + 1);
          InjectSaveFault(step, error, failed);
          GroupSaveFailure left;
          const int e = kind == Group ? SaveFilesTogether(group, &left)
                                      : SaveFileSafely(kind == Plain ? target : link, "new");
          ClearSaveFaults();
          if (e == 0) break;  // no call of the step was left to fail
          EXPECT_EQ(e, error);
          if (kind == Group) {
            EXPECT_FALSE(left.path.empty());
            EXPECT_TRUE(left.notPutBack.empty());
          }
          expectAsBefore();
          ASSERT_LT(failed, 20);
        }
        // The saves that went through kept what the file had.
        EXPECT_EQ(ModeOf(target), 0640u);
        if (attributes) {
          EXPECT_EQ(AttributeOf(target, "user.fitting"), "kept");
        }
        EXPECT_EQ(ReadText(target), kind == Group ? "new1" : "new");
        WriteText(target, "original");
        WriteText(second, "second");
        fs::remove(fresh);
        const bool applies = kind == Group || (step != SaveStep::Link &&
                                               (kind == ThroughLink || step != SaveStep::ReadLink));
        EXPECT_EQ(failed > 0, applies);
      }
    }
  }
}

// A group save whose replacement fails and whose putting back fails as well never removes an
// old file's last copy: one that cannot be put back stays under the name the error gives.
TEST_F(SafeFileTest, AFailedPutBackKeepsTheOldContentAndSaysWhere) {
  const fs::path t1 = dir_ / "t1.txt", t2 = dir_ / "t2.txt", t3 = dir_ / "t3.txt";
  const std::vector<FileContent> files = {{t1, "new1"}, {t2, "new2"}, {t3, "new3"}};
  for (const int putBackFails : {0, 1}) {  // every putting back fails; the second only
    SCOPED_TRACE(putBackFails);
    fs::remove(t2);
    WriteText(t1, "old1");
    WriteText(t3, "old3");
    InjectSaveFault(SaveStep::Rename, EIO, 2);
    InjectSaveFault(SaveStep::Restore, EACCES, putBackFails);
    GroupSaveFailure left;
    EXPECT_EQ(SaveFilesTogether(files, &left), EIO);
    ClearSaveFaults();
    EXPECT_EQ(left.path, t3.string());
    EXPECT_EQ(ReadText(t3), "old3");
    EXPECT_EQ(ReadText(t2), "new2");  // was not there before and could not be removed
    ASSERT_EQ(left.notPutBack.size(), putBackFails == 0 ? 2u : 1u);
    const NotPutBack& last = left.notPutBack.back();
    EXPECT_EQ(last.path, t2.string());
    EXPECT_EQ(last.oldContent, "");
    EXPECT_EQ(last.error, EACCES);
    if (putBackFails == 0) {
      const NotPutBack& first = left.notPutBack.front();
      EXPECT_EQ(first.path, t1.string());
      EXPECT_EQ(ReadText(t1), "new1");
      EXPECT_EQ(ReadText(first.oldContent), "old1");
      EXPECT_EQ(fs::path(first.oldContent).parent_path(), dir_);
      EXPECT_EQ(NotPutBackText(left),
                t1.string() + " could not be put back (Permission denied): its old content is in " +
                    first.oldContent + "; " + t2.string() +
                    " could not be removed again (Permission denied)");
      EXPECT_EQ(EntriesIn(dir_), 4u);
      fs::remove(first.oldContent);
    } else {
      EXPECT_EQ(ReadText(t1), "old1");
      EXPECT_EQ(EntriesIn(dir_), 3u);
    }
  }
}

// Old files of another process with the same number (a crash, then a container started
// again) never block a group save: it takes other names, and leaves theirs alone.
TEST_F(SafeFileTest, NamesLeftByACrashAreSteppedOver) {
  const fs::path file = dir_ / "t.ini";
  CreatedNames created(dir_);
  ASSERT_EQ(SaveFileSafely(file, "first"), 0);
  // The next names this process takes for temporaries and old files.
  const std::vector<std::string> made = created.Take();
  ASSERT_FALSE(made.empty());
  const std::string prefix = "t.ini.saving-" + std::to_string(getpid()) + "-";
  ASSERT_EQ(made.front().rfind(prefix, 0), 0u) << made.front();
  const unsigned next = static_cast<unsigned>(std::stoul(made.front().substr(prefix.size()))) + 1;
  for (unsigned k = next; k < next + 30; ++k)
    WriteText(dir_ / (prefix + std::to_string(k) + ".old"), "stale");
  ASSERT_EQ(SaveFilesTogether({{file, "second"}}), 0);
  EXPECT_EQ(ReadText(file), "second");
  EXPECT_EQ(EntriesIn(dir_), 31u);
  EXPECT_EQ(ReadText(dir_ / (prefix + std::to_string(next) + ".old")), "stale");
}

// Links are followed as the system follows them: a chain of 40 saves into the file it leads
// to, one of 41 and a loop are refused with nothing written.
TEST_F(SafeFileTest, LinksAreFollowedAsTheSystemFollowsThem) {
  const fs::path file = dir_ / "file.ini";
  for (const int links : {kMaxLinks, kMaxLinks + 1}) {
    SCOPED_TRACE(links);
    WriteText(file, "old");
    const std::string first = "c" + std::to_string(links) + "-";
    for (int k = 1; k <= links; ++k)
      fs::create_symlink(k == links ? "file.ini" : first + std::to_string(k + 1),
                         dir_ / (first + std::to_string(k)));
    const fs::path start = dir_ / (first + "1");
    const int fd = open(start.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(fd >= 0 ? 0 : errno, links > kMaxLinks ? ELOOP : 0);  // what the system does
    if (fd >= 0) close(fd);
    const size_t entries = EntriesIn(dir_);
    EXPECT_EQ(SaveFileSafely(start, "new"), links > kMaxLinks ? ELOOP : 0);
    EXPECT_EQ(SaveFilesTogether({{start, "group"}}), links > kMaxLinks ? ELOOP : 0);
    EXPECT_EQ(ReadText(file), links > kMaxLinks ? "old" : "group");
    EXPECT_TRUE(fs::is_symlink(start));
    EXPECT_EQ(EntriesIn(dir_), entries);
  }
  fs::create_symlink("b", dir_ / "a");
  fs::create_symlink("a", dir_ / "b");
  EXPECT_EQ(SaveFileSafely(dir_ / "a", "x"), ELOOP);
  EXPECT_TRUE(fs::is_symlink(dir_ / "a"));
}

// A name the save finds too long on its way, in a folder's name or a link's target, is
// reported with the most its folder takes; a whole path too long with 0.
TEST_F(SafeFileTest, ANameTooLongIsReportedWithItsLimit) {
  const long nameMax = pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(nameMax, 0);
  const std::string tooLong(static_cast<size_t>(nameMax) + 1, 'n');
  fs::create_symlink(tooLong, dir_ / "link.ini");
  fs::create_symlink(tooLong + "/x.ini", dir_ / "folder-link.ini");
  std::string deep;
  while (deep.size() < 4100) deep += "folder/";
  const struct {
    std::string path;
    size_t nameMax;
  } rows[] = {{(dir_ / tooLong).string(), static_cast<size_t>(nameMax)},
              {(dir_ / tooLong / "x.ini").string(), static_cast<size_t>(nameMax)},
              {(dir_ / "link.ini").string(), static_cast<size_t>(nameMax)},
              {(dir_ / "folder-link.ini").string(), static_cast<size_t>(nameMax)},
              {(dir_ / deep).string() + "x.ini", 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path.substr(0, 200));
    size_t limit = 12345;
    EXPECT_EQ(SaveFileSafely(row.path, "x", 0666, &limit), ENAMETOOLONG);
    EXPECT_EQ(limit, row.nameMax);
  }
  EXPECT_EQ(EntriesIn(dir_), 2u);
}

// Saved by a user who may not give the file back to its owner, in a shared folder without
// the set-group bit: the file keeps its group and mode, so its owner still reads it.
TEST_F(SafeFileTest, ASharedFileKeepsItsGroupWhereItsOwnerCannotBeKept) {
  if (geteuid() != 0) GTEST_SKIP() << "switching users needs root";
  const fs::path shared = dir_ / "shared", file = shared / "fitting.ini";
  fs::create_directories(shared);
  ASSERT_EQ(chown(dir_.c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  ASSERT_EQ(chown(shared.c_str(), 0, 2000), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0770), 0);
  WriteText(file, "old");
  ASSERT_EQ(chown(file.c_str(), 1000, 2000), 0);
  ASSERT_EQ(chmod(file.c_str(), 0660), 0);
  EXPECT_EQ(AsUser(1001, 1001, {2000}, [&] { return SaveFileSafely(file, "new"); }), 0);
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1001u);
  EXPECT_EQ(st.st_gid, 2000u);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(ReadText(file), "new");
  EXPECT_EQ(AsUser(1000, 1000, {2000}, [&] {
              std::string data;
              return ReadRegularFile(file, data, 100) == 0 && data == "new" ? 0 : 1;
            }), 0);
  // A file the user may write but not read keeps its mode too.
  const fs::path unread = shared / "unread.ini";
  WriteText(unread, "old");
  ASSERT_EQ(chown(unread.c_str(), 1001, 2000), 0);
  ASSERT_EQ(chmod(unread.c_str(), 0220), 0);
  EXPECT_EQ(AsUser(1001, 1001, {2000}, [&] { return SaveFileSafely(unread, "new"); }), 0);
  EXPECT_EQ(ModeOf(unread), 0220u);
  EXPECT_EQ(ReadText(unread), "new");
  EXPECT_EQ(EntriesIn(shared), 2u);
}

// An access list granting a user write access, and the other extended attributes, are kept:
// the user still writes the file after a save, and the mode stays the one the list gives.
TEST_F(SafeFileTest, AccessListsAndAttributesAreKept) {
  const fs::path file = dir_ / "fitting.ini";
  WriteText(file, "old");
  chmod(file.c_str(), 0640);
  // The system's form of an access list: version 2, then (tag, permissions, id) entries.
  const auto entry = [](uint16_t tag, uint16_t perm, uint32_t id) {
    std::string e(8, '\0');
    std::memcpy(&e[0], &tag, 2);
    std::memcpy(&e[2], &perm, 2);
    std::memcpy(&e[4], &id, 4);
    return e;
  };
  const uint32_t none = 0xFFFFFFFF;
  const std::string acl = std::string("\x02\0\0\0", 4) + entry(0x01, 6, none) +
                          entry(0x02, 6, 1002) + entry(0x04, 4, none) + entry(0x10, 6, none) +
                          entry(0x20, 0, none);
  if (setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
  ASSERT_EQ(setxattr(file.c_str(), "user.fitting", "kept", 4, 0), 0);
  ASSERT_EQ(ModeOf(file), 0660u);  // the list's mask is the group's part of the mode
  ASSERT_EQ(SaveFileSafely(file, "new"), 0);
  ASSERT_EQ(SaveFilesTogether({{file, "together"}}), 0);
  EXPECT_EQ(AttributeOf(file, "system.posix_acl_access"), acl);
  EXPECT_EQ(AttributeOf(file, "user.fitting"), "kept");
  EXPECT_EQ(ModeOf(file), 0660u);
  if (geteuid() == 0) {
    EXPECT_EQ(AsUser(1002, 1002, {}, [&] {
                const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                if (fd < 0) return 1;
                const bool wrote = write(fd, "+", 1) == 1;
                close(fd);
                return wrote ? 0 : 2;
              }), 0);
    EXPECT_EQ(ReadText(file), "together+");
  }
  EXPECT_EQ(EntriesIn(dir_), 1u);
}

TEST_F(SafeFileTest, SettingsSaveKeepsModeLinkAndOldFileOnFailure) {
  fs::create_directories(dir_ / "dotfiles");
  WriteText(dir_ / "dotfiles/Faderon.ini", "[A]\nx=1\n");
  chmod((dir_ / "dotfiles/Faderon.ini").c_str(), 0644);
  fs::create_symlink(dir_ / "dotfiles/Faderon.ini", dir_ / "Faderon.ini");
  SettingsStore store("Faderon", dir_ / "Faderon.ini");
  ASSERT_EQ(store.Load(), StoreResult::Ok);
  store.Set("A", "x", "2");
  InjectSaveFault(SaveStep::Write, ENOSPC);
  EXPECT_EQ(store.Save(), StoreResult::WriteError);
  EXPECT_EQ(store.LastError().number, ENOSPC);
  ClearSaveFaults();
  EXPECT_EQ(ReadText(dir_ / "dotfiles/Faderon.ini"), "[A]\nx=1\n");
  ASSERT_EQ(store.Save(), StoreResult::Ok);
  EXPECT_TRUE(fs::is_symlink(dir_ / "Faderon.ini"));
  EXPECT_EQ(ReadText(dir_ / "dotfiles/Faderon.ini"), "[A]\nx=2\n");
  EXPECT_EQ(ModeOf(dir_ / "dotfiles/Faderon.ini"), 0644u);
}

}  // namespace
}  // namespace formkit
