// The Veltra8 volume control: the fader, its range labels and the setting in dB, and the
// user's moves of the fader.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "screenkit/texts.h"
#include "screenkit/volume_control.h"
#include "veltra8_screen/main_veltra8_gui.h"

namespace veltra8screen {
namespace {

using faderon::Records;
using faderon::State;

int activeSide() { return State().ActiveEar == 1 ? 1 : 0; }

screenkit::VolumeControl volumeOf(const veltra8::Veltra8_Config& c) {
  return {c.VC_Mode, c.VC_Analog_Range, c.VC_Digital_Numsteps, c.VC_Digital_Stepsize};
}

}  // namespace

void Main_Veltra8_GUI::Display_VC_Settings() {
  const int side = activeSide();
  const auto& c = Records().Veltra8Config[side];
  fk::Fader* fader = SldrVCG[side];
  const bool busy = VCFaderBusy;
  VCFaderBusy = true;  // the values set here are not the user's moves
  const int16_t pos = c.VC_pos;
  // The range first, then the position: a position beyond the old range is never clamped.
  float setting = 0.0f;
  if (c.VC_Enable != 0) {
    const auto vc = volumeOf(c);
    FrameVCG[side]->setVisible(true);
    LabelVCGMiddle[side]->setCaption(QString());
    fader->setMax(vc.numberOfSteps());
    fader->setPositions(fader->max() + 1);
    LabelVCGBottom[side]->setCaption(screenkit::vcRangeText(vc.rangeDb()));
    setting = static_cast<float>(pos * vc.stepDb());
  } else {
    FrameVCG[side]->setVisible(false);
  }
  fader->setValue(pos);
  LabelVCGSetting[side]->setCaption(screenkit::vcSettingText(setting));
  VCFaderBusy = busy;
}

void Main_Veltra8_GUI::vcFaderChanged(int side) {
  if (VCFaderBusy || !ScreenReady) return;
  Records().Veltra8Config[activeSide()].VC_pos = static_cast<int16_t>(SldrVCG[side]->value());
  VCFaderBusy = true;
  process_sldr_changes();
  Display_VC_Settings();
  VCFaderBusy = false;
}

}  // namespace veltra8screen
