// frmFerrinConfig: the aid-wide configuration of the side being fitted on the Ferrin screen
// (Records().FerrinConfig[ActiveEar] with the side's auto-save flag and volume-control
// start-up position), for Ferrin and Tamsel aids, opened modal over the screen.
//
// The dialog edits a working copy filled once when it loads; only its storing buttons write
// the side's records. "Write Settings to Device and Exit" hands the records to the driver and
// loads and locks them into the aid in one go; "Keep Settings Do not Write and Exit" only
// stores; "Cancel" leaves everything as it was. The hidden "Write and Verify" writes, reads the
// configuration back and compares.
//
// A record value that a control cannot show is shown as "Unknown (n)" (lists), greyed (check
// boxes) or with no option selected, and is written back unchanged unless the user chooses
// another value.
#pragma once

#include "faderon_records/driver_records.h"
#include "formkit/controls.h"
#include "formkit/form.h"
#include "formkit/toolbar.h"
#include "screenkit/config_fields.h"

#include <cstdint>
#include <functional>

namespace screenkit {
class FittingScreen;
}

namespace ferrinscreen {

// What the dialog calls on the Ferrin screen.
struct FerrinConfigHooks {
  // Makes the program current on the screen (driver and display); showAlert: tell about a
  // static program switch.
  std::function<void(int16_t program, bool showAlert)> switch_programs;
  std::function<void()> Display_VC_Settings;
  // Shows the screen again.
  std::function<void()> showScreen;
  // The screen's program buttons ("prog1" to "prog4", "AutoTelecoilPgm" for 4).
  std::function<fk::ToolbarButton*(int16_t program)> programButton;
  // The screen whose status panel tells whether the aid holds the program shown.
  screenkit::FittingScreen* screen = nullptr;
};

class frmFerrinConfig : public fk::Form {
 public:
  explicit frmFerrinConfig(FerrinConfigHooks hooks = {});

  // Number of Programs
  fk::Frame* fraNumberPrograms;
  fk::ControlArray<fk::OptionButton> OptionNumberProgram;  // 0 to 3
  fk::CheckBox* ckAutoTelecoil;
  fk::CheckBox* chkAutoSaveVcPgm;
  // Program Switch Mode
  fk::ControlArray<fk::OptionButton> OptionSwitchMode;  // 0 Momentary, 1 Static
  // VC Range, VC Map
  fk::ComboBox* cboVC_Range;
  fk::Frame* fraVCMap;
  fk::ControlArray<fk::OptionButton> optVC;  // 0 to 3
  fk::Label* lblDigVCPowerUp;
  fk::ComboBox* cbDigVC_powerUpPos;
  // Mic Cal
  fk::ControlArray<fk::OptionButton> optPreAmpInput;  // 0, 1
  fk::ComboBox* cbCalValue;
  // Tone Configuration
  fk::CheckBox* chkSwitchTones;
  fk::CheckBox* chkLowBattWarning;
  fk::ComboBox* cboToneFreq;
  fk::ComboBox* cboToneLevel;
  fk::ControlArray<fk::OptionButton> optToneReference;  // 0 input, 1 output
  // Power On Delay, Power On Level, noise generator
  fk::ControlArray<fk::OptionButton> optPowerOnDelay;  // 0 to 3
  fk::ControlArray<fk::OptionButton> optPowerOnLevel;  // 0 to 3
  fk::ComboBox* cbNoise_Level;
  // Manufacturer's ID, Manufacturer's Reserved Space, KVO Reserved Space (hidden)
  fk::TextBox* TxtManfID;
  fk::ControlArray<fk::TextBox> TxtManfReserve;  // 1 to 10
  fk::Frame* fraKVOReserve;
  fk::ControlArray<fk::TextBox> TxtKVOReserve;  // 1 to 4
  // Directional (Ferrin), Acoustic Push Button (Tamsel), Output Stage (Ferrin)
  fk::Frame* frmDirectional;
  fk::Label* lblMicSpacing;
  fk::ComboBox* cboMicSpacing;
  fk::Label* lblADSens;
  fk::ComboBox* cbAD_Sens;
  fk::Frame* fraAcousticSwitch;
  fk::ComboBox* cboAcousticPB_Mode;
  fk::ControlArray<fk::OptionButton> OptMicSensitivity;  // 0 normal, 1 high
  fk::Frame* frmOutputStage;
  fk::CheckBox* ckHP_Mode;
  // Buttons
  fk::CommandButton* cmdVerify;  // hidden
  fk::CommandButton* CmdSaveAndWrite;
  fk::CommandButton* cmdSaveNoWrite;
  fk::CommandButton* cmdCancel;

  void CmdSaveAndWrite_Click();
  void cmdSaveNoWrite_Click();
  void cmdCancel_Click();
  void cmdVerify_Click();

 protected:
  void onLoad() override;

 private:
  // One value per edited item; VcStart and AutoSave live beside the record.
  struct Working {
    int16_t number_of_programs = 0, Switch_Mode = 0, VC_MAP = 0, VC_Range = 0, VC_pos = 0;
    int16_t Dir_Spacing = 0, AD_Sens = 0, Switch_Tone = 0, Low_Batt_Warning = 0;
    int16_t Tone_Frequency = 0, Tone_Level = 0, Tone_Reference = 0, Noise_Level = 0, ATC = 0;
    int16_t POL = 0, POD = 0, Cal_Input = 0, Mic_Cal = 0, EnableHPmode = 0;
    int16_t AutoSave = 0, VcStart = 0;
  };

  void buildControls();
  void load_config_fields();
  void fill();
  void layoutForTamsel();
  void fill_vc_range_list();
  void fill_vc_startup_list();

  void OptionNumberProgram_Click(int index);
  void optVC_Click(int index);
  void calibration_Click(int16_t& item, int16_t value);

  void store_config_fields();
  // Shows the screen's program buttons for the stored configuration; `dialogResult` is the
  // result of the last driver call this dialog made (0 when it made none).
  void update_program_buttons(int16_t dialogResult);
  // The storing exits: the dialog closes and the screen shows the new settings.
  void closeToScreen();
  // Before a write to an unread aid: its calibration read into the stored records (the
  // screen's takeAidCalibration); 0, or the read's failing code.
  int16_t takeAidCalibration() const;
  // The written side marked written after its load (through the screen's sideWritten).
  void sideWritten() const;

  FerrinConfigHooks hooks_;
  screenkit::ManufacturerBoxes manufacturer_;
  Working w_;
  bool filling_ = false;
};

// Opens the dialog modal over owner (centred on it) for the active side.
void ShowFerrinConfig(fk::Form* owner, FerrinConfigHooks hooks);

}  // namespace ferrinscreen
