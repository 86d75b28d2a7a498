// The card back-end's port search, MCARD.INI and opening sequence, against a recording fake.
#include "drivers_common/card.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace dcommon {
namespace {

// Every fake entry appends its name and arguments here, so a test can check the exact calls and
// their order.
std::vector<std::string> g_calls;
// GetStatus reports this value; a test sets 1 to have open treat the card as already open.
uint16_t g_status = 0;
// These are the answers of Init and SetParamsEx, then the first byte of the block SetParamsEx was
// given.
int16_t g_init = 0;
int16_t g_set_params = 0;
uint8_t g_block0 = 0;

const McardApi kFakeCard = {
    [](uint16_t* s) -> int16_t { g_calls.push_back("GetStatus"); *s = g_status; return 0; },
    [](int16_t port, int16_t mode) -> int16_t {
      g_calls.push_back("SetComPort(" + std::to_string(port) + "," + std::to_string(mode) + ")");
      return 0;
    },
    []() -> int16_t { g_calls.push_back("Init"); return g_init; },
    []() -> int16_t { g_calls.push_back("Close"); return 0; },
    [](int16_t set, uint8_t* b) -> int16_t {
      g_calls.push_back("GetParamsEx(" + std::to_string(set) + ")");
      // Puts 9 in the first byte so a test can see open replace it (the test expects 2) before the
      // block is written back.
      b[0] = 9;
      return 0;
    },
    [](int16_t set, const uint8_t* b) -> int16_t {
      g_calls.push_back("SetParamsEx(" + std::to_string(set) + ")");
      g_block0 = b[0];
      return g_set_params;
    },
    [](int16_t side, int16_t mode) -> int16_t {
      g_calls.push_back("SetSide(" + std::to_string(side) + "," + std::to_string(mode) + ")");
      return 0;
    },
    [](uint16_t n, const uint8_t*, uint8_t* reply, int16_t) -> int16_t {
      g_calls.push_back("ReadWrite(" + std::to_string(n) + ")");
      // Reply elements alternate 1,0 from element 0, which MSB-first packing turns into 0xAA in
      // every byte.
      for (uint16_t i = 0; i < n; ++i) reply[i] = i % 2 == 0;  // 1,0,1,0...
      return 0;
    },
};

std::string g_device_name;
bool fake_lookup(const char* id, std::string& name) {
  // Succeeds only for ids containing that substring, and only once a test sets a name; an empty
  // name means no card is found.
  if (g_device_name.empty() || std::string(id).find("Paradigm") == std::string::npos) return false;
  name = g_device_name;
  return true;
}

class Card : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake's state is global, so each test resets it here.
    g_calls.clear();
    g_status = 0;
    g_init = 0;
    g_set_params = 0;
    g_device_name.clear();
    // Points FADERON_MCARD_INI at a freshly removed file under FADERON_TEST_TMP, which must be set
    // in the environment.
    ini_ = std::string(std::getenv("FADERON_TEST_TMP")) + "/MCARD.INI";
    std::remove(ini_.c_str());
    setenv("FADERON_MCARD_INI", ini_.c_str(), 1);
  }
  void TearDown() override { unsetenv("FADERON_MCARD_INI"); }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next read.
  void write_ini(const std::string& text) { std::ofstream(ini_) << text; }
  std::string ini_;
};

TEST_F(Card, ComPortNumberFromFriendlyName) {
  // The port comes from a parenthesised COMn; a zero or missing number gives -1.
  EXPECT_EQ(com_port_number("Programmer Card (COM12)"), 12);
  EXPECT_EQ(com_port_number("Programmer Card"), -1);
  EXPECT_EQ(com_port_number("Card (COM0)"), -1);
  EXPECT_EQ(com_port_number("Card (COM)"), -1);
}

TEST_F(Card, ComPortSettingIsParsedStrictly) {
  // Only COM followed by a positive number, in any letter case and with nothing after it, is
  // accepted. Everything else gives 0, including an out-of-range number.
  struct C { const char* v; int want; } cases[] = {
      {"COM4", 4}, {"com7", 7}, {"Com5", 5}, {"COM12", 12}, {"xxxx", 0}, {"COM", 0},
      {"COMX", 0}, {"COM0", 0}, {"LPT1", 0},   {"COM4x", 0}, {"COM99999", 0}};
  for (const auto& c : cases) EXPECT_EQ(parse_com_port_value(c.v), c.want) << c.v;
}

TEST_F(Card, IniFileSectionAndKey) {
  // Only the key under [Hardware] counts. CR LF line endings and spaces around the equals sign are
  // accepted; a bare number is not.
  EXPECT_EQ(mcard_ini_port(), 0);  // no file
  write_ini("[Other]\nCom Port=COM9\n[Hardware]\r\nCom Port = COM4\r\n");
  EXPECT_EQ(mcard_ini_port(), 4);
  write_ini("[Hardware]\nCom Port=4\n");
  EXPECT_EQ(mcard_ini_port(), 0);
}

TEST_F(Card, OpenWithoutCardFallsBackToTheIniPort) {
  write_ini("[Hardware]\nCom Port=COM4\n");
  CardBackend card(&kFakeCard, CardOptions{true, 1, fake_lookup});
  ::setenv("FADERON_DRIVER_TRACE", "1", 1);  // the debug lines on standard error
  testing::internal::CaptureStderr();
  EXPECT_EQ(card.open(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZK: no Microcard found\n");
  ::unsetenv("FADERON_DRIVER_TRACE");
  // With no card found, open falls back to the file's port 4, then reads, changes and writes
  // parameter set 2.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"GetStatus", "SetComPort(4,1)", "Init",
                                               "GetParamsEx(2)", "SetParamsEx(2)"}));
  EXPECT_EQ(g_block0, 2);
}

TEST_F(Card, OpenFindsTheThirdIdAndSkipsAnOpenCard) {
  g_device_name = "Microconnect (COM7)";
  CardBackend card(&kFakeCard, CardOptions{true, 1, fake_lookup});
  EXPECT_EQ(card.open(), 0);
  EXPECT_EQ(g_calls[1], "SetComPort(7,1)");
  g_calls.clear();
  // A card that already reports status 1 is left as it is: open returns 0 after GetStatus alone.
  g_status = 1;
  EXPECT_EQ(card.open(), 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"GetStatus"}));
}

TEST_F(Card, OpenFailures) {
  CardBackend shared(&kFakeCard, CardOptions{true, 1, fake_lookup});
  CardBackend dp8(&kFakeCard, CardOptions{false, 8, fake_lookup});
  ::setenv("FADERON_DRIVER_TRACE", "1", 1);
  testing::internal::CaptureStderr();
  g_init = 5;
  // A failing Init makes open return 1 and keeps Init's 5 as the last error.
  EXPECT_EQ(shared.open(), 1);
  EXPECT_EQ(shared.last_error(), 5);
  EXPECT_EQ(dp8.open(), 8);  // no card: no settings file read
  g_init = 0;
  // A refused SetParamsEx makes open return 8.
  g_set_params = 3;
  EXPECT_EQ(shared.open(), 8);
  const std::string err = testing::internal::GetCapturedStderr();
  ::unsetenv("FADERON_DRIVER_TRACE");
  // The text is searched for rather than compared, because the other opens also write lines.
  EXPECT_NE(err.find("ZK: microcardInit() failure - error code 5\n"), std::string::npos);
}

TEST_F(Card, ExchangeSelectsTheSideAndPacksTheWholeReply) {
  CardBackend card(&kFakeCard, CardOptions{true, 1, fake_lookup});
  uint8_t frame_bits[176] = {}, reply[22] = {};
  // The card back-end takes the frame as bit elements (the packed frame is null) and fills the
  // 22-byte packed reply, which is 176 / 8.
  Transfer t{1, 176, nullptr, frame_bits, reply, 0};
  EXPECT_EQ(card.exchange(t), 0);
  // Side 1 is selected with mode 3 before one ReadWrite of all 176 elements.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"SetSide(1,3)", "ReadWrite(176)"}));
  for (uint8_t b : reply) EXPECT_EQ(b, 0xAA);
}

}  // namespace
}  // namespace dcommon
