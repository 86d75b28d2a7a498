// The built Beamtrim program, offscreen, against an analyzer-sim process: its start-up
// commands reach the simulator.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "serialport/port_map.h"

namespace {

namespace fs = std::filesystem;

// Starts a program of the build; its standard output comes through *out when given.
pid_t Spawn(const std::string& program, int* out) {
  // The pipe is opened only when the caller wants the output; a failed fork returns -1, which the
  // callers' ASSERT_GT catches.
  int fds[2];
  if (out != nullptr && pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    if (out != nullptr) {
      // The child's output goes to the pipe's write end, and both original descriptors are closed
      // so the child holds no extra copies.
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
    }
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails; 127 is the usual exit code for a program that cannot be run.
    _exit(127);
  }
  if (out != nullptr) {
    // The parent closes its write end so that reads see end of file once the child exits.
    close(fds[1]);
    *out = fds[0];
  }
  return pid;
}

// Reads lines until one equals `until` or the time is up; returns every line read.
std::vector<std::string> ReadLines(int fd, const std::string& until, int seconds) {
  std::vector<std::string> lines;
  std::string pending;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    // The 100 ms poll timeout lets the loop check the deadline even when nothing arrives.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = read(fd, buf, sizeof buf);
    // End of file or a read error ends the wait early.
    if (n <= 0) break;
    pending.append(buf, static_cast<size_t>(n));
    // Only complete lines are returned; a trailing piece without a newline stays in pending and is
    // dropped at the end.
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      lines.push_back(pending.substr(0, nl));
      pending.erase(0, nl + 1);
      if (lines.back() == until) return lines;
    }
  }
  return lines;
}

void Stop(pid_t pid) {
  // Skips non-positive pids, since kill with -1 would signal every process the test may signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  // Waiting reaps the child so that no zombie is left behind.
  waitpid(pid, &status, 0);
}

TEST(BeamtrimProgram, StartUpCommandsReachTheAnalyzer) {
  const std::string bin = std::getenv("FADERON_BIN_DIR");
  int sim_out = -1;
  const pid_t sim = Spawn(bin + "/analyzer-sim", &sim_out);
  ASSERT_GT(sim, 0);
  // The simulator's first output line is taken as its port path; waiting for an empty line means
  // the read normally returns on the 10 s deadline.
  const std::vector<std::string> first = ReadLines(sim_out, "", 10);
  ASSERT_FALSE(first.empty());
  const fs::path map = serialport::port_map_file();
  fs::create_directories(map.parent_path());
  std::ofstream(map) << "COM1 = " << first.front() << "\n";

  const pid_t program = Spawn(bin + "/Beamtrim", nullptr);
  ASSERT_GT(program, 0);
  // Waits up to 60 s for the last start-up command; the link repeats commands, so consecutive
  // duplicate lines are collapsed below.
  const std::vector<std::string> lines = ReadLines(sim_out, "command 59 (14, 0)", 60);
  Stop(program);
  Stop(sim);
  close(sim_out);
  std::vector<std::string> codes;
  for (const std::string& l : lines)
    for (const char* c : {"command 55", "command 28", "command 38", "command 59 (14, 0)"})
      if (l == c && (codes.empty() || codes.back() != l)) codes.push_back(l);
  EXPECT_EQ(codes, (std::vector<std::string>{"command 55", "command 28", "command 38",
                                             "command 59 (14, 0)"}));
}

}  // namespace
