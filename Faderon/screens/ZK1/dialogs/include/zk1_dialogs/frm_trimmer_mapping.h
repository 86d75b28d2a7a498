// FrmTrimmerMapping ("User Control Mapping"): which parameter each of the ZK1 aid's four
// trimmers adjusts, the direction each turns, and the kind of volume control. A grid of
// trimmers (columns T1 to T4) by parameters (eleven rows, "Resonance Peak" only in the special
// mode) under a "Not Assigned" row; the rotation options; the three volume-control cells.
//
// Every click changes the active side's ZK_Config and that side's mapping model (the kit's
// trimmer mapping model on the ZK1 rows) at once; cells and circles are drawn from the model,
// and the ZK1 screen shows it: the parameter's fader takes the trimmer's colour and is
// disabled, the trimmer's indicator and label show the parameter. Directions reach the record
// at "Close Window", which outside simulation loads the record into the aid and reads it back.
// Modeless; the ZK1 screen loads it hidden with itself and unloads it with itself.
#pragma once

#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/form.h"
#include "zk1_dialogs/trimmer_mapping_model.h"

#include <array>

namespace zk1screen {
class Main_ZK1_GUI;
}

namespace zk1dialogs {

class FrmTrimmerMapping : public fk::Form {
 public:
  explicit FrmTrimmerMapping(zk1screen::Main_ZK1_GUI* screen);

  fk::ControlArray<fk::Label> HeaderLabel;         // "T1" to "T4"
  fk::Label* LblTrimNotActive = nullptr;           // "Not Assigned"
  fk::ControlArray<fk::Canvas> PictTrimNotActive;  // trimmer 1 to 4
  fk::ControlArray<fk::Label> LblParameter;        // by row
  fk::ControlArray<fk::Canvas> PictTrimMap;        // 100 x trimmer + row
  std::array<fk::ControlArray<fk::OptionButton>, 5> RadioTdir;  // trimmer 1 to 4: 0 forward, 1 reverse
  fk::ControlArray<fk::LineShape> Line;            // 1 to 3
  fk::ControlArray<fk::Label> LbVCMode;            // 10 "Volume Control"; 0 to 2 the heads
  fk::ControlArray<fk::Canvas> PictVCMode;         // 0 "None", 1 "Linear", 2 "Non-Linear"
  fk::CommandButton* CmdCloseWindow = nullptr;

  // The mapping of the active side (and of either side).
  TrimmerMappingModel& model();
  TrimmerMappingModel& model(int side) { return models_[side == 1 ? 1 : 0]; }

  // Rebuilds the active side's model from its record and shows it on the screen: fader
  // colours, mapped fader values (set without storing them into the parameters), trimmer
  // pictures and labels. The grid's circles follow at the next draw.
  void decode_trimmer_condition();
  // Marks the volume-control cell of VC_MAP alone (the screen's redisplay, before a decode).
  void showVolumeControl(int16_t vcMap);
  // The configuration dialog's program-count rule: trimmer 2 out of use.
  void freeTrimmer2();
  // The "Resonance Peak" row follows the special mode.
  void showResonanceRow(bool on);

  void PictTrimMap_Click(int cell);
  void PictTrimNotActive_Click(int trimmer);
  void PictVCMode_Click(int cell);
  void CmdCloseWindow_Click();
  void draw_trimmer_marks();

 protected:
  void onLoad() override;
  void onActivate() override;
  // No close box: "Close Window" hides it, the screen unloads it.
  void onQueryUnload(bool& cancel, fk::UnloadMode mode) override { cancel = mode == fk::UnloadMode::ControlMenu; }

 private:
  void buildControls();
  void placeSeparators();
  // The screen's faders, indicators and labels as the model says.
  void showOnScreen();
  // The options show the active side's direction words.
  void showDirections();

  zk1screen::Main_ZK1_GUI* screen_;
  std::array<TrimmerMappingModel, 2> models_;
  int optionsSide_ = -1;  // the side whose directions the options show
};

}  // namespace zk1dialogs
