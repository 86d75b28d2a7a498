// Test support: a private class registry per test, server registration and the stand-in's
// call log.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "com/create.h"
#include "noahlink/standin.h"
#include "vbus/vbus.h"

namespace noahlink_testing {

inline std::string bin_dir() {
  const char* d = std::getenv("FADERON_BIN_DIR");
  return d ? d : ".";
}

inline std::string library(const std::string& name) { return bin_dir() + "/lib" + name + ".so"; }

// Points the class registry at a folder of this test alone (tests of one program run in
// parallel processes).
inline void private_registry() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string base = std::getenv("FADERON_TEST_TMP") ? std::getenv("FADERON_TEST_TMP") : "/tmp";
  std::string dir = base + "/" + info->test_suite_name() + "." + info->name() + "." +
                    std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
}

// A private class registry with the NOAHlink stand-in and the Wirelace server registered in
// it, and the stand-in reset.
inline void register_bridge() {
  private_registry();
  noahlink_standin_reset();
  ASSERT_EQ(com::register_server(library("Noahlink")), com::S_OK);
  ASSERT_EQ(com::register_server(library("Wirelace")), com::S_OK);
}

inline std::vector<std::string> log_lines() {
  std::vector<std::string> out;
  int n = noahlink_standin_log_count();
  for (int i = 0; i < n; ++i) {
    int len = noahlink_standin_log_line(i, nullptr, 0);
    std::string s(size_t(len) + 1, '\0');
    noahlink_standin_log_line(i, s.data(), len + 1);
    s.resize(size_t(len));
    out.push_back(s);
  }
  return out;
}

// Lines of the log that start with "<slot> ".
inline std::vector<std::string> calls(int slot) {
  std::vector<std::string> out;
  const std::string prefix = std::to_string(slot) + " ";
  for (auto& l : log_lines())
    if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
  return out;
}

}  // namespace noahlink_testing
