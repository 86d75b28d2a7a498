// The Veltra8 driver end to end: exports -> engine -> interface stand-ins -> virtual bus ->
// virtual aids (which pack and check bits with their own code).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Veltra8.h"
#include "aids/identity_aid.h"
#include "aids/veltra8_aid.h"
#include "driver_api/write_guard.h"
#include "noahlink_testing.h"
#include "vbus/vbus.h"

using namespace veltra8;

namespace {

// The driver closed and every box on the virtual bus, with the NOAHlink bridge registered
// when it is the interface.
void PrepareBus(int16_t type) {
  // Close comes before the bus is reconfigured, so each test starts with the driver shut.
  // boxes=all makes every interface box available. Only NOAHlink also needs its bridge registered,
  // and a fatal failure there stops the caller through ASSERT_NO_FATAL_FAILURE.
  Close();
  ASSERT_EQ(vbus_configure("boxes=all"), 0);
  if (type == typeNoahlink) {
    ASSERT_NO_FATAL_FAILURE(noahlink_testing::register_bridge());
  }
}

// The interface given to the driver (the test extension library for the extension) and the
// driver initialised.
void OpenInterface(int16_t type) {
  ASSERT_EQ(Set_interface_type(type), 0);
  if (type == typeExtension) {
    // The extension interface loads a shared library found under the directory named by
    // FADERON_BIN_DIR; the other interfaces need only their type number before InitializeDriver.
    const std::string path =
        std::string(std::getenv("FADERON_BIN_DIR")) + "/libfaderon_test_extension.so";
    ASSERT_EQ(Set_extension(path.c_str()), 0);
  }
  ASSERT_EQ(InitializeDriver(), 0);
}

// Runs each test once per interface type listed in the INSTANTIATE_TEST_SUITE_P below. SetUp
// configures the bus, attaches Veltra8 aids at positions 0 and 1 before the driver is initialised,
// then selects channel 0, so exchanges reach the left aid unless a test switches channel. TearDown
// closes the driver and empties the bus configuration.
class EndToEnd : public ::testing::TestWithParam<int16_t> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareBus(GetParam()));
    left_ = aids::attach_veltra8(0);
    right_ = aids::attach_veltra8(1);
    ASSERT_NE(left_, nullptr);
    ASSERT_NE(right_, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenInterface(GetParam()));
    ASSERT_EQ(Set_RL_channel(0), 0);
  }
  void TearDown() override {
    Close();
    vbus_configure("");
  }
  // Total frames seen on the bus so far; a test compares two readings to prove that a call sent
  // nothing at all.
  uint64_t frames() {
    VbusCounters c;
    vbus_counters(&c);
    return c.frames;
  }
  aids::Veltra8Aid* left_ = nullptr;
  aids::Veltra8Aid* right_ = nullptr;
};

TEST_P(EndToEnd, DetectReadChangeLoadLockReread) {
  // The identity values are set on the aid before Detect, so the record checks below show each one
  // travelling through the chosen interface into Generic_Detect_data.
  left_->set_version(2, 9);
  left_->set_language(German);
  left_->set_manufacturer(0x44);
  left_->set_manf_reserve(3, 0xBEEF);
  Generic_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, 23);
  EXPECT_EQ(d.AlgVer_Major, 2);
  EXPECT_EQ(d.AlgVer_Minor, 9);
  EXPECT_EQ(d.MANF_ID, 0x44);
  EXPECT_EQ(d.MANF_reserve_3, 0xBEEF);
  int16_t lang = 0;
  Get_Voice_Prompt_Language(&lang);
  EXPECT_EQ(lang, German);
  // Connected answers 0 for this aid, whereas the foreign families in FamilyDetect get
  // zkWrongInstrument.
  EXPECT_EQ(Connected(), 0);

  // The voice-prompt language follows the last identity or read (status page 18).
  left_->set_language(Turkish);
  ASSERT_EQ(Read(-1), 0);
  Get_Voice_Prompt_Language(&lang);
  EXPECT_EQ(lang, Turkish);
  Veltra8_Params p{};
  // matrix_gain[0] of 25 and BEQ7_gain[4] of 17 are never set by this test, so they can only have
  // come from the aid's own RAM during Read.
  ASSERT_EQ(Get_params(1, &p), 0);
  EXPECT_EQ(p.matrix_gain[0], 25);
  EXPECT_EQ(p.BEQ7_gain[4], 17);
  Veltra8_Config c{};
  ASSERT_EQ(Get_config(1, &c), 0);
  EXPECT_EQ(c.PlatformID, 23);
  EXPECT_EQ(c.AlgVer_Major, 2);

  // Nothing changed since the read: the checksum page only (the read leaves word 71 zero).
  left_->clear_loaded_pages();
  ASSERT_EQ(Load(loadUpdates), 0);
  EXPECT_EQ(left_->loaded_pages(), std::vector<int>({17}));
  left_->clear_loaded_pages();
  // The second update load, after the checksum page already went out, has nothing left to send:
  // the bus frame count is unchanged and the aid records no page.
  uint64_t before = frames();
  ASSERT_EQ(Load(loadUpdates), 0);
  EXPECT_EQ(frames(), before);
  EXPECT_TRUE(left_->loaded_pages().empty());

  // With one MPO value changed, the update load sends page 8, the page holding it, followed by
  // checksum page 17.
  p.C3_MPO[2] = 9;
  ASSERT_EQ(Set_params(1, &p), 0);
  ASSERT_EQ(Load(loadUpdates), 0);
  EXPECT_EQ(left_->loaded_pages(), std::vector<int>({8, 17}));
  // Lock is counted once by the aid, and afterwards its stored word 33 equals its RAM word 33.
  ASSERT_EQ(Lock(), 0);
  EXPECT_EQ(left_->locks(), 1);
  EXPECT_EQ(left_->stored(33), left_->ram(33));

  // Zeroing the driver's copy and reading back from the aid proves the loaded change reached the
  // aid, because the re-read params equal p byte for byte. The right aid saw no page because
  // channel 0 stayed selected throughout.
  Veltra8_Params zero{};
  ASSERT_EQ(Set_params(1, &zero), 0);
  ASSERT_EQ(Read(-1), 0);
  Veltra8_Params back{};
  Get_params(1, &back);
  EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);
  EXPECT_EQ(right_->loaded_pages().size(), 0u);
}

// The driver's trace goes to standard error only when FADERON_DRIVER_TRACE asks for it.
TEST_P(EndToEnd, TraceOnStandardErrorOnlyWhenAsked) {
  // run drives a full detect, read, change, load and lock while standard error is captured.
  // Flipping C3_MPO[2] between 8 and 9 gives each run a changed value, so the load sends a frame
  // and its trace line can appear.
  auto run = [] {
    testing::internal::CaptureStderr();
    Generic_Detect_data d{};
    EXPECT_EQ(Detect(&d), 0);
    EXPECT_EQ(Read(-1), 0);
    Veltra8_Params p{};
    Get_params(1, &p);
    p.C3_MPO[2] = static_cast<int16_t>(p.C3_MPO[2] == 9 ? 8 : 9);
    EXPECT_EQ(Set_params(1, &p), 0);
    EXPECT_EQ(Load(loadUpdates), 0);
    EXPECT_EQ(Lock(), 0);
    return testing::internal::GetCapturedStderr();
  };
  ::unsetenv("FADERON_DRIVER_TRACE");
  // With FADERON_DRIVER_TRACE unset, nothing at all reaches standard error.
  EXPECT_EQ(run(), "");
  ::setenv("FADERON_DRIVER_TRACE", "1", 1);
  const std::string traced = run();
  ::unsetenv("FADERON_DRIVER_TRACE");
  // With the variable set, detection and the LOAD command both appear in the trace, and no line
  // carries an ': Invalid argument' suffix.
  EXPECT_NE(traced.find("comm_detect(): start\n"), std::string::npos);
  EXPECT_NE(traced.find("Command: cmdLOAD"), std::string::npos);
  EXPECT_EQ(traced.find(": Invalid argument"), std::string::npos);
}

TEST_P(EndToEnd, LoadOfOneProgramAndAudioOn) {
  ASSERT_EQ(Read(-1), 0);
  left_->clear_loaded_pages();
  // After a Read, Load(4) sends pages 12, 13 and 14 followed by checksum page 17, while Load(5) is
  // refused as a bad argument.
  ASSERT_EQ(Load(4), 0);
  EXPECT_EQ(left_->loaded_pages(), std::vector<int>({12, 13, 14, 17}));
  EXPECT_EQ(Load(5), zkBadArgument);
  // Audio_on sets the aid's active program: 3 is accepted and 7 refused, as Set_active_program
  // also refuses 7. The second Read returns 3, so the active program is taken from the aid.
  ASSERT_EQ(Audio_on(3), 0);
  EXPECT_EQ(left_->active_program(), 3);
  EXPECT_EQ(Audio_on(7), zkBadArgument);
  EXPECT_EQ(Set_active_program(7), zkBadArgument);
  ASSERT_EQ(Read(-1), 0);
  int16_t prog = -1;
  Get_active_program(&prog);
  EXPECT_EQ(prog, 3);
}

TEST_P(EndToEnd, ReadWithBadChecksumKeepsValuesButNotReadState) {
  // Word 71 is raised by one so the aid's image no longer checks out. Read then reports
  // zkChecksumError after it has already copied values into the record.
  left_->set_ram(71, static_cast<uint16_t>(left_->ram(71) + 1));
  EXPECT_EQ(Read(-1), zkChecksumError);
  Veltra8_Params p{};
  Get_params(1, &p);
  EXPECT_EQ(p.matrix_gain[0], 25);  // values read before the check stay
}

TEST_P(EndToEnd, ReadStopsAtAFailedExchange) {
  Veltra8_Params zero{};
  // Params are zeroed first, so any nonzero value afterwards came from this failed read. Frame 3
  // to the left aid gets no reply, and Read stops there with a nonzero code.
  ASSERT_EQ(Set_params(1, &zero), 0);
  vbus_fault_no_reply(0, 3);
  EXPECT_NE(Read(-1), 0);
  Veltra8_Params p{};
  Get_params(1, &p);
  EXPECT_EQ(p.matrix_gain[0], 25);  // pages 0..2 arrived
  EXPECT_EQ(p.matrix_gain[1], 0);   // page 3 on did not
}

TEST_P(EndToEnd, StealthPresenceOnlyOverHiPro) {
  // Stealth presence answers 1 only over HiPro with an aid attached; removing aid 0 drops it to 0
  // on every interface.
  EXPECT_EQ(isConnectedStealth(), GetParam() == typeHipro ? 1 : 0);
  vbus_detach(0);
  EXPECT_EQ(isConnectedStealth(), 0);
}

TEST_P(EndToEnd, IdentityChecksumMismatch) {
  Generic_Detect_data d;
  // Prefilling with 0x5A shows the record is not written on an identity checksum failure, since a
  // 16-bit field still reads 0x5A5A afterwards.
  std::memset(&d, 0x5A, sizeof d);
  left_->corrupt_identity_checksum(true);
  EXPECT_EQ(Detect(&d), zkChecksumError);
  EXPECT_EQ(d.Platform_ID, 0x5A5A);  // caller's record untouched
}

TEST_P(EndToEnd, DataLogGoodAndBadCheckWord) {
  Veltra8_DataLog log{};
  // The expectations map the aid's 504 log words onto the record. Word 0 is DateCode and event i
  // is word i + 4: for example, Events[96] is word 100 and Events[499] is word 503.
  ASSERT_EQ(Get_DataLog(1, &log), 0);
  EXPECT_EQ(log.DateCode, static_cast<int32_t>(left_->log_word(0)));
  EXPECT_EQ(log.Events[96].EventStatus, static_cast<int32_t>(left_->log_word(100)));
  EXPECT_EQ(log.Events[97].EventStatus, static_cast<int32_t>(left_->log_word(101)));
  EXPECT_EQ(log.Events[499].EventStatus, static_cast<int32_t>(left_->log_word(503)));
  // Word 10 set to 0xFFFFFF arrives in Events[6] as 16777215, the full 24-bit value with no sign
  // applied.
  left_->set_log_word(10, 0xFFFFFF);
  ASSERT_EQ(Get_DataLog(1, &log), 0);
  EXPECT_EQ(log.Events[6].EventStatus, 16777215);

  // The aid's check word is flipped in its lowest bit, so Get_DataLog reports zkChecksumError
  // although the record is filled.
  left_->set_log_check_override(true, left_->log_check() ^ 1);
  EXPECT_EQ(Get_DataLog(1, &log), zkChecksumError);
  EXPECT_EQ(log.Events[6].EventStatus, 16777215);  // the words are still handed out

  // Side 2 is refused before anything is written, so the 0x77 fill survives in DateCode.
  Veltra8_DataLog untouched;
  std::memset(&untouched, 0x77, sizeof untouched);
  EXPECT_EQ(Get_DataLog(2, &untouched), zkBadArgument);
  EXPECT_EQ(untouched.DateCode, 0x77777777);
}

TEST_P(EndToEnd, DataLogTransferFailureIsReported) {
  // The check-word override is switched off, so the aid's check word is not forced to a given
  // value.
  left_->set_log_check_override(false, 0);
  Veltra8_DataLog log{};
  // Transfer 2 gets no reply: the sum of the words that came can still match by chance,
  // but the read must not report success with stale words.
  for (int w = 0; w < 504; ++w) left_->set_log_word(w, (101 * 2 <= w && w < 303) ? 0 : 1);
  // The loop bounds make words 202 to 302, the 101 words of transfer 2, zero. Losing that transfer
  // therefore changes no sum, and only the exchange error can reveal it. Events[299] is word 303,
  // the first word of transfer 3.
  vbus_fault_no_reply(0, 2);
  // The code of the transfer that got no reply, although transfers 3 and 4 then succeed.
  const int16_t none = GetParam() == typeNoahlink ? zkNL_Read_Error : zkNoInstrument;
  EXPECT_EQ(Get_DataLog(1, &log), none);
  EXPECT_EQ(log.Events[299].EventStatus, 1);  // transfer 3 still arrived
}

TEST_P(EndToEnd, StatusAndMuteFramesAreSixteenBitsOverNoahlink) {
  // Over NOAHlink the status and mute requests are 16-bit frames, and they are 80 bits over every
  // other interface. The EEPROM recall stays 80 bits on all of them. Counters are reset before
  // each call, so each reading covers one command.
  const uint64_t want = GetParam() == typeNoahlink ? 16 : 80;
  VbusCounters c;
  vbus_reset_counters();
  EXPECT_EQ(Connected(), 0);
  vbus_counters(&c);
  EXPECT_EQ(c.frames, 1u);
  EXPECT_EQ(c.bits_out, want);
  vbus_reset_counters();
  ASSERT_EQ(Mute(), 0);
  vbus_counters(&c);
  EXPECT_EQ(c.bits_out, want);
  EXPECT_EQ(left_->mutes(), 1);
  vbus_reset_counters();
  ASSERT_EQ(GetEEPROMData(), 0);
  vbus_counters(&c);
  EXPECT_EQ(c.bits_out, 80u);
}

TEST_P(EndToEnd, TonesPromptsAndSwitches) {
  // PlayTone and TestPrompt each leave one record in the aid: the tone as command 13 with its
  // first and third arguments in a and c, and the prompt as command 9 with its second argument in
  // b. The refused calls (8 as a tone, 40 as a prompt) add nothing, hence exactly two records.
  ASSERT_EQ(PlayTone(7, 16, 300), 0);
  EXPECT_EQ(PlayTone(8, 0, 0), zkBadArgument);
  ASSERT_EQ(TestPrompt(2, 5, 6), 0);
  EXPECT_EQ(TestPrompt(40, 0, 0), zkBadArgument);
  ASSERT_EQ(left_->tones().size(), 2u);
  EXPECT_EQ(left_->tones()[0].command, 13);
  EXPECT_EQ(left_->tones()[0].a, 7);
  EXPECT_EQ(left_->tones()[0].c, 300);
  EXPECT_EQ(left_->tones()[1].command, 9);
  EXPECT_EQ(left_->tones()[1].b, 5);
  ASSERT_EQ(SetValidationMode(1), 0);
  EXPECT_EQ(left_->validation_mode(), 1);
  // SetActive_VCPos writes the aid's RAM word 73 and also updates the driver's config, so
  // Get_config reports 20 without a Read.
  ASSERT_EQ(SetActive_VCPos(20), 0);
  EXPECT_EQ(left_->ram(73), 20);
  Veltra8_Config c{};
  Get_config(1, &c);
  EXPECT_EQ(c.VC_pos, 20);
  ASSERT_EQ(Mute(), 0);
  EXPECT_EQ(left_->mutes(), 1);
  ASSERT_EQ(GetEEPROMData(), 0);
  EXPECT_EQ(left_->eeprom_recalls(), 1);
  ASSERT_EQ(Reset_DataLog(1), 0);
  EXPECT_EQ(left_->log_resets(), 1);
}

TEST_P(EndToEnd, NoAidAnswers) {
  // With aid 0 detached, nothing answers on the selected channel 0.
  vbus_detach(0);
  Generic_Detect_data d{};
  // No reply: 2, or NOAHlink's read error.
  const int16_t none = GetParam() == typeNoahlink ? zkNL_Read_Error : zkNoInstrument;
  EXPECT_EQ(Detect(&d), none);
  EXPECT_EQ(Read(-1), none);
}

// Gives each instantiation a readable suffix; the default branch covers typeEMiniTec and any other
// value.
std::string interface_name(const ::testing::TestParamInfo<int16_t>& i) {
  switch (i.param) {
    case typeHipro: return "HiPro";
    case typeNoahlink: return "Noahlink";
    case typeExtension: return "Extension";
    case typeMicrocard: return "Card";
    default: return "Gantrel";
  }
}

INSTANTIATE_TEST_SUITE_P(Interfaces, EndToEnd,
                         ::testing::Values(int16_t{typeHipro}, int16_t{typeMicrocard},
                                           int16_t{typeNoahlink},
                                           int16_t{typeEMiniTec}, typeExtension),
                         interface_name);

// ---- Detection of every family --------------------------------------------------------------

struct FamilyCase {
  // chip, major and minor are the identity values the aid sends, which Detect must hand back
  // unchanged.
  aids::IdFamily family;
  uint16_t chip, major, minor;
};

class FamilyDetect : public ::testing::TestWithParam<FamilyCase> {};

// The identity aid sits at bus position 1 and channel 1 is selected, so Detect talks to it.
// MANF_reserve_2 comes from manf_reserve[1], because the record's reserve fields number from 1.
// Connected answers zkWrongInstrument for each of these families even after a successful Detect.
TEST_P(FamilyDetect, DetectReadsChipCodeAndVersion) {
  Close();
  ASSERT_EQ(vbus_configure("boxes=all"), 0);
  const FamilyCase& fc = GetParam();
  aids::IdentityValues v;
  v.chip = fc.chip;
  v.major = fc.major;
  v.minor = fc.minor;
  v.manf_id = 0x33;
  v.manf_reserve[1] = 0x1234;
  ASSERT_NE(aids::attach_identity_aid(1, fc.family, v), nullptr);
  ASSERT_EQ(Set_interface_type(typeHipro), 0);
  ASSERT_EQ(InitializeDriver(), 0);
  ASSERT_EQ(Set_RL_channel(1), 0);
  Generic_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, fc.chip);
  EXPECT_EQ(d.AlgVer_Major, fc.major);
  EXPECT_EQ(d.AlgVer_Minor, fc.minor);
  EXPECT_EQ(d.MANF_ID, 0x33);
  EXPECT_EQ(d.MANF_reserve_2, 0x1234);
  EXPECT_EQ(Connected(), zkWrongInstrument);
  Close();
  vbus_configure("");
}

using F = aids::IdFamily;
// Several families appear with more than one chip or version, so one family is read back under
// different identity values.
INSTANTIATE_TEST_SUITE_P(
    EveryPlatform, FamilyDetect,
    ::testing::Values(FamilyCase{F::ZK1, 2, 1, 18}, FamilyCase{F::ZK1, 2, 1, 4},
                      FamilyCase{F::ZK1, 0, 1, 0}, FamilyCase{F::ZK1, 1, 1, 0},
                      FamilyCase{F::ZK2, 5, 2, 1}, FamilyCase{F::ZK3, 6, 3, 5},
                      FamilyCase{F::ZK3, 6, 4, 10}, FamilyCase{F::ZK3, 6, 4, 9},
                      FamilyCase{F::Brisko, 7, 1, 2}, FamilyCase{F::Quorl, 9, 1, 15},
                      FamilyCase{F::Quorl, 11, 1, 0}, FamilyCase{F::Quorl, 15, 2, 0},
                      FamilyCase{F::Quorl, 13, 1, 3}, FamilyCase{F::Ferrin, 10, 3, 1},
                      FamilyCase{F::Ferrin, 10, 4, 2}, FamilyCase{F::Ferrin, 14, 5, 0},
                      FamilyCase{F::QuorlNR, 16, 1, 9}, FamilyCase{F::QuorlNR, 22, 2, 0},
                      FamilyCase{F::Kelvade, 18, 1, 1}, FamilyCase{F::CorvaneEG, 19, 1, 0},
                      FamilyCase{F::Kelvade450, 8, 1, 4}, FamilyCase{F::Veltra6, 20, 1, 9},
                      FamilyCase{F::Veltra4, 21, 1, 2}));

}  // namespace

namespace {

// The aids a user names in FADERON_VIRTUAL_AIDS are found as bus modules.
TEST(NamedAids, ModulesFromTheConfigurationText) {
  Close();
  // The configuration text names one aid per side and only the HiPro box. Set_RL_channel picks
  // which aid Detect reaches: chip 23 comes from the Veltra8 aid on the left and 7 from the Brisko
  // identity on the right.
  ASSERT_EQ(vbus_configure("left=veltra8;right=id_brisko;boxes=hipro"), 0);
  ASSERT_EQ(Set_interface_type(typeHipro), 0);
  ASSERT_EQ(InitializeDriver(), 0);
  Generic_Detect_data d{};
  ASSERT_EQ(Set_RL_channel(0), 0);
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, 23);
  ASSERT_EQ(Set_RL_channel(1), 0);
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, 7);
  Close();
  vbus_configure("");
}

// The full Veltra6 aid answers the 80-bit status request and its two 176-bit identity frames.
TEST(NamedAids, FullVeltraSixAid) {
  Close();
  ASSERT_EQ(vbus_configure("left=veltra6;boxes=hipro"), 0);
  ASSERT_EQ(Set_interface_type(typeHipro), 0);
  ASSERT_EQ(InitializeDriver(), 0);
  ASSERT_EQ(Set_RL_channel(0), 0);
  // Counters are reset after initialisation, so only Detect's frames are counted. One 80-bit
  // status frame plus two 176-bit identity frames make 432 bits, with every frame answered.
  vbus_reset_counters();
  Generic_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  VbusCounters c;
  vbus_counters(&c);
  EXPECT_EQ(c.bits_out, 80u + 2 * 176u);
  EXPECT_EQ(c.no_reply, 0u);
  // The test sets none of these values, so they come from the named aid's own defaults.
  EXPECT_EQ(d.Platform_ID, 20);
  EXPECT_EQ(d.AlgVer_Major, 2);
  EXPECT_EQ(d.AlgVer_Minor, 1);
  EXPECT_EQ(d.MANF_ID, 0x0A5);
  EXPECT_EQ(d.LayoutVersion, 1);
  EXPECT_EQ(d.ModelID, 601);
  EXPECT_EQ(d.MANF_reserve_6, 0x106);
  EXPECT_EQ(d.MANF_reserve_10, 0x10A);
  EXPECT_EQ(Connected(), zkWrongInstrument);
  Close();
  vbus_configure("");
}

}  // namespace

namespace {

// An aid that answers every frame with the given status bits and marker 93.
int g_status = 1;
// Replies with as many one-bit bytes as were sent. Bits 0 and 1 take g_status's two low bits, bits
// 8 to 15 carry 93 least significant bit first, and the rest are zero. A reply buffer smaller than
// the request gets a zero-length reply.
uint32_t status_aid(void*, const uint8_t*, uint32_t n, uint8_t* r, uint32_t cap) {
  if (cap < n) return 0;
  std::memset(r, 0, n);
  r[0] = g_status & 1;
  r[1] = (g_status >> 1) & 1;
  for (int i = 0; i < 8; ++i) r[8 + i] = (93 >> i) & 1;
  return n;
}
// The aid owns no data, so destroying it does nothing.
void no_destroy(void*) {}
const VbusAidOps kStatusAidOps = {status_aid, no_destroy};

TEST(ToneReply, NeedsStatusAndMarkerBoth) {
  Close();
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  ASSERT_EQ(vbus_attach_object(0, &g_status, &kStatusAidOps), 0);
  ASSERT_EQ(Set_interface_type(typeHipro), 0);
  ASSERT_EQ(InitializeDriver(), 0);
  ASSERT_EQ(Set_RL_channel(0), 0);
  // Status 1 sets only bit 0, so the marker alone is not enough and both commands report
  // zkNoInstrument. Status 3 sets both bits and the tone succeeds.
  g_status = 1;
  EXPECT_EQ(PlayTone(1, 1, 1), zkNoInstrument);
  EXPECT_EQ(TestPrompt(0, 1, 1), zkNoInstrument);
  g_status = 3;
  EXPECT_EQ(PlayTone(1, 1, 1), 0);
  Close();
  vbus_configure("");
}

}  // namespace

namespace {

// A foreign identity is read frame by frame: a frame without a reply answers its failure and
// the record keeps its values; the Veltra6 aid's LayoutVersion and ModelID stay in the record.
TEST(ForeignIdentity, LostFrameKeepsTheRecordAndLayoutFieldsStay) {
  Close();
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  aids::IdentityValues v6;
  v6.chip = 20;
  v6.layout_version = 3;
  v6.model_id = 601;
  // The first identity is a Veltra6 with layout version 3 and model 601, read successfully so that
  // the driver holds them in its record.
  ASSERT_NE(aids::attach_identity_aid(0, aids::IdFamily::Veltra6, v6), nullptr);
  ASSERT_EQ(Set_interface_type(typeHipro), 0);
  ASSERT_EQ(InitializeDriver(), 0);
  ASSERT_EQ(Set_RL_channel(0), 0);
  Generic_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.LayoutVersion, 3);
  EXPECT_EQ(d.ModelID, 601);

  vbus_detach(0);
  aids::IdentityValues zk2;
  zk2.chip = 5;
  zk2.major = 2;
  for (int n = 0; n < 4; ++n) zk2.manf_reserve[n] = static_cast<uint16_t>(0x100 + n);
  ASSERT_NE(aids::attach_identity_aid(0, aids::IdFamily::ZK2, zk2), nullptr);
  // Frame 0 is the status request; 1 and 2 the two identity frames. A lost frame, first or
  // last, answers 2 and changes nothing.
  for (uint32_t lost : {2u, 1u}) {
    SCOPED_TRACE(lost);
    // Each pass starts from a zeroed record, yet the failed Detect leaves it holding the earlier
    // Veltra6 values. On a lost frame the driver therefore hands back the identity it kept, not
    // the ZK2 values.
    vbus_fault_no_reply(0, lost);
    d = Generic_Detect_data{};
    EXPECT_EQ(Detect(&d), zkNoInstrument);
    EXPECT_EQ(d.Platform_ID, 20);
    EXPECT_EQ(d.LayoutVersion, 3);
    EXPECT_EQ(d.ModelID, 601);
  }

  // Once every frame gets a reply, the ZK2 identity replaces chip, version and reserve words,
  // while LayoutVersion and ModelID keep the Veltra6 values.
  EXPECT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, 5);
  EXPECT_EQ(d.AlgVer_Major, 2);
  EXPECT_EQ(d.MANF_reserve_1, 0x100);
  EXPECT_EQ(d.MANF_reserve_2, 0x101);
  EXPECT_EQ(d.LayoutVersion, 3);
  EXPECT_EQ(d.ModelID, 601);
  EXPECT_EQ(d.MANF_reserve_4, 0x103);
  Close();
  vbus_configure("");
}

// An identity frame without a reply, wherever it falls, answers the failure; the record
// (the driver's and the caller's copy) keeps the identity read before.
class LostIdentityFrame : public ::testing::TestWithParam<aids::IdFamily> {};

TEST_P(LostIdentityFrame, AnswersTheFailureAndKeepsTheRecord) {
  Close();
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  aids::IdentityValues v;
  v.chip = aids::family_default_chip(GetParam());
  v.major = 3;
  v.minor = 7;
  for (int n = 0; n < 10; ++n) v.manf_reserve[n] = static_cast<uint16_t>(0x200 + n);
  aids::IdentityAid* aid = aids::attach_identity_aid(0, GetParam(), v);
  ASSERT_NE(aid, nullptr);
  ASSERT_EQ(Set_interface_type(typeHipro), 0);
  ASSERT_EQ(InitializeDriver(), 0);
  ASSERT_EQ(Set_RL_channel(0), 0);
  Generic_Detect_data before{};
  ASSERT_EQ(Detect(&before), 0);
  // identity_frames gives how many identity frames this family's aid answers; the assertion
  // requires at least two.
  const int frames = aid->identity_frames();
  ASSERT_GE(frames, 2);

  // Another aid of the family now: a failure must not mix its identity into the record.
  aid->values().chip = 0;
  aid->values().major = 9;
  aid->values().manf_reserve[9] = 0x777;
  // The passes cover first, middle and last frames. For 3 identity frames they lose frames 1, 2
  // and 3; for 2 they lose 1, 1 and 2.
  for (int lost : {1, (frames + 1) / 2, frames}) {
    // Frame 0 is the status request; 1 .. frames the identity frames.
    vbus_fault_no_reply(0, static_cast<uint32_t>(lost));
    Generic_Detect_data d{};
    // The 0x5A fill must end up equal to before, so the failed Detect writes the earlier identity,
    // not a partial one, into the caller's copy.
    std::memset(&d, 0x5A, sizeof d);
    EXPECT_EQ(Detect(&d), zkNoInstrument) << "lost frame " << lost;
    EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0) << "lost frame " << lost;
    // Faults are cleared after each pass, so the next pass loses only its own frame.
    vbus_clear_faults();
  }
  Generic_Detect_data after{};
  // With no fault, the changed values are read, showing the failed passes kept the old record only
  // because of the lost frame.
  ASSERT_EQ(Detect(&after), 0);
  EXPECT_EQ(after.Platform_ID, 0);
  EXPECT_EQ(after.AlgVer_Major, 9);
  Close();
  vbus_configure("");
}

INSTANTIATE_TEST_SUITE_P(
    EveryFamily, LostIdentityFrame,
    ::testing::Values(F::ZK1, F::ZK2, F::ZK3, F::Brisko, F::Quorl, F::Ferrin, F::QuorlNR,
                      F::Kelvade, F::CorvaneEG, F::Kelvade450, F::Veltra6, F::Veltra4),
    [](const auto& info) { return std::string(aids::family_name(info.param)); });

}  // namespace

namespace {

// Foreign identities in 80- and 176-bit frames travel over every interface.
class FamilyOverInterface : public ::testing::TestWithParam<int16_t> {};

// One driver session serves all four cases. Each case swaps the identity aid at position 1 and
// reads it over channel 1, on the interface chosen by the parameter.
TEST_P(FamilyOverInterface, WideAndNarrowIdentities) {
  ASSERT_NO_FATAL_FAILURE(PrepareBus(GetParam()));
  ASSERT_NO_FATAL_FAILURE(OpenInterface(GetParam()));
  struct Case { aids::IdFamily family; uint16_t chip; };
  const Case cases[] = {{aids::IdFamily::Veltra6, 20}, {aids::IdFamily::Veltra4, 21},
                        {aids::IdFamily::Ferrin, 14}, {aids::IdFamily::ZK1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chip);
    vbus_detach(1);
    aids::IdentityValues v;
    v.chip = c.chip;
    v.major = 4;
    v.minor = 10;
    // manf_reserve[3] arrives in the record as MANF_reserve_4.
    v.manf_reserve[3] = 0x4321;
    ASSERT_NE(aids::attach_identity_aid(1, c.family, v), nullptr);
    ASSERT_EQ(Set_RL_channel(1), 0);
    Generic_Detect_data d{};
    ASSERT_EQ(Detect(&d), 0);
    EXPECT_EQ(d.Platform_ID, c.chip);
    EXPECT_EQ(d.AlgVer_Major, 4);
    EXPECT_EQ(d.AlgVer_Minor, 10);
    EXPECT_EQ(d.MANF_reserve_4, 0x4321);
  }
  Close();
  vbus_configure("");
}

INSTANTIATE_TEST_SUITE_P(Interfaces, FamilyOverInterface,
                         ::testing::Values(int16_t{typeHipro}, int16_t{typeMicrocard},
                                           int16_t{typeNoahlink},
                                           int16_t{typeEMiniTec}, typeExtension),
                         interface_name);

}  // namespace
