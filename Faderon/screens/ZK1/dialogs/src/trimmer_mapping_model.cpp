#include "zk1_dialogs/trimmer_mapping_model.h"

#include <algorithm>

namespace zk1dialogs {
namespace {

int16_t gScratch = 0;

}  // namespace

int16_t& mapWord(zk::ZK_Config& c, int row) {
  switch (row) {
    case kRowSlope: return c.HPFO_MAP;
    case kRowCorner: return c.HPFC_MAP;
    case kRowHighCut: return c.LPF_MAP;
    case kRowHcRatio: return c.HCR_MAP;
    case kRowHcThreshold: return c.HCTH_MAP;
    case kRowLcRatio: return c.LCR_MAP;
    case kRowLcThreshold: return c.LCTH_MAP;
    case kRowGain: return c.TG_MAP;
    case kRowMpo: return c.MPO_MAP;
    case kRowResonance: return c.aux3;
    case kRowNotch: return c.FBN_MAP;
    default: break;
  }
  gScratch = 0;
  return gScratch;
}

int16_t& trimPositionWord(zk::ZK_Config& c, int trimmer) {
  int16_t* words[4] = {&c.trim_pos_1, &c.trim_pos_2, &c.trim_pos_3, &c.trim_pos_4};
  return *words[std::clamp(trimmer, 1, 4) - 1];
}

int16_t trimPosition(const zk::ZK_Config& c, int trimmer) {
  return trimPositionWord(const_cast<zk::ZK_Config&>(c), trimmer);
}

int16_t& trimDirectionWord(zk::ZK_Config& c, int trimmer) {
  int16_t* words[4] = {&c.trim_dir_1, &c.trim_dir_2, &c.trim_dir_3, &c.trim_dir_4};
  return *words[std::clamp(trimmer, 1, 4) - 1];
}

TrimmerMappingModel::TrimmerMappingModel() {
  tag_.fill(-1);
  startUnassigned();
}

void TrimmerMappingModel::startUnassigned() {
  for (int t = 1; t <= 4; ++t) notAssigned_[t] = true;
  vc_ = {true, false, false};
}

void TrimmerMappingModel::clearColumn(int t) {
  notAssigned_[t] = false;
  cell_[t].fill(false);
}

void TrimmerMappingModel::clearTrimmerWords(zk::ZK_Config& c, int t) {
  for (int row : kGridRows)
    if (mapWord(c, row) == t) mapWord(c, row) = 0;
  trimPositionWord(c, t) = 0;
}

void TrimmerMappingModel::releaseFader(zk::ZK_Config& c, int row) {
  fader_[row] = 0;
  mapWord(c, row) = 0;
}

bool TrimmerMappingModel::clickParameter(zk::ZK_Config& c, int t, int row) {
  if (!valid(t, row) || std::find(kGridRows.begin(), kGridRows.end(), row) == kGridRows.end()) return false;
  for (int other = 1; other <= 4; ++other)
    if (cell_[other][row]) return false;
  clearColumn(t);
  clearTrimmerWords(c, t);
  for (int r : kGridRows)
    if (fader_[r] == t) releaseFader(c, r);
  cell_[t][row] = true;
  shown_[t] = true;
  tag_[t] = row;
  fader_[row] = t;
  mapWord(c, row) = static_cast<int16_t>(t);
  return true;
}

void TrimmerMappingModel::clickNotAssigned(zk::ZK_Config& c, int t) {
  if (t < 1 || t > 4) return;
  notAssigned_[t] = true;
  shown_[t] = false;
  cell_[t].fill(false);
  clearTrimmerWords(c, t);
  for (int r : kFaderOrder)
    if (fader_[r] == t) {
      releaseFader(c, r);
      break;
    }
}

void TrimmerMappingModel::clickVolumeControl(zk::ZK_Config& c, int cell) {
  if (cell < 0 || cell > 2) return;
  if (!vc_[cell]) {
    vc_.fill(false);
    vc_[cell] = true;
  }
  c.VC_MAP = static_cast<int16_t>(cell);
}

void TrimmerMappingModel::showVolumeControl(int16_t vcMap) {
  vc_.fill(false);
  if (vcMap >= 0 && vcMap <= 2) vc_[vcMap] = true;
}

void TrimmerMappingModel::freeTrimmer2(zk::ZK_Config& c) {
  notAssigned_[2] = true;
  cell_[2].fill(false);
  shown_[2] = false;
  for (int r : kFaderOrder)
    if (fader_[r] == 2) {
      releaseFader(c, r);
      break;
    }
}

std::vector<FaderValue> TrimmerMappingModel::decode(const zk::ZK_Config& record) {
  auto& c = const_cast<zk::ZK_Config&>(record);  // read only
  fader_.fill(0);
  for (int t = 1; t <= 4; ++t) {
    notAssigned_[t] = true;
    cell_[t].fill(false);
    tag_[t] = -1;
  }
  std::vector<FaderValue> values;
  for (int row : kFaderOrder) {
    const int t = mapWord(c, row);
    if (t < 1 || t > 4) continue;
    tag_[t] = row;
    cell_[t][row] = true;
    const int p = trimPosition(c, t);
    int v = row == kRowSlope ? std::clamp(p, 0, 3) : std::clamp(p, 0, 6);
    if (row == kRowGain) v = 6 - v;
    if (directions[static_cast<size_t>(t - 1)] == 1) v = (row == kRowSlope ? 3 : 6) - v;
    values.push_back({row, v});
  }
  for (int t = 1; t <= 4; ++t) {
    const bool slope = tag_[t] == kRowSlope;
    const int p = std::clamp<int>(trimPosition(c, t), 0, slope ? 3 : 6);
    if (std::any_of(cell_[t].begin(), cell_[t].end(), [](bool m) { return m; })) notAssigned_[t] = false;
    shown_[t] = !notAssigned_[t];
    picture_[t] = 7 * t - (slope ? 2 : 1) * p;
    if (tag_[t] >= 0) fader_[tag_[t]] = t;
  }
  return values;
}

bool TrimmerMappingModel::trimmer2OutOfUse(const zk::ZK_Config& c, int16_t circuitType) {
  return c.number_of_programs > 0 && circuitType < 2;
}

}  // namespace zk1dialogs
