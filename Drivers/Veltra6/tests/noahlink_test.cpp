// The Veltra6 driver over NOAHlink: Pelvox bridge, Wirelace, the NOAHlink stand-in and the
// Veltra6 virtual aid; frames travel least significant bit first.
#include <gtest/gtest.h>

#include "Veltra6.h"
#include "noahlink_testing.h"
#include "veltra6_aid/veltra6_aid.h"

using namespace noahlink_testing;

namespace {

struct Veltra6OverNoahlink : ::testing::Test {
  void SetUp() override {
    vbus_aid_module_register();
    ASSERT_EQ(vbus_configure("left=veltra6;right=veltra6;boxes=noahlink"), 0);
    ASSERT_NO_FATAL_FAILURE(register_bridge());
    ASSERT_EQ(Set_interface_type(3), 0);
    ASSERT_EQ(InitializeDriver(), 0);
  }
  void TearDown() override {
    Close();
    noahlink_standin_reset();
  }
};

}  // namespace

TEST_F(Veltra6OverNoahlink, DetectReadLoadMute) {
  ASSERT_EQ(Set_RL_channel(1), 0);
  Veltra6_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, 20);
  EXPECT_EQ(d.MANF_reserve_7, 0x107);
  ASSERT_EQ(ReadParams(), 0);
  Veltra6_ParamsClassic c{};
  Get_paramsClassic(1, &c);
  c.Noise_Reduction[3] = 2;
  ASSERT_EQ(Set_paramsClassic(1, &c), 0);
  v6aid_clear_log(1);
  ASSERT_EQ(LoadParamUpdates(), 0);
  // Changing one program-3 field gives two logged writes; by the image layout, these are page 7
  // and the checksum page 10.
  EXPECT_EQ(v6aid_log_count(1), 2);
  uint16_t words[10];
  v6aid_get_page(1, 0, 0, 7, words);
  // Noise reduction sits in bits 14-15 of word 8 of program 3's second page.
  EXPECT_EQ(words[8] >> 14, 2);
  VbusCounters before, after;
  vbus_counters(&before);
  ASSERT_EQ(Mute(), 0);
  vbus_counters(&after);
  // Mute sends only the 16-element head, with no payload.
  EXPECT_EQ(after.bits_out - before.bits_out, 16u);
  V6AidStatus s{};
  v6aid_status(1, &s);
  EXPECT_EQ(s.muted, 1);
}
