/*
 * Exercises the bus through its C interface. Each test starts from vbus_configure("boxes=all") and
 * ends with an empty configuration, which destroys any attached aid and clears faults and
 * counters; registered types persist between tests.
 */
#include "vbus/vbus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Bus : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(vbus_configure("boxes=all"), 0); }
  void TearDown() override { vbus_configure(""); }
};

TEST_F(Bus, NothingConfiguredMeansNoBoxAndNoAid) {
  ASSERT_EQ(vbus_configure(""), 0);
  EXPECT_EQ(vbus_box_present(VBUS_BOX_HIPRO), 0);
  EXPECT_EQ(vbus_aid_present(0), 0);
  uint8_t frame[2] = {0, 0}, reply[2] = {9, 9};
  // With no aid the transfer returns 0, and the reply buffer is still zeroed.
  EXPECT_EQ(vbus_transfer_packed(0, 16, VBUS_MSB_FIRST, frame, reply, 2), 0u);
  EXPECT_EQ(reply[0], 0);
}

TEST_F(Bus, ConfigurationText) {
  ASSERT_EQ(vbus_configure("boxes=hipro,noahlink; cardport=4"), 0);
  EXPECT_EQ(vbus_box_present(VBUS_BOX_HIPRO), 1);
  EXPECT_EQ(vbus_box_present(VBUS_BOX_CARD), 0);
  char name[64];
  // The card box is absent here, so even a configured port gives no name.
  EXPECT_EQ(vbus_device_friendly_name("PCMCIA\\Micro-Tech_Hearing_Instruments-Programmer_Card-3A2E", name, sizeof name), 0);
  ASSERT_EQ(vbus_configure("boxes=card;cardport=4"), 0);
  EXPECT_EQ(vbus_device_friendly_name("PCMCIA\\Micro-Tech_Hearing_Instruments-Programmer_Card-3A2E", name, sizeof name), 1);
  EXPECT_STREQ(name, "Programmer Card (COM4)");
  // ../../evil fails name validation before any library is opened; after these failures side 0
  // stays empty.
  EXPECT_EQ(vbus_configure("left=no_such_aid"), -1);
  EXPECT_EQ(vbus_configure("colour=blue"), -1);
  EXPECT_EQ(vbus_configure("left=../../evil"), -1);
  EXPECT_EQ(vbus_aid_present(0), 0);
}

TEST_F(Bus, StatusReplyInBothBitOrdersAndCounters) {
  ASSERT_EQ(vbus_attach_test_aid(1, 87, 8), 0);
  vbus_reset_counters();
  uint8_t frame[2] = {0, 0}, reply[2] = {};
  ASSERT_EQ(vbus_transfer_packed(1, 16, VBUS_MSB_FIRST, frame, reply, 2), 16u);
  // 1,1,0,1,0,0,0,1 then 87 least significant bit first.
  EXPECT_EQ(reply[0], 0xD1);
  // 87 is 1010111; sent least significant bit first it is 1,1,1,0,1,0,1,0, which packs MSB-first
  // into 0xEA.
  EXPECT_EQ(reply[1], 0xEA);
  ASSERT_EQ(vbus_transfer_packed(1, 16, VBUS_LSB_FIRST, frame, reply, 2), 16u);
  // LSB-first packing reverses each byte, so the head gives 0x8B and the marker byte reads back as
  // 87.
  EXPECT_EQ(reply[0], 0x8B);
  EXPECT_EQ(reply[1], 87);
  VbusCounters c{};
  vbus_counters(&c);
  // Counters were reset after the attach, so two 16-bit frames give 32 bits each way.
  EXPECT_EQ(c.frames, 2u);
  EXPECT_EQ(c.bits_out, 32u);
  EXPECT_EQ(c.bits_in, 32u);
  EXPECT_EQ(vbus_test_aid_frame_count(1), 2u);
}

TEST_F(Bus, FaultsApplyToTheNamedFrameOnly) {
  ASSERT_EQ(vbus_attach_test_aid(0, 93, 8), 0);
  const uint16_t words[4] = {0x7FFF, 0x1111, 0x2222, 0x3333};
  vbus_test_aid_set_words(0, words, 4);
  std::vector<uint8_t> frame(80, 0), reply(80, 0);
  frame[0] = 1;  // not a status request
  // Frame 0 gets no reply; frame 1 has word 3, reply bits 64..79, inverted.
  vbus_fault_no_reply(0, 0);
  vbus_fault_corrupt_word(0, 1, 3);
  EXPECT_EQ(vbus_transfer_bits(0, 80, frame.data(), reply.data(), 80), 0u);
  ASSERT_EQ(vbus_transfer_bits(0, 80, frame.data(), reply.data(), 80), 80u);
  uint32_t w3 = 0;
  for (int i = 0; i < 16; ++i) w3 |= uint32_t(reply[64 + i]) << i;
  EXPECT_EQ(w3, 0x3333u ^ 0xFFFFu);
  // The third frame has no fault left, so word 3 comes back as set.
  ASSERT_EQ(vbus_transfer_bits(0, 80, frame.data(), reply.data(), 80), 80u);
  w3 = 0;
  for (int i = 0; i < 16; ++i) w3 |= uint32_t(reply[64 + i]) << i;
  EXPECT_EQ(w3, 0x3333u);
  VbusCounters c{};
  vbus_counters(&c);
  EXPECT_EQ(c.no_reply, 1u);
}

TEST_F(Bus, BoxStepFailuresCountDown) {
  // Count 2: the code is returned twice for this pair only, then 0.
  vbus_fail_box_step("hipro", "Login", 7, 2);
  EXPECT_EQ(vbus_box_step("hipro", "Login"), 7);
  EXPECT_EQ(vbus_box_step("hipro", "Logout"), 0);
  EXPECT_EQ(vbus_box_step("hipro", "Login"), 7);
  EXPECT_EQ(vbus_box_step("hipro", "Login"), 0);
}

TEST_F(Bus, SwappedAidAnswersWithItsOwnMarker) {
  static const VbusAidOps ops = {
      [](void*, const uint8_t*, uint32_t n, uint8_t* r, uint32_t cap) -> uint32_t {
        const uint32_t m = n < cap ? n : cap;
        vbus_status_head(r, 88, 8);
        return m;
      },
      [](void*) {}};
  static int token;
  // Its instance is a static token and destroy does nothing, because the bus calls destroy when
  // the slot is cleared.
  vbus_register_aid_type("brisko_like", [](int) -> void* { return &token; }, &ops);
  ASSERT_EQ(vbus_attach_test_aid(0, 93, 8), 0);
  // n=1 targets the second frame: the first still comes from the test aid with marker 93, the
  // second from the swapped type with 88.
  vbus_fault_swap_aid(0, 1, "brisko_like");
  uint8_t frame[2] = {}, reply[2] = {};
  vbus_transfer_packed(0, 16, VBUS_LSB_FIRST, frame, reply, 2);
  EXPECT_EQ(reply[1], 93);
  vbus_transfer_packed(0, 16, VBUS_LSB_FIRST, frame, reply, 2);
  EXPECT_EQ(reply[1], 88);
}

}  // namespace
