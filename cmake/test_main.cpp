// Main of every test program: each selected case runs in a child process of its own, forked
// after start-up, with freshly emptied per-user folders. Cases stay as isolated as when each
// ran as a program of its own, while loading, sanitizer start-up and static set-up are paid
// once per program. A case that fails, crashes or hangs is named in the output.
//
// A case that skips is named with its reason, and listed again at the end; FADERON_TEST_SKIPS
// names a file that then holds one line "<case>: <reason>" for each (removed where none skipped).
//
// FADERON_TEST_CASE_TIMEOUT (seconds, default 300) bounds each case; FADERON_TEST_FORK=0 runs
// the cases in this process, one after another. GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX
// split the cases between programs as GoogleTest does.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

bool globMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool anyMatch(std::string_view patterns, std::string_view name) {
  while (true) {
    const size_t colon = patterns.find(':');
    if (globMatch(patterns.substr(0, colon), name)) return true;
    if (colon == std::string_view::npos) return false;
    patterns.remove_prefix(colon + 1);
  }
}

// The filter as GoogleTest reads it: positive patterns, then '-' and negative patterns.
bool selected(const std::string& filter, const std::string& name) {
  const size_t dash = filter.find('-');
  const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
  const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
  if (!anyMatch(positive.empty() ? "*" : positive, name)) return false;
  return negative.empty() || !anyMatch(negative, name);
}

bool disabled(const std::string& suite, const std::string& test) {
  auto starts = [](const std::string& s) { return s.rfind("DISABLED_", 0) == 0; };
  const size_t slash = suite.rfind('/');
  return starts(test) || starts(slash == std::string::npos ? suite : suite.substr(slash + 1));
}

// The home the cases run in where the program made one itself (removed at the end).
std::string g_ownHome;

// CTest gives each test program a home of its own (FADERON_TEST_HOME, the same as HOME). A
// program started any other way never empties the user's home: it makes one of its own in the
// temporary folder, with the per-user folders the tests use below it.
void takeHome() {
  const char* given = std::getenv("FADERON_TEST_HOME");
  const char* home = std::getenv("HOME");
  if (given && *given && home && std::strcmp(given, home) == 0) return;
  // Absolute whatever TMPDIR says: a relative HOME or XDG folder is ignored by the code under
  // test, which would then write into the home the password file names.
  const char* tmp = std::getenv("TMPDIR");
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(tmp && *tmp ? tmp : "/tmp", ec);
  if (ec) {
    std::fprintf(stderr, "TMPDIR: %s\n", ec.message().c_str());
    std::exit(1);
  }
  std::string pattern = (folder / "faderon-test-XXXXXX").lexically_normal().string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  g_ownHome = pattern;
  setenv("HOME", g_ownHome.c_str(), 1);
  setenv("FADERON_TEST_HOME", g_ownHome.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_ownHome + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (g_ownHome + "/data").c_str(), 1);
  setenv("FADERON_TEST_TMP", (g_ownHome + "/tmp").c_str(), 1);
}

// Empties the test's home and makes the per-user folders the test environment names, so each
// case starts as on a fresh account.
void freshFolders() {
  namespace fs = std::filesystem;
  const char* home = std::getenv("HOME");
  const char* given = std::getenv("FADERON_TEST_HOME");
  if (!home || !*home || !given || std::strcmp(given, home) != 0) return;
  std::error_code ec;
  fs::remove_all(home, ec);
  fs::create_directories(home, ec);
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "FADERON_TEST_TMP"}) {
    if (const char* dir = std::getenv(var); dir && *dir) fs::create_directories(dir, ec);
  }
}

// Why the case this process ran skipped, on one line; nothing where it did not skip.
std::string skipReason() {
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      if (!info.should_run() || !info.result()->Skipped()) continue;
      std::string why;
      const testing::TestResult& result = *info.result();
      for (int i = 0; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        if (!part.skipped() || !*part.message()) continue;
        if (!why.empty()) why += "; ";
        why += part.message();
      }
      std::replace(why.begin(), why.end(), '\n', ' ');
      return why.empty() ? "no reason given" : why;
    }
  }
  return "";
}

// What the child wrote into its end of the pipe, up to its end or to what it has written so far
// (a process the case started may hold that end open).
std::string drain(int fd) {
  std::string out;
  char buffer[1024];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      out.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return out;
    }
  }
}

// Where FADERON_TEST_SKIPS names a file: the skipped cases with their reasons, one a line, or
// no file where none skipped.
void writeSkips(const std::vector<std::pair<std::string, std::string>>& skipped) {
  const char* file = std::getenv("FADERON_TEST_SKIPS");
  if (!file || !*file) return;
  std::error_code ec;
  if (skipped.empty()) {
    std::filesystem::remove(file, ec);
    return;
  }
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  std::ofstream out(file, std::ios::trunc);
  for (const auto& [name, why] : skipped) out << name << ": " << why << "\n";
  if (!out.flush()) std::fprintf(stderr, "FADERON_TEST_SKIPS: %s not written\n", file);
}

std::string describe(int status, bool timedOut, int timeout) {
  if (timedOut) return "did not end within " + std::to_string(timeout) + " s";
  if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "exit code " + std::to_string(WEXITSTATUS(status));
  return "";
}

int runForked(const std::vector<std::string>& cases) {
  const char* limit = std::getenv("FADERON_TEST_CASE_TIMEOUT");
  const int timeout = limit && std::atoi(limit) > 0 ? std::atoi(limit) : 300;
  std::vector<std::string> failed;
  std::vector<std::pair<std::string, std::string>> skipped;
  const auto start = std::chrono::steady_clock::now();
  std::printf("[==========] Running %zu tests, each in a process of its own.\n", cases.size());
  for (const std::string& name : cases) {
    std::fflush(stdout);
    std::fflush(stderr);
    const auto begin = std::chrono::steady_clock::now();
    // The child says through the pipe why its case skipped.
    int skip[2];
    if (pipe2(skip, O_CLOEXEC) != 0) {
      std::perror("pipe");
      return 1;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      std::perror("fork");
      return 1;
    }
    if (pid == 0) {
      close(skip[0]);
      freshFolders();
      GTEST_FLAG_SET(filter, name);
      GTEST_FLAG_SET(brief, true);
      const int result = RUN_ALL_TESTS();
      // At most what the pipe takes at once, so the write never waits.
      const std::string why = skipReason().substr(0, PIPE_BUF);
      for (size_t done = 0; done < why.size();) {
        const ssize_t put = write(skip[1], why.data() + done, why.size() - done);
        if (put < 0 && errno != EINTR) break;
        if (put > 0) done += static_cast<size_t>(put);
      }
      std::exit(result);
    }
    close(skip[1]);
    fcntl(skip[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    bool timedOut = false;
    const auto deadline = begin + std::chrono::seconds(timeout);
    while (true) {
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      if (done < 0 && errno != EINTR) break;
      if (std::chrono::steady_clock::now() > deadline) {
        timedOut = true;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - begin).count();
    const std::string why = describe(status, timedOut, timeout);
    const std::string skipWhy = drain(skip[0]);
    close(skip[0]);
    if (why.empty() && !skipWhy.empty()) {
      std::printf("[  SKIPPED ] %s (%ld ms): %s\n", name.c_str(), ms, skipWhy.c_str());
      skipped.emplace_back(name, skipWhy);
    } else if (why.empty()) {
      std::printf("[       OK ] %s (%ld ms)\n", name.c_str(), ms);
    } else {
      std::printf("[  FAILED  ] %s (%ld ms): %s\n", name.c_str(), ms, why.c_str());
      failed.push_back(name);
    }
  }
  const long total = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - start).count();
  std::printf("[==========] %zu tests ran. (%ld ms total)\n", cases.size(), total);
  std::printf("[  PASSED  ] %zu tests.\n", cases.size() - failed.size() - skipped.size());
  if (!skipped.empty()) {
    std::printf("[  SKIPPED ] %zu tests, listed below:\n", skipped.size());
    for (const auto& [name, why] : skipped)
      std::printf("[  SKIPPED ] %s: %s\n", name.c_str(), why.c_str());
  }
  if (!failed.empty()) {
    std::printf("[  FAILED  ] %zu tests, listed below:\n", failed.size());
    for (const std::string& name : failed) std::printf("[  FAILED  ] %s\n", name.c_str());
  }
  std::fflush(stdout);
  writeSkips(skipped);
  return failed.empty() ? 0 : 1;
}

int run() {
  const char* fork = std::getenv("FADERON_TEST_FORK");
  if (GTEST_FLAG_GET(list_tests) || (fork && std::strcmp(fork, "0") == 0)) return RUN_ALL_TESTS();

  const std::string filter = GTEST_FLAG_GET(filter);
  const bool alsoDisabled = GTEST_FLAG_GET(also_run_disabled_tests);
  // Sharding as GoogleTest does it, taken here so that each child runs its one case.
  const char* total = std::getenv("GTEST_TOTAL_SHARDS");
  const char* index = std::getenv("GTEST_SHARD_INDEX");
  const int shards = total ? std::max(1, std::atoi(total)) : 1;
  const int shard = index ? std::atoi(index) : 0;
  unsetenv("GTEST_TOTAL_SHARDS");
  unsetenv("GTEST_SHARD_INDEX");
  int position = 0;
  std::vector<std::string> cases;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      const std::string name = std::string(info.test_suite_name()) + "." + info.name();
      if (!alsoDisabled && disabled(info.test_suite_name(), info.name())) continue;
      if (selected(filter, name) && position++ % shards == shard) cases.push_back(name);
    }
  }
  return runForked(cases);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  takeHome();
  const int result = run();
  if (!g_ownHome.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(g_ownHome, ec);
  }
  return result;
}
