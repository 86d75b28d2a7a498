// Reading, loading and locking by section against the virtual aid over HI-PRO; the pass-code
// rules; program and volume-control selection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "aids/identity_aid.h"
#include "aids/veltra4_aid.h"
#include "v4.h"
#include "vbus/vbus.h"

using namespace v4;

namespace {

class V4Sections : public ::testing::Test {
 protected:
  // The link is opened directly on HI-PRO with both sides' states at 0; here 0 lets reads run
  // while area loads answer zkNotRead, a good read sets 1, and -1 makes each section call answer
  // zkNotInitialized.
  void SetUp() override {
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    aid = aids::attach_veltra4(0);
    ASSERT_NE(aid, nullptr);
    core.link.set_interface(typeHipro);
    ASSERT_EQ(core.link.open(), 0);
    core.open_state[0] = core.open_state[1] = 0;
    core.mda_state[0] = core.mda_state[1] = 0;
  }
  void TearDown() override {
    core.link.close();
    vbus_configure("");
  }
  // Pops every queued parameter error as a 'name: text' string in queue order, leaving the queue
  // empty.
  std::vector<std::string> drain() {
    std::vector<std::string> out;
    char name[32], text[128];
    while (core.errors.have_any()) {
      core.errors.get_next(name, text);
      out.push_back(std::string(name) + ": " + text);
    }
    return out;
  }
  Core core;
  aids::Veltra4Aid* aid = nullptr;
};

TEST_F(V4Sections, ReadCorrectsOutOfRangeFieldsWithTheTestSettings) {
  aid->set_ram(0, static_cast<uint16_t>((aid->ram(0) & ~7u) | 7));  // input_mux 7 in program 0
  aid->set_ram(32, static_cast<uint16_t>((aid->ram(32) & ~0xFu) | 9));  // Time_Constants 9
  aid->set_ram(34, static_cast<uint16_t>((aid->ram(34) & 0xFF00u) | 9));  // T1_POS 9
  // Recomputing the checksums leaves the range checks as the only failure.
  aid->fix_checksums();
  // With program and configuration fields both out of range the program code is returned, while
  // with only configuration fields bad the configuration code is; each bad field takes its test
  // setting (input_mux 0, Time_Constants 7) and errors queue configuration fields first.
  EXPECT_EQ(core.read(passParamsAndConfig), zkProgramParameterOutOfRange);
  EXPECT_EQ(core.params[0].input_mux[0], 0);
  EXPECT_EQ(core.params[0].input_mux[1], 1);
  EXPECT_EQ(core.config[0].Time_Constants, 7);
  // The test settings keep the positions, so the value read is its own fallback: clamped.
  EXPECT_EQ(core.config[0].T1_POS, 6);
  EXPECT_EQ(core.config[0].Mic_Cal, 16);
  // The side counts as read despite the corrections.
  EXPECT_EQ(core.open_state[0], 1);
  EXPECT_EQ(drain(), (std::vector<std::string>{"Time_Constants: set too high", "T1_POS: set too high",
                                               "input_mux: set too high"}));

  aid->set_ram(0, static_cast<uint16_t>((aid->ram(0) & ~7u) | 1));
  aid->fix_checksums();
  EXPECT_EQ(core.read(passParamsAndConfig), zkConfigParameterOutOfRange);
}

TEST_F(V4Sections, FailedReadLeavesTheRecords) {
  // Known values a failed read must not overwrite; a checksum error leaves records and both states
  // at 0, and a read with the aid detached fails and leaves them too.
  core.params[0].matrix_gain[1] = 44;
  core.config[0].Mic_Cal = 3;
  aid->set_ram(5, 0x1111);  // checksum no longer matches
  EXPECT_EQ(core.read(passAll), zkChecksumError);
  EXPECT_EQ(core.params[0].matrix_gain[1], 44);
  EXPECT_EQ(core.config[0].Mic_Cal, 3);
  EXPECT_EQ(core.open_state[0], 0);
  EXPECT_EQ(core.mda_state[0], 0);
  vbus_detach(0);
  EXPECT_NE(core.read(passParamsAndConfig), 0);
  EXPECT_EQ(core.params[0].matrix_gain[1], 44);
}

TEST_F(V4Sections, SectionRules) {
  // loadProgramConfigUpdates is a load-only section, refused by read and lock; -3 is refused as a
  // section by load.
  EXPECT_EQ(core.read(loadProgramConfigUpdates), zkBadArgument);
  EXPECT_EQ(core.lock(loadProgramConfigUpdates), zkBadArgument);
  EXPECT_EQ(core.load(passMDA), zkNotRead);
  EXPECT_EQ(core.load(-3), zkBadArgument);
  ASSERT_EQ(core.read(passParamsAndConfig), 0);
  core.params[0].BEQ1_gain[2] = 3;
  aid->clear_log();
  ASSERT_EQ(core.load(loadProgramConfigUpdates), 0);
  EXPECT_EQ(aid->loaded_pages(), (std::vector<int>{3, 9}));
  EXPECT_EQ(aid->mda_pages_loaded(), 0);
  // Lock of the area right after initialisation burns it without a read.
  ASSERT_EQ(core.lock(passMDA), 0);
  EXPECT_EQ(aid->mda_locks(), 1);
  EXPECT_EQ(aid->locks(), 0);
  // With the states at -1 the not-initialised answer comes first, even for the -3 that is
  // otherwise an argument error.
  core.open_state[0] = core.mda_state[0] = -1;
  EXPECT_EQ(core.load(-3), zkNotInitialized);
  EXPECT_EQ(core.load(passMDA), zkNotInitialized);
  EXPECT_EQ(core.lock(passMDA), zkNotInitialized);
  EXPECT_EQ(core.read(passAll), zkNotInitialized);
}

TEST_F(V4Sections, PassCodeChangeEndToEnd) {
  aid->set_pass_code(4321);
  // The aid holds 4321; the read keeps it in core, get_mda needs it, and the record handed out
  // shows 0 for the code but the aid's identity words.
  ASSERT_EQ(core.read(passMDA), 0);
  Veltra4_MDA m{};
  EXPECT_EQ(core.get_mda(0, m), zkWrongPasscode);
  ASSERT_EQ(core.get_mda(4321, m), 0);
  EXPECT_EQ(m.PassCode, 0);
  EXPECT_EQ(m.Platform_ID, 21);

  // An area load after a read keeps the aid's code, never the 0 the record holds.
  ASSERT_EQ(core.load(passMDA), 0);
  EXPECT_EQ(aid->mda_ram(98), 4321);

  // Codes above 65535 and a wrong old code are refused; after the change set_mda wants the new
  // code in the record, keeps the aid's Platform_ID 21 and AlgVer_Major 2 over the caller's, and
  // ModelID goes out cut to 0x2345.
  EXPECT_EQ(core.set_pass_code(4321, 65536), zkBadArgument);
  EXPECT_EQ(core.set_pass_code(1, 5), zkWrongPasscode);
  ASSERT_EQ(core.set_pass_code(4321, 777), 0);
  m.PassCode = 4321;
  EXPECT_EQ(core.set_mda(m), zkWrongPasscode);
  m.PassCode = 777;
  m.Platform_ID = 3;
  m.AlgVer_Major = 9;
  m.ModelID = 0x12345;
  ASSERT_EQ(core.set_mda(m), 0);
  EXPECT_EQ(core.mda[0].Platform_ID, 21) << "the aid's identity words stay";
  EXPECT_EQ(core.mda[0].AlgVer_Major, 2);
  // Load puts 777 into the area RAM while stored memory keeps 4321 until the lock.
  ASSERT_EQ(core.load(passMDA), 0);
  EXPECT_EQ(aid->mda_ram(98), 777);
  EXPECT_EQ(aid->mda_ram(3), 0x2345);
  EXPECT_EQ(aid->mda_stored(98), 4321);
  ASSERT_EQ(core.lock(passMDA), 0);
  EXPECT_EQ(aid->mda_stored(98), 777);

  // With the held code cleared, a fresh read picks 777 back up from the aid.
  core.pass_code = 0;
  ASSERT_EQ(core.read(passMDA), 0);
  EXPECT_EQ(core.pass_code, 777);
  ASSERT_EQ(core.get_mda(777, m), 0);
  EXPECT_EQ(m.ModelID, 0x2345);
}

TEST_F(V4Sections, ProgramSelection) {
  struct Case {
    int atc, last;
    std::vector<int> accepted;
  };
  // The trace value is atc·10 + last; programs 0 to number_of_programs are selectable, plus 4 when
  // ATC is set, -1 and 5 in none of the cases, and a refusal keeps the active program.
  for (const Case& x : {Case{1, 1, {0, 1, 4}}, Case{0, 1, {0, 1}}, Case{1, 3, {0, 1, 2, 3, 4}}}) {
    SCOPED_TRACE(x.atc * 10 + x.last);
    core.config[0].ATC = static_cast<int16_t>(x.atc);
    core.config[0].number_of_programs = static_cast<int16_t>(x.last);
    core.active_program[0] = 0;
    std::vector<int> got;
    for (int p = -1; p <= 5; ++p) {
      const int16_t before = core.active_program[0];
      if (core.select_program(p) == 0) {
        got.push_back(p);
        EXPECT_EQ(core.active_program[0], p);
      } else {
        EXPECT_EQ(core.active_program[0], before);
      }
    }
    EXPECT_EQ(got, x.accepted);
  }
  core.config[0].ATC = 1;
  core.config[0].number_of_programs = 1;
  // audio_on follows the same rule and passes the accepted program to the aid.
  EXPECT_EQ(core.audio_on(4), 0);
  EXPECT_EQ(aid->audio_program(), 4);
  EXPECT_EQ(core.audio_on(2), zkBadArgument);
}

TEST_F(V4Sections, VolumeControlPosition) {
  // Mode 0 refuses positions with zkWrongVCMode; in mode 1 with VC_DigitalNumSteps 2 the range is
  // 0..15, and an accepted position goes to the aid and into VC_Pos.
  core.config[0].VC_Mode = 0;
  EXPECT_EQ(core.set_active_vc_position(3), zkWrongVCMode);
  core.config[0].VC_Mode = 1;
  core.config[0].VC_DigitalNumSteps = 2;
  EXPECT_EQ(core.set_active_vc_position(16), zkBadArgument);
  EXPECT_EQ(core.set_active_vc_position(-1), zkBadArgument);
  ASSERT_EQ(core.set_active_vc_position(15), 0);
  EXPECT_EQ(aid->vc_position(), 15);
  EXPECT_EQ(core.config[0].VC_Pos, 15);
  ASSERT_EQ(core.set_active_vc_position(0), 0);
  EXPECT_EQ(core.connected(), 0);
}

TEST_F(V4Sections, SetConfigStoresTheCheckedRecord) {
  // Program 2 is active and Mic_Cal 5 stored; Mic_Cal 40 is out of range, so the caller's record
  // gets the stored 5 and Active_PGM 2, and without the guard Cal_Input and Dir_Spacing keep
  // stored values that the ASSERT_NEs show differ.
  core.active_program[0] = 2;
  core.config[0].Mic_Cal = 5;
  const Veltra4_Config stored = core.config[0];
  Veltra4_Config c{};
  c.Cal_Input = 1;
  c.Dir_Spacing = 6;
  c.Mic_Cal = 40;
  c.test = 0;
  c.Active_PGM = 0;
  EXPECT_EQ(core.set_config(c), zkConfigParameterOutOfRange);
  EXPECT_EQ(c.Mic_Cal, 5);
  EXPECT_EQ(c.Active_PGM, 2);
  // Without the write-guard value the stored calibration words stay.
  EXPECT_EQ(core.config[0].Cal_Input, stored.Cal_Input);
  EXPECT_EQ(core.config[0].Dir_Spacing, stored.Dir_Spacing);
  EXPECT_EQ(core.config[0].Mic_Cal, 5);
  ASSERT_NE(stored.Cal_Input, 1);
  ASSERT_NE(stored.Dir_Spacing, 6);
  EXPECT_EQ(core.config[0].test, 0);
  // The second call reuses the corrected record, whose Mic_Cal is now 5, so it passes, and the
  // guard lets the calibration words in while test is stored as 0.
  c.test = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
  EXPECT_EQ(core.set_config(c), 0);
  EXPECT_EQ(core.config[0].Cal_Input, 1);
  EXPECT_EQ(core.config[0].Dir_Spacing, 6);
  EXPECT_EQ(core.config[0].test, 0);
  Veltra4_Params p{};
  // 48 is one past the matrix-gain range; program 2's stored 0 is kept and one error is queued.
  p.matrix_gain[2] = 48;
  EXPECT_EQ(core.set_params(p), zkProgramParameterOutOfRange);
  EXPECT_EQ(core.params[0].matrix_gain[2], 0);
  EXPECT_EQ(drain(), std::vector<std::string>{"matrix_gain: set too high"});
}

}  // namespace

namespace {

class V4Detect : public ::testing::Test {
 protected:
  // The link opens with no aid attached; each test attaches the aid it identifies.
  void SetUp() override {
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    core.link.set_interface(typeHipro);
    ASSERT_EQ(core.link.open(), 0);
  }
  void TearDown() override {
    core.link.close();
    vbus_configure("");
  }
  Core core;
};

TEST_F(V4Detect, OwnHeaderAndOtherFamilies) {
  ASSERT_NE(aids::attach_veltra4(0), nullptr);
  Generic_Detect_data d{};
  bool own = false;
  // For the own aid the flag is set and the identity reads Platform_ID 21 and ModelID 0x4004.
  ASSERT_EQ(core.identify(&d, &own), 0);
  EXPECT_TRUE(own);
  EXPECT_EQ(d.Platform_ID, 21);
  EXPECT_EQ(d.ModelID, 0x4004);

  aids::IdentityValues v;
  v.chip = 8;
  v.manf_reserve[2] = 0x77;
  aids::IdentityAid* k450 = aids::attach_identity_aid(0, aids::IdFamily::Kelvade450, v);
  ASSERT_NE(k450, nullptr);
  // Identifying another family takes five bus frames, the status exchange and four identity
  // frames, clears the own flag, fills Platform_ID from the chip value and MANF_reserve_3 from
  // manf_reserve[2], and connected() then answers zkWrongInstrument.
  const VbusCounters before = [] { VbusCounters c; vbus_counters(&c); return c; }();
  Generic_Detect_data other{};
  ASSERT_EQ(core.identify(&other, &own), 0);
  EXPECT_FALSE(own);
  EXPECT_EQ(k450->identity_frames(), 4);
  VbusCounters after;
  vbus_counters(&after);
  EXPECT_EQ(after.frames - before.frames, 5u);  // status, then four identity frames
  EXPECT_EQ(other.Platform_ID, 8);
  EXPECT_EQ(other.MANF_reserve_3, 0x77);
  EXPECT_EQ(core.connected(), zkWrongInstrument);

  // Each listed family, the own one included, has its AlgVer_Major 3 passed through identify.
  for (aids::IdFamily f : {aids::IdFamily::ZK1, aids::IdFamily::ZK3, aids::IdFamily::Brisko,
                           aids::IdFamily::Quorl, aids::IdFamily::Ferrin, aids::IdFamily::QuorlNR,
                           aids::IdFamily::Kelvade, aids::IdFamily::CorvaneEG, aids::IdFamily::Veltra6,
                           aids::IdFamily::Veltra4}) {
    SCOPED_TRACE(static_cast<int>(f));
    aids::IdentityValues fv;
    fv.chip = aids::family_default_chip(f);
    fv.major = 3;
    ASSERT_NE(aids::attach_identity_aid(0, f, fv), nullptr);
    Generic_Detect_data r{};
    ASSERT_EQ(core.identify(&r), 0);
    EXPECT_EQ(r.AlgVer_Major, 3);
  }
  // With the position detached identify fails.
  vbus_detach(0);
  d.ModelID = 99;
  EXPECT_NE(core.identify(&d), 0);
  EXPECT_EQ(d.ModelID, 99) << "a failed identification leaves the caller's record";
}

}  // namespace
