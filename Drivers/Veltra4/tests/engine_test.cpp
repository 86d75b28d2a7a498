// The Veltra4 command engines over HI-PRO against the virtual aid (which packs and checks
// bits with its own code).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aids/veltra4_aid.h"
#include "v4.h"
#include "vbus/vbus.h"

using namespace v4;

namespace {

uint64_t frames() {
  VbusCounters c;
  vbus_counters(&c);
  return c.frames;
}

class V4Engine : public ::testing::Test {
 protected:
  // The Core is driven directly over HI-PRO with side 1 selected, without InitializeDriver or the
  // exports.
  void SetUp() override {
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    aid = aids::attach_veltra4(1);
    ASSERT_NE(aid, nullptr);
    core.link.set_interface(typeHipro);
    ASSERT_EQ(core.link.open(), 0);
    core.link.set_side(1);
    core.link.select_side();
  }
  void TearDown() override {
    core.link.close();
    vbus_configure("");
  }
  Core core;
  aids::Veltra4Aid* aid = nullptr;
};

// The expected values come from the virtual aid's default memory.
TEST_F(V4Engine, ReadChangeLoadOnlyChangedPagesAndLock) {
  ASSERT_EQ(core.comm_via_programmer(cmdREAD, passAll), 0);
  EXPECT_TRUE(core.params_image.checksum_matches(1));
  EXPECT_EQ(core.params[1].matrix_gain[3], 25);
  EXPECT_EQ(core.config[1].Mic_Cal, 16);
  EXPECT_EQ(core.config[1].number_of_programs, 3);
  // Marks the read image as loaded; a changed-pages load compares against this baseline.
  core.params_image.remember_loaded_params(1);

  core.params[1].BEQ1_gain[2] = 3;
  // The engine loads from the image, not from the record, so the change must be packed first.
  pack_image(core.params_image, 1, core.params[1], core.config[1]);
  aid->clear_log();
  ASSERT_EQ(core.comm_via_programmer(cmdLOAD, loadProgramConfigUpdates), 0);
  EXPECT_EQ(aid->loaded_pages(), (std::vector<int>{3, 9}));
  // The low four bits of word 13 hold BEQ1_gain[2].
  EXPECT_EQ(aid->ram(13) & 0xF, 3);
  // Word 37 must be the 16-bit wrapping sum of words 0..36.
  uint16_t sum = 0;
  for (int i = 0; i < 37; ++i) sum = uint16_t(sum + aid->ram(i));
  EXPECT_EQ(aid->ram(37), sum);
  // With a new baseline and nothing changed, a changed-pages load sends no frame.
  core.params_image.remember_loaded_params(1);
  const uint64_t before = frames();
  EXPECT_EQ(core.comm_via_programmer(cmdLOAD, loadProgramConfigUpdates), 0);
  EXPECT_EQ(frames(), before) << "nothing changed, nothing sent";
  // Section 1 is refused for a load, and -1 is refused for GetStatus; neither sends a frame.
  EXPECT_EQ(core.comm_via_programmer(cmdLOAD, 1), zkBadArgument);
  EXPECT_EQ(core.comm_via_programmer(cmdGetStatus, -1), zkBadArgument);
  EXPECT_EQ(frames(), before);

  // Only the lock copies working memory into the aid's stored memory, as stored(13) shows.
  ASSERT_EQ(core.comm_via_programmer(cmdLOCK, -1), 0);
  EXPECT_EQ(aid->locks(), 1);
  EXPECT_EQ(aid->stored(13) & 0xF, 3);
}

TEST_F(V4Engine, SingleCommandsAndStatus) {
  // cmdConnected answers the family status code of the reply, 1200 for this aid.
  EXPECT_EQ(core.comm_via_programmer(cmdConnected, -1), 1200);
  // AUDIO_ON takes its program from the side's active_program; the argument is -1.
  core.active_program[1] = 4;
  EXPECT_EQ(core.comm_via_programmer(cmdAUDIO_ON, -1), 0);
  EXPECT_EQ(aid->audio_program(), 4);
  EXPECT_EQ(core.comm_via_programmer(cmdTestTone, 20), 0);
  EXPECT_EQ(aid->tones(), std::vector<int>{20});
  EXPECT_EQ(core.comm_via_programmer(cmdSetActiveVCPostion, 12), 0);
  EXPECT_EQ(aid->vc_position(), 12);
  EXPECT_EQ(core.comm_via_programmer(cmdMute, -1), 0);
  EXPECT_EQ(aid->mutes(), 1);
  // A word written to the aid's working memory does not survive cmdGetEEPROMData.
  aid->set_ram(5, 0xABCD);
  EXPECT_EQ(core.comm_via_programmer(cmdGetEEPROMData, -1), 0);
  EXPECT_NE(aid->ram(5), 0xABCD);
}

TEST_F(V4Engine, IdentityWithItsSum) {
  core.detect[1].MANF_reserve_10 = 77;
  // A bad header sum fails the identity with zkChecksumError and leaves detect as it was.
  aid->corrupt_header_checksum(true);
  EXPECT_EQ(core.comm_mda_via_programmer(cmdDETECT), zkChecksumError);
  EXPECT_EQ(core.detect[1].MANF_reserve_10, 77) << "a failed identity keeps the record";
  aid->corrupt_header_checksum(false);
  ASSERT_EQ(core.comm_mda_via_programmer(cmdDETECT), 0);
  const Generic_Detect_data& d = core.detect[1];
  EXPECT_EQ(d.Platform_ID, 21);
  EXPECT_EQ(d.AlgVer_Major, 2);
  EXPECT_EQ(d.AlgVer_Minor, 5);
  EXPECT_EQ(d.MANF_ID, 0x21);
  EXPECT_EQ(d.LayoutVersion, 1);
  EXPECT_EQ(d.ModelID, 0x4004);
  // MANF_reserve_1..10 come from area words 4..13.
  EXPECT_EQ(d.MANF_reserve_1, aid->mda_ram(4));
  EXPECT_EQ(d.MANF_reserve_10, aid->mda_ram(13));
}

TEST_F(V4Engine, AreaReadLoadLockAndPassCode) {
  aid->set_pass_code(4321);
  // The aid's pass code from word 98 goes to core.pass_code, while the record's PassCode stays 0.
  ASSERT_EQ(core.comm_mda_via_programmer(cmdReadMDA), 0);
  EXPECT_EQ(core.pass_code, 4321);
  EXPECT_EQ(core.mda[1].PassCode, 0);
  EXPECT_EQ(core.mda[1].Platform_ID, 21);
  // MANF_reserve[k] sits in area word k + 4, so [93] is word 97 and [50] is word 54.
  EXPECT_EQ(core.mda[1].MANF_reserve[93], aid->mda_ram(97));

  core.mda[1].MANF_reserve[50] = 0x1234;
  pack_mda(core.mda_image, 1, core.mda[1], 999);
  ASSERT_EQ(core.comm_mda_via_programmer(cmdLoadMDA), 0);
  EXPECT_EQ(aid->mda_pages_loaded(), 10);
  EXPECT_EQ(aid->mda_ram(54), 0x1234);
  // The load puts the packed code 999 into working memory, but the stored code stays 4321 until
  // cmdLockMDA.
  EXPECT_EQ(aid->mda_ram(98), 999);
  EXPECT_EQ(aid->mda_stored(98), 4321);
  ASSERT_EQ(core.comm_mda_via_programmer(cmdLockMDA), 0);
  EXPECT_EQ(aid->mda_stored(98), 999);
  // cmdLOAD is not a command of the 176-bit engine.
  EXPECT_EQ(core.comm_mda_via_programmer(cmdLOAD), zkBadArgument);
}

TEST_F(V4Engine, AreaReadWithARefusedPageKeepsEverything) {
  aid->set_pass_code(55);
  core.pass_code = 7;
  core.mda[1].ModelID = 3;
  aid->refuse_mda_page(2);
  aid->clear_log();
  // A refused page 2 fails the read with zkNoInstrument. All ten pages are still requested, and
  // the pass code and record keep their earlier values.
  EXPECT_EQ(core.comm_mda_via_programmer(cmdReadMDA), zkNoInstrument);
  EXPECT_EQ(aid->log().size(), 10u) << "the read goes on to page 9";
  EXPECT_EQ(core.pass_code, 7);
  EXPECT_EQ(core.mda[1].ModelID, 3);

  // A wrong area sum, with every page acknowledged.
  aid->refuse_mda_page(-1);
  // Changing an area word without fixing the sum gives zkChecksumError after page 9. The pass code
  // is taken only on a read that passes.
  aid->set_mda_ram(50, 1);
  EXPECT_EQ(core.comm_mda_via_programmer(cmdReadMDA), zkChecksumError);
  EXPECT_EQ(core.pass_code, 7);
  aid->fix_checksums();
  EXPECT_EQ(core.comm_mda_via_programmer(cmdReadMDA), 0);
  EXPECT_EQ(core.pass_code, 55);
}

// In simulation each command of both engines answers 0, and no frame reaches the bus.
TEST_F(V4Engine, SimulationSendsNothing) {
  core.link.set_interface(typeSimulation);
  const uint64_t before = frames();
  for (int c : {0, 1, 2, 3, 9, 10, 14, 92, 93}) EXPECT_EQ(core.comm_via_programmer(c, -1), 0);
  for (int c : {4, 5, 6, 7}) EXPECT_EQ(core.comm_mda_via_programmer(c), 0);
  EXPECT_EQ(frames(), before);
}

}  // namespace
