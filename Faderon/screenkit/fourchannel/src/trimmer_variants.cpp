// The rows of the trimmer dialog's variant table.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "screenkit/four_channel/trimmer_dialog.h"

namespace screenkit {
namespace {

int activeSide() { return faderon::State().ActiveEar == 1 ? 1 : 0; }

// Kelvade450: words only while the side is a Kelvade450 (screen platform code 11); its
// record has no Compression Threshold word.
TrimmerWords Klvd450Words() {
  TrimmerWords w;
  const int side = activeSide();
  if (faderon::State().ScreenPlatformCode[side] != 11) return w;
  auto& c = faderon::Records().Klvd450Config[side];
  w.map = {&c.HC_MAP, &c.LC_MAP, nullptr, &c.MPO_MAP};
  w.dir = {nullptr, &c.T1_DIR, &c.T2_DIR, &c.T3_DIR, nullptr};
  w.pos = {nullptr, &c.T1_POS, &c.T2_POS, &c.T3_POS, nullptr};
  return w;
}

TrimmerWords Veltra4Words() {
  TrimmerWords w;
  auto& c = faderon::Records().Veltra4Config[activeSide()];
  w.map = {&c.MAP_HC, &c.MAP_LC, &c.MAP_TK, &c.MAP_MPO};
  w.dir = {nullptr, &c.T1_DIR, &c.T2_DIR, nullptr, nullptr};
  w.pos = {nullptr, &c.T1_POS, &c.T2_POS, nullptr, nullptr};
  return w;
}

}  // namespace

const TrimmerVariant& Klvd450Trimmers() {
  static const TrimmerVariant v{"FrmTrimmerKlvd450", 4, 3, 3900, 240, false, false, false, false, true, &Klvd450Words};
  return v;
}

const TrimmerVariant& Veltra4Trimmers() {
  static const TrimmerVariant v{"FrmTrimmerVeltra4", 2, 2, 3510, 216, true, true, true, true, false, &Veltra4Words};
  return v;
}

}  // namespace screenkit
