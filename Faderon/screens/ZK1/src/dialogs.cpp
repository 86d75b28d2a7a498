// Main_ZK1_GUI and its dialogs: the user-control mapping dialog (loaded hidden with the
// screen, decoded at every redisplay, shown modeless by the key "trimmer") and the
// configuration dialog (modal, key "config_id").
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "zk1_dialogs/frm_config_screen.h"
#include "zk1_dialogs/frm_trimmer_mapping.h"
#include "zk1_dialogs/trimmer_mapping_model.h"
#include "zk1_screen/main_zk1_gui.h"

namespace zk1screen {

using namespace zk1dialogs;
using faderon::Records;

zk1dialogs::FrmTrimmerMapping* Main_ZK1_GUI::trimmerMapping() {
  if (!mapping_ || mapping_->isDisposed()) {
    mapping_ = new FrmTrimmerMapping(this);
    mapping_->setDeleteOnUnload(true);
  }
  if (!mapping_->isLoaded()) mapping_->load();
  return mapping_.data();
}

void Main_ZK1_GUI::go_trimmer() { trimmerMapping()->show(); }

void Main_ZK1_GUI::go_configID() { ShowConfigScreen(this); }

void Main_ZK1_GUI::otherKey(const QString& key) {
  if (key == QLatin1String("trimmer")) {
    go_trimmer();
    return;
  }
  FittingScreen::otherKey(key);
}

fk::Fader* Main_ZK1_GUI::mappedFader(int row) const {
  switch (row) {
    case kRowSlope: return SldrHPFO;
    case kRowCorner: return SldrHPFC;
    case kRowHighCut: return SldrLPFC;
    case kRowHcRatio: return SldrHCR;
    case kRowHcThreshold: return SldrHCTH;
    case kRowLcRatio: return SldrLCR;
    case kRowLcThreshold: return SldrLCTH;
    case kRowGain: return SldrTG;
    case kRowMpo: return SldrMPO;
    case kRowResonance: return SldrRP;
    case kRowNotch: return SldrFBN;
    default: return nullptr;
  }
}

void Main_ZK1_GUI::showTrimmedValue(int row, int value) {
  fk::Fader* f = mappedFader(row);
  if (!f) return;
  const bool kept = filling_;
  filling_ = true;
  f->setValueSilently(value);
  if (f->onChange) f->onChange();  // its label, nothing stored
  filling_ = kept;
}

// The volume-control cell of VC_MAP is marked, then the side's mapping decoded.
void Main_ZK1_GUI::afterFillFields() {
  FrmTrimmerMapping* mapping = trimmerMapping();
  mapping->showVolumeControl(Records().ZK1Config[side()].VC_MAP);
  TrimmerGridReady = true;
  mapping->decode_trimmer_condition();
}

}  // namespace zk1screen
