/*
 * Starts helper programs with posix_spawn and waits for their exit codes. Start builds the
 * argument vector and an optional folder change; the plain overload blocks in waitpid, while the
 * options overload polls every 20 ms to apply the time limit and call whileWaiting.
 */
#include "faderon/run_and_wait.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace faderon {
namespace {

pid_t Start(const std::string& program, const std::vector<std::string>& args,
            const std::string& folder) {
  if (program.empty()) return -1;
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  // argv[0] is the program path; the pointers stay valid because program and args outlive the
  // spawn.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// A signal-ended child gives -1, like a failed start.
int32_t ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int32_t WaitBlocking(pid_t pid) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  return r == pid ? ExitCode(status) : -1;
}

}  // namespace

int32_t RunAndWait(const std::string& program, const std::vector<std::string>& args) {
  const pid_t pid = Start(program, args, {});
  return pid < 0 ? -1 : WaitBlocking(pid);
}

int32_t RunAndWait(const std::string& program, const std::vector<std::string>& args,
                   const RunOptions& options) {
  const pid_t pid = Start(program, args, options.workingFolder);
  if (pid < 0) return -1;
  // No limit and no callback: a plain blocking wait.
  if (options.timeLimitMs <= 0 && !options.whileWaiting) return WaitBlocking(pid);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return ExitCode(status);
    // EINTR falls through to the next pass.
    if (r < 0 && errno != EINTR) return -1;
    // Checked once per pass, so the kill can come up to one pause plus the callback's time after
    // the limit.
    if (options.timeLimitMs > 0 &&
        Clock::now() - start >= std::chrono::milliseconds(options.timeLimitMs)) {
      kill(pid, SIGKILL);
      // Reaps the killed child so it leaves no zombie.
      WaitBlocking(pid);
      return kRunTimedOut;
    }
    if (options.whileWaiting) options.whileWaiting();
    const timespec pause{0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace faderon
