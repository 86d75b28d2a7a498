// The Ferrin volume control: by VC_MAP none, a rocker switch, or an analog or digital control,
// with the range labels and the setting in dB.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "ferrin_screen/main_zrv_gui.h"
#include "screenkit/texts.h"

namespace ferrinscreen {

void Main_ZRV_GUI::Display_VC_Settings() {
  const int side = faderon::State().ActiveEar == 1 ? 1 : 0;
  const auto& c = faderon::Records().FerrinConfig[side];
  fk::Fader* fader = SldrVCG[side];
  const VcDisplay vc = ferrinVcDisplay(c.VC_MAP, c.VC_Range, c.VC_pos, VCSettingDb);
  // The range first, then the position: a position beyond the old range is never clamped.
  if (vc.shown) {
    fader->setMax(vc.steps);
    fader->setPositions(vc.steps + 1);
    LabelVCGBottom[side]->setCaption(vc.bottom);
    LabelVCGMiddle[side]->setCaption(vc.middle);
  }
  fader->setValue(c.VC_pos);
  FrameVCG[side]->setVisible(vc.shown);
  VCSettingDb = vc.settingDb;
  LabelVCGSetting[side]->setCaption(screenkit::vcSettingText(VCSettingDb));
}

}  // namespace ferrinscreen
