// The Brisko driver end to end over every interface it serves: exports -> Quorl-line engine ->
// interface stand-ins -> virtual bus -> the Brisko virtual aid (which packs and checks bits
// with its own code) and identity aids of other families.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Brisko.h"
#include "aids/brisko_aid.h"
#include "aids/identity_aid.h"
#include "noahlink_testing.h"
#include "vbus/vbus.h"

using namespace brisko;

namespace {

uint64_t frames() {
  VbusCounters c;
  vbus_counters(&c);
  return c.frames;
}

// Every frame goes to side 1 (NOAHlink addresses the side it was told).
class BriskoEndToEnd : public ::testing::TestWithParam<int16_t> {
 protected:
  void SetUp() override {
    Brisko_Close();
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    if (GetParam() == typeNoahlink) {
      ASSERT_NO_FATAL_FAILURE(noahlink_testing::register_bridge());
    }
    aid_ = aids::attach_brisko(1);
    ASSERT_NE(aid_, nullptr);
    ASSERT_EQ(Brisko_Set_interface_type(GetParam()), 0);
    ASSERT_EQ(Brisko_Initialize(), 0);
    ASSERT_EQ(Brisko_Set_RL_channel(1), 0);
  }
  void TearDown() override {
    Brisko_Close();
    vbus_configure("");
  }
  static Brisko_Params params() {
    Brisko_Params p{};
    EXPECT_EQ(Brisko_Get_params(1, &p), 0);
    return p;
  }
  static Brisko_Config config() {
    Brisko_Config c{};
    EXPECT_EQ(Brisko_Get_config(1, &c), 0);
    return c;
  }
  aids::BriskoAid* aid_ = nullptr;
};

TEST_P(BriskoEndToEnd, DetectReadChangeLoadLockReread) {
  aid_->identity().manf_id = 0x44;
  aid_->identity().major = 3;
  aid_->identity().manf_reserve[2] = 0xBEEF;
  Brisko_Detect_data id{};
  ASSERT_EQ(Brisko_Detect(&id), 0);
  EXPECT_EQ(id.Platform_ID, 7);
  EXPECT_EQ(id.AlgVer_Major, 3);
  EXPECT_EQ(id.MANF_ID, 0x44);
  EXPECT_EQ(id.MANF_reserve_3, 0xBEEF);
  EXPECT_EQ(static_cast<uint16_t>(id.reserved4), aid_->identity_checksum());
  EXPECT_EQ(Brisko_Connected(), 0);
  // The identity goes into the configuration whatever the write guard.
  Brisko_Config c = config();
  EXPECT_EQ(c.MANF_ID, 0x44);
  EXPECT_EQ(c.AlgVer_Major, 3);
  EXPECT_EQ(c.reserved1, aid_->identity().reserved1());
  EXPECT_EQ(c.MANF_reserve_3, 0xBEEF);

  aid_->set_vc_position(17);
  ASSERT_EQ(Brisko_Read(-1), 0);
  Brisko_Params p = params();
  EXPECT_EQ(p.matrix_gain[4], 25);
  EXPECT_EQ(p.BEQ7_gain[0], 12);
  EXPECT_EQ(p.CC_threshold[2], 2);
  EXPECT_EQ(p.time_const[3], 8);
  c = config();
  EXPECT_EQ(c.VC_pos, 17);
  EXPECT_EQ(c.VC_Range, 2);
  EXPECT_EQ(c.Mic_Cal, 16);
  EXPECT_EQ(c.number_of_programs, 3);
  EXPECT_EQ(c.reserved2, 0x0102);

  // Nothing changed since the read: nothing is sent.
  uint64_t before = frames();
  ASSERT_EQ(Brisko_Load(-2), 0);
  EXPECT_EQ(frames(), before);

  // Band 4 of program 1 (word 10, page 2) and the checksum's page.
  p.BEQ4_gain[1] = 3;
  ASSERT_EQ(Brisko_Set_params(1, &p), 0);
  ASSERT_EQ(Brisko_Load(-2), 0);
  EXPECT_EQ(aid_->loaded_pages(), (std::vector<int>{2, 12}));
  aid_->clear_loaded_pages();
  ASSERT_EQ(Brisko_Load(1), 0);
  EXPECT_EQ(aid_->loaded_pages(), (std::vector<int>{1, 2, 3, 12}));
  aid_->clear_loaded_pages();
  ASSERT_EQ(Brisko_Load(-1), 0);
  EXPECT_EQ(aid_->loaded_pages().size(), 13u);
  ASSERT_EQ(Brisko_Lock(), 0);
  EXPECT_EQ(aid_->locks(), 1);
  EXPECT_EQ(aid_->stored(10) & 0x1F, 3);

  // Another setting in the aid's RAM; the recall brings back what was locked.
  aid_->set_ram(10, 0);
  aid_->fix_checksum();
  ASSERT_EQ(Brisko_GetEEPROMData(), 0);
  Brisko_Params zero{};
  ASSERT_EQ(Brisko_Set_params(1, &zero), 0);
  ASSERT_EQ(Brisko_Read(-1), 0);
  Brisko_Params back = params();
  EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);

  ASSERT_EQ(Brisko_Set_active_program(2), 0);
  EXPECT_EQ(aid_->audio_program(), 2);
  ASSERT_EQ(Brisko_Mute(), 0);
  EXPECT_TRUE(aid_->muted());
  ASSERT_EQ(Brisko_Audio_on(), 0);
  EXPECT_FALSE(aid_->muted());
  EXPECT_EQ(aid_->audio_program(), 2);
  ASSERT_EQ(Brisko_TestTone(3), 0);
  EXPECT_EQ(aid_->beeps(), 3);
}

// A program load that fails on page 2 stops there; the last-loaded image stays, so the next
// load of what changed sends the program's pages again.
TEST_P(BriskoEndToEnd, FailedProgramLoadKeepsTheLastLoadedImage) {
  ASSERT_EQ(Brisko_Read(-1), 0);
  Brisko_Params p = params();
  p.input_mux[1] = 2;  // page 2
  p.CB_ratio[1] = 5;   // page 3
  ASSERT_EQ(Brisko_Set_params(1, &p), 0);
  vbus_fault_no_reply(1, 1);
  EXPECT_NE(Brisko_Load(1), 0);
  EXPECT_EQ(aid_->loaded_pages(), (std::vector<int>{1}));
  aid_->clear_loaded_pages();
  ASSERT_EQ(Brisko_Load(-2), 0);
  EXPECT_EQ(aid_->loaded_pages(), (std::vector<int>{2, 3, 12}));
}

TEST_P(BriskoEndToEnd, VolumeControlTableStartAndTones) {
  Brisko_VC_Array table{};
  for (int i = 0; i < 32; ++i) table.element[i] = static_cast<int16_t>(-300 * i);
  ASSERT_EQ(Brisko_LoadVCTable(&table), 0);
  ASSERT_EQ(aid_->vc_table().size(), 32u);
  EXPECT_EQ(std::memcmp(aid_->vc_table().data(), table.element, sizeof table.element), 0);

  ASSERT_EQ(Brisko_SetVC_Start(23), 0);
  EXPECT_EQ(aid_->vc_start(), 23);
  int16_t start = -1;
  ASSERT_EQ(Brisko_GetVC_Start(&start), 0);
  EXPECT_EQ(start, 23);
  EXPECT_EQ(Brisko_SetVC_Start(32), zkBadArgument);

  ASSERT_EQ(Brisko_SetValidationMode(1), 0);
  EXPECT_EQ(aid_->validation_mode(), 1);
  ASSERT_EQ(Brisko_PlayTone(6, 10, 2000), 0);
  ASSERT_EQ(aid_->tones().size(), 1u);
  EXPECT_EQ(aid_->tones()[0].freq, 6);
  EXPECT_EQ(aid_->tones()[0].level, 10);
  EXPECT_EQ(aid_->tones()[0].duration, 2000);
  EXPECT_EQ(Brisko_PlayTone(8, 0, 0), zkBadArgument);
  EXPECT_EQ(aid_->tones().size(), 1u);
}

// A line that reads all ones (no aid, pulled up) is refused by the tone and table routines.
TEST_P(BriskoEndToEnd, AllOnesLineIsNoAid) {
  ASSERT_EQ(vbus_attach_test_aid(1, 0xFF, 8), 0);
  uint8_t ones[80];
  std::memset(ones, 1, sizeof ones);
  for (int i = 0; i < 2; ++i) vbus_test_aid_push_reply(1, ones, 80);
  EXPECT_EQ(Brisko_PlayTone(1, 1, 1), 2);
  Brisko_VC_Array table{};
  EXPECT_EQ(Brisko_LoadVCTable(&table), 2);
  EXPECT_EQ(vbus_test_aid_frame_count(1), 2u) << "the table stops at its first frame";
}

TEST_P(BriskoEndToEnd, InjectedFaults) {
  // A wrong image checksum (word 51, page 12 slot 3): 6, the records as they were.
  const Brisko_Params p = params();
  vbus_fault_corrupt_word(1, 12, 3);
  EXPECT_EQ(Brisko_Read(-1), zkChecksumError);
  const Brisko_Params after = params();
  EXPECT_EQ(std::memcmp(&p, &after, sizeof p), 0);
  // No reply in the middle of a read: the interface's failure, records as they were.
  vbus_fault_no_reply(1, 6);
  EXPECT_NE(Brisko_Read(-1), 0);
  // An acknowledgement with a gap: 6.
  vbus_fault_corrupt_word(1, 0, 0);
  EXPECT_EQ(Brisko_Lock(), zkChecksumError);
  // A wrong identity checksum: 6, the caller's record and the configuration untouched.
  aid_->identity().manf_id = 0x55;
  aid_->corrupt_identity_checksum(true);
  Brisko_Detect_data id{};
  id.Platform_ID = 77;
  EXPECT_EQ(Brisko_Detect(&id), zkChecksumError);
  EXPECT_EQ(id.Platform_ID, 77);
  EXPECT_NE(config().MANF_ID, 0x55);
  aid_->corrupt_identity_checksum(false);
  // A VC start that gets no reply: 3, nothing written.
  int16_t start = -1;
  vbus_fault_no_reply(1, 0);
  EXPECT_EQ(Brisko_GetVC_Start(&start), zkBadArgument);
  EXPECT_EQ(start, -1);
  // No aid at all.
  vbus_detach(1);
  EXPECT_NE(Brisko_Connected(), 0);
}

TEST_P(BriskoEndToEnd, OtherFamiliesIdentified) {
  using F = aids::IdFamily;
  struct Case {
    F family;
    uint16_t chip;
  };
  for (const Case& c : {Case{F::ZK1, 2}, Case{F::ZK2, 5}, Case{F::ZK3, 6}}) {
    SCOPED_TRACE(aids::family_name(c.family));
    aids::IdentityValues v;
    v.chip = c.chip;
    v.major = 4;
    v.minor = 9;
    v.manf_id = 0x31;
    ASSERT_NE(aids::attach_identity_aid(1, c.family, v), nullptr);
    Brisko_Detect_data d{};
    ASSERT_EQ(Brisko_Detect(&d), 0);
    EXPECT_EQ(d.Platform_ID, c.chip);
    EXPECT_EQ(d.AlgVer_Major, 4);
    EXPECT_EQ(d.AlgVer_Minor, 9);
    EXPECT_EQ(d.MANF_ID, 0x31);
    EXPECT_EQ(Brisko_Connected(), zkWrongInstrument);
    // The platform id and the configuration stay the driver's.
    EXPECT_EQ(config().MANF_ID, 0);
  }
}

std::string interface_name(const ::testing::TestParamInfo<int16_t>& i) {
  switch (i.param) {
    case typeHipro: return "HiPro";
    case typeNoahlink: return "Noahlink";
    default: return "Gantrel";
  }
}

INSTANTIATE_TEST_SUITE_P(Interfaces, BriskoEndToEnd,
                         ::testing::Values(int16_t{typeHipro}, int16_t{typeNoahlink}, int16_t{typeEMiniTec}),
                         interface_name);

// Simulation: nothing is exchanged; the tone has no back-end and the VC start no answer.
TEST(BriskoSimulation, AnswersWithoutAnAid) {
  Brisko_Close();
  ASSERT_EQ(Brisko_Set_interface_type(typeSimulation), 0);
  ASSERT_EQ(Brisko_Initialize(), 0);
  Brisko_Detect_data d{};
  d.Platform_ID = 55;
  EXPECT_EQ(Brisko_Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, 55);
  EXPECT_EQ(Brisko_Read(-1), 0);
  EXPECT_EQ(Brisko_Connected(), 0);
  EXPECT_EQ(Brisko_PlayTone(1, 1, 1), 2);
  int16_t start = -1;
  EXPECT_EQ(Brisko_GetVC_Start(&start), zkBadArgument);
  Brisko_VC_Array table{};
  EXPECT_EQ(Brisko_LoadVCTable(&table), 0);
  EXPECT_EQ(Brisko_Set_interface_type(1), zkBadArgument);
  EXPECT_EQ(Brisko_Load(-1), 0) << "a refused type is checked before anything is closed";
  int16_t type = -1;
  ASSERT_EQ(Brisko_Get_interface_type(&type), 0);
  EXPECT_EQ(type, typeSimulation);
  EXPECT_EQ(Brisko_Set_platform_id(8), zkBadArgument);
  EXPECT_EQ(Brisko_Set_platform_id(7), 0);
}

}  // namespace
