// FrmZK3ConfigScreen and FrmZK2ConfigScreen ("Configuration and ID data"): the aid-wide words
// of the active side's ZK3 or ZK2 configuration record, modal over the twin screen: the number
// of programs and the switch mode, the switch tones (ZK3: with the low-battery tones, their
// frequency and level), the microphone spacing and calibration, the hidden feedback mode, the
// manufacturer ID, the manufacturer-reserved words (ZK2: and its hidden KVO words) and the
// output mode. One dialog; what ZK2 does differently is its row of the variant table.
//
// Opening sets a record of 1, 3 or 4 programs to momentary switching, also when the dialog
// is then left without writing. "Load Changes to Device and Exit" checks the boxes, hands an
// edited copy of the record to the driver (with the write guard when a calibration control
// was used), takes it and the manufacturer number only once the driver did, settles the
// screen's program buttons and, outside simulation, loads the changed pages. "Cancel" (ZK3)
// and the close box write nothing.
#pragma once

#include "formkit/controls.h"
#include "formkit/form.h"
#include "screenkit/zk_config_fields.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace zk3screen {
class Main_ZK3_GUI;
}

namespace zk3dialogs {

struct ZkConfigRecord;

// What the ZK3 and ZK2 dialogs do differently.
struct ZkConfigVariant {
  int16_t code = 3;  // the screen's platform code
  // Set by the activation (twips); 0 keeps the design height.
  double activatedHeight = 0;
  // ZK3: the tone check boxes and lists; ZK2: the two "Program Change Tones" options.
  bool toneControls = true;
  // ZK3: the spacing list in the frame "Directional"; ZK2: on the form, moved by the activation.
  bool spacingFrame = true;
  bool cancelButton = true;
  QString reserveFrameCaption;
  QStringList reserveLabels;                      // "Word 1" ...
  std::vector<screenkit::ZkWordForm> reserveForms;  // per word: Hex4, or Hex2 (ZK2 words 1, 3)
  bool kvoBoxes = false;  // ZK2: the hidden KVO boxes, written back
  // The refusal of code 3 begins so: "<prefix>3  Invalid Config data passed".
  QString invalidConfigPrefix;
  const ZkConfigRecord* record = nullptr;
};

const ZkConfigVariant& zk3ConfigVariant();
const ZkConfigVariant& zk2ConfigVariant();

class FrmZK3ConfigScreen : public fk::Form {
 public:
  FrmZK3ConfigScreen(zk3screen::Main_ZK3_GUI* screen, const ZkConfigVariant& variant);

  const ZkConfigVariant& variant() const { return variant_; }

  fk::ControlArray<fk::OptionButton> OptionNumberProgram;  // 1 to 4
  fk::ControlArray<fk::OptionButton> OptionSwitchMode;     // 0 "Momentary", 1 "Static"
  fk::CheckBox* chkSwitchTones = nullptr;                  // ZK3
  fk::CheckBox* chkLowBattWarning = nullptr;               // ZK3
  fk::ComboBox* cboToneFreq = nullptr;                     // ZK3
  fk::ComboBox* cboToneLevel = nullptr;                    // ZK3
  fk::ControlArray<fk::OptionButton> OptionSwitchTone;     // ZK2: 0 "Off", 1 "On (...)"
  fk::Frame* FrameDirectional = nullptr;                   // ZK3
  fk::ComboBox* cboMicSpacing = nullptr;
  fk::Label* lblMicSpacing = nullptr;
  fk::ComboBox* cbCalValue = nullptr;
  fk::ControlArray<fk::OptionButton> optPreAmpInput;  // 0, 1
  fk::ComboBox* cboFBM = nullptr;                     // never shown
  fk::TextBox* TxtManfID = nullptr;
  fk::ControlArray<fk::TextBox> TxtManfReserve;  // 1 to 10 (ZK2: 1 to 4)
  fk::Frame* FrameKVO = nullptr;                 // ZK2, never shown
  fk::ControlArray<fk::TextBox> TxtKVOReserve;   // ZK2: 1, 2
  fk::TextBox* TxtAux1 = nullptr;                // "Output Mode"
  fk::CommandButton* CmdCloseWindow = nullptr;
  fk::CommandButton* cmdCancel = nullptr;  // ZK3

  void OptionNumberProgram_Click(int index);
  void CmdCloseWindow_Click();

  // The copies the calibration setters change and the close writes back.
  int16_t spacingCopy() const { return spacing_; }
  int16_t calibrationCopy() const { return calibration_; }
  int16_t preAmpCopy() const { return preAmp_; }

 protected:
  void onLoad() override;
  void onActivate() override;

 private:
  void buildControls();

  zk3screen::Main_ZK3_GUI* screen_;
  const ZkConfigVariant& variant_;
  screenkit::ZkConfigBoxes boxes_;
  bool filling_ = false;
  int16_t spacing_ = 0;
  int16_t calibration_ = 0;
  int16_t preAmp_ = 0;
};

using FrmZK2ConfigScreen = FrmZK3ConfigScreen;

// Opens the dialog of the screen's platform modal over it for the active side (the screens'
// "config_id" key).
void ShowZkConfigScreen(zk3screen::Main_ZK3_GUI& screen);

}  // namespace zk3dialogs
