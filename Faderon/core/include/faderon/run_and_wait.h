// Starting a helper program and waiting for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace faderon {

// Starts program (a path, not searched in PATH) with args, without a shell, in the caller's
// environment and current folder, and blocks until it ends. Returns its exit code, or -1
// when it cannot be started or ends without an exit code (killed by a signal).
int32_t RunAndWait(const std::string& program, const std::vector<std::string>& args = {});

// Result of RunAndWait when the time limit ended the program.
inline constexpr int32_t kRunTimedOut = -2;

struct RunOptions {
  // The program's current folder; empty: the caller's. A folder that cannot be entered
  // means the program cannot be started (-1).
  std::string workingFolder;
  // Milliseconds after which the program is ended (SIGKILL) and kRunTimedOut returned;
  // 0: no limit.
  int32_t timeLimitMs = 0;
  // Called about every 20 ms while the program runs (for example to keep a window painted
  // while it shows that it is busy).
  std::function<void()> whileWaiting;
};

// As above, with a working folder, a time limit and a call while waiting.
int32_t RunAndWait(const std::string& program, const std::vector<std::string>& args,
                   const RunOptions& options);

}  // namespace faderon
