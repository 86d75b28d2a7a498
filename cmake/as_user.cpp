/*
 * Runs a function as another user and reports whether that works. AsUser forks a child that drops
 * to the given groups, gid and uid in that order, then exits with fn's result. If a step fails,
 * the child writes a NotTaken record into a close-on-exec pipe and the parent prints it, because
 * the child only makes async-signal-safe calls. FolderForOtherUsers, when run as root, makes a
 * temporary folder and uses AsUser to check that user 65534 can enter it. If that fails, it
 * records why in whyNot_ and removes the folder; the destructor removes any folder that is kept.
 */
#include "faderon_test/as_user.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace faderon_test {

namespace fs = std::filesystem;

namespace {

// A call repeated while a signal interrupts it.
template <class Call>
auto Retried(Call call) {
  // Only a negative result with errno EINTR is retried; any other result, good or bad, is returned
  // as it is.
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

// Where AsUser's child could not take the user: the step and its errno, sent to the parent,
// which says it (the child makes no words: between fork and _exit it makes only
// async-signal-safe calls).
struct NotTaken {
  int step;  // 1 setgroups, 2 setgid, 3 setuid
  int error;
};

}  // namespace

int AsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::function<int()>& fn) {
  int report[2];
  // With O_CLOEXEC, a program started by exec inherits neither end of the pipe.
  if (pipe2(report, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "as user %u: pipe: %s\n", static_cast<unsigned>(uid), std::strerror(errno));
    return -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    NotTaken failed{0, 0};
    // setuid comes last because once root is given up, setgroups and setgid would no longer be
    // allowed.
    if (setgroups(groups.size(), groups.data()) != 0)
      failed = {1, errno};
    else if (setgid(gid) != 0)
      failed = {2, errno};
    else if (setuid(uid) != 0)
      failed = {3, errno};
    if (failed.step != 0) {
      // The record is far smaller than a pipe's buffer, so this write does not wait for the
      // parent, which reads only after waitpid.
      Retried([&] { return write(report[1], &failed, sizeof failed); });
      _exit(kUserNotTaken);
    }
    close(report[1]);
    // _exit keeps only the low 8 bits of fn's result as the exit status.
    _exit(fn());
  }
  if (pid < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    std::fprintf(stderr, "as user %u: fork: %s\n", static_cast<unsigned>(uid), std::strerror(error));
    return -1;
  }
  // Closing the parent's write end lets the read below end with 0 bytes when the child wrote
  // nothing.
  close(report[1]);
  int status = 0;
  const pid_t ended = Retried([&] { return waitpid(pid, &status, 0); });
  // errno is saved here because the read below may overwrite it.
  const int waitError = errno;
  NotTaken failed{0, 0};
  const ssize_t got = Retried([&] { return read(report[0], &failed, sizeof failed); });
  close(report[0]);
  if (ended != pid) {
    std::fprintf(stderr, "as user %u: waitpid: %s\n", static_cast<unsigned>(uid),
                 std::strerror(waitError));
    return -1;
  }
  // A failure is printed only when a whole record with a known step arrived; for example step 2
  // prints setgid.
  if (got == static_cast<ssize_t>(sizeof failed) && failed.step >= 1 && failed.step <= 3) {
    static const char* const kSteps[] = {"setgroups", "setgid", "setuid"};
    std::fprintf(stderr, "as user %u, group %u: %s: %s\n", static_cast<unsigned>(uid),
                 static_cast<unsigned>(gid), kSteps[failed.step - 1], std::strerror(failed.error));
  }
  if (WIFSIGNALED(status))
    std::fprintf(stderr, "as user %u: ended by signal %s\n", static_cast<unsigned>(uid),
                 strsignal(WTERMSIG(status)));
  // A child ended by a signal, or one that did not exit normally, gives -1, which is the same
  // value AsUser returns for its own failures.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

FolderForOtherUsers::FolderForOtherUsers() {
  if (geteuid() != 0) {
    whyNot_ = "switching users needs root";
    return;
  }
  std::error_code ec;
  const fs::path tmp = fs::temp_directory_path(ec);
  if (ec) {
    whyNot_ = "no temporary folder: " + ec.message();
    return;
  }
  std::string pattern = (tmp / "faderon-other-users-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    whyNot_ = "no folder of its own in " + tmp.string() + ": " + std::strerror(errno);
    return;
  }
  // The folder is made for this process only, so chmod 0755 is what lets other users read and
  // enter it.
  if (chmod(pattern.c_str(), 0755) != 0) {
    const int error = errno;
    rmdir(pattern.c_str());  // just made, still empty
    whyNot_ = "no folder in " + tmp.string() + " that others may enter: " + std::strerror(error);
    return;
  }
  path_ = pattern;
  // Seen by a user of none of our groups (nobody).
  constexpr uid_t kNobody = 65534;
  // The child exits with 0 if it can reach the folder, or with access's errno otherwise.
  const int reached = AsUser(kNobody, kNobody, {}, [&] {
    return access(path_.c_str(), R_OK | X_OK) == 0 ? 0 : errno;
  });
  if (reached == 0) return;
  // A result of kUserNotTaken means the switch itself failed, a negative result means AsUser
  // failed, and any other value is the errno from access.
  whyNot_ = reached == kUserNotTaken ? "this process cannot switch users (the line above says why)"
            : reached < 0            ? "the look as another user at " + tmp.string() + " failed"
                                     : "other users cannot reach a folder in " + tmp.string() +
                                           " (" + std::strerror(reached) +
                                           "); TMPDIR may name one they reach";
  // A folder that other users cannot reach is removed, and path_ is cleared so the destructor does
  // not try again.
  fs::remove_all(path_, ec);
  path_.clear();
}

FolderForOtherUsers::~FolderForOtherUsers() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

}  // namespace faderon_test
