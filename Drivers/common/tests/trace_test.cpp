/*
 * Exercises the trace writers, which depend on a log folder and file name held as process-wide
 * settings. Writes return -5 when no name is set, and -1 when the file cannot be opened. Timed
 * writers put a bracketed timestamp before each text, while plain writers add nothing. The printf
 * forms also echo to standard error when FADERON_DRIVER_TRACE asks for it. Because the settings
 * persist between tests, each test resets the ones it changed when it finishes.
 */
#include "drivers_common/trace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace dcommon {
namespace {

// FADERON_TEST_TMP, when set, replaces /tmp as the folder the tests write their logs into.
std::string tmp_folder() {
  const char* t = std::getenv("FADERON_TEST_TMP");
  return t != nullptr ? t : "/tmp";
}

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Trace, WithoutANameNothingIsWritten) {
  set_log_file_name("");
  set_log_folder("");
  EXPECT_EQ(write_log_line("x\n"), -5);
  EXPECT_EQ(write_log_printf("value %d", 7), -5);
  EXPECT_EQ(write_log_plain("x"), -5);
}

// The printf forms echo their text on standard error only when FADERON_DRIVER_TRACE asks
// for it, as the text alone; the file gets the same lines either way.
TEST(Trace, EchoOnlyWhenAskedAndTheFileUnchanged) {
  const std::string folder = tmp_folder();
  ASSERT_EQ(set_log_folder(folder.c_str()), 0);
  std::string files[2];
  // Runs twice: first with the empty value (echo off, written to off.log), then with "1" (echo on,
  // on.log); the bool indexes files.
  for (const char* value : {"", "1"}) {
    const bool on = value[0] != '\0';
    ::setenv("FADERON_DRIVER_TRACE", value, 1);
    const std::string name = on ? "on.log" : "off.log";
    ASSERT_EQ(set_log_file_name(name.c_str()), 0);
    testing::internal::CaptureStderr();
    errno = EINVAL;
    EXPECT_EQ(write_log_plain_printf("value %d\n", 7), 0);
    EXPECT_EQ(write_log_plain("plain\n"), 0);
    set_log_file_name("");
    // With the name cleared the file write fails with -5, yet the expected capture shows its text
    // still reaches standard error when echo is on.
    EXPECT_EQ(write_log_plain_printf("no file %d\n", 8), -5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), on ? "value 7\nno file 8\n" : "");
    files[on] = slurp(folder + "/" + name);
  }
  EXPECT_EQ(files[0], "value 7\nplain\n");
  EXPECT_EQ(files[1], files[0]);
  ::setenv("FADERON_DRIVER_TRACE", "0", 1);
  EXPECT_FALSE(debug_channel_enabled());
  ::unsetenv("FADERON_DRIVER_TRACE");
  EXPECT_FALSE(debug_channel_enabled());
  set_log_folder("");
}

TEST(Trace, NameLengthLimit) {
  EXPECT_EQ(set_log_file_name(std::string(255, 'a').c_str()), 0);
  // Names and folders are limited to 255 characters: 255 is accepted and 256 returns -1.
  EXPECT_EQ(set_log_file_name(std::string(256, 'b').c_str()), -1);
  EXPECT_EQ(set_log_folder(std::string(256, 'b').c_str()), -1);
  set_log_file_name("");
}

TEST(Trace, TimedAndPlainLinesAppend) {
  const std::string folder = tmp_folder();
  const std::string path = folder + "/trace.log";
  std::remove(path.c_str());
  ASSERT_EQ(set_log_folder(folder.c_str()), 0);
  ASSERT_EQ(set_log_file_name("trace.log"), 0);
  EXPECT_EQ(write_log_line("first\n"), 0);
  EXPECT_EQ(write_log_plain("plain\n"), 0);
  EXPECT_EQ(write_log_printf("n=%d\n", 3), 0);
  const std::string text = slurp(path);
  // "[YYYYmmdd HH:MM:SS.mmm] " before each timed text.
  auto stamped = [](const std::string& line) {
    // Each 'd' stands for any digit and the other characters must match exactly; the prefix is 24
    // characters long, hence substr(24) below.
    const std::string shape = "[dddddddd dd:dd:dd.ddd] ";
    if (line.size() < shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
      const bool digit = line[i] >= '0' && line[i] <= '9';
      if (shape[i] == 'd' ? !digit : line[i] != shape[i]) return false;
    }
    return true;
  };
  std::istringstream lines(text);
  std::string l1, l2, l3, rest;
  std::getline(lines, l1);
  std::getline(lines, l2);
  std::getline(lines, l3);
  EXPECT_TRUE(stamped(l1) && l1.substr(24) == "first") << text;
  EXPECT_EQ(l2, "plain");
  EXPECT_TRUE(stamped(l3) && l3.substr(24) == "n=3") << text;
  EXPECT_FALSE(std::getline(lines, rest));
  // A folder that does not exist is still accepted here; the failure only shows at write time, as
  // -1.
  ASSERT_EQ(set_log_folder((folder + "/missing-folder").c_str()), 0);
  EXPECT_EQ(write_log_line("lost\n"), -1);
  set_log_folder("");
  set_log_file_name("");
}

TEST(Trace, DumpsReverseTheByteAndPrintBase2) {
  const std::string folder = tmp_folder();
  const std::string path = folder + "/dump.log";
  std::remove(path.c_str());
  set_log_folder(folder.c_str());
  set_log_file_name("dump.log");
  // Standard error is captured and discarded so any console echo from the dumps stays out of the
  // test output.
  testing::internal::CaptureStderr();
  const uint8_t bytes[2] = {0x80, 0x00};
  dump_words("== OpArray: Send data:", bytes, 2);
  uint8_t frame[96] = {};
  frame[16] = 1;
  frame[18] = 1;
  dump_frame_words("Detect data read back", frame);
  testing::internal::GetCapturedStderr();
  const std::string text = slurp(path);
  // Byte 0x80 is printed as word 0x01, with its bits reversed, followed by its decimal value and
  // its base-2 form "b 1".
  EXPECT_NE(text.find("== OpArray: Send data:\nword 0: 0x01 (1) (b 1)\nword 1: 0x00 (0) (b 0)\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("Programmer DataBits word 1: 0x0005 (101)\n"), std::string::npos) << text;
  set_log_folder("");
  set_log_file_name("");
}

}  // namespace
}  // namespace dcommon
