// frmVeltra8Config driven as the user works it, with the screen's procedures recorded.
#include "veltra8_dialogs/frm_veltra8_config.h"

#include "driver_api/write_guard.h"
#include "faderon/state.h"
#include "faderon_records/record_sets.h"

#include <formkit/testing.h>
#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace veltra8screen {
namespace {

using veltra8::Veltra8_Config;

// The write guard as the record's 16-bit test field holds it, so it compares directly with
// testAtWrite and with the number in the display_values call text.
const int16_t kGuard = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);

// Gathers every list entry in order, so a test can compare a whole list in one check instead of
// entry by entry.
QStringList Entries(const fk::ComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->listCount(); ++i) out << c->list(i);
  return out;
}

// Chooses the entry with that text as the user does.
void Choose(fk::ComboBox* c, const QString& text) {
  // Exact match only, so "2" does not pick "20". A missing entry fails the test with the text
  // named; ASSERT returns only from this helper, so the test itself continues.
  const int i = c->findText(text, Qt::MatchExactly);
  ASSERT_GE(i, 0) << text.toStdString();
  c->setListIndex(i);
}

// Baseline record whose fields decode to the texts checked when the dialog opens. For example,
// number_of_programs 3 is shown as "4", PGM_Startup 2 as "3", and Mic_Cal 10 as "-1 dB". The
// reserve words -1, 32767 and 0x1234 exercise hex display of a negative value, the largest
// positive value and an ordinary one.
Veltra8_Config TypicalRecord() {
  Veltra8_Config c{};
  c.AutoSave_Enable = 0;
  c.ATC = 1;
  c.EnableHPmode = 0;
  c.Noise_Level = 3;
  c.POL = 2;
  c.POD = 1;
  c.AD_Sens = 2;
  c.Cal_Input = 0;
  c.Dir_Spacing = 6;
  c.Mic_Cal = 10;
  c.number_of_programs = 3;
  c.PGM_Startup = 2;
  c.Switch_Mode = 1;
  c.Program_Prompt_Mode = 2;
  c.Warning_Prompt_Mode = 1;
  c.Tone_Frequency = 3;
  c.Tone_Level = 4;
  c.VC_Enable = 1;
  c.VC_Analog_Range = 2;
  c.VC_Digital_Numsteps = 1;
  c.VC_Digital_Startup = 4;
  c.VC_Digital_Stepsize = 1;
  c.VC_Mode = 1;
  c.VC_pos = 7;
  c.VC_Prompt_Mode = 1;
  c.AlgVer_Major = 2;
  c.AlgVer_Minor = 5;
  c.MANF_ID = 37;
  c.PlatformID = 14;
  c.reserved1 = 11;
  c.MANF_reserve_1 = -1;
  c.MANF_reserve_2 = 32767;
  c.MANF_reserve_3 = 0x1234;
  return c;
}

class ConfigDialog : public ::testing::Test {
 protected:
  // Resets the shared process state before each test so no earlier test leaks into this one. Ear 1
  // selects slot [1] of the record sets. The selected manufacturer 99 differs from the record's
  // MANF_ID 37, so a test can tell which number is written. The detect record's 3.12 differs from
  // the config record's 2.5, so a test can tell which one the firmware label reads.
  void SetUp() override {
    fk::ensureApplication();
    faderon::ProcessState& s = faderon::State();
    s = faderon::ProcessState{};
    s.ActiveEar = 1;
    s.RLChannel = 1;
    s.SelectedManufacturer = {99, 99};
    faderon::Records().Veltra8Config[1] = TypicalRecord();
    faderon::Records().Veltra8Detect[1].AlgVer_Major = 3;
    faderon::Records().Veltra8Detect[1].AlgVer_Minor = 12;

    // Each hook appends a line to calls, so tests can check which screen procedures ran and in
    // what order.
    hooks.switch_programs = [this](int16_t p, bool alert) {
      calls.push_back("switch_programs " + std::to_string(p) + (alert ? " alert" : ""));
    };
    // Takes a snapshot of the record's test field while the load happens, which is the only moment
    // the guard may be set. It returns writeResult so a test can make the load fail.
    hooks.Write_HA = [this](int16_t pages) {
      calls.push_back("Write_HA " + std::to_string(pages));
      testAtWrite = Record().test;
      return writeResult;
    };
    hooks.display_values = [this] {
      calls.push_back("display_values test=" + std::to_string(Record().test));
    };
    hooks.showScreen = [this] { calls.push_back("showScreen"); };
  }

  // Ear 1's configuration, the record the dialog edits because SetUp sets ActiveEar to 1.
  static Veltra8_Config& Record() { return faderon::Records().Veltra8Config[1]; }

  // The caller owns the form, so it is destroyed when the returned pointer leaves scope; Cancel
  // and OK only unload it.
  std::unique_ptr<frmVeltra8Config> Open() {
    auto form = std::make_unique<frmVeltra8Config>(hooks);
    form->show();
    return form;
  }

  fk::ScopedScript script;
  ConfigScreenHooks hooks;
  std::vector<std::string> calls;
  // A value of 0 means the load succeeds; any other value makes Write_HA report failure.
  int16_t writeResult = 0;
  // The value -7 marks that Write_HA has not run yet.
  int16_t testAtWrite = -7;
};

TEST_F(ConfigDialog, ListsShowTheRecord) {
  auto f = Open();
  EXPECT_EQ(f->caption(), "Configuration and ID");
  // Program counts are stored as one less than the number shown: 3 is shown as "4". The power-on
  // list below has one entry per program.
  EXPECT_EQ(f->cboNumberPrograms->text(), "4");
  EXPECT_EQ(f->ckAutoTelecoil->value(), 1);
  EXPECT_EQ(Entries(f->cboPowerOnProgram), (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(f->cboPowerOnProgram->text(), "3");
  EXPECT_TRUE(f->cboPowerOnProgram->isEnabled());
  EXPECT_EQ(f->cboPowerOnLevel->text(), "-20 dB");
  EXPECT_EQ(f->cboPowerOnDelay->text(), "5 seconds");
  EXPECT_EQ(f->cboVcMode->text(), "Digital Control");
  EXPECT_EQ(f->lblStepSize->caption(), "VC Step Size");
  EXPECT_EQ(f->cboVcStepSize->text(), "2 dB");
  EXPECT_EQ(f->cboVcNumSteps->text(), "10");
  EXPECT_EQ(f->cboDigitalStartValue->listCount(), 11);
  // The start value is steps times step size: 4 × 2 dB gives "-8 dB". The list holds 0 plus 10
  // steps, which makes 11 entries.
  EXPECT_EQ(f->cboDigitalStartValue->text(), "-8 dB");
  // The range is 10 steps × 2 dB, which gives 20 dB.
  EXPECT_EQ(f->lblVcRangeDisplay->caption(), "VC range = 20 dB");
  EXPECT_EQ(f->cboSwitchMode->text(), "Static");
  EXPECT_EQ(f->cmbVolumePromptsMode->text(), "Press Beeps with Min & Max Beeps");
  EXPECT_TRUE(f->cmbVolumePromptsMode->isEnabled());
  EXPECT_EQ(f->cmbProgramPromptsMode->text(), "Voice Prompts");
  EXPECT_EQ(f->cmbWarningPromptsMode->text(), "Tones");
  EXPECT_EQ(f->cboPromptLevel->text(), "90dB SPL");
  EXPECT_EQ(f->cboToneFreq->text(), "2000Hz");
  EXPECT_TRUE(f->optMicFrontRear[0]->value());
  EXPECT_EQ(f->cbCalValue->listCount(), 32);
  // Entry i reads -i/10 dB: index 9 is -0.9 and index 31 is -3.1, so Mic_Cal 10 shows "-1 dB".
  EXPECT_EQ(f->cbCalValue->list(9), "-0.9 dB");
  EXPECT_EQ(f->cbCalValue->list(31), "-3.1 dB");
  EXPECT_EQ(f->cbCalValue->text(), "-1 dB");
  EXPECT_EQ(f->cboMicSpacing->text(), "12 mm");
  EXPECT_EQ(f->cboAS_Sens->text(), "High");
  // Noise level index i reads as 30 + 5i dB: index 3 gives 45 and index 7 gives 65.
  EXPECT_EQ(f->cbNoise_Level->text(), "45dB SPL");
  EXPECT_EQ(f->cbNoise_Level->list(7), "65dB SPL");
  EXPECT_EQ(f->lblCircuitFirmwareVersion->caption(), "3.12");
  EXPECT_EQ(f->TxtManfID->text(), "37");
  // Reserve words are shown as four hex digits of their 16 bits, so -1 becomes FFFF.
  EXPECT_EQ(f->TxtManfReserve[1]->text(), "FFFF");
  EXPECT_EQ(f->TxtManfReserve[2]->text(), "7FFF");
  EXPECT_EQ(f->TxtManfReserve[3]->text(), "1234");
  EXPECT_EQ(f->TxtManfReserve[10]->text(), "0000");
  EXPECT_EQ(f->ckAutoSave->caption(), "Autosave Digital Volume Control && Digital Program Switch");
  EXPECT_TRUE(script->messages().isEmpty());
  EXPECT_FALSE(faderon::State().CalibrationChanged);
  // An empty join means no control is cut off by the form's layout.
  EXPECT_EQ(fk::clippedControls(f.get()).join("\n").toStdString(), "");
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(f.get(), dir + "/veltra8_config.png"));
}

// The first block edits controls and then cancels. The record must match the snapshot byte for
// byte, and only showScreen may run.
TEST_F(ConfigDialog, OkWritesTheControlsAndLoadsCancelWritesNothing) {
  const Veltra8_Config before = Record();
  {
    auto f = Open();
    Choose(f->cboPowerOnLevel, "Mute (-60 dB)");
    Choose(f->cmbWarningPromptsMode, "Voice Prompts");
    f->ckHP_Mode->click();
    f->cmdCancel->click();
    EXPECT_FALSE(f->isLoaded());
  }
  EXPECT_EQ(std::memcmp(&before, &Record(), sizeof before), 0);
  EXPECT_EQ(calls, std::vector<std::string>{"showScreen"});

  calls.clear();
  auto f = Open();
  Choose(f->cboPowerOnLevel, "Mute (-60 dB)");
  Choose(f->cmbWarningPromptsMode, "Voice Prompts");
  Choose(f->cboNumberPrograms, "2");
  EXPECT_EQ(Entries(f->cboPowerOnProgram), (QStringList{"1", "2"}));
  EXPECT_EQ(f->cboPowerOnProgram->text(), "1");  // program 3 is gone: the first takes over
  f->ckHP_Mode->click();
  Choose(f->cboPromptLevel, "100dB SPL");
  f->TxtManfReserve[4]->setText("abc");
  f->CmdCloseWindow->click();
  EXPECT_FALSE(f->isLoaded());

  Veltra8_Config expected = before;
  // Each expected field comes from a choice above. "Mute" gives POL 0. "Voice Prompts" gives
  // warning mode 2. "2" programs is stored as 1. The HP click turns 0 into 1. "100dB SPL" gives
  // Tone_Level 6. The text "abc" gives 0xABC.
  expected.POL = 0;
  expected.Warning_Prompt_Mode = 2;
  expected.number_of_programs = 1;
  expected.PGM_Startup = 0;
  expected.EnableHPmode = 1;
  expected.Tone_Level = 6;
  expected.MANF_reserve_4 = 0xABC;
  EXPECT_EQ(std::memcmp(&expected, &Record(), sizeof expected), 0);
  EXPECT_EQ(Record().MANF_ID, 37);  // the aid's number, not the selection window's 99
  EXPECT_EQ(testAtWrite, 0);        // no calibration change: the guard stays shut
  // Write_HA is called with -1. By the time the refresh runs, the test field is back to 0.
  EXPECT_EQ(calls, (std::vector<std::string>{"Write_HA -1", "showScreen", "display_values test=0"}));
  EXPECT_TRUE(script->messages().isEmpty());
}

// Mic input, calibration value and spacing count as calibration changes; sensitivity does not.
// Only the first three may set the guard during the load.
TEST_F(ConfigDialog, CalibrationChangesGoThroughTheWriteGuardOnce) {
  struct Case {
    const char* what;
    std::function<void(frmVeltra8Config&)> change;
    bool calibration;
  };
  const Case cases[] = {
      {"rear mic", [](frmVeltra8Config& f) { f.optMicFrontRear[1]->setValue(true); }, true},
      {"cal value", [](frmVeltra8Config& f) { Choose(f.cbCalValue, "-2.5 dB"); }, true},
      {"spacing", [](frmVeltra8Config& f) { Choose(f.cboMicSpacing, "5 mm"); }, true},
      {"sensitivity", [](frmVeltra8Config& f) { Choose(f.cboAS_Sens, "Low"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    // Each case starts from the baseline record, because the previous case's OK wrote into it.
    Record() = TypicalRecord();
    auto f = Open();
    c.change(*f);
    // The flag is set as soon as the control changes, before OK is pressed.
    EXPECT_EQ(faderon::State().CalibrationChanged, c.calibration);
    f->CmdCloseWindow->click();
    EXPECT_EQ(testAtWrite, c.calibration ? kGuard : 0);
    // Handed to the driver once more with the screen's refresh, then cleared from the record.
    const std::string shown = "display_values test=" + std::to_string(c.calibration ? kGuard : 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"Write_HA -1", "showScreen", shown}));
    EXPECT_EQ(Record().test, 0);
  }
  // AD_Sens is 0 because the last case chose "Low" and its OK stayed in the record.
  EXPECT_EQ(Record().AD_Sens, 0);

  // Cancel after a calibration change leaves the record untouched.
  Record() = TypicalRecord();
  auto f = Open();
  f->optMicFrontRear[1]->setValue(true);
  f->cmdCancel->click();
  EXPECT_EQ(Record().Cal_Input, 0);
  EXPECT_EQ(Record().test, 0);
}

// With writeResult 2 the load fails. The dialog stays open with one message. The record returns to
// the baseline even though "0 dB" would have made Mic_Cal 0. The refresh hands the restored record
// over with the guard still set, and showScreen does not run.
TEST_F(ConfigDialog, FailedLoadKeepsTheDialogOpenAndTheRecordAsItWas) {
  writeResult = 2;
  auto f = Open();
  Choose(f->cbCalValue, "0 dB");
  Choose(f->cboPowerOnDelay, "15 seconds");
  f->CmdCloseWindow->click();
  EXPECT_TRUE(f->isLoaded());
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith("The changes were not loaded into the hearing aid."));
  EXPECT_EQ(testAtWrite, kGuard);
  // The record goes back, and to the driver with the guard so that it drops the new
  // calibration too; the user's entries stay.
  const Veltra8_Config typical = TypicalRecord();
  EXPECT_EQ(std::memcmp(&Record(), &typical, sizeof typical), 0) << Record().Mic_Cal;
  EXPECT_EQ(calls, (std::vector<std::string>{"Write_HA -1", "display_values test=" + std::to_string(kGuard)}));
  EXPECT_EQ(f->cboPowerOnDelay->text(), "15 seconds");

  // The next try succeeds.
  writeResult = 0;
  calls.clear();
  f->CmdCloseWindow->click();
  EXPECT_FALSE(f->isLoaded());
  // POD 3 is "15 seconds", just as POD 1 is "5 seconds" in the baseline.
  EXPECT_EQ(Record().POD, 3);
  EXPECT_EQ(Record().Mic_Cal, 0);
  EXPECT_EQ(Record().test, 0);

  // Outside simulation the load's result is also taken from LastResult.
  calls.clear();
  // Outside simulation, a nonzero LastResult fails the load even though Write_HA returned 0. In
  // simulation mode the same state succeeds.
  faderon::State().LastResult = 96;
  auto g = Open();
  g->CmdCloseWindow->click();
  EXPECT_TRUE(g->isLoaded());
  faderon::State().SimulationMode = true;
  g->CmdCloseWindow->click();
  EXPECT_FALSE(g->isLoaded());
}

// Record values with no list entry get an "Unknown (n)" entry added, or a longer list, so opening
// the dialog loses nothing. On OK they are refused one at a time, with one message per click.
TEST_F(ConfigDialog, ValuesBeyondTheListsAreShownAndRefusedWhenTheDriverWould) {
  Veltra8_Config& r = Record();
  r.number_of_programs = 4;  // five programs: beyond the list and the aid's two-bit field
  r.PGM_Startup = 4;
  r.Switch_Mode = 3;
  r.EnableHPmode = 5;
  r.Dir_Spacing = -1;
  auto f = Open();
  EXPECT_EQ(Entries(f->cboNumberPrograms), (QStringList{"1", "2", "3", "4", "Unknown (4)"}));
  EXPECT_EQ(f->cboNumberPrograms->text(), "Unknown (4)");
  EXPECT_EQ(Entries(f->cboPowerOnProgram), (QStringList{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(f->cboPowerOnProgram->text(), "5");
  EXPECT_EQ(f->cboSwitchMode->text(), "Unknown (3)");
  // EnableHPmode 5 leaves the check box at value 2, neither clear nor checked.
  EXPECT_EQ(f->ckHP_Mode->value(), 2);
  EXPECT_EQ(f->cboMicSpacing->text(), "Unknown (-1)");

  // Each refusal names the control; nothing is written until every value is one the driver
  // takes.
  auto refused = [](const char* control, int value) {
    return QStringLiteral("%1 holds the value %2, which the hearing aid does not accept. Choose "
                          "another value.")
        .arg(QString::fromLatin1(control))
        .arg(value);
  };
  f->CmdCloseWindow->click();
  EXPECT_EQ(script->messages().last(), refused("High Power Mode", 5));
  // Clicking moves the box off value 2; it ends as EnableHPmode 1.
  f->ckHP_Mode->click();
  f->CmdCloseWindow->click();
  EXPECT_EQ(script->messages().last(), refused("Mic Spacing", -1));
  Choose(f->cboMicSpacing, "7 mm");
  f->CmdCloseWindow->click();
  EXPECT_EQ(script->messages().last(), refused("Number of Programs", 4));
  // Choosing the unknown entry again is still refused. The power-on list keeps program 5, so the
  // count and the power-on program do not disagree.
  f->cboNumberPrograms->setListIndex(4);  // "Unknown (4)" again: the power-on program stays
  f->CmdCloseWindow->click();
  EXPECT_EQ(script->messages().last(), refused("Number of Programs", 4));
  Choose(f->cboNumberPrograms, "4");
  f->CmdCloseWindow->click();
  EXPECT_EQ(script->messages().last(), refused("Program Switch", 3));
  // Four refusals and no load: the record still holds 4.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(r.number_of_programs, 4);
  Choose(f->cboSwitchMode, "Momentary");
  f->CmdCloseWindow->click();
  EXPECT_FALSE(f->isLoaded());
  // One message for each of the four refusals, then none for the successful load.
  EXPECT_EQ(script->messages().size(), 5);
  EXPECT_EQ(r.number_of_programs, 3);
  EXPECT_EQ(r.PGM_Startup, 0);  // program 5 is gone with the fifth program
  EXPECT_EQ(r.Switch_Mode, 0);
  // Dir_Spacing 2 is "7 mm", chosen above.
  EXPECT_EQ(r.Dir_Spacing, 2);
  EXPECT_EQ(r.EnableHPmode, 1);
}

TEST_F(ConfigDialog, VolumeControlListsFollowStepSizeStepsAndLanguage) {
  Veltra8_Config& r = Record();
  // With 6 dB steps, the step-count list keeps only counts whose range fits 60 dB: 5 × 6 = 30 and
  // 10 × 6 = 60, while 30 × 6 = 180 is dropped. The stored 30 steps therefore falls back to "10",
  // and the start value 90 falls back to the last entry, -60 dB.
  r.VC_Digital_Stepsize = 5;  // 6 dB
  r.VC_Digital_Numsteps = 5;  // 30 steps: more than 60 dB
  r.VC_Digital_Startup = 90;
  r.VC_Prompt_Mode = 0;
  auto f = Open();
  EXPECT_EQ(Entries(f->cboVcNumSteps), (QStringList{"5", "10"}));
  EXPECT_EQ(f->cboVcNumSteps->text(), "10");
  EXPECT_EQ(f->cboDigitalStartValue->list(0), "-0 dB");
  EXPECT_EQ(f->cboDigitalStartValue->text(), "-60 dB");
  EXPECT_EQ(f->cboDigitalStartValue->listCount(), 11);

  Choose(f->cboVcStepSize, "2 dB");
  Choose(f->cboVcNumSteps, "30");
  EXPECT_EQ(f->lblVcRangeDisplay->caption(), "VC range = 60 dB");
  // 30 steps of 2 dB give a 60 dB range and 0 plus 30 start entries, which makes 31.
  EXPECT_EQ(f->cboDigitalStartValue->listCount(), 31);
  // The number of volume prompt modes depends on the step count and the voice prompt language: 3
  // entries at 30 steps, 5 at 5 steps in language 0, and 4 in language 1.
  EXPECT_EQ(f->cmbVolumePromptsMode->listCount(), 3);
  Choose(f->cboVcNumSteps, "5");
  EXPECT_EQ(f->cmbVolumePromptsMode->listCount(), 5);  // language 0
  faderon::State().VoicePromptLanguage[1] = 1;
  // This turns VC off (VC_Enable 1 → 0), which disables the prompt mode list. The list is rebuilt
  // for language 1 anyway.
  f->ckVcEnable->click();
  EXPECT_FALSE(f->cmbVolumePromptsMode->isEnabled());
  EXPECT_EQ(f->cmbVolumePromptsMode->listCount(), 4);

  Choose(f->cboVcMode, "Analog Control");
  EXPECT_EQ(f->lblStepSize->caption(), "VC Range");
  EXPECT_EQ(f->cboVcStepSize->text(), "30 dB");
  EXPECT_FALSE(f->cboVcNumSteps->isVisibleTo(f.get()));
  EXPECT_FALSE(f->lblVcRangeDisplay->isVisibleTo(f.get()));
  EXPECT_FALSE(f->cboDigitalStartValue->isEnabled());
  // A multifunction pushbutton together with analog VC is refused, and the dialog stays loaded.
  Choose(f->cboSwitchMode, "Multifunction Pushbutton");
  f->CmdCloseWindow->click();
  EXPECT_EQ(script->messages().last(),
            "Double check your switch settings: If Switch Mode is set to Multifunction Pushbutton "
            "then VC Mode must be in a Digital mode.");
  EXPECT_TRUE(f->isLoaded());
  Choose(f->cboVcMode, "Digital Control");
  // With autosave on, the start value and the power-on program cannot be chosen.
  f->ckAutoSave->click();
  EXPECT_FALSE(f->cboDigitalStartValue->isEnabled());
  EXPECT_FALSE(f->cboPowerOnProgram->isEnabled());
  f->CmdCloseWindow->click();
  EXPECT_FALSE(f->isLoaded());
  EXPECT_EQ(r.VC_Mode, 1);
  // "2 dB" is stored as index 1, "5" steps as index 0, and "Multifunction Pushbutton" as
  // Switch_Mode 2.
  EXPECT_EQ(r.VC_Digital_Stepsize, 1);
  EXPECT_EQ(r.VC_Digital_Numsteps, 0);
  EXPECT_EQ(r.VC_Digital_Startup, 5);  // -60 dB was beyond 5 steps: the last entry
  EXPECT_EQ(r.VC_Enable, 0);
  EXPECT_EQ(r.AutoSave_Enable, 1);
  EXPECT_EQ(r.Switch_Mode, 2);
}

// In analog mode the start list is still built from the stored digital settings, 10 × 2 dB. OK
// leaves VC_Digital_Startup at 4.
TEST_F(ConfigDialog, AnalogModeStillShowsTheStoredStartValue) {
  Record().VC_Mode = 0;
  Record().Switch_Mode = 0;
  auto f = Open();
  EXPECT_EQ(f->lblStepSize->caption(), "VC Range");
  EXPECT_EQ(f->cboVcStepSize->text(), "30 dB");
  EXPECT_FALSE(f->cboDigitalStartValue->isEnabled());
  EXPECT_EQ(f->cboDigitalStartValue->listCount(), 11);  // 10 steps of 2 dB
  EXPECT_EQ(f->cboDigitalStartValue->text(), "-8 dB");
  f->CmdCloseWindow->click();
  EXPECT_FALSE(f->isLoaded());
  EXPECT_EQ(Record().VC_Digital_Startup, 4);
}

// A stored prompt mode that the current step count and language do not offer is replaced on
// screen. A message appears only when the stored mode is out of range for 10 steps in language 0.
// With 5 steps, mode 4 is valid in language 0 and is shown as "None" in language 1.
TEST_F(ConfigDialog, InvalidVolumePromptModeIsCorrected) {
  struct Case {
    int16_t mode, steps, language;
    const char* shown;
    bool message;
  } cases[] = {
      {3, 1, 0, "Press Beeps with Min & Max Beeps", true},
      {4, 1, 0, "Press Beeps with Min & Max Voice Prompts", true},
      {4, 0, 1, "None", false},
      {4, 0, 0, "Voice Prompt Indicates Volume Position", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    script->clear();
    Record() = TypicalRecord();
    Record().VC_Prompt_Mode = c.mode;
    Record().VC_Digital_Numsteps = c.steps;
    faderon::State().VoicePromptLanguage[1] = c.language;
    auto f = Open();
    EXPECT_EQ(f->cmbVolumePromptsMode->text(), c.shown);
    EXPECT_EQ(script->messages().size(), c.message ? 1 : 0);
    if (c.message) {
      EXPECT_TRUE(script->messages()[0].startsWith("The 'Digital VC' Prompt Mode read from the device"));
    }
    EXPECT_EQ(Record().VC_Prompt_Mode, c.mode);  // the record changes only on OK
    f->cmdCancel->click();
  }
}

// With the baseline's four programs, numbered 0 to 3, program 4 no longer exists. OK therefore
// first switches to program 0 with an alert.
TEST_F(ConfigDialog, ProgramCountBelowTheEditedProgramSwitchesToProgramOne) {
  faderon::State().CurrentProgram = 4;  // the automatic-telecoil program
  auto f = Open();
  f->CmdCloseWindow->click();
  EXPECT_EQ(calls.front(), "switch_programs 0 alert");
}

// The ID box keeps at most three decimal digits. Reserve boxes keep at most four hex digits in
// either case, and any other character is dropped, wherever it stands.
TEST_F(ConfigDialog, ManufacturerBoxesTakeOnlyWhatTheyCanHold) {
  auto f = Open();
  f->TxtManfID->setText("12a");
  EXPECT_EQ(f->TxtManfID->text(), "12");
  f->TxtManfID->setText("12345");
  EXPECT_EQ(f->TxtManfID->text(), "123");
  f->TxtManfReserve[5]->setText("aBc9");
  EXPECT_EQ(f->TxtManfReserve[5]->text(), "aBc9");
  f->TxtManfReserve[5]->setText("aBc9F");
  EXPECT_EQ(f->TxtManfReserve[5]->text(), "aBc9");
  f->TxtManfReserve[6]->setText("1G2F");  // an inner bad character goes too
  EXPECT_EQ(f->TxtManfReserve[6]->text(), "12F");

  // Checks run in order: empty ID, empty reserve box, then the range of the values. "8000" passes
  // as a reserve word while 300 fails as an ID.
  f->TxtManfID->setText("");
  f->CmdCloseWindow->click();
  EXPECT_EQ(script->messages().last(), "The Manufacturer ID box can't be empty.");
  f->TxtManfID->setText("300");
  f->TxtManfReserve[9]->setText("");
  f->CmdCloseWindow->click();
  EXPECT_EQ(script->messages().last(), "The Manufacturer Reserve boxes can't be empty.");
  f->TxtManfReserve[9]->setText("8000");
  f->CmdCloseWindow->click();
  EXPECT_EQ(script->messages().last(),
            "Manufacturer's ID Code holds the value 300, which the hearing aid does not accept. "
            "Choose another value.");
  f->TxtManfID->setText("120");
  f->CmdCloseWindow->click();
  EXPECT_FALSE(f->isLoaded());
  EXPECT_EQ(Record().MANF_ID, 120);
  // Reserve words are stored as signed 16-bit values: 0xABC9 becomes 43977 − 65536 = −21559, and
  // 0x8000 becomes −32768.
  EXPECT_EQ(Record().MANF_reserve_5, 0xABC9 - 65536);
  EXPECT_EQ(Record().MANF_reserve_6, 0x12F);
  EXPECT_EQ(Record().MANF_reserve_9, -32768);
}

// driveNextModal's callback runs while the modal form is open. Cancel ends it, and showScreen
// still runs afterwards.
TEST_F(ConfigDialog, OpensModalOverItsOwner) {
  bool driven = false;
  fk::driveNextModal([&](fk::Form& form) {
    driven = true;
    auto& f = dynamic_cast<frmVeltra8Config&>(form);
    EXPECT_TRUE(f.isShownModal());
    f.cmdCancel->click();
  });
  ShowVeltra8Config(nullptr, hooks);
  EXPECT_TRUE(driven);
  EXPECT_EQ(fk::modalFormsLeftOpen(), 0);
  EXPECT_EQ(calls, std::vector<std::string>{"showScreen"});
}

}  // namespace
}  // namespace veltra8screen
