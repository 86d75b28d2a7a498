// frmQuorlConfig: the aid-wide configuration and ID of the Quorl-family side being fitted, modal
// over Main_Quorl_GUI. It shows the live configuration record of the side's platform (the
// second QuorlNR record on firmware 2 or more) and the aid's firmware version.
//
// The dialog fills its controls once, at its first activation. Everything it edits, the
// volume-control type included, stays in the dialog until "Load Changes to Device and Exit":
// the new record is built in a copy, handed to the driver and taken only when the driver took
// it; then the screen's program buttons follow, the changed pages are loaded (not in
// simulation) and the screen shows the record. A refused record leaves the side's record,
// the trimmer mapping, the "AutoTelecoilPgm" button and the volume-control kind as they were,
// and the dialog open. "Cancel" changes nothing.
#pragma once

#include "quorl_screen/quorl_platform.h"
#include "screenkit/config_fields.h"

#include <formkit/formkit.h>

#include <cstdint>

namespace quorlscreen {

class Main_Quorl_GUI;

class frmQuorlConfig : public fk::Form {
 public:
  explicit frmQuorlConfig(Main_Quorl_GUI* screen);

  fk::ControlArray<fk::OptionButton> OptionNumberProgram;  // 1 to 4
  fk::CheckBox* ckAutoTelecoil;
  fk::ComboBox* cboVC_Range;
  fk::Label* lblVcType;
  fk::ControlArray<fk::OptionButton> opVcType;  // 0 to 2
  fk::CheckBox* chkSwitchTones;
  fk::CheckBox* chkLowBattWarning;
  fk::CheckBox* chkVC_Beep_Tones;
  fk::ComboBox* cboToneFreq;
  fk::ComboBox* cboToneLevel;
  fk::TextBox* TxtManfID;
  fk::Label* lblCircuitFirmwareVersion;
  fk::ControlArray<fk::TextBox> TxtManfReserve;  // 1 to 10
  fk::TextBox* TxtAux1;
  fk::CheckBox* chkAutoSave;
  fk::CommandButton* CmdCloseWindow;
  fk::CommandButton* cmdCancel;

  // Position of the chosen range entry (the record's VC_Range until the user picks one).
  int16_t VCRangeIndex = 0;
  // The volume-control type and kind chosen in this opening (taken at a successful close).
  int16_t TypeIndex = 0;
  bool Rocker = false;

  void opVcType_Click(int index);
  void fill_vc_range_list();
  void CmdCloseWindow_Click();

 protected:
  void onLoad() override;
  void onActivate() override;
  void onUnload(bool& cancel) override;

 private:
  void buildControls();
  void fill();
  void fillCommon(const ConfigRecord& c);
  // The side is a QuorlNR on firmware 2 or more (its second record is live).
  bool secondRecord() const;

  Main_Quorl_GUI* screen_;
  screenkit::ManufacturerBoxes manufacturer_;
  bool filled_ = false;
  bool closing_ = false;
};

// Opens the dialog modal over the screen for the active side.
void ShowQuorlConfig(Main_Quorl_GUI* screen);

}  // namespace quorlscreen
