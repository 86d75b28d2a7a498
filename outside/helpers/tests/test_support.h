// Test support: temporary folders, files, and running a helper program as its own process.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace helpers_test {

namespace fs = std::filesystem;

// A fresh folder below the test's temporary folder, apart for each test (tests of one
// program may run at the same time).
inline fs::path FreshFolder(const std::string& name) {
  const char* base = std::getenv("FADERON_TEST_TMP");
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path p = fs::path(base ? base : fs::temp_directory_path().string()) /
               (info ? std::string(info->test_suite_name()) + "." + info->name() : "test") / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

inline void WriteFile(const fs::path& p, const std::string& data) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << data;
}

inline std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The built program of that name (FADERON_BIN_DIR).
inline fs::path BuiltProgram(const std::string& name) {
  const char* bin = std::getenv("FADERON_BIN_DIR");
  return fs::path(bin ? bin : ".") / name;
}

// Copies a built program into folder, which then acts as its program folder.
inline fs::path InstallProgram(const std::string& name, const fs::path& folder) {
  fs::copy_file(BuiltProgram(name), folder / name, fs::copy_options::overwrite_existing);
  return folder / name;
}

// Runs program with args in folder `cwd` as a separate process; returns its exit code.
inline int RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd) {
  std::vector<std::string> all{program.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 16-bit mono PCM wave file image.
inline std::string WaveImage(const std::vector<int16_t>& samples, uint32_t rate = 8000,
                             uint16_t channels = 1, uint16_t bits = 16, uint16_t format = 1) {
  auto put16 = [](std::string& d, uint16_t v) {
    d += static_cast<char>(v & 0xFF);
    d += static_cast<char>(v >> 8);
  };
  auto put32 = [&](std::string& d, uint32_t v) {
    put16(d, static_cast<uint16_t>(v));
    put16(d, static_cast<uint16_t>(v >> 16));
  };
  std::string data;
  for (int16_t s : samples) {
    if (bits == 8)
      data += static_cast<char>((s >> 8) + 128);
    else
      put16(data, static_cast<uint16_t>(s));
  }
  std::string d = "RIFF";
  put32(d, static_cast<uint32_t>(36 + data.size()));
  d += "WAVEfmt ";
  put32(d, 16);
  put16(d, format);
  put16(d, channels);
  put32(d, rate);
  put32(d, rate * channels * bits / 8);
  put16(d, static_cast<uint16_t>(channels * bits / 8));
  put16(d, bits);
  d += "data";
  put32(d, static_cast<uint32_t>(data.size()));
  return d + data;
}

// A sine-like test sound over the whole 16-bit range.
inline std::vector<int16_t> TestSound(size_t n) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<int16_t>(static_cast<int>((i * 7919u) % 65536u) - 32768);
  return s;
}

// A transducer table text: quoted title, then 65 numbers one per line.
inline std::string TableText(const std::string& title, double first = 1.0) {
  std::string t = "\"" + title + "\"\r\n";
  for (int i = 0; i < 65; ++i) t += std::to_string(first + i) + "\r\n";
  return t;
}

}  // namespace helpers_test
