// frmBriskoConfig ("Brisko Config"): the aid-wide configuration of the Brisko side being fitted
// (Records().BriskoConfig[ActiveEar]), modal over the Brisko screen.
//
// The dialog fills its controls once, when it loads. The VC range, power-on delay and
// power-on level go into the record as soon as they are chosen, and an opening with other
// than two programs forces the record's switch mode to momentary; they stay when the window
// is closed by its title bar. "Load Changes to Device and Exit" builds the rest in a copy,
// lets the calibration words through the write guard when a calibration control changed,
// hands the copy to the driver and commits it only when the driver took it, then loads the
// changed pages into the aid. A refused copy leaves the record and the driver as they were
// and the dialog open.
#pragma once

#include "screenkit/config_fields.h"

#include <formkit/formkit.h>

#include <cstdint>

namespace briskoscreen {

class Main_Brisko_GUI;

class frmBriskoConfig : public fk::Form {
 public:
  explicit frmBriskoConfig(Main_Brisko_GUI* screen);

  fk::ControlArray<fk::OptionButton> OptionNumberProgram;  // 1 to 4
  fk::CheckBox* ckAutoTelecoil;
  fk::ControlArray<fk::OptionButton> OptionSwitchMode;  // 0 "Momentary", 1 "Static"
  fk::ControlArray<fk::OptionButton> optVC_Range;       // 0 "50 dB" to 4 "10 dB"
  fk::ControlArray<fk::OptionButton> optPowerOnDelay;   // 0 "3 Seconds" to 3 "15 Seconds"
  fk::ControlArray<fk::OptionButton> optPowerOnLevel;   // 0 "Mute" to 3 "10"
  fk::CheckBox* chkSwitchTones;
  fk::CheckBox* chkLowBattWarning;
  fk::ComboBox* cboToneFreq;
  fk::ComboBox* cboToneLevel;
  fk::TextBox* TxtManfID;
  fk::ControlArray<fk::TextBox> TxtManfReserve;     // 1 to 10
  fk::ControlArray<fk::OptionButton> optMicFrontRear;  // 0 "Front Mic", 1 "Rear Mic"
  fk::ComboBox* cbCalValue;                          // 0 dB to -3.1 dB
  fk::ComboBox* cboMicSpacing;
  fk::TextBox* TxtAux1;  // the output mode
  fk::CommandButton* CmdCloseWindow;

  // The calibration chosen: the record's on opening, the user's choice afterwards.
  int16_t NewMicCal = 0;
  int16_t NewCalInput = 0;

  void OptionNumberProgram_Click(int index);
  void CmdCloseWindow_Click();

 protected:
  void onLoad() override;
  void onUnload(bool& cancel) override;

 private:
  void buildControls();
  void fillFromRecord();

  Main_Brisko_GUI* screen_;
  screenkit::ManufacturerBoxes manufacturer_;
  bool FillingControls = false;
};

// Opens the dialog modal over the screen for the active side (the screen's "config_id" key).
void ShowBriskoConfig(Main_Brisko_GUI* screen);

}  // namespace briskoscreen
