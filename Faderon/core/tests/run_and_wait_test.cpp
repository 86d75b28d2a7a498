/*
 * Runs small shell scripts through RunAndWait and checks the returned exit code, how arguments are
 * passed, start failures, the working folder, the time limit and the callback called while
 * waiting. Scripts are written under FADERON_TEST_TMP or the system temp folder and made
 * executable.
 */
#include "faderon/run_and_wait.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace faderon {
namespace {

namespace fs = std::filesystem;

fs::path TestTmp() {
  const char* tmp = std::getenv("FADERON_TEST_TMP");
  return tmp ? fs::path(tmp) : fs::temp_directory_path();
}

// Writes an executable shell script and returns its path.
fs::path WriteScript(const fs::path& path, const std::string& body) {
  // The shebang line picks /bin/sh, and mode 0755 lets the script be started directly as a
  // program.
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0755);
  return path;
}

// Exit statuses come back unchanged up to 255; a process killed by a signal has no exit status and
// gives -1.
TEST(RunAndWait, ReturnsExitCode) {
  fs::path dir = TestTmp() / "run_and_wait";
  const struct { const char* name; const char* body; int32_t code; } cases[] = {
      {"exit0.sh", "exit 0", 0},
      {"exit3.sh", "exit 3", 3},
      {"exit255.sh", "exit 255", 255},
      {"killed.sh", "kill -9 $$", -1},  // no exit code
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunAndWait(WriteScript(dir / c.name, c.body).string()), c.code) << c.name;
  }
}

TEST(RunAndWait, PathWithBlankAndArgumentsNotSplit) {
  // The script exits 3 only when it receives exactly two arguments, the first with blanks
  // and shell characters kept as they are.
  fs::path script = WriteScript(TestTmp() / "folder with blank" / "my tool.sh",
                                "[ \"$#\" = 2 ] && [ \"$1\" = 'a b; echo x' ] && exit 3\nexit 1");
  // The path with blanks must be run whole, and each argument must arrive as one unchanged
  // argument, so the script sees exactly two.
  EXPECT_EQ(RunAndWait(script.string(), {"a b; echo x", "$HOME"}), 3);
}

// Each way of failing to start gives -1: an empty path, a missing program, a file without the
// execute bit, and a folder. This is the same value a killed process gives.
TEST(RunAndWait, CannotStart) {
  fs::path dir = TestTmp() / "run_and_wait";
  fs::create_directories(dir);
  fs::path plain = dir / "not_executable.txt";
  std::ofstream(plain) << "text\n";
  const std::string cases[] = {
      "",
      (dir / "missing program").string(),
      plain.string(),
      dir.string(),  // a folder
  };
  for (const auto& path : cases) EXPECT_EQ(RunAndWait(path, {"x"}), -1) << path;
}

TEST(RunAndWait, WorkingFolderTimeLimitAndWaitingCalls) {
  const fs::path dir = TestTmp() / "run_and_wait options";
  const fs::path work = dir / "work folder";
  fs::create_directories(work);
  // The script writes its current folder into a file named by its argument there.
  const fs::path pwd = WriteScript(dir / "pwd.sh", "pwd > \"$1\"");
  RunOptions in_work;
  in_work.workingFolder = work.string();
  // The relative argument "where.txt" is resolved in the working folder, so the file appears
  // there.
  EXPECT_EQ(RunAndWait(pwd.string(), {"where.txt"}, in_work), 0);
  std::ifstream where(work / "where.txt");
  std::string line;
  std::getline(where, line);
  EXPECT_EQ(fs::path(line), work);

  RunOptions missing;
  missing.workingFolder = (dir / "no such folder").string();
  // A working folder that does not exist stops the start and gives -1.
  EXPECT_EQ(RunAndWait(pwd.string(), {"x"}, missing), -1);

  int calls = 0;
  RunOptions limited;
  limited.timeLimitMs = 300;
  limited.whileWaiting = [&] { ++calls; };
  // exec makes sleep itself the process that RunAndWait started, so the time limit is hit with no
  // shell left in between.
  const fs::path slow = WriteScript(dir / "slow.sh", "exec sleep 30");
  // After 300 ms the call gives up with kRunTimedOut instead of waiting the full 30 s, having
  // called whileWaiting in the meantime.
  EXPECT_EQ(RunAndWait(slow.string(), {}, limited), kRunTimedOut);
  EXPECT_GT(calls, 0);

  calls = 0;
  const fs::path quick = WriteScript(dir / "quick.sh", "sleep 0.2; exit 4");
  limited.timeLimitMs = 60000;
  // The quick script ends well inside the limit and its status 4 comes back, yet whileWaiting is
  // still called during its 0.2 s run.
  EXPECT_EQ(RunAndWait(quick.string(), {}, limited), 4);
  EXPECT_GT(calls, 0);
}

}  // namespace
}  // namespace faderon
