#include "faderon_test/as_user.h"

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

int AsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::function<int()>& fn) {
  const pid_t pid = fork();
  if (pid == 0) {
    const char* failed = setgroups(groups.size(), groups.data()) != 0 ? "setgroups"
                         : setgid(gid) != 0                          ? "setgid"
                         : setuid(uid) != 0                          ? "setuid"
                                                                     : nullptr;
    if (failed) {
      std::fprintf(stderr, "as user %u, group %u: %s: %s\n", static_cast<unsigned>(uid),
                   static_cast<unsigned>(gid), failed, std::strerror(errno));
      _exit(kUserNotTaken);
    }
    _exit(fn());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) {
    std::fprintf(stderr, "as user %u: %s\n", static_cast<unsigned>(uid), std::strerror(errno));
    return -1;
  }
  if (WIFSIGNALED(status))
    std::fprintf(stderr, "as user %u: ended by signal %s\n", static_cast<unsigned>(uid),
                 strsignal(WTERMSIG(status)));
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
  if (!mkdtemp(pattern.data()) || chmod(pattern.c_str(), 0755) != 0) {
    whyNot_ = "no folder of its own in " + tmp.string() + ": " + std::strerror(errno);
    return;
  }
  path_ = pattern;
  // Seen by a user of none of our groups (nobody).
  constexpr uid_t kNobody = 65534;
  const int reached = AsUser(kNobody, kNobody, {}, [&] {
    return access(path_.c_str(), R_OK | X_OK) == 0 ? 0 : errno;
  });
  if (reached == 0) return;
  whyNot_ = reached == kUserNotTaken ? "this process cannot switch users (the line above says why)"
            : reached < 0            ? "the look as another user at " + tmp.string() + " failed"
                                     : "other users cannot reach a folder in " + tmp.string() +
                                           " (" + std::strerror(reached) +
                                           "); TMPDIR may name one they reach";
  fs::remove_all(path_, ec);
  path_.clear();
}

FolderForOtherUsers::~FolderForOtherUsers() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

}  // namespace faderon_test
