// The Veltra6 driver end to end: HI-PRO stand-in, virtual bus, Veltra6 virtual aid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Veltra6.h"
#include "aids/identity_aid.h"
#include "vbus/vbus.h"
#include "veltra6_aid/veltra6_aid.h"

namespace {

// Frames carried by the virtual bus since its counters were last reset; the tests count exchanges
// with the aid this way.
uint64_t frames() {
  VbusCounters c;
  vbus_counters(&c);
  return c.frames;
}

struct Veltra6EndToEnd : ::testing::Test {
  // Both sides get a virtual Veltra6 and every interface box is available. Close comes first so
  // the interface type is set on a closed driver, whatever state the previous test left; the left
  // side is then selected.
  void SetUp() override {
    vbus_aid_module_register();
    ASSERT_EQ(vbus_configure("left=veltra6;right=veltra6;boxes=all"), 0);
    Close();
    ASSERT_EQ(Set_interface_type(0), 0);
    ASSERT_EQ(InitializeDriver(), 0);
    ASSERT_EQ(Set_RL_channel(0), 0);
  }
  // Clears injected faults so none carries into the next test.
  void TearDown() override {
    Close();
    vbus_clear_faults();
  }

  // Reads the selected side's Classic view, record version 1, without checking the return code.
  Veltra6_ParamsClassic classic() {
    Veltra6_ParamsClassic c{};
    Get_paramsClassic(1, &c);
    return c;
  }
};

}  // namespace

// The default virtual aid's identity values; Connected returns 0 with this Veltra6 attached.
TEST_F(Veltra6EndToEnd, DetectIdentifiesTheAid) {
  Veltra6_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, 20);
  EXPECT_EQ(d.AlgVer_Major, 2);
  EXPECT_EQ(d.AlgVer_Minor, 1);
  EXPECT_EQ(d.MANF_ID, 0x0A5);
  EXPECT_EQ(d.LayoutVersion, 1);
  EXPECT_EQ(d.ModelID, 601);
  EXPECT_EQ(d.MANF_reserve_1, 0x101);
  EXPECT_EQ(d.MANF_reserve_10, 0x10A);
  EXPECT_EQ(Connected(), 0);
}

// The identity-only Veltra6 aid: its identity word sum holds, so the record is filled.
TEST_F(Veltra6EndToEnd, DetectsTheIdentityOnlyAid) {
  // The identity-only aid goes on side 1, so the right channel is selected before Detect.
  ASSERT_EQ(vbus_attach(1, "id_veltra6"), 0);
  ASSERT_EQ(Set_RL_channel(1), 0);
  Veltra6_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, 20);
  EXPECT_EQ(d.AlgVer_Major, 1);
  EXPECT_EQ(d.MANF_ID, 0x21);
}

// One changed field in program 2 makes a program-update load send exactly that page and the
// checksum page, logged as pages 4 and 10. A second update load finds nothing pending and sends no
// frame. After Lock and a power cycle, the record read back must match byte for byte.
TEST_F(Veltra6EndToEnd, ReadChangeLoadChangedPageLockReadBack) {
  ASSERT_EQ(Read(passAll), 0);
  Veltra6_ParamsClassic c = classic();
  EXPECT_EQ(c.BEQ5_gain[2], 18);
  EXPECT_EQ(c.matrix_gain[0], 15);
  EXPECT_EQ(c.TimeConstants3[4], 7);
  Veltra6_Config cfg{};
  ASSERT_EQ(Get_config(1, &cfg), 0);
  EXPECT_EQ(cfg.VC_StartUp, 10);
  EXPECT_EQ(cfg.number_of_programs, 3);

  c.BEQ5_gain[2] = 12;
  ASSERT_EQ(Set_paramsClassic(1, &c), 0);
  v6aid_clear_log(0);
  vbus_reset_counters();
  ASSERT_EQ(Load(loadProgramUpdates), 0);
  EXPECT_EQ(frames(), 2u);  // the program's even page and the checksum page
  int command = 0, page = 0;
  ASSERT_EQ(v6aid_log_count(0), 2);
  v6aid_log_entry(0, 0, &command, &page);
  EXPECT_EQ(command, cmdLOADParams);
  EXPECT_EQ(page, 4);
  v6aid_log_entry(0, 1, &command, &page);
  EXPECT_EQ(page, 10);

  vbus_reset_counters();
  ASSERT_EQ(Load(loadProgramUpdates), 0);
  EXPECT_EQ(frames(), 0u);

  ASSERT_EQ(Lock(passParams), 0);
  v6aid_power_cycle(0);
  ASSERT_EQ(Read(passParams), 0);
  const Veltra6_ParamsClassic back = classic();
  EXPECT_EQ(0, std::memcmp(&back, &c, sizeof c));
}

// Configuration edits reach the aid through Load and Lock with the auto-save flag set, survive a
// power cycle and read back unchanged. The last check looks at bit 7 of word 3 in a stored page of
// the aid.
TEST_F(Veltra6EndToEnd, ConfigurationLoadAndLock) {
  ASSERT_EQ(Read(passParamsAndConfig), 0);
  Veltra6_Config cfg{};
  Get_config(1, &cfg);
  cfg.Mic_Cal = 22;
  cfg.Tone_Level = 3;
  ASSERT_EQ(Set_config(1, &cfg), 0);
  ASSERT_EQ(Set_Auto_Save_Flag(1), 0);
  ASSERT_EQ(Load(passConfig), 0);
  ASSERT_EQ(Lock(passConfig), 0);
  v6aid_power_cycle(0);
  ASSERT_EQ(ReadConfig(), 0);
  Veltra6_Config back{};
  Get_config(1, &back);
  EXPECT_EQ(0, std::memcmp(&back, &cfg, sizeof cfg));
  uint16_t words[10];
  v6aid_get_page(0, 1, 1, 0, words);
  EXPECT_EQ((words[3] >> 7) & 1, 1);
}

// The pass code guards the MDA: loading before ReadMDA is refused with zkNotRead, and Get_MDA and
// Set_MDA refuse a wrong code. Set_MDA keeps the identity fields read from the aid while taking
// ModelID and the reserve words.
TEST_F(Veltra6EndToEnd, ManufacturerDataAndPassCode) {
  v6aid_set_pass_code(0, 0x1234);
  EXPECT_EQ(Load(passMDA), zkNotRead);
  ASSERT_EQ(ReadMDA(), 0);
  Veltra6_MDA m{};
  EXPECT_EQ(Get_MDA(1, 1, &m), zkBadArgument);
  ASSERT_EQ(Get_MDA(0x1234, 1, &m), 0);
  EXPECT_EQ(m.Platform_ID, 20);
  EXPECT_EQ(m.ModelID, 601);

  m.MANF_reserve[50] = 777;
  m.PassCode = 1;
  EXPECT_EQ(Set_MDA(1, &m), zkBadArgument);
  m.PassCode = 0x1234;
  m.Platform_ID = 99;  // not taken: the values read from the aid stay
  m.AlgVer_Major = 9;
  m.AlgVer_Minor = 9;
  m.ModelID = 602;
  ASSERT_EQ(Set_MDA(1, &m), 0);
  Veltra6_MDA stored{};
  ASSERT_EQ(Get_MDA(0x1234, 1, &stored), 0);
  EXPECT_EQ(stored.Platform_ID, 20);
  EXPECT_EQ(stored.AlgVer_Major, 2);
  EXPECT_EQ(stored.AlgVer_Minor, 1);
  EXPECT_EQ(stored.ModelID, 602);
  ASSERT_EQ(LoadMDA(), 0);
  uint16_t words[10];
  v6aid_get_page(0, 2, 0, 9, words);
  EXPECT_EQ(words[8], 0x1234);  // the aid keeps its pass code
  v6aid_get_page(0, 2, 0, 5, words);
  EXPECT_EQ(words[4], 777);  // reserve 50: slot 54, page 5 word 4

  // A new pass code goes to the aid with the next load; the record's stale field does not.
  ASSERT_EQ(Set_PassCode(0x1234, 0x4321), 0);
  // LoadMDA sends the new code; after the lock and power cycle only the new code opens the record,
  // and setting the code back to 0 needs the current one.
  ASSERT_EQ(LoadMDA(), 0);
  ASSERT_EQ(LockMDA(), 0);
  v6aid_power_cycle(0);
  ASSERT_EQ(ReadMDA(), 0);
  EXPECT_EQ(Get_MDA(0x4321, 1, &m), 0);
  EXPECT_EQ(m.MANF_reserve[50], 777);
  EXPECT_EQ(Set_PassCode(0x1234, 0), zkBadArgument);
  ASSERT_EQ(Set_PassCode(0x4321, 0), 0);
}

// Each injected fault ends in a fixed code, and a failed read leaves the Classic view as it was;
// the assignment inside memcmp fetches a fresh copy of it.
TEST_F(Veltra6EndToEnd, FaultsEndInTheirCodes) {
  ASSERT_EQ(Read(passParams), 0);
  const Veltra6_ParamsClassic before = classic();
  Veltra6_ParamsClassic changed = before;

  // No reply to the first page.
  vbus_fault_no_reply(0, 0);
  EXPECT_EQ(ReadParams(), zkNoInstrument);
  EXPECT_EQ(0, std::memcmp(&before, &(changed = classic()), sizeof before));

  // A wrong checksum word in the last page of a read.
  vbus_fault_corrupt_word(0, 10, 2);
  EXPECT_EQ(ReadParams(), zkChecksumError);
  EXPECT_EQ(0, std::memcmp(&before, &(changed = classic()), sizeof before));

  // A wrong identity checksum: the caller's record stays as it was.
  Veltra6_Detect_data d{};
  d.ModelID = 99;
  vbus_fault_corrupt_word(0, 2, 9);  // connected reply, identity frame 0, frame 1 word 10
  EXPECT_EQ(Detect(&d), zkChecksumError);
  EXPECT_EQ(d.ModelID, 99);

  // Box steps: a refused set-up step passes its answer on; a failed sequence is no reply.
  vbus_fail_box_step(VBUS_BOX_HIPRO, "SetTimingSpec", 7, 1);
  // 7, the answer given to the refused box step, comes back from LoadParams as is.
  EXPECT_EQ(LoadParams(), 7);
  vbus_fail_box_step(VBUS_BOX_HIPRO, "ExecuteCommandSequence", 5, 1);
  EXPECT_EQ(LockParams(), zkNoInstrument);

  // A lock reply without its acknowledgement word.
  vbus_fault_corrupt_word(0, 0, 0);
  EXPECT_EQ(LockParams(), zkChecksumError);

  // With no aid on side 0, Connected and loads report no instrument.
  vbus_detach(0);
  EXPECT_EQ(Connected(), zkNoInstrument);
  EXPECT_EQ(LoadParams(), zkNoInstrument);
}

// A failed exchange changes neither the active program nor what counts as loaded, and a
// status request without answer still hands out the identity the driver holds.
TEST_F(Veltra6EndToEnd, FailedExchangesKeepTheDriverState) {
  // Program 2 is active before the failed switch to 4, so Get_active_program must still report 2.
  ASSERT_EQ(ReadParams(), 0);
  ASSERT_EQ(Audio_on(2), 0);
  vbus_fault_no_reply(0, 0);
  EXPECT_EQ(Audio_on(4), zkNoInstrument);
  int16_t program = -1;
  Get_active_program(&program);
  EXPECT_EQ(program, 2);

  Veltra6_ParamsClassic c = classic();
  c.C2_MPO[1] = 9;  // page 3 and the checksum page
  ASSERT_EQ(Set_paramsClassic(1, &c), 0);
  // No reply to the second frame, the checksum page; the change stays pending, so the retry sends
  // page 3 and the checksum page again.
  vbus_fault_no_reply(0, 1);
  EXPECT_EQ(LoadParamUpdates(), zkNoInstrument);
  v6aid_clear_log(0);
  ASSERT_EQ(LoadParamUpdates(), 0);
  ASSERT_EQ(v6aid_log_count(0), 2);
  int command = 0, page = 0;
  v6aid_log_entry(0, 0, &command, &page);
  EXPECT_EQ(page, 3);

  // A failed Detect hands out the identity held from the last success, overwriting the caller's
  // ModelID 99.
  Veltra6_Detect_data held{};
  ASSERT_EQ(Detect(&held), 0);
  vbus_fault_no_reply(0, 0);
  Veltra6_Detect_data d{};
  d.ModelID = 99;
  EXPECT_EQ(Detect(&d), zkNoInstrument);
  EXPECT_EQ(0, std::memcmp(&d, &held, sizeof d));
}

// Marker 88 attaches another family's test aid; Connected reports the wrong instrument and a load
// is refused as no instrument.
TEST_F(Veltra6EndToEnd, LoadRefusedByAnotherFamily) {
  ASSERT_EQ(Read(passParams), 0);
  ASSERT_EQ(vbus_attach_test_aid(0, 88, 7), 0);  // a Brisko answers
  EXPECT_EQ(Connected(), zkWrongInstrument);
  EXPECT_EQ(LoadParams(), zkNoInstrument);
}

// Every foreign family answers Connected with 10; Detect reads each in its own identity
// frames: the family's marker in the head, four frames or two (ZK1, ZK2).
TEST_F(Veltra6EndToEnd, EveryFamilyByItsStatus) {
  // marker identifies the family's test aid; frames is the number of identity frames Detect sends
  // for that family.
  struct Case { uint32_t marker; uint32_t frames; };
  const Case cases[] = {{90, 2}, {85, 2}, {89, 4}, {88, 4}, {86, 4},
                        {84, 4}, {80, 4}, {81, 4}, {82, 4}, {87, 4}};
  for (const Case &c : cases) {
    ASSERT_EQ(vbus_attach_test_aid(0, c.marker, 7), 0);
    EXPECT_EQ(Connected(), zkWrongInstrument) << c.marker;
    Veltra6_Detect_data d{};
    EXPECT_EQ(Detect(&d), 0) << c.marker;
    // The status request, then the identity frames.
    ASSERT_EQ(vbus_test_aid_frame_count(0), 2 + c.frames) << c.marker;
    // Frames come back as one bit per byte; each identity frame has 80 bits.
    uint8_t bits[176];
    for (uint32_t n = 0; n < c.frames; ++n) {
      ASSERT_EQ(vbus_test_aid_frame(0, 2 + n, bits, sizeof bits), 80u) << c.marker;
      uint32_t command = 0, frame = 0, marker = 0;
      // Fields are packed least significant bit first: 4 bits of command, 4 bits of frame number,
      // then 8 bits of family marker.
      for (int e = 0; e < 4; ++e) command |= static_cast<uint32_t>(bits[e]) << e;
      for (int e = 0; e < 4; ++e) frame |= static_cast<uint32_t>(bits[4 + e]) << e;
      for (int e = 0; e < 8; ++e) marker |= static_cast<uint32_t>(bits[8 + e]) << e;
      EXPECT_EQ(command, 4u);
      EXPECT_EQ(frame, n);
      EXPECT_EQ(marker, c.marker) << n;
    }
  }
  // Reattaching a Veltra6 brings Connected back to 0.
  ASSERT_EQ(vbus_attach(0, "veltra6"), 0);
  EXPECT_EQ(Connected(), 0);
}

// After a Veltra6 detection, Detect on a foreign aid sends one 176-bit status request plus four
// 80-bit identity frames, 5 frames and 496 bits, and the record shows ModelID and LayoutVersion 0.
TEST_F(Veltra6EndToEnd, ForeignFamilyIdentityInItsOwnFrames) {
  Veltra6_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.ModelID, 601);
  ASSERT_EQ(vbus_attach_test_aid(0, 88, 7), 0);  // a Brisko: four 80-bit identity frames
  vbus_reset_counters();
  ASSERT_EQ(Detect(&d), 0);
  VbusCounters c;
  vbus_counters(&c);
  EXPECT_EQ(c.frames, 5u);
  EXPECT_EQ(c.bits_out, 176u + 4 * 80u);
  EXPECT_EQ(d.ModelID, 0);
  EXPECT_EQ(d.LayoutVersion, 0);
  // The platform id stays that of the Veltra6 detection.
  EXPECT_EQ(Set_platform_id(20), 0);
}

// An identity frame of another family without a reply, wherever it falls, answers the
// failure; the record keeps the identity read before.
class Veltra6LostIdentityFrame : public Veltra6EndToEnd,
                                 public ::testing::WithParamInterface<aids::IdFamily> {};

// The family's default chip and major 3 are detected first; the aid's values then change, so a
// record equal to before shows the failed Detect handed out the held identity.
TEST_P(Veltra6LostIdentityFrame, AnswersTheFailureAndKeepsTheRecord) {
  aids::IdentityValues v;
  v.chip = aids::family_default_chip(GetParam());
  v.major = 3;
  for (int n = 0; n < 10; ++n) v.manf_reserve[n] = static_cast<uint16_t>(0x200 + n);
  aids::IdentityAid *aid = aids::attach_identity_aid(0, GetParam(), v);
  ASSERT_NE(aid, nullptr);
  Veltra6_Detect_data before{};
  ASSERT_EQ(Detect(&before), 0);
  const int frames = aid->identity_frames();
  ASSERT_GE(frames, 2);
  aid->values().chip = 0;
  aid->values().major = 9;
  // Lost frames: the first identity frame, the middle one and the last; with two identity frames
  // the list is 1, 1, 2.
  for (int lost : {1, (frames + 1) / 2, frames}) {
    // Frame 0 is the status request; 1 .. frames the identity frames.
    vbus_fault_no_reply(0, static_cast<uint32_t>(lost));
    Veltra6_Detect_data d;
    // Filling with 0x5A makes any field Detect leaves untouched show up in the comparison.
    std::memset(&d, 0x5A, sizeof d);
    EXPECT_EQ(Detect(&d), zkNoInstrument) << "lost frame " << lost;
    EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0) << "lost frame " << lost;
    vbus_clear_faults();
  }
  // With faults cleared the changed values come through: chip 0 as Platform_ID 0, major 9.
  Veltra6_Detect_data after{};
  ASSERT_EQ(Detect(&after), 0);
  EXPECT_EQ(after.Platform_ID, 0);
  EXPECT_EQ(after.AlgVer_Major, 9);
}

using F = aids::IdFamily;
// Each instance is named by aids::family_name of its family.
INSTANTIATE_TEST_SUITE_P(EveryFamily, Veltra6LostIdentityFrame,
                         ::testing::Values(F::ZK1, F::ZK2, F::ZK3, F::Brisko, F::Quorl, F::Ferrin,
                                           F::QuorlNR, F::Kelvade, F::CorvaneEG, F::Kelvade450),
    [](const auto& info) { return std::string(aids::family_name(info.param)); });

// Audio_on and Set_active_program both switch the aid's program; out-of-range programs, tones and
// validation tone frequencies are refused with zkBadArgument.
TEST_F(Veltra6EndToEnd, ProgramsTonesAndVolume) {
  ASSERT_EQ(ReadParams(), 0);
  V6AidStatus s{};
  ASSERT_EQ(Audio_on(2), 0);
  v6aid_status(0, &s);
  EXPECT_EQ(s.active_program, 2);
  EXPECT_EQ(Audio_on(5), zkBadArgument);
  ASSERT_EQ(Set_active_program(3), 0);
  v6aid_status(0, &s);
  EXPECT_EQ(s.active_program, 3);
  int16_t program = -1;
  Get_active_program(&program);
  EXPECT_EQ(program, 3);

  ASSERT_EQ(ReadConfig(), 0);  // digital VC, 3 + 1 steps: positions up to 20
  // 21 is one past max_vc_position for 3 digital steps, (3 + 1) * 5 = 20.
  EXPECT_EQ(Set_Active_VC_Position(21), zkBadArgument);
  ASSERT_EQ(Set_Active_VC_Position(20), 0);
  ASSERT_EQ(TestTone(3), 0);
  EXPECT_EQ(TestTone(5), zkBadArgument);
  ASSERT_EQ(SetValidationMode(1), 0);
  ASSERT_EQ(PlayValidationTone(7, 10, 0), 0);
  EXPECT_EQ(PlayValidationTone(8, 10, 0), zkBadArgument);
  ASSERT_EQ(Mute(), 0);
  // The aid's status follows each call: VC position 20, beeps 3 after TestTone(3), validation mode
  // 1, tone 7 at level 10, and mute.
  v6aid_status(0, &s);
  EXPECT_EQ(s.vc_position, 20);
  EXPECT_EQ(s.beeps, 3);
  EXPECT_EQ(s.validation_mode, 1);
  EXPECT_EQ(s.tone_frequency, 7);
  EXPECT_EQ(s.tone_level, 10);
  EXPECT_EQ(s.muted, 1);
}

// Edits on the right channel reach only the right aid: C3_TK of program 1 is the low nibble of
// word 5 in page 3 of aid 1, while aid 0 keeps 0.
TEST_F(Veltra6EndToEnd, RightSideIsItsOwnAid) {
  ASSERT_EQ(Set_RL_channel(1), 0);
  ASSERT_EQ(ReadParams(), 0);
  Veltra6_ParamsClassic c = classic();
  c.C3_TK[1] = 9;
  ASSERT_EQ(Set_paramsClassic(1, &c), 0);
  ASSERT_EQ(LoadParams(), 0);
  uint16_t words[10];
  v6aid_get_page(1, 0, 0, 3, words);
  EXPECT_EQ(words[5] & 0xF, 9);
  v6aid_get_page(0, 0, 0, 3, words);
  EXPECT_EQ(words[5] & 0xF, 0);
}

// A refused interface type leaves type 0 and the open driver in place; Read and Lock refuse the
// load-only pass loadProgramUpdates.
TEST_F(Veltra6EndToEnd, BadInterfaceTypeClosesNothing) {
  EXPECT_EQ(Set_interface_type(4), zkBadArgument);
  int16_t type = -1;
  Get_interface_type(&type);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(Read(passParams), 0);
  EXPECT_EQ(Read(loadProgramUpdates), zkBadArgument);
  EXPECT_EQ(Lock(loadProgramUpdates), zkBadArgument);
}

// Interface type 2 is simulation: each command answers 0 without a single bus frame, and Detect
// leaves the caller's ModelID 42 untouched.
TEST(Veltra6Simulation, EveryCommandAnswersWithoutInputOrOutput) {
  vbus_aid_module_register();
  ASSERT_EQ(vbus_configure("left=veltra6;right=veltra6;boxes=all"), 0);
  ASSERT_EQ(Set_interface_type(2), 0);
  ASSERT_EQ(InitializeDriver(), 0);
  vbus_reset_counters();
  Veltra6_Detect_data d{};
  d.ModelID = 42;
  EXPECT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.ModelID, 42);
  EXPECT_EQ(Connected(), 0);
  EXPECT_EQ(Read(passAll), 0);
  EXPECT_EQ(Load(passAll), 0);
  EXPECT_EQ(Load(loadProgramUpdates), 0);
  EXPECT_EQ(Lock(passAll), 0);
  EXPECT_EQ(Audio_on(1), 0);
  EXPECT_EQ(Set_active_program(2), 0);
  EXPECT_EQ(Mute(), 0);
  EXPECT_EQ(GetEEPROMData(), 0);
  EXPECT_EQ(TestTone(2), 0);
  EXPECT_EQ(SetValidationMode(1), 0);
  // The validation tone has no simulated answer.
  EXPECT_EQ(PlayValidationTone(1, 1, 1), zkNoInstrument);
  EXPECT_EQ(frames(), 0u);
  EXPECT_EQ(Close(), 0);
}

namespace {

// number is the Set_interface_type code; name labels the test instance.
struct InterfaceCase {
  int16_t number;
  const char *name;
};

class Veltra6OverEveryInterface : public ::testing::TestWithParam<InterfaceCase> {
 protected:
  // Type 100 loads the test extension from the directory named by FADERON_BIN_DIR, with
  // Set_extension called before InitializeDriver.
  void SetUp() override {
    vbus_aid_module_register();
    ASSERT_EQ(vbus_configure("left=veltra6;right=veltra6;boxes=all;cardport=3"), 0);
    Close();
    ASSERT_EQ(Set_interface_type(GetParam().number), 0);
    if (GetParam().number == 100) {
      const std::string path = std::string(std::getenv("FADERON_BIN_DIR")) + "/libfaderon_test_extension.so";
      ASSERT_EQ(Set_extension(path.c_str()), 0);
    }
    ASSERT_EQ(InitializeDriver(), 0);
    ASSERT_EQ(Set_RL_channel(1), 0);
  }
  void TearDown() override { Close(); }
};

}  // namespace

// The same round trip over each interface on the right side: a High/Low edit in program 1 loads as
// two frames and survives lock and power cycle.
TEST_P(Veltra6OverEveryInterface, DetectReadLoadLockReadBack) {
  Veltra6_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.ModelID, 601);
  ASSERT_EQ(ReadParams(), 0);
  Veltra6_ParamsHighLowGain h{};
  ASSERT_EQ(Get_paramsHighLowGain(1, &h), 0);
  h.C2_LowGain[1] = -6;
  h.C2_HighGain[1] = -12;
  ASSERT_EQ(Set_paramsHighLowGain(1, &h), 0);
  vbus_reset_counters();
  ASSERT_EQ(LoadParamUpdates(), 0);
  EXPECT_EQ(frames(), 2u);
  ASSERT_EQ(LockParams(), 0);
  v6aid_power_cycle(1);
  ASSERT_EQ(ReadParams(), 0);
  Veltra6_ParamsHighLowGain back{};
  ASSERT_EQ(Get_paramsHighLowGain(1, &back), 0);
  EXPECT_EQ(back.C2_LowGain[1], -6);
  EXPECT_EQ(back.C2_HighGain[1], -12);
  EXPECT_NEAR(back.C2_Ratio[1], 46.0f / 40.0f, 0.01f);  // (80 - 34) / ((80 - 12) - (34 - 6))
  ASSERT_EQ(Audio_on(1), 0);
  EXPECT_EQ(Mute(), 0);
}

// Instances are named by InterfaceCase::name.
INSTANTIATE_TEST_SUITE_P(Interfaces, Veltra6OverEveryInterface,
                         ::testing::Values(InterfaceCase{0, "HiPro"}, InterfaceCase{1, "Card"},
                                           InterfaceCase{5, "EMiniTec"}, InterfaceCase{100, "Extension"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Type 3 is accepted, but with no server InitializeDriver fails with zkNoNLDriver and later calls
// find the driver uninitialized.
TEST(Veltra6Noahlink, BridgeWithoutServerIsNotInstalled) {
  Close();
  ASSERT_EQ(Set_interface_type(3), 0);
  EXPECT_EQ(InitializeDriver(), zkNoNLDriver);
  EXPECT_EQ(Read(passParams), zkNotInitialized);
  Close();
}
