// The test programs' own support: work as another user (as_user.cpp) and the runner that runs
// each case in a process of its own (test_main.cpp).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "faderon_test/as_user.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using faderon_test::AsUser;

fs::path TestTmp() {
  const char* tmp = std::getenv("FADERON_TEST_TMP");
  return tmp && *tmp ? fs::path(tmp) : fs::temp_directory_path();
}

// Runs fn in a child process that leads a process group of its own: its exit status, or -1
// where it did not end by itself within `seconds` (the group is then killed, with what the
// child started).
int InOwnGroup(const std::function<int()>& fn, int seconds) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    _exit(fn());
  }
  if (pid < 0) return -1;
  setpgid(pid, pid);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes every chmod of this process fail with EPERM (a seccomp filter for the architecture it
// runs on): 0 or an errno value.
int RefuseChmod() {
  std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  std::vector<long> calls{SYS_fchmodat, SYS_fchmod};
#ifdef SYS_chmod
  calls.push_back(SYS_chmod);
#endif
  for (const long call : calls) {
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    return errno;
  return 0;
}

// AsUser's child makes only async-signal-safe calls, so none on stdio, whose buffers it has as
// a copy of the caller's: where it cannot take the user (more groups than the system takes),
// AsUser says why, and what the caller left in stderr's buffer is written once.
TEST(AsUser, ChildLeavesTheCallersStdioAlone) {
  const fs::path log = TestTmp() / "stderr.txt";
  const int result = InOwnGroup(
      [&] {
        const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file < 0 || dup2(file, STDERR_FILENO) < 0) return 2;
        setvbuf(stderr, nullptr, _IOLBF, BUFSIZ);
        std::fputs("unwritten ", stderr);
        const std::vector<gid_t> tooMany(static_cast<size_t>(sysconf(_SC_NGROUPS_MAX)) + 1, 0);
        const int status = AsUser(getuid(), getgid(), tooMany, [] { return 0; });
        std::fflush(stderr);
        return status == faderon_test::kUserNotTaken ? 0 : 1;
      },
      30);
  EXPECT_EQ(result, 0);
  const std::string written = Read(log);
  EXPECT_EQ(written.find("unwritten "), written.rfind("unwritten ")) << written;
  EXPECT_NE(written.find(": setgroups: "), std::string::npos) << written;
}

// A signal caught while AsUser waits (a handler without SA_RESTART) does not end the wait:
// AsUser gives the child's own exit status.
TEST(AsUser, WaitsThroughCaughtSignals) {
  if (geteuid() != 0) GTEST_SKIP() << "switching users needs root";
  struct sigaction tick = {}, before = {};
  tick.sa_handler = [](int) {};
  sigemptyset(&tick.sa_mask);
  ASSERT_EQ(sigaction(SIGALRM, &tick, &before), 0);
  const itimerval every{{0, 2000}, {0, 2000}}, off{};
  ASSERT_EQ(setitimer(ITIMER_REAL, &every, nullptr), 0);
  const int status = AsUser(getuid(), getgid(), {}, [] {
    usleep(200 * 1000);
    return 7;
  });
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &before, nullptr);
  EXPECT_EQ(status, 7);
}

// Where the folder it made cannot be opened to other users (chmod fails), the folder is
// removed again and the reason given.
TEST(FolderForOtherUsers, RemovesItsFolderWhereItCannotOpenIt) {
  if (geteuid() != 0) GTEST_SKIP() << "the folder is made only where users can be switched";
  const fs::path tmp = TestTmp() / "for-others";
  fs::create_directories(tmp);
  const int result = InOwnGroup(
      [&] {
        setenv("TMPDIR", tmp.c_str(), 1);
        if (RefuseChmod() != 0) return 2;
        const faderon_test::FolderForOtherUsers folder;
        std::printf("%s\n", folder.whyNot().c_str());
        return folder.path().empty() &&
                       folder.whyNot().find(std::strerror(EPERM)) != std::string::npos
                   ? 0
                   : 1;
      },
      30);
  if (result == 2) GTEST_SKIP() << "no seccomp filters here";
  EXPECT_EQ(result, 0) << "no reason given, or a folder given";
  EXPECT_TRUE(fs::is_empty(tmp)) << "a folder was left in " << tmp;
}

struct SampleRun {
  int status = -1;
  std::string output;
};

// The runner's sample program (runner_sample.cpp, beside this program) run as by hand with the
// filter given and FADERON_TEST_SKIPS naming `skips`: its exit status and output.
SampleRun RunSample(const std::string& filter, const fs::path& skips) {
  const std::string program =
      (fs::read_symlink("/proc/self/exe").parent_path() / "faderon_test_runner_sample").string();
  const fs::path out = TestTmp() / "sample.out";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    if (v.starts_with("FADERON_TEST_HOME=") || v.starts_with("FADERON_TEST_SKIPS=") ||
        v.starts_with("GTEST_") || v.starts_with("TMPDIR="))
      continue;
    env.emplace_back(v);
  }
  env.push_back("GTEST_FILTER=" + filter);
  env.push_back("FADERON_TEST_SKIPS=" + skips.string());
  env.push_back("TMPDIR=" + TestTmp().string());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  SampleRun run;
  pid_t pid = 0;
  const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (started == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  run.output = Read(out);
  return run;
}

// Each skipped case is named with its reason as it ends and in the summary, and the file
// FADERON_TEST_SKIPS names lists them (for scripts/test to show); no file where none skipped.
TEST(Runner, ListsSkippedCasesWithTheirReasons) {
  const fs::path skips = TestTmp() / "skips" / "sample";
  const SampleRun all = RunSample("Sample.*:SkippedAtSetUp.*", skips);
  EXPECT_EQ(all.status, 1) << all.output;  // Sample.Fails
  for (const char* line :
       {"[  SKIPPED ] Sample.SkipsWithItsReason (", "[  SKIPPED ] 3 tests, listed below:\n",
        "[  SKIPPED ] Sample.SkipsWithItsReason: no such device here, nor a second\n",
        "[  SKIPPED ] Sample.SkipsWithoutAReason: no reason given\n",
        "[  SKIPPED ] SkippedAtSetUp.Skips: nothing to set up\n", "[  PASSED  ] 1 tests.\n",
        "[  FAILED  ] Sample.Fails\n"})
    EXPECT_NE(all.output.find(line), std::string::npos) << line << "\nnot in\n" << all.output;
  EXPECT_EQ(Read(skips),
            "Sample.SkipsWithItsReason: no such device here, nor a second\n"
            "Sample.SkipsWithoutAReason: no reason given\n"
            "SkippedAtSetUp.Skips: nothing to set up\n");

  const SampleRun none = RunSample("Sample.Passes", skips);
  EXPECT_EQ(none.status, 0) << none.output;
  EXPECT_EQ(none.output.find("SKIPPED"), std::string::npos) << none.output;
  EXPECT_FALSE(fs::exists(skips)) << "a list of skipped cases left from the run before";
}

}  // namespace
