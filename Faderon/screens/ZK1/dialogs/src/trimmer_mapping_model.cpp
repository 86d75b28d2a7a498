/*
 * Binds the generic screenkit trimmer map model to the ZK1 record. Each grid row is tied to one
 * map word of zk::ZK_Config, and each trimmer 1 to 4 to its position word. These are handed to the
 * base class as lookups built afresh for each call. The three-way volume-control mark is kept here
 * and written to VC_MAP, and trimmer2OutOfUse holds the rule that closes trimmer 2.
 */
#include "zk1_dialogs/trimmer_mapping_model.h"

#include <algorithm>

namespace zk1dialogs {
namespace {

using screenkit::TrimRow;
using screenkit::TrimValue;

// Slope rows are valued as Slope, gain as Inverted, and all other rows as Plain.
std::vector<TrimRow> Zk1Rows() {
  std::vector<TrimRow> rows;
  for (int row : kGridRows)
    rows.push_back({row, row == kRowSlope ? TrimValue::Slope : row == kRowGain ? TrimValue::Inverted : TrimValue::Plain});
  return rows;
}

}  // namespace

int16_t* mapWord(zk::ZK_Config& c, int row) {
  switch (row) {
    case kRowSlope: return &c.HPFO_MAP;
    case kRowCorner: return &c.HPFC_MAP;
    case kRowHighCut: return &c.LPF_MAP;
    case kRowHcRatio: return &c.HCR_MAP;
    case kRowHcThreshold: return &c.HCTH_MAP;
    case kRowLcRatio: return &c.LCR_MAP;
    case kRowLcThreshold: return &c.LCTH_MAP;
    case kRowGain: return &c.TG_MAP;
    case kRowMpo: return &c.MPO_MAP;
    case kRowResonance: return &c.aux3;
    case kRowNotch: return &c.FBN_MAP;
    default: return nullptr;
  }
}

int16_t& trimPositionWord(zk::ZK_Config& c, int trimmer) {
  int16_t* words[4] = {&c.trim_pos_1, &c.trim_pos_2, &c.trim_pos_3, &c.trim_pos_4};
  // Clamped, so trimmer 0 reads trim_pos_1 and trimmer 7 reads trim_pos_4.
  return *words[std::clamp(trimmer, 1, 4) - 1];
}

int16_t& trimDirectionWord(zk::ZK_Config& c, int trimmer) {
  int16_t* words[4] = {&c.trim_dir_1, &c.trim_dir_2, &c.trim_dir_3, &c.trim_dir_4};
  return *words[std::clamp(trimmer, 1, 4) - 1];
}

TrimmerMappingModel::TrimmerMappingModel()
    : screenkit::TrimmerMapModel(Zk1Rows(), std::vector<int>(kFaderOrder.begin(), kFaderOrder.end())) {}

// The lambdas hold c by reference, so the words are usable only while c lives; a trimmer outside 1
// to 4 gives null rather than a clamped word.
screenkit::TrimMapWords TrimmerMappingModel::words(zk::ZK_Config& c) {
  return {[&c](int row) { return mapWord(c, row); },
          [&c](int t) { return t >= 1 && t <= 4 ? &trimPositionWord(c, t) : nullptr; }};
}

bool TrimmerMappingModel::clickParameter(zk::ZK_Config& c, int trimmer, int row) {
  return TrimmerMapModel::clickParameter(words(c), trimmer, row);
}

void TrimmerMappingModel::clickNotAssigned(zk::ZK_Config& c, int trimmer) {
  TrimmerMapModel::clickNotAssigned(words(c), trimmer);
}

void TrimmerMappingModel::clickVolumeControl(zk::ZK_Config& c, int cell) {
  if (cell < 0 || cell > 2) return;
  // Clicking the cell that is already marked keeps the marks; VC_MAP is written either way.
  if (!vc_[static_cast<size_t>(cell)]) {
    vc_.fill(false);
    vc_[static_cast<size_t>(cell)] = true;
  }
  c.VC_MAP = static_cast<int16_t>(cell);
}

void TrimmerMappingModel::showVolumeControl(int16_t vcMap) {
  vc_.fill(false);
  if (vcMap >= 0 && vcMap <= 2) vc_[static_cast<size_t>(vcMap)] = true;
}

void TrimmerMappingModel::startUnassigned() {
  TrimmerMapModel::startUnassigned();
  vc_ = {true, false, false};
}

// number_of_programs counts the programs beyond the first: a value of 1 with circuit type 0 closes
// trimmer 2, while a value of 0, or circuit type 2, leaves it open.
bool TrimmerMappingModel::trimmer2OutOfUse(const zk::ZK_Config& c, int16_t circuitType) {
  return c.number_of_programs > 0 && circuitType < 2;
}

}  // namespace zk1dialogs
