// The controls of Main_Quorl_GUI against the real drivers: what each writes on each platform,
// the labels, adjust-all, the volume-control display and the transducer lists.
#include "faderon_device/device.h"
#include "formkit/formkit.h"
#include "formkit/menu.h"
#include "quorl_fixture.h"
#include "screenkit/texts.h"

using namespace quorlscreen;
using faderon::Records;
using faderon::State;
namespace text = screenkit::text;

namespace {

// Counts every call that reaches CountedFrArray. countModelRuns resets it after the driver is
// substituted, and the tests zero it again before the change they measure, so the count covers
// only that change.
int gModelRuns = 0;
// The driver's own Get_FR_array entry. It must be set before CountedFrArray or ModelFailsAt30
// runs, because both forward to it.
int16_t (*gRealFrArray)(int16_t, void*) = nullptr;
int16_t CountedFrArray(int16_t level, void* out) {
  // The call is counted and then passed on unchanged, so the counted model returns the real result
  // and fills `out` as the real one does.
  ++gModelRuns;
  return gRealFrArray(level, out);
}

// Spies on the driver of the open platform: the side it is on, the curves it is handed, and a
// model that fails.
struct Spied {
  // The real entries are stored here before the spies replace them in the driver table, so each
  // spy can forward its call and the aid still behaves as it did.
  int16_t (*side)(int16_t) = nullptr;
  int16_t (*mic)(const float*) = nullptr;
  int16_t (*rec)(const float*) = nullptr;
} gReal;
// The last side handed to Set_RL_channel. MicSpy and RecSpy pair each curve with it, so a test can
// tell which side received which table.
int16_t gSide = 0;
// Each entry is the side current at the call and the first value of the curve handed over, for
// example (0, 103.0f) for the receiver chosen on the left side.
std::vector<std::pair<int16_t, float>> gMic, gRec;
int16_t SideSpy(int16_t s) {
  gSide = s;
  return gReal.side(s);
}
int16_t MicSpy(const float* c) {
  gMic.emplace_back(gSide, c[0]);
  return gReal.mic(c);
}
int16_t RecSpy(const float* c) {
  gRec.emplace_back(gSide, c[0]);
  return gReal.rec(c);
}
// ModelFails always returns 5 and AudioOnFails always returns 8. These are the numbers the tests
// expect in "Model Calculation Error Number 5" and "error #8".
int16_t ModelFails(int16_t, void*) { return 5; }
int16_t AudioOnFails(int16_t) { return 8; }
// The model fails at 30 dB SPL only.
int16_t ModelFailsAt30(int16_t level, void* out) { return level == 30 ? 5 : gRealFrArray(level, out); }

// Pixels of a colour on a picture.
int PixelsOf(const fk::Canvas& c, fk::VbColor colour) {
  // Each pixel is compared with the exact RGB of the colour, so shades that differ by one step are
  // not counted. A count of 0 means the colour is absent from the whole picture.
  const QImage image = c.image();
  const QRgb rgb = fk::toQColor(colour).rgb();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == rgb ? 1 : 0;
  return n;
}

class QuorlControlsTest : public testsupport::QuorlFixture {
 protected:
  // Opens in simulation on the right side, program 3.
  void openOnRightProgram3(int16_t code) {
    // The program is set only after "right" has been pressed. Index 2 is the third program.
    // display_values then runs so the controls show that program before a fader is moved.
    startSimulation(code);
    open();
    press("right");
    State().CurrentProgram = 2;
    screen_->display_values();
  }
  // Counts the model runs of a platform's driver.
  void countModelRuns(int16_t code) {
    // The table is rebuilt from the real entries. Names that FindEntry does not find on this
    // driver are left out, and only Get_FR_array is replaced, by the counter.
    const faderon::device::DriverId d = platform_for(code).driver;
    faderon::device::EntryTable table;
    for (const char* name : {"Set_RL_channel", "Read", "Get_params", "Get_config", "Get_config2", "Audio_on",
                             "Get_active_program", "Set_params", "Set_config", "Set_config2", "Set_mic_response",
                             "Set_rec_response", "Set_active_program", "Set_VC_Mode", "Detect", "Load", "Lock",
                             "Close"})
      if (void* e = faderon::device::detail::FindEntry(d, name)) table.Set(name, e);
    // The real model is saved before the table is handed over, so CountedFrArray has somewhere to
    // forward to.
    gRealFrArray = reinterpret_cast<int16_t (*)(int16_t, void*)>(faderon::device::detail::FindEntry(d, "Get_FR_array"));
    table.Set("Get_FR_array", reinterpret_cast<void*>(&CountedFrArray));
    faderon::device::SubstituteDriver(d, table);
    // The count is reset after the substitution, so nothing done while swapping the driver appears
    // in a test's numbers.
    gModelRuns = 0;
  }
  // The driver's table with the real entries and the given replacements.
  static void substitute(int16_t code, std::initializer_list<std::pair<const char*, void*>> replaced) {
    // The same copy of the real entries as in countModelRuns, including Get_FR_array. The
    // replacements are set after the real entries, so the given names take the given functions.
    const faderon::device::DriverId d = platform_for(code).driver;
    faderon::device::EntryTable table;
    for (const char* name : {"Set_RL_channel", "Read", "Get_params", "Get_config", "Get_config2", "Audio_on",
                             "Get_active_program", "Set_params", "Set_config", "Set_config2", "Set_mic_response",
                             "Set_rec_response", "Set_active_program", "Set_VC_Mode", "Detect", "Load", "Lock",
                             "Get_FR_array", "Close"})
      if (void* e = faderon::device::detail::FindEntry(d, name)) table.Set(name, e);
    for (const auto& [name, fn] : replaced) table.Set(name, fn);
    faderon::device::SubstituteDriver(d, table);
  }
  void TearDown() override {
    // The fixture's own teardown runs first. The drivers are then unbound on every test, including
    // those whose tables were substituted.
    QuorlFixture::TearDown();
    faderon::device::UnbindDrivers();
  }
};

TEST_F(QuorlControlsTest, EachFaderWritesItsElementOfTheEditedProgramAndSideWithItsLabel) {
  // Each row is one control, its parameter, the value it is set to, and, where it has one, the
  // label that must show the given caption.
  struct Row {
    const char* control;
    fk::Fader* (*fader)(Main_Quorl_GUI&);
    Param param;
    int value;
    fk::Label* (*label)(Main_Quorl_GUI&);
    const char* text;
  };
  // The captions fix the scales. Matrix gain 47 shows "-47", and MPO 6 shows "-24dB", 4 dB per
  // step, on every platform of the loop.
  const Row rows[] = {
      {"SldrPAG1", [](Main_Quorl_GUI& s) { return s.SldrPAG1; }, Param::preamp_gain0, 5, nullptr, nullptr},
      {"SldrLow_Cut", [](Main_Quorl_GUI& s) { return s.SldrLow_Cut; }, Param::Low_Cut, 3,
       [](Main_Quorl_GUI& s) { return s.lblLow_Cut; }, "1kHz"},
      {"SldrHigh_Cut", [](Main_Quorl_GUI& s) { return s.SldrHigh_Cut; }, Param::High_Cut, 6,
       [](Main_Quorl_GUI& s) { return s.lblHigh_Cut; }, "1.25kHz"},
      {"hsldTK1", [](Main_Quorl_GUI& s) { return s.hsldTK1; }, Param::threshold, 3,
       [](Main_Quorl_GUI& s) { return s.lblKT; }, "60dB"},
      {"vsldCR1", [](Main_Quorl_GUI& s) { return s.vsldCR1; }, Param::CRL, 4, nullptr, nullptr},
      {"vsldCR2", [](Main_Quorl_GUI& s) { return s.vsldCR2; }, Param::CRH, 2, nullptr, nullptr},
      {"SldrMainGain", [](Main_Quorl_GUI& s) { return s.SldrMainGain; }, Param::matrix_gain, 47,
       [](Main_Quorl_GUI& s) { return s.lblMatrixGain; }, "-47"},
      {"SldrMPO", [](Main_Quorl_GUI& s) { return s.SldrMPO; }, Param::MPO_level, 6,
       [](Main_Quorl_GUI& s) { return s.lblMPO; }, "-24dB"},
      {"vsldEQ(3)", [](Main_Quorl_GUI& s) { return s.vsldEQ[3]; }, band(3), 14, nullptr, nullptr},
  };
  // Each of the four platforms gets its own SetUp and TearDown inside the loop, so one platform's
  // records and screen do not carry into the next.
  for (int16_t code : {5, 7, 8, 9}) {
    SCOPED_TRACE(code);
    SetUp();
    fk::ScopedScript script;
    openOnRightProgram3(code);
    const QuorlFamilyPlatform& p = platform_for(code);
    for (const Row& r : rows) {
      SCOPED_TRACE(r.control);
      // The status is cleared before each row, so the kNotLoaded check proves that this fader's
      // change set it.
      screen_->setStatus(1, QString());
      // Two neighbours are captured: the same program on the left side (0) and program 2 (index 1)
      // on the right side. The fader may write only right side, program index 2.
      const int16_t left = *param_word(p, 0, r.param, 2);
      const int16_t other = *param_word(p, 1, r.param, 1);
      r.fader(*screen_)->setValue(r.value);
      EXPECT_EQ(*param_word(p, 1, r.param, 2), r.value);
      EXPECT_EQ(*param_word(p, 0, r.param, 2), left);
      EXPECT_EQ(*param_word(p, 1, r.param, 1), other);
      if (r.label) { EXPECT_EQ(r.label(*screen_)->caption(), r.text); }
      EXPECT_EQ(screen_->status(1), text::kNotLoaded);
    }
    // The inputs choose the preamplifier frames.
    screen_->OptInputMUX[4]->setValue(true);
    // Input 4 stores 4 and leaves both preamplifier frames visible. Input 2 hides the first frame
    // and keeps the second.
    EXPECT_EQ(*param_word(p, 1, Param::input_mux, 2), 4);
    EXPECT_TRUE(screen_->framePAG1->isVisibleTo(screen_));
    EXPECT_TRUE(screen_->FramePAG2->isVisibleTo(screen_));
    screen_->OptInputMUX[2]->setValue(true);
    EXPECT_FALSE(screen_->framePAG1->isVisibleTo(screen_));
    EXPECT_TRUE(screen_->FramePAG2->isVisibleTo(screen_));
    TearDown();
  }
}

TEST_F(QuorlControlsTest, LabelsBoxesAndListsFollowTheirPlatform) {
  // MPO in 3-dB steps on a QuorlNR of chip 22 only.
  State().QuorlNRChip22 = true;
  // Chip 22 is set before opening and again after it, so it holds when the MPO label is worked
  // out.
  openOnRightProgram3(7);
  State().QuorlNRChip22 = true;
  // On chip 22 the MPO step is 3 dB: 6 shows -18dB and 1 shows -3dB, against -24dB for 6
  // elsewhere.
  screen_->SldrMPO->setValue(6);
  EXPECT_EQ(screen_->lblMPO->caption(), "-18dB");
  screen_->SldrMPO->setValue(1);
  EXPECT_EQ(screen_->lblMPO->caption(), "-3dB");
  // Noise reduction: every change stores, the keyboard's too.
  screen_->hsldEXP->setValue(2);
  // The slider writes program index 2 of the right side's record straight away, and the label
  // names the level.
  EXPECT_EQ(Records().QuorlNRParams[1].Noise_Reduction[2], 2);
  EXPECT_EQ(screen_->lblExpTK->caption(), "Medium (10dB)");
  // Firmware 1 on this side: the first record alone; firmware 2: the live second record, and
  // both for the compression mode.
  State().AmpVersion = {2, 0, 1, 0};
  // With the right major at 1, only QuorlNRConfig is written. Config2 keeps its 0 expansion and
  // its time constants of 7 while the first record takes mode index 2.
  screen_->ckExpansion->setValue(1);
  screen_->comboCompMode->setListIndex(2);
  EXPECT_EQ(Records().QuorlNRConfig[1].Mic_Expansion, 1);
  EXPECT_EQ(Records().QuorlNRConfig2[1].Mic_Expansion, 0);
  EXPECT_EQ(Records().QuorlNRConfig[1].TimeConstants, 2);
  EXPECT_EQ(Records().QuorlNRConfig2[1].TimeConstants, 7);
  State().AmpVersion = {1, 0, 2, 0};
  // With the right major at 2 the live record changes, so the screen is redisplayed first.
  // Expansion then goes to Config2, and mode index 4 goes to both records.
  screen_->display_values();
  screen_->ckExpansion->setValue(1);
  screen_->comboCompMode->setListIndex(4);
  EXPECT_EQ(Records().QuorlNRConfig2[1].Mic_Expansion, 1);
  EXPECT_EQ(Records().QuorlNRConfig[1].TimeConstants, 4);
  EXPECT_EQ(Records().QuorlNRConfig2[1].TimeConstants, 4);
  // The notch list belongs to Kelvade 150: elsewhere it stores nothing.
  screen_->comboFBNotch->setListIndex(3);
  // On QuorlNR the notch list leaves KelvadeParams untouched at 0.
  EXPECT_EQ(Records().KelvadeParams[1].FB_Notch[2], 0);
  TearDown();

  // The screen is reopened on Kelvade 150 (code 9), where the notch and the expansion are
  // per-program parameters.
  SetUp();
  openOnRightProgram3(9);
  screen_->comboFBNotch->setListIndex(3);
  EXPECT_EQ(Records().KelvadeParams[1].FB_Notch[2], 3);
  screen_->ckExpansion->setValue(1);
  EXPECT_EQ(Records().KelvadeParams[1].Mic_Expansion[2], 1);
  // Only program index 2 changes. Index 0 keeps its 0.
  EXPECT_EQ(Records().KelvadeParams[1].Mic_Expansion[0], 0);
}

TEST_F(QuorlControlsTest, TheFourthTrimmerTakesOneParameter) {
  openOnRightProgram3(8);
  auto& c = Records().QuorlDP8Config[1];
  // LC_MAP holds 4, the value TG_MAP takes when TG is picked, and HC_MAP holds 2. Picking TG moves
  // the 4 from LC_MAP to TG_MAP.
  c.LC_MAP = 4;
  c.HC_MAP = 2;
  screen_->cbTrimmer4Map->setListIndex(5);  // "TG"
  EXPECT_EQ(c.LC_MAP, 0);
  EXPECT_EQ(c.TG_MAP, 4);
  // A redisplay reads TG_MAP back into the list, so the stored value, not just the click, decides
  // the text.
  screen_->display_values();
  EXPECT_EQ(screen_->cbTrimmer4Map->text(), "TG");
  screen_->cbTrimmer4Map->setListIndex(0);  // "UnAssigned"
  // "UnAssigned" clears only TG_MAP. HC_MAP, which holds 2, is left as it was.
  EXPECT_EQ(c.TG_MAP, 0);
  EXPECT_EQ(c.HC_MAP, 2);
  screen_->optT4_Rotation[1]->setValue(true);
  EXPECT_EQ(c.T4_DIR, 1);
}

TEST_F(QuorlControlsTest, AdjustAllStepsEveryBandWithinItsRangeWithOneModelRun) {
  startSimulation(5);
  open();
  countModelRuns(5);
  // The left side's program index 0 is seeded with five band gains: 5, 8, 15, 0 and 12.
  auto& p = Records().QuorlParams[0];
  p.BEQ1_gain[0] = 5;
  p.BEQ2_gain[0] = 8;
  p.BEQ3_gain[0] = 15;
  p.BEQ4_gain[0] = 0;
  p.BEQ5_gain[0] = 12;
  screen_->display_values();
  // One refresh: the model step and the graphs' runs.
  gModelRuns = 0;
  screen_->vsldEQ[5]->setValue(13);
  const int perRefresh = gModelRuns;
  ASSERT_GT(perRefresh, 0);
  gModelRuns = 0;
  screen_->udAdjAllEq->setValue(1);
  // +1 raises 5, 8 and 0 to 6, 9 and 1, and leaves 15 at 15, the top of its range. The up-down
  // returns to 0, so each setValue is one step.
  EXPECT_EQ(p.BEQ1_gain[0], 6);
  EXPECT_EQ(p.BEQ2_gain[0], 9);
  EXPECT_EQ(p.BEQ3_gain[0], 15);
  EXPECT_EQ(p.BEQ4_gain[0], 1);
  EXPECT_EQ(screen_->udAdjAllEq->value(), 0);
  EXPECT_EQ(gModelRuns, perRefresh);
  screen_->udAdjAllEq->setValue(-1);
  // Two steps of -1 take band 4 from 1 to 0 and then keep it at 0, the bottom of its range.
  EXPECT_EQ(p.BEQ4_gain[0], 0);
  screen_->udAdjAllEq->setValue(-1);
  EXPECT_EQ(p.BEQ4_gain[0], 0);
}

TEST_F(QuorlControlsTest, TheVolumeControlShowsItsKindAndKeepsThePositionThroughAStepThenALinearDisplay) {
  startSimulation(7);
  // Both sides at major 2, so QuorlNRConfig2 is the live record for the left side.
  State().AmpVersion = {2, 0, 2, 0};
  open();
  auto& c2 = Records().QuorlNRConfig2[0];
  // Mode 1 with range 0 is the digital control: its bottom is -48 dB and its maximum 12. Position
  // 12 shows -48.0 dB, 4 dB per position.
  c2.VC_Mode = 1;
  c2.VC_Range = 0;
  c2.VC_pos = 12;
  screen_->display_values();
  EXPECT_EQ(screen_->OptVCMode[1]->caption(), "Digital");
  EXPECT_EQ(screen_->LabelVCGBottom->caption(), "-48 dB");
  EXPECT_EQ(screen_->SldrVCG->max(), 12);
  EXPECT_EQ(screen_->SldrVCG->value(), 12);
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "-48.0 dB");
  // A linear display after the narrower stepped one: position 31 is shown and kept.
  c2.VC_Mode = 0;
  c2.VC_pos = 31;
  screen_->display_values();
  EXPECT_EQ(screen_->OptVCMode[1]->caption(), "Linear");
  EXPECT_EQ(screen_->SldrVCG->max(), 31);
  EXPECT_EQ(screen_->SldrVCG->value(), 31);
  EXPECT_EQ(c2.VC_pos, 31);
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "-50.0 dB");
  // The fader stores into both records on a 2.x side.
  screen_->SldrVCG->setValue(1);
  EXPECT_EQ(c2.VC_pos, 1);
  EXPECT_EQ(Records().QuorlNRConfig[0].VC_pos, 1);
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "-1.6 dB");
  // A range without a row changes nothing of the display.
  c2.VC_Range = 5;
  screen_->display_values();
  EXPECT_EQ(screen_->LabelVCGBottom->caption(), "-50 dB");
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "-1.6 dB");
  // "VC Off" in both records; the frame hides.
  screen_->OptVCMode[0]->setValue(true);
  EXPECT_EQ(c2.VC_MAP, 0);
  EXPECT_EQ(Records().QuorlNRConfig[0].VC_MAP, 0);
  EXPECT_FALSE(screen_->FrameVCG->isVisibleTo(screen_));
  screen_->OptVCMode[1]->setValue(true);
  EXPECT_EQ(c2.VC_MAP, 1);
  EXPECT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
}

TEST_F(QuorlControlsTest, SimulationTellsOnlyQuorlAndQuorlNRTheirRockerAndClearsItElsewhere) {
  // Both codes start with the rocker flag set. Only code 5 keeps it, with option 1 and the
  // "Rocker" caption. Code 8 clears it and shows "Linear".
  for (int16_t code : {5, 8}) {
    SCOPED_TRACE(code);
    SetUp();
    State().RockerVC = true;
    State().AmpVersion = {1, 0, 1, 0};
    startSimulation(code);
    open();
    EXPECT_EQ(State().RockerVC, code == 5);
    EXPECT_EQ(State().VCModeOption, code == 5 ? 1 : 0);
    EXPECT_EQ(screen_->OptVCMode[1]->caption(), code == 5 ? "Rocker" : "Linear");
    TearDown();
  }
}

TEST_F(QuorlControlsTest, TheTransducerListsHandTheirTablesToEachSide) {
  // With receiver5.txt removed from the program folder, the receiver list opens empty, while the
  // mic list opens with ten names and shows the first.
  QFile::remove(program_ + "/receiver5.txt");
  fk::ScopedScript script;
  startSimulation(9);
  open();
  EXPECT_EQ(screen_->ComboReceiver->listCount(), 0);
  EXPECT_EQ(screen_->ComboMic->listCount(), 10);
  EXPECT_EQ(screen_->ComboMic->text(), "Mic 1");
  screen_->setStatus(1, QString());
  // Index 3 is the fourth name. It is stored in the single Kvd150Mic, so the right side shows "Mic
  // 4" too. The empty status shows the choice did not count as a change of the aid.
  screen_->ComboMic->setListIndex(3);
  EXPECT_EQ(State().Kvd150Mic, "Mic 4");
  EXPECT_EQ(screen_->status(1), QString());  // a choice is no change of the aid
  press("right");
  EXPECT_EQ(screen_->ComboMic->text(), "Mic 4");
  TearDown();

  // QuorlDP8 offers the QuorlNR names and never changes them.
  SetUp();
  // QuorlDP8 shows the QuorlNR mic name it finds and leaves it unchanged when another entry is
  // picked.
  State().QuorlNrMic = "Mic 2";
  startSimulation(8);
  open();
  EXPECT_EQ(screen_->ComboMic->text(), "Mic 2");
  screen_->ComboMic->setListIndex(6);
  EXPECT_EQ(State().QuorlNrMic, "Mic 2");
}

TEST_F(QuorlControlsTest, EachSideReceivesTheChosenTablesAndAChoiceIsNoChangeOfTheAid) {
  startSimulation(9);
  open();
  using faderon::device::detail::FindEntry;
  const auto d = platform_for(9).driver;
  // The real entries are taken before substitute replaces them, so the spies forward to them.
  gReal.side = reinterpret_cast<int16_t (*)(int16_t)>(FindEntry(d, "Set_RL_channel"));
  gReal.mic = reinterpret_cast<int16_t (*)(const float*)>(FindEntry(d, "Set_mic_response"));
  gReal.rec = reinterpret_cast<int16_t (*)(const float*)>(FindEntry(d, "Set_rec_response"));
  substitute(9, {{"Set_RL_channel", reinterpret_cast<void*>(&SideSpy)},
                 {"Set_mic_response", reinterpret_cast<void*>(&MicSpy)},
                 {"Set_rec_response", reinterpret_cast<void*>(&RecSpy)}});
  // The records are cleared after the substitution, so only calls made by the choice below are
  // seen.
  gSide = 0;
  gMic.clear();
  gRec.clear();
  screen_->setStatus(1, QString());
  // Receiver index 2 is "Receiver 3". It sends one receiver table, to the left side (0), and no
  // mic table.
  screen_->ComboReceiver->setListIndex(2);
  ASSERT_EQ(gRec.size(), 1u);
  EXPECT_EQ(gRec.back(), std::make_pair(int16_t{0}, 103.0f));
  EXPECT_TRUE(gMic.empty());
  EXPECT_EQ(State().Kvd150Rec, "Receiver 3");
  EXPECT_EQ(screen_->status(1), QString());
  // Switching to the right side hands both tables to side 1, the receiver still starting with
  // 103.0.
  press("right");
  ASSERT_FALSE(gMic.empty());
  ASSERT_FALSE(gRec.empty());
  EXPECT_EQ(gMic.back(), std::make_pair(int16_t{1}, -56.0f));
  EXPECT_EQ(gRec.back(), std::make_pair(int16_t{1}, 103.0f));
}

TEST_F(QuorlControlsTest, AFailingModelShowsOneBoxPerChange) {
  startSimulation(5);
  open();
  // The failing model replaces only Get_FR_array. Every other entry stays real.
  substitute(5, {{"Get_FR_array", reinterpret_cast<void*>(&ModelFails)}});
  fk::ScopedScript script;
  screen_->vsldEQ[2]->setValue(3);
  // The first change shows exactly one box, with the number 5 returned by ModelFails.
  EXPECT_EQ(script->messages(), QStringList{"Model Calculation Error Number 5 " + screenkit::errorWords(5)});
  // Cleared so the next change's box count is checked on its own.
  script->clear();
  screen_->SldrLow_Cut->setValue(4);  // the low cut refreshes like the others
  EXPECT_EQ(script->messages(), QStringList{"Model Calculation Error Number 5 " + screenkit::errorWords(5)});
  // The model failing does not stop the low cut being stored: the left side's program index 0
  // holds 4.
  EXPECT_EQ(Records().QuorlParams[0].Low_Cut[0], 4);
}

// QuorlNR 2.x in simulation: the setting shown beside the digital or rocker control is what the
// curve loses, whatever kind the driver was last told.
TEST_F(QuorlControlsTest, TheCurveDropsByTheSettingShownForTheSecondFirmwaresSteppedControls) {
  // Each case is a stepped kind (mode 1 digital, mode 2 rocker), a range, a position and the
  // setting it must show.
  const struct {
    int16_t mode, range, position;
    const char* setting;
  } cases[] = {{1, 0, 12, "-48.0 dB"}, {2, 2, 10, "-30.0 dB"}, {2, 4, 5, "-10.0 dB"}};
  State().RockerVC = true;  // the driver is told of a stepped control
  startSimulation(7);
  State().AmpVersion = {2, 0, 2, 0};
  open();
  const QuorlFamilyPlatform& p = platform_for(7);
  *param_word(p, 0, Param::matrix_gain, 0) = 47;  // far below the output limit
  *param_word(p, 0, Param::CRL, 0) = 0;
  *param_word(p, 0, Param::CRH, 0) = 0;
  auto& c2 = Records().QuorlNRConfig2[0];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    // Each case starts from position 0 with the control mapped, so the first curve is the
    // reference with no volume drop.
    c2.VC_MAP = 1;
    c2.VC_Mode = c.mode;
    c2.VC_Range = c.range;
    c2.VC_pos = 0;
    screen_->display_values();
    // The reference curve is copied, since the next display_values overwrites ResponseCurves.
    const screenkit::Curve top = screen_->ResponseCurves[0];
    c2.VC_pos = c.position;
    screen_->display_values();
    EXPECT_EQ(screen_->LabelVCGSetting->caption(), c.setting);
    // Three sample points must each drop by exactly the shown setting, within 1e-3 dB.
    for (int k : {0, 32, 64})
      EXPECT_NEAR(screen_->ResponseCurves[0][k] - top[k], screen_->VCSettingDb, 1e-3) << k;
  }
}

// A failed Audio_on after a good detection gets its error box before the About box.
TEST_F(QuorlControlsTest, AboutReportsAFailedAudioOnFirst) {
  // The detection is real. Audio_on is replaced only after open, so the failure comes first at the
  // menu command.
  startHipro(5);
  open();
  substitute(5, {{"Audio_on", reinterpret_cast<void*>(&AudioOnFails)}});
  fk::ScopedScript script;
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  // The error box comes before the About text, and LastResult keeps the 8.
  EXPECT_EQ(shown(*script), (QStringList{"error #8 " + screenkit::errorWords(8),
                                         "Quorl Programmer Version " + screenkit::programVersionNumbers() +
                                             "\rFirmware Version 2.1"}));
  EXPECT_EQ(script->records().back().message.title, "About Quorl Programmer");
  EXPECT_EQ(State().LastResult, 8);
}

// A model run that fails at 30 dB SPL: the input/output graph is drawn again with zeros (below
// the output scale), and no curve of before stays on it.
TEST_F(QuorlControlsTest, TheInputOutputGraphIsClearedWhenItsFirstModelRunFails) {
  // The low channel's green is first confirmed on the graph, so the count of 0 at the end shows it
  // was removed.
  startSimulation(5);
  open();
  const fk::VbColor lowChannel = fk::rgb(0, 128, 0);
  ASSERT_GT(PixelsOf(*screen_->IO_Curve_Graph, lowChannel), 0);
  // ModelFailsAt30 forwards every level other than 30 to this saved real model.
  gRealFrArray = reinterpret_cast<int16_t (*)(int16_t, void*)>(
      faderon::device::detail::FindEntry(platform_for(5).driver, "Get_FR_array"));
  substitute(5, {{"Get_FR_array", reinterpret_cast<void*>(&ModelFailsAt30)}});
  fk::ScopedScript script;
  screen_->vsldEQ[2]->setValue(3);
  EXPECT_EQ(script->messages(), QStringList{"Model Calculation Error Number 5 " + screenkit::errorWords(5)});
  EXPECT_EQ(PixelsOf(*screen_->IO_Curve_Graph, lowChannel), 0);
}

}  // namespace
