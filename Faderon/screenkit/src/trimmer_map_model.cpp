/*
 * Tracks which trimmer (1 to trimmers_) drives which parameter row, and mirrors this into device
 * words reached through the TrimMapWords callbacks. The click methods change cell_, fader_,
 * notAssigned_, shown_ and tag_ together and zero or set the matching map words. decode rebuilds
 * all of that from the map, position and direction words and returns one fader value per mapped
 * row. A callback that is empty or returns null skips that word.
 */
#include "screenkit/trimmer_map_model.h"

#include <algorithm>
#include <utility>

namespace screenkit {
namespace {

int16_t* word(const std::function<int16_t*(int)>& f, int n) { return f ? f(n) : nullptr; }

}  // namespace

// Halving floors, then rounds a half to the even neighbour: 5 gives 2, 7 gives 4, 6 gives 3. The
// result, halved or not, is clamped to 0..6.
int16_t trimmerPosition(int16_t word, bool halved) {
  int p = word;
  if (halved) {
    const int q = p >= 0 ? p / 2 : -((1 - p) / 2);  // rounded down
    p = (p - 2 * q == 1 && q % 2 != 0) ? q + 1 : q;
  }
  return static_cast<int16_t>(std::clamp(p, 0, 6));
}

TrimmerMapModel::TrimmerMapModel(std::vector<TrimRow> rows, std::vector<int> decodeOrder, int trimmers)
    : rows_(std::move(rows)), order_(std::move(decodeOrder)), trimmers_(std::clamp(trimmers, 0, 4)) {
  startUnassigned();
}

const TrimRow* TrimmerMapModel::rowOf(int row) const {
  for (const TrimRow& r : rows_)
    if (r.row == row) return &r;
  return nullptr;
}

void TrimmerMapModel::markUnassigned(int t) {
  if (t >= 1 && t <= trimmers_) notAssigned_[t] = true;
}

void TrimmerMapModel::startUnassigned() {
  for (int t = 1; t <= trimmers_; ++t) notAssigned_[t] = true;
}

void TrimmerMapModel::adoptFader(int row, int t) {
  if (valid(t, row) && rowOf(row)) fader_[row] = t;
}

void TrimmerMapModel::clearTrimmerWords(const TrimMapWords& w, int t) {
  for (const TrimRow& r : rows_)
    if (int16_t* m = word(w.map, r.row); m && *m == t) *m = 0;
  if (int16_t* p = word(w.position, t)) *p = 0;
}

void TrimmerMapModel::releaseFader(const TrimMapWords& w, int row) {
  fader_[row] = 0;
  if (int16_t* m = word(w.map, row)) *m = 0;
  if (int16_t* m = word(w.mirrorMap, row)) *m = 0;
}

void TrimmerMapModel::releaseFirstFader(const TrimMapWords& w, int t) {
  for (int row : order_)
    if (fader_[row] == t) {
      releaseFader(w, row);
      return;
    }
}

bool TrimmerMapModel::clickParameter(const TrimMapWords& w, int t, int row) {
  // The click is refused when any trimmer, t itself included, already holds this row. Clicking an
  // assigned cell again therefore changes nothing.
  if (!valid(t, row) || !rowOf(row)) return false;
  for (int other = 1; other <= trimmers_; ++other)
    if (cell_[other][row]) return false;
  notAssigned_[t] = false;
  // Before the new assignment, t's old cells, its map and position words, its alsoZeroed word and
  // every fader row tied to t are cleared.
  cell_[t].fill(false);
  clearTrimmerWords(w, t);
  if (int16_t* p = word(w.alsoZeroed, t)) *p = 0;
  for (const TrimRow& r : rows_)
    if (fader_[r.row] == t) releaseFader(w, r.row);
  cell_[t][row] = true;
  shown_[t] = true;
  tag_[t] = row;
  fader_[row] = t;
  if (int16_t* m = word(w.map, row)) *m = static_cast<int16_t>(t);
  if (int16_t* m = word(w.mirrorMap, row)) *m = static_cast<int16_t>(t);
  return true;
}

void TrimmerMapModel::clickNotAssigned(const TrimMapWords& w, int t) {
  if (t < 1 || t > trimmers_) return;
  notAssigned_[t] = true;
  shown_[t] = false;
  cell_[t].fill(false);
  clearTrimmerWords(w, t);
  // Unlike takeOutOfUse, this also zeroes t's map and position words. Both release only the first
  // fader row of t in decode order.
  releaseFirstFader(w, t);
}

void TrimmerMapModel::takeOutOfUse(const TrimMapWords& w, int t) {
  if (t < 1 || t > trimmers_) return;
  notAssigned_[t] = true;
  cell_[t].fill(false);
  shown_[t] = false;
  releaseFirstFader(w, t);
}

std::vector<TrimFaderValue> TrimmerMapModel::decode(const TrimMapWords& w) {
  // Positions and directions are read for all four trimmers whatever trimmers_ is. A trimmer whose
  // word is missing keeps its previous value.
  for (int t = 1; t <= 4; ++t) {
    const auto i = static_cast<size_t>(t - 1);
    if (const int16_t* p = word(w.position, t)) positions[i] = trimmerPosition(*p, w.halvedPositions);
    if (const int16_t* d = word(w.direction, t)) directions[i] = *d;
  }
  fader_.fill(0);
  for (int t = 1; t <= trimmers_; ++t) {
    notAssigned_[t] = true;
    cell_[t].fill(false);
    tag_[t] = -1;
  }
  const auto position = [this](int t) { return positions[static_cast<size_t>(t - 1)]; };
  std::vector<TrimFaderValue> values;
  for (int row : order_) {
    const TrimRow* r = rowOf(row);
    const int16_t* m = word(w.map, row);
    // Rows with no TrimRow or no map word are skipped, as are rows whose map word is outside
    // 1..trimmers_; 0 means unassigned.
    if (!r || !m || *m < 1 || *m > trimmers_) continue;
    const int t = *m;
    tag_[t] = row;
    cell_[t][row] = true;
    const bool slope = r->value == TrimValue::Slope;
    // Slope rows range 0..3 and the others 0..6. Inverted rows flip within 6, and direction 1
    // flips within the row's range. Example: position 5 on a Slope row clamps to 3, then direction
    // 1 gives 0.
    int v = std::clamp<int>(position(t), 0, slope ? 3 : 6);
    if (r->value == TrimValue::Inverted) v = 6 - v;
    if (directions[static_cast<size_t>(t - 1)] == 1) v = (slope ? 3 : 6) - v;
    values.push_back({row, v});
  }
  for (int t = 1; t <= trimmers_; ++t) {
    const TrimRow* r = tag_[t] >= 0 ? rowOf(tag_[t]) : nullptr;
    const bool slope = r && r->value == TrimValue::Slope;
    if (std::any_of(cell_[t].begin(), cell_[t].end(), [](bool m) { return m; })) notAssigned_[t] = false;
    shown_[t] = !notAssigned_[t];
    // The picture number counts down from 7 * t by the position, doubled for Slope. Trimmer 2 at
    // position 4 gives 10; on a Slope row at position 3 it gives 8.
    picture_[t] = 7 * t - (slope ? 2 : 1) * std::clamp<int>(position(t), 0, slope ? 3 : 6);
    // When several rows map to one trimmer, tag_ holds the last of them in decode order, and only
    // that row gets fader_.
    if (tag_[t] >= 0) fader_[tag_[t]] = t;
  }
  return values;
}

}  // namespace screenkit
