// frmKlvd450Config: the aid-wide configuration of the Kelvade450 side being fitted
// (Records().Klvd450Config[ActiveEar]), modal over the Kelvade450 screen.
//
// The dialog fills its controls once, when it loads. "Load Changes to Device and Exit"
// builds the new record in a copy, hands it to the driver and commits it (and the
// manufacturer number chosen) only when the driver took it; then it loads the changed pages
// into the aid. A refused record leaves the side's record as it was and the dialog open.
// Closing the window keeps only the VC range, which its options write at once.
#pragma once

#include "screenkit/config_fields.h"

#include <formkit/formkit.h>

#include <cstdint>

namespace kelvade450screen {

class Main_Klvd450_GUI;

class frmKlvd450Config : public fk::Form {
 public:
  explicit frmKlvd450Config(Main_Klvd450_GUI* screen);

  fk::ControlArray<fk::OptionButton> OptionNumberProgram;  // 1 to 4
  fk::CheckBox* ckAutoTelecoil;                            // shown, no effect
  fk::ControlArray<fk::OptionButton> optVC_Range;          // 0 "50 dB" to 4 "10 dB"
  fk::ComboBox* cboOpMode;
  fk::CheckBox* chkSwitchTones;
  fk::CheckBox* chkLowBattWarning;
  fk::ComboBox* cboToneFreq;
  fk::ComboBox* cboToneLevel;
  fk::ControlArray<fk::TextBox> TxtManfReserve;  // 1 to 10
  fk::TextBox* TxtManfID;
  fk::ComboBox* cboMicSpacing;
  fk::CommandButton* CmdCloseWindow;
  // Kept hidden, with no effect on the record.
  fk::Frame* fraCompChannels;
  fk::ControlArray<fk::OptionButton> optCompChannels;  // 0, 1
  fk::Frame* fraKVOReserve;
  fk::ControlArray<fk::TextBox> TxtKVOReserve;  // 1 to 4: reserved1 to reserved4, shown only
  fk::TextBox* TxtSpecialMode;
  fk::ComboBox* cboFBM;
  fk::Frame* fraIdInfo;

  // The spacing chosen (the list index; the record's value until the user picks one).
  int16_t SpacingIndex = 0;

  void CmdCloseWindow_Click();

 protected:
  void onLoad() override;
  void onUnload(bool& cancel) override;

 private:
  void buildControls();
  void fillFromRecord();

  Main_Klvd450_GUI* screen_;
  screenkit::ManufacturerBoxes manufacturer_;
  bool loading_ = false;
  bool closing_ = false;
};

// Opens the dialog modal over the screen for the active side.
void ShowKlvd450Config(Main_Klvd450_GUI* screen);

}  // namespace kelvade450screen
