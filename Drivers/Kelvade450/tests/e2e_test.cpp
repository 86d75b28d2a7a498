// The Kelvade450 driver end to end: exports -> engine -> interface stand-ins -> virtual bus
// -> virtual aids (which pack and check bits with their own code).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kelvade450.h"
#include "aids/identity_aid.h"
#include "aids/kelvade450_aid.h"
#include "noahlink_testing.h"
#include "vbus/vbus.h"

using namespace kelvade450;

namespace {

uint64_t frames() {
  VbusCounters c;
  vbus_counters(&c);
  return c.frames;
}

// Each test runs once for every interface type listed in the instantiation below, so one body
// covers HiPro, NOAHlink and e-MiniTec alike.
class K450EndToEnd : public ::testing::TestWithParam<int16_t> {
 protected:
  // Order matters. Close clears whatever an earlier test left open. The bus gets all boxes before
  // the aid is attached. The NOAHlink bridge is registered before the driver opens it. The
  // interface type is chosen before InitializeDriver uses it.
  void SetUp() override {
    Close();
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    if (GetParam() == typeNoahlink) { ASSERT_NO_FATAL_FAILURE(noahlink_testing::register_bridge()); }
    aid_ = aids::attach_kelvade450(1);
    ASSERT_NE(aid_, nullptr);
    ASSERT_EQ(Set_interface_type(GetParam()), 0);
    ASSERT_EQ(InitializeDriver(), 0);
    ASSERT_EQ(Set_RL_channel(1), 0);  // NOAHlink: every frame goes to side 1
  }
  void TearDown() override {
    Close();
    vbus_configure("");
  }
  // The aid attached on side 1, the side the driver is pointed at, so every call in these tests
  // reaches it; tests set its identity and memory and read back what the driver sent.
  aids::Kelvade450Aid* aid_ = nullptr;
};

// One session end to end. Detect and Read fill the driver's records from the aid. Load sends only
// changed pages. Lock and audio reach the aid. A final Read rebuilds the records from what was
// loaded.
TEST_P(K450EndToEnd, DetectReadChangeLoadLockReread) {
  // The identity set here must reach both the detect record and the stored configuration, checked
  // a few lines below.
  aid_->identity().manf_id = 0x44;
  aid_->identity().manf_reserve[2] = 0xBEEF;
  Kelvade450_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, 8);
  EXPECT_EQ(d.AlgVer_Major, 3);
  EXPECT_EQ(d.AlgVer_Minor, 1);
  EXPECT_EQ(d.MANF_ID, 0x44);
  EXPECT_EQ(d.reserved1, 0x0608);
  EXPECT_EQ(d.MANF_reserve_3, 0xBEEF);
  // The cast compares only 16 bits, so the record's wider field matches the aid's header checksum
  // without sign trouble.
  EXPECT_EQ(static_cast<uint16_t>(d.reserved4), aid_->header_checksum());
  EXPECT_EQ(Connected(), 0);
  Kelvade450_Config c{};
  ASSERT_EQ(Get_config(1, &c), 0);
  EXPECT_EQ(c.MANF_ID, 0x44);
  EXPECT_EQ(c.reserved3, 0x0304);
  EXPECT_EQ(c.MANF_reserve_3, 0xBEEF);

  // The five positions come back after Read as T1_POS to T4_POS and VC_Pos; 1, 4 and 17 are
  // checked below.
  aid_->set_positions(1, 2, 3, 4, 17);
  ASSERT_EQ(Read(), 0);
  Kelvade450_Params p{};
  ASSERT_EQ(Get_params(1, &p), 0);
  // These come from the aid's memory; the driver's own defaults differ (matrix_gain[4] is 15 and
  // threshold[2] is 6 there).
  EXPECT_EQ(p.matrix_gain[4], 25);
  EXPECT_EQ(p.BEQ7_gain[0], 12);
  EXPECT_EQ(p.threshold[2], 2);
  ASSERT_EQ(Get_config(1, &c), 0);
  EXPECT_EQ(c.number_of_programs, 3);
  EXPECT_EQ(c.TimeConstants, 7);
  EXPECT_EQ(c.VC_Pos, 17);
  EXPECT_EQ(c.T1_POS, 1);
  EXPECT_EQ(c.T4_POS, 4);
  EXPECT_EQ(c.reserved2, 0x0102) << "from page 12, never word 35";
  // After a read, reserved4 holds the aid's word 47, the word that Load fills with the 16-bit sum
  // of words 0 to 46.
  EXPECT_EQ(static_cast<uint16_t>(c.reserved4), aid_->ram(47));

  // Right after a read the checksum page goes again (the read left word 47 at 0), and page 8:
  // word 35 takes reserved2, which the read took from page 12.
  aid_->clear_loaded_pages();
  ASSERT_EQ(Load(loadUpdates), 0);
  // With four words per page, word 35 sits in page 8 (words 32 to 35) and the checksum word 47 in
  // page 11 (words 44 to 47).
  EXPECT_EQ(aid_->loaded_pages(), std::vector<int>({8, 11}));
  EXPECT_EQ(aid_->ram(35), 0x0102);
  // Counting frames around a second Load shows it sends nothing when no page differs from the last
  // load.
  const uint64_t before = frames();
  ASSERT_EQ(Load(loadUpdates), 0);
  EXPECT_EQ(frames(), before) << "nothing changed since the load";

  p.BEQ5_gain[1] = 3;
  ASSERT_EQ(Set_params(1, &p), 0);
  aid_->clear_loaded_pages();
  ASSERT_EQ(Load(loadUpdates), 0);
  // BEQ5 of program 1 is word 8, so page 2 (words 8 to 11); page 11 follows because the checksum
  // word 47 changes with any loaded word.
  EXPECT_EQ(aid_->loaded_pages(), std::vector<int>({2, 11}));
  ASSERT_EQ(Lock(), 0);
  EXPECT_EQ(aid_->locks(), 1);
  // After the lock, the aid's stored copy of word 8 matches its memory, so the lock stored the
  // pages just loaded.
  EXPECT_EQ(aid_->stored(8), aid_->ram(8));
  ASSERT_EQ(Set_active_program(2), 0);
  // Unlike SetProgram, which only stores the number, Set_active_program reaches the aid's audio
  // program.
  EXPECT_EQ(aid_->audio_program(), 2);

  Kelvade450_Params zero{};
  // Zeroed records make the compare meaningful: every field of back must come from the aid's
  // memory, including the BEQ5 change loaded above.
  ASSERT_EQ(Set_params(1, &zero), 0);
  ASSERT_EQ(Read(), 0);
  Kelvade450_Params back{};
  Get_params(1, &back);
  EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);
}

// loadAll sends pages 0 to 11 in order and leaves word 47 equal to the wrapping sum of words 0 to
// 46; a selector of 0 or below is refused.
TEST_P(K450EndToEnd, LoadAllWritesTwelvePages) {
  ASSERT_EQ(Load(loadAll), 0);
  std::vector<int> all;
  for (int n = 0; n < 12; ++n) all.push_back(n);
  EXPECT_EQ(aid_->loaded_pages(), all);
  uint16_t sum = 0;
  // The cast wraps each partial sum at 16 bits, the same arithmetic the image uses for its
  // checksum word.
  for (int i = 0; i < 47; ++i) sum = static_cast<uint16_t>(sum + aid_->ram(i));
  EXPECT_EQ(aid_->ram(47), sum);
  EXPECT_EQ(Load(0), zkBadArgument);
  EXPECT_EQ(Load(-3), zkBadArgument);
}

TEST_P(K450EndToEnd, BadHeaderChecksumKeepsTheRecords) {
  Kelvade450_Detect_data good{};
  ASSERT_EQ(Detect(&good), 0);
  // A changed manf_id makes any write by the failing Detect visible in the records.
  aid_->identity().manf_id = 0x55;
  aid_->corrupt_header_checksum(true);
  Kelvade450_Detect_data d{};
  // 7 is a value neither Detect would produce, so an overwrite by the failing call would show.
  d.MANF_ID = 7;
  EXPECT_EQ(Detect(&d), zkChecksumError);
  EXPECT_EQ(d.MANF_ID, 7) << "the caller's record is not written";
  Kelvade450_Config c{};
  Get_config(1, &c);
  // The stored configuration keeps the identity of the last good Detect, not the new 0x55.
  EXPECT_EQ(c.MANF_ID, good.MANF_ID);
  aid_->corrupt_header_checksum(false);
  // With the header checksum good again, the new identity comes through on the same record.
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.MANF_ID, 0x55);
}

TEST_P(K450EndToEnd, ForeignReplyStopsTheReadAndKeepsTheRecords) {
  Kelvade450_Params p{};
  Get_params(1, &p);
  p.matrix_gain[0] = 40;
  ASSERT_EQ(Set_params(1, &p), 0);
  // Marker 86 is the value check_own_status rejects with zkWrongInstrument in the frames tests.
  aid_->answer_as(86, 4);  // the fifth read frame answers as a Quorl aid
  // Reset after Set_params so only the frames of Read are counted.
  vbus_reset_counters();
  EXPECT_EQ(Read(), zkWrongInstrument);
  // Exactly five frames: the read stops at the foreign answer instead of sending its remaining
  // frames.
  EXPECT_EQ(frames(), 5u);
  Kelvade450_Params after{};
  Get_params(1, &after);
  // The params still equal what Set_params stored, so nothing from the four good frames was
  // applied.
  EXPECT_EQ(std::memcmp(&after, &p, sizeof p), 0);
}

TEST_P(K450EndToEnd, ChecksumMismatchKeepsTheRecords) {
  // Changing word 5 alone leaves word 47 stale, so the read sees a sum that does not match.
  aid_->set_ram(5, 0x1111);  // checksum no longer matches
  Kelvade450_Params p{};
  Get_params(1, &p);
  EXPECT_EQ(Read(), zkChecksumError);
  Kelvade450_Params after{};
  Get_params(1, &after);
  EXPECT_EQ(std::memcmp(&after, &p, sizeof p), 0);
  // Once the aid's checksum word matches again, the same read succeeds, so the failure came only
  // from the mismatch.
  aid_->fix_checksum();
  EXPECT_EQ(Read(), 0);
}

// Connected and Mute each send a single frame of 16 bits: two frames and 32 bits in all.
TEST_P(K450EndToEnd, StatusAndMuteTravelAsSixteenBits) {
  VbusCounters c;
  vbus_reset_counters();
  EXPECT_EQ(Connected(), 0);
  ASSERT_EQ(Mute(), 0);
  vbus_counters(&c);
  EXPECT_EQ(c.frames, 2u);
  EXPECT_EQ(c.bits_out, 32u);
  EXPECT_EQ(aid_->mutes(), 1);
}

TEST_P(K450EndToEnd, NoAidAnswers) {
  // With side 1 detached nothing answers; NOAHlink reports its own read error, the other
  // interfaces report no instrument.
  vbus_detach(1);
  Kelvade450_Detect_data d{};
  const int16_t none = GetParam() == typeNoahlink ? zkNL_Read_Error : zkNoInstrument;
  EXPECT_EQ(Detect(&d), none);
  EXPECT_EQ(Read(), none);
}

// Names each instantiation by its interface; any value other than HiPro and NOAHlink, here
// e-MiniTec, is named Gantrel.
std::string interface_name(const ::testing::TestParamInfo<int16_t>& i) {
  switch (i.param) {
    case typeHipro: return "HiPro";
    case typeNoahlink: return "Noahlink";
    default: return "Gantrel";
  }
}

INSTANTIATE_TEST_SUITE_P(Interfaces, K450EndToEnd,
                         ::testing::Values(int16_t{typeHipro}, int16_t{typeNoahlink}, int16_t{typeEMiniTec}),
                         interface_name);

// ---- Over one interface ---------------------------------------------------------------------

class K450Hipro : public ::testing::Test {
 protected:
  // HiPro on side 0 with no aid attached; each test attaches its own aid or identity aid.
  void SetUp() override {
    Close();
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    ASSERT_EQ(Set_interface_type(typeHipro), 0);
    ASSERT_EQ(InitializeDriver(), 0);
    ASSERT_EQ(Set_RL_channel(0), 0);
  }
  void TearDown() override {
    Close();
    vbus_configure("");
  }
};

TEST_F(K450Hipro, FailedCommandSequenceAnswersTheBoxCode) {
  ASSERT_NE(aids::attach_kelvade450(0), nullptr);
  // The injected failure makes the box step answer 77. The first Read returns that code unchanged,
  // and the second Read returns 0, so only one call is hit.
  vbus_fail_box_step(VBUS_BOX_HIPRO, "ExecuteCommandSequence", 77, 1);
  EXPECT_EQ(Read(), 77);
  EXPECT_EQ(Read(), 0);
}

TEST_F(K450Hipro, RefusedInterfaceKeepsTheOpenOne) {
  ASSERT_NE(aids::attach_kelvade450(0), nullptr);
  // A refused type leaves the open HiPro link usable. Setting the same type again closes nothing.
  // A new type leaves the driver uninitialized until InitializeDriver runs again.
  EXPECT_EQ(Set_interface_type(typeMicrocard), zkBadArgument);
  EXPECT_EQ(Read(), 0) << "HI-PRO stays open";
  EXPECT_EQ(Set_interface_type(typeHipro), 0);
  EXPECT_EQ(Read(), 0) << "the same type closes nothing";
  EXPECT_EQ(Set_interface_type(typeSimulation), 0);
  EXPECT_EQ(Read(), zkNotInitialized);
}

TEST_F(K450Hipro, AudioOnRangeAndSetProgram) {
  auto* aid = aids::attach_kelvade450(0);
  ASSERT_NE(aid, nullptr);
  // Audio_on accepts programs up to 4, and Set_active_program refuses 7.
  EXPECT_EQ(Audio_on(5), zkBadArgument);
  EXPECT_EQ(Set_active_program(7), zkBadArgument);
  ASSERT_EQ(Audio_on(4), 0);
  EXPECT_EQ(aid->audio_program(), 4);
  int16_t p = 0;
  Get_active_program(&p);
  EXPECT_EQ(p, 4);
  // SetProgram changes only the driver's active program; the aid keeps playing program 4.
  ASSERT_EQ(SetProgram(1), 0);
  EXPECT_EQ(aid->audio_program(), 4) << "SetProgram only stores";
  Get_active_program(&p);
  EXPECT_EQ(p, 1);
}

// Every family the Kelvade450 driver reads, with its own layout.
struct FamilyCase {
  aids::IdFamily family;
  uint16_t chip;
  int16_t result;
};

// Reuses the HiPro setup on side 0, with one FamilyCase per instantiation.
class K450FamilyDetect : public K450Hipro, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(K450FamilyDetect, ReadsTheFamilyLayout) {
  const FamilyCase& fc = GetParam();
  aids::IdentityValues v;
  v.chip = fc.chip;
  v.major = 2;
  v.minor = 7;
  v.manf_id = 0x33;
  v.reserved1 = 0x1200;
  v.reserved3 = 0x4321;
  // Every manf_reserve word is nonzero (0x100 to 0x109), so a field read from the aid cannot pass
  // as a zeroed one.
  for (int n = 0; n < 10; ++n) v.manf_reserve[n] = static_cast<uint16_t>(0x100 + n);
  ASSERT_NE(aids::attach_identity_aid(0, fc.family, v), nullptr);
  Kelvade450_Detect_data d{};
  ASSERT_EQ(Detect(&d), fc.result);
  // Only a Kelvade450 aid is accepted by Connected; every other family gives zkWrongInstrument
  // even when Detect succeeded.
  EXPECT_EQ(Connected(), fc.family == aids::IdFamily::Kelvade450 ? 0 : zkWrongInstrument);
  if (fc.family == aids::IdFamily::CorvaneEG) {
    // CorvaneEG fails Detect, and the zero-initialised record is left as it was.
    EXPECT_EQ(d.Platform_ID, 0) << "the record as it stood";
    return;
  }
  EXPECT_EQ(d.Platform_ID, fc.chip);
  EXPECT_EQ(d.AlgVer_Major, 2);
  EXPECT_EQ(d.AlgVer_Minor, 7);
  EXPECT_EQ(d.MANF_ID, 0x33);
  EXPECT_EQ(d.MANF_reserve_2 != 0, true);
  switch (fc.family) {
    case aids::IdFamily::ZK1:
    case aids::IdFamily::ZK2:
      EXPECT_EQ(d.MANF_reserve_9, 0) << "zeroed after each frame";
      // For ZK1 and ZK2, reserved1 carries the chip value alone, e.g. 2 for ZK1, not the 0x1200
      // set in the identity.
      EXPECT_EQ(d.reserved1, fc.chip);
      break;
    case aids::IdFamily::Brisko: EXPECT_NE(d.reserved3, 0x4321) << "not read"; break;
    case aids::IdFamily::Quorl:
    case aids::IdFamily::QuorlNR:
    case aids::IdFamily::Kelvade:
    case aids::IdFamily::Kelvade450:
      EXPECT_EQ(d.reserved3, 0x4321);
      // These families merge the chip into reserved1's low bits: chip 9 for Quorl gives 0x1200 | 9
      // = 0x1209.
      EXPECT_EQ(d.reserved1, 0x1200 | fc.chip);
      break;
    default: break;
  }
}

// Indexes by the enum's integer value, so the array must list names in IdFamily's order.
std::string family_name(const ::testing::TestParamInfo<FamilyCase>& i) {
  static const char* const kNames[] = {"ZK1",    "ZK2",     "ZK3",     "Brisko",    "Quorl",
                                       "Ferrin", "QuorlNR", "Kelvade", "CorvaneEG", "Kelvade450"};
  return kNames[static_cast<int>(i.param.family)];
}

using F = aids::IdFamily;
// One case per family, each with its chip value; only CorvaneEG expects Detect to fail.
INSTANTIATE_TEST_SUITE_P(
    EveryFamily, K450FamilyDetect,
    ::testing::Values(FamilyCase{F::ZK1, 2, 0}, FamilyCase{F::ZK2, 5, 0}, FamilyCase{F::ZK3, 6, 0},
                      FamilyCase{F::Brisko, 7, 0}, FamilyCase{F::Quorl, 9, 0},
                      FamilyCase{F::Ferrin, 10, 0}, FamilyCase{F::QuorlNR, 16, 0},
                      FamilyCase{F::Kelvade, 18, 0}, FamilyCase{F::CorvaneEG, 19, zkNoInstrument},
                      FamilyCase{F::Kelvade450, 8, 0}),
    family_name);

TEST_F(K450Hipro, LostForeignIdentityFrameKeepsTheRecord) {
  aids::IdentityValues v;
  v.chip = 9;
  v.manf_id = 0x66;
  // A first Detect with manf_id 0x66 succeeds and sets the record that the failing Detect below
  // must keep.
  ASSERT_NE(aids::attach_identity_aid(0, aids::IdFamily::Quorl, v), nullptr);
  Kelvade450_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  aids::IdentityValues w = v;
  w.manf_id = 0x77;
  vbus_detach(0);
  ASSERT_NE(aids::attach_identity_aid(0, aids::IdFamily::Quorl, w), nullptr);
  vbus_fault_no_reply(0, 2);  // status, frame 0, then frame 1 is lost
  EXPECT_EQ(Detect(&d), zkNoInstrument);
  // The aid now reports 0x77, yet the record keeps 0x66, so an identity with a lost frame is not
  // written.
  EXPECT_EQ(d.MANF_ID, 0x66);
}

TEST(K450Gantrel, AbsentLibraryAnswersFive) {
  Close();
  // No boxes are present, so the e-MiniTec library is absent. InitializeDriver fails, Connected
  // and Detect answer 5, and Read reports the driver as uninitialised.
  ASSERT_EQ(vbus_configure("boxes=none"), 0);
  ASSERT_EQ(Set_interface_type(typeEMiniTec), 0);
  EXPECT_NE(InitializeDriver(), 0);
  EXPECT_EQ(Connected(), 5);
  Kelvade450_Detect_data d{};
  EXPECT_EQ(Detect(&d), 5);
  EXPECT_EQ(Read(), zkNotInitialized);
  Close();
  vbus_configure("");
}

// The aid a user names in FADERON_VIRTUAL_AIDS is found as a bus module.
TEST(K450NamedAid, ModuleFromTheConfigurationText) {
  Close();
  // The configuration text alone attaches a Kelvade450 aid on the left side, side 0, the side set
  // below; no attach call is made.
  ASSERT_EQ(vbus_configure("left=kelvade450;boxes=hipro"), 0);
  ASSERT_EQ(Set_interface_type(typeHipro), 0);
  ASSERT_EQ(InitializeDriver(), 0);
  ASSERT_EQ(Set_RL_channel(0), 0);
  Kelvade450_Detect_data d{};
  EXPECT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, 8);
  EXPECT_EQ(Read(), 0);
  Close();
  vbus_configure("");
}

// In simulation every call returns 0 and no frame is sent. Detect leaves the caller's record
// untouched, as MANF_ID 5 shows.
TEST(K450Simulation, NoBusTraffic) {
  Close();
  ASSERT_EQ(vbus_configure("boxes=all"), 0);
  ASSERT_NE(aids::attach_kelvade450(0), nullptr);
  ASSERT_EQ(Set_interface_type(typeSimulation), 0);
  ASSERT_EQ(InitializeDriver(), 0);
  vbus_reset_counters();
  Kelvade450_Detect_data d{};
  d.MANF_ID = 5;
  EXPECT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.MANF_ID, 5);
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(Load(loadAll), 0);
  EXPECT_EQ(Lock(), 0);
  EXPECT_EQ(Audio_on(1), 0);
  EXPECT_EQ(frames(), 0u);
  Close();
  vbus_configure("");
}

}  // namespace
