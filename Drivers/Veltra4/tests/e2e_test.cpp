// The Veltra4 driver end to end over every interface it serves: exports -> engines ->
// interface stand-ins -> virtual bus -> virtual aids (which pack and check bits with their
// own code).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Veltra4.h"
#include "aids/identity_aid.h"
#include "aids/veltra4_aid.h"
#include "noahlink_testing.h"
#include "vbus/vbus.h"

using namespace veltra4;

namespace {

// Frames the virtual bus has carried, read from its counters; tests compare two readings.
uint64_t frames() {
  VbusCounters c;
  vbus_counters(&c);
  return c.frames;
}

// Drains the driver's exported error list into "name: text" strings, in list order.
std::vector<std::string> param_errors() {
  std::vector<std::string> out;
  char name[32], text[128];
  while (haveAnyParamErrors()) {
    GetNextParamError(name, text);
    out.push_back(std::string(name) + ": " + text);
  }
  return out;
}

// Every frame goes to side 1 (NOAHlink addresses the side it was told).
class V4EndToEnd : public ::testing::TestWithParam<int16_t> {
 protected:
  // Close comes first so that a driver left open by an earlier test does not carry over. NOAHlink
  // needs its bridge registered before the interface type is set. The extension library is loaded
  // from the directory named by FADERON_BIN_DIR.
  void SetUp() override {
    Close();
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    if (GetParam() == typeNoahlink) {
      ASSERT_NO_FATAL_FAILURE(noahlink_testing::register_bridge());
    }
    ASSERT_EQ(Set_interface_type(GetParam()), 0);
    if (GetParam() == typeExtension) {
      const std::string path = std::string(std::getenv("FADERON_BIN_DIR")) + "/libfaderon_test_extension.so";
      ASSERT_EQ(Set_extension(path.c_str()), 0);
    }
  }
  // The aid is attached to side 1 before InitializeDriver. Tests that bring their own aid pass
  // nothing.
  void open(aids::Veltra4Aid** aid = nullptr) {
    if (aid != nullptr) {
      *aid = aids::attach_veltra4(1);
      ASSERT_NE(*aid, nullptr);
    }
    ASSERT_EQ(InitializeDriver(), 0);
    ASSERT_EQ(Set_RL_channel(1), 0);
  }
  // Close and an empty bus configuration remove what SetUp and the test attached.
  void TearDown() override {
    Close();
    vbus_configure("");
  }
};

TEST_P(V4EndToEnd, ReadLoadChangedPagesPassCodeAndLock) {
  aids::Veltra4Aid* aid = nullptr;
  ASSERT_NO_FATAL_FAILURE(open(&aid));
  // The aid's area pass code, which Get_MDA must match after an area read.
  aid->set_pass_code(49);
  Generic_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, 21);
  EXPECT_EQ(Connected(), 0);

  // An area load needs an area read first, and none has happened yet.
  EXPECT_EQ(Load(passMDA), zkNotRead) << "no area load before an area read";
  ASSERT_EQ(Read(passAll), 0);
  Veltra4_MDA m{};
  // Both 0 and the near code 48 are refused; only the aid's own 49 opens the record.
  for (int32_t wrong : {0, 48}) EXPECT_EQ(Get_MDA(wrong, 1, &m), zkWrongPasscode) << wrong;
  ASSERT_EQ(Get_MDA(49, 1, &m), 0);
  EXPECT_EQ(m.Platform_ID, 21);

  // One changed parameter: its page and the checksum page, never the area.
  Veltra4_Params p{};
  ASSERT_EQ(Get_params(1, &p), 0);
  // Toggling between 3 and 4 makes sure the value really changes, whatever the aid held.
  p.BEQ1_gain[2] = static_cast<int16_t>(p.BEQ1_gain[2] == 3 ? 4 : 3);
  ASSERT_EQ(Set_params(1, &p), 0);
  aid->clear_log();
  ASSERT_EQ(Load(loadProgramConfigUpdates), 0);
  // BEQ1_gain[2] lives in word 13, which is page 3 at 4 words a page. The checksum word 37 is on
  // page 9 (37 / 4).
  EXPECT_EQ(aid->loaded_pages(), (std::vector<int>{3, 9}));
  EXPECT_EQ(aid->mda_pages_loaded(), 0);

  // A new pass code: given, carried by the area record, loaded, locked, read back.
  EXPECT_EQ(Set_PassCode(49, 65536), zkBadArgument);
  ASSERT_EQ(Set_PassCode(49, 50), 0);
  // The area record carries the new code, so the area load packs 50 into word 98.
  m.PassCode = 50;
  m.MANF_reserve[3] = 0x1234;
  ASSERT_EQ(Set_MDA(1, &m), 0);
  ASSERT_EQ(Load(passMDA), 0);
  EXPECT_EQ(aid->mda_pages_loaded(), 10);
  // Lock with passAll locks the parameter image and the area once each; both must then show in the
  // aid's stored memory.
  ASSERT_EQ(Lock(passAll), 0);
  EXPECT_EQ(aid->locks(), 1);
  EXPECT_EQ(aid->mda_locks(), 1);
  EXPECT_EQ(aid->mda_stored(98), 50);
  EXPECT_EQ(aid->stored(37), aid->ram(37));

  // A fresh initialise and read prove that the new code and the reserve word stayed in the aid: 49
  // is now refused and 50 opens the record.
  ASSERT_EQ(InitializeDriver(), 0);
  ASSERT_EQ(Set_RL_channel(1), 0);
  ASSERT_EQ(Read(passAll), 0);
  EXPECT_EQ(Get_MDA(49, 1, &m), zkWrongPasscode);
  ASSERT_EQ(Get_MDA(50, 1, &m), 0);
  EXPECT_EQ(m.MANF_reserve[3], 0x1234);
  Veltra4_Params back{};
  ASSERT_EQ(Get_params(1, &back), 0);
  EXPECT_EQ(back.BEQ1_gain[2], p.BEQ1_gain[2]);
}

TEST_P(V4EndToEnd, OutOfRangeFieldReadCorrected) {
  aids::Veltra4Aid* aid = nullptr;
  ASSERT_NO_FATAL_FAILURE(open(&aid));
  // The low four bits of word 32 hold Time_Constants. fix_checksums keeps the sums right so that
  // only the range check fails, making Read answer 91 with the field corrected to 7.
  aid->set_ram(32, static_cast<uint16_t>((aid->ram(32) & ~0xFu) | 9));  // Time_Constants 9
  aid->fix_checksums();
  EXPECT_EQ(Read(passAll), zkConfigParameterOutOfRange);
  Veltra4_Config c{};
  ASSERT_EQ(Get_config(1, &c), 0);
  EXPECT_EQ(c.Time_Constants, 7);
  EXPECT_EQ(param_errors(), std::vector<std::string>{"Time_Constants: set too high"});
  // A null output record is refused.
  EXPECT_EQ(Get_MDA(0, 1, nullptr), zkBadArgument);
  Veltra4_MDA m{};
  // Code 0 opens the record here, showing the area was read along with the parameters.
  EXPECT_EQ(Get_MDA(0, 1, &m), 0) << "the area was read as well";
}

TEST_P(V4EndToEnd, ProgramsAndVolumeControl) {
  aids::Veltra4Aid* aid = nullptr;
  ASSERT_NO_FATAL_FAILURE(open(&aid));
  ASSERT_EQ(Read(passAll), 0);
  Veltra4_Config c{};
  ASSERT_EQ(Get_config(1, &c), 0);
  // With ATC 1 and one program, the checks below show program 4 accepted and program 2 refused by
  // both Audio_on and Set_active_program. VC_Mode 0 makes a position request fail with
  // zkWrongVCMode.
  c.ATC = 1;
  c.number_of_programs = 1;
  c.VC_Mode = 0;
  ASSERT_EQ(Set_config(1, &c), 0);
  EXPECT_EQ(Set_Active_VC_Position(3), zkWrongVCMode);
  ASSERT_EQ(Audio_on(4), 0);
  EXPECT_EQ(aid->audio_program(), 4);
  // Frames are counted so the two refusals can be shown to send nothing.
  const uint64_t before = frames();
  EXPECT_EQ(Audio_on(2), zkBadArgument);
  EXPECT_EQ(Set_active_program(2), zkBadArgument);
  EXPECT_EQ(frames(), before) << "a refused program sends nothing";

  // With 2 digital steps, position 48 is refused while 3 and 0 reach the aid.
  c.VC_Mode = 1;
  c.VC_DigitalNumSteps = 2;
  ASSERT_EQ(Set_config(1, &c), 0);
  EXPECT_EQ(Set_Active_VC_Position(48), zkBadArgument);
  ASSERT_EQ(Set_Active_VC_Position(3), 0);
  EXPECT_EQ(aid->vc_position(), 3);
  ASSERT_EQ(Set_Active_VC_Position(0), 0);
  EXPECT_EQ(aid->vc_position(), 0);
  // The argument is the number of beeps, and the aid logs it.
  ASSERT_EQ(TestTone(20), 0);
  EXPECT_EQ(aid->tones(), std::vector<int>{20});
}

// Another family's aid is identified through its own header; only a Veltra4 aid resets the
// AutoFit ceiling.
TEST_P(V4EndToEnd, OtherFamiliesIdentified) {
  // The ceiling set here must survive identifying a Kelvade450 aid, and the Veltra4 identity at
  // the end of the loop must reset it to 0.
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_EQ(Set_Autofit_Matrix_gain_ceiling(20), 0);
  aids::IdentityValues v;
  v.chip = 8;
  v.manf_reserve[2] = 0x77;
  aids::IdentityAid* k450 = aids::attach_identity_aid(1, aids::IdFamily::Kelvade450, v);
  ASSERT_NE(k450, nullptr);
  // The counters are zeroed so the frame count covers only Detect.
  vbus_reset_counters();
  Generic_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(k450->identity_frames(), 4);
  EXPECT_EQ(frames(), 5u) << "status, then four identity frames";
  // The family's header gives chip 8 as Platform_ID and its manf_reserve[2] as MANF_reserve_3.
  EXPECT_EQ(d.Platform_ID, 8);
  EXPECT_EQ(d.MANF_reserve_3, 0x77);
  // Connected answers zkWrongInstrument for an aid of another family.
  EXPECT_EQ(Connected(), zkWrongInstrument);
  int16_t ceiling = 0;
  ASSERT_EQ(Get_Autofit_Matrix_gain_ceiling(&ceiling), 0);
  EXPECT_EQ(ceiling, 20);

  using F = aids::IdFamily;
  // Each family's aid is attached in turn on side 1, Veltra4 last, with its default chip and major
  // version 3 in the header.
  for (F f : {F::ZK1, F::ZK2, F::ZK3, F::Brisko, F::Quorl, F::Ferrin, F::QuorlNR, F::Kelvade, F::CorvaneEG,
              F::Veltra6, F::Veltra4}) {
    SCOPED_TRACE(static_cast<int>(f));
    aids::IdentityValues fv;
    fv.chip = aids::family_default_chip(f);
    fv.major = 3;
    ASSERT_NE(aids::attach_identity_aid(1, f, fv), nullptr);
    Generic_Detect_data r{};
    ASSERT_EQ(Detect(&r), 0);
    EXPECT_EQ(r.Platform_ID, fv.chip);
    EXPECT_EQ(r.AlgVer_Major, 3);
  }
  ASSERT_EQ(Get_Autofit_Matrix_gain_ceiling(&ceiling), 0);
  EXPECT_EQ(ceiling, 0) << "the Veltra4 identity resets it";
}

// Names the instances; the default branch names typeEMiniTec.
std::string interface_name(const ::testing::TestParamInfo<int16_t>& i) {
  switch (i.param) {
    case typeHipro: return "HiPro";
    case typeNoahlink: return "Noahlink";
    case typeExtension: return "Extension";
    default: return "Gantrel";
  }
}

// Every test above runs once per interface.
INSTANTIATE_TEST_SUITE_P(Interfaces, V4EndToEnd,
                         ::testing::Values(int16_t{typeHipro}, int16_t{typeNoahlink}, int16_t{typeEMiniTec},
                                           int16_t{typeExtension}),
                         interface_name);

}  // namespace
