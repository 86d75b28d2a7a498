// Every back-end against the virtual bus with the scripted test aid, through the box
// stand-ins, with the faults the bus can inject.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "bus_fixture.h"
#include "sysclock/clock.h"

namespace dcommon {
namespace {

using namespace testing_bus;

// BackendOnBus runs the same checks against each interface in the list below. Each test configures
// the bus, attaches test aids, opens the link and selects side 1. The Backends fixture covers
// opening, side selection and exchanges box by box. vbus_fail_box_step makes a named box step
// fail, so it must be called before the call that reaches that step. The checks confirm that each
// failure reaches the caller's result and last_error as expected. TearDown clears the bus
// configuration so each test starts from a bare bus.
struct Iface {
  const char* name;
  int16_t number;
  uint16_t status_bits;  // bits of the status exchange on this interface
  int16_t no_reply;      // result when the aid does not answer
};

// Lets gtest show the parameter by its name in failure messages.
void PrintTo(const Iface& i, std::ostream* os) { *os << i.name; }

class BackendOnBus : public ::testing::TestWithParam<Iface> {
 protected:
  void SetUp() override {
    ASSERT_EQ(vbus_configure("boxes=all;cardport=3"), 0);
    ASSERT_EQ(vbus_attach_test_aid(0, 93, 8), 0);
    ASSERT_EQ(vbus_attach_test_aid(1, 93, 8), 0);
    link.set_extension_path(bin_path("libfaderon_test_extension.so").c_str());
    link.set_interface(GetParam().number);
    ASSERT_EQ(link.open(), 0);
    // Side 1 is selected so that tests can check that side 0 saw nothing.
    link.set_side(1);
    ASSERT_EQ(link.select_side(), 0);
    // Counters are reset after opening, so only the test's own frames are counted.
    vbus_reset_counters();
  }
  void TearDown() override {
    link.close();
    vbus_configure("");
  }
  Link link{bus_link_config()};
};

TEST_P(BackendOnBus, StatusExchangeNamesTheFamily) {
  // One exchange of status_bits bits in each direction, ending in 1300 for the attached test aid.
  EXPECT_EQ(status_exchange(link, GetParam().status_bits), 1300);
  VbusCounters c{};
  vbus_counters(&c);
  EXPECT_EQ(c.frames, 1u);
  EXPECT_EQ(c.bits_out, GetParam().status_bits);
  EXPECT_EQ(c.bits_in, GetParam().status_bits);
  EXPECT_EQ(vbus_test_aid_frame_count(1), 1u);  // the selected side got it
  EXPECT_EQ(vbus_test_aid_frame_count(0), 0u);
}

TEST_P(BackendOnBus, FrameArrivesBitForBit) {
  std::vector<uint8_t> reply;
  // The header is built into 80 bits; frame 0 recorded by the aid must match a locally built copy
  // bit for bit.
  ASSERT_EQ(exchange_header(link, 80, 1, 3, 92, reply), 0);
  std::vector<uint8_t> got(80);
  ASSERT_EQ(vbus_test_aid_frame(1, 0, got.data(), got.size()), 80u);
  std::vector<uint8_t> want(80, 0);
  write_header(kScheme, want.data(), 1, 3, 92);
  EXPECT_EQ(got, want);
  EXPECT_EQ(check_reply_header(kScheme, reply.data()), 0);
}

TEST_P(BackendOnBus, NoReply) {
  vbus_fault_no_reply(1, 0);
  // The expected result depends on the interface: 16 for noahlink and 2 for the others.
  EXPECT_EQ(status_exchange(link, GetParam().status_bits), GetParam().no_reply);
}

TEST_P(BackendOnBus, WrongChecksumWordIsCaught) {
  // A two-page read whose last word carries the sum of the others, as the drivers keep it.
  const uint16_t words[4] = {0x1111, 0x2222, 0x3333, static_cast<uint16_t>(0x1111 + 0x2222 + 0x3333)};
  vbus_test_aid_set_words(1, words, 4);
  vbus_fault_corrupt_word(1, 1, 3);
  const int16_t pages[] = {0, 1};
  std::vector<uint8_t> bits(80);
  // Clears the shared bits buffer, writes the page header and packs it in the link's bit order;
  // check reads the same buffer back after unpacking.
  auto build = [&](size_t, int16_t page, uint8_t* packed) {
    std::fill(bits.begin(), bits.end(), 0);
    write_header(kScheme, bits.data(), 0, static_cast<uint32_t>(page), 93);
    pack_bits(link.order(), bits.data(), packed, 80);
    return PageFrame{80, bits.data(), 0};
  };
  auto check = [&](size_t, int16_t, const uint8_t* reply) {
    // A bad header stops the list with 2; a wrong sum gives 6 and lets the next page run.
    if (unpack_and_check_reply(kScheme, link.order(), bits.data(), reply, 80) != 0)
      return PageCheck{2, Flow::Stop};
    const uint16_t sum = reply_word_sum(bits.data(), 0, true, 4);
    return PageCheck{static_cast<int16_t>(sum == read_word(bits.data(), 3) ? 0 : 6), Flow::Next};
  };
  // The injected fault affects only the first run, so the second run over the same pages returns
  // 0.
  EXPECT_EQ(run_pages(link, pages, build, check), 6);
  EXPECT_EQ(run_pages(link, pages, build, check), 0);
}

TEST_P(BackendOnBus, SwappedAidIsAnotherFamily) {
  static const VbusAidOps brisko = {
      [](void*, const uint8_t*, uint32_t n, uint8_t* r, uint32_t cap) -> uint32_t {
        // The stub answers every frame with the status head for family 88, echoing as many bits as
        // fit.
        vbus_status_head(r, 88, 8);
        return n < cap ? n : cap;
      },
      [](void*) {}};
  static int token;
  vbus_register_aid_type("brisko_stub", [](int) -> void* { return &token; }, &brisko);
  vbus_fault_swap_aid(1, 1, "brisko_stub");
  // The first exchange still reaches the test aid; the second reaches the swapped-in stub and
  // reports 400.
  EXPECT_EQ(status_exchange(link, GetParam().status_bits), 1300);
  EXPECT_EQ(status_exchange(link, GetParam().status_bits), 400);
}

// Hipro runs twice, with 80-bit and with 16-bit status exchanges; test names come from Iface.name.
INSTANTIATE_TEST_SUITE_P(Interfaces, BackendOnBus,
                         ::testing::Values(Iface{"hipro", kIfHipro, 80, 2},
                                           Iface{"hipro16", kIfHipro, 16, 2},
                                           Iface{"card", kIfCard, 80, 2},
                                           Iface{"noahlink", kIfNoahlink, 16, 16},
                                           Iface{"emini", kIfEMiniTec, 80, 2},
                                           Iface{"extension", kIfExtension, 80, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only side 0 has an aid here; g_bridge_open is cleared first, and FADERON_GANTREL is unset after
// each test.
class Backends : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    ASSERT_EQ(vbus_attach_test_aid(0, 93, 8), 0);
    g_bridge_open = false;
  }
  void TearDown() override {
    link.close();
    unsetenv("FADERON_GANTREL");
    vbus_configure("");
  }
  Link link{bus_link_config()};
};

TEST_F(Backends, NoBoxAnswersAsTheRealThingWithNothingConnected) {
  ASSERT_EQ(vbus_configure(""), 0);
  link.set_extension_path(bin_path("libfaderon_test_extension.so").c_str());
  // Open results expected per interface number on a bus with no boxes; stderr is captured so the
  // back ends' messages stay out of the test output.
  struct C { int16_t number; int16_t open; } cases[] = {
      {kIfHipro, 1}, {kIfCard, 1}, {kIfNoahlink, 12}, {kIfEMiniTec, 8}, {kIfExtension, 1},
      {kIfSimulation, 0}, {kIfLsbNoBackend, 1}, {kIfTavix, 1}, {7, 1}};
  testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    link.set_interface(c.number);
    EXPECT_EQ(link.open(), c.open) << c.number;
    link.close();
  }
  testing::internal::GetCapturedStderr();
  link.set_interface(kIfHipro);
  link.open();
  EXPECT_EQ(link.last_error(), 0);  // the log-in answer of a box that is not there
}

TEST_F(Backends, InterfaceWithoutBackEnd) {
  // Interface numbers with no back end fail open, close and exchange with 1, yet select_side
  // returns 0 and last_error stays 0.
  for (int16_t n : {int16_t(kIfLsbNoBackend), int16_t(kIfTavix), int16_t(7)}) {
    link.set_interface(n);
    EXPECT_EQ(link.open(), 1);
    EXPECT_EQ(link.close(), 1);
    EXPECT_EQ(link.last_error(), 0);
    EXPECT_EQ(link.select_side(), 0);
    uint8_t f[10] = {}, r[10] = {};
    EXPECT_EQ(link.exchange(80, f, f, r), 1);
  }
  link.set_interface(kIfLsbNoBackend);
  EXPECT_EQ(link.order(), BitOrder::LsbFirst);
  link.set_interface(kIfSimulation);
  EXPECT_EQ(link.open(), 0);
  EXPECT_EQ(link.close(), 0);
}

TEST_F(Backends, HiproOldFirmwareIsRefusedOnEveryOpening) {
  // Firmware "2.0" is refused with last_error 205 on every attempt, while "2.10" opens, and
  // opening sets the box's user id.
  vbus_box_set(VBUS_BOX_HIPRO, "firmware", "2.0");
  link.set_interface(kIfHipro);
  EXPECT_EQ(link.open(), 1);
  EXPECT_EQ(link.last_error(), 205);
  EXPECT_EQ(link.open(), 1);
  EXPECT_EQ(link.last_error(), 205);
  vbus_box_set(VBUS_BOX_HIPRO, "firmware", "2.10");
  EXPECT_EQ(link.open(), 0);
  char id[64];
  vbus_box_get(VBUS_BOX_HIPRO, "userid", id, sizeof id);
  EXPECT_STREQ(id, "KVO D1");
}

TEST_F(Backends, HiproBoxStepFailures) {
  link.set_interface(kIfHipro);
  ASSERT_EQ(link.open(), 0);
  // A timing-step failure comes back unchanged as both the result and last_error.
  vbus_fail_box_step(VBUS_BOX_HIPRO, "SetTimingSpec", 4, 1);
  EXPECT_EQ(status_exchange(link, 80), 4);
  EXPECT_EQ(link.last_error(), 4);
  vbus_fail_box_step(VBUS_BOX_HIPRO, "ExecuteCommandSequence", 9, 1);
  // A failed command sequence is reported as 2, and the next exchange works again.
  EXPECT_EQ(status_exchange(link, 80), 2);
  EXPECT_EQ(status_exchange(link, 80), 1300);
  EXPECT_EQ(link.last_error(), 1);
  link.close();
  // A failed login makes open return 1 while last_error keeps the box's own code, -7.
  vbus_fail_box_step(VBUS_BOX_HIPRO, "Login", -7, 1);
  EXPECT_EQ(link.open(), 1);
  EXPECT_EQ(link.last_error(), -7);
}

TEST_F(Backends, HiproPresenceByMeasuredVoltage) {
  link.set_interface(kIfHipro);
  ASSERT_EQ(link.open(), 0);
  link.set_side(0);
  link.select_side();
  EXPECT_EQ(link.hipro()->io_voltage_present(), 1);
  link.set_side(1);
  link.select_side();
  EXPECT_EQ(link.hipro()->io_voltage_present(), 0);
}

TEST_F(Backends, GantrelTimingAndMissingEntry) {
  link.set_interface(kIfEMiniTec);
  // Before opening, check_timing returns 5 and an exchange returns 8 with last_error 4.
  EXPECT_EQ(link.check_timing(), 5);  // not loaded
  uint8_t f[10] = {}, r[10] = {};
  EXPECT_EQ(link.exchange(80, f, f, r), 8);
  EXPECT_EQ(link.last_error(), 4);
  ASSERT_EQ(link.open(), 0);
  EXPECT_EQ(link.last_error(), 0);
  EXPECT_EQ(link.check_timing(), 0);
  vbus_fail_box_step(VBUS_BOX_EMINITEC, "Gantrel_GetTiming", 1, 1);
  EXPECT_EQ(link.check_timing(), 2);
  link.close();
  vbus_fail_box_step(VBUS_BOX_EMINITEC, "Gantrel_Init", 3, 1);
  EXPECT_EQ(link.open(), 8);
  EXPECT_FALSE(link.gantrel()->loaded());
  // A library without the timing entry fails open with 1 and stays unloaded.
  setenv("FADERON_GANTREL", bin_path("libGantrelNoTiming.so").c_str(), 1);
  EXPECT_EQ(link.open(), 1);
  EXPECT_FALSE(link.gantrel()->loaded());
  setenv("FADERON_GANTREL", "libGantrel.so", 1);  // not absolute: the fixed path is used
  EXPECT_EQ(gantrel_library_path(), bin_path("libGantrel.so"));
}

TEST_F(Backends, CardFoundByDeviceNameOrIni) {
  ASSERT_EQ(vbus_configure("boxes=card;cardport=5"), 0);
  // The card port comes from the bus configuration, and -1 is returned when none is given.
  EXPECT_EQ(find_pcmcia_programmer(nullptr), 5);
  ASSERT_EQ(vbus_configure("boxes=card"), 0);
  EXPECT_EQ(find_pcmcia_programmer(nullptr), -1);
  ASSERT_EQ(vbus_attach_test_aid(0, 93, 8), 0);
  link.set_interface(kIfCard);
  testing::internal::CaptureStderr();
  EXPECT_EQ(link.open(), 0);  // the stand-in takes any port
  testing::internal::GetCapturedStderr();
  vbus_fail_box_step(VBUS_BOX_CARD, "microcardSetSide", 4, 1);
  EXPECT_EQ(link.select_side(), 1);
  EXPECT_EQ(link.last_error(), 4);
  vbus_fail_box_step(VBUS_BOX_CARD, "microcardDSDReadWriteRaw", 4, 1);
  EXPECT_EQ(status_exchange(link, 80), 2);
}

TEST_F(Backends, NoahlinkOpening) {
  link.set_interface(kIfNoahlink);
  sysclock::reset_slept();
  ASSERT_EQ(link.open(), 0);
  // The first open waits 2000 ms; opening again while already open adds no wait.
  EXPECT_EQ(sysclock::slept_ms(), 2000u);
  ASSERT_EQ(link.open(), 0);  // already open: no second wait
  EXPECT_EQ(sysclock::slept_ms(), 2000u);
  EXPECT_EQ(link.last_error(), 0);
  EXPECT_EQ(link.order(), BitOrder::LsbFirst);

  // Maps each init answer to the open result, for example 256 to 12 and 258 to 13.
  struct C { int32_t init; int16_t want; } cases[] = {{256, 12}, {257, 1}, {258, 13}, {0xffff, 8}, {3, 8}};
  for (const auto& c : cases) {
    // A static variable, because the lambdas below must be captureless to act as plain function
    // pointers.
    static int32_t answer;
    answer = c.init;
    const PelvoxApi api{[](int32_t) { return answer; }, []() -> int32_t { return 0; },
                        []() -> int32_t { return 2; },
                        [](int32_t, int32_t, const uint8_t*, uint8_t*, int32_t*) -> int32_t { return 0; }};
    NoahlinkBackend nl(&api);
    EXPECT_EQ(nl.open(), c.want) << c.init;
  }
}

TEST_F(Backends, ExtensionPathAndMissingEntries) {
  link.set_interface(kIfExtension);
  // A 260-character path is refused with 3, while a 259-character path is accepted.
  EXPECT_EQ(link.set_extension_path(std::string(260, 'a').c_str()), 3);
  EXPECT_EQ(link.set_extension_path(std::string(259, 'a').c_str()), 0);
  // A bare name, a missing file and the binary folder itself all fail to load with 19.
  for (const std::string& bad : {std::string("libfaderon_test_extension.so"),
                                 std::string("/nonexistent/libx.so"), bin_path("")}) {
    link.set_extension_path(bad.c_str());
    EXPECT_EQ(link.open(), 19) << bad;
    EXPECT_EQ(link.last_error(), 19);
  }
  EXPECT_EQ(link.close(), 0);  // nothing loaded
  link.set_extension_path(bin_path("libfaderon_test_extension_noside.so").c_str());
  ASSERT_EQ(link.open(), 0);
  EXPECT_EQ(link.last_error(), 0);
  // The library has no side entry: select_side returns 20 and unloads it, so later calls return
  // 19.
  EXPECT_EQ(link.select_side(), 20);
  EXPECT_FALSE(link.extension()->loaded());
  uint8_t f[10] = {}, r[10] = {};
  EXPECT_EQ(link.exchange(80, f, f, r), 19);
  EXPECT_EQ(link.select_side(), 19);
}

TEST_F(Backends, ExtensionPacksTheRequestedReplyBits) {
  link.set_extension_path(bin_path("libfaderon_test_extension.so").c_str());
  link.set_interface(kIfExtension);
  ASSERT_EQ(link.open(), 0);
  // An 80-bit identity frame handed over as 176 bits; all 176 reply bits are packed.
  std::vector<uint8_t> frame(176, 0);
  write_header(kScheme, frame.data(), 4, 0, 90);
  uint8_t packed[22] = {}, reply[22] = {};
  const uint16_t words[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xABCD};
  vbus_test_aid_set_words(0, words, 10);
  ASSERT_EQ(link.exchange(176, packed, frame.data(), reply), 0);
  std::vector<uint8_t> bits(176);
  packedtobits(bits.data(), reply, 176);
  // Word 9 sits beyond the 80-bit frame, so reading it back shows that all 176 reply bits were
  // packed.
  EXPECT_EQ(read_word(bits.data(), 9), 0xABCD);
}

TEST_F(Backends, LibraryStepFailuresPassThrough) {
  link.set_extension_path(bin_path("libfaderon_test_extension.so").c_str());
  link.set_interface(kIfExtension);
  // Each injected failure hits one call and passes through unchanged; the call after it succeeds.
  vbus_fail_box_step(VBUS_BOX_EXTENSION, "Init", 7, 1);
  EXPECT_EQ(link.open(), 7);
  EXPECT_EQ(link.last_error(), 7);
  ASSERT_EQ(link.open(), 0);
  vbus_fail_box_step(VBUS_BOX_EXTENSION, "ReadWrite", 14, 1);
  EXPECT_EQ(status_exchange(link, 80), 14);
  EXPECT_EQ(status_exchange(link, 80), 1300);
  link.close();
  link.set_interface(kIfEMiniTec);
  ASSERT_EQ(link.open(), 0);
  vbus_fail_box_step(VBUS_BOX_EMINITEC, "Gantrel_ReadWrite", 9, 1);
  EXPECT_EQ(status_exchange(link, 80), 9);
  EXPECT_EQ(status_exchange(link, 80), 1300);
}

TEST_F(Backends, EngineKeepsTheFirstFailedPage) {
  link.set_interface(kIfHipro);
  ASSERT_EQ(link.open(), 0);
  // Page 1's reply is refused by the acknowledgement check; page 2 is good.
  std::vector<uint8_t> bad(80, 0);
  vbus_status_head(bad.data(), 93, 8);
  // Setting this bit makes check_reply_pattern reject the reply.
  bad[5] = 1;
  vbus_test_aid_push_reply(0, nullptr, 0);  // ignored
  const int16_t pages[] = {0, 1, 2};
  std::vector<uint8_t> bits(80);
  auto build = [&](size_t i, int16_t page, uint8_t* packed) {
    std::fill(bits.begin(), bits.end(), 0);
    write_header(kScheme, bits.data(), 0, static_cast<uint32_t>(page), 93);
    pack_bits(link.order(), bits.data(), packed, 80);
    // Only the second page's frame gets the rejected reply.
    if (i == 1) vbus_test_aid_push_reply(0, bad.data(), 80);
    return PageFrame{80, bits.data(), 0};
  };
  int unpacked = 0;
  auto check = [&](size_t, int16_t, const uint8_t* reply) {
    if (unpack_and_check_reply(kScheme, link.order(), bits.data(), reply, 80) != 0)
      return PageCheck{2, Flow::Stop};
    const int16_t r = check_reply_pattern(kScheme, bits.data());
    if (r == 0) ++unpacked;
    return PageCheck{r, Flow::Next};
  };
  // Pages 0 and 2 pass, but the result keeps the first failure, 2; with keep_first_failure off,
  // the last page's 0 is returned.
  EXPECT_EQ(run_pages(link, pages, build, check), 2);
  EXPECT_EQ(unpacked, 2);
  EngineOptions last_only;
  last_only.keep_first_failure = false;
  EXPECT_EQ(run_pages(link, pages, build, check, last_only), 0);
  // An exchange failure ends the list at once.
  vbus_reset_counters();
  vbus_fault_no_reply(0, 1);
  // Two frames are counted, so the list ends at the exchange that got no reply.
  EXPECT_EQ(run_pages(link, pages, build, check), 2);
  VbusCounters c{};
  vbus_counters(&c);
  EXPECT_EQ(c.frames, 2u);
}

}  // namespace
}  // namespace dcommon
