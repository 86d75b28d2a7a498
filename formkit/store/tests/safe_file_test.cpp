#include "formkit/safe_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "formkit/settings_store.h"

namespace formkit {
namespace {

namespace fs = std::filesystem;
using namespace filetest;

// An extended attribute's value ("" where there is none).
std::string AttributeOf(const fs::path& p, const char* name) {
  char buf[256];
  const ssize_t n = getxattr(p.c_str(), name, buf, sizeof buf);
  return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

// Runs a program found on the PATH with its output discarded: its exit status (127 where it
// could not be started).
int RunQuietly(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Mounts a file system image read-only at dir through a free loop device, which is let go
// with the mount: 0 or an errno value.
int MountImage(const fs::path& image, const fs::path& dir, const char* type) {
  const int file = open(image.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return errno;
  int e = EBUSY;
  // Another process may take the free device first.
  for (int attempt = 0; attempt < 20 && e == EBUSY; ++attempt) {
    const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    const int n = control < 0 ? -1 : ioctl(control, LOOP_CTL_GET_FREE);
    e = n < 0 ? errno : 0;
    if (control >= 0) close(control);
    if (e != 0) break;
    const std::string device = "/dev/loop" + std::to_string(n);
    const int loop = open(device.c_str(), O_RDONLY | O_CLOEXEC);
    if (loop < 0) {
      e = errno;
      break;
    }
    loop_config config{};
    config.fd = static_cast<__u32>(file);
    config.info.lo_flags = LO_FLAGS_READ_ONLY | LO_FLAGS_AUTOCLEAR;
    if (ioctl(loop, LOOP_CONFIGURE, &config) != 0 ||
        mount(device.c_str(), dir.c_str(), type, MS_RDONLY, nullptr) != 0)
      e = errno;
    close(loop);
  }
  close(file);
  return e;
}

// Runs fn in a child process with mounts of its own, which go with it, and the image mounted
// read-only at dir: fn's exit status, kMountRefused, or 201 where the mount failed otherwise.
int WithImageMounted(const fs::path& image, const fs::path& dir, const char* type,
                     const std::function<int()>& fn) {
  const pid_t pid = fork();
  if (pid == 0) {
    int e = 0;
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      e = errno;
    if (e == 0) e = MountImage(image, dir, type);
    if (e == EPERM || e == EACCES) _exit(kMountRefused);
    if (e != 0) {
      std::fprintf(stderr, "mounting %s: %s\n", image.c_str(), std::strerror(e));
      _exit(201);
    }
    _exit(fn());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The names of the files in a folder met by the events watched (by default: those created)
// while it is watched.
class CreatedNames {
 public:
  explicit CreatedNames(const fs::path& dir, uint32_t events = IN_CREATE)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, dir.c_str(), events), 0);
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

class SafeFileTest : public filetest::SaveFolderTest {};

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
  // The sticky bit, which a user may set on a file of its own, is kept too.
  ASSERT_EQ(chmod(file.c_str(), 01640), 0);
  ASSERT_EQ(ModeOf(file), 01640u);
  ASSERT_EQ(SaveFileSafely(file, "sticky"), 0);
  EXPECT_EQ(ModeOf(file), 01640u);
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

// A failed save whose unfinished new file cannot be removed (the check before its removal
// failing) says where it is left; the old file is as it was.
TEST_F(SafeFileTest, AFailedSaveSaysWhereItsUnfinishedFileIsLeft) {
  const fs::path file = dir_ / "keep.txt";
  for (const SaveStep step : {SaveStep::Write, SaveStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteText(file, "original");
    InjectSaveFault(step, ENOSPC);
    // The checks that find the new file left alone: those of its removal.
    InjectGroupSaveHold([](GroupSaveHold at, const std::string&) {
      if (at == GroupSaveHold::Remove) InjectSaveFault(SaveStep::Check, EIO);
    });
    std::string left = "stale";
    EXPECT_EQ(SaveFileSafely(file, "replacement", 0666, nullptr, &left), ENOSPC);
    ClearSaveFaults();
    EXPECT_EQ(ReadText(file), "original");
    ASSERT_EQ(EntriesIn(dir_), 2u);
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path() != file) {
        EXPECT_EQ(entry.path().string(), left);
      }
    }
    EXPECT_EQ(SaveFileSafely(file, "replacement", 0666, nullptr, &left), 0);
    EXPECT_EQ(left, "");
  }
}

// A file the user may write but not read is saved without an open for writing where /proc
// serves (which would copy it up on an overlay, break a lease on it and keep it from running
// meanwhile); only without /proc is it opened to write. Each open of the old file reaches the
// file the save found: where its name leads to another file, or to none, at the instant of an
// open, the save is refused with nothing changed (alone and in a group save), or, where it had
// opened that other file for writing, says so.
TEST_F(SafeFileTest, TheOldFileIsOpenedOnlyAsTheFileTheSaveFound) {
  // Root reads every file: where the test runs as root, another user saves.
  const bool root = geteuid() == 0;
  if (root) {
    if (const auto why = CannotActAsOtherUsers()) GTEST_SKIP() << *why;
    ASSERT_EQ(chown(dir_.c_str(), 1000, 1000), 0);
  }
  const fs::path file = dir_ / "fitting.ini", other = dir_ / "fitting.other";
  enum Change { kNone, kExchanged, kRemoved };
  const struct Row {
    const char* what;
    mode_t mode;     // of the old file, the user's own
    bool proc;       // /proc/self/fd serves
    Change change;   // made just before the open `at`
    OldFileOpen at;
    int result;
    bool written;    // a file of the folder was opened for writing
  } rows[] = {
      {"write-only", 0200, true, kNone, OldFileOpen::Read, 0, false},
      {"write-only, no /proc", 0200, false, kNone, OldFileOpen::Read, 0, true},
      {"exchanged at the open to read", 0600, true, kExchanged, OldFileOpen::Read, kFileChanged,
       false},
      {"write-only, exchanged at the open of its place", 0200, true, kExchanged,
       OldFileOpen::Place, kFileChanged, false},
      {"write-only, exchanged at the open to write, no /proc", 0200, false, kExchanged,
       OldFileOpen::Write, kFileChangedOpenedToWrite, true},
      {"removed at the open to read", 0600, true, kRemoved, OldFileOpen::Read, kFileChanged,
       false},
      {"write-only, removed at the open of its place", 0200, true, kRemoved, OldFileOpen::Place,
       kFileChanged, false},
      {"write-only, removed at the open to write, no /proc", 0200, false, kRemoved,
       OldFileOpen::Write, kFileChanged, false},
  };
  for (const Row& row : rows) {
    for (const bool group : {false, true}) {
      SCOPED_TRACE(testing::Message() << row.what << (group ? ", group save" : ""));
      for (const auto& [path, text] : {std::pair{file, "old"}, std::pair{other, "other"}}) {
        fs::remove(path);
        WriteText(path, text);
        if (root) {
          ASSERT_EQ(chown(path.c_str(), 1000, 1000), 0);
        }
      }
      ASSERT_EQ(chmod(file.c_str(), row.mode), 0);
      CreatedNames written(dir_, IN_MODIFY | IN_CLOSE_WRITE);
      const auto save = [&] {
        if (!row.proc) InjectSaveFault(SaveStep::ProcFd, ENOENT);
        InjectOldFileOpen([&](OldFileOpen how) {
          if (how != row.at) return;
          if (row.change == kExchanged)
            renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
          if (row.change == kRemoved) unlink(file.c_str());
        });
        return ExitCode(group ? SaveFilesTogether({{file, "new"}}) : SaveFileSafely(file, "new"));
      };
      const int status = root ? AsUser(1000, 1000, {}, save) : save();
      ASSERT_NE(status, 100) << "the user could not be taken";
      ClearSaveFaults();
      EXPECT_EQ(FileErrorText(SaveCode(status)), FileErrorText(row.result));
      bool seen = false;
      for (const std::string& name : written.Take())
        seen |= name == file.filename().string() || name == other.filename().string();
      EXPECT_EQ(seen, row.written);
      // Saved with its mode, or refused with both files as the change left them.
      if (row.change == kNone) {
        EXPECT_EQ(ModeOf(file), row.mode);
      }
      for (const fs::path& path : {file, other}) chmod(path.c_str(), 0600);
      const std::string expected = row.change == kNone        ? "new other"
                                   : row.change == kExchanged ? "other old"
                                                              : "missing other";
      EXPECT_EQ((fs::exists(file) ? ReadText(file) : "missing") + " " + ReadText(other), expected);
      EXPECT_EQ(EntriesIn(dir_), row.change == kRemoved ? 1u : 2u);
    }
  }
}

// On an overlay, where /proc is not there, a save opens a write-only file for writing to read
// its attributes, which copies the file up and parts its hard links, so that the file opened is
// no longer the one found: the refusal says that a file was opened for writing and nothing
// written (the content is kept, the other name is not), as where another process exchanged the
// name with another file's by the open.
TEST_F(SafeFileTest, ARefusalAfterAnOpenToWriteOnAnOverlaySaysSo) {
  if (const auto why = CannotActAsOtherUsers()) GTEST_SKIP() << *why;
  const fs::path lower = dir_ / "lower", upper = dir_ / "upper", work = dir_ / "work";
  const fs::path mnt = dir_ / "mnt", file = mnt / "f.pgm", other = mnt / "other.pgm";
  const pid_t pid = fork();
  if (pid == 0) {
    // Mounts of its own, which go with it.
    if (!OwnMountsWithTmpfsAt(dir_)) _exit(kMountRefused);
    for (const fs::path& d : {lower, upper, work, mnt}) fs::create_directories(d);
    WriteText(lower / "f.pgm", "old");
    WriteText(lower / "other.pgm", "other");
    fs::create_hard_link(lower / "f.pgm", lower / "f-link.pgm");
    for (const fs::path& p : {lower / "f.pgm", lower / "other.pgm", lower, upper, mnt}) {
      if (chown(p.c_str(), 1000, 1000) != 0) _exit(201);
    }
    chmod((lower / "f.pgm").c_str(), 0200);
    const std::string options = "lowerdir=" + lower.string() + ",upperdir=" + upper.string() +
                                ",workdir=" + work.string();
    if (mount("overlay", mnt.c_str(), "overlay", 0, options.c_str()) != 0) _exit(kMountRefused);
    const auto inode = [](const fs::path& p) {
      struct stat st {};
      return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    if (inode(file) != inode(mnt / "f-link.pgm")) _exit(202);
    const auto save = [&](bool exchange) {
      return SaveCode(AsUser(1000, 1000, {}, [&] {
        InjectSaveFault(SaveStep::ProcFd, ENOENT);
        InjectOldFileOpen([&](OldFileOpen how) {
          if (exchange && how == OldFileOpen::Write)
            renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
        });
        return ExitCode(SaveFileSafely(file, "new"));
      }));
    };
    int e = save(false);
    if (e != kFileChangedOpenedToWrite) {
      std::fprintf(stderr, "refused with: %s\n", FileErrorText(e).c_str());
      _exit(203);
    }
    chmod(file.c_str(), 0600);
    if (ReadText(file) != "old" || inode(file) == inode(mnt / "f-link.pgm")) _exit(204);
    chmod(file.c_str(), 0200);
    e = save(true);
    if (e != kFileChangedOpenedToWrite) {
      std::fprintf(stderr, "refused with: %s\n", FileErrorText(e).c_str());
      _exit(203);
    }
    chmod(other.c_str(), 0600);
    if (ReadText(file) != "other" || ReadText(other) != "old") _exit(204);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kMountRefused) GTEST_SKIP() << "the system refuses an overlay here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "201: files not given to the user, 202: no hard link on "
                                       "the overlay, 203: other words (above), 204: not as said";
}

// An open of the old file that fails while its name still leads to it keeps its own reason, in
// a save and in a group save: too many open files, a read-only file system, a busy or leased
// file. (A name that led to another file, or to none, is the file changed: above.)
TEST_F(SafeFileTest, AnOldFileThatCannotBeOpenedKeepsItsReason) {
  const fs::path file = dir_ / "fitting.ini";
  WriteText(file, "old");
  const auto save = [&](bool group) {
    return group ? SaveFilesTogether({{file, "new"}}) : SaveFileSafely(file, "new");
  };
  for (const int error : {EMFILE, ENFILE, EROFS, ETXTBSY, EWOULDBLOCK, EBUSY, EIO}) {
    for (const bool group : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::strerror(error) << (group ? ", group save" : ""));
      InjectSaveFault(SaveStep::Open, error);
      EXPECT_EQ(FileErrorText(save(group)), FileErrorText(error));
      ClearSaveFaults();
      EXPECT_EQ(ReadText(file), "old");
      EXPECT_EQ(EntriesIn(dir_), 1u);
    }
  }
  // The same, for real, in a child process: no descriptor left at the open; a lease another
  // process holds on the file.
  const auto inChild = [](const std::function<int()>& fn) {
    const pid_t pid = fork();
    if (pid == 0) _exit(fn());
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status)
                                                                           : -1;
  };
  for (const bool group : {false, true}) {
    SCOPED_TRACE(group ? "group save" : "save");
    EXPECT_EQ(SaveCode(inChild([&] {
                InjectOldFileOpen([](OldFileOpen) {
                  const int lowest = dup(0);
                  close(lowest);
                  rlimit limit{};
                  getrlimit(RLIMIT_NOFILE, &limit);
                  limit.rlim_cur = static_cast<rlim_t>(lowest);
                  setrlimit(RLIMIT_NOFILE, &limit);
                });
                return ExitCode(save(group));
              })),
              EMFILE);
    int taken[2], done[2];
    ASSERT_EQ(pipe(taken), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t holder = fork();
    if (holder == 0) {
      close(done[1]);
      signal(SIGIO, SIG_IGN);  // the lease broken
      const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
      const char ok = fd >= 0 && fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 'y' : 'n';
      if (write(taken[1], &ok, 1) != 1) _exit(1);
      char end;
      _exit(read(done[0], &end, 1) >= 0 ? 0 : 1);
    }
    char ok = 'n';
    ASSERT_EQ(read(taken[0], &ok, 1), 1);
    const int e = ok == 'y' ? save(group) : 0;
    close(done[1]);
    waitpid(holder, nullptr, 0);
    for (const int fd : {taken[0], taken[1], done[0]}) close(fd);
    if (ok != 'y') GTEST_SKIP() << "no leases here";
    EXPECT_EQ(FileErrorText(e), FileErrorText(EWOULDBLOCK));
    EXPECT_EQ(ReadText(file), "old");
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
      if (error == EACCES && step == SaveStep::Owner) continue;  // a refusal: the group is kept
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
          // An attribute that may not be read is reported as such.
          const bool unreadable = step == SaveStep::Attributes && error == EACCES;
          if (!unreadable || e != kAttributesUnreadable) {
            EXPECT_EQ(e, error);
          }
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
  WriteText(file, "first");
  CreatedNames created(dir_);
  ASSERT_EQ(SaveFilesTogether({{file, "second"}}), 0);
  // The numbers this process takes next for the old files' second names.
  const std::string prefix = "t.ini.saving-" + std::to_string(getpid()) + "-";
  unsigned next = 0;
  for (const std::string& made : created.Take()) {
    ASSERT_EQ(made.rfind(prefix, 0), 0u) << made;
    if (made.size() > 4 && made.compare(made.size() - 4, 4, ".old") == 0)
      next = static_cast<unsigned>(std::stoul(made.substr(prefix.size()))) + 1;
  }
  ASSERT_GT(next, 0u) << "no old file kept under a second name";
  for (unsigned k = next; k < next + 30; ++k)
    WriteText(dir_ / (prefix + std::to_string(k) + ".old"), "stale");
  ASSERT_EQ(SaveFilesTogether({{file, "third"}}), 0);
  EXPECT_EQ(ReadText(file), "third");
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

// Where a file system takes names longer than 255 bytes (squashfs: 256), a folder name too
// long on the way is reported with that file system's limit, and a name of just the limit is
// not refused as too long.
TEST_F(SafeFileTest, ANameTooLongIsReportedWithTheLimitOfItsFileSystem) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a file system image needs root";
  const fs::path content = dir_ / "content", image = dir_ / "names.squashfs", mnt = dir_ / "mnt";
  fs::create_directories(content / "fittings");
  fs::create_directories(mnt);
  const int made = RunQuietly({"mksquashfs", content.string(), image.string(), "-noappend"});
  if (made == 127) GTEST_SKIP() << "mksquashfs (squashfs-tools) is not installed";
  ASSERT_EQ(made, 0) << "mksquashfs failed";
  constexpr size_t kLimit = 256;
  const std::string folder = (mnt / "fittings").string();
  const std::string over = folder + "/" + std::string(kLimit + 1, 'n') + "/x.ini";
  const std::string fits = folder + "/" + std::string(kLimit, 'n');
  const int status = WithImageMounted(image, mnt, "squashfs", [&] {
    const long max = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (max != static_cast<long>(kLimit)) {
      std::fprintf(stderr, "the image takes names of %ld bytes\n", max);
      return 1;
    }
    size_t limit = 12345;
    int e = SaveFileSafely(over, "x", 0666, &limit);
    if (e != ENAMETOOLONG || limit != kLimit) {
      std::fprintf(stderr, "folder name of %zu bytes: %s, limit %zu\n", kLimit + 1,
                   FileErrorText(e).c_str(), limit);
      return 2;
    }
    // Read-only: the name is taken and the write refused.
    e = SaveFileSafely(fits, "x", 0666, &limit);
    if (e != EROFS) {
      std::fprintf(stderr, "file name of %zu bytes: %s\n", kLimit, FileErrorText(e).c_str());
      return 3;
    }
    return 0;
  });
  if (status == kMountRefused) GTEST_SKIP() << "the system refuses mounting the image here";
  EXPECT_EQ(status, 0) << "1: not a 256-byte limit, 2: folder name misreported, "
                          "3: a 256-byte name refused (details above)";
}

// Saved by a user who may not give the file back to its owner, in a shared folder without
// the set-group bit: the file keeps its group and mode, so its owner still reads it.
TEST_F(SafeFileTest, ASharedFileKeepsItsGroupWhereItsOwnerCannotBeKept) {
  if (const auto why = CannotActAsOtherUsers()) GTEST_SKIP() << *why;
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
  if (geteuid() == 0) {
    if (const auto why = CannotActAsOtherUsers()) GTEST_SKIP() << *why;
  }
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

// A file's capabilities, which an owner change clears, are kept where the owner is given back.
TEST_F(SafeFileTest, CapabilitiesOutliveTheOwnerGivenBack) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a file capabilities and another owner";
  const fs::path file = dir_ / "tool";
  WriteText(file, "old");
  ASSERT_EQ(chown(file.c_str(), 1000, 1000), 0);
  // Revision 2, effective; permitted: the bind-service capability (10).
  const uint32_t caps[5] = {0x02000001, 1u << 10, 0, 0, 0};
  if (setxattr(file.c_str(), "security.capability", caps, sizeof caps, 0) != 0)
    GTEST_SKIP() << "no file capabilities here: " << std::strerror(errno);
  const std::string before = AttributeOf(file, "security.capability");
  ASSERT_EQ(SaveFileSafely(file, "new"), 0);
  EXPECT_EQ(AttributeOf(file, "security.capability"), before);
  ASSERT_EQ(SaveFilesTogether({{file, "together"}}), 0);
  EXPECT_EQ(AttributeOf(file, "security.capability"), before);
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1000u);
  EXPECT_EQ(ReadText(file), "together");
}

// A save keeps what the old file had wherever keeping it loses nothing, and refuses only where
// saving would lose what the file had: saved by its owner and by a colleague of its group in a
// shared folder, alone and in a group save, under the umask given.
TEST_F(SafeFileTest, SavesKeepWhatTheFileHadAndRefuseOnlyWhereItWouldBeLost) {
  if (const auto why = CannotActAsOtherUsers()) GTEST_SKIP() << *why;
  ASSERT_EQ(chown(dir_.c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  // What the file system takes.
  const fs::path probe = dir_ / "probe";
  WriteText(probe, "");
  const std::string probeAcl = AccessList({{1, 6, kNoId}, {4, 4, kNoId}, {0x20, 0, kNoId}});
  const bool userAttributes = setxattr(probe.c_str(), "user.x", "1", 1, 0) == 0;
  const bool labels = setxattr(probe.c_str(), "security.test", "1", 1, 0) == 0;
  const bool accessLists =
      setxattr(probe.c_str(), kAclName, probeAcl.data(), probeAcl.size(), 0) == 0;
  fs::remove(probe);
  if (!userAttributes || !accessLists)
    GTEST_SKIP() << "the test folder takes no " << (userAttributes ? "access lists" : "user attributes");

  const uid_t owner = 1000, colleague = 1001;
  const gid_t shared = 2000;
  const std::string readOnlyAcl =
      AccessList({{1, 4, kNoId}, {2, 4, 1002}, {4, 4, kNoId}, {0x10, 4, kNoId}, {0x20, 0, kNoId}});
  const std::string writeOnlyAcl =
      AccessList({{1, 2, kNoId}, {2, 2, 1002}, {4, 2, kNoId}, {0x10, 2, kNoId}, {0x20, 0, kNoId}});
  const std::string setIdAcl =
      AccessList({{1, 7, kNoId}, {2, 7, 1002}, {4, 5, kNoId}, {0x10, 7, kNoId}, {0x20, 0, kNoId}});
  const std::string folderAcl =
      AccessList({{1, 6, kNoId}, {2, 6, 1002}, {4, 6, kNoId}, {0x10, 6, kNoId}, {0x20, 0, kNoId}});
  using Attributes = std::vector<std::pair<std::string, std::string>>;
  struct Row {
    const char* what = "";
    mode_t mode = 0;
    std::string acl;  // set before the attributes, so listed first
    Attributes attributes;
    mode_t umask = 022;
    int result = 0;                // what the save reports
    int ownerFault = 0;            // every change of owner fails so
    bool noProc = false;           // /proc/self/fd cannot be used
    std::string changedTo;         // user.fitting's value once its size was asked
    bool folderAcl = false;        // the folder has a default access list
    bool labelLost = false;        // security.test is not the new file's
    bool ownGroup = false;         // the new file is the user's own group's
  };
  const auto makeRow = [](const char* what, mode_t mode, std::string acl, Attributes attributes,
                      mode_t mask = 022) {
    Row r;
    r.what = what;
    r.mode = mode;
    r.acl = std::move(acl);
    r.attributes = std::move(attributes);
    r.umask = mask;
    return r;
  };
  std::vector<Row> rows = {
      makeRow("security label the user may not set", 0660, "", {{"user.fitting", "kept"}, {"security.test", "label"}}),
      makeRow("owner refused with EACCES", 0660, "", {{"user.fitting", "kept"}}),
      makeRow("owner refused with EOPNOTSUPP", 0660, "", {{"user.fitting", "kept"}}),
      makeRow("owner refused with ENOSYS", 0660, "", {{"user.fitting", "kept"}}),
      makeRow("owner change fails with EIO", 0660, "", {{"user.fitting", "kept"}}),
      makeRow("read-only, access list before user attribute", 0440, readOnlyAcl, {{"user.fitting", "kept"}}),
      makeRow("user attribute under umask 0277", 0660, "", {{"user.fitting", "kept"}}, 0277),
      makeRow("no access list, folder with a default one", 0660, "", {}),
      makeRow("value shrinks after its size was asked", 0660, "", {{"user.fitting", "abcdef"}}),
      makeRow("value appears after a size of 0", 0660, "", {{"user.fitting", ""}}),
      makeRow("write-only with a user attribute", 0220, "", {{"user.fitting", "kept"}}),
      makeRow("write-only, no attributes, no /proc", 0220, "", {}),
      makeRow("write-only with access list, no /proc", 0220, writeOnlyAcl, {}),
      makeRow("set-id bits with access list", 06770, setIdAcl, {{"user.fitting", "kept"}}),
  };
  rows[0].labelLost = true;
  rows[1].ownerFault = EACCES;
  rows[2].ownerFault = EOPNOTSUPP;
  rows[3].ownerFault = ENOSYS;
  rows[4].ownerFault = EIO;
  rows[4].result = EIO;
  for (Row* r : {&rows[1], &rows[2], &rows[3]}) r->ownGroup = true;
  rows[7].folderAcl = true;
  rows[8].changedTo = "ab";
  rows[9].changedTo = "abcdef";
  rows[10].result = kAttributesUnreadable;
  rows[11].noProc = rows[12].noProc = true;
  std::vector<std::string> skipped;
  int folders = 0;
  fs::path defaultAclFolder;
  for (const Row& row : rows) {
    bool labelRow = false;
    for (const auto& [name, value] : row.attributes) labelRow |= name.rfind("security.", 0) == 0;
    if (labelRow && !labels) {
      skipped.push_back(std::string(row.what) + ": the test folder takes no security.test");
      continue;
    }
    for (const uid_t user : {owner, colleague}) {
      for (const bool group : {false, true}) {
        SCOPED_TRACE(testing::Message() << row.what << ", " << (user == owner ? "owner" : "colleague")
                                        << (group ? ", group save" : ""));
        const fs::path folder = dir_ / ("shared-" + std::to_string(folders++));
        const fs::path file = folder / "fitting.ini";
        fs::create_directories(folder);
        ASSERT_EQ(chown(folder.c_str(), 0, shared), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0770), 0);
        if (row.folderAcl) {
          defaultAclFolder = folder;
          ASSERT_EQ(setxattr(folder.c_str(), "system.posix_acl_default", folderAcl.data(),
                             folderAcl.size(), 0), 0);
        }
        WriteText(file, "old");
        ASSERT_EQ(chown(file.c_str(), owner, shared), 0);
        ASSERT_EQ(chmod(file.c_str(), row.mode), 0);
        if (!row.acl.empty()) {
          ASSERT_EQ(setxattr(file.c_str(), kAclName, row.acl.data(), row.acl.size(), 0), 0);
        } else {
          removexattr(file.c_str(), kAclName);  // one the folder gave
        }
        for (const auto& [name, value] : row.attributes)
          ASSERT_EQ(setxattr(file.c_str(), name.c_str(), value.data(), value.size(), 0), 0);
        ASSERT_EQ(chmod(file.c_str(), row.mode), 0);
        const std::string before = FileState(file);

        const int status = AsUser(user, user, {shared}, [&] {
          umask(row.umask);
          if (row.ownerFault) InjectSaveFault(SaveStep::Owner, row.ownerFault);
          if (row.noProc) InjectSaveFault(SaveStep::ProcFd, ENOENT);
          if (!row.changedTo.empty() || row.what == rows[9].what) {
            InjectAttributeChange([&, changed = false](const std::string& name) mutable {
              if (name != "user.fitting" || changed) return;
              changed = true;
              setxattr(file.c_str(), "user.fitting", row.changedTo.data(), row.changedTo.size(), 0);
            });
          }
          return ExitCode(group ? SaveFilesTogether({{file, "new"}}) : SaveFileSafely(file, "new"));
        });
        ASSERT_NE(status, 100) << "the user could not be taken";
        // A group save goes through where a single one does: where the system refuses the
        // old file a second name (a colleague who may not both read and write it, or a set-id
        // file), the old and the new file swap names.
        const int result = row.result;
        EXPECT_EQ(SaveCode(status), result) << FileErrorText(SaveCode(status));

        // What the old file had, as the save found it, is the new file's.
        std::string expected = before;
        if (result == 0) {
          const std::string ids = std::to_string(owner) + ":" + std::to_string(shared);
          const std::string now = std::to_string(user) + ":" +
                                  std::to_string(row.ownGroup ? user : shared);
          expected.replace(0, 5, "'new'");
          expected.replace(expected.find(ids), ids.size(), now);
          // Set-user-id stays with the owner, set-group-id with the group.
          expected[6] = static_cast<char>('0' + ((expected[6] - '0') & (user == owner ? 7 : 3) &
                                                 (row.ownGroup ? 5 : 7)));
          if (row.labelLost) expected.erase(expected.find(" security.test=label"), 20);
          if (!row.changedTo.empty()) {
            const std::string old = " user.fitting=" + row.attributes[0].second;
            expected.replace(expected.find(old), old.size(), " user.fitting=" + row.changedTo);
          }
        }
        EXPECT_EQ(FileState(file), expected) << "before: " << before;
        EXPECT_EQ(EntriesIn(folder), 1u);
      }
    }
  }
  // A new file is given the access list its folder gives.
  const fs::path fresh = defaultAclFolder / "fresh.ini";
  EXPECT_EQ(AsUser(owner, owner, {shared}, [&] { return ExitCode(SaveFileSafely(fresh, "x")); }), 0);
  EXPECT_EQ(FileState(fresh), "'x' 0660 1000:1000 acl=user::rw,user:1002:rw,group::rw,mask::rw,other::-");
  if (!skipped.empty()) GTEST_SKIP() << skipped.front();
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
