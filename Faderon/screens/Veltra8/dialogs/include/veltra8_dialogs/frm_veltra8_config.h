// frmVeltra8Config: the aid-wide configuration of the side being fitted
// (Records().Veltra8Config[ActiveEar]), opened modal by the Veltra8 screen.
//
// "Load Changes to Device and Exit" writes the dialog's values into the record and loads the
// aid through the screen; "Cancel" and closing the window leave the record as it was.
// A record value that a fixed list cannot show (a value read from an aid) is shown as an
// extra entry "Unknown (<value>)"; a check box shows such a value greyed. Closing refuses a
// value that the driver would refuse (every value beyond a list, and any negative one) and
// names its control, so the aid is never loaded with a configuration the driver ignored.
#pragma once

#include "faderon_records/driver_records.h"
#include "screenkit/config_fields.h"

#include <formkit/formkit.h>

#include <cstdint>
#include <functional>

namespace screenkit {
class FittingScreen;
}

namespace veltra8screen {

// What the dialog calls on the Veltra8 screen.
struct ConfigScreenHooks {
  // The screen, which keeps which calibration words are the fitter's choices (none: no screen).
  screenkit::FittingScreen* screen = nullptr;
  // Makes the program current on the screen; showAlert: tell about a static program switch.
  std::function<void(int16_t program, bool showAlert)> switch_programs;
  // Hands the side's records to the driver and loads the aid (page selector -1: all
  // pages); reports its own failures. Returns the load's result code (0 success).
  std::function<int16_t(int16_t pages)> Write_HA;
  // Shows the side's records and hands them to the driver (the screen's model step).
  std::function<void()> display_values;
  // Shows the screen again.
  std::function<void()> showScreen;
};

class frmVeltra8Config : public fk::Form {
 public:
  explicit frmVeltra8Config(ConfigScreenHooks hooks = {});

  // Program Setup
  fk::ComboBox* cboNumberPrograms;
  fk::CheckBox* ckAutoTelecoil;
  fk::ComboBox* cboPowerOnProgram;
  fk::Label* lblPowerOnProgram;
  // Power On Delay Settings
  fk::ComboBox* cboPowerOnLevel;
  fk::ComboBox* cboPowerOnDelay;
  // Firmware, manufacturer words
  fk::Label* lblCircuitFirmwareVersion;
  fk::TextBox* TxtManfID;
  fk::ControlArray<fk::TextBox> TxtManfReserve;  // 1 to 10
  // Volume Control
  fk::CheckBox* ckAutoSave;
  fk::CheckBox* ckVcEnable;
  fk::ComboBox* cboVcMode;
  fk::Label* lblStepSize;
  fk::ComboBox* cboVcStepSize;
  fk::Label* lblNumSteps;
  fk::ComboBox* cboVcNumSteps;
  fk::Label* lblVcStartup;
  fk::ComboBox* cboDigitalStartValue;
  fk::Label* lblVcRangeDisplay;
  // Prompt Configuration
  fk::Label* lblVolumePrompts;
  fk::ComboBox* cmbVolumePromptsMode;
  fk::ComboBox* cmbProgramPromptsMode;
  fk::ComboBox* cmbWarningPromptsMode;
  fk::ComboBox* cboPromptLevel;
  fk::ComboBox* cboToneFreq;
  // Program Switch, Mic Cal, Directional, Output Stage, noise level
  fk::ComboBox* cboSwitchMode;
  fk::ControlArray<fk::OptionButton> optMicFrontRear;  // 0 front, 1 rear
  fk::ComboBox* cbCalValue;
  fk::ComboBox* cboMicSpacing;
  fk::ComboBox* cboAS_Sens;
  fk::CheckBox* ckHP_Mode;
  fk::ComboBox* cbNoise_Level;
  fk::CommandButton* CmdCloseWindow;
  fk::CommandButton* cmdCancel;

  void CmdCloseWindow_Click();
  void cmdCancel_Click();

 protected:
  void onLoad() override;
  void onUnload(bool& cancel) override;

 private:
  // The values that the handlers keep while the dialog is open.
  struct Working {
    int16_t number_of_programs = 0, ATC = 0, PGM_Startup = 0, VC_Enable = 0, VC_Mode = 0;
    int16_t VC_Digital_Numsteps = 0, VC_Digital_Stepsize = 0, VC_Digital_Startup = 0;
    int16_t VC_Analog_Range = 0, AutoSave_Enable = 0, Switch_Mode = 0, VC_Prompt_Mode = 0;
  };

  void buildControls();
  void fillFromRecord();
  bool digitalMode() const { return w_.VC_Mode > 0; }

  void cboNumberPrograms_Click();
  void ckAutoTelecoil_Click();
  void cboPowerOnProgram_Click();
  void ckVcEnable_Click();
  void cboVcMode_Click();
  void cboVcStepSize_Click();
  void cboVcNumSteps_Click();
  void cboDigitalStartValue_Click();
  void ckAutoSave_Click();
  void cboSwitchMode_Click();
  void cmbVolumePromptsMode_Click();
  void calibration_Click();

  void fillNumberPrograms(int16_t value);
  void fillPowerOnProgram();
  void fillStepSize();
  void fillNumSteps();
  void fillStartValues();
  void showRange();
  void fillVolumePrompts();

  // The configuration that closing would write; false (with a message shown) when a value
  // cannot be written.
  bool collect(veltra8::Veltra8_Config& out);

  ConfigScreenHooks hooks_;
  screenkit::ManufacturerBoxes manufacturer_;
  Working w_;
  veltra8::Veltra8_Config original_{};
  bool loading_ = false;
  bool promptCorrected_ = false;
};

// Opens the dialog modal over owner for the active side.
void ShowVeltra8Config(fk::Form* owner, ConfigScreenHooks hooks);

}  // namespace veltra8screen
