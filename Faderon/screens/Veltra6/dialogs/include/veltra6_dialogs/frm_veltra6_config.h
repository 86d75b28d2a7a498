// frmVeltra6Config: the aid-wide configuration of the side being fitted
// (Records().Veltra6Config[ActiveEar] and its auto-save flag), modal over the Veltra6 screen.
//
// The dialog fills its controls and its working state once, when it opens; the
// manufacturer-data-area editor it opens ("Edit Manufacturers Data") writes only the area's
// record, so choices not yet written survive its closing, as they survive the dialog's own
// message boxes. "Load Changes to Device and Exit" writes the record and loads the
// configuration alone into the aid through the screen; "Cancel" leaves the record as it was.
#pragma once

#include "screenkit/config_fields.h"

#include <formkit/formkit.h>

#include <cstdint>

namespace veltra6screen {

class Main_Veltra6_GUI;

class frmVeltra6Config : public fk::Form {
 public:
  explicit frmVeltra6Config(Main_Veltra6_GUI* screen);

  // Program Setup
  fk::ComboBox* cboNumberPrograms;
  fk::CheckBox* ckAutoTelecoil;
  fk::Label* lblPowerOnProgram;
  fk::ComboBox* cboPowerOnProgram;
  // Power On Delay Settings
  fk::ComboBox* cboPowerOnLevel;
  fk::ComboBox* cboPowerOnDelay;
  fk::Label* lblCircuitFirmwareVersion;
  fk::ComboBox* cboOpMode;
  fk::CommandButton* cmdLaunchMdaPanel;
  // Volume Control
  fk::CheckBox* chkAutoSaveVcPgm;
  fk::CheckBox* ckVcEnable;
  fk::Label* lblVcMode;
  fk::ComboBox* cboVcMode;
  fk::Label* lblStepSize;
  fk::ComboBox* cboVcStepSize;
  fk::Label* lblNumberSteps;
  fk::ComboBox* cboVcNumSteps;
  fk::Label* lblVcRangeDisplay;
  fk::Label* lblVcStartup;
  fk::ComboBox* cboDigitalStartValue;
  // Tone Configuration
  fk::CheckBox* chkSwitchTones;
  fk::CheckBox* chkLowBattWarning;
  fk::ComboBox* cboToneFreq;
  fk::ComboBox* cboToneLevel;
  // Program Switch, Mic Cal, Directional
  fk::ComboBox* cboSwitchMode;
  fk::ControlArray<fk::OptionButton> optMicFrontRear;  // 0 front, 1 rear
  fk::ComboBox* cbCalValue;
  fk::ComboBox* cboMicSpacing;
  fk::CommandButton* CmdCloseWindow;
  fk::CommandButton* cmdCancel;

  // Dialog state: the choices that the list rebuilds carry.
  int16_t VcEnableValue = 0;
  int16_t VcModeIndex = 0;
  int16_t VcStepSizeIndex = 0;
  int16_t VcRangeIndex = 0;
  int16_t VcStepsIndex = 0;
  int16_t VcStartIndex = 0;
  int16_t ProgramCountIndex = 0;
  int16_t SwitchModeIndex = 0;

  void CmdCloseWindow_Click();
  void cmdCancel_Click();
  void cmdLaunchMdaPanel_Click();

 protected:
  void onLoad() override;
  void onUnload(bool& cancel) override;

 private:
  void buildControls();
  void show_config();
  bool digital() const { return VcModeIndex == 1 || VcModeIndex == 2; }

  void fill_program_count_list();
  void fill_switch_mode_list();
  void show_vc_settings();
  void fill_vc_mode_list();
  void fill_vc_step_size_list();
  void fill_vc_steps_list();
  void fill_vc_start_list();
  void show_vc_range();
  void enable_vc_controls();
  void enable_power_on_choices();

  void cboVcMode_Click();
  void cboVcStepSize_Click();
  void cboVcNumSteps_Click();
  void cboDigitalStartValue_Click();
  void ckVcEnable_Click();

  Main_Veltra6_GUI* screen_;
  bool building_ = false;  // a builder selects: the handlers keep the state as it is
  bool closing_ = false;   // closed by "Load Changes to Device and Exit"
};

// Opens the dialog modal over the screen for the active side.
void ShowVeltra6Config(Main_Veltra6_GUI* screen);

// Registers the manufacturer-data-area editor's host for Veltra6 aids (platform code 12).
void RegisterVeltra6MdaHost();

}  // namespace veltra6screen
