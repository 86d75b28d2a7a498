// FrmConfigScreen ("Configuration and ID data"): the aid-wide words of the active side's ZK1
// configuration record, modal over the ZK1 screen: the number of programs, the program switch
// mode, the manufacturer ID, four manufacturer-reserved and two KVO words, aux1, and the box in
// which the special-mode code is typed.
//
// Opening sets a record of 1, 3 or 4 programs to momentary switching; choosing two or more
// programs on circuit types 0 and 1 takes trimmer 2 out of use at once (mapping dialog, screen
// and record), also when the dialog is then left by its close box. "Close Window" checks the
// boxes, hands an edited copy of the record to the driver, and takes it (with the manufacturer
// number) only once the driver did; outside simulation it loads the changed pages.
#pragma once

#include "formkit/controls.h"
#include "formkit/form.h"
#include "screenkit/zk_config_fields.h"

#include <cstdint>

namespace zk1screen {
class Main_ZK1_GUI;
}

namespace zk1dialogs {

// The code typed into TxtSpecialMode that turns the special mode on (a convenience, no
// protection).
inline constexpr const char* kSpecialModeCode = "JQ";

class FrmConfigScreen : public fk::Form {
 public:
  explicit FrmConfigScreen(zk1screen::Main_ZK1_GUI* screen);

  fk::ControlArray<fk::OptionButton> OptionNumberProgram;  // 1 to 4
  fk::ControlArray<fk::OptionButton> OptionSwitchMode;     // 0 "Momentary", 1 "Static"
  fk::TextBox* TxtManfID = nullptr;
  fk::ControlArray<fk::TextBox> TxtManfReserve;  // 1 to 4
  fk::ControlArray<fk::TextBox> TxtKVOReserve;   // 1, 2
  fk::TextBox* TxtSpecialMode = nullptr;
  fk::TextBox* TxtAux1 = nullptr;
  fk::CommandButton* CmdCloseWindow = nullptr;

  void OptionNumberProgram_Click(int index);
  void TxtManfID_LostFocus();
  void CmdCloseWindow_Click();

 protected:
  void onLoad() override;
  void onActivate() override;

 private:
  void buildControls();

  zk1screen::Main_ZK1_GUI* screen_;
  screenkit::ZkConfigBoxes boxes_;
};

// Opens the dialog modal over the screen for the active side.
void ShowConfigScreen(zk1screen::Main_ZK1_GUI* screen);

}  // namespace zk1dialogs
