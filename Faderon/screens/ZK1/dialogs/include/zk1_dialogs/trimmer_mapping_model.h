// The user-control mapping of one side of a ZK1 aid as the mapping dialog and the screen show
// it: which grid cells are marked, the parameter each trimmer shows, the trimmer whose colour
// each fader carries, the volume-control cell, and the trimmer directions read from that side's
// aid. The cells, circles, fader colours, trimmer pictures and labels are drawn from it.
//
// The click rules change the model and the side's configuration record together; decode()
// rebuilds the model from the record. Map words outside 0 to 4 count as no trimmer, positions
// outside 0 to 6 (0 to 3 on the low-cut slope) are shown clamped; the record keeps them.
#pragma once

#include "faderon_records/driver_records.h"

#include <array>
#include <cstdint>
#include <vector>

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
inline constexpr int kRowCount = 29;

// The grid's rows top to bottom.
inline constexpr std::array<int, 11> kGridRows = {kRowSlope,     kRowCorner,  kRowHighCut, kRowNotch,
                                                  kRowHcThreshold, kRowHcRatio, kRowLcThreshold, kRowLcRatio,
                                                  kRowGain,      kRowMpo,     kRowResonance};
// The order of the map words in a decode, which is also the order that finds "the first fader
// of trimmer t".
inline constexpr std::array<int, 11> kFaderOrder = {kRowSlope, kRowCorner, kRowHighCut, kRowResonance,
                                                    kRowNotch, kRowHcThreshold, kRowHcRatio, kRowLcThreshold,
                                                    kRowLcRatio, kRowMpo, kRowGain};

// The record's map word of a row.
int16_t& mapWord(zk::ZK_Config& c, int row);
int16_t trimPosition(const zk::ZK_Config& c, int trimmer);  // 1 to 4
int16_t& trimPositionWord(zk::ZK_Config& c, int trimmer);
int16_t& trimDirectionWord(zk::ZK_Config& c, int trimmer);

struct FaderValue {
  int row;
  int value;
};

class TrimmerMappingModel {
 public:
  TrimmerMappingModel();

  // ---- State (trimmers 1 to 4; rows by number) ---------------------------------------------
  bool marked(int trimmer, int row) const { return valid(trimmer, row) && cell_[trimmer][row]; }
  bool unassigned(int trimmer) const { return trimmer >= 1 && trimmer <= 4 && notAssigned_[trimmer]; }
  // The row of the trimmer's parameter (the indicator's tag); -1 for none.
  int parameterOf(int trimmer) const { return trimmer >= 1 && trimmer <= 4 ? tag_[trimmer] : -1; }
  // The trimmer whose colour the row's fader carries (disabled); 0 for none.
  int trimmerOfFader(int row) const { return row >= 0 && row < kRowCount ? fader_[row] : 0; }
  // The trimmer's indicator and label are shown.
  bool indicatorShown(int trimmer) const { return trimmer >= 1 && trimmer <= 4 && shown_[trimmer]; }
  // Picture of the trimmer's indicator (1 to 28), set by the decode.
  int picture(int trimmer) const { return trimmer >= 1 && trimmer <= 4 ? picture_[trimmer] : 0; }
  bool vcMarked(int cell) const { return cell >= 0 && cell <= 2 && vc_[cell]; }
  // The direction words last read from the side's aid or closed in the dialog (trimmer 1
  // first).
  std::array<int16_t, 4> directions{};

  // ---- Rules -------------------------------------------------------------------------------
  // The trimmer's "Not Assigned" cell marked (nothing else changes).
  void markUnassigned(int trimmer) {
    if (trimmer >= 1 && trimmer <= 4) notAssigned_[trimmer] = true;
  }
  // Every trimmer "Not Assigned" and the volume control "None" (the grid before any decode).
  void startUnassigned();
  // A parameter cell: nothing when the row is marked under any trimmer; else the trimmer is
  // cleared (its words and position 0, its faders released) and takes the row. False when
  // nothing changed.
  bool clickParameter(zk::ZK_Config& c, int trimmer, int row);
  // A "Not Assigned" cell: the trimmer is cleared, and the first fader of its colour released.
  void clickNotAssigned(zk::ZK_Config& c, int trimmer);
  // A volume-control cell: marked alone, VC_MAP takes it.
  void clickVolumeControl(zk::ZK_Config& c, int cell);
  // Marks the volume-control cell of a VC_MAP alone (none for another value).
  void showVolumeControl(int16_t vcMap);
  // Trimmer 2 out of use: marked "Not Assigned", its cells unmarked, its indicator hidden, and
  // the first fader of its colour released with its map word.
  void freeTrimmer2(zk::ZK_Config& c);
  // Rebuilds the model from the record; returns the values of the mapped faders.
  std::vector<FaderValue> decode(const zk::ZK_Config& c);

  // Trimmer 2 takes no parameter with more than one program on circuit types 0 and 1.
  static bool trimmer2OutOfUse(const zk::ZK_Config& c, int16_t circuitType);

 private:
  static bool valid(int trimmer, int row) { return trimmer >= 1 && trimmer <= 4 && row >= 0 && row < kRowCount; }
  void clearColumn(int trimmer);
  void clearTrimmerWords(zk::ZK_Config& c, int trimmer);
  void releaseFader(zk::ZK_Config& c, int row);

  std::array<std::array<bool, kRowCount>, 5> cell_{};
  std::array<bool, 5> notAssigned_{};
  std::array<int, 5> tag_{};
  std::array<int, kRowCount> fader_{};
  std::array<bool, 5> shown_{};
  std::array<int, 5> picture_{};
  std::array<bool, 3> vc_{};
};

}  // namespace zk1dialogs
