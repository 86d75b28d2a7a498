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
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0755);
  return path;
}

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
  EXPECT_EQ(RunAndWait(script.string(), {"a b; echo x", "$HOME"}), 3);
}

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

}  // namespace
}  // namespace faderon
