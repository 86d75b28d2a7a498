// The ZK drivers' entry tables reach the bound libraries, and the scripted table in front of
// them logs, scripts and forwards.
#include "screenkit/zk/zk_entries.h"
#include "scripted_driver.h"

#include <gtest/gtest.h>

namespace {

using screenkit::zk3Driver;
using screenkit::zkDriver;
using screenkit::testing::ScriptedDriver;

// In simulation, after set_interface_type(2) and initialize, both libraries answer 0. A params
// record written to page 1 with matrix_gain[3] = 31 reads back with the same value.
TEST(ZkEntriesTest, BothLibrariesAnswerThroughTheirTables) {
  ASSERT_TRUE(zkDriver().loaded());
  ASSERT_TRUE(zk3Driver().loaded());
  EXPECT_EQ(zkDriver().ZK_set_interface_type(2), 0);
  EXPECT_EQ(zkDriver().ZK_initialize(), 0);
  EXPECT_EQ(zk3Driver().ZK3_set_interface_type(2), 0);
  EXPECT_EQ(zk3Driver().ZK3_initialize(), 0);
  zk::ZK_Params p{};
  p.matrix_gain[3] = 31;
  ASSERT_EQ(zkDriver().ZK_set_params(1, &p), 0);
  zk::ZK_Params back{};
  ASSERT_EQ(zkDriver().ZK_get_params(1, &back), 0);
  EXPECT_EQ(back.matrix_gain[3], 31);
  float curve[65] = {};
  EXPECT_EQ(zkDriver().ZK_get_FR_array(60, curve), 0);
  // No script is active here, so zkInvalidVersion for page 2 comes from the library.
  EXPECT_EQ(zkDriver().ZK_get_params(2, &back), zkInvalidVersion);  // the library's own check
}

TEST(ZkEntriesTest, ScriptedTableLogsScriptsAndForwards) {
  ASSERT_EQ(zkDriver().ZK_set_interface_type(2), 0);
  ASSERT_EQ(zkDriver().ZK_initialize(), 0);
  {
    // The scripted table lasts only for this block. Its destructor puts the library's table back
    // for the final check.
    ScriptedDriver script;
    script.answerOnce("ZK_read", 2);
    script.answerAlways("ZK_audio_on", 8);
    EXPECT_EQ(zkDriver().ZK_read(-1), 2);
    // The once-script was used up by the first ZK_read, so this call reaches the library.
    EXPECT_EQ(zkDriver().ZK_read(-2), 0);  // forwarded: simulation succeeds
    EXPECT_EQ(zkDriver().ZK_audio_on(), 8);
    EXPECT_EQ(zkDriver().ZK_audio_on(), 8);
    // Removing the always-script makes the third ZK_audio_on go to the library.
    script.forward("ZK_audio_on");
    EXPECT_EQ(zkDriver().ZK_audio_on(), 0);
    zk::ZK_Detect_data id{};
    EXPECT_EQ(zkDriver().ZK_detect(&id), 0);
    EXPECT_EQ(script.args("ZK_read"), (std::vector<int16_t>{-1, -2}));
    // Three calls are counted: two scripted and one forwarded.
    EXPECT_EQ(script.count("ZK_audio_on"), 3);
    EXPECT_EQ(script.entries(), (std::vector<std::string>{"ZK_read", "ZK_read", "ZK_audio_on", "ZK_audio_on",
                                                          "ZK_audio_on", "ZK_detect"}));
    // ZK_detect takes a record pointer, so no number is logged for it.
    EXPECT_FALSE(script.calls().back().arg);  // a record, not a number
  }
  // The library answers directly again.
  EXPECT_EQ(zkDriver().ZK_read(-1), 0);
}

TEST(ZkEntriesTest, ScriptedTableServesLumeqZk3) {
  ASSERT_EQ(zk3Driver().ZK3_set_interface_type(2), 0);
  ASSERT_EQ(zk3Driver().ZK3_initialize(), 0);
  // The same trampolines built for the LumeqZK3 entry names.
  ScriptedDriver script(faderon::device::DriverId::LumeqZK3);
  script.answerOnce("ZK3_lock", 6);
  EXPECT_EQ(zk3Driver().ZK3_lock(), 6);
  // The once-answer is used up, so the library answers 0.
  EXPECT_EQ(zk3Driver().ZK3_lock(), 0);
  EXPECT_EQ(zk3Driver().ZK3_set_active_program(3), 0);
  EXPECT_EQ(script.args("ZK3_set_active_program"), std::vector<int16_t>{3});
}

}  // namespace
