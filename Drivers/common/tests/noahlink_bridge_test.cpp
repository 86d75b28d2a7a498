// The NOAHlink back-end through the real bridge (Pelvox, Wirelace, the NOAHlink stand-in)
// to the virtual bus: frames travel LSB-first, status and mute as 16 bits.
#include <gtest/gtest.h>

#include "bus_fixture.h"
#include "noahlink_testing.h"
#include "sysclock/clock.h"

namespace dcommon {
namespace {

using namespace testing_bus;

class NoahlinkBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vbus_configure("boxes=noahlink"), 0);
    ASSERT_NO_FATAL_FAILURE(noahlink_testing::register_bridge());
    noahlink_standin_set_responder(nullptr, nullptr);
    ASSERT_EQ(vbus_attach_test_aid(1, 93, 8), 0);
    link.set_interface(kIfNoahlink);
  }
  void TearDown() override {
    link.close();
    noahlink_standin_reset();
    vbus_configure("");
  }
  LinkConfig config() {
    LinkConfig c;
    c.pelvox = pelvox_api();
    return c;
  }
  Link link{config()};
};

TEST_F(NoahlinkBridge, StatusExchangeOnTheRightSide) {
  sysclock::reset_slept();
  ASSERT_EQ(link.open(), 0);
  EXPECT_EQ(sysclock::slept_ms(), 2000u);
  link.set_side(1);
  vbus_reset_counters();
  EXPECT_EQ(status_exchange(link, 16), 1300);
  VbusCounters c{};
  vbus_counters(&c);
  EXPECT_EQ(c.frames, 1u);
  EXPECT_EQ(c.bits_out, 16u);
  std::vector<uint8_t> reply;
  ASSERT_EQ(exchange_header(link, 80, 1, 3, 92, reply), 0);
  std::vector<uint8_t> got(80), want(80, 0);
  ASSERT_EQ(vbus_test_aid_frame(1, 1, got.data(), got.size()), 80u);
  write_header(kScheme, want.data(), 1, 3, 92);
  EXPECT_EQ(got, want);
  EXPECT_EQ(check_reply_header(kScheme, reply.data()), 0);
}

TEST_F(NoahlinkBridge, FailuresPassTheBridgeCodesOn) {
  ASSERT_EQ(link.open(), 0);
  ASSERT_EQ(link.open(), 0);  // an open bridge is reused
  link.set_side(0);           // no aid on the left: the bridge reports a read error
  EXPECT_EQ(status_exchange(link, 16), 16);
  link.set_side(1);
  vbus_fault_no_reply(1, 0);
  EXPECT_EQ(status_exchange(link, 16), 16);
  EXPECT_EQ(status_exchange(link, 16), 1300);
  link.close();
  EXPECT_EQ(status_exchange(link, 16), 2);  // bridge not open
}

TEST_F(NoahlinkBridge, NoBoxMeansNotInstalled) {
  ASSERT_EQ(vbus_configure(""), 0);
  EXPECT_EQ(link.open(), 12);
}

}  // namespace
}  // namespace dcommon
