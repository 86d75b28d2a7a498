// frmVeltra4Config driven as the user works it, on the Veltra4 records, with the screen's
// procedures recorded.
#include <gtest/gtest.h>

#include "driver_api/write_guard.h"
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "veltra4_dialogs/frm_veltra4_config.h"

#include <QDir>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace veltra4screen;
using faderon::Records;
using faderon::State;

namespace {

// The value the tests expect in the record's `test` field while the write guard is open.
const int16_t kGuard = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
const QString kSwitchMessage =
    "Double check your switch settings: If Switch Mode is set to Multifunction Pushbutton then VC Mode must be in a "
    "Digital mode.";

// Collects a list's entry texts in order, so whole lists can be compared at once.
QStringList Entries(const fk::ComboBox* list) {
  QStringList out;
  for (int i = 0; i < list->listCount(); ++i) out << list->list(i);
  return out;
}

class Veltra4ConfigTest : public ::testing::Test {
 protected:
  // Each test starts from fresh process state and records. Side 0 is set to digital control with
  // step size index 1 and steps index 1, giving 10 steps of 2 dB, and its detected version is set
  // to 1.5.
  void SetUp() override {
    fk::ensureApplication();
    State() = faderon::ProcessState{};
    Records() = faderon::RecordSets{};
    auto& c = record();
    c.number_of_programs = 3;
    c.VC_Enable = 1;
    c.VC_Mode = 1;
    c.VC_DigitalStepSize = 1;
    c.VC_DigitalNumSteps = 1;
    c.Tone_Frequency = 1;
    Records().Veltra4Detect[0].AlgVer_Major = 1;
    Records().Veltra4Detect[0].AlgVer_Minor = 5;
  }
  veltra4::Veltra4_Config& record() { return Records().Veltra4Config[0]; }

  // Opens the dialog; `work` drives it. The screen's procedures are recorded in calls_.
  void configure(const std::function<void(frmVeltra4Config&)>& work) {
    Veltra4ConfigHooks hooks;
    // Like the screen, the switch hook also changes the current program, so its effect can be seen
    // in state.
    hooks.switch_programs = [this](int16_t p, bool flag) {
      calls_.push_back("switch_programs " + std::to_string(p) + (flag ? " true" : " false"));
      State().CurrentProgram = p;
    };
    // The record's `test` value is captured at the moment of the write, so the test can see
    // whether the guard was open.
    hooks.Write_HA = [this](int16_t section) {
      calls_.push_back("Write_HA " + std::to_string(section) + " test=" + std::to_string(record().test));
    };
    hooks.display_values = [this] { calls_.push_back("display_values"); };
    hooks.showScreen = [this] { calls_.push_back("show"); };
    bool driven = false;
    fk::driveNextModal([&](fk::Form& form) {
      driven = true;
      work(dynamic_cast<frmVeltra4Config&>(form));
    });
    ShowVeltra4Config(nullptr, std::move(hooks));
    // Fails if the dialog never ran modally; the check after it fails if any modal form was left
    // open.
    ASSERT_TRUE(driven);
    EXPECT_EQ(fk::modalFormsLeftOpen(), 0);
  }

  std::vector<std::string> calls_;
};

TEST_F(Veltra4ConfigTest, StepListsFollowTheStepSizeAndTheStartListTheSteps) {
  // Start index 15 lies beyond the eleven positions of 10 steps of 2 dB, so the dialog has to
  // clamp it.
  record().VC_Startup = 15;  // beyond 10 steps
  configure([&](frmVeltra4Config& f) {
    EXPECT_EQ(f.caption(), "Configuration and ID");
    EXPECT_EQ(f.lblCircuitFirmwareVersion->caption(), "1.5");
    const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
    QDir().mkpath(dir);
    EXPECT_TRUE(fk::grabToPng(&f, dir + "/frmVeltra4Config.png"));
    EXPECT_TRUE(fk::clippedControls(&f).isEmpty()) << fk::clippedControls(&f).join("|").toStdString();
    EXPECT_EQ(f.lblStepSize->caption(), "VC Step Size");
    // 10 steps of 2 dB: eleven positions, the record's 15 shown as the last.
    const QStringList start = Entries(f.cboDigitalStartValue);
    ASSERT_EQ(start.size(), 11);
    EXPECT_EQ(start.first(), "-0 dB");
    EXPECT_EQ(start.last(), "-20 dB");
    EXPECT_EQ(f.cboDigitalStartValue->text(), "-20 dB");
    EXPECT_EQ(f.lblVcRangeDisplay->caption(), "VC range = 20 dB");

    // The number-of-steps entries expected for each step size index.
    const struct {
      int stepSize;
      QStringList steps;
    } table[] = {{0, {"5", "10", "15", "20", "25", "30"}}, {1, {"5", "10", "15", "20", "25", "30"}},
                 {2, {"5", "10", "15", "20"}},           {3, {"5", "10", "15"}},
                 {4, {"5", "10"}},                        {5, {"5", "10"}}};
    for (const auto& row : table) {
      f.cboVcStepSize->setListIndex(row.stepSize);
      EXPECT_EQ(Entries(f.cboVcNumSteps), row.steps) << row.stepSize;
    }
    // 3 dB with 20 steps, then 6 dB: back to 10 steps, 60 dB.
    f.cboVcStepSize->setListIndex(2);
    f.cboVcNumSteps->setListIndex(3);
    f.cboVcStepSize->setListIndex(5);
    EXPECT_EQ(f.cboVcNumSteps->text(), "10");
    EXPECT_EQ(f.lblVcRangeDisplay->caption(), "VC range = 60 dB");
    EXPECT_EQ(f.cboDigitalStartValue->listCount(), 11);
    // Back to 2 dB, the steps index stays 1 ("10"). The close then stores the start list's index,
    // 10, rather than the record's 15.
    f.cboVcStepSize->setListIndex(1);
    f.CmdCloseWindow->click();
  });
  EXPECT_EQ(record().VC_DigitalStepSize, 1);
  EXPECT_EQ(record().VC_DigitalNumSteps, 1);
  EXPECT_EQ(record().VC_Startup, 10);
}

TEST_F(Veltra4ConfigTest, AnalogModeAndAutoSaveHideTheirControlsAndTheWorkingValuesAreStored) {
  // Analog mode with range index 2 ("30 dB") and the volume-change tone enabled.
  record().VC_Mode = 0;
  record().VC_AnalogRange = 2;
  record().VC_Beep_Enable = 1;
  configure([&](frmVeltra4Config& f) {
    EXPECT_EQ(f.lblStepSize->caption(), "VC Range");
    EXPECT_EQ(Entries(f.cboVcStepSize), (QStringList{"50 dB", "40 dB", "30 dB", "20 dB", "10 dB"}));
    EXPECT_EQ(f.cboVcStepSize->text(), "30 dB");
    for (QWidget* w : std::initializer_list<QWidget*>{f.cboVcNumSteps, f.lblNumberSteps, f.cbVolumeChangeBeep,
                                                      f.cboDigitalStartValue, f.lblVcStartup, f.lblVcRangeDisplay})
      EXPECT_FALSE(w->isVisibleTo(&f)) << w->objectName().toStdString();
    f.cboVcStepSize->setListIndex(4);
    // Digital: everything shown; auto-save hides the start position only.
    f.cboVcMode->setListIndex(2);
    EXPECT_TRUE(f.cboVcNumSteps->isVisibleTo(&f));
    EXPECT_TRUE(f.cboDigitalStartValue->isVisibleTo(&f));
    f.ckAutoSave->setValue(1);
    EXPECT_FALSE(f.cboDigitalStartValue->isVisibleTo(&f));
    EXPECT_FALSE(f.lblVcStartup->isVisibleTo(&f));
    EXPECT_TRUE(f.cboVcNumSteps->isVisibleTo(&f));
    // Back to analog before closing. The range picked earlier (index 4), auto-save and the hidden
    // tone and step values must all still be stored.
    f.cboVcMode->setListIndex(0);
    f.CmdCloseWindow->click();
  });
  EXPECT_EQ(record().VC_Mode, 0);
  EXPECT_EQ(record().VC_AnalogRange, 4);
  EXPECT_EQ(record().Auto_Save, 1);
  EXPECT_EQ(record().VC_Beep_Enable, 1);
  EXPECT_EQ(record().VC_DigitalNumSteps, 1);
}

TEST_F(Veltra4ConfigTest, PushbuttonWithAnalogControlKeepsTheDialogOpenAndCancelStoresNothing) {
  // The whole record is kept so that byte comparison can prove that neither the refused close nor
  // Cancel stored anything.
  const veltra4::Veltra4_Config before = record();
  fk::ScopedScript script;
  configure([&](frmVeltra4Config& f) {
    f.cboSwitchMode->setListIndex(2);
    f.cboVcMode->setListIndex(0);
    f.cboMicSpacing->setListIndex(4);
    f.CmdCloseWindow->click();
    EXPECT_TRUE(f.isLoaded());
    // The refused close shows exactly the switch message and leaves the dialog open.
    EXPECT_EQ(script->messages(), QStringList{kSwitchMessage});
    f.cmdCancel->click();
  });
  EXPECT_EQ(0, std::memcmp(&before, &record(), sizeof before));
  // Cancel calls only `showScreen`, with no switch, write or redisplay.
  EXPECT_EQ(calls_, std::vector<std::string>{"show"});
}

TEST_F(Veltra4ConfigTest, TheCloseStoresSwitchesProgramAndWritesWithTheGuardOnlyAfterACalibrationChange) {
  // Runs twice, so the guard is checked both with and without a calibration change.
  for (const bool calibration : {false, true}) {
    SCOPED_TRACE(calibration);
    calls_.clear();
    record().test = 0;
    // With current program 2 and program count index 1, the close must switch to program 0 first.
    State().CurrentProgram = 2;
    configure([&](frmVeltra4Config& f) {
      f.cboNumberPrograms->setListIndex(1);
      f.cboToneLevel->setListIndex(3);
      f.cboSwitchMode->setListIndex(2);
      if (calibration) f.optMicFrontRear[1]->setValue(true);
      EXPECT_EQ(State().CalibrationChanged, calibration);
      f.CmdCloseWindow->click();
    });
    // The hooks run in order: switch, write (with the guard only after a calibration change),
    // redisplay, show.
    EXPECT_EQ(calls_, (std::vector<std::string>{"switch_programs 0 true",
                                                "Write_HA 0 test=" + std::to_string(calibration ? kGuard : 0),
                                                "display_values", "show"}));
    // The guard is removed from the record after the write.
    EXPECT_EQ(record().test, 0);
    EXPECT_EQ(record().number_of_programs, 1);
    EXPECT_EQ(record().Tone_Level, 3);
    EXPECT_EQ(record().Switch_Mode, 2);
    EXPECT_EQ(record().Cal_Input, calibration ? 1 : 0);
  }
}

}  // namespace
