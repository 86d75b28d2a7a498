// frmVeltra4Config: the aid-wide configuration of the Veltra4 side being fitted
// (Records().Veltra4Config[ActiveEar]), modal over the Veltra4 screen.
//
// The dialog fills its controls and its working values once, when it loads, so a return from
// the manufacturer-data-area editor it opens loses no choice. "Load Changes to Device and
// Exit" stores the values into the record and has the screen write configuration and
// parameters to the aid; "Cancel" and the close box store nothing.
#pragma once

#include "screenkit/config_fields.h"

#include <formkit/formkit.h>

#include <cstdint>
#include <functional>

namespace veltra4screen {

// What the dialog calls on the Veltra4 screen.
struct Veltra4ConfigHooks {
  // Makes the program the edited one (flag: the screen's switch flag).
  std::function<void(int16_t program, bool flag)> switch_programs;
  // Hands the section's records to the driver and loads them; reports its own failures.
  std::function<void(int16_t section)> Write_HA;
  std::function<void()> display_values;
  std::function<void()> showScreen;
};

class frmVeltra4Config : public fk::Form {
 public:
  explicit frmVeltra4Config(Veltra4ConfigHooks hooks);

  // Program Setup
  fk::ComboBox* cboNumberPrograms;
  fk::CheckBox* ckAutoTelecoil;
  fk::ComboBox* cboPowerOnProgram;
  // Power On Delay Settings
  fk::ComboBox* cboPowerOnLevel;
  fk::ComboBox* cboPowerOnDelay;
  fk::Label* lblCircuitFirmwareVersion;
  fk::ComboBox* cboOpMode;
  // Volume Control
  fk::CheckBox* ckVcEnable;
  fk::ComboBox* cboVcMode;
  fk::Label* lblStepSize;
  fk::ComboBox* cboVcStepSize;
  fk::Label* lblNumberSteps;
  fk::ComboBox* cboVcNumSteps;
  fk::Label* lblVcRangeDisplay;
  fk::CheckBox* cbVolumeChangeBeep;
  fk::Label* lblVcStartup;
  fk::ComboBox* cboDigitalStartValue;
  fk::CheckBox* ckAutoSave;
  // Program Switch, Mic Cal, Directional, Tone Configuration
  fk::ComboBox* cboSwitchMode;
  fk::ControlArray<fk::OptionButton> optMicFrontRear;  // 0 front, 1 rear
  fk::ComboBox* cbCalValue;
  fk::ComboBox* cboMicSpacing;
  fk::CheckBox* chkSwitchTones;
  fk::CheckBox* chkLowBattWarning;
  fk::ComboBox* cboToneFreq;
  fk::ComboBox* cboToneLevel;
  fk::CommandButton* CmdCloseWindow;
  fk::CommandButton* cmdCancel;
  fk::CommandButton* cmdLaunchMdaPanel;

  // Working values: what the dependent lists are rebuilt from.
  int16_t ProgramCountIndex = 0;
  int16_t VcEnableValue = 0;
  int16_t VcModeIndex = 0;
  int16_t VcStepSizeIndex = 0;
  int16_t VcStepsIndex = 0;
  int16_t VcStartIndex = 0;
  int16_t VcRangeIndex = 0;
  int16_t AutoSaveValue = 0;
  int16_t SwitchModeIndex = 0;
  int16_t VcBeepValue = 0;

  void CmdCloseWindow_Click();
  void cmdCancel_Click();
  void cmdLaunchMdaPanel_Click();

 protected:
  void onLoad() override;
  void onUnload(bool& cancel) override;

 private:
  void buildControls();
  void fillFromRecord();
  bool digital() const { return VcModeIndex == 1 || VcModeIndex == 2; }
  void fill_program_count_list();
  void fill_vc_step_size_list();
  void fill_vc_steps_list();
  void fill_vc_start_list();
  void show_vc_range();

  Veltra4ConfigHooks hooks_;
  bool filling_ = false;
  bool closing_ = false;
};

// Opens the dialog modal over owner for the active side.
void ShowVeltra4Config(fk::Form* owner, Veltra4ConfigHooks hooks);

}  // namespace veltra4screen
