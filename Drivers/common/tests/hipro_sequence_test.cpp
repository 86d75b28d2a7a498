// The HI-PRO call sequences, against a recording fake of the box library.
#include "drivers_common/hipro.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace dcommon {
namespace {

// Holds the state behind the fake box library. Each call is recorded, answers overrides the
// default answer of 1 per call name, and the other fields set what the queries report.
struct FakeBox {
  std::vector<std::string> calls;
  bool logged_in = false;
  std::string user_id;
  std::string firmware = "2.30";
  std::map<std::string, int16_t> answers;  // call name -> answer other than 1
  uint16_t reply_bits = 0xFFFF;            // bits GetInputData reports (0xFFFF: as asked)
  std::vector<uint8_t> frame_seen;
  uint8_t measured = 180;  // first byte GetMeasuredIOVoltageValue leaves
};
// The fake's entries reach the box only through this pointer, so it must be set before the
// back-end calls any of them.
FakeBox* g_box = nullptr;

// Records name(args) and returns the overriding answer, or 1, the fake's success answer.
int16_t rec(const std::string& name, const std::string& args = "") {
  g_box->calls.push_back(name + "(" + args + ")");
  auto it = g_box->answers.find(name);
  return it != g_box->answers.end() ? it->second : 1;
}
std::string a3(int a, int b, int c) {
  return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c);
}

const HiproApi kFake = {
    [](int16_t p) -> int16_t {
      rec("LoggedIn", std::to_string(p));
      // The answer comes from the box's state rather than the answers map, though the call is
      // still recorded.
      return g_box->logged_in ? 1 : 0;
    },
    [](int16_t p) -> int16_t {
      const int16_t r = rec("Login", std::to_string(p));
      // Only answer 1 logs the box in, so a refused Login leaves it logged out.
      if (r == 1) g_box->logged_in = true;
      return r;
    },
    []() -> int16_t {
      g_box->logged_in = false;
      return rec("Logout");
    },
    [](char* t) -> int16_t {
      // Copies the stored id into the caller's buffer, cut to kHiproTextLen including the
      // terminator.
      std::snprintf(t, kHiproTextLen, "%s", g_box->user_id.c_str());
      return rec("GetHiProUserID");
    },
    [](const char* t) -> int16_t {
      g_box->user_id = t;
      return rec("SetHiProUserID", t);
    },
    [](char* a, char* b, char* c, char* d, char* e) -> int16_t {
      for (char* t : {a, b, d, e}) t[0] = '\0';
      // Only the third text gets a value, the firmware string the back-end parses; the other four
      // are emptied.
      std::snprintf(c, kHiproTextLen, "%s", g_box->firmware.c_str());
      return rec("GetSystemID");
    },
    []() -> int16_t { return rec("SetHIInterfaceToDefault"); },
    [](int16_t v) -> int16_t { return rec("SetEnable50mAbat", std::to_string(v)); },
    [](int16_t v) -> int16_t { return rec("SetEnableIO", std::to_string(v)); },
    [](int16_t v) -> int16_t { return rec("SetSelectedHI", std::to_string(v)); },
    [](int16_t a, int16_t b, int16_t c) -> int16_t { return rec("SetOutput3Specification", a3(a, b, c)); },
    [](int16_t a, int16_t b, int16_t c) -> int16_t { return rec("SetOutput4Specification", a3(a, b, c)); },
    [](int16_t a, int16_t b, int16_t c) -> int16_t { return rec("SetOutput6Specification", a3(a, b, c)); },
    [](int16_t v) -> int16_t { return rec("SetOutputDataLines", std::to_string(v)); },
    [](int16_t v) -> int16_t { return rec("SetInputThresholdVoltage", std::to_string(v)); },
    [](int16_t v) -> int16_t { return rec("SetOutputVoltage", std::to_string(v)); },
    [](int16_t v) -> int16_t { return rec("SetProgrammingVoltage", std::to_string(v)); },
    [](int16_t a, int16_t b) -> int16_t { return rec("SetDSDComSpec", std::to_string(a) + "," + std::to_string(b)); },
    [](int16_t a, int16_t b, int16_t c) -> int16_t { return rec("SetDSDComSpecRO", a3(a, b, c)); },
    [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f, int16_t g, int16_t h,
       uint16_t n, int16_t j) -> int16_t {
      return rec("SetDSDComSpecExt", a3(a, b, c) + "," + a3(d, e, f) + "," + a3(g, h, n) + "," +
                                         std::to_string(j));
    },
    [](int16_t v) -> int16_t { return rec("SetTimingSpec", std::to_string(v)); },
    [](int16_t v) -> int16_t { return rec("LearnCommandSequence", std::to_string(v)); },
    []() -> int16_t { return rec("EndCommandSequence"); },
    [](int16_t v) -> int16_t { return rec("ExecuteCommandSequence", std::to_string(v)); },
    [](int16_t a, int16_t b, int16_t c) -> int16_t { return rec("StartDataOutputAndInput", a3(a, b, c)); },
    [](int16_t v) -> int16_t { return rec("StartDataInput", std::to_string(v)); },
    [](HiproBitStream* r) -> int16_t {
      // Keeps the packed frame bytes, with bit_count rounded up: 80 bits are 10 bytes.
      g_box->frame_seen.assign(r->data, r->data + (r->bit_count + 7) / 8);
      return rec("SetOutputBitStream", std::to_string(r->bit_count));
    },
    [](HiproBitStream* r) -> int16_t {
      const int16_t a = rec("GetInputData", std::to_string(r->bit_count));
      // A set reply_bits replaces the count the caller asked for (0 gives an empty reply). The
      // reply bytes are then filled with 0xA5.
      if (g_box->reply_bits != 0xFFFF) r->bit_count = g_box->reply_bits;
      std::memset(r->data, 0xA5, (r->bit_count + 7) / 8);
      return a;
    },
    [](uint8_t* b) -> int16_t {
      b[0] = g_box->measured;
      return rec("GetMeasuredIOVoltageValue");
    },
};

class HiproSequence : public ::testing::Test {
 protected:
  // The back-end under test uses default options.
  void SetUp() override { g_box = &box; }
  void TearDown() override { g_box = nullptr; }
  FakeBox box;
  HiproBackend hipro{&kFake, HiproOptions{}};
};

// These are the calls open makes when the box's user id differs from the options' id. Defaults are
// set, three sequences (10, 3 and 50) are learned, and the id is written last.
const std::vector<std::string> kSetUp = {
    "SetHIInterfaceToDefault()", "SetEnable50mAbat(1)", "SetOutput4Specification(2,2,0)",
    "SetOutput3Specification(7,7,4)", "SetOutput6Specification(0,2,0)", "SetOutputDataLines(7)",
    "SetInputThresholdVoltage(106)", "SetOutputVoltage(185)", "SetProgrammingVoltage(120)",
    // sequence 10
    "SetDSDComSpec(80,500)", "LearnCommandSequence(10)", "SetOutput4Specification(6,2,4)",
    "SetOutputDataLines(4)", "StartDataOutputAndInput(0,79,1)", "SetOutput4Specification(6,2,4)",
    "SetOutputDataLines(0)", "EndCommandSequence()",
    // sequence 3
    "SetDSDComSpecRO(16,16,200)", "LearnCommandSequence(3)", "SetOutput4Specification(1,1,1)",
    "SetEnableIO(1)", "StartDataOutputAndInput(0,1,1)", "SetOutput4Specification(1,1,1)",
    "SetEnableIO(0)", "EndCommandSequence()",
    // sequence 50
    "LearnCommandSequence(50)", "SetEnableIO(1)", "SetOutput4Specification(6,2,0)",
    "SetOutputDataLines(0)", "StartDataInput(1)", "SetOutput4Specification(6,2,4)",
    "SetOutputDataLines(0)", "EndCommandSequence()", "SetHiProUserID(KVO D1)"};

// Takes the first list by value and appends the second.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(HiproSequence, AlreadyLoggedInIsUsedAsItIs) {
  // A box already logged in is used as it is: one LoggedIn query, with no login, setup or firmware
  // check.
  box.logged_in = true;
  EXPECT_EQ(hipro.open(), 0);
  EXPECT_EQ(box.calls, (std::vector<std::string>{"LoggedIn(99)"}));
}

TEST_F(HiproSequence, NewBoxIsSetUpThenChecked) {
  EXPECT_EQ(hipro.open(), 0);
  // A logged-out box is queried twice and logged in. It is set up because its id is empty, then
  // its firmware is read.
  const auto want = concat(concat({"LoggedIn(99)", "LoggedIn(99)", "Login(99)", "GetHiProUserID()"},
                                  kSetUp),
                           {"GetSystemID()"});
  EXPECT_EQ(box.calls, want);
  EXPECT_EQ(box.user_id, "KVO D1");
}

TEST_F(HiproSequence, BoxOfTheFamilyIsNotSetUpAgain) {
  // The box already carries the default options' id, so setup is skipped.
  box.user_id = "KVO D1";
  EXPECT_EQ(hipro.open(), 0);
  EXPECT_EQ(box.calls, (std::vector<std::string>{"LoggedIn(99)", "LoggedIn(99)", "Login(99)",
                                                 "GetHiProUserID()", "GetSystemID()"}));
}

TEST_F(HiproSequence, OtherFamilysUserIdIsTakenFromOptions) {
  HiproOptions o;
  // A different id in the options makes open rewrite the box's id.
  o.user_id = "RAJ J9";
  HiproBackend other(&kFake, o);
  box.user_id = "KVO D1";
  EXPECT_EQ(other.open(), 0);
  EXPECT_EQ(box.user_id, "RAJ J9");
}

TEST_F(HiproSequence, OldFirmwareIsRefusedEveryTime) {
  box.user_id = "KVO D1";
  box.firmware = "2.0";
  // Firmware 2.0 makes open return 1 with last error 205 and log the box out again.
  EXPECT_EQ(hipro.open(), 1);
  EXPECT_EQ(hipro.last_error(), 205);
  EXPECT_EQ(box.calls.back(), "Logout()");
  EXPECT_FALSE(box.logged_in);
  box.calls.clear();
  EXPECT_EQ(hipro.open(), 1);  // checked again, not silently accepted
  EXPECT_EQ(hipro.last_error(), 205);
  // Calls 0 and 1 are the LoggedIn queries, so Login is repeated here.
  EXPECT_EQ(box.calls[2], "Login(99)");
}

TEST_F(HiproSequence, FirmwareParsingIgnoresTheLocale) {
  EXPECT_DOUBLE_EQ(parse_firmware_version("2.05"), 2.05);
  // Leading spaces are skipped; text with no number, and empty text, give 0.
  EXPECT_DOUBLE_EQ(parse_firmware_version(" 2.1"), 2.1);
  EXPECT_DOUBLE_EQ(parse_firmware_version("abc"), 0.0);
  EXPECT_DOUBLE_EQ(parse_firmware_version(""), 0.0);
  box.user_id = "KVO D1";
  box.firmware = "2.05";
  // 2.05 is refused and 2.1 accepted, so the lower limit lies between them.
  EXPECT_EQ(hipro.open(), 1);
  box.firmware = "2.1";
  EXPECT_EQ(hipro.open(), 0);
}

TEST_F(HiproSequence, RefusedLoginKeepsTheAnswer) {
  box.answers["Login"] = -3;
  // The library's own refusal answer becomes the last error while open returns 1.
  EXPECT_EQ(hipro.open(), 1);
  EXPECT_EQ(hipro.last_error(), -3);
}

TEST_F(HiproSequence, TransferSequence) {
  box.logged_in = true;
  const uint8_t frame[10] = {0x8C, 0x3A};
  uint8_t reply[10] = {};
  Transfer t;
  t.nbits = 80;
  t.packed_frame = frame;
  t.packed_reply = reply;
  // Success returns 0 while last_error keeps the library's answer of 1.
  EXPECT_EQ(hipro.exchange(t), 0);
  EXPECT_EQ(hipro.last_error(), 1);
  // The frame is loaded before voltage, framing and timing are set. Sequence 3 then runs, the
  // reply is read, and IO is switched off last.
  EXPECT_EQ(box.calls, (std::vector<std::string>{
                           "SetEnableIO(1)", "SetOutputBitStream(80)", "SetOutputVoltage(185)",
                           "SetDSDComSpecExt(5,0,0,0,1,1,1,1,80,100)", "SetTimingSpec(184)",
                           "SetEnable50mAbat(1)", "ExecuteCommandSequence(3)",
                           "SetOutput4Specification(7,7,4)", "GetInputData(80)",
                           "SetOutputDataLines(5)", "SetEnableIO(0)"}));
  // The packed frame reaches the library unchanged, and the 0xA5 fill shows all ten reply bytes
  // were copied.
  EXPECT_EQ(box.frame_seen[0], 0x8C);
  EXPECT_EQ(reply[9], 0xA5);
}

TEST_F(HiproSequence, RefusedStepEndsWithEnableIoOff) {
  struct Case { const char* step; int16_t answer; int16_t want; } cases[] = {
      {"SetOutputBitStream", 7, 7}, {"SetDSDComSpecExt", 9, 9}, {"SetTimingSpec", 4, 4},
      {"SetEnable50mAbat", 5, 5}, {"ExecuteCommandSequence", 11, 2}};
  for (const auto& c : cases) {
    // Assigning a fresh FakeBox keeps g_box valid while clearing calls and answers between cases.
    box = FakeBox{};
    box.answers[c.step] = c.answer;
    uint8_t frame[10] = {}, reply[10] = {};
    // This back-end reads only the packed frame, so the bit-element pointer can be null.
    Transfer t{0, 80, frame, nullptr, reply, 0};
    EXPECT_EQ(hipro.exchange(t), c.want) << c.step;
    EXPECT_EQ(hipro.last_error(), c.want) << c.step;
    EXPECT_EQ(box.calls.back(), "SetEnableIO(0)") << c.step;
  }
}

TEST_F(HiproSequence, FailedSequenceCanPassTheLibraryAnswerOn) {
  HiproOptions o;
  // With this option off, sequence 3's answer of 11 is returned as it is.
  o.failed_sequence_is_no_reply = false;
  HiproBackend k450(&kFake, o);
  box.answers["ExecuteCommandSequence"] = 11;
  uint8_t frame[10] = {}, reply[10] = {};
  EXPECT_EQ(k450.exchange(Transfer{0, 80, frame, nullptr, reply, 0}), 11);
}

TEST_F(HiproSequence, EmptyReplyIsNoInstrument) {
  // A reply of 0 bits counts as no instrument: the result is 2, and IO is still switched off.
  box.reply_bits = 0;
  uint8_t frame[10] = {}, reply[10] = {};
  EXPECT_EQ(hipro.exchange(Transfer{0, 80, frame, nullptr, reply, 0}), 2);
  EXPECT_EQ(hipro.last_error(), 2);
  EXPECT_EQ(box.calls.back(), "SetEnableIO(0)");
}

TEST_F(HiproSequence, SideSelectionWaitsAndCloseLogsOut) {
  // Side selection passes the library answer on: 1 gives 0, and 3 comes back as 3.
  EXPECT_EQ(hipro.select_side(1), 0);
  EXPECT_EQ(box.calls, (std::vector<std::string>{"SetSelectedHI(1)"}));
  box.answers["SetSelectedHI"] = 3;
  EXPECT_EQ(hipro.select_side(0), 3);
  const int16_t before = hipro.last_error();
  // close returns 0 after Logout. It keeps Logout's answer of 1 in latest_answer and leaves
  // last_error from the side failure.
  EXPECT_EQ(hipro.close(), 0);
  EXPECT_EQ(hipro.latest_answer(), 1);
  EXPECT_EQ(hipro.last_error(), before);
  EXPECT_EQ(box.calls.back(), "Logout()");
}

TEST_F(HiproSequence, IoVoltagePresence) {
  // (b - 128) * 3 / 128 volts must lie strictly between 0.5 and 2.0.
  struct C { uint8_t b; int16_t want; } cases[] = {
      {128, 0}, {149, 0}, {150, 1}, {180, 1}, {213, 1}, {214, 0}, {0, 0}, {255, 0}};
  for (const auto& c : cases) {
    box.measured = c.b;
    EXPECT_EQ(hipro.io_voltage_present(), c.want) << int(c.b);
  }
}

}  // namespace
}  // namespace dcommon
