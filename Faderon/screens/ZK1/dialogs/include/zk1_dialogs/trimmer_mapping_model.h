// The ZK1 user-control mapping of one side: the kit's trimmer mapping model on the ZK1 rows and
// the words of the side's ZK_Config, with the three volume-control cells.
#pragma once

#include "faderon_records/driver_records.h"
#include "screenkit/trimmer_map_model.h"

#include <array>
#include <cstdint>

namespace zk1dialogs {

// Parameter rows, numbered as the screen's fader labels (LblFaderon).
inline constexpr int kRowSlope = 0;         // "Low Cut - Slope", SldrHPFO
inline constexpr int kRowCorner = 1;        // "Low Cut - Corner", SldrHPFC
inline constexpr int kRowHighCut = 2;       // SldrLPFC
inline constexpr int kRowHcRatio = 5;       // SldrHCR
inline constexpr int kRowHcThreshold = 6;   // SldrHCTH
inline constexpr int kRowLcRatio = 9;       // SldrLCR
inline constexpr int kRowLcThreshold = 10;  // SldrLCTH
inline constexpr int kRowGain = 13;         // "Trimmer Gain", SldrTG in FrameTG
inline constexpr int kRowMpo = 14;          // SldrMPO
inline constexpr int kRowResonance = 27;    // SldrRP, special mode only
inline constexpr int kRowNotch = 28;        // SldrFBN

// The grid's rows top to bottom.
inline constexpr std::array<int, 11> kGridRows = {kRowSlope,       kRowCorner,  kRowHighCut,     kRowNotch,
                                                  kRowHcThreshold, kRowHcRatio, kRowLcThreshold, kRowLcRatio,
                                                  kRowGain,        kRowMpo,     kRowResonance};
// The order of the map words in a decode, which also finds "the first fader of trimmer t".
inline constexpr std::array<int, 11> kFaderOrder = {kRowSlope, kRowCorner,      kRowHighCut, kRowResonance,
                                                    kRowNotch, kRowHcThreshold, kRowHcRatio, kRowLcThreshold,
                                                    kRowLcRatio, kRowMpo,       kRowGain};

// The record's map word of a row (null for another row), and trimmer 1 to 4's words.
int16_t* mapWord(zk::ZK_Config& c, int row);
int16_t& trimPositionWord(zk::ZK_Config& c, int trimmer);
int16_t& trimDirectionWord(zk::ZK_Config& c, int trimmer);

using FaderValue = screenkit::TrimFaderValue;

class TrimmerMappingModel : public screenkit::TrimmerMapModel {
 public:
  TrimmerMappingModel();

  // The kit's rules on a ZK1 record.
  bool clickParameter(zk::ZK_Config& c, int trimmer, int row);
  void clickNotAssigned(zk::ZK_Config& c, int trimmer);
  // The configuration dialog's rule: trimmer 2 out of use.
  void freeTrimmer2(zk::ZK_Config& c) { takeOutOfUse(words(c), 2); }
  std::vector<FaderValue> decode(zk::ZK_Config& c) { return TrimmerMapModel::decode(words(c)); }

  // The volume-control cells: 0 "None", 1 "Linear", 2 "Non-Linear".
  bool vcMarked(int cell) const { return cell >= 0 && cell <= 2 && vc_[static_cast<size_t>(cell)]; }
  // A click: the cell marked alone, VC_MAP takes it.
  void clickVolumeControl(zk::ZK_Config& c, int cell);
  // The cell of a VC_MAP marked alone (none for another value).
  void showVolumeControl(int16_t vcMap);
  // Every trimmer "Not Assigned" and the volume control "None".
  void startUnassigned();

  // Trimmer 2 takes no parameter with more than one program on circuit types 0 and 1.
  static bool trimmer2OutOfUse(const zk::ZK_Config& c, int16_t circuitType);

 private:
  static screenkit::TrimMapWords words(zk::ZK_Config& c);
  std::array<bool, 3> vc_{true, false, false};
};

}  // namespace zk1dialogs
