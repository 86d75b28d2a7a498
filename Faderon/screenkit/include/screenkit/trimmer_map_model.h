// The trimmer mapping of one side as a mapping dialog and its screen show it: which grid cells
// are marked, the parameter each trimmer shows, the trimmer whose colour each parameter's fader
// carries, and the trimmer directions read from that side's aid. A dialog draws its cells and
// circles, and the screen its fader colours, trimmer pictures and labels, from it.
//
// A platform gives its rows (parameter numbers, as in the cell indexes 100 x trimmer + row)
// with their value rule, the order in which a decode reads the map words (which is also the
// order that finds "the first fader of trimmer t"), and where the side's words are. The click
// rules change the model and the words together; decode() rebuilds the model from the words.
// Map words naming none of the grid's trimmers count as unassigned, positions outside 0 to 6
// (0 to 3 on a slope row) are shown clamped; the words keep them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace screenkit {

inline constexpr int kTrimMapRows = 30;  // row numbers 0 to 29

enum class TrimValue {
  Plain,     // the position; reversed 6 - v
  Inverted,  // 6 - the position; reversed 6 - v
  Slope,     // the position 0 to 3; reversed 3 - v; two pictures a position step
};

struct TrimRow {
  int row;
  TrimValue value = TrimValue::Plain;
};

// The position a position word stands for (halved to even when the record holds halves),
// within the trimmer's pictures 0 to 6.
int16_t trimmerPosition(int16_t word, bool halved);

// The side's words; null where the record has none.
struct TrimMapWords {
  std::function<int16_t*(int row)> map;           // the trimmer of a row's parameter, 0 none
  std::function<int16_t*(int trimmer)> position;  // 0 to 6
  // Position words hold twice the position (halves go to the even neighbour).
  bool halvedPositions = false;
  // When given, a decode reads the directions from these words (0 forward, 1 reverse).
  std::function<int16_t*(int trimmer)> direction{};
  // Further position words that an assignment to a trimmer zeroes with its own.
  std::function<int16_t*(int trimmer)> alsoZeroed{};
  // A second record's map words, which follow every fader release and assignment.
  std::function<int16_t*(int row)> mirrorMap{};
};

struct TrimFaderValue {
  int row;
  int value;
};

class TrimmerMapModel {
 public:
  // trimmers: the grid's trimmers 1 to trimmers (at most 4).
  TrimmerMapModel(std::vector<TrimRow> rows, std::vector<int> decodeOrder, int trimmers = 4);

  // ---- State (trimmers 1 to trimmers()) ------------------------------------------------------
  int trimmers() const { return trimmers_; }
  bool marked(int trimmer, int row) const { return valid(trimmer, row) && cell_[trimmer][row]; }
  bool unassigned(int trimmer) const { return trimmer >= 1 && trimmer <= trimmers_ && notAssigned_[trimmer]; }
  // The row of the trimmer's parameter (the tag of its picture); -1 for none.
  int parameterOf(int trimmer) const { return trimmer >= 1 && trimmer <= 4 ? tag_[trimmer] : -1; }
  // The trimmer whose colour the row's fader carries (and which disables it); 0 for none.
  int trimmerOfFader(int row) const { return row >= 0 && row < kTrimMapRows ? fader_[row] : 0; }
  // The trimmer's picture and label are shown.
  bool indicatorShown(int trimmer) const { return trimmer >= 1 && trimmer <= 4 && shown_[trimmer]; }
  // The trimmer's picture number (7 x trimmer - step x position), set by the decode.
  int picture(int trimmer) const { return trimmer >= 1 && trimmer <= 4 ? picture_[trimmer] : 0; }
  const std::vector<TrimRow>& rows() const { return rows_; }
  // The direction words of the side's trimmers 1 to 4 (index 0 first), as last read from its
  // aid or closed in the dialog (or read by the decode from direction words): the decode turns
  // values by them.
  std::array<int16_t, 4> directions{};
  // The positions the side's trimmers show (index 0 first): a decode reads them from the
  // position words, a trimmer without one keeps its own.
  std::array<int16_t, 4> positions{};

  // ---- Rules ---------------------------------------------------------------------------------
  void markUnassigned(int trimmer);
  // Every trimmer "Not Assigned" (the grid before any decode).
  void startUnassigned();
  // A fader the screen still shows in a trimmer's colour (from an earlier dialog) counts as
  // that trimmer's: the click rules release it.
  void adoptFader(int row, int trimmer);
  // A parameter cell: nothing when the row is marked under any trimmer (false); else the
  // trimmer is cleared (its map words, position and further position words 0, every fader of
  // its colour released) and takes the row.
  bool clickParameter(const TrimMapWords& w, int trimmer, int row);
  // A "Not Assigned" cell: the trimmer is cleared and the first fader of its colour released.
  void clickNotAssigned(const TrimMapWords& w, int trimmer);
  // A trimmer taken out of use: marked "Not Assigned", its cells unmarked, its indicator hidden
  // and the first fader of its colour released with its map word; its position stays.
  void takeOutOfUse(const TrimMapWords& w, int trimmer);
  // Rebuilds the model from the words; returns the values of the mapped faders in the decode
  // order.
  std::vector<TrimFaderValue> decode(const TrimMapWords& w);

 private:
  bool valid(int trimmer, int row) const { return trimmer >= 1 && trimmer <= trimmers_ && row >= 0 && row < kTrimMapRows; }
  const TrimRow* rowOf(int row) const;
  void clearTrimmerWords(const TrimMapWords& w, int trimmer);
  void releaseFirstFader(const TrimMapWords& w, int trimmer);
  void releaseFader(const TrimMapWords& w, int row);

  std::vector<TrimRow> rows_;
  std::vector<int> order_;
  int trimmers_;
  std::array<std::array<bool, kTrimMapRows>, 5> cell_{};
  std::array<bool, 5> notAssigned_{};
  std::array<int, 5> tag_{-1, -1, -1, -1, -1};
  std::array<int, kTrimMapRows> fader_{};
  std::array<bool, 5> shown_{};
  std::array<int, 5> picture_{};
};

}  // namespace screenkit
