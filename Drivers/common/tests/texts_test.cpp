/*
 * Checks that error and command numbers map to texts through a default table or a driver-specific
 * one, with fixed fallback texts for numbers a table lacks. It then checks that the
 * parameter-error list returns entries first in, first out, and enforces its name and text length
 * limits.
 */
#include "drivers_common/param_errors.h"
#include "drivers_common/texts.h"

#include <gtest/gtest.h>

#include <string>

namespace dcommon {
namespace {

TEST(Texts, ErrorAndCommandTables) {
  EXPECT_STREQ(error_text(0), "zkOK");
  EXPECT_STREQ(error_text(6), "Data Checksum Error");
  EXPECT_STREQ(error_text(21), "read buffer overrun");
  EXPECT_STREQ(error_text(50), "unknown error number");
  // Number 50 has no entry in the default table but does in the Veltra8 table, so the table
  // argument changes the answer for the same number.
  EXPECT_STREQ(error_text(50, kVeltra8ErrorTexts), "memory allocation error");
  EXPECT_STREQ(error_text(1000, kVeltra8ErrorTexts), "unknown error number");
  EXPECT_STREQ(error_text(90), "unknown error number");
  EXPECT_STREQ(command_name(32, kVeltra6CommandNames), "cmdConnected");
  EXPECT_STREQ(command_name(16, kVeltra6CommandNames), "unknown");
  EXPECT_STREQ(command_name(6, kVeltra8CommandNames), "unknown");
  EXPECT_STREQ(command_name(13, kVeltra8CommandNames), "cmdDoValTone");
  EXPECT_STREQ(command_name(15, kVeltra8CommandNames), "cmdMute");
}

TEST(ParamErrors, FirstInFirstOutWithLimits) {
  ParamErrorList list;
  EXPECT_TRUE(list.push("Mic_Cal", "set too high"));
  EXPECT_TRUE(list.push("Switch_Mode", "set too low"));
  // One past each limit is refused: a 21-character name or a 101-character text; the next push
  // shows exactly 20 and 100 are accepted.
  EXPECT_FALSE(list.push(std::string(21, 'n').c_str(), "x"));
  EXPECT_FALSE(list.push("n", std::string(101, 't').c_str()));
  EXPECT_TRUE(list.push(std::string(20, 'n').c_str(), std::string(100, 't').c_str()));
  EXPECT_EQ(list.have_any(), 1);
  // Each buffer holds the longest accepted string plus its terminator.
  char name[21], text[101];
  EXPECT_EQ(list.get_next(name, text), 0);
  EXPECT_STREQ(name, "Mic_Cal");
  EXPECT_STREQ(text, "set too high");
  list.get_next(name, text);
  EXPECT_STREQ(name, "Switch_Mode");
  list.get_next(name, text);
  EXPECT_EQ(std::string(name), std::string(20, 'n'));
  EXPECT_EQ(list.have_any(), 0);
  // An empty list still returns 0 from get_next and writes empty strings into both buffers.
  EXPECT_EQ(list.get_next(name, text), 0);
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(text, "");
}

}  // namespace
}  // namespace dcommon
