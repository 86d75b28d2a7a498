/*
 * Tests the exported Tavix_ functions against a TavixBoxSim box reached through a port map file.
 * The fixture starts the box and lists it as COM7 next to an unrelated COM2. It also captures
 * trace lines through the log hook with tracing on, and points the firmware variable at a missing
 * image so Tavix_Init never flashes. Tests check the request frames the box recorded, the returned
 * values and the captured trace text. TavixUpdate puts the box in boot mode with a valid image to
 * exercise the update path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "TavixXXX/TavixXXX.h"
#include "devsim/tavix_box.h"
#include "serialport/port_map.h"
#include "vbus/vbus.h"

namespace fs = std::filesystem;
using devsim::BoxFault;
using devsim::TavixBoxSim;

namespace {

// Trace lines collected by capture. They are cleared by the fixture and by tests just before the
// calls being checked.
std::vector<std::string> g_lines;
void capture(const char* line, void*) { g_lines.emplace_back(line); }

// Substring match over every captured line.
bool traced(const std::string& text) {
  return std::any_of(g_lines.begin(), g_lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Replaces the port map file, creating its directory first. Tests rewrite it mid-test to change
// what find_port sees.
void write_port_map(const std::string& text) {
  fs::create_directories(fs::path(serialport::port_map_file()).parent_path());
  std::ofstream(serialport::port_map_file()) << text;
}

// Per process: ctest runs the cases of this file side by side.
std::string tmp_dir() {
  const char* t = std::getenv("FADERON_TEST_TMP");
  std::string d = std::string(t ? t : "/tmp") + "/tavix-" + std::to_string(getpid());
  fs::create_directories(d);
  return d;
}

// A 9728-byte image with its version word at offset 136.
std::vector<uint8_t> make_image(uint32_t version) {
  std::vector<uint8_t> img(9728);
  std::mt19937 rng(7);
  for (auto& b : img) b = static_cast<uint8_t>(rng());
  // The version is stored little-endian, matching get32 in load_image. The fixed seed makes every
  // image's other bytes identical.
  for (int i = 0; i < 4; ++i) img[136 + i] = static_cast<uint8_t>(version >> (8 * i));
  return img;
}

// Each call overwrites the same path, so successive images replace each other.
std::string write_image(const std::vector<uint8_t>& img) {
  std::string path = tmp_dir() + "/tavix301.img";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(img.data()),
                                              static_cast<std::streamsize>(img.size()));
  return path;
}

class Tavix : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (tmp_dir() + "/config").c_str(), 1);
    ASSERT_TRUE(box.start());
    write_port_map("COM2 = /dev/null\nCOM7 = " + box.port_path() + " | Tavix-301 Programming Box\n");
    g_lines.clear();
    Tavix_SetLogHook(capture, nullptr);
    Tavix_SetDebugFlags(1);
    // A missing image: load_image returns nothing, and any update step is skipped.
    setenv("FADERON_TAVIX_FIRMWARE", (tmp_dir() + "/none.img").c_str(), 1);
  }
  void TearDown() override {
    // link() lives for the whole process, so each test closes the port and turns all flags off for
    // the next one.
    Tavix_Close();
    Tavix_SetDebugFlags(0);
    box.stop();
  }
  // Starts with the application running, then clears recorded requests and trace lines. last_frame
  // and traced then see only the test's own calls.
  void init_app() {
    ASSERT_EQ(Tavix_Init(), noError);
    box.clear_requests();
    g_lines.clear();
  }
  std::vector<uint8_t> last_frame() {
    auto r = box.requests();
    return r.empty() ? std::vector<uint8_t>{} : r.back().frame;
  }
  TavixBoxSim box;
};

TEST_F(Tavix, PortDiscoveryAndOpenFailures) {
  int16_t com = 0;
  EXPECT_EQ(Tavix_CommGetPort(&com), noError);
  EXPECT_EQ(com, 7);

  // Two boxes: the first listed one is used.
  write_port_map("COM3 = /dev/null | Tavix-301 A\nCOM7 = " + box.port_path() + " | Tavix-301 B\n");
  EXPECT_EQ(Tavix_CommGetPort(&com), noError);
  EXPECT_EQ(com, 3);
  EXPECT_EQ(Tavix_Init(), errTavixOpen);  // not a serial device
  EXPECT_TRUE(traced("Unable to open com port"));

  // No friendly name contains "Tavix-301", so find_port returns -1: CommGetPort gives errTavixComm
  // and Init gives errTavixOpen.
  write_port_map("COM1 = /dev/ttyS0 | Some Modem\n");
  EXPECT_EQ(Tavix_CommGetPort(&com), errTavixComm);
  EXPECT_EQ(Tavix_Init(), errTavixOpen);

  // The port is the line's COM number, whatever the device name spells.
  write_port_map("COM9 = /dev/null\nCOM7 = " + box.port_path() + " | Tavix-301 (COM9) box\n");
  EXPECT_EQ(Tavix_CommGetPort(&com), noError);
  EXPECT_EQ(com, 7);
  EXPECT_EQ(Tavix_Init(), noError);
  // Exactly one query ('e' is the query class): the box answered as a running application, so no
  // boot commands followed.
  EXPECT_EQ(box.count('e', 0), 1);
}

TEST_F(Tavix, InitWithRunningApplicationQueriesOnce) {
  ASSERT_EQ(Tavix_Init(), noError);
  // With the application running, Init sends only the query.
  EXPECT_EQ(box.requests().size(), 1u);
  EXPECT_EQ(box.count('e', 0), 1);
  // The trace shows each export entered and left, then a blank line.
  EXPECT_EQ(g_lines.front(), "- > Tavix_Init");
  EXPECT_TRUE(traced("- - > Tavix_Query"));
  EXPECT_TRUE(traced("- - < Tavix_Query  (returned noError)"));
  ASSERT_GE(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[g_lines.size() - 2], "- < Tavix_Init  (returned noError)");
  EXPECT_EQ(g_lines.back(), "");
}

TEST_F(Tavix, RequestFramesWithAndWithoutData) {
  init_app();
  ASSERT_EQ(Tavix_TestMode(), noError);
  // A frame with no data: SOH, class 'o', command 0, zero byte, length 0 0 and EOH, with no EOD.
  EXPECT_EQ(last_frame(), (std::vector<uint8_t>{0xA6, 'o', 0, 0, 0, 0, 0xA7}));
  TavixI2CParams ip{0x1234, 10000, 0x0056};
  ASSERT_EQ(Tavix_I2CSetParams(&ip), noError);
  // 10000 ohms gives pull-up code 1, and setting1 and setting3 keep only their low bytes 0x34 and
  // 0x56. The 3 data bytes are followed by EOD.
  EXPECT_EQ(last_frame(), (std::vector<uint8_t>{0xA6, 'z', 1, 0, 3, 0, 0xA7, 0x34, 1, 0x56, 0xA8}));
  const uint8_t data[] = {9, 8, 7};
  // The frame length is 7: the 4 address and length bytes plus 3 data bytes.
  ASSERT_EQ(Tavix_WriteRAM(0x0102, 3, data), noError);
  EXPECT_EQ(last_frame(),
            (std::vector<uint8_t>{0xA6, 'n', 0, 0, 7, 0, 0xA7, 2, 1, 3, 0, 9, 8, 7, 0xA8}));
  uint8_t back[3] = {};
  ASSERT_EQ(Tavix_ReadRAM(0x0102, 3, back), noError);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(data, data + 3));
}

struct AnswerCase {
  const char* name;
  BoxFault fault;
  int param;
  int expected;
  const char* trace;
};

// Names each case in test output instead of printing its bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class TavixAnswers : public Tavix, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(TavixAnswers, GetParamsAnswerChecks) {
  const AnswerCase& c = GetParam();
  init_app();
  // Arms c.fault, with c.param, for the GetParams request (class 'j', command 0).
  box.inject(c.fault, 'j', 0, 1, c.param);
  // The -1 sentinels show whether a failed call wrote any field.
  TavixParams p{-1, -1, -1, -1, -1, -1};
  EXPECT_EQ(Tavix_GetParams(&p), c.expected) << c.name;
  if (c.expected != noError) {
    // Output left as it was.
    EXPECT_EQ(p.mode, -1);
    EXPECT_EQ(p.voltage4_mv, -1);
    EXPECT_EQ(p.transfer_delay_ms, -1);
  }
  if (*c.trace) {
    EXPECT_TRUE(traced(c.trace)) << c.name;
  }
  // The next exchange starts afresh.
  EXPECT_EQ(Tavix_GetParams(&p), noError) << c.name;
  // 1301 mV is what code 136 converts to, so the following exchange parsed a full answer.
  EXPECT_EQ(p.voltage1_mv, 1301);
}

// "late" stays within the 500 ms default time-out. In "data missing" the header arrives but the 5
// data bytes never do, so read_answer returns errTavixComm rather than a time-out. In "other
// status, no data" the length check fails before the status is looked at, giving errTavixBadData.
INSTANTIATE_TEST_SUITE_P(
    Faults, TavixAnswers,
    ::testing::Values(
        AnswerCase{"silence", BoxFault::Silence, 0, errTavixCommTimeout, "Timeout error in response"},
        AnswerCase{"late", BoxFault::Late, 100, noError, ""},
        AnswerCase{"bad start", BoxFault::BadStart, 0, errTavixBadData, "Bad SOH byte in response"},
        AnswerCase{"wrong class", BoxFault::WrongClass, 0, errTavixBadData,
                   "Bad command type in response (expected 106, received 107)"},
        AnswerCase{"bad end of header", BoxFault::BadEndOfHeader, 0, errTavixBadData, "Bad EOH byte"},
        AnswerCase{"bad end of data", BoxFault::BadEndOfData, 0, errTavixBadData, "EOD error"},
        AnswerCase{"nak", BoxFault::Nak, 0, errTavixTaskFailure, "Received NAK response to command"},
        AnswerCase{"nak with data", BoxFault::NakWithData, 0, errTavixTaskFailure, "Received NAK response"},
        AnswerCase{"other status, no data", BoxFault::Nak, 1, errTavixBadData,
                   "Wrong number of data bytes in response (expected 5, received 0)"},
        AnswerCase{"wrong length", BoxFault::WrongLength, 0, errTavixBadData, "Wrong number of data bytes"},
        AnswerCase{"noise before answer", BoxFault::Noise, 4, errTavixBadData, "Bad SOH byte"},
        AnswerCase{"data missing", BoxFault::Truncated, 0, errTavixComm, "5 chars expected, 0 chars received"}),
    [](const auto& info) {
      // Test names may not contain spaces or commas.
      std::string s = info.param.name;
      std::replace(s.begin(), s.end(), ' ', '_');
      std::replace(s.begin(), s.end(), ',', '_');
      return s;
    });

TEST_F(Tavix, NakOnCommandWithoutDataAndOtherStatus) {
  init_app();
  // 0xA0 is kNAK. 0x01 with the expected zero length reaches the branch for other nonzero status,
  // which also yields errTavixTaskFailure.
  box.inject(BoxFault::Nak, 'o', 0, 1, 0xA0);
  EXPECT_EQ(Tavix_TestMode(), errTavixTaskFailure);
  box.inject(BoxFault::Nak, 'o', 0, 1, 0x01);
  EXPECT_EQ(Tavix_TestMode(), errTavixTaskFailure);
  EXPECT_TRUE(traced("Received NAK"));
}

TEST_F(Tavix, TimingFlagWatchesALateAnswer) {
  init_app();
  Tavix_SetDebugFlags(1 | 2);
  // An answer 800 ms late misses the 500 ms time-out. With the timing flag, read_bytes keeps
  // watching up to 2500 ms and reports the time-out as too short. The late answer is then purged,
  // so the second call gets a fresh, timely answer.
  box.inject(BoxFault::Late, 'o', 0, 1, 800);
  EXPECT_EQ(Tavix_TestMode(), errTavixCommTimeout);
  EXPECT_TRUE(traced("Timeout too short: Was 500 ms, required"));
  EXPECT_EQ(Tavix_TestMode(), noError);
  EXPECT_TRUE(traced("Timeout OK: Was 500 ms"));
}

TEST_F(Tavix, NoiseBeforeRequestIsPurged) {
  init_app();
  // The noise holds kSOH and the GetParams class byte. send_frame's purge removes it, so only the
  // real answer is parsed.
  box.send_noise({1, 2, 3, 0xA6, 0x6A});
  // The noise waits on the port when the request begins.
  for (int i = 0; i < 5000 && !box.unread_on_port(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  TavixParams p{};
  EXPECT_EQ(Tavix_GetParams(&p), noError);
}

TEST_F(Tavix, ClosedPortIsNotWatchedForAnAnswer) {
  init_app();
  Tavix_Close();
  // Flags 3 turn on trace and timing, so the extra watch would trace "Timeout - Waited" if it ran
  // on the closed port.
  Tavix_SetDebugFlags(3);
  g_lines.clear();
  EXPECT_EQ(Tavix_TestMode(), errTavixCommTimeout);
  EXPECT_TRUE(traced("7 chars expected, 0 chars received"));
  EXPECT_FALSE(traced("Timeout - Waited"));  // nothing can come: no wait on the dead port
}

TEST_F(Tavix, FailingExportIsReportedThroughTheHookWithoutTrace) {
  init_app();
  // Only report_fail is on: no trace lines, just one report line.
  Tavix_SetDebugFlags(8);
  g_lines.clear();
  box.inject(BoxFault::Nak, 'o');
  EXPECT_EQ(Tavix_TestMode(), errTavixTaskFailure);
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0], "Function Tavix_TestMode returned errTavixTaskFailure");
}

TEST_F(Tavix, VoltageCodes) {
  init_app();
  // Worked codes: 1300 mV gives 136 and 700 mV gives 73. Reading back gives 1301 and 698, and the
  // delay of 3 comes from link().
  TavixParams p{0, 1300, 1300, 1300, 700, 3};
  ASSERT_EQ(Tavix_SetParams(&p), noError);
  EXPECT_EQ(box.mode_codes(), (std::array<uint8_t, 5>{0, 136, 136, 136, 73}));
  TavixParams back{};
  ASSERT_EQ(Tavix_GetParams(&back), noError);
  EXPECT_EQ(back.voltage1_mv, 1301);
  EXPECT_EQ(back.voltage4_mv, 698);
  EXPECT_EQ(back.transfer_delay_ms, 3);

  // Mode 0x102 is sent as 2. 3000 and -5 both clamp to 2430, giving code 254, and 0 gives 0.
  TavixParams q{0x102, 3000, -5, 2430, 0, 0};
  ASSERT_EQ(Tavix_SetParams(&q), noError);
  EXPECT_EQ(box.mode_codes(), (std::array<uint8_t, 5>{2, 254, 254, 254, 0}));
  // Init resets the transfer delay.
  ASSERT_EQ(Tavix_Init(), noError);
  ASSERT_EQ(Tavix_GetParams(&back), noError);
  EXPECT_EQ(back.transfer_delay_ms, 0);
}

TEST_F(Tavix, PullUpCodes) {
  init_app();
  // Checks both sides of each threshold in ohms_to_code.
  const std::pair<uint16_t, uint8_t> cases[] = {
      {10000, 1}, {17999, 1}, {18000, 0}, {33000, 0}, {1799, 3}, {1800, 2}, {5699, 2}, {5700, 1}};
  for (auto [ohms, code] : cases) {
    // setting2 0x1FF is sent as its low byte 0xFF.
    TavixDSDParams p{ohms, 0x1FF};
    ASSERT_EQ(Tavix_DSDSetParams(&p), noError);
    EXPECT_EQ(box.requests().back().data, (std::vector<uint8_t>{code, 0xFF})) << ohms;
  }
  // Code 7 falls to the default 1000 ohms.
  const std::pair<uint8_t, uint16_t> back[] = {{0, 33000}, {1, 10000}, {2, 3300}, {3, 1000}, {7, 1000}};
  for (auto [code, ohms] : back) {
    box.set_dsd_params(code, 0x42);
    TavixDSDParams p{};
    ASSERT_EQ(Tavix_DSDGetParams(&p), noError);
    EXPECT_EQ(p.pullup_ohms, ohms);
    EXPECT_EQ(p.setting2, 0x42);
  }
  box.inject(BoxFault::Nak, 'x', 2);
  // After a NAK the fields keep their prior values.
  TavixDSDParams keep{1234, 5};
  EXPECT_EQ(Tavix_DSDGetParams(&keep), errTavixTaskFailure);
  EXPECT_EQ(keep.pullup_ohms, 1234);
}

TEST_F(Tavix, DsdReadSixteenOutSixtyFourIn) {
  init_app();
  // The responder gets the sent bits and the total count, and fills all total answer bits plus the
  // status that Tavix_DSDRead unpacks.
  box.set_dsd_responder([](const std::vector<uint8_t>& out, size_t total, std::vector<uint8_t>& in,
                           uint16_t& status) {
    in = out;
    // The instrument answers 64 bits: 0xC3 repeated.
    for (size_t i = out.size(); i < total; ++i) in.push_back((0xC3 >> (7 - i % 8)) & 1);
    status = 0x1234;
  });
  uint16_t timing = 0;
  // Timing is read first, so transfer_timeout uses the box's 20 rather than 0.
  ASSERT_EQ(Tavix_DSDGetTiming(&timing), noError);
  EXPECT_EQ(timing, 20);
  uint8_t out_bits[16];
  for (int i = 0; i < 16; ++i) out_bits[i] = (0xA55A >> (15 - i)) & 1;
  uint8_t in_bits[80];
  std::fill(std::begin(in_bits), std::end(in_bits), 9);
  uint16_t status = 0;
  ASSERT_EQ(Tavix_DSDRead(out_bits, 16, in_bits, 64, &status), noError);
  const auto req = box.requests().back();
  EXPECT_EQ(req.cls, 'x');
  EXPECT_EQ(req.cmd, 10);
  // 16 0 is n_out, 16 its low byte, 80 0 the total, and A5 5A the packed 0xA55A.
  EXPECT_EQ(req.data, (std::vector<uint8_t>{16, 0, 16, 80, 0, 0xA5, 0x5A}));
  EXPECT_EQ(status, 0x1234);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(in_bits[i], out_bits[i]) << i;
  for (int i = 16; i < 80; ++i) EXPECT_EQ(in_bits[i], (0xC3 >> (7 - i % 8)) & 1) << i;

  // A bit value other than 0 or 1 is refused before any traffic.
  box.clear_requests();
  out_bits[3] = 2;
  EXPECT_EQ(Tavix_DSDRead(out_bits, 16, in_bits, 64, &status), errTavixParam);
  EXPECT_TRUE(box.requests().empty());

  // On failure the outputs stay as they were.
  out_bits[3] = 0;
  std::fill(std::begin(in_bits), std::end(in_bits), 9);
  status = 0x7777;
  // Breaks the EOD of the next transfer, command 10 under class 'x'.
  box.inject(BoxFault::BadEndOfData, 'x', 10);
  EXPECT_EQ(Tavix_DSDRead(out_bits, 16, in_bits, 64, &status), errTavixBadData);
  EXPECT_EQ(status, 0x7777);
  EXPECT_EQ(in_bits[0], 9);
}

TEST_F(Tavix, DsdReadReachesTheAidOnTheSelectedSide) {
  ASSERT_EQ(vbus_configure(""), 0);
  ASSERT_EQ(vbus_attach_test_aid(1, 0x5A, 8), 0);
  const uint16_t words[4] = {0x1234, 0xBEEF, 0, 0xFFFF};
  vbus_test_aid_set_words(1, words, 4);
  init_app();
  TavixParams p{1, 1300, 1300, 1300, 700, 0};  // mode 1: the right side
  ASSERT_EQ(Tavix_SetParams(&p), noError);
  uint8_t out[16] = {0, 0, 0, 0, 0, 1, 0, 0};  // a read command, first 16 bits
  uint8_t in[80];
  uint16_t status = 1;
  uint16_t t = 0;
  // Timing is read so the transfer's time-out includes the bit time.
  ASSERT_EQ(Tavix_DSDGetTiming(&t), noError);
  ASSERT_EQ(Tavix_DSDRead(out, 16, in, 64, &status), noError);
  ASSERT_EQ(vbus_test_aid_frame_count(1), 1u);
  uint8_t frame[80] = {};
  ASSERT_EQ(vbus_test_aid_frame(1, 0, frame, sizeof frame), 80u);
  EXPECT_EQ(std::vector<uint8_t>(frame, frame + 16), std::vector<uint8_t>(out, out + 16));
  const uint8_t head[8] = {1, 1, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(std::vector<uint8_t>(in, in + 8), std::vector<uint8_t>(head, head + 8));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(in[8 + i], (0x5A >> i) & 1) << i;  // marker, LSB first
  // Side 0 recorded no frame, so the transfer went only to side 1.
  EXPECT_EQ(vbus_test_aid_frame_count(0), 0u);
  vbus_configure("");
}

TEST_F(Tavix, DsdWriteSendsWholeCountTwice) {
  init_app();
  std::vector<uint8_t> bits(20, 1);
  uint16_t status = 1;
  ASSERT_EQ(Tavix_DSDWrite(bits.data(), 12, 8, &status), noError);
  // 20 is the total in both 16-bit fields, 12 the low byte of n, and the twenty ones pack to FF FF
  // F0.
  EXPECT_EQ(box.requests().back().data, (std::vector<uint8_t>{20, 0, 12, 20, 0, 0xFF, 0xFF, 0xF0}));
  EXPECT_EQ(status, 0);
}

TEST_F(Tavix, DsdTimingZeroFails) {
  init_app();
  box.set_dsd_timing(0);
  uint16_t timing = 5;
  EXPECT_EQ(Tavix_DSDGetTiming(&timing), errTavixTaskFailure);
  EXPECT_EQ(timing, 0);
  // An output of 0 gives 7 whatever the exchange gave; a failed exchange otherwise keeps
  // its own result.
  box.set_dsd_timing(40);
  // Cases: success stores 40. A failed exchange with 0 in the output gives errTavixTaskFailure. A
  // failed exchange with 33 keeps errTavixBadData and leaves 33.
  struct Case { bool fail; uint16_t before; int result; uint16_t after; };
  for (const Case& c : {Case{false, 0, noError, 40}, Case{true, 0, errTavixTaskFailure, 0},
                        Case{true, 33, errTavixBadData, 33}}) {
    if (c.fail) box.inject(BoxFault::BadStart, 'x', 11);
    timing = c.before;
    EXPECT_EQ(Tavix_DSDGetTiming(&timing), c.result) << c.fail << " " << c.before;
    EXPECT_EQ(timing, c.after);
  }
  uint8_t connected = 7;
  ASSERT_EQ(Tavix_DSDConnectionStatus(&connected), noError);
  EXPECT_EQ(connected, 1);
  // The trace uses the name Tavix_ConnectionStatus, not the export's own name.
  EXPECT_TRUE(traced("> Tavix_ConnectionStatus"));
}

TEST_F(Tavix, I2CAndSsi) {
  init_app();
  const uint8_t data[] = {0x11, 0x22, 0x33};
  ASSERT_EQ(Tavix_I2CWrite(0x50, data, 3), noError);
  // 0x50 shifted gives A0, followed by length 3 0 and the data.
  EXPECT_EQ(box.requests().back().data, (std::vector<uint8_t>{0xA0, 3, 0, 0x11, 0x22, 0x33}));
  uint8_t buf[3] = {};
  ASSERT_EQ(Tavix_I2CRead(0x50, buf, 3), noError);
  // A read carries the number of bytes wanted.
  EXPECT_EQ(box.requests().back().data, (std::vector<uint8_t>{0xA1, 3, 0}));
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 3), std::vector<uint8_t>(data, data + 3));
  EXPECT_TRUE(traced("- - > Tavix_I2CWriteRead"));

  ASSERT_EQ(Tavix_I2CMemoryWrite(0x51, 0x0200, data, 3), noError);
  EXPECT_EQ(box.requests().back().data,
            (std::vector<uint8_t>{0xA2, 0x00, 0x02, 3, 0, 0x11, 0x22, 0x33}));
  uint8_t mem[2] = {};
  ASSERT_EQ(Tavix_I2CMemoryRead(0x51, 0x0201, mem, 2), noError);
  // Reading one byte past the written address returns the second and third bytes written, so the
  // box keeps device memory by address.
  EXPECT_EQ(mem[0], 0x22);
  EXPECT_EQ(mem[1], 0x33);

  ASSERT_EQ(Tavix_SSIMemoryWrite(0x10, 0x0004, data, 3), noError);
  // 0x20 is 0x10 shifted with the write bit clear, followed by operation 2, address 4 0, length 3
  // 0 and the data.
  EXPECT_EQ(box.requests().back().data,
            (std::vector<uint8_t>{0x20, 2, 4, 0, 3, 0, 0x11, 0x22, 0x33}));
  ASSERT_EQ(Tavix_SSIMemoryRead(0x10, 0x0005, mem, 2), noError);
  EXPECT_EQ(mem[0], 0x22);
  uint8_t id = 0;
  ASSERT_EQ(Tavix_SSIGetID(0x10, &id), noError);
  // Read bit set, operation 5, address 0 and length 2; the answer is a single byte.
  EXPECT_EQ(box.requests().back().data, (std::vector<uint8_t>{0x21, 5, 0, 0, 2, 0}));
  EXPECT_EQ(id, 0x5A);
  box.inject(BoxFault::Nak, 'z', 12);
  id = 3;
  EXPECT_EQ(Tavix_SSIGetID(0x10, &id), errTavixTaskFailure);
  EXPECT_EQ(id, 3);
}

TEST_F(Tavix, StatusReportsHeaderWords) {
  init_app();
  TavixStatus s{};
  ASSERT_EQ(Tavix_GetStatus(&s), noError);
  EXPECT_EQ(s.mode, 'A');
  // Words 1 and 2 come from header bytes 4..11, and app_version from bytes 12..15.
  EXPECT_EQ(s.header_word1, 0x11111111u);
  EXPECT_EQ(s.header_word2, 0x22222222u);
  EXPECT_EQ(s.app_version, 0x00010001u);
  EXPECT_TRUE(traced("> Tavix_Status"));
}

TEST_F(Tavix, StatusWithAFailedModeQueryFails) {
  init_app();
  box.inject(BoxFault::Nak, 'e', 0);
  TavixStatus s{};
  EXPECT_EQ(Tavix_GetStatus(&s), errTavixTaskFailure);
  // The mode stays 0 because the query failed.
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(s.app_version, 0x00010001u);  // the header read still fills its fields
  ASSERT_EQ(Tavix_GetStatus(&s), noError);
  EXPECT_EQ(s.mode, 'A');
}

TEST_F(Tavix, DriverOpenSequence) {
  ASSERT_EQ(Tavix_Init(), noError);
  TavixParams p{};
  ASSERT_EQ(Tavix_GetParams(&p), noError);
  p.mode = 0;
  p.voltage1_mv = p.voltage2_mv = p.voltage3_mv = 1300;
  p.voltage4_mv = 700;
  ASSERT_EQ(Tavix_SetParams(&p), noError);
  ASSERT_EQ(Tavix_DSDSetParamDefaults(), noError);
  ASSERT_EQ(Tavix_DSDInit(), noError);
  TavixDSDParams d{};
  ASSERT_EQ(Tavix_DSDGetParams(&d), noError);
  d.pullup_ohms = 10000;
  ASSERT_EQ(Tavix_DSDSetParams(&d), noError);
  uint16_t t = 0, status = 0;
  ASSERT_EQ(Tavix_DSDGetTiming(&t), noError);
  uint8_t out[16] = {1, 0, 1}, in[16];
  ASSERT_EQ(Tavix_DSDRead(out, 16, in, 0, &status), noError);
  // 16 bits out and none in, so the total is 16; out {1,0,1,...} packs to A0 00.
  EXPECT_EQ(box.requests().back().data, (std::vector<uint8_t>{16, 0, 16, 16, 0, 0xA0, 0x00}));
  EXPECT_EQ(Tavix_Close(), noError);
  // A second Close, with the port already closed, still returns noError.
  EXPECT_EQ(Tavix_Close(), noError);
}

// Firmware update through the boot loader.
class TavixUpdate : public Tavix {
 protected:
  void SetUp() override {
    Tavix::SetUp();
    image = make_image(0x00010001);
    setenv("FADERON_TAVIX_FIRMWARE", write_image(image).c_str(), 1);
    box.set_boot_mode(true);
  }
  std::vector<uint8_t> image;
};

TEST_F(TavixUpdate, CurrentVersionIsNotRewritten) {
  // Marker set and version equal to the image's, so nothing is flashed and the application is only
  // started.
  box.set_header(0xDEADBEEF, 1, 2, 0x00010001);
  ASSERT_EQ(Tavix_Init(), noError);
  EXPECT_TRUE(traced("Not updating flash"));
  EXPECT_EQ(box.count('f', 'E') + box.count('f', 'W') + box.count('f', 'R'), 0);
  EXPECT_EQ(box.count('f', 'A'), 1);
  EXPECT_EQ(box.mode(), 'A');
}

TEST_F(TavixUpdate, OldVersionIsUpdatedAndVerified) {
  box.set_header(0xDEADBEEF, 0xAAAA5555, 0x12345678, 0x00010000);
  ASSERT_EQ(Tavix_Init(), noError);
  EXPECT_TRUE(traced("Flash has old version"));
  EXPECT_FALSE(traced("Flash not flagged as valid"));
  EXPECT_TRUE(traced("Application update successful"));
  // 38 = 9728 / 256 pages, each handled once.
  EXPECT_EQ(box.count('f', 'E'), 38);
  EXPECT_EQ(box.count('f', 'W'), 38);
  EXPECT_EQ(box.count('f', 'R'), 38);
  EXPECT_EQ(box.flash(0, 9728), image);
  // Words 1 and 2 survive from the old header; only the marker and version were rewritten.
  EXPECT_EQ(box.header(), (std::array<uint32_t, 4>{0xDEADBEEF, 0xAAAA5555, 0x12345678, 0x00010001}));
  EXPECT_EQ(box.mode(), 'A');
  // The marker was cleared first, with a 4-byte header write.
  auto reqs = box.requests();
  auto first_w = std::find_if(reqs.begin(), reqs.end(),
                              [](const devsim::BoxRequest& r) { return r.cls == 'f' && r.cmd == 'w'; });
  ASSERT_NE(first_w, reqs.end());
  // Address 0 0, length 4 0, then four zero bytes: the cleared marker.
  EXPECT_EQ(first_w->data, (std::vector<uint8_t>{0, 0, 4, 0, 0, 0, 0, 0}));
}

TEST_F(TavixUpdate, BlankHeaderIsUpdated) {
  // An all-0xFF header triggers both update reasons.
  box.set_header(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
  ASSERT_EQ(Tavix_Init(), noError);
  EXPECT_TRUE(traced("Flash not flagged as valid"));
  EXPECT_TRUE(traced("EEPROM never written"));
  EXPECT_FALSE(traced("Flash has old version"));
  EXPECT_EQ(box.header()[3], 0x00010001u);
}

TEST_F(TavixUpdate, VersionWordFFFFIsOnlyOld) {
  // Only the whole word 0xFFFFFFFF means a header never written.
  box.set_header(0xDEADBEEF, 0, 0, 0x0000FFFF);
  ASSERT_EQ(Tavix_Init(), noError);
  EXPECT_FALSE(traced("EEPROM never written"));
  EXPECT_TRUE(traced("Flash has old version"));
}

TEST_F(TavixUpdate, ReadBackMismatchFailsTwiceAndClosesThePort) {
  box.set_header(0xDEADBEEF, 1, 2, 0x00010000);
  // This offset is the last byte of page 37, the final page. Every page is erased and written
  // before verification fails.
  box.corrupt_flash_readback(37 * 256 + 255);
  EXPECT_EQ(Tavix_Init(), errTavixReload);
  EXPECT_TRUE(traced("Flash verification failed"));
  // 76 = 2 x 38, because Tavix_Init retries the update once.
  EXPECT_EQ(box.count('f', 'E'), 76);  // the whole update was tried twice
  EXPECT_EQ(box.header()[0], 0u);      // marker left cleared
  EXPECT_EQ(box.count('f', 'A'), 0);
  EXPECT_EQ(box.mode(), 'B');
  // The port was closed: the next call cannot reach the box.
  EXPECT_EQ(Tavix_TestMode(), errTavixCommTimeout);
}

TEST_F(TavixUpdate, BootLoaderFaultAbortsTheStep) {
  box.set_header(0xDEADBEEF, 1, 2, 0x00010000);
  // Init returns errTavixReload only if both attempts fail, so the injected write refusal must
  // reach each attempt.
  box.inject(BoxFault::Nak, 'f', 'W', 2);
  EXPECT_EQ(Tavix_Init(), errTavixReload);
  EXPECT_TRUE(traced("Could not write flash"));
}

// An image that is no application is refused before anything is erased.
TEST_F(TavixUpdate, InvalidImageIsNeverFlashed) {
  box.set_header(0xDEADBEEF, 1, 2, 0x00000001);
  std::vector<uint8_t> short_image = make_image(0x00010001);
  short_image.pop_back();
  // The bad images: one byte short, version words 0, 0xFFFF and 0xFFFFFFFF, and an all-0xFF image
  // whose version word reads 0xFFFFFFFF.
  for (const auto& bad : {short_image, make_image(0), make_image(0xFFFF), make_image(0xFFFFFFFF),
                          std::vector<uint8_t>(9728, 0xFF)}) {
    setenv("FADERON_TAVIX_FIRMWARE", write_image(bad).c_str(), 1);
    // Boot mode is re-armed each round because the previous Init started the application. The
    // Close at the end of the round makes the next Init reopen the port.
    box.set_boot_mode(true);
    box.clear_requests();
    g_lines.clear();
    ASSERT_EQ(Tavix_Init(), noError);  // the valid application is started as it is
    EXPECT_TRUE(traced("update skipped"));
    EXPECT_EQ(box.count('f', 'E') + box.count('f', 'W') + box.count('f', 'w'), 0);
    EXPECT_EQ(box.header()[3], 0x00000001u);
    EXPECT_EQ(box.mode(), 'A');
    Tavix_Close();
  }
}

TEST_F(TavixUpdate, NoImageSkipsTheUpdate) {
  setenv("FADERON_TAVIX_FIRMWARE", (tmp_dir() + "/missing.img").c_str(), 1);
  box.set_header(0xDEADBEEF, 1, 2, 0x00000001);
  ASSERT_EQ(Tavix_Init(), noError);  // the valid application is started as it is
  EXPECT_TRUE(traced("update skipped"));
  EXPECT_EQ(box.count('f', 'E'), 0);
  EXPECT_EQ(box.mode(), 'A');

  // Without an image and without a valid application there is nothing to run.
  Tavix_Close();
  box.set_boot_mode(true);
  // With marker 0, boot_run_app refuses to start, and Tavix_Init closes the port and returns
  // errTavixTaskFailure.
  box.set_header(0, 1, 2, 0x00000001);
  EXPECT_EQ(Tavix_Init(), errTavixTaskFailure);
}

}  // namespace
