// Group saves against what the system imposes: owners, file size and descriptor limits, a full
// file system, no /proc. Each case that changes limits or mounts does so in a forked child.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "formkit/safe_file.h"

namespace formkit {
namespace {

namespace fs = std::filesystem;

class GroupSaveSystemTest : public filetest::SaveFolderTest {};

// The file systems that cannot exchange names: with and without renames that do not replace.
constexpr unsigned kNoExchange[] = {RENAME_EXCHANGE, RENAME_EXCHANGE | RENAME_NOREPLACE};
const char* RenameKindWords(unsigned refused) {
  return refused == 0                 ? "names exchanged"
         : refused == RENAME_EXCHANGE ? "no exchange"
                                      : "no exchange nor no-replace";
}

// n bytes that repeat only every 251, so that no part of them stands for another.
std::string DistinctBytes(size_t n) {
  std::string bytes(n, '\0');
  for (size_t k = 0; k < n; ++k) bytes[k] = static_cast<char>(k % 251 + 1);
  return bytes;
}

// The names a folder holds, sorted, in one line.
std::string Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  std::string line;
  for (const std::string& name : names) line += (line.empty() ? "" : " ") + name;
  return line;
}

// How many file descriptors this process has open (below 1024).
int OpenDescriptors() {
  int open = 0;
  for (int fd = 0; fd < 1024; ++fd) open += fcntl(fd, F_GETFD) != -1;
  return open;
}

// How a forked child running fn ended (waitpid's status, -1 where there was no child) and what
// fn returned (nothing where the child did not return from it).
struct ChildEnd {
  int status = -1;
  std::string said;
};
ChildEnd InChild(const std::function<std::string()>& fn) {
  ChildEnd end;
  int out[2];
  if (pipe(out) != 0) return end;
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    const std::string said = fn();
    for (size_t at = 0; at < said.size();) {
      const ssize_t n = write(out[1], said.data() + at, said.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(out[1]);
  char buf[4096];
  for (ssize_t n; pid > 0 && (n = read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    end.said.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  while (pid > 0 && waitpid(pid, &end.status, 0) < 0 && errno == EINTR) {
  }
  return end;
}

// Where the old file gets no second name and names cannot be exchanged, a group save copies the
// old content beside it, to put back where the save fails. The copy is the saver's: where it
// cannot have the old file's owner and group (a colleague's save in a shared folder), the save
// is refused before anything is replaced, and the file keeps all it had. Root's and the
// owner's copies keep them: the failed save puts the file back as it was.
TEST_F(GroupSaveSystemTest, ACopyThatCannotKeepTheOwnerRefusesTheSave) {
  if (const auto why = CannotActAsOtherUsers()) GTEST_SKIP() << *why;
  const fs::path shared = dir_ / "shared", a = shared / "a.pgm", b = shared / "b.pgm";
  ASSERT_TRUE(fs::create_directory(shared));
  ASSERT_EQ(chown(shared.c_str(), 1000, 2000), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0770), 0);
  const struct Row {
    const char* what;
    uid_t saver;
    std::vector<gid_t> groups;
    int result;
  } rows[] = {
      {"a colleague saves", 1001, {2000}, kOldOwnerNotKept},
      {"root saves", 0, {}, EIO},
      {"the owner saves", 1000, {2000}, EIO},
  };
  for (const unsigned refused : kNoExchange) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + ", " + RenameKindWords(refused));
      for (const fs::path& p : {a, b}) {
        fs::remove(p);
        filetest::WriteText(p, "old " + p.stem().string());
        ASSERT_EQ(chown(p.c_str(), 1000, 2000), 0);
        ASSERT_EQ(chmod(p.c_str(), 0640), 0);
      }
      ASSERT_TRUE(setxattr(a.c_str(), "user.note", "kept", 4, 0) == 0 || errno == ENOTSUP)
          << std::strerror(errno);
      const std::string aBefore = filetest::FileState(a), bBefore = filetest::FileState(b);
      struct stat before {}, after {};
      ASSERT_EQ(stat(a.c_str(), &before), 0);
      const int status = filetest::AsUser(row.saver, row.saver, row.groups, [&] {
        InjectSaveFault(SaveStep::Link, EPERM);
        RefuseRenameFlags(refused);
        InjectSaveFault(SaveStep::Rename, EIO, 1);  // b.pgm's replacement
        return filetest::ExitCode(SaveFilesTogether({{a, "new a"}, {b, "new b"}}));
      });
      ASSERT_NE(status, faderon_test::kUserNotTaken) << "the user could not be taken";
      EXPECT_EQ(FileErrorText(filetest::SaveCode(status)), FileErrorText(row.result));
      EXPECT_EQ(filetest::FileState(a), aBefore);
      ASSERT_EQ(stat(a.c_str(), &after), 0);
      if (row.result == kOldOwnerNotKept) {
        EXPECT_EQ(after.st_ino, before.st_ino) << "a.pgm was replaced";
      }
      EXPECT_EQ(filetest::FileState(b), bBefore);
      EXPECT_EQ(Names(shared), "a.pgm b.pgm");
    }
  }
}

// A copy of the old content cut short (here: the saver killed by its file size limit while it
// copies) leaves no name that says it is the old content: every `.old` name holds the whole old
// content, and the file is as it was.
TEST_F(GroupSaveSystemTest, ACopyCutShortLeavesNoOldName) {
  const fs::path t = dir_ / "t.pgm";
  const std::string old = DistinctBytes(200 * 1024);
  for (const unsigned refused : kNoExchange) {
    SCOPED_TRACE(RenameKindWords(refused));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    filetest::WriteText(t, old);
    const ChildEnd end = InChild([&] {
      const rlimit noCore{0, 0}, fileSize{100 * 1024, 100 * 1024};
      setrlimit(RLIMIT_CORE, &noCore);
      signal(SIGXFSZ, SIG_DFL);
      if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return std::string("setrlimit: ") + std::strerror(errno);
      InjectSaveFault(SaveStep::Link, EPERM);
      RefuseRenameFlags(refused);
      return "the save answered \"" + FileErrorText(SaveFilesTogether({{t, "new t"}})) + "\"";
    });
    ASSERT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGXFSZ)
        << "the saver was not stopped while it copied (status " << end.status << "): " << end.said;
    const std::string now = filetest::ReadText(t);
    EXPECT_TRUE(now == old) << "t.pgm holds " << now.size() << " bytes";
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename();
      if (name.size() < 4 || name.compare(name.size() - 4, 4, ".old") != 0) continue;
      const std::string held = filetest::ReadText(e.path());
      EXPECT_TRUE(held == old) << name << " holds " << held.size() << " of the old file's "
                               << old.size() << " bytes";
    }
  }
}

// Where names can be exchanged, the old file is put back by an exchange: a second name refused
// makes no copy, so a file system without room for one saves all the same. Where names cannot
// be exchanged the copy is needed: without room for it the save is refused with nothing
// changed and no name left beside the files.
TEST_F(GroupSaveSystemTest, ACopyIsMadeOnlyWhereNamesCannotBeExchanged) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  const fs::path t = dir_ / "t.pgm", n = dir_ / "n.pgm";
  const ChildEnd end = InChild([&] {
    // 4 MiB: room for the 3 MiB old t.pgm, not for a copy of it.
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", dir_.c_str(), "tmpfs", 0, "size=4m") != 0)
      _exit(filetest::kMountRefused);
    const std::string big = DistinctBytes(3 << 20);
    const struct Row {
      unsigned refused;
      int result;
    } rows[] = {{0, 0}, {kNoExchange[0], ENOSPC}, {kNoExchange[1], ENOSPC}};
    std::string wrong;
    for (const Row& row : rows) {
      filetest::WriteText(t, big);
      filetest::WriteText(n, "old n");
      InjectSaveFault(SaveStep::Link, EPERM);
      RefuseRenameFlags(row.refused);
      GroupSaveFailure failed;
      const int e = SaveFilesTogether({{t, "new t"}, {n, "new n"}}, &failed);
      ClearSaveFaults();
      const std::string tNow = filetest::ReadText(t);
      const std::string after = (tNow == big ? std::string("old t")
                                 : tNow.size() > 20 ? std::to_string(tNow.size()) + " bytes"
                                                    : tNow) +
                                ", " + filetest::ReadText(n);
      const std::string names = Names(dir_), words = NotPutBackText(failed);
      if (e != row.result || after != (row.result == 0 ? "new t, new n" : "old t, old n") ||
          names != "n.pgm t.pgm" || !words.empty())
        wrong += std::string(RenameKindWords(row.refused)) + ": \"" + FileErrorText(e) + "\", " +
                 after + "; names: " + names + "; words: " + words + "\n";
      fs::remove(t);
      fs::remove(n);
    }
    return wrong;
  });
  ASSERT_TRUE(WIFEXITED(end.status)) << "status " << end.status;
  if (WEXITSTATUS(end.status) == filetest::kMountRefused)
    GTEST_SKIP() << "the system refuses mounting a tmpfs here";
  EXPECT_EQ(end.said, "");
}

// Without /proc and with few file descriptors left, a group save of five existing files is
// refused with EMFILE before anything is replaced, at whichever open the limit falls: every
// file is as it was, the save leaves no name of its own (no second name of an old file either),
// and it says nothing is left. Under a limit it fits, it saves.
TEST_F(GroupSaveSystemTest, ARefusalBeforeAnyReplacementLeavesNoSecondName) {
  if (geteuid() != 0) GTEST_SKIP() << "hiding /proc needs root";
  const ChildEnd end = InChild([&] {
    if (!filetest::OwnMountsWithTmpfsAt(dir_) || mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
      _exit(filetest::kMountRefused);
    if (access("/proc/self/fd", F_OK) == 0) return std::string("/proc is still there\n");
    const std::vector<std::string> names = {"a.pgm", "b.pgm", "c.pgm", "d.pgm", "e.pgm"};
    std::string wrong;
    int refusals = 0;
    for (int more = 1; more <= 40; ++more) {
      const fs::path at = dir_ / std::to_string(more);
      fs::create_directories(at);
      std::vector<FileContent> files;
      std::string before;
      for (const std::string& name : names) {
        filetest::WriteText(at / name, "old " + name);
        files.push_back({at / name, "new " + name});
        before += filetest::FileState(at / name) + "\n";
      }
      // The limit: `more` descriptors besides those open.
      const ChildEnd run = InChild([&] {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(OpenDescriptors() + more);
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string("setrlimit failed");
        GroupSaveFailure failed;
        const int e = SaveFilesTogether(files, &failed);
        return std::to_string(e) + "\n" + NotPutBackText(failed);
      });
      const size_t line = run.said.find('\n');
      const std::string what = "open + " + std::to_string(more) + ": ";
      if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0 || line == std::string::npos) {
        wrong += what + "the saver ended with status " + std::to_string(run.status) + ": " +
                 run.said + "\n";
        continue;
      }
      const int e = std::stoi(run.said.substr(0, line));
      const std::string words = run.said.substr(line + 1);
      std::string now, saved;
      for (const std::string& name : names) {
        now += filetest::FileState(at / name) + "\n";
        saved += filetest::ReadText(at / name) == "new " + name ? "" : name + " not saved ";
      }
      const std::string listed = Names(at);
      const bool good = e == EMFILE ? now == before : e == 0 && saved.empty();
      if (!good || listed != "a.pgm b.pgm c.pgm d.pgm e.pgm" || !words.empty())
        wrong += what + "\"" + FileErrorText(e) + "\"; " + (e == 0 ? saved : "") +
                 "names: " + listed + "; words: " + words +
                 (e == EMFILE && now != before ? "; files now:\n" + now : "") + "\n";
      refusals += e == EMFILE;
    }
    if (refusals == 0) wrong += "no save was refused with EMFILE: the limits prove nothing\n";
    return wrong;
  });
  ASSERT_TRUE(WIFEXITED(end.status)) << "status " << end.status;
  if (WEXITSTATUS(end.status) == filetest::kMountRefused)
    GTEST_SKIP() << "the system refuses a tmpfs over the case's folder or over /proc here";
  EXPECT_EQ(end.said, "");
}

}  // namespace
}  // namespace formkit
