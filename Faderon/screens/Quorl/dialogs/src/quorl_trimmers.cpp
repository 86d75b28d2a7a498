/*
 * Supplies the shared trimmer dialog with the Quorl-family variant: a static description plus
 * QuorlWords, which points the dialog at the map, direction and position words of the active
 * side's live record. On QuorlDP8 positions are halved and T4_POS is zeroed alongside trimmer 3.
 * When the live record differs from the platform's first, the first record's maps are mirrored and
 * trimmer 3's column may be hidden.
 */
#include "quorl_dialogs/quorl_trimmers.h"

#include "faderon/state.h"
#include "quorl_screen/quorl_platform.h"

namespace quorlscreen {
namespace {

// The grid's rows are High Cut, Low Cut, Compression Threshold, MPO.
constexpr Field kMaps[4] = {Field::HC_MAP, Field::LC_MAP, Field::TK_MAP, Field::MPO_MAP};
constexpr Field kDirs[3] = {Field::T1_DIR, Field::T2_DIR, Field::T3_DIR};
constexpr Field kPositions[3] = {Field::T1_POS, Field::T2_POS, Field::T3_POS};

screenkit::TrimmerWords QuorlWords() {
  screenkit::TrimmerWords w;
  // Any ActiveEar other than 1 selects side 0.
  const int side = faderon::State().ActiveEar == 1 ? 1 : 0;
  const QuorlFamilyPlatform& p = active_platform();
  const ConfigRecord live = live_config(p, side);
  for (int r = 0; r < 4; ++r) w.map[r] = live.field(kMaps[r]);
  for (int t = 1; t <= 3; ++t) {
    w.dir[t] = live.field(kDirs[t - 1]);
    w.pos[t] = live.field(kPositions[t - 1]);
  }
  if (p.family == Family::QuorlDP8) {
    w.halvedPositions = true;
    w.alsoZeroed[3] = live.field(Field::T4_POS);
  }
  const ConfigRecord first = p.config(side);
  if (first.record != live.record) {
    for (int r = 0; r < 4; ++r) w.mirrorMap[r] = first.field(kMaps[r]);
    if (faderon::State().VCTypeIndex >= 1) w.hiddenColumn = 3;
  }
  return w;
}

}  // namespace

const screenkit::TrimmerVariant& QuorlTrimmers() {
  static const screenkit::TrimmerVariant v{
      "FrmTrimmerQuorl", 3, 3, 4245, 270, true, true, false, false, true, &QuorlWords, true};
  return v;
}

}  // namespace quorlscreen
