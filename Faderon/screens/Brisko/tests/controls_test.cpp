// The Brisko screen's controls in simulation with the real driver: which record slot each
// control writes, the labels, the volume control, what the display leaves alone, the adjust-all
// up-downs, the program buttons and the static-switch alert.
#include "brisko_fixture.h"
#include "formkit/toolbar.h"
#include "screenkit/texts.h"

using namespace briskoscreen;
using brisko::Brisko_Params;
using faderon::Records;
using faderon::State;

namespace {

// The real driver's entries with Get_FR_array counted.
struct CountingDriver {
  // Shared by every test through static inline; tests zero it before each measurement, so counts
  // taken later cover only the calls made since then.
  static inline int responses = 0;
  // The driver's own entry, captured by install so that response can forward every call to it.
  static inline int16_t (*real)(int16_t, brisko::Brisko_Response*) = nullptr;
  // Counts the call and then forwards it unchanged, so the screen sees the real driver's curves
  // and return codes.
  static int16_t response(int16_t level, brisko::Brisko_Response* out) {
    ++responses;
    return real(level, out);
  }
  // The real entry is looked up before the substitution is installed, so response has something to
  // forward to.
  static void install() {
    real = reinterpret_cast<int16_t (*)(int16_t, brisko::Brisko_Response*)>(
        faderon::device::detail::FindEntry(faderon::device::DriverId::Brisko, "Brisko_Get_FR_array"));
    testsupport::substituteEntries({{"Brisko_Get_FR_array", reinterpret_cast<void*>(&response)}});
  }
};

// Every test here starts in simulation; tests that need the bus are in the screen tests.
class BriskoControlsTest : public testsupport::BriskoFixture {
 protected:
  void SetUp() override {
    BriskoFixture::SetUp();
    startSimulation();
  }
  // ActiveEar 1 selects record 1 and any other value selects record 0, so an ActiveEar of 0 or 2
  // both edit the left record.
  Brisko_Params& params() { return Records().BriskoParams[State().ActiveEar == 1 ? 1 : 0]; }
  brisko::Brisko_Config& config() { return Records().BriskoConfig[State().ActiveEar == 1 ? 1 : 0]; }
};

// The thresholds match 45 + 5 x value, for example 6 -> 75dB; an MPO value of -1 is expected to
// show the same label as 11.
TEST(BriskoTexts, ThresholdAndMpoLabels) {
  const std::pair<int, const char*> thresholds[] = {{0, "45dB"}, {1, "50dB"}, {6, "75dB"}};
  for (const auto& [v, text] : thresholds) EXPECT_EQ(threshold_text(v), text) << v;
  const std::pair<int, const char*> mpo[] = {{0, "Off"},    {1, "MAX Undistorted"}, {2, "-2dB"},
                                             {10, "-18dB"}, {11, "-20dB"},          {-1, "-20dB"}};
  for (const auto& [v, text] : mpo) EXPECT_EQ(mpo_text(v), text) << v;
}

// Every kind of control writes the edited program's slot only: program 3, then the telecoil
// program's slot 4.
TEST_F(BriskoControlsTest, EachControlWritesTheEditedSlotAndItsLabel) {
  fk::ScopedScript script;
  open();
  // Three programs plus Auto_Tcoil 1 make the prog3 and telecoil buttons usable; display_values
  // applies the new configuration to the screen.
  config().number_of_programs = 3;
  config().Auto_Tcoil = 1;
  screen_->display_values();
  struct Row {
    std::function<void(int)> set;
    // A pointer to a five-entry member array, one entry per program slot, indexed with the edited
    // slot below.
    int16_t (Brisko_Params::*field)[5];
    int value;
    fk::Label* label;
    const char* shown;
    bool refreshes;
  };
  const Row rows[] = {
      {[&](int v) { screen_->SldrPAG->setValue(v); }, &Brisko_Params::preamp_gain, 3, nullptr, "", true},
      {[&](int v) { screen_->vsldCR[1]->setValue(v); }, &Brisko_Params::CB_ratio, 15, nullptr, "", true},
      {[&](int v) { screen_->hsldTK[2]->setValue(v); }, &Brisko_Params::CC_threshold, 6, screen_->lblTK[2], "75dB", true},
      {[&](int v) { screen_->hsldTK[0]->setValue(v); }, &Brisko_Params::CA_threshold, 0, screen_->lblTK[0], "45dB", true},
      {[&](int v) { screen_->hsldEXP->setValue(v); }, &Brisko_Params::Noise_Reduction, 2, screen_->lblExpTK,
       "Medium (10dB)", true},
      {[&](int v) { screen_->vsldEQ[5]->setValue(v); }, &Brisko_Params::BEQ5_gain, 20, nullptr, "", true},
      {[&](int v) { screen_->SldrMainGain->setValue(v); }, &Brisko_Params::matrix_gain, 47, screen_->lblMatrixGain,
       "-47", true},
      {[&](int v) { screen_->SldrMPO->setValue(v); }, &Brisko_Params::MPO_level, 1, screen_->lblMPOFaderon,
       "MAX Undistorted", true},
      {[&](int v) { screen_->OptInputMUX[v]->setValue(true); }, &Brisko_Params::input_mux, 9, nullptr, "", true},
      {[&](int v) { screen_->comboCompMode->setListIndex(v); }, &Brisko_Params::time_const, 3, nullptr, "", true},
      {[&](int v) { screen_->chkFBEnable->setValue(v); }, &Brisko_Params::FBC_Enable, 1, nullptr, "", true},
  };
  // Slots are zero-based, so prog3 is slot 2 and the telecoil program is slot 4; the first letter
  // of the key tells the two apart.
  for (const char* key : {"prog3", "AutoTelecoilPgm"}) {
    press(key);
    const int slot = State().CurrentProgram;
    ASSERT_EQ(slot, key[0] == 'p' ? 2 : 4);
    EXPECT_EQ(screen_->status(4), slot == 4 ? "Edit Auto TC" : "Edit Program 3");
    for (const Row& r : rows) {
      // The whole record is copied so that every other slot can be compared after the change.
      const Brisko_Params before = params();
      // Clearing status 1 first means the kNotLoaded check proves that this change set it.
      screen_->setStatus(1, QString());
      r.set(r.value);
      EXPECT_EQ((params().*r.field)[slot], r.value) << key << " " << r.value;
      for (int p = 0; p < 5; ++p)
        if (p != slot) { EXPECT_EQ((params().*r.field)[p], (before.*r.field)[p]) << key << " " << p; }
      if (r.label) { EXPECT_EQ(r.label->caption(), r.shown); }
      EXPECT_EQ(screen_->status(1), r.refreshes ? screenkit::text::kNotLoaded : QString()) << key << " " << r.value;
    }
    // Unchecking must write 0 as well, not only leave the earlier 1.
    screen_->chkFBEnable->setValue(0);
    EXPECT_EQ(params().FBC_Enable[slot], 0);
  }
  // The input level: 30 + 5 x position, no record.
  screen_->InputLevelFaderon->setValue(0);
  // Position 0 gives 30 + 5 x 0 = 30, and position 14 gives 30 + 5 x 14 = 100.
  EXPECT_EQ(screen_->InputLevel, 30);
  screen_->InputLevelFaderon->setValue(14);
  EXPECT_EQ(screen_->InputLevel, 100);
  EXPECT_EQ(screen_->LbLInputLevel->caption(), "Input = 100");
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(BriskoControlsTest, VolumeControlByMapRangeAndPosition) {
  fk::ScopedScript script;
  open();
  struct Row {
    int16_t range, position;
    const char* bottom;
    const char* setting;
  };
  // In both ranges, position 31 reaches the bottom value: -50.0 for range 0 and -10.0 for range 4.
  // Position 0 reads 00.0.
  for (const Row& r : {Row{0, 1, "-50 dB", "-01.6 dB"}, Row{0, 0, "-50 dB", "00.0 dB"}, Row{0, 31, "-50 dB", "-50.0 dB"},
                       Row{4, 31, "-10 dB", "-10.0 dB"}}) {
    config().VC_Range = r.range;
    config().VC_pos = r.position;
    screen_->display_values();
    EXPECT_EQ(screen_->LabelVCGBottom->caption(), r.bottom);
    EXPECT_EQ(screen_->LabelVCGSetting->caption(), r.setting) << r.range << "/" << r.position;
  }
  // A range without a row keeps the texts and the setting.
  config().VC_Range = 5;
  config().VC_pos = 3;
  screen_->display_values();
  EXPECT_EQ(screen_->LabelVCGBottom->caption(), "-10 dB");
  EXPECT_EQ(screen_->LabelVCGMiddle->caption(), "-6.5 dB");
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "-10.0 dB");
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // "No VC" for any map word but 1; showing it writes nothing back. The driver refuses the
  // word, and the display's one refresh says so once.
  config().VC_MAP = 2;
  screen_->display_values();
  EXPECT_TRUE(screen_->OptVCMode[0]->value());
  EXPECT_FALSE(screen_->FrameVCG->isVisibleTo(screen_));
  EXPECT_EQ(config().VC_MAP, 2);
  EXPECT_EQ(script->messages(), QStringList{screenkit::modelErrorText(3)});
  script->clear();
  // Choosing an option is what writes the word: option 1 writes 1 and option 0 writes 0.
  screen_->OptVCMode[1]->setValue(true);
  EXPECT_EQ(config().VC_MAP, 1);
  EXPECT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
  EXPECT_EQ(Records().BriskoConfig[1].VC_MAP, 1);  // the other side's own word
  screen_->OptVCMode[0]->setValue(true);
  EXPECT_EQ(config().VC_MAP, 0);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

// Values no control can take are shown as nothing chosen and stay in the record.
TEST_F(BriskoControlsTest, DisplayLeavesValuesNoControlTakesInTheRecord) {
  open();
  params().time_const[0] = 12;
  params().input_mux[0] = 16;
  params().FBC_Enable[0] = 2;
  params().matrix_gain[0] = 60;
  screen_->display_values();
  // Compression mode 12 is past the combo's entries, so nothing is selected. Input 16 is past the
  // sixteen options 0 to 15, so no option is set.
  EXPECT_EQ(screen_->comboCompMode->listIndex(), -1);
  for (int i = 0; i < 16; ++i) EXPECT_FALSE(screen_->OptInputMUX[i]->value()) << i;
  EXPECT_EQ(params().time_const[0], 12);
  EXPECT_EQ(params().input_mux[0], 16);
  EXPECT_EQ(params().FBC_Enable[0], 2);
  EXPECT_EQ(params().matrix_gain[0], 60);
  // Input 15 selects the hidden option.
  params().input_mux[0] = 15;
  screen_->display_values();
  EXPECT_TRUE(screen_->OptInputMUX[15]->value());
  EXPECT_EQ(params().input_mux[0], 15);
}

TEST_F(BriskoControlsTest, AdjustAllsStepEveryFaderWithinItsRange) {
  // Installed before the screen opens, so every model fetch the screen makes is counted.
  CountingDriver::install();
  fk::ScopedScript script;
  open();
  // Bands: all at 18 but band 4 at 20.
  for (auto band : {&Brisko_Params::BEQ1_gain, &Brisko_Params::BEQ2_gain, &Brisko_Params::BEQ3_gain,
                    &Brisko_Params::BEQ5_gain, &Brisko_Params::BEQ6_gain, &Brisko_Params::BEQ7_gain,
                    &Brisko_Params::BEQ8_gain, &Brisko_Params::BEQ9_gain, &Brisko_Params::BEQ10_gain,
                    &Brisko_Params::BEQ11_gain, &Brisko_Params::BEQ12_gain})
    (params().*band)[0] = 18;
  // Band 4 stays at 20 after the +1 step while the others go from 18 to 19, which shows that 20 is
  // the ceiling.
  params().BEQ4_gain[0] = 20;
  params().CB_ratio[0] = 5;
  screen_->display_values();
  CountingDriver::responses = 0;
  fk::stepAsUser(screen_->udAdjAllEq, 1);
  // The count for one refresh becomes the unit for the threshold step below.
  const int oneRefresh = CountingDriver::responses;
  EXPECT_GT(oneRefresh, 0);
  EXPECT_EQ(params().BEQ1_gain[0], 19);
  EXPECT_EQ(params().BEQ12_gain[0], 19);
  EXPECT_EQ(params().BEQ4_gain[0], 20);
  // Slot 1 is another program, and it keeps its own value of 12.
  EXPECT_EQ(params().BEQ1_gain[1], 12);  // other programs keep theirs
  // The up-down snaps back to 0 after each step, so every press counts as a fresh step of one.
  EXPECT_EQ(screen_->udAdjAllEq->value(), 0);

  // Ratios: a positive step lowers them; one at 0 stays.
  fk::stepAsUser(screen_->udAdjAllCompRatio, 1);
  EXPECT_EQ(params().CA_ratio[0], 0);
  EXPECT_EQ(params().CB_ratio[0], 4);
  fk::stepAsUser(screen_->udAdjAllCompRatio, -1);
  EXPECT_EQ(params().CA_ratio[0], 1);
  EXPECT_EQ(params().CB_ratio[0], 5);

  // Thresholds: every label follows; the step refreshes five times.
  CountingDriver::responses = 0;
  // One step costs five refreshes. CD goes to 3, and its label reads 45 + 5 x 3 = 60dB.
  fk::stepAsUser(screen_->udAdjAllTk, 1);
  EXPECT_EQ(CountingDriver::responses, 5 * oneRefresh);
  EXPECT_EQ(params().CD_threshold[0], 3);
  EXPECT_EQ(screen_->lblTK[3]->caption(), "60dB");
  EXPECT_EQ(screen_->udAdjAllTk->value(), 0);

  // Nothing while the screen is not ready.
  screen_->ScreenReady = false;
  const Brisko_Params before = params();
  fk::stepAsUser(screen_->udAdjAllEq, -1);
  fk::stepAsUser(screen_->udAdjAllTk, -1);
  EXPECT_EQ(0, std::memcmp(&before, &params(), sizeof before));
  EXPECT_EQ(screen_->vsldEQ[1]->value(), 19);
  screen_->ScreenReady = true;

  // The compression mode and the feedback box compute nothing; the graph mode redraws on any
  // change of the selection.
  CountingDriver::responses = 0;
  screen_->comboCompMode->setListIndex(2);
  screen_->chkFBEnable->setValue(1);
  EXPECT_EQ(CountingDriver::responses, 0);
  screen_->OptGraphMode[0]->setValue(true);
  EXPECT_GT(CountingDriver::responses, 0);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(BriskoControlsTest, ProgramButtonsFollowTheCountAndTheTelecoilWord) {
  open();
  struct Row {
    int16_t count, autoTc, program;
    QStringList shown;
    const char* pressed;
  };
  // Count 0 shows only prog1, and count 3 shows four buttons. Auto_Tcoil 1 shows only the telecoil
  // button while prog2 stays pressed. Count -1 shows none, yet slot 4 is pressed.
  const Row rows[] = {
      {0, 0, 0, {"prog1"}, "prog1"},
      {3, 0, 2, {"prog1", "prog2", "prog3", "prog4"}, "prog3"},
      {4, 1, 1, {"AutoTelecoilPgm"}, "prog2"},
      {-1, 0, 4, {}, "AutoTelecoilPgm"},  // pressed although hidden
  };
  for (const Row& r : rows) {
    config().number_of_programs = r.count;
    config().Auto_Tcoil = r.autoTc;
    State().CurrentProgram = r.program;
    screen_->display_values();
    QStringList shown;
    // Program indexes 0 to 4 cover the five program buttons.
    for (int16_t p = 0; p < 5; ++p)
      if (screen_->programButton(p)->isVisibleTo(screen_)) shown << screen_->programButton(p)->key();
    EXPECT_EQ(shown, r.shown) << r.count;
    EXPECT_EQ(pressedProgram(), r.pressed) << r.count;
  }
}

// The alert names the program shown before the switch: P1 from program 1, P2 from any other.
TEST_F(BriskoControlsTest, StaticSwitchAlertNamesTheProgramShownBefore) {
  open();
  // Both sides are set to static switching, so a side switch also raises the alert.
  for (auto& c : Records().BriskoConfig) {
    c.number_of_programs = 3;
    c.program_switch_mode = 1;
  }
  screen_->display_values();
  struct Row {
    const char* key;
    int16_t shownBefore;
  };
  fk::ScopedScript script;
  // Each row starts from the program the previous press left. The last row presses prog1 while
  // program 1 is already shown, and it still alerts.
  for (const Row& r : {Row{"prog2", 0}, Row{"prog3", 1}, Row{"prog1", 2}, Row{"prog1", 0}}) {
    ASSERT_EQ(State().CurrentProgram, r.shownBefore);
    script->clear();
    press(r.key);
    ASSERT_EQ(script->messages().size(), 1) << r.key;
    EXPECT_EQ(script->messages()[0], screenkit::staticSwitchAlert(r.shownBefore)) << r.key;
    EXPECT_TRUE(script->messages()[0].contains(r.shownBefore == 0 ? "P1 icon" : "P2 icon"));
    EXPECT_EQ(script->records()[0].message.title, screenkit::text::kStaticAlertTitle);
  }
  // A side switch names the program the new side kept.
  press("prog3");
  script->clear();
  press("right");
  EXPECT_EQ(script->messages(), QStringList{screenkit::staticSwitchAlert(0)});
  press("prog2");
  script->clear();
  press("left");
  EXPECT_EQ(script->messages(), QStringList{screenkit::staticSwitchAlert(2)});
  EXPECT_EQ(State().CurrentProgram, 2);
  // Momentary switching shows none.
  Records().BriskoConfig[0].program_switch_mode = 0;
  script->clear();
  press("prog1");
  EXPECT_TRUE(script->messages().isEmpty());
}

}  // namespace
